#include "WindowRuns.h"

#include "Cli.h"
#include "Environment.h"
#include "FileUri.h"
#include "Language.h"
#include "StylesheetView.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ValidDataset.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace esiti {
namespace {

namespace fs = std::filesystem;

const fs::path threeLots = test::testData() / "cases" / "complete" / "input.xml";
// The report and its picture under both names; where a folder does not tell cases
// apart (Windows) the two names are one file, under the name written first.
#ifdef _WIN32
const std::vector<std::string> reportFiles{"esitiX.html", "esitix.jpg"};
#else
const std::vector<std::string> reportFiles{"esitiX.html", "esitiX.jpg", "esitix.jpg"};
#endif

const std::string prompt
    = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";

std::string reportBytesOf(const std::string& input)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCli({input}, out, err), 0) << err.str();
    return out.str();
}

// The check page that esiti-report --check --html writes for the file.
std::string checkPageOf(const std::string& input)
{
    test::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    runCli({"--check", input, "--html", dir.file("page.html")}, out, err);
    return test::readFile(test::pathOf(dir.file("page.html")));
}

// A stand-in window that records what a run asks of it, one line per call.
class RecordingWindow : public RunWindow {
public:
    void showProgress(std::size_t lots) override
    {
        calls.push_back("show " + std::to_string(lots));
    }
    void advanceProgress(std::size_t lot) override { calls.push_back("at " + std::to_string(lot)); }
    void hideProgress() override { calls.push_back("hide"); }
    void answerUser() override
    {
        ++answers;
        if (onAnswer)
            std::exchange(onAnswer, nullptr)(); // once
    }
    void inform(const std::string& text) override
    {
        calls.push_back("inform " + text);
        if (onInform)
            onInform();
    }
    bool askGoOn(const std::string& text) override
    {
        calls.push_back("error " + text);
        return goOn;
    }
    void quit() override { calls.push_back("quit"); }

    std::vector<std::string> calls;
    int answers = 0;
    std::function<void()> onAnswer; // the first time the window answers
    std::function<void()> onInform;
    bool goOn = true;
};

class WindowRunsTest : public testing::Test {
protected:
    WindowRunsTest()
        : m_temp("TEMP", m_folder.path().string())
        , runs(window, [this](const std::string& path) {
            browserPaths.push_back(path);
            return browserStarts;
        })
    {
    }

    // The window's commands go through handle(), as both windows' do.
    void view(const std::string& path)
    {
        runs.handle([&] { runs.ViewEsitiHtml(path); });
    }
    void check(const std::string& path)
    {
        runs.handle([&] { runs.checkXml(path); });
    }

    std::string temp(const std::string& name) const { return temporaryFolder() + name; }
    std::string bytesOf(const std::string& name) const
    {
        return test::readFile(test::pathOf(temp(name)));
    }
    std::vector<std::string> tempFiles() const { return test::filesIn(m_folder.path()); }
    void plant(const std::string& name) const { m_folder.write(name, "from before"); }

    test::TempDir inputs;
    RecordingWindow window;
    std::vector<std::string> browserPaths;
    bool browserStarts = true;

private:
    test::TempDir m_folder;
    test::ScopedVariable m_temp;

protected:
    WindowRuns runs;
};

TEST_F(WindowRunsTest, AReportRunShowsProgressThenWritesAndOpensTheReport)
{
    bool reportExistedAtCompletion = true;
    window.onInform
        = [&] { reportExistedAtCompletion = fs::exists(test::pathOf(temp("esitiX.html"))); };
    view(threeLots.string());

    // The bar from 0 to 3, never full, hidden before the completion box.
    EXPECT_EQ(window.calls,
        (std::vector<std::string>{"show 3", "at 0", "at 1", "at 2", "hide",
            "inform Elaborazione del file XML completata."}));
    EXPECT_FALSE(reportExistedAtCompletion);
    const std::string expected = reportBytesOf(threeLots.string());
    EXPECT_EQ(bytesOf("esitiX.html"), expected);
    EXPECT_EQ(runs.memOut(), expected);
    // The picture under the name the report shows too, with the bytes that
    // esiti-report writes beside its reports.
    EXPECT_EQ(tempFiles(), reportFiles);
    EXPECT_EQ(bytesOf("esitix.jpg"), test::readFile(test::banner()));
    EXPECT_EQ(bytesOf("esitiX.jpg"), test::readFile(test::banner()));
    EXPECT_EQ(browserPaths, (std::vector<std::string>{temp("esitiX.html")}));
    EXPECT_FALSE(runs.running());

    // A second run on another file: the buffer and the file hold its report alone.
    const std::string other = inputs.write("other.xml", "<r><metadata/></r>");
    view(other);
    EXPECT_EQ(bytesOf("esitiX.html"), reportBytesOf(other));
    EXPECT_EQ(runs.memOut(), reportBytesOf(other));
}

