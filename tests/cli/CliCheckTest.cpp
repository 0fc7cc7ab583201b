// esiti-report --check: the lines, the JSON objects, the page and the exit status.
#include "Cli.h"

#include "CliRun.h"
#include "FileUri.h"
#include "TestFiles.h"
#include "ValidDataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace esiti {
namespace {

using test::TempDir;

using Result = test::CliRun;

Result run(const std::vector<std::string>& args)
{
    return test::runInProcess(args);
}

// Both arguments go into the XML as they stand, unescaped, which lets tests pass character
// references such as &#10; or text that is no amount. The fixed paid sum of 1 is what the
// summaries add up: two lots give 2.00. The compact layout matters as well, since the expected
// line numbers count on it: a second lot has its CIG seven lines below the first one's.
std::string lot(const std::string& cig, const std::string& awarded)
{
    return test::ValidLot(cig)
        .awarded(awarded)
        .paid("1")
        .subject("Lavori \"A\"")
        .compactLists()
        .xml();
}

std::string dataset(const std::string& lots)
{
    return test::ValidDataset().xml(lots);
}

TEST(CliCheck, AFindingStaysOneLineWhateverItsValuesHold)
{
    TempDir dir;
    // The control characters are written as references because an XML parser turns a raw carriage
    // return into a newline before the value is seen.
    const std::string file
        = dir.write("a.xml", dataset(lot("12345&#10;&#9;&#13;67&#127;CE8", "10")));
    const Result result = run({"--check", file});
    // The length told is that of the value, not of its escaped form: 5 digits, 3 control
    // characters, 2 digits, the 0x7F and 3 letters make 14, while the escaped text is 20
    // characters long.
    const std::string line = file
        + ":6: errore SCHEMA-LUNGHEZZA: lotto 1 (CIG 12345\\n\\t\\r67\\x7FCE8): Il CIG "
          "«12345\\n\\t\\r67\\x7FCE8» ha 14 caratteri: un CIG ne ha 10.\n";
    EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("\n67CE8"), std::string::npos) << result.out;
}

