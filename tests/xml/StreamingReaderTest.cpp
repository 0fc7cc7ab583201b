// The streaming reader against the whole tree: the same report, the same
// progress calls and the same errors, on handpicked and on random documents.
#include "StreamingReader.h"

#include "ByteSource.h"
#include "Node.h"
#include "RandomPicks.h"
#include "ReaderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory_resource>
#include <string>
#include <vector>

namespace esiti {
namespace {

using test::runReferenceReader;
using test::runStreamingReader;

// Both readers get the same text and their whole runs are compared, so a broken document passes
// when both fail alike. Nothing here states what the report should be; that rests on the reference
// reader.
TEST(StreamDocument, HandpickedDocuments)
{
    const std::string lot
        = "<lotto><cig>C</cig><partecipanti><partecipante><ragioneSociale>R"
          "</ragioneSociale></partecipante></partecipanti><aggiudicatari/></lotto>";
    // The documents vary what a reader working in pieces could get wrong: no data section or
    // several, metadata before and after the lots, loose text, comments and CDATA between them,
    // lots that come from an entity, prefixed or nested elements of the same names, input that is
    // cut off, empty or not valid UTF-8, and defaults for attributes declared in the DTD.
    const std::vector<std::string> documents = {
        "<r/>",
        "<r><data/></r>",
        "<r>\n <data>\n  " + lot + "\n  " + lot + "\n </data>\n</r>",
        "<r><metadata><titolo>T</titolo></metadata>text<!--c--><data>" + lot
            + "</data><metadata><titolo>U</titolo><licenza>L</licenza></metadata><data/><data>"
            + lot + "</data></r>",
        "<r><data>a &amp; b<![CDATA[c]]><![CDATA[d]]> <![CDATA[e]]>f<!--g--><?h i?>" + lot
            + "  \n  </data></r>",
        "<r><metadata><titolo><![CDATA[a]]]]><![CDATA[>b]]><![CDATA[]]>t</titolo></metadata></r>",
        "<!DOCTYPE r [<!ENTITY e \"<lotto><cig>E</cig></lotto>\"><!ENTITY t "
        "\"text\">]><r><data>&e;&t;"
            + lot + "&e;x&t;y</data><metadata><titolo>&t;</titolo></metadata></r>",
        "<p:r xmlns:p=\"u\"><p:data>" + lot + "</p:data><data>" + lot + "</data><Data/></p:r>",
        "<data><data>" + lot + "</data><metadata><data>" + lot + "</data></metadata></data>",
        "<r><data>" + lot + "</data>",
        "<r><data>" + lot + "<lotto></data></r>",
        "",
        "<r><metadata><titolo>\xff</titolo></metadata></r>",
        "<r><metadata><a> </a><b>\n<!--c-->\t</b><c> <![CDATA[x]]> y <?p?> </c><d> <e/> </d>"
        "</metadata><data><lotto> </lotto><lotto><cig>&#32;</cig></lotto></data></r>",
        "<!DOCTYPE r [<!ENTITY t \"text\"><!ATTLIST r xmlns:d CDATA \"urn:d\" v CDATA "
        "\"w\"><!ATTLIST lotto n CDATA \"1\" xmlns CDATA \"urn:l\">]><r "
        "a=\"&t;&amp;&#38;&lt;\" q:b=\"1\" xml:lang=\"it\" d:c=\"2\"><?metadata x?><data "
        "xmlns=\"urn:n\"><lotto/><lotto n=\"2\"/></data>&t;<metadata/></r>",
    };
    for (const std::string& xml : documents)
        EXPECT_EQ(runStreamingReader(xml), runReferenceReader(xml)) << xml;
}

TEST(StreamDocument, ShowsLinesNamespacesAttributesAndWholeTexts)
{
    // The checks sit in the callbacks, where the nodes are at hand; the line numbers are those of
    // the text built after the class.
    class Recorder : public DocumentVisitor {
    public:
        void root(const Node& root) override
        {
            EXPECT_EQ(root.line(), 4u); // where its start tag ends
            EXPECT_EQ(root.namespaceUri(), "urn:r");
            ASSERT_EQ(root.namespaces().size(), 3u);
            EXPECT_EQ(root.namespaces()[1].prefix, "");
            EXPECT_EQ(root.namespaces()[1].uri, "urn:r");
            ASSERT_EQ(root.attributes().size(), 2u);
            EXPECT_EQ(root.attributes()[0].name, "p:a");
            EXPECT_EQ(root.attributes()[0].localName, "a");
            EXPECT_EQ(root.attributes()[0].namespaceUri, "urn:p");
            EXPECT_EQ(root.attributes()[0].value, "x & y < z");
            EXPECT_EQ(root.attributes()[1].name, "q:b");
            EXPECT_EQ(root.attributes()[1].localName, "q:b"); // its prefix is bound to nothing
            EXPECT_EQ(root.attributes()[1].namespaceUri, "");
            EXPECT_EQ(root.childCount(), 0u);
        }
        // wholeText gives back what the tree drops: the blanks that are all of the first element,
        // and those around the CDATA in the second, whose only child is the CDATA itself. It has
        // no value where the children already hold everything, as in the third, or where there are
        // child elements. The line breaks between the three are not counted as children.
        void metadata(const Node& metadata) override
        {
            EXPECT_EQ(metadata.line(), 5u);
            EXPECT_EQ(metadata.namespaceUri(), "urn:r");
            ASSERT_EQ(metadata.childCount(), 3u);
            EXPECT_EQ(metadata.child(0)->line(), 6u);
            EXPECT_EQ(metadata.child(0)->wholeText(), "  ");
            EXPECT_EQ(metadata.child(1)->wholeText(), " <!-- --> ");
            EXPECT_EQ(metadata.child(1)->childCount(), 1u);
            EXPECT_EQ(metadata.child(2)->wholeText(), std::nullopt); // nothing left out
            EXPECT_EQ(metadata.wholeText(), std::nullopt); // it has element children
        }
        // The empty xmlns on this element cancels the root's default namespace. The line break
        // before the lot is not counted, so one child is expected.
        void beginData(const Node& data, std::size_t childCount) override
        {
            EXPECT_EQ(data.line(), 9u);
            EXPECT_EQ(data.namespaceUri(), "");
            EXPECT_EQ(childCount, 1u);
        }
        void lot(std::size_t, const Node& lot) override
        {
            EXPECT_EQ(lot.line(), 10u);
            EXPECT_EQ(lot.wholeText(), std::nullopt); // no whitespace was left out
        }
        // Gets the root's children that are neither metadata nor data. The names are run together,
        // so the final check covers their order too: the comment, then the other element, with no
        // whitespace nodes between.
        void otherRootChild(const Node& child) override { others += std::string(child.name()); }
        std::string others;
    };
    const std::string xml
        = "<?xml version=\"1.0\"?>\n<r:r xmlns:p=\"urn:p\" xmlns=\"urn:r\""
          " xmlns:r=\"urn:r\"\n p:a=\"x &amp; y &lt; z\"\n q:b=\"\">\n"
          "<metadata>\n<a>  </a><b> <![CDATA[<!-- -->]]> </b><c> c </c>\n</metadata>"
          "<!--c--><other><x/></other>\n\n<data xmlns=\"\">\n<lotto/></data></r:r>";
    Recorder recorder;
    MemoryBytes bytes(xml);
    streamDocument(bytes, "file:///t.xml", recorder);
    EXPECT_EQ(recorder.others, "#commentother");
    EXPECT_EQ(runStreamingReader(xml), runReferenceReader(xml));
}

// Past line 65535, where libxml2's tree no longer keeps lines itself.
TEST(StreamDocument, CountsLinesBeyondWhatTheTreeKeeps)
{
    const std::string lines(70000, '\n');
    const std::string xml = "<r><data>" + lines + "<lotto>\n<cig>C</cig></lotto></data></r>";
    class LotLines : public DocumentVisitor {
    public:
        void metadata(const Node&) override {}
        void beginData(const Node&, std::size_t) override {}
        void lot(std::size_t, const Node& lot) override
        {
            found = std::to_string(lot.line()) + " " + std::to_string(lot.child(0)->line());
        }
        // Stays empty if no lot is delivered, which fails the comparison below.
        std::string found;
    } visitor;
    MemoryBytes bytes(xml);
    streamDocument(bytes, "file:///t.xml", visitor);
    EXPECT_EQ(visitor.found, "70001 70002");
    EXPECT_EQ(runStreamingReader(xml), runReferenceReader(xml));
}

// A tender with thousands of participants and a winning grouping as large: its
// tree and rows take blocks of memory of their own.
TEST(StreamDocument, ALotWithThousandsOfParticipants)
{
    std::string participants;
    std::string members;
    for (int i = 0; i < 4000; ++i) {
        const std::string n = std::to_string(i);
        participants += "<partecipante><codiceFiscale>CF" + n
            + "</codiceFiscale><ragioneSociale>Ditta &amp; figli " + n
            + "</ragioneSociale></partecipante>\n";
        members += "<membro><codiceFiscale>M" + n + "</codiceFiscale><ragioneSociale>Socio " + n
            + "</ragioneSociale><ruolo>02-MANDATARIA</ruolo></membro>";
    }
    const std::string xml = "<r><data><lotto><cig>C</cig><partecipanti>" + participants
        + "</partecipanti><aggiudicatari><aggiudicatarioRaggruppamento>" + members
        + "</aggiudicatarioRaggruppamento></aggiudicatari></lotto><lotto><cig>D</cig></lotto>"
          "</data></r>";
    const test::ReaderRun streamed = runStreamingReader(xml);
    EXPECT_EQ(streamed, runReferenceReader(xml));
    // Equal runs alone would also come from two readers that both lost the end of the list, so the
    // last member, numbered 3999, is looked for by name.
    EXPECT_NE(streamed.report.find("Socio 3999"), std::string::npos);
}

// Counts the bytes taken from it and the most it held at once.
class CountingMemory : public std::pmr::memory_resource {
public:
    // Grows with the bytes held and does not fall when blocks are given back.
    std::size_t peak = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        m_held += bytes;
        peak = std::max(peak, m_held);
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    // Memory resources are handed the same size on release as on allocation, so m_held returns to
    // zero once every block is back.
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override
    {
        m_held -= bytes;
        std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
    }
    // A block has to go back to the object it came from, or the counts of both would be wrong; so
    // a resource equals only itself.
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }
    std::size_t m_held = 0;
};

// Ignores what it is shown, so a run measures the reader and not a report. The overrides are
// private but are still reached, as the reader calls them through the base class.
class SilentVisitor : public DocumentVisitor {
    void metadata(const Node&) override {}
    void beginData(const Node&, std::size_t) override {}
    void lot(std::size_t, const Node&) override {}
};

// The most memory the reader takes for its nodes while it reads `lots` large lots.
std::size_t peakMemoryForLots(int lots)
{
    std::string lot = "<lotto><cig>C</cig><partecipanti>";
    for (int i = 0; i < 5000; ++i)
        lot += "<partecipante><codiceFiscale>" + std::to_string(i)
            + "</codiceFiscale><ragioneSociale>Ditta</ragioneSociale></partecipante>";
    lot += "</partecipanti></lotto>";
    std::string xml = "<r><metadata><titolo>T</titolo></metadata><data>";
    for (int i = 0; i < lots; ++i)
        xml += lot;
    xml += "</data></r>";
    // Counts just what is allocated through it: the XML text, which grows with the number of lots,
    // lies outside and does not distort the peak.
    CountingMemory memory;
    SilentVisitor visitor;
    MemoryBytes bytes(xml);
    streamDocument(bytes, "file:///t.xml", visitor, memory);
    return memory.peak;
}

// If the nodes of earlier lots were kept, eight lots would take about eight times the memory of
// one. Twice leaves room for what is not tied to a single lot, and a peak of zero would mean the
// resource was not used.
TEST(StreamDocument, HoldsTheNodesOfOneLotAtATime)
{
    const std::size_t one = peakMemoryForLots(1);
    EXPECT_GT(one, 0u);
    EXPECT_LT(peakMemoryForLots(8), 2 * one);
}

// Puts together random documents from fixed pieces. document() writes the root and calls rootChild
// for each child, which draws on lot, loose and startTagRest. Tags are balanced, but a start tag
// can get the same attribute twice, which is an error in XML; both readers then have to report it
// alike.
class RandomDocument {
public:
    explicit RandomDocument(unsigned seed)
        : m_picks(seed)
    {
    }

