// The check of whole files: the findings the format's facts list for the real
// files, and the behaviours of each kind of finding on small files of our own.
#include "FileCheck.h"

#include "Identifiers.h"
#include "Language.h"
#include "XsdValues.h"

#include "GermanText.h"
#include "SchemaOracle.h"
#include "TestFiles.h"
#include "ValidDataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace esiti {
namespace {

namespace fs = std::filesystem;

// What one run of the check leaves behind, kept as plain values so that a test can question it
// after the finding list and the progress object are gone.
struct Checked {
    CheckSummary summary;
    std::vector<Finding> findings;

    // Gives copies, in the order the findings stand in the list. Where no finding has the code the
    // result is empty, so the tests assert the size before they index into it.
    std::vector<Finding> withCode(std::string_view code) const
    {
        std::vector<Finding> found;
        for (const Finding& finding : findings) {
            if (finding.code() == code)
                found.push_back(finding);
        }
        return found;
    }
    // The places the findings of that code were made in: a finding made again in
    // later lots counts each.
    std::size_t placesOf(std::string_view code) const
    {
        // The finding itself stands for its first lot, and alsoInLots holds the later ones. A
        // finding of lot 3 with alsoInLots 4 and 7 therefore adds 1 + 2 = 3 places, though
        // withCode returns it as one.
        std::size_t places = 0;
        for (const Finding& finding : withCode(code))
            places += 1 + finding.alsoInLots.size();
        return places;
    }
    // A set, so equal values of several findings fall together: it tells which values were found,
    // not how many times. Counts have to come from withCode or placesOf.
    std::set<std::string> valuesOf(std::string_view code) const
    {
        std::set<std::string> values;
        for (const Finding& finding : withCode(code))
            values.insert(finding.value);
        return values;
    }
};

// Checks bytes held in memory, so that a small file can be written inside the test itself. The
// schema is chosen from the metadata unless a test forces a version.
Checked checked(const std::string& xml, SchemaChoice schema = SchemaChoice::FromMetadata)
{
    FindingList list;
    NoProgress progress;
    Checked result;
    result.summary = checkBytes(xml, "file:///t.xml", list, progress, {schema});
    // The findings are moved out once the check has returned. The list is local and is not read
    // again, so emptying it costs nothing.
    result.findings = std::move(list.findings);
    return result;
}

// Goes through checkFile with a path, so that the reading from disk is tested too, where checked
// hands over bytes already in memory.
Checked checkedRealFile(const std::string& name)
{
    FindingList list;
    NoProgress progress;
    Checked result;
    result.summary = checkFile((test::sharedFolder() / "realdata" / name).string(), list, progress);
    result.findings = std::move(list.findings);
    return result;
}

// Looks for one file as the sign of the whole folder. If that file is there and another real file
// is missing, the tests run and fail instead of being skipped.
bool haveRealFiles()
{
    return fs::exists(test::sharedFolder() / "realdata" / "sito-2022.xml");
}

// GTEST_SKIP returns from the function it is written in. This is therefore a macro and not a
// function: inside a helper it would leave the helper alone, and the test would go on to open the
// files. It has to stand before the first checkedRealFile of a test.
#define REQUIRE_REAL_FILES()                                                                       \
    if (!haveRealFiles())                                                                          \
    GTEST_SKIP() << "the real files are not in " << (test::sharedFolder() / "realdata").string()

TEST(CheckRealFiles, Sito2022)
{
    REQUIRE_REAL_FILES();
    const Checked sito = checkedRealFile("sito-2022.xml");
    EXPECT_EQ(versionName(sito.summary), "1.1");
    EXPECT_TRUE(sito.summary.schemaValid);
    EXPECT_EQ(sito.summary.lots, 1220u);
    // The sums are compared as decimal text, so the comparison is exact to the cent and no
    // rounding of a floating point number can hide a difference.
    EXPECT_EQ(sito.summary.awarded.decimalText(), "13215132.51");
    EXPECT_EQ(sito.summary.paid.decimalText(), "10743846.89");
    EXPECT_EQ(sito.valuesOf("CIG-MALFORMATO"),
        (std::set<std::string>{"X79OD48F4B", "Z3DZ6A3041", "867656826G"}));
    const auto wrongCheck = sito.withCode("CIG-CONTROLLO");
    ASSERT_EQ(wrongCheck.size(), 1u);
    EXPECT_EQ(wrongCheck[0].value, "XFA15687FA");
    // Three CIGs are one character away: none of them is proposed.
    EXPECT_NE(wrongCheck[0].message.find("3 CIG validi ne differiscono per un solo carattere"),
        std::string::npos);
    EXPECT_EQ(wrongCheck[0].suggestion, std::nullopt);
    EXPECT_EQ(sito.withCode("CIG-RIPETUTO").size(), 3u);
    EXPECT_EQ(sito.withCode("DATE-INVERTITE").size(), 6u);
    const auto years = sito.withCode("DATA-ANNO-ANOMALO");
    // Places are counted here, not findings: a wrong year that comes back in later lots is one
    // finding with several lots, so the size of years may be smaller than 10.
    EXPECT_EQ(sito.placesOf("DATA-ANNO-ANOMALO"), 10u);
    for (const Finding& finding : years)
        EXPECT_TRUE(finding.value.starts_with("2106") || finding.value.starts_with("2107"))
            << finding.value;
    EXPECT_EQ(sito.placesOf("PARTE-SENZA-IDENTIFICATIVO"), 1054u);
    std::set<std::string> groupings;
    // Cuts the message before the word that follows the two counts, leaving for example "Il
    // raggruppamento di 30 membri ha 15". The set then holds one entry for each pair of counts,
    // and the test does not depend on the rest of the sentence. Were the word not found, the whole
    // message would be kept.
    for (const Finding& finding : sito.withCode("RAGGRUPPAMENTO-PIU-MANDATARIE"))
        groupings.insert(finding.message.substr(0, finding.message.find(" mandatarie")));
    EXPECT_TRUE(groupings.contains("Il raggruppamento di 30 membri ha 15"));
    EXPECT_TRUE(groupings.contains("Il raggruppamento di 39 membri ha 20"));
    // Findings name their lot and CIG.
    EXPECT_EQ(wrongCheck[0].lot, 169u);
    EXPECT_EQ(wrongCheck[0].cig, "XFA15687FA");
    EXPECT_EQ(wrongCheck[0].line, 5333u);
    EXPECT_EQ(wrongCheck[0].element, "cig");
}

TEST(CheckRealFiles, Sito2022Small)
{
    REQUIRE_REAL_FILES();
    const Checked small = checkedRealFile("sito-2022-small.xml");
    EXPECT_TRUE(small.summary.schemaValid);
    const auto many = small.withCode("RAGGRUPPAMENTO-PIU-MANDATARIE");
    ASSERT_EQ(many.size(), 1u);
    EXPECT_NE(many[0].message.find("88 membri ha 43"), std::string::npos);
    const auto none = small.withCode("RAGGRUPPAMENTO-SENZA-MANDATARIA");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].element, "aggiudicatarioRaggruppamento");
}

TEST(CheckRealFiles, Terracina2013)
{
    REQUIRE_REAL_FILES();
    const Checked terracina = checkedRealFile("terracina-2013.xml");
    EXPECT_EQ(versionName(terracina.summary), "1.0");
    EXPECT_FALSE(terracina.summary.schemaValid);
    // One label is wrong in this file, and the message must quote it as it is written, with its
    // two blanks between DI and GARA. The search text below needs both of them.
    const auto label = terracina.withCode("SCHEMA-PROCEDURA");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_NE(
        label[0].message.find(
            "«06-PROCEDURA NEGOZIATA SENZA PREVIA INDIZIONE DI  GARA ART. 221 D.LGS. 163/2006»"),
        std::string::npos);
    // The ten zeros say that a lot has no CIG, so two lots with them do not repeat one another.
    // They are counted under CIG-ASSENTE instead.
    for (const Finding& finding : terracina.withCode("CIG-RIPETUTO"))
        EXPECT_NE(finding.value, "0000000000");
    EXPECT_EQ(terracina.placesOf("CIG-ASSENTE"), 2u);
    // One wrong CIG copied into 12 lots: one finding for its check characters, one
    // for its repeats, each naming every lot.
    std::vector<Finding> sameCig;
    // Gathers by value and not by code, in order to see the whole of what is said about one CIG.
    // The order of the list is kept, and the expectations on the first and second element depend
    // on it.
    for (const Finding& finding : terracina.findings) {
        if (finding.value == "76E0B83FA5")
            sameCig.push_back(finding);
    }
    ASSERT_EQ(sameCig.size(), 2u);
    EXPECT_EQ(sameCig[0].code(), "CIG-MALFORMATO");
    // Of the 12 lots one is the finding's own, which leaves 11 in alsoInLots.
    EXPECT_EQ(sameCig[0].alsoInLots.size(), 11u);
    EXPECT_NE(sameCig[0].message.find("Ripetuto in 12 lotti: " + std::to_string(sameCig[0].lot)),
        std::string::npos);
    EXPECT_EQ(sameCig[1].code(), "CIG-RIPETUTO");
    // The first lot to use a CIG is not a repeat of anything. Of the 12 lots 11 are repeats: the
    // finding's own lot is one and alsoInLots has the other 10.
    EXPECT_EQ(sameCig[1].alsoInLots.size(), 10u);
    // A long list of lots is cut short in the message, and the one left over is given as "e un
    // altro". The full list is still in alsoInLots.
    EXPECT_TRUE(sameCig[1].message.ends_with(", 31, 32 e un altro.")) << sameCig[1].message;
}

