// Every file of a run is read once and counted once: a file named twice, with its
// folder or through a link, is one file; a copy of another is told once as a
// copy; a path that names nothing adds nothing, and one cut at a blank is told to
// be quoted; a dataset of another body beside an index is not "not listed".
#include "CliRun.h"
#include "SchemaOracle.h"
#include "TestFiles.h"
#include "ValidDataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

test::CliRun run(const std::vector<std::string>& args)
{
    return test::runInProcess(args);
}

std::string dataset(const std::vector<std::string>& cigs, const std::string& subject = "Lavori",
    const std::string& publisher = "Comune di Esempio")
{
    std::string lots;
    for (const std::string& cig : cigs)
        lots
            += test::ValidLot(cig).subject(subject).awarded("10.50").paid("1").compactLists().xml();
    return test::ValidDataset().publisher(publisher).year("2023").xml(lots);
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// A file named again, in a folder given, or through a link is the same file:
// told once, never compared with itself, its lots counted once.
TEST(ReadOnce, AFileNamedSeveralWaysIsReadOnce)
{
    TempDir dir;
    fs::create_directory(dir.path() / "anno");
    const std::string file = dir.write("anno/esiti.xml", dataset({"1234567CE7", "1234568DBA"}));
    const std::string folder = dir.file("anno");
    const std::string link = dir.file("collegamento.xml");
    // Wine, and Windows without the right, make no links: the other ways then.
    std::error_code linkError;
    fs::create_symlink(test::pathOf(file), test::pathOf(link), linkError);
    const test::CliRun alone = run({"--check", "--format", "json", file});
    std::vector<std::vector<std::string>> ways{{file, file}, {file, folder}};
    if (!linkError) {
        ways.push_back({file, link});
        ways.push_back({link, folder, file});
    }
    for (const std::vector<std::string>& way : ways) {
        std::vector<std::string> args{"--check", "--format", "json"};
        args.insert(args.end(), way.begin(), way.end());
        const test::CliRun twice = run(args);
        const std::string shown = ::testing::PrintToString(way);
        EXPECT_EQ(twice.status, alone.status) << shown;
        EXPECT_EQ(count(twice.out, "{\"file\":"), 1u) << shown << twice.out;
        EXPECT_EQ(count(twice.out, "PUBBLICAZIONE-CIG-RIPETUTO"), 0u) << shown << twice.out;
        // The file's line, and the folder's publication line where there is one.
        EXPECT_EQ(count(twice.out, "\"lots\":2,"), count(twice.out, "\"lots\":")) << shown;

        std::vector<std::string> csv{"--export", "csv-lotti-dati"};
        csv.insert(csv.end(), way.begin(), way.end());
        const test::CliRun rows = run(csv);
        EXPECT_EQ(rows.status, 0) << shown << rows.err;
        EXPECT_EQ(count(rows.out, "\r\n"), 3u) << shown << rows.out; // the header and two lots
    }
}

// Copies of one file in a folder: each told once as a copy of the first, not lot
// by lot; the totals count their lots once and say so. A file with the same CIGs
// but other content is still told lot by lot.
TEST(ReadOnce, ACopyIsToldOnceAndCountedOnce)
{
    TempDir dir;
    const std::string original = dataset({"1234567CE7", "1234568DBA"});
    const std::string a = dir.write("a.xml", original);
    dir.write("b.xml", original);
    dir.write("c.xml", original);
    dir.write("d.xml", dataset({"1234567CE7"}, "Opere"));
    const test::CliRun result = run({"--check", dir.file("")});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string copy = ": avviso FILE-COPIA: Il file ha lo stesso contenuto di «" + a
        + "»: è una sua copia, e i suoi lotti non sono confrontati con quelli di «" + a
        + "» né contati di nuovo nei totali della verifica.\n";
    EXPECT_NE(result.out.find(dir.file("b.xml") + copy), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(dir.file("c.xml") + copy), std::string::npos) << result.out;
    EXPECT_EQ(count(result.out, "FILE-COPIA"), 2u);
    EXPECT_EQ(count(result.out, "PUBBLICAZIONE-CIG-RIPETUTO"), 1u) << result.out;
    EXPECT_NE(result.out.find(dir.file("d.xml") + ":"), std::string::npos);
    const std::string summary = result.out.substr(result.out.find("pubblicazione: riepilogo"));
    EXPECT_NE(summary.find("  file verificati: 4 (indici: 0, dataset: 4, non leggibili: 0)\n"
                           "  copie: 2 dataset con lo stesso contenuto di altri, i loro lotti e "
                           "importi contati una volta sola\n"
                           "  lotti: 3\n"),
        std::string::npos)
        << summary;
    EXPECT_NE(summary.find("  importo aggiudicato: 31,50 €\n"), std::string::npos) << summary;

    const test::CliRun json = run({"--check", "--format", "json", dir.file("")});
    EXPECT_NE(json.out.find("\"unreadable\":0,\"copies\":2,\"lots\":3,"), std::string::npos)
        << json.out;
}

// A path that names nothing adds nothing, in every mode that takes files; the
// archive is not even made. Two arguments that joined by a blank name a path
// that exists are told to be quoted, after the run's own lines.
TEST(ReadOnce, APathThatIsNotThereIsAnErrorAndACutPathIsToldToBeQuoted)
{
    TempDir dir;
    fs::create_directory(test::pathOf(dir.file("OIV Prüfung")));
    dir.write("OIV Prüfung/esiti.xml", dataset({"1234567CE7"}));
    const std::string first = dir.file("OIV");
    const std::string second = "Prüfung/esiti.xml";
    const std::string hint = "esiti-report: \"" + first + "\" \"" + second
        + "\", uniti da spazi, sono il percorso \"" + first + " " + second
        + "\", che esiste: un percorso con spazi va scritto tra virgolette.\n";
    const std::string archive = dir.file("archivio.sqlite");
    const std::vector<std::vector<std::string>> modes{{"--check"}, {"--check", "--format", "json"},
        {"--export", "csv-dati"}, {"--export", "xlsx", "-o", dir.file("t.xlsx")},
        {"--export", "sqlite", "-o", archive}};
    for (const std::vector<std::string>& mode : modes) {
        std::vector<std::string> args = mode;
        args.push_back(first);
        args.push_back(second);
        const test::CliRun result = run(args);
        const std::string shown = ::testing::PrintToString(mode);
        EXPECT_EQ(result.status, 1) << shown;
        EXPECT_NE(result.err.find(
                      "Il file «" + first + "» non si può aprire: file o cartella inesistente"),
            std::string::npos)
            << shown << result.err;
        EXPECT_TRUE(result.err.ends_with(hint)) << shown << result.err;
        EXPECT_EQ(count(result.err, "uniti da spazi"), 1u) << shown;
    }
    EXPECT_FALSE(fs::exists(test::pathOf(archive)));

    // A missing file beside a real one: no hint, still an error, and the archive
    // is left as it was.
    const std::string real = dir.file("OIV Prüfung/esiti.xml");
    const test::CliRun made = run({"--export", "sqlite", "-o", archive, real});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string before = test::readFile(test::pathOf(archive));
    const test::CliRun refused
        = run({"--export", "sqlite", "-o", archive, real, dir.file("mancante.xml")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
        "esiti-report: Il file «" + dir.file("mancante.xml")
            + "» non si può aprire: file o cartella inesistente\n");
    EXPECT_EQ(test::readFile(test::pathOf(archive)), before);
}

// A folder of a region holds other bodies' indexes: a dataset is told as not
// listed only beside an index of its own publisher.
TEST(ReadOnce, NotListedOnlyBesideAnIndexOfTheSamePublisher)
{
    TempDir dir;
    dir.write("indice.xml", test::validIndex({"https://e.it/a.xml"}));
    dir.write("a.xml", dataset({"1234567CE7"}));
    dir.write("b.xml", dataset({"1234568DBA"}));
    // Another body: its name and its code (a valid partita IVA of another body).
    std::string other = dataset({"1234569C79"}, "Lavori", "Comune di Altrove");
    other.replace(other.find("00246180590"), 11, "00435970587");
    dir.write("altro.xml", other);
    const test::CliRun result = run({"--check", dir.file("")});
    EXPECT_NE(
        result.out.find(dir.file("b.xml") + ": avviso DATASET-NON-ELENCATO"), std::string::npos)
        << result.out;
    EXPECT_EQ(
        result.out.find(dir.file("altro.xml") + ": avviso DATASET-NON-ELENCATO"), std::string::npos)
        << result.out;
    EXPECT_EQ(count(result.out, "DATASET-NON-ELENCATO"), 1u) << result.out;
}

// A real file named twice and copied: read once, told once as a copy.
TEST(ReadOnce, TheRealFileNamedTwiceAndCopied)
{
    const fs::path real = test::sharedFolder() / "realdata" / "sito-2022-small.xml";
    if (!fs::exists(real))
        GTEST_SKIP() << "the real files are not in " << real.parent_path().string();
    TempDir dir;
    const std::string bytes = test::readFile(real);
    const std::string file = dir.write("sito.xml", bytes);
    dir.write("copia.xml", bytes);
    const test::CliRun alone = run({"--check", file});
    const test::CliRun both = run({"--check", file, file, dir.file("")});
    EXPECT_EQ(count(both.out, "PUBBLICAZIONE-CIG-RIPETUTO"), 0u);
    EXPECT_EQ(count(both.out, "FILE-COPIA"), 1u);
    const std::string lots = alone.out.substr(alone.out.find("  lotti: "));
    const std::string totals = both.out.substr(both.out.find("pubblicazione: riepilogo"));
    EXPECT_NE(totals.find(lots.substr(0, lots.find('\n') + 1)), std::string::npos) << totals;
}

} // namespace
} // namespace esiti