    std::string document()
    {
        std::string xml;
        // Decided before anything else is written: startTagRest and rootChild refer to the
        // entities only when this is set, as a reference without a declaration would be an error.
        // It is drawn again for each document.
        m_hasEntities = m_picks.between(0, 3) == 0;
        if (m_hasEntities)
            xml += "<!DOCTYPE r [<!ENTITY e \"<lotto><cig>E</cig></lotto>\"><!ENTITY t "
                   "\"te&#38;xt\">]>";
        xml += "<r" + startTagRest() + ">";
        // The count is drawn once, in the loop's first clause, and then runs down to zero; zero
        // gives a root without children.
        for (int i = m_picks.between(0, 6); i > 0; --i)
            xml += rootChild();
        return xml + "</r>";
    }

private:
    // Among the pieces are blanks written plainly, as a reference and as CDATA, which look alike
    // but need not be treated alike. The instruction named metadata tells whether a reader goes by
    // the name alone or also by the kind of node.
    std::string loose()
    {
        static const std::vector<std::string> pieces
            = {" ", "\n  ", "text", "a&amp;b", "<!--c-->", "<?pi x?>", "<![CDATA[cd]]>",
                "<![CDATA[ ]]>", "&#32;", "&#65;", "\t", "\r\n", "<?metadata m?>"};
        return m_picks.oneOf(pieces);
    }