TEST(CheckRealFiles, OpenAvcp2014AndTheOthers)
{
    REQUIRE_REAL_FILES();
    const Checked openavcp = checkedRealFile("openavcp-2014-01.xml");
    // Lots are gathered in a set from both the finding's own lot and its later ones, because
    // several findings may speak of the same lot and it must count once.
    std::set<std::size_t> lotsWithND;
    for (const Finding& finding : openavcp.withCode("SCHEMA-CODICE-FISCALE")) {
        if (finding.value == "ND" && finding.element == "codiceFiscaleProp") {
            lotsWithND.insert(finding.lot);
            lotsWithND.insert(finding.alsoInLots.begin(), finding.alsoInLots.end());
        }
    }
    EXPECT_EQ(lotsWithND.size(), 5u);
    // A label with a blank at its end has to reach the finding with that blank still there.
    // Trimming it early would show the reader a value that looks right.
    bool trailingSpace = false;
    for (const Finding& finding : openavcp.withCode("SCHEMA-PROCEDURA"))
        trailingSpace = trailingSpace || finding.value.ends_with(" ");
    EXPECT_TRUE(trailingSpace);

    // The year 2017 and the new spelling: 1.1, chosen by the spelling.
    const Checked bra = checkedRealFile("bra-erroretag.xml");
    EXPECT_EQ(versionName(bra.summary), "1.1");
    EXPECT_TRUE(bra.summary.schemaValid);
    // An index is told apart by its content, since the choice of schema is left to the metadata
    // here as for the other files. Its version name is "indice" and not a number.
    for (const std::string index :
        {"milano-index-2015.xml", "unibo-index-2015.xml", "lavoro-index.xml"}) {
        const Checked checkedIndex = checkedRealFile(index);
        EXPECT_EQ(versionName(checkedIndex.summary), "indice") << index;
        EXPECT_TRUE(checkedIndex.summary.schemaValid) << index;
    }
    EXPECT_EQ(checkedRealFile("unibo-index-2015.xml").summary.datasets, 41u);
}

// A dataset of our own: the metadata of `version` and the lots given.
std::string dataset(const std::string& lots, const std::string& version = "1.1")
{
    return test::ValidDataset().version(version).xml(lots);
}

// The code and the name go into the XML as they are, without escaping. A caller that wants an
// ampersand in the text writes it escaped, and a caller that wants a text escaped twice can write
// that too.
std::string party(const std::string& element, const std::string& code, const std::string& name)
{
    return "<" + element + "><codiceFiscale>" + code + "</codiceFiscale><ragioneSociale>" + name
        + "</ragioneSociale></" + element + ">";
}

// A lot with the given CIG, label, participants, winners and amounts.
std::string lot(const std::string& cig, const std::string& participants = "",
    const std::string& winners = "", const std::string& awarded = "100.00",
    const std::string& paid = "100.00", const std::string& label = "01-PROCEDURA APERTA")
{
    // Amounts and labels are texts, so that a test can write ones the schema refuses, such as
    // "1.234,56". Participants and winners are pasted in as XML, which lets a test close the list
    // and open a second one inside it. The default amounts are equal, so they raise no finding
    // about what was paid.
    return test::ValidLot(cig)
        .participants(participants)
        .winners(winners)
        .awarded(awarded)
        .paid(paid)
        .label(label)
        .xml();
}

TEST(CheckFile, AFileThatIsNotWellFormedGivesTheReadersMessage)
{
    const Checked broken
        = checked("<legge190:pubblicazione xmlns:legge190=\"legge190_1_0\">\n<data>");
    EXPECT_EQ(versionName(broken.summary), "");
    EXPECT_FALSE(broken.summary.schemaValid);
    ASSERT_EQ(broken.findings.size(), 1u);
    EXPECT_EQ(broken.findings[0].code(), "XML-NON-BEN-FORMATO");
    EXPECT_EQ(broken.findings[0].severity(), Severity::Errore);
    EXPECT_EQ(broken.findings[0].line, 2u);
    EXPECT_EQ(broken.findings[0].message,
        "Il file finisce alla riga 2 prima che l'elemento <data> aperto alla riga 2 sia chiuso: il "
        "file è stato troncato (una copia o un invio interrotto). Rigenerarlo o ricopiarlo per "
        "intero. Dettaglio tecnico: «Premature end of data in tag data line 2».");
    EXPECT_EQ(broken.summary.errors, 1u);
}

// The faults people make, explained in Italian where the reader met them.
TEST(CheckFile, NotWellFormedFilesAreExplainedWithTheirRemedy)
{
    // The columns are the ones the reader stopped at, often just after the fault. In the first
    // case the ampersand is in column 10 of its line and the message says 11. With AT&T the reader
    // takes the T after the ampersand as the name of a reference and stops at column 11, where the
    // semicolon should have been.
    const struct {
        std::string xml;
        // Compared as the beginning of the message, so a case may give the whole text or just as
        // much as it is about. The first case carries the technical detail at the end, the later
        // ones leave it out.
        std::string message;
    } cases[] = {
        {"<r>\n<n>Rossi & Figli</n></r>",
            "Alla riga 2, colonna 11 c'è un carattere & scritto così com'è, per esempio in un nome "
            "come «Rossi & Figli»: in XML la & apre un riferimento. Scrivere &amp; al suo posto. "
            "Dettaglio tecnico: «xmlParseEntityRef: no name»."},
        {"<r><n>AT&T</n></r>", "Alla riga 1, colonna 11 c'è un carattere & scritto"},
        {"<r><n>a < b</n></r>",
            "Alla riga 1, colonna 10 c'è un carattere < dentro un testo: in XML apre un elemento. "
            "Scrivere &lt; al suo posto."},
        {"<r>\n<lotto><cig>1</cgi></lotto></r>",
            "Alla riga 2 il tag di chiusura </cgi> non corrisponde all'elemento <cig> aperto alla "
            "riga 2: chiudere gli elementi nell'ordine inverso a quello in cui sono aperti, con lo "
            "stesso nome."},
        {"<r>\n<data>\n<lotto>",
            "Il file finisce alla riga 3 prima che l'elemento <lotto> aperto "
            "alla riga 3 sia chiuso"},
        {"<?xml version=\"1.0\"?>\n<r><?xml version=\"1.0\"?></r>",
            "La dichiarazione <?xml ... ?> alla riga 2 non è all'inizio del file"},
        {"\n<?xml version=\"1.0\"?><r/>",
            "La dichiarazione <?xml ... ?> alla riga 2 non è all'inizio del file"},
        {"<r/>\n<r/>",
            "Alla riga 2, colonna 1 c'è altro contenuto dopo la fine dell'elemento "
            "principale"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>caff\xe8</r>",
            "Alla riga 2, colonna 8 ci sono byte che non appartengono alla codifica dichiarata"},
        {"<r>citt&agrave;</r>",
            "Alla riga 1, colonna 16 c'è il riferimento &agrave;, che XML non conosce"},
        {"", "Il file è vuoto o non contiene XML"},
    };
    // One finding is expected for each file, since nothing after the fault can be read: no schema
    // finding may be added on top. The text of the case is printed on failure because the cases
    // have no names.
    for (const auto& c : cases) {
        const Checked broken = checked(c.xml);
        ASSERT_EQ(broken.findings.size(), 1u) << c.xml;
        EXPECT_TRUE(broken.findings[0].message.starts_with(c.message))
            << c.xml << "\n"
            << broken.findings[0].message;
    }
}

