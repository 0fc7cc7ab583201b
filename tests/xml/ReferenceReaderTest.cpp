/*
 * Checks the tree that readXmlFile builds from a file and the messages it throws. Each test writes
 * its documents to a temporary folder of its own and reads them back from there. The tests of good
 * input walk the nodes for names, kinds, values and order; those of bad input go through
 * readError, which turns the thrown Error into text to compare.
 */
#include "ReferenceReader.h"

#include "Error.h"
#include "FileUri.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace esiti {
namespace {

using test::TempDir;

// A read that succeeds gives a text no expected message equals, so a missing error fails the
// comparison instead of passing unnoticed.
std::string readError(const std::string& path)
{
    try {
        readXmlFile(path);
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

// The reference reader's own behaviour; the streaming reader is held to it by
// the differential tests.

// Every node's name and value below `node`, to look for text anywhere in a tree.
std::string everything(const Node& node)
{
    // The node itself comes first, then its children in order. Names are included, so a text is
    // found whichever kind of node holds it.
    std::string all = std::string(node.name()) + "=" + std::string(node.value()) + ";";
    for (std::size_t i = 0; i < node.childCount(); ++i)
        all += everything(*node.child(i));
    return all;
}

// Whitespace is dropped only where it makes up a whole text: the blanks around "two blanks" stay,
// while the abstract, holding just a line break and indentation, has no child. A prefix bound to
// nothing is no error and stays part of the name. Asking for a child past the end gives null.
TEST(ReadXmlFile, KeepsNamesAsWrittenAndTextWhole)
{
    TempDir dir;
    const Document doc = readXmlFile(dir.write("a.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<legge190:pubblicazione xmlns:legge190="legge190_1_0">
  <metadata>
    <titolo>  two blanks  </titolo>
    <abstract>
    </abstract>
    <ns2:free>unbound prefix</ns2:free>
    <Prefixed xmlns="urn:x">default namespace</Prefixed>
  </metadata>
</legge190:pubblicazione>
)"));
    const Node& root = doc.root();
    EXPECT_EQ(root.name(), "legge190:pubblicazione");
    EXPECT_EQ(root.kind(), NodeKind::Element);
    EXPECT_EQ(root.value(), "");
    ASSERT_EQ(root.childCount(), 1u); // whitespace between elements yields no node
    const Node& metadata = *root.child(0);
    ASSERT_EQ(metadata.childCount(), 4u);
    EXPECT_EQ(metadata.child(0)->elementText(), "  two blanks  ");
    EXPECT_EQ(metadata.child(0)->firstChild()->kind(), NodeKind::Text);
    EXPECT_EQ(metadata.child(0)->firstChild()->name(), "#text");
    EXPECT_FALSE(metadata.child(1)->hasChildNodes()); // whitespace-only text dropped
    EXPECT_EQ(metadata.child(1)->elementText(), "");
    EXPECT_EQ(metadata.child(2)->name(), "ns2:free");
    EXPECT_EQ(metadata.child(2)->elementText(), "unbound prefix");
    EXPECT_EQ(metadata.child(3)->name(), "Prefixed");
    EXPECT_EQ(metadata.child(4), nullptr);
    EXPECT_EQ(metadata.child(1)->firstChild(), nullptr);
}

// CDATA and the text right after it stay two nodes, so the root has five children, not four.
TEST(ReadXmlFile, CommentsInstructionsAndCdataAreNodesInDocumentOrder)
{
    TempDir dir;
    const Document doc = readXmlFile(
        dir.write("a.xml", "<r><!-- note --><?target some data?><![CDATA[<raw> & ]]>tail<e/></r>"));
    const Node& root = doc.root();
    ASSERT_EQ(root.childCount(), 5u);
    EXPECT_EQ(root.child(0)->kind(), NodeKind::Comment);
    EXPECT_EQ(root.child(0)->name(), "#comment");
    EXPECT_EQ(root.child(0)->value(), " note ");
    EXPECT_EQ(root.child(1)->kind(), NodeKind::ProcessingInstruction);
    EXPECT_EQ(root.child(1)->name(), "target");
    EXPECT_EQ(root.child(1)->value(), "some data");
    EXPECT_EQ(root.child(2)->kind(), NodeKind::CData);
    EXPECT_EQ(root.child(2)->name(), "#cdata-section");
    EXPECT_EQ(root.child(2)->value(), "<raw> & ");
    EXPECT_EQ(root.child(3)->kind(), NodeKind::Text);
    EXPECT_EQ(root.child(3)->value(), "tail");
    EXPECT_EQ(root.child(4)->name(), "e");
}

// Predefined and numeric references become part of the surrounding text, which is why a single
// child is expected. Whatever the file's encoding, values come out in UTF-8: the Latin-1 byte 0xE0
// becomes 0xC3 0xA0.
TEST(ReadXmlFile, ExpandsReferencesAndDeliversUtf8)
{
    TempDir dir;
    const Document utf8
        = readXmlFile(dir.write("a.xml", "<r>&amp;&lt;&gt;&apos;&quot;&#233;&#x20AC;\xc3\xa0</r>"));
    EXPECT_EQ(utf8.root().elementText(), "&<>'\"\xc3\xa9\xe2\x82\xac\xc3\xa0");
    EXPECT_EQ(utf8.root().childCount(), 1u);

    const Document latin1 = readXmlFile(
        dir.write("b.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>citt\xe0 \xe8</r>"));
    EXPECT_EQ(latin1.root().elementText(), "citt\xc3\xa0 \xc3\xa8");

    static const char utf16Bytes[] = "\xff\xfe<\0r\0>\0\xe8\0<\0/\0r\0>\0";
    // The length is given because the text is full of zero bytes and would end at the first one if
    // read as a C string. Subtracting 1 leaves out the literal's own terminator, so 18 bytes
    // remain: the byte order mark and eight characters of two bytes. There is no declaration, so
    // the mark alone tells the encoding.
    const Document utf16
        = readXmlFile(dir.write("c.xml", std::string(utf16Bytes, sizeof utf16Bytes - 1)));
    EXPECT_EQ(utf16.root().elementText(), "\xc3\xa8");
}

// An entity the document declares becomes a node with the entity's name instead of its text. The
// element's text is then empty, although a text node follows the reference.
TEST(ReadXmlFile, EntitiesOfTheDocumentStayReferences)
{
    TempDir dir;
    const Document doc = readXmlFile(
        dir.write("a.xml", "<!DOCTYPE r [<!ENTITY e \"expanded\">]><r><a>&e; after</a></r>"));
    const Node& a = *doc.root().child(0);
    ASSERT_EQ(a.childCount(), 2u);
    EXPECT_EQ(a.child(0)->kind(), NodeKind::EntityReference);
    EXPECT_EQ(a.child(0)->name(), "e");
    EXPECT_EQ(a.elementText(), "");
    EXPECT_EQ(a.child(1)->value(), " after");
}

TEST(ReadXmlFile, ReadsNothingButTheFile)
{
    TempDir dir;
    const std::string secret = dir.write("secret.txt", "TOP-SECRET");
    // Were this DTD read, its garbage would make the document fail.
    const std::string dtd = dir.write("evil.dtd", "<!ENTITY % broken garbage");
    // The entity points at a file that exists, so its text would turn up if it were loaded. The
    // whole tree is searched because the text could land in a node of any kind.
    const Document external = readXmlFile(dir.write(
        "a.xml", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]><r><a>&x;</a></r>"));
    EXPECT_EQ(everything(external.root()).find("TOP-SECRET"), std::string::npos);

    const Document withDtd
        = readXmlFile(dir.write("b.xml", "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>fine</r>"));
    EXPECT_EQ(withDtd.root().elementText(), "fine");
}

// A missing file, an empty path and a folder all give the same message. It quotes the path as
// passed, with its blank, and not the URI form that syntax errors use.
TEST(ReadXmlFile, UnreadableFilesNameThePathUnchanged)
{
    TempDir dir;
    const std::string missing = dir.file("missing file.xml");
    EXPECT_EQ(readError(missing), "Unable to open file \"" + missing + "\"");
    EXPECT_EQ(readError(""), "Unable to open file \"\"");
    EXPECT_EQ(
        readError(dir.path().string()), "Unable to open file \"" + dir.path().string() + "\"");
}

TEST(ReadXmlFile, MalformedFilesGiveTheUriLineAndPosition)
{
    TempDir dir;
    const std::string folderUri = fileUri(dir.path().string());
    // The second case writes into this folder, so it has to exist before the loop. Its name and
    // the blank in the file's name show the URI's escapes: %20, and %c3%a8 for the two UTF-8 bytes
    // of one letter.
    std::filesystem::create_directory(dir.path() / test::pathOf("dir with \xc3\xa8"));
    const struct {
        std::string name;
        std::string content;
        std::string uriTail;
        std::string where;
    } cases[] = {
        {"cut.xml", "<r>\n  <lotto>\n    <cig>12", "/cut.xml",
            "(line 3 pos 12): Premature end of data in tag cig line 3"},
        {"dir with \xc3\xa8/bad name.xml", "<r>\n<a></b></r>",
            "/dir%20with%20%c3%a8/bad%20name.xml",
            "(line 2 pos 8): Opening and ending tag mismatch: a line 2 and b"},
        {"empty.xml", "", "/empty.xml", "(line 1 pos 1): Document is empty"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.write(c.name, c.content);
        EXPECT_EQ(readError(path), "In '" + folderUri + c.uriTail + "' " + c.where) << c.name;
    }
}

} // namespace
} // namespace esiti
