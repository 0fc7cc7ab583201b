#include "Cli.h"

#include "TestFiles.h"

#include "Language.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace esiti {
namespace {

namespace fs = std::filesystem;

const char* const chromium = "/usr/bin/chromium";

// Why Chromium cannot run here, or "".
std::string chromiumMissing()
{
#ifdef _WIN32
    return "Runs Linux's Chromium, which a Windows program cannot start; the Linux pass runs it";
#else
    return fs::exists(chromium) ? "" : "Chromium is not installed (./test.sh installs it)";
#endif
}

// Headless Chromium on a page; returns what it prints on standard output.
std::string runChromium(const test::TempDir& dir, const std::string& arguments)
{
    const std::string command = std::string("timeout 120 ") + chromium
        + " --headless --no-sandbox --disable-gpu --no-first-run"
          " --disable-background-networking --disable-component-update"
          " --disable-sync --user-data-dir='"
        + dir.file("profile") + "' " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t count = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

// The DOM of the checking page `checker` (from tests/browser), which loads the
// page under test in a frame and writes its verdict into <pre id="result">.
std::string checkedInBrowser(const test::TempDir& dir, const std::string& checker)
{
    fs::copy_file(fs::path(ESITI_TEST_SOURCES) / "browser" / checker, dir.file(checker));
    return runChromium(dir,
        "--allow-file-access-from-files --virtual-time-budget=10000 --dump-dom 'file://"
            + dir.file(checker) + "'");
}

// A screenshot of `page` into the tests' output folder, as `name`.
void screenshot(const test::TempDir& dir, const std::string& page, const std::string& name,
    const std::string& windowSize)
{
    const fs::path picture = test::outputFolder() / name;
    fs::remove(picture);
    runChromium(dir,
        "--screenshot='" + picture.string() + "' --window-size=" + windowSize + " 'file://"
            + dir.file(page) + "'");
    EXPECT_TRUE(fs::exists(picture)) << name;
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t found = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + 1))
        ++found;
    return found;
}

