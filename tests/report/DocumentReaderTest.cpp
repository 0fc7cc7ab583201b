// The streaming reader against the whole tree: the same report, the same
// progress calls and the same errors, on handpicked and on random documents.
#include "DocumentReader.h"

#include "ByteSource.h"
#include "Error.h"
#include "RandomPicks.h"
#include "ReportAssembly.h"
#include "XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace esiti {
namespace {

// Writes the progress calls into one string as they come, so two runs compare equal when they made
// the same calls in the same order. The letter B tells a count from an index.
class RecordingProgress : public ReportProgress {
public:
    void BeginLots(std::size_t count) override { calls += 'B' + std::to_string(count) + " "; }
    void LotReached(std::size_t index) override { calls += std::to_string(index) + " "; }
    std::string calls;
};

// Holds either the report or the error text after "error: ", plus the progress calls made up to
// that point.
struct Outcome {
    std::string report;
    std::string progress;
    bool operator==(const Outcome&) const = default;
};

// The report is cut to 4000 bytes for printing only. Equality still compares it whole, so two
// outcomes that differ further on can look alike in the failure message.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    return out << outcome.progress << "\n" << outcome.report.substr(0, 4000);
}

// The recorder stands outside the try block so that calls made before an error still reach the
// outcome.
Outcome streamed(const std::string& xml)
{
    RecordingProgress progress;
    try {
        // The braces fix the order: the report is assembled first and the progress string is read
        // after it. As function arguments the two could be evaluated the other way round.
        return {ReportFileBytes(AssembleReportFromBytes(xml, "file:///t.xml", progress)),
            progress.calls};
    } catch (const Error& error) {
        return {std::string("error: ") + error.what(), progress.calls};
    }
}

// ParseXml has no access to the recorder, so when it throws, the progress string is empty and
// streamed() matches only if it too reported nothing before its error. Both sides get the same
// URL, so it cannot make their messages differ.
Outcome fromTree(const std::string& xml)
{
    RecordingProgress progress;
    try {
        const Document document = ParseXml(xml, "file:///t.xml");
        return {ReportFileBytes(AssembleReportFromDocument(document, progress)), progress.calls};
    } catch (const Error& error) {
        return {std::string("error: ") + error.what(), progress.calls};
    }
}

// Every node the visitor is shown, with its whole subtree.
class DumpingVisitor : public DocumentVisitor {
public:
    void metadata(const Node& metadata) override { dump("M ", metadata); }
    void beginData(std::size_t childCount) override
    {
        calls += 'B' + std::to_string(childCount) + "\n";
    }
    void lot(std::size_t index, const Node& lot) override { dump(std::to_string(index), lot); }
    std::string calls;

private:
    void dump(const std::string& label, const Node& node)
    {
        calls += label;
        add(node);
        calls += "\n";
    }
    // The children are written inside their parent's parentheses, so a child and a sibling give
    // different text. The recursion goes as deep as the tree.
    void add(const Node& node)
    {
        calls += '(' + std::to_string(static_cast<int>(node.kind())) + " "
            + std::string(node.name()) + " [" + std::string(node.value()) + "]";
        for (std::size_t i = 0; i < node.childCount(); ++i)
            add(*node.child(i));
        calls += ")";
    }
};

// What each reader shows its visitor, then its error.
std::pair<std::string, std::string> shownNodes(const std::string& xml)
{
    // An error is added after the nodes already shown, so the text also tells how far the reader
    // got.
    DumpingVisitor fromStream;
    try {
        MemoryBytes bytes(xml);
        StreamDocument(bytes, "file:///t.xml", fromStream);
    } catch (const Error& error) {
        fromStream.calls += error.what();
    }
    DumpingVisitor fromWholeTree;
    try {
        // The parsed document is a temporary that lives until VisitDocument returns. When the
        // parse itself throws, this text is the error alone, and the streaming side must have
        // shown no node either.
        VisitDocument(ParseXml(xml, "file:///t.xml"), fromWholeTree);
    } catch (const Error& error) {
        fromWholeTree.calls += error.what();
    }
    return {fromStream.calls, fromWholeTree.calls};
}

