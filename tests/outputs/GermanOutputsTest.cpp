// The check's outputs and the spreadsheet export in German: whole expected texts
// for the completion box, the text lines and the headers; the pages without an Italian
// sentence of their own.
#include "AtomicFile.h"
#include "CheckPage.h"
#include "CsvWriter.h"
#include "FindingKinds.h"
#include "GermanText.h"
#include "PublicationPage.h"
#include "Table.h"
#include "TestFiles.h"
#include "TextOutput.h"
#include "ValidDataset.h"
#include "Verdict.h"
#include "WorkbookOutput.h"
#include "ZipArchive.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace esiti {
namespace {

// GoogleTest builds a new fixture for each test, so the member switches the language to German
// before the test's body runs and gives it back when the fixture is destroyed. Tests written with
// TEST_F need no switch of their own.
class GermanOutputs : public ::testing::Test {
    const test::InGerman m_german;
};

TEST_F(GermanOutputs, TheCompletionBoxsText)
{
    PublicationResult one;
    // With a single file the box gives that file's own verdict, schema version included, and not
    // the sentence about a number of files that a publication gets.
    one.files.resize(1);
    one.files[0].summary.version = format::Version::V1_1;
    one.files[0].summary.schemaValid = true;
    one.files[0].summary.warnings = 1;
    EXPECT_EQ(checkCompleted(one),
        "Prüfung abgeschlossen.\n\nDas ANAC-Schema (Version 1.1) akzeptiert die Datei.\n"
        "In den Daten: kein Fehler und 1 Warnung.");
}

// A value from the file, which stays as it is.
const std::string procedure = "01-PROCEDURA APERTA";

// A dataset of three lots, one of them with an error.
CheckSummary datasetSummary()
{
    // The figures differ where they can, so that a line with the wrong one shows up. The tests set
    // them by hand: nothing here is counted from findings, and a page may list findings that these
    // totals do not include.
    CheckSummary summary;
    summary.version = format::Version::V1_1;
    summary.schemaValid = true;
    summary.errors = 1;
    summary.lots = 3;
    summary.participants = 3;
    summary.winners = 1;
    summary.groupings = 1;
    // In cents: 123456 is shown as 1.234,56.
    summary.awarded.add(123456);
    // The lots of the two procedures add up to the 3 lots above. The one without a name is shown
    // as "(leer)", and the text output puts it before the named one although it comes second here.
    summary.procedures = {{procedure, 2}, {"", 1}};
    return summary;
}

// The value is Italian on purpose: "valore", "della" and "riga" are among the words that
// italianWordsOf() looks for, so a page that shows the value outside its <bdi> fails the test. The
// message is German and carries the lot's number, which tells the findings apart.
Finding finding(const FindingKind& kind, std::size_t lot)
{
    Finding made;
    made.kind = &kind;
    made.line = static_cast<std::uint32_t>(10 * lot);
    made.lot = lot;
    made.cig = "Z923155CB4";
    made.element = "cig";
    made.value = "valore della riga";
    made.message = "Befund zu Los " + std::to_string(lot) + ".";
    return made;
}

TEST_F(GermanOutputs, TextLinesOfAFileAndOfAPublication)
{
    std::ostringstream out;
    std::ostringstream err;
    TextOutput text;
    {
        // The inner block ends the file's output object before the stream is compared. The name in
        // front of each line comes from this call, as the facts below have no path.
        const auto file = text.file("a.xml", out, err);
        file->add(finding(kinds::PartyWithoutIdentifier, 2));
        FileFacts facts;
        facts.summary = datasetSummary();
        file->checked(facts);
    }
    EXPECT_EQ(out.str(),
        "a.xml:20: Fehler PARTE-SENZA-IDENTIFICATIVO: Los 2 (CIG Z923155CB4): Befund zu Los 2.\n"
        "a.xml: Übersicht\n"
        "  Das ANAC-Schema (Version 1.1) akzeptiert die Datei.\n"
        "  In den Daten: 1 Fehler und keine Warnung.\n"
        "  Version 1.1, gültig nach dem ANAC-Schema\n"
        "  Lose: 3\n"
        "  Teilnehmer: 3\n"
        "  Zuschlagsempfänger: 1\n"
        "  Bietergemeinschaften: 1\n"
        "  Zuschlagsbetrag: 1.234,56 €\n"
        "  Ausbezahlte Beträge: 0,00 €\n"
        "  Lose nach Vergabeverfahren:\n"
        "    (leer): 1\n"
        "    01-PROCEDURA APERTA: 2\n"
        "  Ergebnis: 1 Fehler, 0 Warnungen, 0 Hinweise\n");

    // A publication's totals are set apart from its list of findings, and the expected text keeps
    // them apart too: the warning added below counts among the checks between files, while the
    // result line takes its single note from the totals and shows 0 warnings.
    PublicationResult result;
    result.whole = true;
    result.files.resize(2);
    result.indexes = 1;
    result.datasets = 1;
    result.totals.datasets = 1;
    result.totals.lots = 1;
    result.totals.notes = 1;
    Finding across = finding(kinds::CigRepeated, 1);
    // A finding between files may have neither line nor CIG. The expected text then drops both the
    // number after the file's name and the brackets after the lot, instead of showing a zero or an
    // empty pair.
    across.line = 0;
    across.cig.reset();
    result.findings.push_back({"a.xml", across});
    std::ostringstream publication;
    text.finish(result, publication);
    EXPECT_EQ(publication.str(),
        "a.xml: Warnung CIG-RIPETUTO: Los 1: Befund zu Los 1.\n"
        "Veröffentlichung: Übersicht\n"
        "  Das ANAC-Schema akzeptiert jede der 2 Dateien.\n"
        "  In den Daten weder Fehler noch Warnungen.\n"
        "  Geprüfte Dateien: 2 (Indizes: 1, Datensätze: 1, nicht lesbar: 0)\n"
        "  In den Indizes aufgelistete Datensätze: 1, nicht gefunden: 0\n"
        "  Lose: 1\n"
        "  Teilnehmer: 0\n"
        "  Zuschlagsempfänger: 0\n"
        "  Bietergemeinschaften: 0\n"
        "  Zuschlagsbetrag: 0,00 €\n"
        "  Ausbezahlte Beträge: 0,00 €\n"
        "  Prüfungen zwischen den Dateien: 0 Fehler, 1 Warnung, 0 Hinweise\n"
        "  Ergebnis: 0 Fehler, 0 Warnungen, 1 Hinweis\n");
}

// Erases from each start marker through the end marker that follows it. The next search begins at
// the same position, because the erased text has moved the rest up to it. Without an end marker
// the rest of the text goes; with an empty one only the start marker itself goes.
void eraseAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        const std::size_t end = text.find(to, at + from.size());
        text.erase(at, end == std::string::npos ? std::string::npos : end + to.size() - at);
    }
}