TEST(CheckFile, ALabelOfTheOtherVersionNamesTheRightOne)
{
    // The fourth and fifth arguments are the amounts, given here just to reach the label behind
    // them. The label is one of version 1.0 in a file that declares 1.1.
    const Checked new11 = checked(dataset(lot("1234567CE7", "", "", "1", "1",
        "04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE DEL BANDO")));
    const auto wrong = new11.withCode("SCHEMA-PROCEDURA");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_NE(wrong[0].message.find("scrivere «04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE»"),
        std::string::npos)
        << wrong[0].message;
    EXPECT_EQ(wrong[0].lot, 1u);
    EXPECT_EQ(wrong[0].cig, "1234567CE7");

    // Wrong labels coming back in later lots each keep their own mend.
    const std::string other = "04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE DEL BANDO";
    const auto labelled
        = [](const std::string& label) { return lot("1234567CE7", "", "", "1", "1", label); };
    // Lots 1 and 3 have the same wrong label and lot 2 another. Findings are joined by what they
    // say, not by being neighbours: lot 3 goes to the finding of lot 1, and the suggestion of lot
    // 2 must not slip into it.
    const auto mixed
        = checked(dataset(labelled(other) + labelled("23-affidamento diretto") + labelled(other)))
              .withCode("SCHEMA-PROCEDURA");
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0].alsoInLots, (std::vector<std::size_t>{3}));
    EXPECT_EQ(mixed[0].suggestion, "04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE");
    EXPECT_EQ(mixed[1].lot, 2u);
    EXPECT_EQ(mixed[1].suggestion, "23-AFFIDAMENTO DIRETTO");

    // The other way round: a label that is right in 1.1 is wrong in a 1.0 file, and the message
    // gives the longer wording 1.0 has for the same number.
    const Checked old10
        = checked(dataset(lot("1234567CE7", "", "", "1", "1", "23-AFFIDAMENTO DIRETTO"), "1.0"));
    ASSERT_EQ(old10.withCode("SCHEMA-PROCEDURA").size(), 1u);
    EXPECT_NE(old10.withCode("SCHEMA-PROCEDURA")[0].message.find(
                  "«23-AFFIDAMENTO IN ECONOMIA - AFFIDAMENTO DIRETTO»"),
        std::string::npos);
    // Forced, the same 1.0 file is held to 1.1.
    const Checked forced
        = checked(dataset(lot("1234567CE7", "", "", "1", "1", "23-AFFIDAMENTO DIRETTO"), "1.0"),
            SchemaChoice::Version11);
    EXPECT_EQ(versionName(forced.summary), "1.1");
    EXPECT_TRUE(forced.withCode("SCHEMA-PROCEDURA").empty());
    EXPECT_EQ(forced.withCode("SCHEMA-ELEMENTO-INATTESO").size(), 1u); // dataPubbicazioneDataset
}

TEST(CheckFile, ADefaultNamespaceOnTheRootIsExplained)
{
    std::string xml = dataset(lot("1234567CE7"));
    // 23 is the length of the start of the root's tag, up to the end of its name, so the text is
    // replaced by itself with a default namespace added. Children written without a prefix then
    // belong to that namespace, which the schema does not expect of them.
    xml.replace(
        xml.find("<legge190:pubblicazione"), 23, "<legge190:pubblicazione xmlns=\"legge190_1_0\"");
    const Checked result = checked(xml);
    EXPECT_FALSE(result.summary.schemaValid);
    const auto wrong = result.withCode("SCHEMA-NAMESPACE");
    ASSERT_EQ(wrong.size(), 2u); // metadata and data, and nothing after them
    EXPECT_NE(
        wrong[0].message.find("la radice dichiara il namespace predefinito"), std::string::npos);
    EXPECT_EQ(result.summary.lots, 1u); // its lots are checked all the same
}

TEST(CheckFile, CigsAreCheckedAndAFindingMadeInSeveralLotsIsGivenOnce)
{
    // Seven lots: 1 and 2 without a CIG, 3, 4 and 7 with the same wrong check characters, 5 in
    // lower case and 6 empty. The lot numbers in the expectations below follow this order.
    const Checked result = checked(dataset(lot("0000000000") + lot("0000000000") + lot("1234567CE8")
        + lot("1234567CE8") + lot("1234567ce7") + lot("") + lot("1234567CE8")));
    ASSERT_EQ(result.withCode("CIG-ASSENTE").size(), 1u);
    EXPECT_EQ(result.withCode("CIG-ASSENTE")[0].lot, 1u);
    EXPECT_EQ(result.withCode("CIG-ASSENTE")[0].alsoInLots, (std::vector<std::size_t>{2}));
    ASSERT_EQ(result.withCode("CIG-RIPETUTO").size(), 1u); // not the no-CIG ones
    // Lot 3 is the first to use the CIG, so the repeats start at lot 4 and their message points
    // back to lot 3. The finding on the check characters starts at lot 3, because the CIG is wrong
    // there already.
    EXPECT_EQ(result.withCode("CIG-RIPETUTO")[0].lot, 4u);
    EXPECT_EQ(result.withCode("CIG-RIPETUTO")[0].alsoInLots, (std::vector<std::size_t>{7}));
    EXPECT_NE(result.withCode("CIG-RIPETUTO")[0].message.find("lotto 3"), std::string::npos);
    const auto wrong = result.withCode("CIG-CONTROLLO");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0].alsoInLots, (std::vector<std::size_t>{4, 7}));
    EXPECT_TRUE(wrong[0].message.ends_with(" Ripetuto in 3 lotti: 3, 4, 7.")) << wrong[0].message;
    // The summary counts every place to mend.
    EXPECT_EQ(result.summary.errors, 4u); // three wrong check characters, one empty CIG
    EXPECT_EQ(result.withCode("CIG-FORMA").size(), 1u); // lower case, checked as upper
    EXPECT_EQ(result.withCode("CIG-MALFORMATO").size(), 1u); // the empty one
    // Lot 7 adds its number to findings that already exist, so the last one in the list is not its
    // own. That last finding has no CIG at all, which is told apart from an empty text.
    EXPECT_EQ(result.findings.back().cig, std::nullopt);
}

TEST(CheckFile, AFindingMadeTwiceInOneLotIsToldAtBothItsLines)
{
    // A party both among the participants and the winners, then in a later lot.
    const std::string wrong = party("partecipante", "00987650321", "Alfa");
    const std::string winner = party("aggiudicatario", "00987650321", "Alfa");
    // The same wrong code stands twice in lot 1, as participant and as winner, and once in lot 2.
    // alsoInLots holds lot numbers and cannot express a second line of the same lot, so the second
    // place in lot 1 becomes a finding of its own, and lot 2 joins the first.
    const Checked result
        = checked(dataset(lot("1234567CE7", wrong, winner) + lot("1234568CE2", wrong)));
    const auto told = result.withCode("PIVA-CONTROLLO");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].lot, 1u);
    EXPECT_EQ(told[0].alsoInLots, (std::vector<std::size_t>{2}));
    EXPECT_TRUE(told[0].message.ends_with(" Ripetuto in 2 lotti: 1, 2.")) << told[0].message;
    EXPECT_EQ(told[1].lot, 1u);
    EXPECT_GT(told[1].line, told[0].line);
    EXPECT_TRUE(told[1].alsoInLots.empty());
    // Two findings and one later lot: 2 + 1 = 3 places.
    EXPECT_EQ(result.placesOf("PIVA-CONTROLLO"), 3u); // every place still counts
}

