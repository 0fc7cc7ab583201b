// esiti-report --check on an index with its datasets and on a folder: the
// datasets found by their address, the checks across files, the order of the
// files, the JSON line of the publication and its page.
#include "Cli.h"

#include "CliRun.h"
#include "Publication.h"
#include "SchemaOracle.h"
#include "TestFiles.h"
#include "ValidDataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Runs the program in this process and returns its status and both streams as values. The tests
// below compare exact text, so nothing here filters or rewrites the output.
test::CliRun run(const std::vector<std::string>& args)
{
    return test::runInProcess(args);
}

// Builds a dataset in which each lot is awarded 10.50 and paid 1, so the expected totals follow
// from the number of CIGs: three lots give 31,50 € and 3,00 €. An empty list gives a dataset
// without lots. The default date comes before the 2024-02-01 that the index reports, so only a
// caller passing a later date gets the finding about updates. The layout chosen here also fixes
// the line numbers the tests expect, 5 for the year and 8 for the first lot's CIG.
std::string dataset(const std::string& year, const std::vector<std::string>& cigs,
    const std::string& updated = "2024-01-31")
{
    std::string lots;
    for (const std::string& cig : cigs)
        lots += test::ValidLot(cig).awarded("10.50").paid("1").compactLists().xml();
    return test::ValidDataset()
        .publisher("Comune di Esempio")
        .updated(updated)
        .year(year)
        .metadataOverThreeLines()
        .xml(lots);
}

// What esiti-report --check tells of the file alone: an index's own lines and
// summary, without its datasets.
std::string toldAlone(const std::string& file)
{
    const std::string out = run({"--check", file}).out;
    // Cuts just after the line of the first "  esito: ", which closes the summary of the first
    // file told. For a dataset that is the whole output; for an index it drops the datasets and
    // the publication's summary that follow.
    return out.substr(0, out.find('\n', out.find("  esito: ")) + 1);
}