TEST_F(WindowRunsTest, AFileWithoutLotsNeverShowsTheBar)
{
    view(inputs.write("nodata.xml", "<r><metadata><titolo>T</titolo></metadata></r>"));
    EXPECT_EQ(window.calls,
        (std::vector<std::string>{"hide", "inform Elaborazione del file XML completata."}));
    // The header's last line, two empty lines, then the footer (whose first line is empty).
    EXPECT_NE(
        bytesOf("esitiX.html").find("    </tr>\r\n\r\n\r\n\r\n  </table>"), std::string::npos);
}

TEST_F(WindowRunsTest, TheErrorBoxTellsTheMessageAndOkGoesBack)
{
    view("");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"error Unable to open file \"\"." + prompt}));
    EXPECT_FALSE(runs.terminationRequested());
    EXPECT_TRUE(browserPaths.empty());
    EXPECT_TRUE(tempFiles().empty());

    // After OK a second try takes the same path again.
    view("");
    EXPECT_EQ(window.calls.size(), 2u);
    EXPECT_FALSE(runs.running());
}

TEST_F(WindowRunsTest, CancelInTheErrorBoxEndsTheProgram)
{
    window.goOn = false;
    const std::string cut = inputs.write("cut.xml", "<r>\n<data>");
    view(cut);
    EXPECT_EQ(window.calls,
        (std::vector<std::string>{"error In '" + fileUri(cut)
                + "' (line 2 pos 7): Premature end of data in tag data line 2." + prompt,
            "quit"}));
    EXPECT_TRUE(runs.terminationRequested());
    EXPECT_TRUE(tempFiles().empty());
}

TEST(ErrorBoxText, AddsAFullStopOnlyWhenMissing)
{
    EXPECT_EQ(errorBoxText("Broken"), "Broken." + prompt);
    EXPECT_EQ(errorBoxText("Done."), "Done." + prompt);
    EXPECT_EQ(errorBoxText(""), "." + prompt);
}

TEST_F(WindowRunsTest, WriteErrorsNameTheFileAndStopWhatFollows)
{
    {
        // A temporary folder that cannot be made: a file stands where its parent should.
        inputs.write("a file", "");
        const test::ScopedVariable missingFolder(
            "TEMP", test::textOf(inputs.path() / "a file" / "esiti"));
        view(threeLots.string());
        ASSERT_EQ(window.calls.size(), 7u);
        EXPECT_EQ(window.calls[5], "inform Elaborazione del file XML completata.");
        EXPECT_EQ(window.calls[6],
            "error Unable to create file \"" + temporaryFolder() + "esitiX.html\"." + prompt);
    }
    // A picture that cannot be written: the report stays written, no browser.
    fs::create_directory(test::pathOf(temp("esitiX.jpg")));
    view(threeLots.string());
    EXPECT_EQ(window.calls.back(),
        "error Unable to create file \""
            + temp(reportFiles.size() == 2 ? "esitix.jpg" : "esitiX.jpg") + "\"." + prompt);
    EXPECT_EQ(bytesOf("esitiX.html"), reportBytesOf(threeLots.string()));
    EXPECT_TRUE(browserPaths.empty());
}

TEST_F(WindowRunsTest, WithoutABrowserTheUserIsToldWhereTheFileIs)
{
    browserStarts = false;
    view(threeLots.string());
    EXPECT_EQ(window.calls.back(),
        "inform Impossibile avviare il browser.\nIl file è stato salvato in:\n"
            + temp("esitiX.html"));
}

