// Every kind of finding, made by a small file of its own: the table names each
// code once, the file that shows it and the way it is made (the check of the
// file, the command line for a file it cannot open, the workbook for a cell's
// text cut).
#include "FindingKinds.h"
#include "CheckCommand.h"
#include "FileCheck.h"
#include "GermanText.h"
#include "Language.h"
#include "StrictJson.h"
#include "TestFiles.h"
#include "ValidDataset.h"
#include "XlsxWorkbook.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>

namespace esiti {
namespace {

// Changes only the first match of the text and leaves later ones alone, which is why a case that
// must rename both an opening and a closing tag calls it twice.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    const std::size_t at = text.find(from);
    // A text that is no longer in the fixture stops the test here. Returned unchanged, the file
    // would be a good one, and the case would fail later with no hint that its edit was never
    // made.
    if (at == std::string::npos)
        throw std::logic_error("not in the fixture: " + std::string(from));
    return text.replace(at, from.size(), to);
}

// The unchanged lot that the helpers below edit. Their search texts, such as the empty
// partecipanti pair and the amounts of 100.00, must stay in it literally, or replaced throws.
const std::string lot = test::ValidLot().xml();

std::string dataset(const std::string& lots = lot)
{
    return test::ValidDataset().xml(lots);
}

// The standard lot with one of its texts changed.
std::string lotWith(std::string_view from, std::string_view to)
{
    // The edit is made on the lot before the dataset is put around it, so a text that also occurs
    // in the metadata cannot be hit by mistake.
    return dataset(replaced(lot, from, to));
}

// The dataset entries go in as they are, without escaping. Cases that compare an index with its
// files rely on the fixed values here and in indexed, such as the date 2024-01-31.
std::string index(const std::string& datasets)
{
    return "<?xml version=\"1.0\"?>\n<indici><metadata><titolo>T</titolo><abstract>A</abstract>"
           "<dataPubblicazioneIndice>2024-01-31</dataPubblicazioneIndice><entePubblicatore>E"
           "</entePubblicatore><dataUltimoAggiornamentoIndice>2024-01-31"
           "</dataUltimoAggiornamentoIndice><annoRiferimento>2023</annoRiferimento><urlFile>"
           "https://e.it/i.xml</urlFile><licenza>IODL</licenza></metadata><indice>"
        + datasets + "</indice></indici>\n";
}

std::string indexed(const std::string& id, const std::string& link)
{
    return "<dataset id=\"" + id + "\"><linkDataset>" + link
        + "</linkDataset><dataUltimoAggiornamento>2024-01-31</dataUltimoAggiornamento></dataset>";
}

std::string participants(const std::string& parties)
{
    // Fills the empty list of the standard lot. The search text is the opening and closing tag
    // together, so it needs a lot that has no participant yet.
    return lotWith("<partecipanti></partecipanti>", "<partecipanti>" + parties + "</partecipanti>");
}

// The identifier is the name of the element that holds the code, so the same code can be given as
// an Italian or as a foreign one. The last argument makes a winner of the party instead of a
// participant.
std::string party(const std::string& identifier, const std::string& code,
    const std::string& element = "partecipante")
{
    return "<" + element + "><" + identifier + ">" + code + "</" + identifier
        + "><ragioneSociale>Alfa</ragioneSociale></" + element + ">";
}

// Two members with different codes, both with a right check digit, so that a case varies the roles
// alone.
std::string grouping(const std::string& firstRole, const std::string& secondRole)
{
    return "<raggruppamento><membro><codiceFiscale>00435970587</codiceFiscale><ragioneSociale>A"
           "</ragioneSociale><ruolo>"
        + firstRole
        + "</ruolo></membro><membro><codiceFiscale>03717710010</codiceFiscale><ragioneSociale>B"
          "</ragioneSociale><ruolo>"
        + secondRole + "</ruolo></membro></raggruppamento>";
}

std::string metadataWith(std::string_view from, std::string_view to)
{
    // Unlike lotWith, this searches the finished dataset, lots included, and changes the first
    // match. The search text therefore has to be one that comes first in the metadata, which is
    // why most callers start it with the tag.
    return replaced(dataset(), from, to);
}

// Ends in an open attribute: the caller adds the quoted type name and the closing bracket. Both
// prefixes are declared on the element itself, so the edit needs no change to the root.
const std::string xsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xsi:type=";

std::string times(const std::string& start, const std::string& end)
{
    // Replaces the empty element of the standard lot, so both dates are always written. The values
    // are not checked here, which lets a case pass an impossible day such as 2024-02-30.
    return lotWith("<tempiCompletamento/>",
        "<tempiCompletamento><dataInizio>" + start + "</dataInizio><dataUltimazione>" + end
            + "</dataUltimazione></tempiCompletamento>");
}

std::string amounts(const std::string& awarded, const std::string& paid)
{
    // Both amounts are 100.00 in the lot, so each search text starts with its tag to pick the
    // right one. The closing tags stay, and any text can take the number's place, such as "cento".
    return dataset(replaced(
        replaced(lot, "<importoAggiudicazione>100.00", "<importoAggiudicazione>" + awarded),
        "<importoSommeLiquidate>100.00", "<importoSommeLiquidate>" + paid));
}

enum class Route {
    Check, // the check of the file
    CommandLine, // the command line, on a file that is not there
    Workbook, // a cell of the workbook
    Publication, // the command line, on a folder: the file as an index, the others beside it
};

// The file is not used on the CommandLine route, and beside is read on the Publication route only.
// The code is a view, so it must point at text that outlives the case, as the literals in the
// table do.
struct Case {
    std::string_view code;
    std::string file; // its bytes; for the workbook, the text of a cell
    Route route = Route::Check;
    std::vector<std::pair<std::string, std::string>> beside = {}; // names and bytes
};

// Builds the whole table anew at each call. A file may give other findings besides the one it
// stands for; the tests only ask that its own code is among them.
std::vector<Case> cases()
{
    // The check digit of 00435970587 is right: the odd places add up to 21, the doubled even
    // places, less 9 where above 9, to 22, and 43 needs 7 to reach 50. The case ending in 8 breaks
    // just that.
    const std::string single = party("codiceFiscale", "00435970587");
    // An index of two datasets, the second with a lot of its own.
    const std::string both = index(indexed("a", "https://e.it/a.xml") + indexed("b", "b.xml"));
    // The last three characters are the first seven digits times 211, modulo 4091, in hexadecimal:
    // 1234567 gives 3303, or CE7, and 1234568 gives 3514, or DBA. A changed number needs its own
    // ending, or the lot would also fail the control check.
    const std::string otherLot = lotWith("1234567CE7", "1234568DBA");
    // Some rows sit right at a limit: 251 characters are too long for the subject, while 250 only
    // look cut off. The entity case drops the XML declaration because nothing may stand before one
    // and the DOCTYPE is put in front. The repeated-CIG publication changes "Lavori" to "Opere" so
    // that the two files share a CIG without being copies. The padding alone is 5,242,880 bytes,
    // so those files pass the limit whatever the dataset's own size.
    return {
        {"XML-NON-BEN-FORMATO", "<a>&</a>"},
        {"SCHEMA-RADICE", "<radice/>"},
        {"SCHEMA-NAMESPACE", replaced(dataset(), "legge190_1_0\">", "legge190_1_0\" xmlns=\"x\">")},
        {"SCHEMA-ELEMENTO-INATTESO", lotWith("</lotto>", "<nota/></lotto>")},
        {"SCHEMA-ELEMENTO-MANCANTE", lotWith("<oggetto>Lavori</oggetto>", "")},
        {"SCHEMA-CONTENUTO", lotWith("<partecipanti>", "<partecipanti>testo")},
        {"SCHEMA-ENTITA",
            "<!DOCTYPE legge190:pubblicazione [<!ENTITY e \"x\">]>"
                + replaced(
                    lotWith("<oggetto>Lavori", "<oggetto>&e;"), "<?xml version=\"1.0\"?>", "")},
        {"SCHEMA-ATTRIBUTO", lotWith("<lotto>", "<lotto colore=\"rosso\">")},
        {"SCHEMA-XSI",
            lotWith("<oggetto>",
                "<oggetto xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"1\">")},
        {"SCHEMA-LUNGHEZZA", lotWith("Lavori", std::string(251, 'x'))},
        {"SCHEMA-IMPORTO", amounts("cento", "100.00")},
        {"SCHEMA-DATA", times("2024-02-30", "2024-03-01")},
        {"SCHEMA-NUMERO", metadataWith("<annoRiferimento>2023", "<annoRiferimento>duemila")},
        {"SCHEMA-URI", metadataWith("https://e.it/d.xml", "http://a b/%zz")},
        {"SCHEMA-CODICE-FISCALE", lotWith("00246180590", "ND")},
        {"SCHEMA-PROCEDURA", lotWith("01-PROCEDURA APERTA", "99-ALTRO")},
        {"SCHEMA-RUOLO", participants(grouping("02-MANDATARIA", "09-ALTRO"))},
        {"SCHEMA-ID", index(indexed("1a", "https://e.it/a.xml"))},
        {"SCHEMA-VALORE",
            metadataWith("<licenza>IODL", "<licenza " + xsi + "\"xs:boolean\">forse")},
        {"FILE-NON-LEGGIBILE", "", Route::CommandLine},
        {"CIG-MALFORMATO", lotWith("1234567CE7", "X79OD48F4B")},
        {"CIG-CONTROLLO", lotWith("1234567CE7", "1234567CE8")},
        {"CF-CONTROLLO", participants(party("codiceFiscale", "RSSMRA85T10A562T"))},
        {"CF-STRUTTURA", participants(party("codiceFiscale", "RSSMRA85T10A56ZS"))},
        {"PIVA-CONTROLLO", participants(party("codiceFiscale", "00435970588"))},
        {"PIVA-STRUTTURA", participants(party("codiceFiscale", "00000001234"))},
        {"CODICE-SEGNAPOSTO", participants(party("codiceFiscale", "99999999999"))},
        {"ESTERO-ITALIANO-ERRATO",
            participants(party("identificativoFiscaleEstero", "VVRBRN80M48B777E"))},
        {"PARTE-SENZA-IDENTIFICATIVO",
            participants("<partecipante><ragioneSociale>Nessuno</ragioneSociale></partecipante>")},
        {"FILE-OLTRE-5MB", dataset() + "<!--" + std::string(5 * 1024 * 1024, ' ') + "-->"},
        {"PREFISSO-NON-DICHIARATO",
            metadataWith("<licenza>IODL", "<licenza><x:nota>IODL</x:nota>")},
        {"TIPO-NON-VERIFICATO",
            metadataWith("<licenza>IODL", "<licenza " + xsi + "\"xs:float\">1")},
        {"CIG-FORMA", lotWith("1234567CE7", "1234567ce7")},
        {"CIG-RIPETUTO", dataset(lot + lot)},
        {"ESTERO-ITALIANO", participants(party("identificativoFiscaleEstero", "00435970587"))},
        {"DATE-INVERTITE", times("2024-02-01", "2024-01-01")},
        {"DATA-ANNO-ANOMALO", times("2107-02-01", "2107-03-01")},
        {"DATE-AGGIORNAMENTO",
            metadataWith("<dataUltimoAggiornamentoDataset>2024-01-31",
                "<dataUltimoAggiornamentoDataset>2023-06-30")},
        {"IMPORTO-LIQUIDATO-DOPPIO", amounts("100.00", "300.00")},
        {"IMPORTO-LIQUIDATO-SENZA-AGGIUDICATO", amounts("0.00", "300.00")},
        {"IMPORTO-ZERO-AGGIUDICATO",
            dataset(replaced(
                replaced(lot, "<aggiudicatari>",
                    "<aggiudicatari>" + party("codiceFiscale", "00435970587", "aggiudicatario")),
                "<importoAggiudicazione>100.00", "<importoAggiudicazione>0"))},
        {"RAGGRUPPAMENTO-SENZA-MANDATARIA", participants(grouping("01-MANDANTE", "01-MANDANTE"))},
        {"RAGGRUPPAMENTO-PIU-MANDATARIE", participants(grouping("02-MANDATARIA", "02-MANDATARIA"))},
        {"AGGIUDICATARIO-NON-PARTECIPANTE",
            lotWith("<aggiudicatari>",
                "<aggiudicatari>" + party("codiceFiscale", "00435970587", "aggiudicatario"))},
        {"PARTECIPANTE-RIPETUTO", participants(single + single)},
        {"OGGETTO-VUOTO", lotWith("<oggetto>Lavori", "<oggetto> ")},
        {"INDICE-LINK-RIPETUTO",
            index(indexed("a", "https://e.it/a.xml") + indexed("b", "https://e.it/a.xml"))},
        {"TESTO-CODIFICATO-DUE-VOLTE", lotWith("Lavori", "Dell&amp;apos;ente")},
        {"TESTO-TAGLIATO", std::string(40'000, 'x'), Route::Workbook},
        {"URL-SENZA-PROTOCOLLO", metadataWith("https://e.it/d.xml", "www.e.it/d.xml")},
        {"CIG-ASSENTE", lotWith("1234567CE7", "0000000000")},
        {"IMPORTO-LIQUIDATO-MAGGIORE", amounts("100.00", "150.00")},
        {"OGGETTO-TRONCATO", lotWith("Lavori", std::string(250, 'x'))},
        {"DATE-AGGIORNAMENTO-VICINO",
            metadataWith("<dataUltimoAggiornamentoDataset>2024-01-31",
                "<dataUltimoAggiornamentoDataset>2024-01-30")},
        {"VERSIONE-PRESUNTA",
            replaced(replaced(dataset(), "dataPubblicazioneDataset", "data"),
                "dataPubblicazioneDataset", "data")},
        {"INDICE-LINK-SENZA-FILE", index(indexed("a", "https://e.it/dati/")), Route::Publication},
        {"INDICE-DATASET-NON-TROVATO", index(indexed("a", "https://e.it/a.xml")),
            Route::Publication},
        {"INDICE-IN-INDICE", index(indexed("a", "https://e.it/a.xml")), Route::Publication,
            {{"a.xml", index(indexed("b", "https://e.it/b.xml"))}}},
        {"INDICE-DATASET-OLTRE-5MB", index(indexed("a", "https://e.it/a.xml")), Route::Publication,
            {{"a.xml", dataset() + "<!--" + std::string(5 * 1024 * 1024, ' ') + "-->"}}},
        {"DATASET-NON-ELENCATO", index(indexed("a", "https://e.it/a.xml")), Route::Publication,
            {{"a.xml", dataset()}, {"b.xml", lotWith("1234567CE7", "1234568DBA")}}},
        {"PUBBLICAZIONE-ANNO-DIVERSO", both, Route::Publication,
            {{"a.xml", dataset()},
                {"b.xml", replaced(otherLot, "<annoRiferimento>2023", "<annoRiferimento>2022")}}},
        {"PUBBLICAZIONE-ENTE-DIVERSO", both, Route::Publication,
            {{"a.xml", dataset()},
                {"b.xml", replaced(otherLot, "<entePubblicatore>E", "<entePubblicatore>F")}}},
        {"PUBBLICAZIONE-CIG-RIPETUTO", both, Route::Publication,
            {{"a.xml", dataset()}, {"b.xml", lotWith("Lavori", "Opere")}}},
        {"FILE-COPIA", both, Route::Publication, {{"a.xml", dataset()}, {"b.xml", dataset()}}},
        {"PUBBLICAZIONE-AGGIORNAMENTO-SUCCESSIVO", index(indexed("a", "https://e.it/a.xml")),
            Route::Publication,
            {{"a.xml",
                metadataWith("<dataUltimoAggiornamentoDataset>2024-01-31",
                    "<dataUltimoAggiornamentoDataset>2024-02-15")}}},
    };
}

// A finding as a case makes it: its code and its message.
struct Made {
    // Both texts are owned copies, since the finding list and the parsed JSON they come from end
    // with madeBy.
    std::string code;
    std::string message;
};

// The findings a case's file is found to have, made the case's way.
std::vector<Made> madeBy(const Case& c)
{
    FindingList findings;
    const test::TempDir dir;
    // Check and Workbook fill the finding list and leave the switch for the loop at the end. The
    // two command routes have no list to hand over, so they read the findings back from the
    // printed output and return from inside.
    switch (c.route) {
    case Route::Check: {
        NoProgress progress;
        (void)checkBytes(c.file, "file:///t.xml", findings, progress);
        break;
    }
    case Route::CommandLine:
    case Route::Publication: {
        CheckCommand command;
        // Nothing writes this file, so opening it fails. The Publication route replaces the path
        // with its folder below.
        command.files = {(dir.path() / "mancante.xml").string()};
        if (c.route == Route::Publication) {
            dir.write("indice.xml", c.file);
            for (const auto& [name, bytes] : c.beside)
                dir.write(name, bytes);
            // The folder is given rather than the index, so that the files beside it are checked
            // too, even one the index does not list.
            command.files = {test::textOf(dir.path())};
        }
        command.json = true;
        std::ostringstream out;
        std::ostringstream err;
        (void)runCheck(command, out, err, false);
        std::vector<Made> made;
        std::istringstream lines(out.str());
        // The JSON output is read as one object to a line. A line that does not parse, or has no
        // findings member, adds nothing.
        for (std::string line; std::getline(lines, line);) {
            const auto object = test::parseJson(line);
            const test::JsonValue* list = object ? object->member("findings") : nullptr;
            for (const test::JsonValue& finding :
                list ? list->items : std::vector<test::JsonValue>{})
                made.push_back({finding.member("code")->text, finding.member("message")->text});
        }
        return made;
    }
    case Route::Workbook: {
        const std::array columns{Column{"Testo", 10}};
        const Table table{"Prova", columns};
        XlsxWorkbook book((dir.path() / "t.xlsx").string(), "t.xlsx");
        // Set before the row is written and the book saved, so that a cut made in either step
        // lands in the list. The 40,000 characters of the case exceed the 32,767 that an Excel
        // cell can hold.
        book.reportCutsTo(findings);
        XlsxSheet& sheet = book.addSheet(table);
        const std::array cells{textCell(c.file)};
        sheet.row(cells);
        book.save();
        break;
    }
    }
    std::vector<Made> made;
    for (const Finding& finding : findings.findings)
        made.push_back({std::string(finding.code()), finding.message});
    return made;
}

std::vector<std::string> codesOf(const Case& c)
{
    std::vector<std::string> codes;
    for (const Made& made : madeBy(c))
        codes.push_back(made.code);
    return codes;
}

TEST(FindingKinds, EveryKindIsMadeByAFileOfItsOwn)
{
    const std::vector<Case> all = cases();
    // The loop runs over the program's own list of kinds, not over the table, so a new kind
    // without a case fails the test.
    for (const FindingKind* kind : findingKinds()) {
        const auto c = std::find_if(
            all.begin(), all.end(), [&](const Case& made) { return made.code == kind->code; });
        // Stops the test, because the iterator is dereferenced next. The checks after it let the
        // loop go on to the other kinds.
        ASSERT_NE(c, all.end()) << "no file makes " << kind->code;
        const std::vector<std::string> codes = codesOf(*c);
        EXPECT_NE(std::find(codes.begin(), codes.end(), kind->code), codes.end())
            << kind->code << " is not made; found " << ::testing::PrintToString(codes);
        // Compares addresses: looking up the code must give this very entry, so two kinds sharing
        // one code would fail here.
        EXPECT_EQ(findingKind(kind->code), kind);
    }
    // As each kind has found its case above, equal sizes also rule out a code listed twice in the
    // table.
    EXPECT_EQ(all.size(), findingKinds().size()); // no case for a kind that does not exist
}

// Every kind's message speaks the run's language: the table's files once more,
// in German, each message German with the file's values quoted as they are.
TEST(FindingKinds, EveryKindIsToldInGerman)
{
    // The messages of the case's own kind.
    auto messagesOf = [](const Case& c) {
        std::vector<std::string> messages;
        for (const Made& made : madeBy(c)) {
            // Other findings of the same file are left out, so a failure is reported under the
            // kind whose message is at fault.
            if (made.code == c.code)
                messages.push_back(made.message);
        }
        return messages;
    };
    for (const Case& c : cases()) {
        const std::vector<std::string> italian = messagesOf(c);
        std::vector<std::string> german;
        {
            // Lives only in this inner block, so the next case's Italian run is not made in
            // German.
            const test::InGerman inGerman;
            german = messagesOf(c);
        }
        // The loop below pairs the messages by position, so both runs must give the same number of
        // them.
        ASSERT_EQ(german.size(), italian.size()) << c.code;
        // Two empty lists would be equal in size and pass without a single message being compared.
        ASSERT_FALSE(german.empty()) << c.code;
        for (std::size_t i = 0; i < german.size(); ++i) {
            // A message that was never translated is the same in both runs and fails here. The
            // word search after it catches one that is only partly translated, and names each word
            // it finds.
            EXPECT_NE(german[i], italian[i]) << c.code;
            for (const std::string& word : test::italianWordsIn(german[i]))
                ADD_FAILURE() << c.code << ": the Italian word \"" << word
                              << "\" in: " << german[i];
        }
    }
}

} // namespace
} // namespace esiti