// The sample's report, rendered: check.html measures the table inside the page
// and writes its verdict into the page, which --dump-dom prints.
TEST(ReportInBrowser, EveryRowOfTheSampleLinesUpWithTheSixteenColumns)
{
    if (const std::string reason = chromiumMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    test::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(
        runCli({std::string(ESITI_SAMPLES) + "/esiti-sample.xml", "-o", dir.file("esitiX.html")},
            out, err),
        0)
        << err.str();
    const std::string dom = checkedInBrowser(dir, "check.html");
    const std::string report = test::readFile(dir.file("esitiX.html"));
    const std::string rows = std::to_string(count(report, "<tr>") - 2);
    EXPECT_NE(dom.find("<pre id=\"result\">OK lots=20 rows=" + rows + "</pre>"), std::string::npos)
        << dom.substr(0, 2000);

    screenshot(dir, "esitiX.html", "report-sample.png", "1600,2400");
}

// The check page of the real sito-2022.xml in `language`, rendered as wide as a
// 1366 px screen: nothing reaches beyond it, every group is there, and the
// screenshot shows how it looks.
void expectCheckPageOfSito2022FitsTheScreen(const std::string& language, const std::string& png)
{
    if (const std::string reason = chromiumMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    const fs::path sito = fs::path(ESITI_SHARED) / "realdata" / "sito-2022.xml";
    if (!fs::exists(sito))
        GTEST_SKIP() << "the real files are not in " << sito.parent_path().string();
    test::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(
        runCli({"--lang", language, "--check", sito.string(), "--html", dir.file("verifica.html")},
            out, err),
        1)
        << err.str();
    setLanguage(Language::Italian);
    EXPECT_NE(test::readFile(dir.file("verifica.html")).find("<html lang=\"" + language + "\""),
        std::string::npos);
    const std::string dom = checkedInBrowser(dir, "check-page.html");
    // 14 kinds of findings (an Italian code mistyped as a foreign one among them); the 1,054
    // parties without identifier and the 517 Italian codes given as foreign ones are shown 200
    // each.
    EXPECT_NE(dom.find("<pre id=\"result\">OK groups=14 rows="), std::string::npos)
        << dom.substr(0, 2000);

    screenshot(dir, "verifica.html", png, "1366,2200");
}

TEST(CheckPageInBrowser, TheCheckPageOfSito2022FitsTheScreen)
{
    expectCheckPageOfSito2022FitsTheScreen("it", "check-sito-2022.png");
}

// The same page in German, for the German-speaking staff: the same groups and
// rows, and the screenshot shows how it reads.
TEST(CheckPageInBrowser, TheGermanCheckPageOfSito2022FitsTheScreen)
{
    expectCheckPageOfSito2022FitsTheScreen("de", "check-sito-2022-de.png");
}

// The page of a file with the commonest fault that stops any reader: an "&" left
// as it is in a company's name.
TEST(CheckPageInBrowser, AnUnescapedAmpersandIsExplained)
{
    if (const std::string reason = chromiumMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    test::TempDir dir;
    const std::string input = dir.write("esiti.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<legge190:pubblicazione "
        "xmlns:legge190=\"legge190_1_0\">\n<data>\n<lotto>\n<partecipanti><partecipante>"
        "<ragioneSociale>Rossi & Figli S.r.l.</ragioneSociale></partecipante></partecipanti>\n"
        "</lotto>\n</data>\n</legge190:pubblicazione>\n");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(runCli({"--check", input, "--html", dir.file("verifica.html")}, out, err), 1);
    const std::string dom = checkedInBrowser(dir, "check-page.html");
    EXPECT_NE(dom.find("<pre id=\"result\">OK groups=1 rows=1"), std::string::npos)
        << dom.substr(0, 2000);
    screenshot(dir, "verifica.html", "check-ampersand.png", "1366,700");
}

// The page of a publication: an index of our own making with two copies of the
// sample beside it, so that their lots overlap, and a third dataset missing. It
// fits the screen like a file's page, and the screenshot shows how it looks.
TEST(CheckPageInBrowser, ThePageOfAPublicationFitsTheScreen)
{
    if (const std::string reason = chromiumMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    test::TempDir dir;
    std::string entries;
    for (const char* name : {"esiti-2023-1.xml", "esiti-2023-2.xml", "esiti-2023-3.xml"})
        entries += std::string("<dataset id=\"d") + name[11] + "\">\n<linkDataset>"
            + "https://www.comune.esempio.it/trasparenza/" + name
            + "</linkDataset>\n<dataUltimoAggiornamento>2024-01-31</dataUltimoAggiornamento>\n"
              "</dataset>\n";
    const std::string index = dir.write("indice-2023.xml",
        "<?xml version=\"1.0\"?>\n<indici>\n<metadata><titolo>Esiti 2023</titolo>"
        "<abstract>Esiti</abstract><dataPubblicazioneIndice>2024-01-31</dataPubblicazioneIndice>"
        "<entePubblicatore>Comune di Esempio</entePubblicatore>"
        "<dataUltimoAggiornamentoIndice>2024-01-31</dataUltimoAggiornamentoIndice>"
        "<annoRiferimento>2023</annoRiferimento>"
        "<urlFile>https://www.comune.esempio.it/trasparenza/indice-2023.xml</urlFile>"
        "<licenza>IODL</licenza></metadata>\n<indice>\n"
            + entries + "</indice>\n</indici>\n");
    const std::string sample = test::readFile(fs::path(ESITI_SAMPLES) / "esiti-sample.xml");
    dir.write("esiti-2023-1.xml", sample);
    dir.write("esiti-2023-2.xml", sample);
    std::ostringstream out;
    std::ostringstream err;
    runCli({"--check", index, "--html", dir.file("verifica.html")}, out, err);
    ASSERT_EQ(err.str(), "");
    const std::string dom = checkedInBrowser(dir, "check-page.html");
    EXPECT_NE(dom.find("<pre id=\"result\">OK groups="), std::string::npos) << dom.substr(0, 2000);
    screenshot(dir, "verifica.html", "check-publication.png", "1366,1400");
}

// The page of an archive of the real files, rendered as wide as a 1366 px
// screen: nothing reaches beyond it, the chart draws a bar for each year's
// amounts, each table has its rows, and the screenshot shows how it looks.
TEST(ArchivePageInBrowser, ThePageOfTheRealFilesFitsTheScreen)
{
    if (const std::string reason = chromiumMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    const fs::path real = fs::path(ESITI_SHARED) / "realdata";
    if (!fs::exists(real))
        GTEST_SKIP() << "the real files are not in " << real.string();
    test::TempDir dir;
    const std::string archive = dir.file("archivio.sqlite");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(runCli({"--export", "sqlite", real.string(), "-o", archive}, out, err), 0)
        << err.str();
    ASSERT_EQ(runCli({"--archive", archive, "--html", dir.file("archivio.html")}, out, err), 0)
        << err.str();
    const std::string page = test::readFile(dir.file("archivio.html"));
    const std::string dom = checkedInBrowser(dir, "archive-page.html");
    EXPECT_NE(dom.find("<pre id=\"result\">OK bars="
                  + std::to_string(count(page, "</title></rect>")) + " years="),
        std::string::npos)
        << dom.substr(0, 2000);
    EXPECT_EQ(dom.find(" parties=0 "), std::string::npos) << dom.substr(0, 2000);
    screenshot(dir, "archivio.html", "archive-real.png", "1366,2400");
}

} // namespace
} // namespace esiti