TEST_F(WindowRunsTest, LinksPlantedUnderTheOutputNamesAreReplacedNotFollowed)
{
#ifdef _WIN32
    GTEST_SKIP() << "Wine has no symbolic links";
#else
    const std::string victim = inputs.write("victim.txt", "keep me");
    for (const char* name :
        {"esitiX.html", "esitiX.jpg", "esitix.jpg", "esitiX-verifica.html", "esitiX.xlsx"})
        fs::create_symlink(victim, temp(name));
    view(threeLots.string());
    check(threeLots.string());
    EXPECT_EQ(test::readFile(victim), "keep me");
    for (const std::string& name : tempFiles())
        EXPECT_FALSE(fs::is_symlink(temp(name))) << name;
    EXPECT_EQ(bytesOf("esitiX.html"), reportBytesOf(threeLots.string()));
#endif
}

TEST_F(WindowRunsTest, NoSecondRunStartsInsideARun)
{
    const std::string other = inputs.write("other.xml", "<r/>");
    window.onAnswer = [&] {
        view(other); // ignored: the run goes on alone
        check(other);
    };
    view(threeLots.string());
    EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(),
                  "inform Elaborazione del file XML completata."),
        1);
    EXPECT_EQ(browserPaths.size(), 1u);
    EXPECT_EQ(bytesOf("esitiX.html"), reportBytesOf(threeLots.string()));
    EXPECT_EQ(tempFiles(), reportFiles);
}

TEST_F(WindowRunsTest, EndingTheProgramDuringARunWritesNothing)
{
    // Between lots, while the file is still first read, and during a check.
    std::string xml = "<r><data>";
    for (int i = 0; i < 10000; ++i)
        xml += "<lotto><cig>" + std::to_string(i) + "</cig></lotto>";
    const std::string big = inputs.write("big.xml", xml + "</data></r>");
    const struct {
        std::string path;
        bool check;
        bool barShown;
    } cases[] = {
        {threeLots.string(), false, true}, {big, false, false}, {threeLots.string(), true, true}};
    for (const auto& run : cases) {
        RecordingWindow ending;
        WindowRuns endingRuns(ending, [](const std::string&) { return true; });
        ending.onAnswer = [&] { endingRuns.requestTermination(); };
        endingRuns.handle([&] {
            if (run.check)
                endingRuns.checkXml(run.path);
            else
                endingRuns.ViewEsitiHtml(run.path);
        });
        EXPECT_TRUE(endingRuns.terminationRequested());
        const std::vector<std::string> expected = run.barShown
            ? std::vector<std::string>{"show 3", "at 0", "quit"}
            : std::vector<std::string>{"quit"};
        EXPECT_EQ(ending.calls, expected) << run.path;
        EXPECT_TRUE(tempFiles().empty()) << run.path;
    }
}

const std::string lotsForTheCheck = [] {
    std::string lots;
    for (const char* cig : {"1234567CE7", "1234567CE8", "0000000000"})
        lots += test::ValidLot(cig).awarded("1").paid("5").xml();
    return test::ValidDataset().xml(lots);
}();

