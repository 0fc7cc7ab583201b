/*
 * Checks how a report is assembled from small XML files written to temporary folders. Each run is
 * given a progress sink, and the tests compare the header, the body and the order of the progress
 * calls with what the file should give. Expected headers are made from the real header template
 * with the same replacement function, so these tests fix which value goes where and not the
 * template's wording. Progress starts only after the whole file has been read, and an error thrown
 * by the sink ends the run.
 */
#include "ReportAssembly.h"

#include "Error.h"
#include "Templates.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace esiti {
namespace {

using test::TempDir;

// Keeps both kinds of call in one list, so that a test can check their order relative to each
// other and not just their number.
class RecordingProgress : public ReportProgress {
public:
    void BeginLots(std::size_t count) override
    {
        calls.push_back("begin " + std::to_string(count));
    }
    void LotReached(std::size_t index) override { calls.push_back("lot " + std::to_string(index)); }
    std::vector<std::string> calls;
};

// Holds all eight fields that the header shows. The two escaped ampersands check that the values
// reach the header still escaped.
const std::string allMetadata
    = "<metadata>"
      "<titolo>T &amp; co</titolo><abstract>A</abstract>"
      "<dataPubbicazioneDataset>2014-01-31</dataPubbicazioneDataset>"
      "<entePubblicatore>Ente</entePubblicatore>"
      "<dataUltimoAggiornamentoDataset>2014-01-29</dataUltimoAggiornamentoDataset>"
      "<annoRiferimento>2013</annoRiferimento><urlFile>http://x/y?a=1&amp;b=2</urlFile>"
      "<licenza>IODL 2.0</licenza></metadata>";

// The text goes in as it is, so it must already be valid XML.
std::string lotWithCig(const std::string& cig)
{
    return "<lotto><cig>" + cig + "</cig></lotto>";
}

// Builds the expected header. Placeholders that are not listed stay in the text, so a comparison
// with it also proves that nothing else was filled.
std::string headerWith(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string header = TemplateText(Template::memHeader);
    // The order of the values matters, because each replacement searches the text left by the one
    // before. With #titolo# set to "#licenza#" and then #licenza# set to "L", both places show L.
    for (const auto& [placeholder, value] : values)
        header = ReplacePlaceholder(header, placeholder, value);
    return header;
}

TEST(AssembleReport, FillsTheHeaderAndBuildsEveryLotInOrderWithProgress)
{
    TempDir dir;
    const std::string path = dir.write("a.xml",
        "<legge190:pubblicazione xmlns:legge190=\"legge190_1_0\">" + allMetadata + "<data>"
            + lotWithCig("L1") + lotWithCig("L2") + lotWithCig("L3")
            + "</data></legge190:pubblicazione>");
    RecordingProgress progress;
    const ReportText report = AssembleReport(path, progress);
    EXPECT_EQ(report.header,
        headerWith({{"#titolo#", "T &amp; co"}, {"#abstract#", "A"},
            {"#dataPubbicazioneDataset#", "2014-01-31"}, {"#entePubblicatore#", "Ente"},
            {"#dataUltimoAggiornamentoDataset#", "2014-01-29"}, {"#annoRiferimento#", "2013"},
            {"#urlFile#", "http://x/y?a=1&amp;b=2"}, {"#licenza#", "IODL 2.0"}}));
    const std::size_t l1 = report.body.find(">L1<");
    const std::size_t l2 = report.body.find(">L2<");
    const std::size_t l3 = report.body.find(">L3<");
    // A text that is not found gives npos, the largest value, so a missing L1 or L2 breaks the
    // chain by itself and only the last position needs its own test.
    EXPECT_TRUE(l1 < l2 && l2 < l3 && l3 != std::string::npos);
    EXPECT_TRUE(report.body.starts_with("    <tr>\r\n"));
    EXPECT_EQ(report.footer, TemplateText(Template::memFooter));
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"begin 3", "lot 0", "lot 1", "lot 2"}));
}