// The Italian words the page says of its own: without its markup, the codes,
// the values from the file (<bdi>, «»), and the texts of the other areas (the
// groups' titles and the findings' messages, which their catalogue holds).
std::vector<std::string> italianWordsOf(std::string page)
{
    // In a group's heading the first </span> closes the severity's badge, and 7 is that tag's
    // length. What lies between it and the count is the title, which goes; the badge's word stays
    // and is checked.
    for (std::size_t at = page.find("<summary>"); at != std::string::npos;
         at = page.find("<summary>", at + 1)) {
        const std::size_t title = page.find("</span>", at) + 7;
        page.erase(title, page.find("<span class=\"count\">", title) - title);
    }
    // A cell with a text before its code loses that text, from behind its <td> (4 characters) up
    // to the blank before <code>.
    for (std::size_t at = page.find(" <code>"); at != std::string::npos;
         at = page.find(" <code>", at + 1)) {
        const std::size_t cell = page.rfind("<td>", at) + 4;
        page.erase(cell, at - cell);
        // The erasure has moved the blank and its <code> back to the start of the cell. Going on
        // from there passes over this code and misses none after it; the old position could lie
        // beyond the next one.
        at = cell;
    }
    // These markers are tags themselves, so the cells, styles, codes and values must go before the
    // last call strips the tags. After that nothing would tell a value from the page's own words.
    eraseAll(page, "<td class=\"message\">", "</td>");
    // The procedure's name stands in the summary's table as plain text, without a marker around
    // it, so it is taken out by its own wording.
    eraseAll(page, procedure, "");
    eraseAll(page, "<style>", "</style>");
    eraseAll(page, "<code>", "</code>");
    eraseAll(page, "<bdi>", "</bdi>");
    eraseAll(page, "„", "“");
    eraseAll(page, "<", ">");
    // Whole words in lower case, compared exactly: German "Version", "Element" and "Problem" do
    // not match "versione", "elemento" and "problema". A word that both languages use, such as
    // "in", must stay out of the set, or correct German would fail.
    const std::set<std::string> italian = {"il", "lo", "la", "le", "gli", "di", "e", "del", "della",
        "delle", "dei", "degli", "che", "non", "con", "nel", "nei", "una", "un", "tra", "tutti",
        "altri", "altre", "questo", "qui", "lotto", "lotti", "errore", "errori", "avviso", "avvisi",
        "nota", "note", "verifica", "riepilogo", "segnalazione", "segnalazioni", "nessuna", "riga",
        "valore", "elemento", "problema", "rimedio", "gravità", "tipo", "anno", "versione", "dati",
        "file", "dataset", "indice", "indici", "partecipanti", "aggiudicatari", "raggruppamenti",
        "importo", "aggiudicato", "somme", "liquidate", "procedura", "scelta", "contraente",
        "totale", "torna", "elenco", "accetta", "rifiuta", "formato", "apri", "foglio", "calcolo",
        "soggetti"};
    std::vector<std::string> found;
    std::string word;
    // The added blank ends the last word, which would otherwise never be looked up.
    for (const char c : page + " ") {
        const unsigned char byte = static_cast<unsigned char>(c);
        // The character functions need a value that fits an unsigned char; a plain char may be
        // negative for the bytes of an accented letter. Bytes from 0x80 up count as letters, so
        // that "gravità" stays one word.
        if (std::isalpha(byte) || byte >= 0x80 || c == '\'') {
            word += static_cast<char>(std::tolower(byte));
            continue;
        }
        // Repeats are kept, in the page's order, so a failed test shows each place where Italian
        // is left.
        if (italian.contains(word))
            found.push_back(word);
        word.clear();
    }
    return found;
}