TEST_F(WindowRunsTest, ACheckRunShowsProgressThenWritesAndOpensTheCheckPage)
{
    const std::string input = inputs.write("esiti.xml", lotsForTheCheck);
    bool pageExistedAtCompletion = true;
    bool workbookExistedAtCompletion = false;
    window.onInform = [&] {
        pageExistedAtCompletion = fs::exists(test::pathOf(temp("esitiX-verifica.html")));
        workbookExistedAtCompletion = fs::exists(test::pathOf(temp("esitiX.xlsx")));
    };
    check(input);

    // The wrong check characters; the paid sums over twice the awarded ones.
    EXPECT_EQ(window.calls,
        (std::vector<std::string>{"show 3", "at 0", "at 1", "at 2", "hide",
            "inform Verifica completata.\n\nLo schema ANAC (versione 1.1) accetta il file.\n"
            "Nei dati: 1 errore e 3 avvisi."}));
    EXPECT_FALSE(pageExistedAtCompletion);
    EXPECT_TRUE(workbookExistedAtCompletion); // written by the same reading
    // The page of esiti-report --check, with a link to the workbook beside it.
    std::string page = bytesOf("esitiX-verifica.html");
    const std::string link
        = "<p class=\"workbook\"><a href=\"esitiX.xlsx\">Apri nel foglio di "
          "calcolo i lotti, i soggetti e le segnalazioni (esitiX.xlsx)</a></p>\n";
    ASSERT_NE(page.find(link), std::string::npos);
    EXPECT_EQ(page.erase(page.find(link), link.size()), checkPageOf(input));
    EXPECT_TRUE(bytesOf("esitiX.xlsx").starts_with("PK\x03\x04"));
    EXPECT_EQ(browserPaths, (std::vector<std::string>{temp("esitiX-verifica.html")}));
    EXPECT_EQ(tempFiles(), (std::vector<std::string>{"esitiX-verifica.html", "esitiX.xlsx"}));
    EXPECT_EQ(runs.memOut(), ""); // the report's buffer is the report's alone
}

// In German the program's own texts are German; the report's completion, specified,
// and the error box's prompt stay as they are.
TEST_F(WindowRunsTest, TheRunsOwnTextsInGerman)
{
    struct BackToItalian {
        ~BackToItalian() { setLanguage(Language::Italian); }
    } backToItalian;
    setLanguage(Language::German);
    const std::string input = inputs.write("esiti.xml", lotsForTheCheck);
    check(input);
    ASSERT_FALSE(window.calls.empty());
    const std::string completed = window.calls.back();
    const std::string start = "inform Prüfung abgeschlossen.\n\n";
    EXPECT_TRUE(completed.starts_with(start)) << completed;
    // The verdict's two lines follow.
    EXPECT_EQ(std::count(completed.begin(), completed.end(), '\n'), 3) << completed;

    view(threeLots.string());
    EXPECT_EQ(window.calls.back(), "inform Elaborazione del file XML completata.");
    view("");
    EXPECT_EQ(window.calls.back(), "error Unable to open file \"\"." + prompt);

    browserStarts = false;
    check(input);
    EXPECT_EQ(window.calls.back(),
        "inform Der Browser kann nicht gestartet werden.\nDie Datei wurde gespeichert unter:\n"
            + temp("esitiX-verifica.html"));
    setLanguage(Language::Italian);
    check(input);
    EXPECT_EQ(window.calls.back(),
        "inform Impossibile avviare il browser.\nIl file è stato salvato in:\n"
            + temp("esitiX-verifica.html"));
}

// An index listing esiti.xml and altro.xml.
const std::string indexOfTwo
    = "<?xml version=\"1.0\"?>\n<indici>\n<metadata><titolo>T</titolo><abstract>A</abstract>"
      "<dataPubblicazioneIndice>2024-01-31</dataPubblicazioneIndice>"
      "<entePubblicatore>E</entePubblicatore>"
      "<dataUltimoAggiornamentoIndice>2024-02-01</dataUltimoAggiornamentoIndice>"
      "<annoRiferimento>2023</annoRiferimento><urlFile>https://e.it/i.xml</urlFile>"
      "<licenza>IODL</licenza></metadata>\n<indice>\n<dataset id=\"d1\"><linkDataset>"
      "https://e.it/esiti.xml</linkDataset><dataUltimoAggiornamento>2024-02-01"
      "</dataUltimoAggiornamento></dataset>\n<dataset id=\"d2\"><linkDataset>"
      "https://e.it/altro.xml</linkDataset><dataUltimoAggiornamento>2024-02-01"
      "</dataUltimoAggiornamento></dataset>\n</indice>\n</indici>\n";