TEST(CliCheck, AFileCheckedAloneIsToldAsAmongOthers)
{
    // Enough findings that a file checked alone has them told beside its reading,
    // while files checked together are each told in line.
    TempDir dir;
    std::string lots;
    // Seven digits and ABC make ten characters, and each CIG differs, so neither length nor
    // repetition is reported. Even lots carry the bad amount 1x, which makes 750 findings; the
    // rest of those needed to pass the threshold below come from the CIGs.
    for (int i = 0; i < 1'500; ++i)
        lots += lot(std::to_string(1'000'000 + i) + "ABC", i % 2 ? "10" : "1x");
    const std::string a = dir.write("a.xml", dataset(lots));
    const std::string b = dir.write("b.xml", dataset(lot("1234567CE7", "10")));
    for (const char* format : {"text", "json"}) {
        const Result alone = run({"--check", "--format", format, a});
        const Result together = run({"--check", "--format", format, a, b});
        // Text has a line per finding, whereas JSON puts the whole file on one line, so there the
        // opening braces are counted: one per finding and three for the file, its summary and its
        // procedures. Without this check the comparison below could pass on output too short to
        // matter.
        EXPECT_GT(
            std::count(alone.out.begin(), alone.out.end(), format[0] == 't' ? '\n' : '{'), 1'000);
        // Since a is named first, its part must open the joint output byte for byte; what follows
        // belongs to b.
        EXPECT_TRUE(together.out.starts_with(alone.out)) << format;
        EXPECT_EQ(alone.status, 1);
    }
}

TEST(CliCheck, AFileThatCannotBeOpenedIsAFindingWithItsReason)
{
    TempDir dir;
    // The path is only named, never written, so opening it has to fail.
    const std::string missing = dir.file("mancante.xml");
    const Result asJson = run({"--check", "--format", "json", missing});
    EXPECT_EQ(asJson.status, 1);
    // The whole output is compared, so a new or reordered key has to be added here. With nothing
    // read, line, lot, cig and version are null, while the counts stay 0 and the sums 0.00. The
    // key awardedLeftOut is absent because no amount was left out.
    EXPECT_EQ(asJson.out,
        "{\"file\":\"" + test::jsonName(missing)
            + "\",\"findings\":[{\"severity\":\"errore\",\"code\":\"FILE-NON-LEGGIBILE\","
              "\"line\":null,\"lot\":null,\"cig\":null,\"element\":\"\",\"value\":\"\","
              "\"message\":\"Il file non si può leggere (file o cartella inesistente): controllare "
              "il "
              "nome, la cartella e i "
              "permessi.\",\"suggestion\":null,\"alsoInLots\":[]}],\"version\":null,"
              "\"schemaValid\":false,\"summary\":{\"lots\":0,\"participants\":0,\"winners\":0,"
              "\"groupings\":0,\"datasets\":0,\"awarded\":\"0.00\",\"paid\":\"0.00\","
              "\"procedures\":{},\"errors\":1,\"warnings\":0,\"notes\":0}}\n");
    // The same failure is told twice, as a finding on the output and as a message on the error
    // stream, where the path is not escaped for JSON.
    EXPECT_EQ(asJson.err,
        "esiti-report: Il file «" + missing + "» non si può aprire: file o cartella inesistente\n");

    // A page is still written when its only file could not be opened, and it carries the reason
    // too.
    const Result page = run({"--check", missing, "--html", dir.file("pagina.html")});
    EXPECT_EQ(page.status, 1);
    const std::string html = test::readFile(test::pathOf(dir.file("pagina.html")));
    EXPECT_NE(html.find("Il file non si può aprire: non è stato verificato."), std::string::npos);
    EXPECT_NE(
        html.find("Il file non si può leggere (file o cartella inesistente)"), std::string::npos);
}

TEST(CliCheck, OneLinePerFindingThenTheSummary)
{
    TempDir dir;
    // Each lot fails differently: the first CIG has a wrong control part (the one ending in CE7
    // passes), the second is all zeros, which is just a note, and its amount uses the Italian
    // separators. That gives the 2 errors and 1 note of the last line.
    const std::string file
        = dir.write("a.xml", dataset(lot("1234567CE8", "10") + lot("0000000000", "1.234,56")));
    const Result result = run({"--check", file});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    const std::string expectedStart = file
        + ":6: errore CIG-CONTROLLO: lotto 1 (CIG 1234567CE8): Il CIG «1234567CE8» non torna";
    EXPECT_TRUE(result.out.starts_with(expectedStart)) << result.out;
    EXPECT_NE(result.out.find(file + ":13: nota CIG-ASSENTE: lotto 2 (CIG 0000000000): "),
        std::string::npos);
    EXPECT_NE(result.out.find(file
                  + ":17: errore SCHEMA-IMPORTO: lotto 2 (CIG 0000000000): L'importo «1.234,56»"),
        std::string::npos);
    EXPECT_NE(result.out.find(file
                  + ": riepilogo\n  Lo schema ANAC (versione 1.1) rifiuta il file.\n"
                    "  Nei dati: 2 errori e nessun avviso.\n"
                    "  versione 1.1, NON valido secondo lo schema ANAC\n  lotti: 2\n"),
        std::string::npos)
        << result.out;
    // The amount that is not valid is left out of the sum, and the line says so.
    EXPECT_NE(result.out.find("  importo aggiudicato: 10,00 € (senza 1 importo non valido)\n"
                              "  somme liquidate: 2,00 €\n"),
        std::string::npos)
        << result.out;
    // Both lots count here, even the one whose amount was left out of the sum.
    EXPECT_NE(result.out.find("    01-PROCEDURA APERTA: 2\n"), std::string::npos);
    EXPECT_TRUE(result.out.ends_with("  esito: 2 errori, 0 avvisi, 1 nota\n")) << result.out;
}

TEST(CliCheck, ExitStatusAndFilesThatCannotBeRead)
{
    TempDir dir;
    const std::string good = dir.write("good.xml", dataset(lot("1234567CE7", "10")));
    const std::string missing = dir.file("missing.xml");
    const Result clean = run({"--check", good});
    EXPECT_EQ(clean.status, 0);
    EXPECT_NE(clean.out.find("esito: 0 errori"), std::string::npos);
    // The others are still checked.
    const Result withMissing = run({"--check", missing, good});
    EXPECT_EQ(withMissing.status, 1);
    EXPECT_EQ(withMissing.err,
        "esiti-report: Il file «" + missing + "» non si può aprire: file o cartella inesistente\n");
    EXPECT_NE(withMissing.out.find(good + ": riepilogo"), std::string::npos);
}

TEST(CliCheck, OneJsonObjectPerFileOnOneLine)
{
    TempDir dir;
    // The second CIG is the first in lower case, so it earns two warnings, one for its form and
    // one for repeating lot 1: the comparison ignores case.
    const std::string file
        = dir.write("a.xml", dataset(lot("1234567CE7", "13215132.51") + lot("1234567ce7", "x")));
    const std::string broken = dir.write("b.xml", "<a>\n<b>");
    const Result result = run({"--check", "--format", "json", file, broken});
    EXPECT_EQ(result.status, 1);
    std::istringstream lines(result.out);
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    // The findings come as they are found, the summary once the file is read.
    EXPECT_EQ(first,
        "{\"file\":\"" + test::jsonName(file)
            + "\",\"findings\":["
              "{\"severity\":\"avviso\",\"code\":\"CIG-FORMA\",\"line\":13,\"lot\":2,\"cig\":"
              "\"1234567ce7\",\"element\":\"cig\",\"value\":\"1234567ce7\",\"message\":\"Il CIG "
              "«1234567ce7» è scritto con lettere minuscole: scrivere «1234567CE7».\","
              "\"suggestion\":\"1234567CE7\",\"alsoInLots\":[]},"
              "{\"severity\":\"avviso\",\"code\":\"CIG-RIPETUTO\",\"line\":13,\"lot\":2,\"cig\":"
              "\"1234567ce7\",\"element\":\"cig\",\"value\":\"1234567ce7\",\"message\":\"Il CIG "
              "«1234567ce7» è già usato nel lotto 1 (riga 6): ogni lotto ha il suo CIG; "
              "controllare se il lotto è ripetuto.\",\"suggestion\":null,\"alsoInLots\":[]},"
              "{\"severity\":\"errore\",\"code\":\"SCHEMA-IMPORTO\",\"line\":17,\"lot\":2,\"cig\":"
              "\"1234567ce7\",\"element\":\"importoAggiudicazione\",\"value\":\"x\",\"message\":"
              "\"L'importo «x» in importoAggiudicazione non è un numero: scrivere solo cifre, con "
              "il punto per i decimali (es. 1234.56).\",\"suggestion\":null,\"alsoInLots\":[]}],"
              "\"version\":\"1.1\",\"schemaValid\":false,\"summary\":{\"lots\":2,"
              "\"participants\":0,\"winners\":0,\"groupings\":0,\"datasets\":0,"
              "\"awarded\":\"13215132.51\",\"paid\":\"2.00\",\"awardedLeftOut\":1,"
              "\"procedures\":{"
              "\"01-PROCEDURA APERTA\":2},\"errors\":1,\"warnings\":2,\"notes\":0}}");
    // The technical detail quotes the parser's own English wording, so this text depends on the
    // parser as well as on the program.
    EXPECT_EQ(second,
        "{\"file\":\"" + test::jsonName(broken)
            + "\",\"findings\":[{\"severity\":\"errore\",\"code\":\"XML-NON-BEN-FORMATO\","
              "\"line\":2,\"lot\":null,\"cig\":null,\"element\":\"\",\"value\":\"\","
              "\"message\":\"Il file finisce alla riga 2 prima che l'elemento <b> aperto alla "
              "riga 2 sia chiuso: il file è stato troncato (una copia o un invio interrotto). "
              "Rigenerarlo o ricopiarlo per intero. Dettaglio tecnico: «Premature end of data in "
              "tag b line 2».\",\"suggestion\":null,\"alsoInLots\":[]}],"
              "\"version\":null,\"schemaValid\":false,\"summary\":{\"lots\":0,"
              "\"participants\":0,\"winners\":0,\"groupings\":0,\"datasets\":0,"
              "\"awarded\":\"0.00\",\"paid\":\"0.00\",\"procedures\":{},\"errors\":1,"
              "\"warnings\":0,\"notes\":0}}");
    // A third read must fail: two files give exactly two lines, with no line breaks inside an
    // object.
    EXPECT_FALSE(std::getline(lines, first));
}

TEST(CliCheck, JsonEscapesQuotesBackslashesAndControls)
{
    TempDir dir;
    // The amount is a tab, a quote, a backslash and a carriage return. It must come back whole,
    // with the white space at its ends not trimmed.
    const std::string file = dir.write("a.xml", dataset(lot("1234567CE7", "&#9;\"\\&#13;")));
    const Result result = run({"--check", "--format=json", file});
    EXPECT_NE(result.out.find("\"value\":\"\\t\\\"\\\\\\r\""), std::string::npos) << result.out;
#ifndef _WIN32 // where file names may hold them
    const std::string odd = dir.write("q\"\\\x01.xml", dataset(""));
    EXPECT_NE(
        run({"--check", "--format=json", odd}).out.find("q\\\"\\\\\\u0001.xml"), std::string::npos);
#endif
}

TEST(CliCheck, TheSchemaCanBeChosen)
{
    TempDir dir;
    const std::string file = dir.write("a.xml", dataset(lot("1234567CE7", "10")));
    // The same file passes with the default schema, so the failure below can only come from the
    // chosen version.
    EXPECT_EQ(run({"--check", file}).status, 0);
    const Result asOld = run({"--check", "--schema", "1.0", file});
    EXPECT_EQ(asOld.status, 1);
    EXPECT_NE(asOld.out.find("versione 1.0, NON valido"), std::string::npos);
}

TEST(CliCheck, ThePageIsWrittenAndTheSummaryPrinted)
{
    TempDir dir;
    const std::string file = dir.write("a.xml", dataset(lot("1234567CE8", "13215132.51")));
    const std::string page = dir.file("verifica.html");
    const Result result = run({"--check", file, "--html", page});
    EXPECT_EQ(result.status, 1);
    // With --html the findings go to the page: the output opens directly with the summary, though
    // the wrong CIG is an error and sets the status to 1.
    EXPECT_TRUE(result.out.starts_with(file + ": riepilogo\n")) << result.out;
    const std::string html = test::readFile(page);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(html.find("13.215.132,51 &euro;"), std::string::npos);
    EXPECT_NE(html.find("CIG-CONTROLLO"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // The search is for the bare letters, so even a namespace address or a plain link in the page
    // would fail it.
    EXPECT_EQ(html.find("http"), std::string::npos); // nothing from the network
}

} // namespace
} // namespace esiti