TEST(Publication, TheFileNameIsTheAddressLastSegmentAndNeverEscapesTheFolder)
{
    // No name means that the address gives no file that may be looked for. The last segment is
    // taken first and decoded after: "..%2F..%2Fsegreto.xml" decodes to a path with slashes and is
    // refused, not split again into "segreto.xml". Query and fragment are dropped, so
    // "esiti%201.xml?v=2#top" becomes "esiti 1.xml". Backslash, colon, a zero byte and the Windows
    // device names are refused, with or without an extension. A "%" not followed by two
    // hexadecimal digits stays as it is, as in "100%.xml".
    const struct {
        std::string link;
        std::optional<std::string> name;
    } cases[] = {
        {"https://e.it/dati/2023/esiti-1.xml", "esiti-1.xml"},
        {"esiti.xml", "esiti.xml"},
        {"https://e.it/dati/../esiti.xml", "esiti.xml"},
        {"https://e.it/dati/esiti%201.xml?v=2#top", "esiti 1.xml"},
        {"https://e.it/dati/", std::nullopt},
        {"", std::nullopt},
        {"https://e.it/dati/..", std::nullopt},
        {"https://e.it/dati/.", std::nullopt},
        {"https://e.it/dati/%2e%2E", std::nullopt},
        {"https://e.it/dati/..%2F..%2Fsegreto.xml", std::nullopt},
        {"https://e.it/dati/a%5Cb.xml", std::nullopt},
        {"https://e.it/dati\\..\\b.xml", std::nullopt},
        {"C:segreto.xml", std::nullopt},
        {"https://e.it/dati/a%00.xml", std::nullopt},
        {"https://e.it/dati/NUL.xml", std::nullopt},
        {"https://e.it/dati/com1", std::nullopt},
        {"https://e.it/dati/100%.xml", "100%.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(datasetFileName(c.link), c.name) << c.link;
}

// An index of our own making with datasets beside it: two found, one missing, one
// link ending in "..", one ending in "/", a CIG in both found datasets and a
// year that differs.
struct IndexFixture {
    TempDir dir;
    std::string indexPath;
    std::string a;
    std::string b;
    IndexFixture()
    {
        indexPath = dir.write("indice.xml",
            test::validIndex({"https://e.it/dati/a.xml", "https://e.it/dati/b.xml",
                "https://e.it/dati/mancante.xml", "https://e.it/dati/..", "https://e.it/dati/"}));
        a = dir.write("a.xml", dataset("2023", {"1234567CE7", "1234568DBA"}));
        // Three findings come from this one dataset: the year 2022 against the 2023 of a.xml, the
        // CIG already in a.xml, and a date later than the one the index reports.
        b = dir.write("b.xml", dataset("2022", {"1234567CE7"}, "2024-03-01"));
    }
};

TEST(Publication, AnIndexIsCheckedWithTheDatasetsItLists)
{
    IndexFixture fixture;
    const std::string& index = fixture.indexPath;
    const test::CliRun result = run({"--check", index});
    EXPECT_EQ(result.err, "");
    // Each file as when checked alone, the index first, then its datasets in its order.
    std::string alone;
    // The expected start is made from separate runs, so a change in how a single file is told
    // needs no change here; only the part across files is written out below.
    for (const std::string& file : {index, fixture.a, fixture.b})
        alone += toldAlone(file);
    // An assertion that stops the test, since substr() below throws when the output is shorter
    // than this start.
    ASSERT_TRUE(result.out.starts_with(alone)) << result.out;
    const std::string dir = fixture.dir.file("");
    // The findings come file by file and by line within each file: the index's four, then the two
    // of b.xml. The 5 warnings are one date, two addresses, one year and one CIG; the note is the
    // missing dataset. The two addresses without a file name count among the 5 listed but not
    // among those not found. The repeated CIG still counts in both files, hence 3 lots, 3 × 10,50
    // = 31,50 € and 3 × 1 = 3,00 €.
    EXPECT_EQ(result.out.substr(alone.size()),
        index
            + ":11: avviso PUBBLICAZIONE-AGGIORNAMENTO-SUCCESSIVO: Il dataset «b.xml» è "
              "aggiornato al 2024-03-01, dopo la data che l'indice riporta per lui (2024-02-01): "
              "aggiornare dataUltimoAggiornamento nell'indice.\n"
            + index
            + ":14: nota INDICE-DATASET-NON-TROVATO: Il dataset «mancante.xml» non è tra i file di "
              "«"
            + dir + "»: non è stato verificato con l'indice.\n" + index
            + ":18: avviso INDICE-LINK-SENZA-FILE: L'indirizzo «https://e.it/dati/..» non finisce "
              "con il nome di un file (come …/esiti-2024.xml): ANAC non vi trovava un dataset. "
              "Scrivere l'indirizzo del file.\n"
            + index
            + ":22: avviso INDICE-LINK-SENZA-FILE: L'indirizzo «https://e.it/dati/» non finisce "
              "con il nome di un file (come …/esiti-2024.xml): ANAC non vi trovava un dataset. "
              "Scrivere l'indirizzo del file.\n"
            + fixture.b
            + ":5: avviso PUBBLICAZIONE-ANNO-DIVERSO: L'anno di riferimento «2022» è diverso da "
              "quello di «a.xml» («2023»), elencato nello stesso indice: i dataset di un indice "
              "sono di un solo anno.\n"
            + fixture.b
            + ":8: avviso PUBBLICAZIONE-CIG-RIPETUTO: lotto 1 (CIG 1234567CE7): Il CIG "
              "«1234567CE7» è anche nel lotto 1 di «a.xml», elencato nello stesso indice: i file "
              "divisi non si sovrappongono; tenere il lotto in uno solo.\n"
              "pubblicazione: riepilogo\n"
              "  Lo schema ANAC accetta tutti i 3 file.\n"
              "  Nei dati: nessun errore e 5 avvisi.\n"
              "  file verificati: 3 (indici: 1, dataset: 2, non leggibili: 0)\n"
              "  dataset elencati negli indici: 5, non trovati: 1\n"
              "  lotti: 3\n  partecipanti: 0\n  aggiudicatari: 0\n  raggruppamenti: 0\n"
              "  importo aggiudicato: 31,50 €\n  somme liquidate: 3,00 €\n"
              "  lotti per procedura:\n    01-PROCEDURA APERTA: 3\n"
              "  controlli tra i file: 0 errori, 5 avvisi, 1 nota\n"
              "  esito: 0 errori, 5 avvisi, 1 nota\n");
    // Warnings and notes alone leave the status at 0.
    EXPECT_EQ(result.status, 0);

    // The datasets may lie in another folder.
    TempDir elsewhere;
    // Only the index is copied, so a.xml and b.xml can be found through --datasets and in no other
    // way.
    const std::string moved = elsewhere.write("indice.xml", test::readFile(test::pathOf(index)));
    const test::CliRun apart = run({"--check", moved, "--datasets", fixture.dir.file("")});
    EXPECT_NE(apart.out.find(fixture.dir.file("a.xml") + ": riepilogo"), std::string::npos);
    // Still one: mancante.xml is in neither folder.
    EXPECT_NE(apart.out.find("non trovati: 1\n"), std::string::npos) << apart.out;

    // A folder for the datasets that is not there is said at once, not taken as empty.
    const std::string nowhere = elsewhere.file("altrove");
    const test::CliRun missing = run({"--check", moved, "--datasets", nowhere});
    EXPECT_EQ(missing.status, 1);
    // Nothing on the output shows that the folder is tested before the index is told.
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
        "esiti-report: La cartella «" + nowhere
            + "» non si può aprire: file o cartella inesistente\n");
}

TEST(Publication, JsonGivesOneLinePerFileThenThePublication)
{
    IndexFixture fixture;
    const test::CliRun result = run({"--check", "--format", "json", fixture.indexPath});
    std::istringstream lines(result.out);
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);)
        read.push_back(line);
    // The index, its two found datasets and the publication. It stops the test here because
    // read[1] and read[3] are used below.
    ASSERT_EQ(read.size(), 4u) << result.out;
    // A dataset's line is the same as when it is checked alone; cutting to its length leaves out
    // the line end that getline() removed.
    EXPECT_EQ(
        read[1], run({"--check", "--format", "json", fixture.a}).out.substr(0, read[1].size()));
    const std::string& publication = read[3];
    EXPECT_TRUE(publication.starts_with("{\"publication\":[\"")) << publication;
    // A finding across files stands in the publication's line with the file it belongs to, so a
    // reader of the JSON needs no other line to place it.
    EXPECT_NE(
        publication.find("{\"file\":\"" + test::jsonName(fixture.b)
            + "\",\"severity\":\"avviso\",\"code\":\"PUBBLICAZIONE-CIG-RIPETUTO\",\"line\":8,"
              "\"lot\":1,\"cig\":\"1234567CE7\",\"element\":\"cig\",\"value\":\"1234567CE7\""),
        std::string::npos)
        << publication;
    // The same figures as in the text summary, but amounts are strings with a decimal point,
    // "31.50" and not "31,50 €", and the counts are plain numbers.
    EXPECT_TRUE(publication.ends_with(
        "\"schemaValid\":true,\"summary\":{\"files\":3,\"indexes\":1,\"datasetFiles\":2,"
        "\"missing\":1,\"unreadable\":0,\"lots\":3,\"participants\":0,\"winners\":0,"
        "\"groupings\":0,\"datasets\":5,\"awarded\":\"31.50\",\"paid\":\"3.00\","
        "\"procedures\":{\"01-PROCEDURA APERTA\":3},\"errors\":0,\"warnings\":5,\"notes\":1}}"))
        << publication;
}