TEST(CheckFile, PartiesGroupingsAndWinners)
{
    // One lot that the schema accepts and that still holds one example of each finding about
    // parties, to show that these checks go beyond the schema. Alfa is there twice as a
    // participant and once as a winner, and the winning grouping has Beta and Gamma again but no
    // leader.
    const std::string single = party("partecipante", "00435970587", "Alfa");
    const std::string grouping
        = "<raggruppamento><membro><codiceFiscale>03717710010</codiceFiscale>"
          "<ragioneSociale>Beta</ragioneSociale><ruolo>02-MANDATARIA</ruolo>"
          "</membro><membro><identificativoFiscaleEstero>DE12</identificativoFiscaleEstero>"
          "<ragioneSociale>Gamma</ragioneSociale><ruolo>01-MANDANTE</ruolo>"
          "</membro></raggruppamento>";
    const std::string leaderless
        = "<aggiudicatarioRaggruppamento><membro><codiceFiscale>03717710010"
          "</codiceFiscale><ragioneSociale>Beta</ragioneSociale><ruolo>"
          "01-MANDANTE</ruolo></membro><membro><identificativoFiscaleEstero>"
          "de12</identificativoFiscaleEstero><ragioneSociale>Gamma"
          "</ragioneSociale><ruolo>03-ASSOCIATA</ruolo></membro>"
          "</aggiudicatarioRaggruppamento>";
    const std::string anonymous
        = "<partecipante><ragioneSociale>Nessuno</ragioneSociale></partecipante>";
    const std::string italianAbroad = "<partecipante><identificativoFiscaleEstero>RSSMRA85T10A562S"
                                      "</identificativoFiscaleEstero><ragioneSociale>Rossi"
                                      "</ragioneSociale></partecipante>";
    const Checked result
        = checked(dataset(lot("1234567CE7", grouping + single + single + anonymous + italianAbroad,
            leaderless + party("aggiudicatario", "00246180590", "Delta")
                + party("aggiudicatario", "00435970587", "Alfa"))));
    EXPECT_TRUE(result.summary.schemaValid);
    EXPECT_EQ(result.withCode("PARTECIPANTE-RIPETUTO").size(), 1u);
    ASSERT_EQ(result.withCode("PARTE-SENZA-IDENTIFICATIVO").size(), 1u);
    EXPECT_EQ(result.withCode("PARTE-SENZA-IDENTIFICATIVO")[0].value, "Nessuno"); // its name
    EXPECT_EQ(result.withCode("ESTERO-ITALIANO").size(), 1u);
    EXPECT_EQ(result.withCode("RAGGRUPPAMENTO-SENZA-MANDATARIA").size(), 1u);
    // The grouping's members match by their codes, in any case; Delta took no part.
    ASSERT_EQ(result.withCode("AGGIUDICATARIO-NON-PARTECIPANTE").size(), 1u);
    EXPECT_EQ(result.withCode("AGGIUDICATARIO-NON-PARTECIPANTE")[0].value, "00246180590");
    // A grouping counts as one participant or one winner, however many members it has. The
    // participants are one grouping, Alfa twice, the party without a code and the Italian code in
    // the foreign field, which makes 5. The winners are the grouping, Delta and Alfa, 3.
    EXPECT_EQ(result.summary.participants, 5u);
    EXPECT_EQ(result.summary.winners, 3u);
    EXPECT_EQ(result.summary.groupings, 2u);
}

// As ANAC's schema has it, a grouping's parties are its membro elements alone, and a
// lot has one list of participants; a second list, against the schema, still holds
// parties. The check sees the parties the export lists: every list, members only.
TEST(CheckFile, PartiesAreThoseOfEveryListAndOnlyTheMembersOfAGrouping)
{
    const std::string winners = "<aggiudicatarioRaggruppamento>"
                                "<membro><codiceFiscale>03717710010</codiceFiscale><ragioneSociale>"
                                "Beta</ragioneSociale><ruolo>02-MANDATARIA</ruolo></membro>"
                                "<membro><codiceFiscale>00435970587</codiceFiscale><ragioneSociale>"
                                "Alfa</ragioneSociale><ruolo>01-MANDANTE</ruolo></membro>"
                                "<partecipante><ragioneSociale>Intruso</ragioneSociale>"
                                "</partecipante></aggiudicatarioRaggruppamento>";
    // The text closes the list of participants and opens another, which the lot builder pastes in
    // unchanged. Alfa is in the first list and Beta in the second, so a check that stopped at the
    // first would report Beta as a winner who took no part.
    const Checked result = checked(dataset(lot("1234567CE7",
        party("partecipante", "00435970587", "Alfa") + "</partecipanti><partecipanti>"
            + party("partecipante", "03717710010", "Beta"),
        winners)));
    EXPECT_FALSE(result.summary.schemaValid); // the second list and the stray element
    EXPECT_EQ(result.withCode("SCHEMA-ELEMENTO-INATTESO").size(), 2u);
    EXPECT_TRUE(result.withCode("AGGIUDICATARIO-NON-PARTECIPANTE").empty()); // Beta took part
    EXPECT_TRUE(result.withCode("PARTE-SENZA-IDENTIFICATIVO").empty()); // not a party
    EXPECT_EQ(result.summary.participants, 2u);
    EXPECT_EQ(result.summary.winners, 1u); // the grouping
}

TEST(CheckFile, AmountsDatesAndTheSummary)
{
    // The awarded and paid amounts are 0 and 10, then 100 and 150.5, then 100 and 250, and last
    // one that is no valid amount and 1. The second pair is over the award but not over its double
    // of 200, the third is over both and is told as the double alone.
    const Checked result = checked(
        dataset(lot("1234567CE7", "", party("aggiudicatario", "00435970587", "A"), "0", "10")
            + lot("999999943B", "", "", "100.00", "150.5") + lot("00000010D3", "", "", "100", "250")
            + lot("ZD30000001", "", "", "1.234,56", "1", "23-AFFIDAMENTO DIRETTO")));
    EXPECT_EQ(result.withCode("IMPORTO-ZERO-AGGIUDICATO").size(), 1u);
    EXPECT_EQ(result.withCode("IMPORTO-LIQUIDATO-MAGGIORE").size(), 1u);
    // Paid where nothing was awarded is told so, never as "over twice 0,00 €".
    ASSERT_EQ(result.withCode("IMPORTO-LIQUIDATO-SENZA-AGGIUDICATO").size(), 1u);
    EXPECT_EQ(result.withCode("IMPORTO-LIQUIDATO-SENZA-AGGIUDICATO")[0].message,
        "Sono state liquidate somme (10,00 €) ma l'importo aggiudicato è zero: non risulta "
        "aggiudicato nulla. Controllare gli importi.");
    ASSERT_EQ(result.withCode("IMPORTO-LIQUIDATO-DOPPIO").size(), 1u); // 250 over 100
    EXPECT_EQ(result.withCode("IMPORTO-LIQUIDATO-DOPPIO")[0].message,
        "Le somme liquidate (250,00 €) superano il doppio dell'importo aggiudicato (100,00 €): "
        "controllare gli importi.");
    EXPECT_EQ(result.withCode("SCHEMA-IMPORTO").size(), 1u);
    // 0 + 100 + 100 = 200.00, and paid 10 + 150.5 + 250 + 1 = 411.50. The fourth lot adds its
    // valid paid amount although its awarded one is refused, and it is not reported as paid
    // without an award, since its award is unknown and not zero.
    EXPECT_EQ(result.summary.awarded.decimalText(), "200.00"); // the invalid amount left out
    EXPECT_EQ(result.summary.paid.decimalText(), "411.50");
    EXPECT_EQ(result.summary.lots, 4u);
    // Lots are counted by the text of their label. Asking with at makes a missing label end the
    // test with an exception, where the index operator would quietly give a zero, or not compile
    // on a const map.
    EXPECT_EQ(result.summary.procedures.at("01-PROCEDURA APERTA"), 3u);
    EXPECT_EQ(result.summary.procedures.at("23-AFFIDAMENTO DIRETTO"), 1u);
    EXPECT_EQ(result.summary.errors, 1u);
    // The findings other than the error are five: zero awarded, more paid than awarded, paid
    // without an award, paid over the double, and the winner who took no part. One of them is a
    // note, which leaves 4 warnings.
    EXPECT_EQ(result.summary.warnings, 4u); // with the winner who took no part
    EXPECT_EQ(result.summary.notes, 1u);
}