// An index is checked with the datasets beside it: the page is the one
// esiti-report --check --html writes for the index.
TEST_F(WindowRunsTest, ACheckOfAnIndexIsOfItsWholePublication)
{
    const std::string index = inputs.write("indice.xml", indexOfTwo);
    inputs.write("esiti.xml", lotsForTheCheck);
    check(index);
    ASSERT_FALSE(window.calls.empty());
    EXPECT_EQ(window.calls.back(),
        "inform Verifica completata.\n\nLo schema ANAC accetta tutti i 2 file.\n"
        "Nei dati: 1 errore e 3 avvisi.");
    EXPECT_EQ(bytesOf("esitiX-verifica.html"), checkPageOf(index));
    EXPECT_NE(
        bytesOf("esitiX-verifica.html").find("INDICE-DATASET-NON-TROVATO"), std::string::npos);
    EXPECT_EQ(browserPaths, (std::vector<std::string>{temp("esitiX-verifica.html")}));
    // An index has no workbook of its own.
    EXPECT_EQ(tempFiles(), (std::vector<std::string>{"esitiX-verifica.html"}));
}

#ifdef __linux__
// The files opened in `folder` while `work` runs, by name, as the system saw them.
std::map<std::string, int> opensIn(const std::string& folder, const std::function<void()>& work)
{
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watcher, 0);
    EXPECT_GE(inotify_add_watch(watcher, folder.c_str(), IN_OPEN), 0);
    work();
    std::map<std::string, int> opens;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t size; (size = read(watcher, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0)
                ++opens[event->name];
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watcher);
    return opens;
}

// One reading serves every output: the index and each of its datasets are
// opened once, and the page is the command line's.
TEST_F(WindowRunsTest, ACheckOfAnIndexOpensEachFileOnce)
{
    const std::string index = inputs.write("indice.xml", indexOfTwo);
    inputs.write("esiti.xml", lotsForTheCheck);
    inputs.write("altro.xml", lotsForTheCheck);
    const auto opens = opensIn(inputs.path().string(), [&] { check(index); });
    EXPECT_EQ(
        opens, (std::map<std::string, int>{{"altro.xml", 1}, {"esiti.xml", 1}, {"indice.xml", 1}}));
    EXPECT_EQ(bytesOf("esitiX-verifica.html"), checkPageOf(index));
}
#endif

TEST_F(WindowRunsTest, ACheckOfAFileThatIsNotWellFormedIsAPageToo)
{
    check(inputs.write("cut.xml", "<r>\n<data>"));
    EXPECT_EQ(window.calls,
        (std::vector<std::string>{"hide",
            "inform Verifica completata.\n\nIl file non è XML ben formato: lo schema ANAC non "
            "si può verificare.\nNel file: 1 errore e nessun avviso."}));
    const std::string page = bytesOf("esitiX-verifica.html");
    EXPECT_NE(page.find("Il file non è XML ben formato"), std::string::npos);
    EXPECT_NE(page.find("Premature end of data in tag data line 2"), std::string::npos);
    EXPECT_EQ(page.find("esitiX.xlsx"), std::string::npos); // no workbook to link
    EXPECT_EQ(tempFiles(), std::vector<std::string>{"esitiX-verifica.html"});
}

// The workbook of an earlier check still open in a spreadsheet program cannot be
// replaced (here a folder of its name stands for it): the page is written and
// shown all the same, without the link, and the box says why the workbook stayed.
TEST_F(WindowRunsTest, AWorkbookThatCannotBeReplacedLeavesThePageAndIsTold)
{
    fs::create_directory(test::pathOf(temp("esitiX.xlsx")));
    check(threeLots.string());
    ASSERT_GE(window.calls.size(), 2u);
    EXPECT_TRUE(window.calls[window.calls.size() - 2].starts_with("inform Verifica completata."))
        << window.calls[window.calls.size() - 2];
    const std::string told = window.calls.back();
    const std::string start = "inform Il foglio di lavoro \"" + temp("esitiX.xlsx")
        + "\" è aperto in un altro programma o non si può scrivere (";
    const std::string end = "): non è stato sostituito. La pagina della verifica è stata scritta "
                            "senza collegarlo; chiuderlo e ripetere la verifica per averlo "
                            "aggiornato.";
    EXPECT_TRUE(told.starts_with(start) && told.ends_with(end)) << told;
    EXPECT_GT(told.size(), start.size() + end.size()) << "no reason given";
    EXPECT_EQ(browserPaths, (std::vector<std::string>{temp("esitiX-verifica.html")}));
    const std::string page = bytesOf("esitiX-verifica.html");
    EXPECT_NE(page.find("</html>"), std::string::npos);
    EXPECT_EQ(page.find("esitiX.xlsx"), std::string::npos); // not linked: not this file's
    EXPECT_EQ(tempFiles(), (std::vector<std::string>{"esitiX-verifica.html", "esitiX.xlsx"}));
    EXPECT_TRUE(fs::is_directory(test::pathOf(temp("esitiX.xlsx"))));
}