// A folder: every .xml file below it in the order of their paths, each dataset
// once though an index lists it, a link to a folder not followed, and the
// datasets no index lists told.
TEST(Publication, AFolderIsCheckedWholeInAStableOrder)
{
    TempDir dir;
    fs::create_directory(dir.path() / "2023");
    dir.write("2023/indice.xml", test::validIndex({"https://e.it/a.xml", "https://e.it/b.xml"}));
    dir.write("2023/a.xml", dataset("2023", {"1234567CE7"}));
    dir.write("2023/b.xml", dataset("2023", {"1234568DBA"}));
    dir.write("2023/note.txt", "non XML");
    // The extension in capitals must count as .xml too. No index lists this dataset, and without
    // lots it adds nothing to the totals.
    dir.write("sciolto.XML", dataset("2023", {}));
    // An element left open is not well-formed XML: this is the one unreadable file and the one
    // error in the summary.
    dir.write("0-rotto.xml", "<a>");
    std::error_code linked;
    // The link leads back to the root from inside it, so following it would go round without end
    // or tell files again. With the error code a system that refuses the link does not throw, and
    // the rest of the test still holds.
    fs::create_directory_symlink(dir.path(), dir.path() / "2023" / "giro", linked);

    // The path ends with its separator, so names can be appended to it directly.
    const std::string root = dir.file("");
    const test::CliRun result = run({"--check", root});
    EXPECT_EQ(result.status, 1); // the file that is not well-formed
    std::string alone;
    // The order is that of the paths, not that of an index: a.xml and b.xml come before the
    // indice.xml that lists them. The text file is not among them.
    for (const char* name :
        {"0-rotto.xml", "2023/a.xml", "2023/b.xml", "2023/indice.xml", "sciolto.XML"}) {
        alone += toldAlone(root + name);
    }
    ASSERT_TRUE(result.out.starts_with(alone)) << result.out;
    // One finding across files, for the dataset that is not listed; the error is the broken file's
    // own, so it counts in the outcome but not under the checks between files. Two lots give 2 ×
    // 10,50 = 21,00 €.
    EXPECT_EQ(result.out.substr(alone.size()),
        root
            + "sciolto.XML: avviso DATASET-NON-ELENCATO: Nessun indice tra i file elenca questo "
              "dataset: ANAC scaricava solo i dataset elencati in un indice; aggiungerlo "
              "all'indice del suo anno.\n"
              "pubblicazione: riepilogo\n"
              "  1 file su 5 non si apre o non è XML ben formato.\n"
              "  Nei dati: 1 errore e 1 avviso.\n"
              "  file verificati: 5 (indici: 1, dataset: 3, non leggibili: 1)\n"
              "  dataset elencati negli indici: 2, non trovati: 0\n"
              "  lotti: 2\n  partecipanti: 0\n  aggiudicatari: 0\n  raggruppamenti: 0\n"
              "  importo aggiudicato: 21,00 €\n  somme liquidate: 2,00 €\n"
              "  lotti per procedura:\n    01-PROCEDURA APERTA: 2\n"
              "  controlli tra i file: 0 errori, 1 avviso, 0 note\n"
              "  esito: 1 errore, 1 avviso, 0 note\n");

    TempDir empty;
    const test::CliRun none = run({"--check", empty.file("")});
    // Finding nothing to check is not an error, unlike naming a folder that does not exist.
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.starts_with(
        "pubblicazione: riepilogo\n  Non c'è nessun file .xml da verificare.\n"))
        << none.out;
}

