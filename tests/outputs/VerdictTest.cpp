/*
 * Checks the two sentences that sum up a check, first for a single file and then for a
 * publication, in Italian and in German. Each test runs through a table of cases, fills a summary
 * or a result from the case and compares both lines with the whole expected text. The Italian text
 * is compared first, in the language the test starts with; an InGerman object then switches to
 * German for the rest of that round. The verdicts depend only on the fields set here, so no file
 * is read.
 */
#include "Verdict.h"
#include "GermanText.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace esiti {
namespace {

using Lines = std::array<std::string, 2>;

// The first line is chosen in steps: a file that cannot be opened, then one without a version,
// which is not well-formed XML, then the schema's yes or no. The first two cases say "Nel file" in
// the second line, the others "Nei dati".
TEST(Verdict, WhetherTheFileConformsToTheSchemaThenItsErrorsAndWarnings)
{
    struct Case {
        bool readable;
        std::optional<format::Version> version;
        bool schemaValid;
        std::size_t errors;
        std::size_t warnings;
        Lines italian;
        Lines german;
    };
    // The counts cover the forms of each language: 0 beside another number reads "nessun errore",
    // 1 takes the singular, 1060 becomes 1.060, and two zeros have a sentence of their own without
    // a colon.
    const Case cases[] = {
        {true, format::Version::V1_1, true, 1060, 558,
            {"Lo schema ANAC (versione 1.1) accetta il file.",
                "Nei dati: 1.060 errori e 558 avvisi."},
            {"Das ANAC-Schema (Version 1.1) akzeptiert die Datei.",
                "In den Daten: 1.060 Fehler und 558 Warnungen."}},
        {true, format::Version::V1_0, false, 1, 0,
            {"Lo schema ANAC (versione 1.0) rifiuta il file.",
                "Nei dati: 1 errore e nessun avviso."},
            {"Das ANAC-Schema (Version 1.0) lehnt die Datei ab.",
                "In den Daten: 1 Fehler und keine Warnung."}},
        {true, format::Version::V1_1, true, 0, 1,
            {"Lo schema ANAC (versione 1.1) accetta il file.",
                "Nei dati: nessun errore e 1 avviso."},
            {"Das ANAC-Schema (Version 1.1) akzeptiert die Datei.",
                "In den Daten: kein Fehler und 1 Warnung."}},
        {true, format::Version::V1_0, true, 1, 1,
            {"Lo schema ANAC (versione 1.0) accetta il file.", "Nei dati: 1 errore e 1 avviso."},
            {"Das ANAC-Schema (Version 1.0) akzeptiert die Datei.",
                "In den Daten: 1 Fehler und 1 Warnung."}},
        {true, format::Version::Index, true, 0, 0,
            {"Lo schema ANAC degli indici accetta il file.", "Nei dati nessun errore né avviso."},
            {"Das ANAC-Schema der Indizes akzeptiert die Datei.",
                "In den Daten weder Fehler noch Warnungen."}},
        {true, format::Version::Index, false, 2, 0,
            {"Lo schema ANAC degli indici rifiuta il file.", "Nei dati: 2 errori e nessun avviso."},
            {"Das ANAC-Schema der Indizes lehnt die Datei ab.",
                "In den Daten: 2 Fehler und keine Warnung."}},
        {true, std::nullopt, false, 1, 0,
            {"Il file non è XML ben formato: lo schema ANAC non si può verificare.",
                "Nel file: 1 errore e nessun avviso."},
            {"Die Datei ist kein wohlgeformtes XML: Das ANAC-Schema kann nicht geprüft werden.",
                "In der Datei: 1 Fehler und keine Warnung."}},
        {false, std::nullopt, false, 1, 0,
            {"Il file non si può aprire: non è stato verificato.",
                "Nel file: 1 errore e nessun avviso."},
            {"Die Datei lässt sich nicht öffnen: Sie wurde nicht geprüft.",
                "In der Datei: 1 Fehler und keine Warnung."}},
        {false, std::nullopt, false, 0, 0,
            {"Il file non si può aprire: non è stato verificato.",
                "Nel file nessun errore né avviso."},
            {"Die Datei lässt sich nicht öffnen: Sie wurde nicht geprüft.",
                "In der Datei weder Fehler noch Warnungen."}},
    };
    for (const Case& c : cases) {
        CheckSummary summary;
        summary.readable = c.readable;
        summary.version = c.version;
        summary.schemaValid = c.schemaValid;
        summary.errors = c.errors;
        summary.warnings = c.warnings;
        EXPECT_EQ(verdictLines(summary), c.italian) << versionName(summary);
        // Lives until the end of the round. Its destructor brings Italian back, which the first
        // comparison of the next case needs, so it must stay inside the loop and below that
        // comparison.
        const test::InGerman german;
        EXPECT_EQ(verdictLines(summary), c.german) << versionName(summary);
    }
}

// One sentence has to stand for many files, so the gravest fact wins: files that cannot be read
// come before files the schema rejects, and only without either does the schema accept them. No
// files at all has its own sentence.
TEST(Verdict, OfAPublicationWhetherTheSchemaTakesEveryFileThenTheErrorsAndWarnings)
{
    struct Case {
        std::size_t files;
        std::size_t unreadable;
        std::size_t rejected;
        std::size_t errors;
        std::size_t warnings;
        Lines italian;
        Lines german;
    };
    // With 5 files, 1 unreadable and 2 rejected, the line tells only of the 1 in 5 that cannot be
    // read. The case of 1200 files repeats this with 2, for the plural verb and the dot between
    // thousands.
    const Case cases[] = {
        {0, 0, 0, 0, 0,
            {"Non c'è nessun file .xml da verificare.", "Nei dati nessun errore né avviso."},
            {"Keine .xml-Datei zu prüfen.", "In den Daten weder Fehler noch Warnungen."}},
        {1, 0, 0, 0, 2, {"Lo schema ANAC accetta il file.", "Nei dati: nessun errore e 2 avvisi."},
            {"Das ANAC-Schema akzeptiert die Datei.",
                "In den Daten: kein Fehler und 2 Warnungen."}},
        {3, 0, 0, 0, 5,
            {"Lo schema ANAC accetta tutti i 3 file.", "Nei dati: nessun errore e 5 avvisi."},
            {"Das ANAC-Schema akzeptiert jede der 3 Dateien.",
                "In den Daten: kein Fehler und 5 Warnungen."}},
        {5, 0, 1, 1, 1, {"Lo schema ANAC rifiuta 1 file su 5.", "Nei dati: 1 errore e 1 avviso."},
            {"Das ANAC-Schema lehnt 1 von 5 Dateien ab.", "In den Daten: 1 Fehler und 1 Warnung."}},
        {5, 1, 2, 3, 0,
            {"1 file su 5 non si apre o non è XML ben formato.",
                "Nei dati: 3 errori e nessun avviso."},
            {"1 von 5 Dateien lässt sich nicht öffnen oder ist kein wohlgeformtes XML.",
                "In den Daten: 3 Fehler und keine Warnung."}},
        {1200, 2, 2, 2000, 1000,
            {"2 file su 1.200 non si aprono o non sono XML ben formato.",
                "Nei dati: 2.000 errori e 1.000 avvisi."},
            {"2 von 1.200 Dateien lassen sich nicht öffnen oder sind kein wohlgeformtes XML.",
                "In den Daten: 2.000 Fehler und 1.000 Warnungen."}},
    };
    for (const Case& c : cases) {
        PublicationResult result;
        // Only the number of files matters here. The entries keep their default values, and how
        // many were unreadable or rejected comes from the counters below, not from the entries.
        result.files.resize(c.files);
        result.unreadable = c.unreadable;
        result.rejected = c.rejected;
        result.totals.errors = c.errors;
        result.totals.warnings = c.warnings;
        EXPECT_EQ(publicationVerdict(result), c.italian) << c.files;
        // As in the test above, German lasts for the rest of this round only.
        const test::InGerman german;
        EXPECT_EQ(publicationVerdict(result), c.german) << c.files;
    }
}

} // namespace
} // namespace esiti