TEST(CheckFile, ALastUpdateBeforeThePublication)
{
    // A few days before is usual (the data were taken out then): a note; more is a warning.
    const struct {
        const char* updated;
        const char* code;
        const char* message;
    } cases[] = {
        {"2024-01-30", "DATE-AGGIORNAMENTO-VICINO",
            "L'ultimo aggiornamento (2024-01-30) è anteriore di 1 giorno alla pubblicazione "
            "(2024-01-31): di solito è la data in cui i dati sono stati estratti."},
        {"2024-01-24", "DATE-AGGIORNAMENTO-VICINO", nullptr},
        {"2024-01-23", "DATE-AGGIORNAMENTO",
            "L'ultimo aggiornamento (2024-01-23) è anteriore di 8 giorni alla pubblicazione "
            "(2024-01-31): controllare le date dei metadati."},
        {"2023-03-01", "DATE-AGGIORNAMENTO", nullptr},
        {"2024-01-31", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        std::string xml = dataset(lot("1234567CE7"));
        const std::string updated = "<dataUltimoAggiornamentoDataset>2024-01-31";
        // The text to replace must be in the data set. If its default date ever changes, find
        // gives npos and replace throws std::out_of_range, so the test fails loudly instead of
        // checking an unchanged file.
        xml.replace(xml.find(updated), updated.size(),
            std::string("<dataUltimoAggiornamentoDataset>") + c.updated);
        const Checked result = checked(xml);
        const auto near = result.withCode("DATE-AGGIORNAMENTO-VICINO");
        const auto far = result.withCode("DATE-AGGIORNAMENTO");
        // The two codes are added together to make sure that a date never gets the note and the
        // warning at once.
        EXPECT_EQ(near.size() + far.size(), c.code ? 1u : 0u) << c.updated;
        if (!c.code)
            continue;
        const auto& found = near.empty() ? far : near;
        ASSERT_EQ(found.size(), 1u) << c.updated;
        EXPECT_EQ(found[0].code(), c.code) << c.updated;
        if (c.message) {
            EXPECT_EQ(found[0].message, c.message);
        }
    }
    // In German the dates inside the sentence as 23.01.2024.
    const test::InGerman german;
    std::string xml = dataset(lot("1234567CE7"));
    const std::string updated = "<dataUltimoAggiornamentoDataset>2024-01-31";
    xml.replace(xml.find(updated), updated.size(), "<dataUltimoAggiornamentoDataset>2024-01-23");
    const auto far = checked(xml).withCode("DATE-AGGIORNAMENTO");
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].message,
        "Die letzte Aktualisierung (23.01.2024) liegt 8 Tage vor der Veröffentlichung "
        "(31.01.2024): die Datumsangaben der Metadaten überprüfen.");
}

TEST(CheckFile, TaxCodesOfTheRightLengthButTheWrongMakeUp)
{
    // The first code has 16 characters with a letter O where a zero belongs. The other two have
    // 11, and the length decides what they are measured against: RSSMRA85T10 looks like the start
    // of a person's code but is told as a numeric code that is not all digits.
    const Checked result = checked(dataset(lot("1234567CE7",
        party("partecipante", "RSSMRA85T1OA562S", "A") + party("partecipante", "0043597058A", "B")
            + party("partecipante", "RSSMRA85T10", "C"))));
    std::vector<std::string> messages;
    // Filtered by element and not by finding code, so the test holds that these three messages are
    // the whole of what is said about the tax codes, in the order of the parties.
    for (const Finding& finding : result.findings) {
        if (finding.element == "codiceFiscale")
            messages.push_back(finding.message);
    }
    EXPECT_EQ(messages,
        (std::vector<std::string>{
            "Il codice «RSSMRA85T1OA562S» in codiceFiscale ha 16 caratteri ma non la forma di un "
            "codice fiscale di persona fisica: 6 lettere, 2 cifre, 1 lettera, 2 cifre, 1 lettera, "
            "3 cifre e 1 lettera (al posto delle cifre possono stare le lettere LMNPQRSTUV), in "
            "maiuscolo.",
            "Il codice «0043597058A» in codiceFiscale ha 11 caratteri ma non sono tutte cifre: una "
            "partita IVA o un codice fiscale numerico è fatto di 11 cifre.",
            "Il codice «RSSMRA85T10» in codiceFiscale ha 11 caratteri ma non sono tutte cifre: una "
            "partita IVA o un codice fiscale numerico è fatto di 11 cifre."}));
}

TEST(CheckFile, ItalianCodesMistypedAsForeignTextsEscapedTwiceAndTheReferenceYear)
{
    auto foreign = [](const std::string& code) {
        return "<partecipante><identificativoFiscaleEstero>" + code
            + "</identificativoFiscaleEstero><ragioneSociale>X</ragioneSociale></partecipante>";
    };
    // Of the six foreign codes two are plainly Italian and wrong, and 2720290598 is Italian with
    // its zero lost. The other three must raise no finding of this kind: 0043597058 does not
    // become valid with a zero in front, 12345678901 fails its check without an IT to show its
    // country, and DE123456789 is foreign. The name at the end holds two characters escaped twice.
    std::string xml = dataset(lot("1234567CE7",
        foreign("VVRBRN80M48B777D") + foreign("IT00435970588") + foreign("0043597058")
            + foreign("2720290598") + foreign("12345678901") + foreign("DE123456789")
            + party("partecipante", "2720290598", "Y")
            + party("partecipante", "00435970587", "Rossi &amp;amp; Figli &amp;#39;")));
    // 2107 lies outside the range of years the check accepts at all, so the message speaks of the
    // range and not of the distance from the publication.
    const std::string year = "<annoRiferimento>2023";
    xml.replace(xml.find(year), year.size(), "<annoRiferimento>2107");
    const Checked result = checked(xml);

    // A person's code by its make-up, or IT and 11 digits, failing its check: an error.
    std::vector<std::string> wrong;
    for (const Finding& finding : result.withCode("ESTERO-ITALIANO-ERRATO"))
        wrong.push_back(finding.message);
    EXPECT_EQ(wrong,
        (std::vector<std::string>{
            "«VVRBRN80M48B777D» è un codice fiscale italiano che non torna: un carattere è stato "
            "trascritto male, non per forza l'ultimo. Verificarlo con il servizio di verifica del "
            "codice fiscale dell'Agenzia delle Entrate. Il codice giusto va indicato in "
            "codiceFiscale, senza prefisso del paese.",
            "«IT00435970588» è una partita IVA italiana che non torna: una cifra è stata "
            "trascritta male, non per forza l'ultima. Verificarlo con i servizi di verifica del "
            "codice fiscale o della partita IVA dell'Agenzia delle Entrate. Il codice giusto va "
            "indicato in codiceFiscale, senza prefisso del paese."}));
    // 10 digits that make a partita IVA with the zero a spreadsheet dropped, in either field.
    EXPECT_EQ(result.valuesOf("ESTERO-ITALIANO"), std::set<std::string>{"2720290598"});
    EXPECT_EQ(result.withCode("ESTERO-ITALIANO")[0].suggestion, "02720290598");
    EXPECT_EQ(result.withCode("ESTERO-ITALIANO")[0].message,
        "«2720290598» è una partita IVA italiana che ha perso lo zero iniziale, come fa un foglio "
        "di calcolo che la legge come un numero: va indicata in codiceFiscale. In codiceFiscale "
        "scrivere «02720290598».");
    EXPECT_EQ(result.withCode("ESTERO-ITALIANO-ERRATO")[0].suggestion, std::nullopt);
    // The same ten digits were also written in codiceFiscale, where a different check reports
    // them. The loop looks for the element and the end of the message, so it does not matter under
    // which code that finding is made.
    bool toldInTheCodeField = false;
    for (const Finding& finding : result.findings)
        toldInTheCodeField = toldInTheCodeField
            || (finding.element == "codiceFiscale"
                && finding.message.ends_with("Scrivere «02720290598»."));
    EXPECT_TRUE(toldInTheCodeField);

    ASSERT_EQ(result.withCode("TESTO-CODIFICATO-DUE-VOLTE").size(), 1u); // one per text
    EXPECT_EQ(result.withCode("TESTO-CODIFICATO-DUE-VOLTE")[0].message,
        "Il testo di ragioneSociale contiene «&amp;» come testo: il carattere è stato codificato "
        "due volte (nel file c'è &amp;amp;). Scrivere il carattere una volta sola.");

    ASSERT_EQ(result.valuesOf("DATA-ANNO-ANOMALO"), std::set<std::string>{"2107"});
    EXPECT_EQ(result.withCode("DATA-ANNO-ANOMALO")[0].message,
        "L'anno di riferimento 2107 è fuori dal 2000-2100: probabilmente un errore di battitura.");
}

