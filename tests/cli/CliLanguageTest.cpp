// --lang: accepted by every mode, refused when unknown, and the help in the
// language chosen.
#include "CliRun.h"
#include "Language.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace esiti {
namespace {

using test::TempDir;

const auto goldenCase = test::testData() / "cases" / "complete";

// Each run sets the language; the tests after these expect Italian.
class CliLanguage : public ::testing::Test {
protected:
    // Needed even when a test stops at an ASSERT, and GoogleTest calls it then as well.
    void TearDown() override { setLanguage(Language::Italian); }
};

// The Italian status is measured and not written down, as a check may end in 0 or 1 depending on
// what it finds. What counts is that the language does not change it.
TEST_F(CliLanguage, EveryModeTakesGermanAndEndsAsInItalian)
{
    TempDir dir;
    const std::string input = (goldenCase / "input.xml").string();
    const std::string db = dir.file("archivio.sqlite");
    // The --archive mode needs an archive to read. Without one its runs would all fail alike and
    // the comparison would prove nothing.
    ASSERT_EQ(test::runInProcess({"--export", "sqlite", input, "-o", db}).status, 0);
    // Each mode runs three times, once plain and once for each spelling of the option: 39 runs for
    // these 13. The outputs keep their names, so from the second run on each is written over the
    // one before.
    const std::vector<std::vector<std::string>> modes = {
        {input, "-o", dir.file("report.html")},
        {"--check", input},
        {"--check", "--format", "json", input},
        {"--check", input, "--html", dir.file("verifica.html")},
        {"--export", "xlsx", input, "-o", dir.file("tabelle.xlsx")},
        {"--export", "csv", input, "-o", dir.file("soggetti.csv")},
        {"--export", "csv-lotti", input, "-o", dir.file("lotti.csv")},
        {"--export", "csv-dati", input, "-o", dir.file("dati.csv")},
        {"--export", "sqlite", input, "-o", db},
        {"--archive", db, "--html", dir.file("archivio.html")},
        {"--stylesheet-view", "esiti", input, "-d", dir.path().string()},
        {"--version"},
        {"--help"},
    };
    for (const std::vector<std::string>& mode : modes) {
        const int italian = test::runInProcess(mode).status;
        // Rules out 2 first: if the command line itself were wrong, the German runs would be
        // equally wrong and the statuses would still agree. The 1 % size index serves modes of one
        // argument, such as --version.
        EXPECT_NE(italian, 2) << mode.front() << " " << mode[1 % mode.size()];
        // The value may come as an argument of its own or joined with "=". The program has to take
        // both.
        for (const std::vector<std::string>& language :
            {std::vector<std::string>{"--lang", "de"}, std::vector<std::string>{"--lang=de"}}) {
            std::vector<std::string> args = language;
            args.insert(args.end(), mode.begin(), mode.end());
            const test::CliRun german = test::runInProcess(args);
            EXPECT_EQ(german.status, italian) << mode.front() << " " << mode[1 % mode.size()];
            // The usage lines appear on standard error when a command line is refused. The help
            // prints them on standard output, so it passes here.
            EXPECT_EQ(german.err.find("Usage:"), std::string::npos) << german.err;
        }
    }
}

TEST_F(CliLanguage, AnUnknownLanguageIsAUsageError)
{
    // An unknown value in each spelling, a known one in capitals, since the names are matched
    // exactly, and the option last with nothing after it. x.xml need not exist, because the
    // language is refused before any file matters.
    for (const auto& args : {std::vector<std::string>{"--lang", "xx", "--help"},
             std::vector<std::string>{"--check", "--lang=en", "x.xml"},
             std::vector<std::string>{"--lang", "DE", "--version"},
             std::vector<std::string>{"--version", "--lang"}}) {
        const test::CliRun run = test::runInProcess(args);
        EXPECT_EQ(run.status, 2) << args[1];
        // Holds even with --help or --version on the line: neither is answered once the language
        // is wrong.
        EXPECT_EQ(run.out, "");
        // Finds the value to expect in each row: {"--lang", "xx", "--help"} gives args[1], "xx",
        // while {"--check", "--lang=en", "x.xml"} does not start with --lang and gives "en". The
        // row ending in --lang expects the missing value instead.
        const std::string expected = args.back() == "--lang"
            ? "esiti-report: option '--lang' needs a value\nUsage: esiti-report FILE.xml"
            : "esiti-report: unknown language '" + std::string(args[0] == "--lang" ? args[1] : "en")
                + "' (it or de)\nUsage: esiti-report FILE.xml";
        // Only the start is compared, as the rest of the usage lines follows.
        EXPECT_TRUE(run.err.starts_with(expected)) << run.err;
    }
}

TEST_F(CliLanguage, TheHelpInItalianAndGermanAfterTheSameUsageLines)
{
    const std::string plain = test::runInProcess({"--help"}).out;
    // Italian is the default, so naming it must change nothing.
    EXPECT_EQ(test::runInProcess({"--lang", "it", "--help"}).out, plain);
    const std::string german = test::runInProcess({"--lang", "de", "--help"}).out;

    const std::string usageEnd = "esiti-report --harvest LIST... -o ARCHIVE.sqlite [--files DIR]\n";
    // Offset just past the last usage line, where the translated text begins. It means something
    // only if the line was found, which the next line makes sure of before the offset is used.
    const std::size_t usage = plain.find(usageEnd) + usageEnd.size();
    ASSERT_NE(plain.find(usageEnd), std::string::npos);
    ASSERT_TRUE(plain.starts_with("Usage: esiti-report FILE.xml [-o OUT.html]\n"));
    // Not only a check on the wording: because the usage lines match byte for byte, the offset
    // found in the Italian help also splits the German one below.
    EXPECT_EQ(german.substr(0, usage), plain.substr(0, usage));
    const std::string italianStart
        = "Scrive come HTML il rapporto a tabelle di un file XML degli esiti di ANAC\n"
          "(dataset degli appalti della legge 190): gli stessi byte che esiti-viewer scrive\n"
          "come esitiX.html.\n\n";
    EXPECT_EQ(plain.substr(usage, italianStart.size()), italianStart);
    EXPECT_TRUE(plain.ends_with("lo stato di uscita è 1 per un\n"
                                "errore e 2 per una riga di comando sbagliata.\n"));
    const std::string germanStart
        = "Schreibt den Tabellenbericht einer ANAC-Ergebnisdatei im XML-Format (Datensatz\n"
          "der Vergaben nach Gesetz 190) als HTML: dieselben Bytes, die esiti-viewer als\n"
          "esitiX.html schreibt.\n\n";
    EXPECT_EQ(german.substr(usage, germanStart.size()), germanStart);
    EXPECT_TRUE(german.ends_with("der Exit-Status ist 1\n"
                                 "bei einem Fehler und 2 bei einer falschen Befehlszeile.\n"));
    // Every option told in both, by its name at the start of a line.
    for (const char* option : {"  -o, --output OUT.html", "  --stylesheet-view MODE",
             "  -d, --directory DIR", "  --check ", "  --datasets DIR", "  --format text|json",
             "  --schema 1.0|1.1", "  --html OUT.html", "  --export FORMAT",
             "  --archive ARCHIVE.sqlite", "  --lang it|de", "  -h, --help", "      --version"}) {
        // The line break before the name and the search from the offset on leave out the usage
        // lines and mentions within a sentence, so the option must have an entry of its own.
        EXPECT_NE(plain.find(std::string("\n") + option, usage), std::string::npos) << option;
        EXPECT_NE(german.find(std::string("\n") + option, usage), std::string::npos) << option;
    }
    // Past the usage lines, no English in either.
    for (const char* english : {" the ", " of ", " and ", " to ", "Writes", "instead"}) {
        // The blanks around the short words keep them from matching inside longer ones, as "to"
        // would in "stato".
        EXPECT_EQ(plain.find(english, usage), std::string::npos) << english;
        EXPECT_EQ(german.find(english, usage), std::string::npos) << english;
    }
    // The same word for a finding's severity as the pages and guides use.
    EXPECT_NE(plain.find("FILE:RIGA: GRAVITÀ CODICE"), std::string::npos);
    // Only the words change: file, line, severity and code keep their order and the colons between
    // them.
    EXPECT_NE(german.find("DATEI:ZEILE: SCHWEREGRAD CODE"), std::string::npos);
}

} // namespace
} // namespace esiti