TEST_F(GermanOutputs, TheCheckPage)
{
    // Two rows for each kind: of the four findings without identifier two are left out, which
    // gives "Weitere 2 Befunde". The repeated one is a single row with 12 lots, shown as 7 and 11
    // more.
    CheckPageFindings findings(2);
    Finding repeated = finding(kinds::CigRepeated, 7);
    for (std::size_t lot = 8; lot <= 18; ++lot)
        repeated.alsoInLots.push_back(lot);
    findings.add(repeated);
    for (std::size_t lot = 1; lot <= 4; ++lot)
        findings.add(finding(kinds::PartyWithoutIdentifier, lot));
    const std::string page = checkPage("a.xml", datasetSummary(), findings, "a.xlsx");

    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"de\">\n")) << page.substr(0, 60);
    // Each part is looked for by itself, so this loop says nothing of their order. The list with 0
    // warnings comes from the summary, although a warning was added to the findings.
    for (const char* part : {"<title>Prüfung von a.xml</title>", "<h1>Prüfung der XML-Datei</h1>",
             "<p class=\"verdict dati\">Das ANAC-Schema (Version 1.1) akzeptiert die Datei.<br>\n"
             "In den Daten: 1 Fehler und keine Warnung.</p>",
             "<li class=\"errore\">1 Fehler</li><li class=\"avviso\">0 Warnungen</li>"
             "<li class=\"nota\">0 Hinweise</li>",
             ">Lose, Subjekte und Befunde in der Tabellenkalkulation öffnen (a.xlsx)</a>",
             "<h2>Übersicht</h2>", "<tr><th>Zuschlagsbetrag</th><td>1.234,56 &euro;</td></tr>",
             "<h3>Lose nach Vergabeverfahren</h3>", "<tr><th>Verfahren</th><th>Lose</th></tr>",
             "<tr><td>(leer)</td><td>1</td></tr>", "<h2>Befunde</h2>",
             "<span class=\"badge errore\">Fehler</span>",
             "<span class=\"badge avviso\">Warnung</span>",
             "<th class=\"n\">Los</th><th class=\"cig\">CIG</th><th class=\"line\">Zeile</th>"
             "<th class=\"element\">Element</th><th class=\"value\">Wert</th>"
             "<th>Problem und Abhilfe</th>",
             "<td>7<br>und 11 weitere</td>",
             "<span class=\"lots\">Sämtliche Lose: 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, "
             "18.</span>",
             "<p class=\"more\">Weitere 2 Befunde dieser Art sind hier nicht aufgeführt: Die "
             "vollständige Liste ergibt <code>esiti-report --check a.xml</code>.</p>",
             "<footer>Fehler: Die Datei verletzt das Format, oder ein Wert ist sicher falsch. "
             "Warnung: verdächtige Daten, zu kontrollieren. Hinweis: eine Information.</footer>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    // Expects no word at all. On failure the test prints the words found and the whole page, where
    // they can be looked up.
    EXPECT_EQ(italianWordsOf(page), std::vector<std::string>()) << page;

    // A summary left at its defaults has no version, so this second page also brings the wording
    // for a file that is not well formed under the search for Italian words.
    CheckPageFindings none;
    const std::string empty = checkPage("a.xml", CheckSummary(), none);
    EXPECT_NE(empty.find("<p>Keine Befunde.</p>"), std::string::npos);
    EXPECT_EQ(italianWordsOf(empty), std::vector<std::string>()) << empty;
}

TEST_F(GermanOutputs, ThePublicationPage)
{
    // One file of each sort the list can show: an index, a dataset and one that cannot be read.
    // The counters are set to match by hand, 1 + 1 + 1 for the 3 files.
    PublicationResult result;
    result.whole = true;
    FileFacts index;
    index.path = "b.xml";
    index.summary.version = format::Version::Index;
    index.summary.schemaValid = true;
    index.summary.datasets = 1;
    FileFacts dataset;
    dataset.path = "a.xml";
    dataset.year = "2023";
    dataset.summary = datasetSummary();
    // Only the path and the flag are set. Its row is expected with empty version and year, and
    // with the schema's result given as not read.
    FileFacts unreadable;
    unreadable.path = "c.xml";
    unreadable.readable = false;
    result.files = {index, dataset, unreadable};
    result.indexes = 1;
    result.datasets = 1;
    result.unreadable = 1;
    // The one dataset makes up the whole sum, so its summary is copied; the number of datasets,
    // which that summary does not set, follows separately.
    result.totals = dataset.summary;
    result.totals.datasets = 1;
    result.findings.push_back({"a.xml", finding(kinds::CigRepeated, 1)});
    // One place for each file, in the order of result.files, so index 1 is the dataset. The other
    // two stay without a value: those files have no findings to show.
    std::vector<std::optional<CheckPageFindings>> pages(3);
    pages[1] = CheckPageFindings();
    pages[1]->add(finding(kinds::PartyWithoutIdentifier, 2));
    const std::string page = publicationPage(result, pages);

    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"de\">\n")) << page.substr(0, 60);
    for (const char* part : {"<title>Prüfung der Veröffentlichung</title>",
             "<p class=\"file\">Dateien: 3, davon Indizes: 1, Datensätze: 1; in den Indizes "
             "aufgelistete Datensätze: 1, nicht gefunden: 0</p>",
             "1 von 3 Dateien lässt sich nicht öffnen oder ist kein wohlgeformtes XML.",
             "<h2 id=\"file\">Dateien</h2>",
             "<tr><th>Datei</th><th>Art</th><th>Version</th><th>Jahr</th><th>ANAC-Schema</th>"
             "<th>Fehler</th><th>Warnungen</th><th>Lose</th><th>Zuschlagsbetrag</th>"
             "<th>Ausbezahlte Beträge</th></tr>",
             "</td><td>Index</td><td>Index</td><td></td><td>akzeptiert</td>",
             "</td><td>Datensatz</td><td>1.1</td><td>2023</td><td>akzeptiert</td>",
             "<td>c.xml</td><td>nicht lesbar</td><td></td><td></td><td>nicht gelesen</td>",
             "<th colspan=\"5\">Summe der Datensätze</th>",
             "<p>Die Fehler und Warnungen der Summe enthalten die Prüfungen zwischen den "
             "Dateien.</p>",
             "<h2>Prüfungen zwischen den Dateien</h2>",
             "<th class=\"sev\">Schweregrad</th><th class=\"where\">Datei</th>"
             "<th class=\"line\">Zeile</th><th>Problem und Abhilfe</th>",
             "<span class=\"badge avviso\">Warnung</span></td><td>a.xml<br>Los 1 (CIG "
             "Z923155CB4)</td>",
             "<a href=\"#file\">Zurück zur Liste der Dateien</a>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(italianWordsOf(page), std::vector<std::string>()) << page;
}

// The texts of the first row of each sheet, in its order.
std::vector<std::vector<std::string>> headerRows(const std::string& xlsx)
{
    const auto files = test::unzip(xlsx);
    std::vector<std::vector<std::string>> rows;
    // An archive that cannot be read gives no rows, and the comparison in the test then fails
    // without a crash.
    if (!files)
        return rows;
    for (int sheet = 1; sheet <= 4; ++sheet) {
        const auto found = files->find("xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
        if (found == files->end())
            break;
        const std::string& bytes = found->second;
        const std::size_t start = bytes.find("<row r=\"1\"");
        const std::string row = bytes.substr(start, bytes.find("</row>", start) - start);
        std::vector<std::string> texts;
        // Looks for "<t" without its closing bracket, so a text element with attributes is found
        // as well. The position then moves behind the bracket, where the text starts and the next
        // search goes on.
        for (std::size_t at = row.find("<t"); at != std::string::npos; at = row.find("<t", at)) {
            at = row.find('>', at) + 1;
            texts.push_back(row.substr(at, row.find("</t>", at) - at));
        }
        rows.push_back(texts);
    }
    return rows;
}

TEST_F(GermanOutputs, TheWorkbooksSheetsAndHeaders)
{
    const test::TempDir dir;
    // The same party is participant and winner, so the sheet of parties must show both roles and a
    // "ja" in the column that tells whether a participant is among the winners.
    const std::string party = "<codiceFiscale>01892630474</codiceFiscale>"
                              "<ragioneSociale>Rossi</ragioneSociale>";
    const std::string input = dir.write("esiti.xml",
        test::ValidDataset().xml(test::ValidLot()
                                     .participants("<partecipante>" + party + "</partecipante>")
                                     .winners("<aggiudicatario>" + party + "</aggiudicatario>")
                                     .xml()));
    ReplacingFile output(dir.file("esiti.xlsx"));
    NoProgress progress;
    writeWorkbook(input, output, progress);
    // The workbook is read back from its final name, so the commit has to come before the reading.
    output.commit();
    const std::string xlsx = test::readFile(dir.path() / "esiti.xlsx");
    const auto files = test::unzip(xlsx);
    // Stops the test here, since the lines below use the archive's contents without asking again.
    ASSERT_TRUE(files);
    const std::string& book = files->at("xl/workbook.xml");
    std::vector<std::string> names;
    for (std::size_t at = book.find("<sheet name=\""); at != std::string::npos;
         at = book.find("<sheet name=\"", at)) {
        // The length of the search text <sheet name=", so the name starts here and runs to the
        // next quotation mark.
        at += 13;
        names.push_back(book.substr(at, book.find('"', at) - at));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Lose", "Subjekte", "Übersicht", "Probleme"}));
    // One list for each sheet, in the order of the names above. The columns of lots and parties
    // are those of the CSV tables without file, publisher and year.
    const std::vector<std::vector<std::string>> expected = {
        {"Los", "CIG", "Steuernummer der Vergabestelle", "Bezeichnung der Vergabestelle",
            "Gegenstand", "Vergabeverfahren", "Zuschlagsbetrag", "Beginndatum", "Abschlussdatum",
            "Ausbezahlte Beträge", "Teilnehmer", "Zuschlagsempfänger",
            "Namen der Zuschlagsempfänger"},
        {"Los", "CIG", "Art", "Bietergemeinschaft", "Steuernummer", "Ausländische Steuernummer",
            "Firmenbezeichnung", "Rolle", "Unter den Zuschlagsempfängern"},
        {"Abschnitt", "Posten", "Wert"},
        {"Schweregrad", "Code", "Zeile", "Los", "CIG", "Problem und Abhilfe"},
    };
    EXPECT_EQ(headerRows(xlsx), expected);
    // The third sheet is the overview. The brackets around each label make it match a cell's whole
    // text, not a part of a longer one; the verdict's two lines are expected in one cell, joined
    // by a blank.
    const std::string& summary = files->at("xl/worksheets/sheet3.xml");
    for (const char* label : {">Metadaten<", ">Titel<", ">Summen<", ">Prüfung<",
             ">Gültig nach dem ANAC-Schema<", ">ja<", ">Prüfergebnis<",
             ">Das ANAC-Schema (Version 1.1) akzeptiert die Datei. In den Daten weder Fehler "
             "noch Warnungen.<"})
        EXPECT_NE(summary.find(label), std::string::npos) << label;
    // A party's list, and whether a participant is among the winners, in the
    // reader's language.
    const std::string& parties = files->at("xl/worksheets/sheet2.xml");
    for (const char* term : {">Teilnehmer<", ">Zuschlagsempfänger<", ">ja<"})
        EXPECT_NE(parties.find(term), std::string::npos) << term;
    for (const char* term : {">partecipante<", ">aggiudicatario<", ">sì<"})
        EXPECT_EQ(parties.find(term), std::string::npos) << term;
    // Dates shown as 31.12.2023.
    EXPECT_NE(files->at("xl/styles.xml").find("formatCode=\"dd.mm.yyyy\""), std::string::npos);
}

TEST_F(GermanOutputs, CsvHeadersForSpreadsheetsAndTheElementNamesForPrograms)
{
    // No row is added between the writer's construction and finish(), so the bytes are the header
    // alone. The writer hands its pieces to the lambda, which refers to the local string; the
    // string is declared first and so outlives the writer.
    auto header = [](const Table& table, CsvDialect dialect) {
        std::string bytes;
        CsvWriter csv(
            table, [&](std::string_view piece) { bytes += piece; }, dialect);
        csv.finish();
        return bytes;
    };
    // For spreadsheets the header starts with the UTF-8 byte order mark and separates with
    // semicolons; for programs it has commas and no mark. Both end the line with CR and LF.
    EXPECT_EQ(header(lotTableOfFiles, CsvDialect::Spreadsheet),
        "\xEF\xBB\xBF"
        "Datei;Veröffentlichende Körperschaft;Bezugsjahr;Los;CIG;Steuernummer der Vergabestelle;"
        "Bezeichnung der "
        "Vergabestelle;Gegenstand;Vergabeverfahren;Zuschlagsbetrag;Beginndatum;Abschlussdatum;"
        "Ausbezahlte Beträge;"
        "Teilnehmer;Zuschlagsempfänger;Namen der Zuschlagsempfänger\r\n");
    EXPECT_EQ(header(partyTableOfFiles, CsvDialect::Spreadsheet),
        "\xEF\xBB\xBF"
        "Datei;Veröffentlichende Körperschaft;Bezugsjahr;Los;CIG;Art;Bietergemeinschaft;"
        "Steuernummer;Ausländische Steuernummer;Firmenbezeichnung;Rolle;Unter den "
        "Zuschlagsempfängern;Zuschlagsbetrag des Loses;Ausbezahlte Beträge des Loses\r\n");
    // Programs read the columns by the elements' names, the same in both languages.
    const std::string lotData
        = "file,entePubblicatore,annoRiferimento,lotto,cig,codiceFiscaleProp,denominazione,"
          "oggetto,sceltaContraente,importoAggiudicazione,dataInizio,dataUltimazione,"
          "importoSommeLiquidate,partecipanti,aggiudicatari,nomiAggiudicatari\r\n";
    const std::string partyData
        = "file,entePubblicatore,annoRiferimento,lotto,cig,elenco,raggruppamento,codiceFiscale,"
          "identificativoFiscaleEstero,ragioneSociale,ruolo,traGliAggiudicatari,"
          "importoAggiudicazione,importoSommeLiquidate\r\n";
    EXPECT_EQ(header(lotDataTable, CsvDialect::Data), lotData);
    EXPECT_EQ(header(partyDataTable, CsvDialect::Data), partyData);
    // Switches in the middle of the test, while the fixture's object is still alive. The same
    // table gave German headers above and gives Italian ones now, so the headers must be looked up
    // when they are written, not when the table is made.
    setLanguage(Language::Italian);
    EXPECT_EQ(header(lotDataTable, CsvDialect::Data), lotData);
    EXPECT_EQ(header(partyDataTable, CsvDialect::Data), partyData);
    EXPECT_EQ(header(partyTableOfFiles, CsvDialect::Spreadsheet),
        "\xEF\xBB\xBF"
        "File;Ente pubblicatore;Anno di riferimento;Lotto;CIG;Tipo;Raggruppamento;Codice "
        "fiscale;Identificativo fiscale estero;Ragione sociale;Ruolo;Tra gli aggiudicatari;"
        "Importo di aggiudicazione del lotto;Importo delle somme liquidate del lotto\r\n");
}

} // namespace
} // namespace esiti
