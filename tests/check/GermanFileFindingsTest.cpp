// The findings about the schema, the file and the publication in German: the
// same faults as in Italian, told in the run's language, the values as they are.
#include "Error.h"
#include "FileCheck.h"
#include "Language.h"
#include "Publication.h"

#include "GermanText.h"
#include "TestFiles.h"
#include "ValidDataset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace esiti {
namespace {

using test::TempDir;

// Keeps the messages of one kind in the order they were found. The length of the result matters as
// much as the text: the first test uses it to see that a fault is told exactly once.
std::vector<std::string> messagesOf(const std::vector<Finding>& findings, std::string_view code)
{
    std::vector<std::string> messages;
    for (const Finding& finding : findings) {
        if (finding.code() == code)
            messages.push_back(finding.message);
    }
    return messages;
}

// Checks a file given as text. The list is made anew on each call, so a German run never sees what
// the Italian run before it found.
std::vector<std::string> ofBytes(const std::string& xml, std::string_view code)
{
    FindingList list;
    NoProgress progress;
    checkBytes(xml, "file:///t.xml", list, progress);
    return messagesOf(list.findings, code);
}

// Checks a publication as a whole. The callback checks each file and adds its findings to the same
// list that later takes those across files, so messagesOf looks through both. The facts go back in
// the order of the files asked for.
std::vector<std::string> ofPublication(
    const std::vector<std::string>& inputs, std::string_view code)
{
    FindingList list;
    NoProgress progress;
    const PublicationResult result
        = checkPublication(inputs, "", [&](const std::vector<FileToCheck>& files) {
              std::vector<FileFacts> facts;
              for (const FileToCheck& file : files)
                  facts.push_back(checkFileFacts(file.path, list, progress));
              return facts;
          });
    // Findings between files come back in the result and not through the list, so they are copied
    // over before the filter by code.
    for (const PublicationFinding& across : result.findings)
        list.findings.push_back(across.finding);
    return messagesOf(list.findings, code);
}

// A file of one lot in which only the CIG varies, so two calls with the same CIG give two files
// that repeat it.
std::string dataset(const std::string& cig)
{
    return test::ValidDataset().publisher("Comune di Esempio").xml(test::ValidLot(cig).xml());
}

TEST(GermanFindings, SchemaFileAndPublicationFindingsSpeakTheRunsLanguage)
{
    TempDir dir;
    // One folder serves two cases: a.xml and b.xml hold the same CIG, and the index also names
    // mancante.xml, which is never written.
    dir.write("a.xml", dataset("1234567CE7"));
    dir.write("b.xml", dataset("1234567CE7"));
    const std::string indexPath = dir.write("indice.xml",
        test::validIndex(
            {"https://e.it/a.xml", "https://e.it/b.xml", "https://e.it/mancante.xml"}));
    const std::string folder = dir.file("");
    struct Case {
        const char* code;
        // A function and not a ready list, because each case has to run twice, once in each
        // language.
        std::function<std::vector<std::string>(std::string_view)> messages;
        std::string german; // the whole text, where given
    };
    const Case cases[] = {
        {"SCHEMA-RADICE",
            [](std::string_view code) {
                return ofBytes("<?xml version=\"1.0\"?>\n<radice/>\n", code);
            },
            "Das Wurzelelement ist „radice“: eine Datei mit Vergabeergebnissen hat als "
            "Wurzelelement legge190:pubblicazione (im Namespace legge190_1_0), ein Index hat "
            "indici."},
        {"SCHEMA-ATTRIBUTO",
            [](std::string_view code) {
                std::string xml = dataset("1234567CE7");
                // "<lotto" has six characters, so the attribute goes in just before the closing
                // bracket: <lotto colore="rosso">.
                xml.insert(xml.find("<lotto>") + 6, " colore=\"rosso\"");
                return ofBytes(xml, code);
            },
            "Das Attribut „colore“ ist auf „lotto“ nicht zulässig: es entfernen."},
        {"XML-NON-BEN-FORMATO",
            [](std::string_view code) {
                return ofBytes("<?xml version=\"1.0\"?>\n<indici>Rossi & Figli</indici>\n", code);
            },
            ""},
        {"FILE-NON-LEGGIBILE",
            [&](std::string_view code) {
                FindingList list;
                NoProgress progress;
                try {
                    checkFile(dir.file("nessuno.xml"), list, progress);
                } catch (const Error& error) {
                    // A file that cannot be opened ends in an Error and not in a finding, so the
                    // finding is made here from its reason.
                    list.findings.push_back(unreadableFinding(error.reason()));
                }
                return messagesOf(list.findings, code);
            },
            ""},
        {"INDICE-DATASET-NON-TROVATO",
            [&](std::string_view code) { return ofPublication({indexPath}, code); },
            "Der Datensatz „mancante.xml“ ist nicht unter den Dateien von „" + folder
                + "“: er wurde nicht mit dem Index geprüft."},
        {"PUBBLICAZIONE-CIG-RIPETUTO",
            [&](std::string_view code) { return ofPublication({indexPath}, code); },
            "Der CIG „1234567CE7“ steht auch im Los 1 der Datei „a.xml“, die im selben Index "
            "aufgeführt ist: aufgeteilte Dateien überschneiden sich nicht; das Los nur in einer "
            "davon behalten."},
    };
    for (const Case& c : cases) {
        // The Italian run comes first, outside any InGerman. The lambda below keeps inGerman alive
        // for the German run alone, since the next case needs Italian again.
        const std::vector<std::string> italian = c.messages(c.code);
        const std::vector<std::string> german = [&] {
            const test::InGerman inGerman;
            return c.messages(c.code);
        }();
        // These stop the test where they fail, because the first element of both lists is read
        // below.
        ASSERT_EQ(german.size(), 1u) << c.code;
        ASSERT_EQ(italian.size(), 1u) << c.code;
        EXPECT_FALSE(german[0].empty()) << c.code;
        EXPECT_NE(german[0], italian[0]) << c.code;
        // The Italian text must contain words that italianWordsIn knows. Without this, an empty
        // answer for the German text would prove nothing.
        EXPECT_NE(test::italianWordsIn(italian[0]), std::vector<std::string>()) << italian[0];
        EXPECT_EQ(test::italianWordsIn(german[0]), std::vector<std::string>()) << german[0];
        if (!c.german.empty()) {
            EXPECT_EQ(german[0], c.german) << c.code;
        }
    }
}

// The parser's own words stay in the German text, after the explanation.
TEST(GermanFindings, TheParsersDetailStaysAsItIs)
{
    setLanguage(Language::German);
    const std::vector<std::string> german = ofBytes(
        "<?xml version=\"1.0\"?>\n<indici>Rossi & Figli</indici>\n", "XML-NON-BEN-FORMATO");
    // Italian is put back before the first ASSERT, which returns from the test when it fails and
    // would leave German set for the tests that follow.
    setLanguage(Language::Italian);
    ASSERT_EQ(german.size(), 1u);
    // The fault is on the second line of the text, after the XML declaration. The column is left
    // open.
    EXPECT_TRUE(german[0].starts_with("In Zeile 2, Spalte ")) << german[0];
    EXPECT_NE(german[0].find(" steht ein Zeichen & ohne Maskierung, zum Beispiel in einem Namen "
                             "wie „Rossi & Figli“: in XML leitet & einen Verweis ein. Stattdessen "
                             "&amp; schreiben. Technisches Detail: „"),
        std::string::npos)
        << german[0];
}

// The group titles of the kinds are in both languages.
TEST(GermanFindings, EveryKindsTitleHasItsGermanForm)
{
    for (const FindingKind* kind : findingKinds()) {
        EXPECT_FALSE(kind->title.german.empty()) << kind->code;
        EXPECT_NE(kind->title.german, kind->title.italian) << kind->code;
    }
    setLanguage(Language::German);
    EXPECT_EQ(findingKind("FILE-OLTRE-5MB")->title.text(), "Dateien über 5 MB");
    setLanguage(Language::Italian);
    EXPECT_EQ(findingKind("FILE-OLTRE-5MB")->title.text(), "File oltre 5 MB");
}

} // namespace
} // namespace esiti