TEST(AssembleReport, MetadataRules)
{
    // Each case's metadata is put directly under the root, and filled lists the only placeholders
    // that may change. The two spellings of the publication date share one placeholder, so the
    // first in the file wins.
    const struct {
        const char* name;
        std::string metadata;
        std::vector<std::pair<std::string, std::string>> filled;
    } cases[] = {
        {"first of two wins", "<metadata><titolo>one</titolo><titolo>two</titolo></metadata>",
            {{"#titolo#", "one"}}},
        {"empty and blank-only elements give empty text",
            "<metadata><titolo/><abstract>\n   \n</abstract></metadata>",
            {{"#titolo#", ""}, {"#abstract#", ""}}},
        {"surrounding blanks are kept", "<metadata><titolo>  x  </titolo></metadata>",
            {{"#titolo#", "  x  "}}},
        {"prefixed or capitalised metadata is passed over",
            "<x:metadata "
            "xmlns:x=\"u\"><titolo>no</titolo></x:metadata><Metadata><titolo>no</titolo></"
            "Metadata>",
            {}},
        {"a second metadata element fills what is left",
            "<metadata><titolo>one</titolo></metadata><metadata><titolo>two</titolo><licenza>L</"
            "licenza></metadata>",
            {{"#titolo#", "one"}, {"#licenza#", "L"}}},
        {"the current spelling of the publication date",
            "<metadata><dataPubblicazioneDataset>2023-04-18</dataPubblicazioneDataset>"
            "<dataPubbicazioneDataset>old</dataPubbicazioneDataset></metadata>",
            {{"#dataPubbicazioneDataset#", "2023-04-18"}}},
        {"a value holding a placeholder's text is filled later",
            "<metadata><titolo>#licenza#</titolo><licenza>L</licenza></metadata>",
            {{"#titolo#", "#licenza#"}, {"#licenza#", "L"}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        RecordingProgress progress;
        const ReportText report
            = AssembleReport(dir.write("m.xml", "<root>" + c.metadata + "</root>"), progress);
        EXPECT_EQ(report.header, headerWith(c.filled)) << c.name;
        // With no data element there are no lots, so the body is empty and the sink is not called
        // at all.
        EXPECT_EQ(report.body, "") << c.name;
        EXPECT_TRUE(progress.calls.empty()) << c.name;
    }
}

// Lots come from every data element directly under the root, one for each child, and a comment
// counts as a child.
TEST(AssembleReport, EveryDataChildIsALotAndOnlyDataOfTheRootCounts)
{
    TempDir dir;
    const std::string path = dir.write("a.xml",
        "<anyroot><metadata><data>" + lotWithCig("nested") + "</data></metadata><data>"
            + lotWithCig("A") + "<!-- between -->" + lotWithCig("B") + "</data><data/><data>"
            + lotWithCig("C") + "</data></anyroot>");
    RecordingProgress progress;
    const ReportText report = AssembleReport(path, progress);
    // Each data element announces its own count and numbers its lots from 0 again. The first holds
    // A, the comment and B, the second is empty but is still announced, and the third holds C.
    EXPECT_EQ(progress.calls,
        (std::vector<std::string>{
            "begin 3", "lot 0", "lot 1", "lot 2", "begin 0", "begin 1", "lot 0"}));
    EXPECT_EQ(report.body.find("nested"), std::string::npos);
    const std::size_t a = report.body.find(">A<");
    // The comment has no cig to offer, so its block keeps the placeholder, and that marks its
    // place between A and B.
    const std::size_t comment = report.body.find(">#cig#<");
    const std::size_t b = report.body.find(">B<");
    const std::size_t c = report.body.find(">C<");
    EXPECT_TRUE(a < comment && comment < b && b < c && c != std::string::npos);
    // The metadata element here holds no titolo, so the placeholder remains in the header.
    EXPECT_NE(report.header.find("#titolo#"), std::string::npos);
}

TEST(AssembleReport, ReadingErrorsComeBeforeAnyProgress)
{
    TempDir dir;
    const std::string missing = dir.file("nope.xml");
    // The first lot is complete, so a reader that reported lots as it went would make a call
    // before reaching the cut.
    const std::string cut = dir.write("cut.xml", "<r><data><lotto><cig>1</cig></lotto><lotto>");
    for (const std::string& path : {missing, cut}) {
        RecordingProgress progress;
        EXPECT_THROW(AssembleReport(path, progress), Error) << path;
        EXPECT_TRUE(progress.calls.empty()) << path;
    }
}

TEST(AssembleReport, AnErrorFromTheProgressSinkEndsTheRun)
{
    // Thrown at the second lot, or while the file is still being read.
    class Failing : public ReportProgress {
    public:
        explicit Failing(bool whileReading)
            : m_whileReading(whileReading)
        {
        }
        void BeginLots(std::size_t) override { calls += "B"; }
        void LotReached(std::size_t index) override
        {
            // Throws before noting the lot, so only lot 0 leaves an L.
            if (index == 1)
                throw Error("stopped");
            calls += "L";
        }
        void stillReading() override
        {
            if (m_whileReading)
                throw Error("stopped");
        }
        std::string calls;

    private:
        bool m_whileReading;
    };
    TempDir dir;
    std::string lots;
    // The file must be long enough for stillReading to be called before reading ends; 5000 lots
    // make about 149 kB.
    for (int i = 0; i < 5000; ++i)
        lots += lotWithCig(std::to_string(i));
    const std::string path = dir.write("a.xml", "<r><data>" + lots + "</data></r>");
    for (const bool whileReading : {false, true}) {
        Failing progress(whileReading);
        try {
            AssembleReport(path, progress);
            // Reached only when the sink's error did not come through; without it a run that
            // swallowed the error could pass.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "stopped");
        }
        // An error during reading comes before BeginLots, so nothing is noted. Otherwise the calls
        // are BeginLots and lot 0.
        EXPECT_EQ(progress.calls, whileReading ? "" : "BL");
    }
}

// Each CDATA section is a node of its own: an element's text is its first
// section only, and every section directly inside data is a lot.
TEST(AssembleReport, EveryCdataSectionIsANodeOfItsOwn)
{
    TempDir dir;
    // The sections in oggetto are the usual way to write "a]]>b", whose "]]>" cannot stand inside
    // one section. The first holds "a]]" and the second ">b", so only "a]]" is shown.
    const std::string path = dir.write("c.xml",
        "<r><data><lotto><cig><![CDATA[A]]><![CDATA[B]]></cig>"
        "<oggetto><![CDATA[a]]]]><![CDATA[>b]]></oggetto></lotto>"
        "<![CDATA[x]]><![CDATA[y]]></data></r>");
    RecordingProgress progress;
    const ReportText report = AssembleReport(path, progress);
    // The lotto element and the two sections beside it make three lots.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"begin 3", "lot 0", "lot 1", "lot 2"}));
    EXPECT_NE(report.body.find(">A</td>"), std::string::npos);
    EXPECT_NE(report.body.find(">a]]</td>"), std::string::npos);
    EXPECT_EQ(report.body.find("AB"), std::string::npos);
}

TEST(ReportFileBytes, JoinsTheThreeTextsWithLineEnds)
{
    // A line end follows each text, even an empty body, so the footer then starts on the third
    // line.
    EXPECT_EQ(reportFileBytes({"H", "B", "F"}), "H\r\nB\r\nF\r\n");
    EXPECT_EQ(reportFileBytes({"H", "", "F"}), "H\r\n\r\nF\r\n");
}

} // namespace
} // namespace esiti