// Without an index, the datasets of one publisher and year are one publication
// too: a CIG in two of them is a lot published twice. In another year it is the
// lot told again, and another publisher's lots are its own.
TEST(Publication, DatasetsOfOnePublisherAndYearShareNoCigWithoutAnIndex)
{
    TempDir dir;
    fs::create_directory(dir.path() / "pub");
    // The second CIG is the one b.xml repeats, so the finding must name lot 2 of this file. The
    // first one is in c.xml and d.xml, which differ by year and by publisher and must give no
    // finding.
    const std::string a = dir.write("pub/a.xml", dataset("2022", {"1234567CE7", "1234568DBA"}));
    const std::string b = dir.write("pub/b.xml", dataset("2022", {"1234568DBA"}));
    dir.write("pub/c.xml", dataset("2023", {"1234567CE7", "1234568DBA"}));
    std::string other = dataset("2022", {"1234567CE7"});
    // The new code has the same 11 characters, so no line moves. The publisher's name stays the
    // same: the code alone must tell the two bodies apart.
    other.replace(other.find("00246180590"), 11, "00435970587");
    dir.write("pub/d.xml", other);

    // The finding is placed on the later file and points back to the earlier one: lot 1 of b.xml
    // against lot 2 of a.xml.
    const std::string repeated = b
        + ":8: avviso PUBBLICAZIONE-CIG-RIPETUTO: lotto 1 (CIG 1234568DBA): Il CIG "
          "«1234568DBA» è anche nel lotto 2 di «"
        + a
        + "», dataset dello stesso ente per lo stesso anno (2022): il lotto è pubblicato due "
          "volte, e chi somma i due file ne conta due volte gli importi.\n";
    // The same finding is expected whether the folder is given or the two files are named, so the
    // comparison does not depend on how the files were reached.
    for (const auto& args : {std::vector<std::string>{"--check", dir.file("pub")},
             std::vector<std::string>{"--check", a, b}}) {
        const test::CliRun result = run(args);
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_NE(result.out.find(repeated), std::string::npos) << result.out;
        // Counts each mention of the code, starting again one character after the last. Exactly
        // one proves that c.xml and d.xml add none.
        std::size_t told = 0;
        for (std::size_t at = result.out.find("PUBBLICAZIONE-CIG-RIPETUTO");
             at != std::string::npos; at = result.out.find("PUBBLICAZIONE-CIG-RIPETUTO", at + 1))
            ++told;
        EXPECT_EQ(told, 1u) << result.out;
        EXPECT_NE(result.out.find("pubblicazione: riepilogo\n"), std::string::npos);
    }
    // Listed by one index too, the two lots are told once, as the index's.
    fs::create_directory(dir.path() / "indexed");
    dir.write("indexed/indice.xml", test::validIndex({"https://e.it/a.xml", "https://e.it/b.xml"}));
    dir.write("indexed/a.xml", test::readFile(test::pathOf(a)));
    dir.write("indexed/b.xml", test::readFile(test::pathOf(b)));
    const test::CliRun indexed = run({"--check", dir.file("indexed")});
    // The two rules, same index and same publisher with same year, both fit this pair. One
    // mention, in the words of the index's rule, shows that the second gives way to the first.
    const std::size_t first = indexed.out.find("PUBBLICAZIONE-CIG-RIPETUTO");
    ASSERT_NE(first, std::string::npos) << indexed.out;
    EXPECT_EQ(indexed.out.find("PUBBLICAZIONE-CIG-RIPETUTO", first + 1), std::string::npos)
        << indexed.out;
    EXPECT_NE(indexed.out.find("elencato nello stesso indice", first), std::string::npos);

    // "ND" for the body's code names no publisher: their names tell two apart.
    fs::create_directory(dir.path() / "nd");
    // Both files have the same year and CIG and "ND" as code, so comparing codes alone would take
    // them for one publisher and report the CIG. The 17 characters replaced are the length of
    // "Comune di Esempio".
    for (const char* name : {"Altro Comune", "Terzo Comune"}) {
        std::string unnamed = dataset("2022", {"1234567CE7"});
        unnamed.replace(unnamed.find("00246180590"), 11, "ND");
        unnamed.replace(unnamed.find("Comune di Esempio"), 17, name);
        dir.write(std::string("nd/") + name + ".xml", unnamed);
    }
    EXPECT_EQ(
        run({"--check", dir.file("nd")}).out.find("PUBBLICAZIONE-CIG-RIPETUTO"), std::string::npos);

    // Two datasets of different years given: no publication to tell.
    const std::string c = dir.file("pub/c.xml");
    const test::CliRun years = run({"--check", a, c});
    // Both files hold the same two CIGs, yet the output is exactly the two files told one after
    // the other, with no publication summary.
    EXPECT_EQ(years.out, toldAlone(a) + toldAlone(c));
}