    // What may follow an element's name in its start tag: attributes (some in
    // namespaces, some holding references) and namespace declarations, on one
    // line or several.
    std::string startTagRest()
    {
        // The piece with line breaks, inside its value and after it, moves the line on which the
        // start tag ends.
        static const std::vector<std::string> pieces = {" a=\"x&amp;y &#38; &lt;\"",
            " xmlns=\"urn:d\"", " xmlns=\"\"", " xmlns:p=\"urn:p\" p:b=\"1\"", " q:c=\"2\"",
            " xml:lang=\"it\"", "\n  z=\"\n\t\"\n", " xmlns:xsi=\"urn:xsi\" xsi:type=\"t\""};
        std::string rest;
        for (int i = m_picks.between(0, 2) == 0 ? m_picks.between(1, 3) : 0; i > 0; --i)
            rest += m_picks.oneOf(pieces);
        // Only the entity t may stand in an attribute: the other one holds elements, and XML
        // forbids a less-than sign in the text an attribute value refers to.
        if (rest.find(" a=") == std::string::npos && m_hasEntities && m_picks.between(0, 3) == 0)
            rest += " e=\"&t;&amp;\"";
        return rest;
    }

    // The fixed lots include an element of another name, which sits among the lots without being
    // one, and one whose text looks like a placeholder.
    std::string lot()
    {
        static const std::vector<std::string> lots = {"<lotto/>", "<lotto><cig>1</cig></lotto>",
            "<lotto><partecipanti><partecipante><codiceFiscale>X</codiceFiscale></partecipante>"
            "<raggruppamento><m><ruolo>R</ruolo></m><m/></raggruppamento></partecipanti>"
            "<aggiudicatari><aggiudicatario/><aggiudicatario/></aggiudicatari></lotto>",
            "<altro>x</altro>", "<lotto><oggetto>#cig# &lt;</oggetto><cig>&#35;</cig></lotto>"};
        if (m_picks.between(0, 3) == 0) // loose pieces anywhere inside
            return "<lotto" + startTagRest() + ">" + loose() + "<cig" + startTagRest() + ">"
                + loose() + loose() + "</cig>" + loose() + "<p:x xmlns:p=\"u\">" + loose()
                + "</p:x><e>" + loose() + "</e></lotto>";
        return m_picks.oneOf(lots);
    }

