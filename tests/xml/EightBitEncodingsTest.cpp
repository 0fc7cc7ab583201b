// Files in the 8-bit code pages of Windows and DOS, which Linux reads through
// iconv and Windows through the code-page handlers: the same text on both, and
// the same message for bytes the code page leaves undefined.
#include "Error.h"
#include "FileUri.h"
#include "ReportAssembly.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace esiti {
namespace {

std::string document(const std::string& encoding, const std::string& title)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<r><metadata><titolo>" + title
        + "</titolo></metadata></r>";
}

// The title the report shows, or the reading error.
std::string titleOrError(const test::TempDir& dir, const std::string& content)
{
    const std::string path = dir.write("in.xml", content);
    NoProgress progress;
    try {
        const ReportText report = AssembleReport(path, progress);
        // 11 is the length of the searched label, so `start` is the title's first byte and the
        // next closing tag ends it.
        const std::size_t start = report.header.find("<i>Titolo: ") + 11;
        return report.header.substr(start, report.header.find("</i>", start) - start);
    } catch (const Error& error) {
        return error.what();
    }
}

// Byte 0xE1 stands for a different letter in IBM437, IBM866 and windows-1253, so a mixed-up table
// would show. The names also vary in case and form, as with the three spellings of code page 1252.
TEST(EightBitEncodings, GiveTheirText)
{
    // Some literals are split because a hex escape takes in every hex digit after it: the e of
    // "ente" would otherwise join \x92.
    const struct {
        std::string encoding;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"windows-1252",
            "Citt\xe0 \x80 \x93virgolette\x94 l\x92"
            "ente \x96 \x85",
            "Citt\xc3\xa0 \xe2\x82\xac \xe2\x80\x9cvirgolette\xe2\x80\x9d l\xe2\x80\x99"
            "ente \xe2\x80\x93 \xe2\x80\xa6"},
        {"WINDOWS-1252", "\x80", "\xe2\x82\xac"},
        {"Cp1252", "\x80", "\xe2\x82\xac"},
        {"IBM850", "Citt\x85 \x8a \x82 \x95 \x97 \x8d \x87 \xf8 \xd5",
            "Citt\xc3\xa0 \xc3\xa8 \xc3\xa9 \xc3\xb2 \xc3\xb9 \xc3\xac \xc3\xa7 \xc2\xb0 \xc4\xb1"},
        {"cp850", "\x85", "\xc3\xa0"},
        {"IBM437", "\x85 \xe1 \x9c", "\xc3\xa0 \xc3\x9f \xc2\xa3"},
        {"windows-1250",
            "\xb3\xf3"
            "d\x9f",
            "\xc5\x82\xc3\xb3"
            "d\xc5\xba"},
        {"windows-1251", "\xcc\xee\xf1\xea\xe2\xe0",
            "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"},
        {"IBM866", "\x8c\xae\xe1\xaa\xa2\xa0", "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"},
        {"windows-1253", "\xc1\xe8\xde\xed\xe1", "\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1"},
    };
    const test::TempDir dir;
    for (const auto& c : cases)
        EXPECT_EQ(titleOrError(dir, document(c.encoding, c.bytes)), c.text) << c.encoding;
}

// The message lists four bytes from the undefined one on, here followed by the start of the
// closing tag, 0x3C 0x2F 0x74. Each letter before it moves the position by one: "A" gives 23, "AB"
// 24. The encoding is named as the document spells it.
TEST(EightBitEncodings, BytesACodePageLeavesUndefinedAreNamed)
{
    const struct {
        std::string encoding;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"Windows-1252", "A\x8d",
            "(line 2 pos 23): Bytes 0x8D 0x3C 0x2F 0x74 are not valid in the file's encoding "
            "Windows-1252"},
        {"cp1250", "\x81",
            "(line 2 pos 22): Bytes 0x81 0x3C 0x2F 0x74 are not valid in the file's encoding "
            "cp1250"},
        {"windows-1253", "AB\xaa",
            "(line 2 pos 24): Bytes 0xAA 0x3C 0x2F 0x74 are not valid in the file's encoding "
            "windows-1253"},
        {"IBM869", "\x80",
            "(line 2 pos 22): Bytes 0x80 0x3C 0x2F 0x74 are not valid in the file's encoding "
            "IBM869"},
    };
    const test::TempDir dir;
    for (const auto& c : cases) {
        // The name must be the one titleOrError writes, as the message holds the file's URI.
        EXPECT_EQ(titleOrError(dir, document(c.encoding, c.bytes)),
            "In '" + fileUri(dir.file("in.xml")) + "' " + c.message)
            << c.encoding;
    }
}

} // namespace
} // namespace esiti