// A message and its suggestion never disagree: every "scrivere «X»" in the
// message is the suggestion, and a suggestion is always told so.
void expectMessageAgreesWithSuggestion(const Finding& finding)
{
    const std::string& message = finding.message;
    if (currentLanguage() == Language::German) {
        // "„X“ schreiben": the value before the verb.
        constexpr std::string_view Write = "“ schreiben";
        for (std::size_t at = message.find(Write); at != std::string::npos;
             at = message.find(Write, at + 1)) {
            // at is the closing quotation mark, so the value starts at the nearest opening mark
            // before it. That mark takes several bytes in UTF-8, hence its size is added and not
            // 1. If the message names a value and there is no suggestion, the comparison with the
            // empty optional fails, as it should.
            const std::size_t start = message.rfind("„", at) + std::string_view("„").size();
            EXPECT_EQ(finding.suggestion, message.substr(start, at - start))
                << finding.code() << ": " << message;
        }
        // The other direction: a suggestion that the sentence does not mention would otherwise
        // pass, because the loop above has nothing to look at.
        if (finding.suggestion) {
            EXPECT_NE(message.find("„" + *finding.suggestion + "“ schreiben"), std::string::npos)
                << finding.code() << ": " << message;
        }
        return;
    }
    // The first letter is left out so that the search meets "Scrivere" at the start of a sentence
    // and "scrivere" inside one.
    constexpr std::string_view Write = "crivere «";
    for (std::size_t at = message.find(Write); at != std::string::npos;
         at = message.find(Write, at + 1)) {
        const std::size_t start = at + Write.size();
        const std::string told = message.substr(start, message.find("»", start) - start);
        EXPECT_EQ(finding.suggestion, told) << finding.code() << ": " << message;
    }
    if (finding.suggestion) {
        EXPECT_NE(message.find("rivere «" + *finding.suggestion + "»"), std::string::npos)
            << finding.code() << ": " << message;
    }
}

// A correction is proposed only when it is the one value the slip can have come
// from; else the finding says how to find the right one.
TEST(CheckFile, CorrectionsOnlyWhereTheyAreCertain)
{
    auto code = [](const std::string& written) {
        return lot("1234567CE7", party("partecipante", written, "A"));
    };
    auto amount = [](const std::string& written) { return lot("1234567CE7", "", "", written); };
    auto started = [](const std::string& date) {
        std::string xml = lot("1234567CE7");
        const std::string none = "<tempiCompletamento/>";
        // replace gives a reference to the local xml, but the lambda's deduced return type is a
        // plain string, so the caller gets a copy and nothing points at the dead local. An
        // explicit reference type here would break that.
        return xml.replace(xml.find(none), none.size(),
            "<tempiCompletamento><dataInizio>" + date + "</dataInizio></tempiCompletamento>");
    };
    auto labelled
        = [](const std::string& label) { return lot("1234567CE7", "", "", "1", "1", label); };
    const struct {
        // The finding looked for must be there once in each case, and an empty suggestion means
        // that none may be made. Compare 57.563,42 with 1,234: two different separators settle
        // which is the decimal one, while a single separator before three digits can mean 1234 or
        // 1.234. The version stands last with a default, so that a case names it only when it is
        // not 1.1.
        std::string lots;
        const char* code;
        std::optional<std::string> suggestion;
        const char* why;
        std::string version = "1.1";
    } cases[] = {
        {lot("X79OD48F4B"), "CIG-MALFORMATO", "X790D48F4B", "the O that is a zero, the only CIG"},
        {lot("1234567OE7"), "CIG-MALFORMATO", "1234567CE7", "one character, the only CIG"},
        {lot("1234OO7CE7"), "CIG-MALFORMATO", std::nullopt, "no single slip makes a CIG of it"},
        {lot("12OO3OO6E3"), "CIG-MALFORMATO", "12003006E3", "every zero written as O"},
        {lot("II00III051"), "CIG-MALFORMATO", "1100111051", "every one written as I"},
        {lot("1234567CE8"), "CIG-CONTROLLO", "1234567CE7", "one character, the only CIG"},
        {lot("5133742F61"), "CIG-CONTROLLO", "5133642F61", "a digit mistyped: the only CIG"},
        {lot("XFA15687FA"), "CIG-CONTROLLO", std::nullopt, "three CIGs one character away"},
        {lot("1234567F00"), "CIG-CONTROLLO", std::nullopt, "no CIG one character away"},
        {lot("512345078"), "CIG-MALFORMATO", "0512345078", "the leading zero a spreadsheet lost"},
        {lot("1234567ce7"), "CIG-FORMA", "1234567CE7", "upper case makes it right"},
        {lot("4823962B5D "), "SCHEMA-LUNGHEZZA", "4823962B5D", "the blank after it"},
        {lot(" 4823962b5d"), "SCHEMA-LUNGHEZZA", "4823962B5D", "a blank, and upper case"},
        {lot("1234567CE8 "), "SCHEMA-LUNGHEZZA", std::nullopt, "blank gone it is still wrong"},
        {code("00435970588"), "PIVA-CONTROLLO", std::nullopt, "any of ten digits may be wrong"},
        {code("RSSMRA85T10A562T"), "CF-CONTROLLO", std::nullopt, "any character may be wrong"},
        {code("IT00435970587"), "SCHEMA-CODICE-FISCALE", "00435970587", "the country's prefix"},
        {code("IT00435970588"), "SCHEMA-CODICE-FISCALE", std::nullopt, "prefix, then a wrong code"},
        {code("2720290598"), "SCHEMA-CODICE-FISCALE", "02720290598", "the lost leading zero"},
        {code(" 00435970587"), "SCHEMA-CODICE-FISCALE", "00435970587", "the blank before it"},
        {code("004359 70587"), "SCHEMA-CODICE-FISCALE", "00435970587", "a blank inside"},
        {code("99999999999"), "CODICE-SEGNAPOSTO", std::nullopt, "a placeholder, no code"},
        {code("00000000000"), "CODICE-SEGNAPOSTO", std::nullopt, "a placeholder, no code"},
        {code("ND"), "SCHEMA-CODICE-FISCALE", std::nullopt, "a placeholder, no code"},
        {labelled("24-AFFIDAMENTO DIRETTO A SOCIETÀ IN HOUSE"), "SCHEMA-PROCEDURA",
            "24-AFFIDAMENTO DIRETTO A SOCIETA' IN HOUSE", "the accent for the apostrophe"},
        {labelled("23-AFFIDAMENTO DIRETTO."), "SCHEMA-PROCEDURA", "23-AFFIDAMENTO DIRETTO",
            "a point after it"},
        {labelled("23-AFFIDAMENTO DIRETO"), "SCHEMA-PROCEDURA", "23-AFFIDAMENTO DIRETTO",
            "a letter left out"},
        {labelled("01-PROCEDURA APRTA"), "SCHEMA-PROCEDURA", "01-PROCEDURA APERTA",
            "a letter left out"},
        {labelled("01-PROCEDURA APERTAA"), "SCHEMA-PROCEDURA", "01-PROCEDURA APERTA",
            "a letter doubled"},
        {labelled("01-PROCEDURA RISTRETTA"), "SCHEMA-PROCEDURA", std::nullopt,
            "the label of another number: which one is meant is not certain"},
        {labelled("24-AFFIDAMENTO DIRETTO A SOCIETA&amp;apos; IN HOUSE"), "SCHEMA-PROCEDURA",
            "24-AFFIDAMENTO DIRETTO A SOCIETA' IN HOUSE", "the apostrophe escaped twice", "1.0"},
        {amount("57.563,42"), "SCHEMA-IMPORTO", "57563.42", "written the Italian way"},
        {amount("1234,5"), "SCHEMA-IMPORTO", "1234.5", "the decimal comma"},
        {amount("€ 1.234,56"), "SCHEMA-IMPORTO", "1234.56", "with the currency"},
        {amount("1 234.56"), "SCHEMA-IMPORTO", "1234.56", "a blank inside"},
        {amount("1,234"), "SCHEMA-IMPORTO", std::nullopt, "a thousand, or one and decimals"},
        {amount("1.234"), "SCHEMA-IMPORTO", std::nullopt, "a thousand, or one and decimals"},
        {started("11/03/2020"), "SCHEMA-DATA", "2020-03-11", "day, month and year"},
        {started("31/02/2020"), "SCHEMA-DATA", std::nullopt, "no such day"},
        {started("2020-03-11T10:00:00"), "SCHEMA-DATA", "2020-03-11", "the time after it"},
        {started("2020- 03-11"), "SCHEMA-DATA", "2020-03-11", "a blank inside"},
    };
    // The table is run in a lambda so that both languages are held to the same corrections. A
    // failed ASSERT returns from the lambda alone, and the second language is still tried.
    auto expectCorrections = [&] {
        for (const auto& c : cases) {
            const Checked result = checked(dataset(c.lots, c.version));
            const auto found = result.withCode(c.code);
            ASSERT_EQ(found.size(), 1u) << c.code << " " << c.lots;
            EXPECT_EQ(found[0].suggestion, c.suggestion) << c.code << ": " << c.why;
            // Looks at all findings of the file, not just the one the case is about, because the
            // slip may be reported by another check as well and that message must not contradict
            // its suggestion either.
            for (const Finding& finding : result.findings)
                expectMessageAgreesWithSuggestion(finding);
        }
    };
    expectCorrections();
    // The German messages name the same value, before their verb.
    const test::InGerman german;
    expectCorrections();
}