TEST_F(WindowRunsTest, ACheckFailsAsAReportDoes)
{
    check("");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"error Unable to open file \"\"." + prompt}));

    // A file that cannot be written names itself: the workbook, the first made.
    {
        inputs.write("a file", "");
        const test::ScopedVariable missingFolder(
            "TEMP", test::textOf(inputs.path() / "a file" / "esiti"));
        check(threeLots.string());
        EXPECT_EQ(window.calls.back(),
            "error Unable to create file \"" + temporaryFolder() + "esitiX.xlsx\"." + prompt);
    }
    fs::create_directory(test::pathOf(temp("esitiX-verifica.html")));
    check(threeLots.string());
    EXPECT_EQ(window.calls.back(),
        "error Unable to create file \"" + temp("esitiX-verifica.html") + "\"." + prompt);
    EXPECT_TRUE(browserPaths.empty());
    fs::remove(test::pathOf(temp("esitiX-verifica.html")));

    browserStarts = false;
    check(threeLots.string());
    EXPECT_EQ(window.calls.back(),
        "inform Impossibile avviare il browser.\nIl file è stato salvato in:\n"
            + temp("esitiX-verifica.html"));
}

const std::string matchingEsiti
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<r/>";

TEST_F(WindowRunsTest, TheOlderViewDeletesItsEsitiFilesThenWritesAndOpensTheCopy)
{
    plant("esiti.xml");
    plant("esiti.xsl");
    const std::string index = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<indici/>";
    runs.handle(
        [&] { runs.ViewXmlWithStylesheet(ViewMode::Indice, inputs.write("i.xml", index)); });
    EXPECT_EQ(tempFiles(), (std::vector<std::string>{"indice.xml", "indice.xsl"}));
    EXPECT_EQ(bytesOf("indice.xml"), transformCopy(index, ViewMode::Indice));
    EXPECT_EQ(bytesOf("indice.xsl"), stylesheetText(Stylesheet::memIndiceXSL));
    EXPECT_EQ(browserPaths, std::vector<std::string>{temp("indice.xml")});

    // A file that cannot be read still leaves the stylesheet written.
    runs.handle([&] { runs.ViewXmlWithStylesheet(ViewMode::Esiti, ""); });
    EXPECT_EQ(window.calls, (std::vector<std::string>{"error Unable to open file \"\"." + prompt}));
    EXPECT_EQ(bytesOf("esiti.xsl"), stylesheetText(Stylesheet::memEsitiXSL));

    browserStarts = false;
    runs.handle(
        [&] { runs.ViewXmlWithStylesheet(ViewMode::Esiti, inputs.write("e.xml", matchingEsiti)); });
    EXPECT_EQ(window.calls.back(),
        "inform Impossibile avviare il browser.\nIl file è stato salvato in:\n"
            + temp("esiti.xml"));
    EXPECT_EQ(bytesOf("esiti.xml"), transformCopy(matchingEsiti, ViewMode::Esiti));

    // The clean-up removes the esiti files only, names with accents too.
    runs.DeleteTempFiles();
    EXPECT_EQ(tempFiles(), (std::vector<std::string>{"indice.xml", "indice.xsl"}));
    const test::ScopedVariable accented("TEMP", test::textOf(inputs.path() / test::pathOf("è ș")));
    fs::create_directory(test::pathOf(temporaryFolder()));
    runs.handle(
        [&] { runs.ViewXmlWithStylesheet(ViewMode::Esiti, inputs.write("e.xml", matchingEsiti)); });
    EXPECT_TRUE(fs::exists(test::pathOf(temporaryFolder() + "esiti.xml")));
    runs.DeleteTempFiles();
    EXPECT_TRUE(test::filesIn(test::pathOf(temporaryFolder())).empty());
}

} // namespace
} // namespace esiti