// The shared real index of 41 datasets, with stand-ins for its first three.
TEST(Publication, TheRealIndexOf41DatasetsWithThreeOfThem)
{
    const fs::path real = test::sharedFolder() / "realdata" / "unibo-index-2015.xml";
    if (!fs::exists(real))
        GTEST_SKIP() << "the real files are not in " << real.parent_path().string();
    TempDir dir;
    const std::string index = dir.write("unibo-index-2015.xml", test::readFile(real));
    for (const char* name : {"AAGG_1.xml", "AAGG_2.xml", "AAGG_3.xml"})
        dir.write(name, dataset("2014", {}, "2017-02-10"));
    const test::CliRun result = run({"--check", index});
    EXPECT_EQ(result.status, 0) << result.out;
    for (const char* name : {"AAGG_1.xml", "AAGG_2.xml", "AAGG_3.xml"})
        EXPECT_NE(result.out.find(dir.file(name) + ": riepilogo\n"), std::string::npos) << name;
    EXPECT_NE(
        result.out.find(index + ":32: nota INDICE-DATASET-NON-TROVATO: Il dataset «AFORM.xml»"),
        std::string::npos);
    EXPECT_NE(result.out.find("  file verificati: 4 (indici: 1, dataset: 3, non leggibili: 0)\n"
                              "  dataset elencati negli indici: 41, non trovati: 38\n"),
        std::string::npos)
        << result.out;
}

TEST(Publication, OnePageTellsTheFilesAndWhatIsFoundAcrossThem)
{
    IndexFixture fixture;
    const std::string page = fixture.dir.file("verifica.html");
    const test::CliRun result = run({"--check", fixture.indexPath, "--html", page});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string html = test::readFile(test::pathOf(page));
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(html.find("<h1>Verifica della pubblicazione</h1>"), std::string::npos);
    // A row per file, each linking to its own section.
    for (const std::string anchor : {"f1", "f2", "f3"}) {
        EXPECT_NE(html.find("<a href=\"#" + anchor + "\">"), std::string::npos) << anchor;
        EXPECT_NE(html.find("<section class=\"checked\" id=\"" + anchor + "\">"), std::string::npos)
            << anchor;
    }
    EXPECT_NE(html.find("<td>indice</td>"), std::string::npos);
    // The row of b.xml, recognised by its year 2022: kind, schema version, year and the schema's
    // verdict.
    EXPECT_NE(
        html.find("<td>dataset</td><td>1.1</td><td>2022</td><td>accetta</td>"), std::string::npos);
    EXPECT_NE(html.find("PUBBLICAZIONE-CIG-RIPETUTO"), std::string::npos);
    EXPECT_NE(html.find("31,50 &euro;"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // Only the summaries go to the output, as for one file's page.
    EXPECT_EQ(result.out.find("avviso PUBBLICAZIONE"), std::string::npos) << result.out;
}

} // namespace
} // namespace esiti