// The findings in German, whole, for a CIG, a tax code, an amount and a date:
// each language puts the value to write where its sentence needs it.
TEST(CheckFile, FindingsInGerman)
{
    auto started = [](const std::string& date) {
        std::string xml = lot("1234567CE7");
        const std::string none = "<tempiCompletamento/>";
        return xml.replace(xml.find(none), none.size(),
            "<tempiCompletamento><dataInizio>" + date + "</dataInizio></tempiCompletamento>");
    };
    struct Case {
        std::string lots;
        std::string_view code;
        std::string_view german;
    };
    const Case cases[] = {
        {lot("1234567CE8"), "CIG-CONTROLLO",
            "Der CIG „1234567CE8“ stimmt nicht: die Prüfzeichen (die letzten 3 Zeichen) passen "
            "nicht zu den anderen, also wurde ein Zeichen falsch eingegeben, nicht unbedingt "
            "eines von diesen. Der einzige gültige CIG, der sich nur in einem Zeichen davon "
            "unterscheidet, ist „1234567CE7“: „1234567CE7“ schreiben (auf dem ANAC-Portal "
            "überprüfen)."},
        {lot("1234567CE7", party("partecipante", "RSSMRA85T10A562T", "A")), "CF-CONTROLLO",
            "Die Steuernummer „RSSMRA85T10A562T“ stimmt nicht: das Prüfzeichen (das letzte) passt "
            "nicht zu den anderen 15. Ein Zeichen wurde falsch eingegeben, nicht unbedingt das "
            "letzte: meist ein falscher Buchstabe oder eine falsche Ziffer, oder zwei vertauschte "
            "Zeichen. Mit dem Prüfdienst der Agentur der Einnahmen für Steuernummern überprüfen."},
        {lot("1234567CE7", "", "", "1.234,56 €"), "SCHEMA-IMPORTO",
            "Der Betrag „1.234,56 €“ in importoAggiudicazione verwendet das Komma für die "
            "Dezimalstellen und den Punkt für die Tausender, enthält die Währung und enthält "
            "Leerzeichen: Beträge werden nur mit Ziffern und dem Punkt für die Dezimalstellen "
            "geschrieben. „1234.56“ schreiben."},
        {started("11/03/2020"), "SCHEMA-DATA",
            "Das Datum „11/03/2020“ in dataInizio ist nicht im Format JJJJ-MM-TT: „2020-03-11“ "
            "schreiben."},
    };
    for (const Case& c : cases) {
        // The Italian message is made before the German object exists, since the language is read
        // while the message is made. It serves to show that the German text is a translation and
        // not the same text.
        const std::string italian = checked(dataset(c.lots)).withCode(c.code).at(0).message;
        // Declared inside the loop, so it ends with each round and the next case starts in Italian
        // again. The expectation after the loop makes sure that the language was put back.
        const test::InGerman german;
        const auto found = checked(dataset(c.lots)).withCode(c.code);
        ASSERT_EQ(found.size(), 1u) << c.code;
        EXPECT_EQ(found[0].message, c.german);
        EXPECT_NE(found[0].message, italian);
    }
    EXPECT_EQ(currentLanguage(), Language::Italian);
}

// A subject over the limit only because its apostrophes were escaped twice is
// told so, with its length once mended: no shortening, no suspected cut.
TEST(CheckFile, ALengthThatOnlyTheDoubleEscapingMakesIsToldSo)
{
    // Each apostrophe adds the letter l and an entity escaped twice. The XML reader undoes one
    // level, which leaves 7 characters in the text, where the mended text has 2.
    auto subject = [](std::size_t letters, std::size_t apostrophes) {
        std::string text(letters, 'a');
        for (std::size_t i = 0; i < apostrophes; ++i)
            text += "l&amp;apos;";
        return dataset(test::ValidLot().subject(text).xml());
    };
    // 227 letters and five l' with the apostrophe as &apos;: 237 characters, 262 in the file.
    const Checked over = checked(subject(227, 5));
    ASSERT_EQ(over.withCode("SCHEMA-LUNGHEZZA").size(), 1u);
    EXPECT_EQ(over.withCode("SCHEMA-LUNGHEZZA")[0].message,
        "oggetto ha 262 caratteri, oltre il massimo di 250, solo perché dei caratteri vi sono "
        "codificati due volte (come &amp;apos; per l'apostrofo): scritti una volta sola, il testo "
        "ha 237 caratteri ed entra nel limite.");
    EXPECT_EQ(over.withCode("TESTO-CODIFICATO-DUE-VOLTE").size(), 1u);
    // Exactly 250 in the file, 225 once mended: not a text cut at the limit.
    const Checked atTheLimit = checked(subject(215, 5));
    EXPECT_TRUE(atTheLimit.withCode("SCHEMA-LUNGHEZZA").empty());
    EXPECT_TRUE(atTheLimit.withCode("OGGETTO-TRONCATO").empty());
    EXPECT_EQ(checked(subject(250, 0)).withCode("OGGETTO-TRONCATO").size(), 1u);
    // Too long even once mended: shorten it.
    EXPECT_TRUE(checked(subject(250, 1))
                    .withCode("SCHEMA-LUNGHEZZA")[0]
                    .message.ends_with("; accorciarlo."));
}