TEST(StreamDocument, HandpickedDocuments)
{
    const std::string lot
        = "<lotto><cig>C</cig><partecipanti><partecipante><ragioneSociale>R"
          "</ragioneSociale></partecipante></partecipanti><aggiudicatari/></lotto>";
    // Beside plain lots, the list has text and comments among the lots, repeated metadata and
    // data, entities that expand to elements, prefixed names, data as the root, and input that
    // breaks off, closes the wrong tag, is empty or holds a byte that UTF-8 never uses.
    const std::vector<std::string> documents = {
        "<r/>",
        "<r><data/></r>",
        "<r>\n <data>\n  " + lot + "\n  " + lot + "\n </data>\n</r>",
        "<r><metadata><titolo>T</titolo></metadata>text<!--c--><data>" + lot
            + "</data><metadata><titolo>U</titolo><licenza>L</licenza></metadata><data/><data>"
            + lot + "</data></r>",
        "<r><data>a &amp; b<![CDATA[c]]><![CDATA[d]]> <![CDATA[e]]>f<!--g--><?h i?>" + lot
            + "  \n  </data></r>",
        "<!DOCTYPE r [<!ENTITY e \"<lotto><cig>E</cig></lotto>\"><!ENTITY t "
        "\"text\">]><r><data>&e;&t;"
            + lot + "&e;x&t;y</data><metadata><titolo>&t;</titolo></metadata></r>",
        "<p:r xmlns:p=\"u\"><p:data>" + lot + "</p:data><data>" + lot + "</data><Data/></p:r>",
        "<data><data>" + lot + "</data><metadata><data>" + lot + "</data></metadata></data>",
        "<r><data>" + lot + "</data>",
        "<r><data>" + lot + "<lotto></data></r>",
        "",
        "<r><metadata><titolo>\xff</titolo></metadata></r>",
    };
    for (const std::string& xml : documents) {
        EXPECT_EQ(streamed(xml), fromTree(xml)) << xml;
        // The node dump catches differences that leave no trace in the report.
        const auto [fromStream, fromWholeTree] = shownNodes(xml);
        EXPECT_EQ(fromStream, fromWholeTree) << xml;
    }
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
    const Outcome outcome = streamed(xml);
    EXPECT_EQ(outcome, fromTree(xml));
    // Two equal errors would pass the comparison above. Finding the last member, number 3999,
    // proves that a report was built to the end of the grouping.
    EXPECT_NE(outcome.report.find("Socio 3999"), std::string::npos);
    const auto [fromStream, fromWholeTree] = shownNodes(xml);
    EXPECT_EQ(fromStream, fromWholeTree);
}

class RandomDocument {
public:
    explicit RandomDocument(unsigned seed)
        : m_picks(seed)
    {
    }

    std::string document()
    {
        std::string xml;
        // Set before the children are built, because rootChild() reads it to decide whether it may
        // refer to the entities.
        m_hasEntities = m_picks.between(0, 3) == 0;
        // The character reference is resolved when the entity is declared, so the replacement text
        // of t holds a bare ampersand and a document that refers to t is not well formed.
        if (m_hasEntities)
            xml += "<!DOCTYPE r [<!ENTITY e \"<lotto><cig>E</cig></lotto>\"><!ENTITY t "
                   "\"te&#38;xt\">]>";
        xml += "<r>";
        for (int i = m_picks.between(0, 6); i > 0; --i)
            xml += rootChild();
        return xml + "</r>";
    }

private:
    std::string loose()
    {
        // Each piece is complete in itself and allowed anywhere in element content, so callers can
        // join them in any order.
        static const std::vector<std::string> pieces = {" ", "\n  ", "text", "a&amp;b", "<!--c-->",
            "<?pi x?>", "<![CDATA[cd]]>", "<![CDATA[ ]]>", "&#32;", "&#65;", "\t"};
        return m_picks.oneOf(pieces);
    }

    std::string lot()
    {
        static const std::vector<std::string> lots = {"<lotto/>", "<lotto><cig>1</cig></lotto>",
            "<lotto><partecipanti><partecipante><codiceFiscale>X</codiceFiscale></partecipante>"
            "<raggruppamento><m><ruolo>R</ruolo></m><m/></raggruppamento></partecipanti>"
            "<aggiudicatari><aggiudicatario/><aggiudicatario/></aggiudicatari></lotto>",
            "<altro>x</altro>", "<lotto><oggetto>#cig# &lt;</oggetto><cig>&#35;</cig></lotto>"};
        if (m_picks.between(0, 3) == 0) // loose pieces anywhere inside
            return "<lotto>" + loose() + "<cig>" + loose() + loose() + "</cig>" + loose()
                + "<p:x xmlns:p=\"u\">" + loose() + "</p:x></lotto>";
        return m_picks.oneOf(lots);
    }

    std::string rootChild()
    {
        // Picks from 3 up fall to the default, so data elements come more often than each other
        // kind.
        switch (m_picks.between(0, 6)) {
        case 0:
            return loose();
        case 1:
            return "<metadata><titolo>" + loose() + "</titolo><licenza>L</licenza></metadata>";
        case 2:
            return "<other>" + lot() + "</other>";
        default: {
            std::string data = "<data>";
            for (int i = m_picks.between(0, 8); i > 0; --i)
                data += m_picks.between(0, 2) == 0 ? loose() : lot();
            // An undeclared entity would be an error of its own, so references appear only in
            // documents that declare them.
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
    RandomDocument random(190);
    for (int i = 0; i < 2000; ++i) {
        const std::string xml = random.document();
        // The first mismatch ends the test and prints its document, which can then join the
        // handpicked list.
        ASSERT_EQ(streamed(xml), fromTree(xml)) << xml;
        const auto [fromStream, fromWholeTree] = shownNodes(xml);
        ASSERT_EQ(fromStream, fromWholeTree) << xml;
    }
}

} // namespace
} // namespace esiti
