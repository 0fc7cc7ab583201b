// The streaming reader against the whole tree: the same report, the same
// progress calls and the same errors, on handpicked and on random documents.
#include "DocumentReader.h"

#include "Error.h"
#include "ReportAssembly.h"
#include "XmlDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace esiti {
namespace {

class RecordingProgress : public ReportProgress {
public:
    void BeginLots(std::size_t count) override { calls += "B" + std::to_string(count) + " "; }
    void LotReached(std::size_t index) override { calls += std::to_string(index) + " "; }
    std::string calls;
};

struct Outcome {
    std::string report;
    std::string progress;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    return out << outcome.progress << "\n" << outcome.report.substr(0, 4000);
}

Outcome streamed(const std::string& xml)
{
    RecordingProgress progress;
    try {
        return {ReportFileBytes(AssembleReportFromBytes(xml, "file:///t.xml", progress)),
            progress.calls};
    } catch (const Error& error) {
        return {std::string("error: ") + error.what(), progress.calls};
    }
}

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
        EXPECT_EQ(streamed(xml), fromTree(xml)) << xml;
}

class RandomDocument {
public:
    explicit RandomDocument(unsigned seed)
        : m_random(seed)
    {
    }

    std::string document()
    {
        std::string xml;
        m_hasEntities = pick(0, 3) == 0;
        if (m_hasEntities)
            xml += "<!DOCTYPE r [<!ENTITY e \"<lotto><cig>E</cig></lotto>\"><!ENTITY t "
                   "\"te&#38;xt\">]>";
        xml += "<r>";
        for (int i = pick(0, 6); i > 0; --i)
            xml += rootChild();
        return xml + "</r>";
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    std::string loose()
    {
        static const std::vector<std::string> pieces = {" ", "\n  ", "text", "a&amp;b", "<!--c-->",
            "<?pi x?>", "<![CDATA[cd]]>", "<![CDATA[ ]]>", "&#32;", "&#65;", "\t"};
        return pieces[pick(0, static_cast<int>(pieces.size()) - 1)];
    }

    std::string lot()
    {
        static const std::vector<std::string> lots = {"<lotto/>", "<lotto><cig>1</cig></lotto>",
            "<lotto><partecipanti><partecipante><codiceFiscale>X</codiceFiscale></partecipante>"
            "<raggruppamento><m><ruolo>R</ruolo></m><m/></raggruppamento></partecipanti>"
            "<aggiudicatari><aggiudicatario/><aggiudicatario/></aggiudicatari></lotto>",
            "<altro>x</altro>", "<lotto><oggetto>#cig# &lt;</oggetto><cig>&#35;</cig></lotto>"};
        return lots[pick(0, static_cast<int>(lots.size()) - 1)];
    }

    std::string rootChild()
    {
        switch (pick(0, 6)) {
        case 0:
            return loose();
        case 1:
            return "<metadata><titolo>" + loose() + "</titolo><licenza>L</licenza></metadata>";
        case 2:
            return "<other>" + lot() + "</other>";
        default: {
            std::string data = "<data>";
            for (int i = pick(0, 8); i > 0; --i)
                data += pick(0, 2) == 0 ? loose() : lot();
            if (m_hasEntities && pick(0, 4) == 0)
                data += pick(0, 1) ? "&e;" : "&t;";
            return data + "</data>";
        }
        }
    }

    std::mt19937 m_random;
    bool m_hasEntities = false;
};

TEST(StreamDocument, RandomDocumentsGiveWhatTheWholeTreeGives)
{
    RandomDocument random(190);
    for (int i = 0; i < 2000; ++i) {
        const std::string xml = random.document();
        ASSERT_EQ(streamed(xml), fromTree(xml)) << xml;
    }
}

} // namespace
} // namespace esiti