// On the real files a CIG is proposed only where the search for single slips
// finds exactly it, and every message agrees with its suggestion.
TEST(CheckRealFiles, EverySuggestionIsTheOneValueTheSlipCameFrom)
{
    REQUIRE_REAL_FILES();
    std::size_t proposed = 0;
    for (const auto& entry : fs::directory_iterator(test::sharedFolder() / "realdata")) {
        if (entry.path().extension() != ".xml")
            continue;
        for (const Finding& finding : checkedRealFile(entry.path().filename().string()).findings) {
            expectMessageAgreesWithSuggestion(finding);
            if (!finding.suggestion || !finding.code().starts_with("CIG"))
                continue;
            ++proposed;
            // Brings the value to the form a slip is searched in, without blanks at its ends and
            // in upper case, since cigsOneSlipAway is asked directly here. The cast to unsigned
            // char is needed because toupper is undefined for negative values, which bytes over
            // 127 can be.
            std::string written(trimBlanks(finding.value));
            std::transform(written.begin(), written.end(), written.begin(),
                [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // A CIG-FORMA finding is about lower case alone: in upper case the CIG is already
            // valid, so there is no slip to search for.
            if (finding.code() != "CIG-FORMA") {
                // Comparing with a list of one value holds two things at once, that the suggestion
                // is among the candidates and that there is no other.
                EXPECT_EQ(cigsOneSlipAway(written), std::vector<std::string>{*finding.suggestion})
                    << finding.message;
            }
        }
    }
    // Keeps the test from passing on files where no CIG was proposed, since the expectations in
    // the loop would then not have run.
    EXPECT_GT(proposed, 0u);
}

// A clerk's one-character typo in the CIGs of a real file gives back each
// original wherever a single slip leads to one CIG only, and nothing else.
TEST(CheckRealFiles, ACigMistypedOnceGivesBackTheOriginal)
{
    REQUIRE_REAL_FILES();
    std::string xml = test::readFile(test::sharedFolder() / "realdata" / "sito-2022.xml");
    std::map<std::string, std::string> originals; // mistyped: original
    // 40 typos are enough. Replacing ten characters by ten keeps the length of the text, so the
    // position stays good for the next search while the text is being changed.
    for (std::size_t at = xml.find("<cig>"); at != std::string::npos && originals.size() < 40;
         at = xml.find("<cig>", at + 1)) {
        const std::string cig = xml.substr(at + 5, 10);
        // Takes valid CIGs only, as the others have no original to give back. A CIG that comes
        // again further on is passed over, so at most its last copy is changed.
        if (checkCig(cig).verdict != CigCheck::Verdict::Valid
            || xml.find("<cig>" + cig, at + 1) != std::string::npos)
            continue;
        std::string typo = cig;
        // The place runs over the indexes 3 to 8 as the map grows. A CIG that is skipped does not
        // move it, so the six places are used evenly.
        const std::size_t place = 3 + originals.size() % 6; // a digit, another each time
        // The character after 9 is a colon, which no clerk would type for a digit, so 9 goes down
        // to 8 and the rest go up by one.
        typo[place] = typo[place] == '9' ? '8' : static_cast<char>(typo[place] + 1);
        // A typo that happens to make another valid CIG cannot be noticed by its check characters,
        // so it is left out and the text is not changed.
        if (checkCig(typo).verdict == CigCheck::Verdict::Valid)
            continue;
        xml.replace(at + 5, 10, typo);
        originals.emplace(typo, cig);
    }
    ASSERT_EQ(originals.size(), 40u);
    std::size_t givenBack = 0;
    for (const Finding& finding : checked(xml).findings) {
        // The file has wrong CIGs of its own, and these are passed over: the map holds just the
        // values mistyped above.
        const auto original = originals.find(finding.value);
        if (original == originals.end() || !finding.code().starts_with("CIG"))
            continue;
        if (finding.suggestion) {
            EXPECT_EQ(*finding.suggestion, original->second);
            ++givenBack;
        } else {
            // Silence is accepted only where at least two CIGs lie one slip away. If the search
            // found none, the original would have been missed, and this fails.
            EXPECT_GT(cigsOneSlipAway(finding.value).size(), 1u) << finding.message;
        }
    }
    // Most typos leave one CIG only; a smart CIG's two check characters often leave several.
    EXPECT_GE(givenBack, originals.size() / 2);
}

// Leaders each followed by their own members are groupings written as one: say
// into how many to split it; other leaders over one are told to be one.
TEST(CheckFile, AGroupingOfSeveralGroupingsIsToldHowToSplit)
{
    // The number is written without its leading zeros, since a literal that starts with 0 is octal
    // in C++, and they are put back as text. Counting up gives each member its own code. The later
    // codes need not pass their check, as the test reads the finding about leaders alone.
    auto grouping = [](const std::vector<const char*>& roles) {
        std::string members;
        int code = 435970587;
        for (const char* role : roles) {
            members += "<membro><codiceFiscale>00" + std::to_string(code++)
                + "</codiceFiscale><ragioneSociale>M</ragioneSociale><ruolo>" + role
                + "</ruolo></membro>";
        }
        return "<raggruppamento>" + members + "</raggruppamento>";
    };
    const char* leader = "02-MANDATARIA";
    const char* member = "01-MANDANTE";
    // What decides is the order of the roles. Two of three leaders followed by members are enough
    // for the advice to split, so one gap or a leader at the end does not spoil it. One of two is
    // not enough, and neither is a list that begins with a member, who would belong to no leader.
    const struct {
        std::vector<const char*> roles;
        std::string message;
    } cases[] = {
        {{leader, member, leader, member, leader, member},
            "Il raggruppamento di 6 membri ha 3 mandatarie o capogruppo, ciascuna seguita dai suoi "
            "membri: sono 3 raggruppamenti scritti come uno. Dividerlo in 3 raggruppamenti, ognuno "
            "con la sua mandataria o capogruppo e i membri che la seguono."},
        {{leader, member, member, "04-CAPOGRUPPO", member, leader},
            "Il raggruppamento di 6 membri ha 3 mandatarie o capogruppo, ciascuna seguita"},
        // A member left out here and there, as in a real file.
        {{leader, member, leader, leader, member},
            "Il raggruppamento di 5 membri ha 3 mandatarie o capogruppo, ciascuna seguita"},
        {{member, leader, leader},
            "Il raggruppamento di 3 membri ha 2 mandatarie o capogruppo: ce n'è una sola, gli "
            "altri membri sono mandanti (01-MANDANTE) o associati."},
        {{leader, leader, member},
            "Il raggruppamento di 3 membri ha 2 mandatarie o capogruppo: ce"},
    };
    for (const auto& c : cases) {
        const auto found = checked(dataset(lot("1234567CE7", grouping(c.roles))))
                               .withCode("RAGGRUPPAMENTO-PIU-MANDATARIE");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(found[0].message.starts_with(c.message)) << found[0].message;
    }
}

TEST(CheckFile, AReferenceYearFarFromThePublication)
{
    // The publication is in January 2024. A reference year after it is told, and so is one more
    // than five years before: 2019 is 5 years back and passes, 2018 is 6 and does not.
    for (const auto& [year, told] : std::vector<std::pair<std::string, bool>>{
             {"2023", false}, {"2024", false}, {"2025", true}, {"2019", false}, {"2018", true}}) {
        std::string xml = dataset(lot("1234567CE7"));
        const std::string written = "<annoRiferimento>2023";
        xml.replace(xml.find(written), written.size(), "<annoRiferimento>" + year);
        EXPECT_EQ(checked(xml).withCode("DATA-ANNO-ANOMALO").size(), told ? 1u : 0u) << year;
    }
}

TEST(CheckFile, AFileOverFiveMegabytes)
{
    std::string lots;
    // Stops at the first lot that reaches 5 x 1024 x 1024 = 5242880 bytes, and the metadata come
    // on top. The file is thus over the limit by very little, which is the case where a size
    // rounded to 5,0 MB would seem to contradict the message.
    while (lots.size() < 5 * 1024 * 1024)
        lots += lot("1234567CE7");
    const Checked result = checked(dataset(lots));
    ASSERT_EQ(result.withCode("FILE-OLTRE-5MB").size(), 1u);
    EXPECT_EQ(result.withCode("FILE-OLTRE-5MB")[0].severity(), Severity::Avviso);
    // The size in bytes, and in MB with one decimal, never "5 MB: over 5 MB".
    const std::string size = std::to_string(dataset(lots).size());
    EXPECT_EQ(result.withCode("FILE-OLTRE-5MB")[0].value, size);
    EXPECT_TRUE(result.withCode("FILE-OLTRE-5MB")[0].message.starts_with("Il file è di 5.2"))
        << result.withCode("FILE-OLTRE-5MB")[0].message;
    EXPECT_NE(result.withCode("FILE-OLTRE-5MB")[0].message.find(
                  " byte (5,0 MB): oltre 5 MB (5.242.880 byte) va diviso in più file"),
        std::string::npos)
        << result.withCode("FILE-OLTRE-5MB")[0].message;
}

// Winners are found among thousands of participants by their codes, not by
// scanning them all; each party is still checked.
TEST(CheckFile, ALotOfTwentyThousandParticipants)
{
    std::string participants;
    // All have the same code, so all but the first are repeats, 19999 in number. They stay
    // separate findings because they are in one lot: joining happens across lots, and each has its
    // own line to mend.
    for (int i = 0; i < 20000; ++i)
        participants += party("partecipante", "RSSMRA85T10A562S", "P" + std::to_string(i));
    std::string members;
    // The codes E0 to E19999 are not those of a participant, so each member has to be looked for
    // and not found, the costliest case for the search. The first one alone is the leader, which
    // keeps the grouping itself in order.
    for (int i = 0; i < 20000; ++i)
        members += "<membro><identificativoFiscaleEstero>E" + std::to_string(i)
            + "</identificativoFiscaleEstero><ragioneSociale>M</ragioneSociale><ruolo>"
            + (i == 0 ? "02-MANDATARIA" : "01-MANDANTE") + "</ruolo></membro>";
    const Checked result = checked(dataset(lot("1234567CE7", participants,
        "<aggiudicatarioRaggruppamento>" + members + "</aggiudicatarioRaggruppamento>")));
    EXPECT_TRUE(result.summary.schemaValid);
    EXPECT_EQ(result.withCode("PARTECIPANTE-RIPETUTO").size(), 19999u);
    EXPECT_EQ(result.withCode("AGGIUDICATARIO-NON-PARTECIPANTE").size(), 20000u);
}

} // namespace
} // namespace esiti
