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

TEST(StreamDocument, HandpickedDocuments)
{
    const std::string lot
        = "<lotto><cig>C</cig><partecipanti><partecipante><ragioneSociale>R"
          "</ragioneSociale></partecipante></partecipanti><aggiudicatari/></lotto>";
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
    };
    for (const std::string& xml : documents)
        EXPECT_EQ(runStreamingReader(xml), runReferenceReader(xml)) << xml;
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
    EXPECT_NE(streamed.report.find("Socio 3999"), std::string::npos);
}

// Counts the bytes taken from it and the most it held at once.
class CountingMemory : public std::pmr::memory_resource {
public:
    std::size_t peak = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        m_held += bytes;
        peak = std::max(peak, m_held);
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override
    {
        m_held -= bytes;
        std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }
    std::size_t m_held = 0;
};

class SilentVisitor : public DocumentVisitor {
    void metadata(const Node&) override {}
    void beginData(std::size_t) override {}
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
    CountingMemory memory;
    SilentVisitor visitor;
    MemoryBytes bytes(xml);
    streamDocument(bytes, "file:///t.xml", visitor, memory);
    return memory.peak;
}

TEST(StreamDocument, HoldsTheNodesOfOneLotAtATime)
{
    const std::size_t one = peakMemoryForLots(1);
    EXPECT_GT(one, 0u);
    EXPECT_LT(peakMemoryForLots(8), 2 * one);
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
        m_hasEntities = m_picks.between(0, 3) == 0;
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
        ASSERT_EQ(runStreamingReader(xml), runReferenceReader(xml)) << xml;
    }
}

} // namespace
} // namespace esiti