    // Every draw above 2 gives a data section, so lots come up often. Metadata and data can each
    // occur several times, in any order, or not at all.
    std::string rootChild()
    {
        switch (m_picks.between(0, 6)) {
        case 0:
            return loose();
        case 1:
            return "<metadata><titolo>" + loose() + "</titolo><licenza>L</licenza></metadata>";
        case 2:
            return "<other" + startTagRest() + ">" + lot() + "</other>";
        default: {
            std::string data = "<data" + startTagRest() + ">";
            for (int i = m_picks.between(0, 8); i > 0; --i)
                data += m_picks.between(0, 2) == 0 ? loose() : lot();
            // Puts a reference directly inside the data section, after its other children; the
            // entity e stands for a whole lot.
            if (m_hasEntities && m_picks.between(0, 4) == 0)
                data += m_picks.between(0, 1) ? "&e;" : "&t;";
            return data + "</data>";
        }
        }
    }

    test::RandomPicks m_picks;
    bool m_hasEntities = false;
};

TEST(StreamDocument, RandomDocumentsGiveWhatTheWholeTreeGives)
{
    // One generator, started from a fixed seed, makes all the documents, each going on from where
    // the last one left off. ASSERT ends the test at the first difference and prints that
    // document, instead of going on through the rest.
    RandomDocument random(190);
    for (int i = 0; i < 2000; ++i) {
        const std::string xml = random.document();
        ASSERT_EQ(runStreamingReader(xml), runReferenceReader(xml)) << xml;
    }
}

} // namespace
} // namespace esiti
