#include "Verdict.h"

#include <gtest/gtest.h>

#include <optional>

namespace esiti {
namespace {

TEST(Verdict, WhetherTheFileConformsToTheSchemaThenItsErrorsAndWarnings)
{
    struct Case {
        bool readable;
        std::optional<format::Version> version;
        bool schemaValid;
        std::size_t errors;
        std::size_t warnings;
        std::string schema;
        std::string faults;
    };
    const Case cases[] = {
        {true, format::Version::V1_1, true, 1060, 558,
            "Lo schema ANAC (versione 1.1) accetta il file.",
            "Nei dati: 1.060 errori e 558 avvisi."},
        {true, format::Version::V1_0, false, 1, 0, "Lo schema ANAC (versione 1.0) rifiuta il file.",
            "Nei dati: 1 errore e nessun avviso."},
        {true, format::Version::V1_1, true, 0, 1, "Lo schema ANAC (versione 1.1) accetta il file.",
            "Nei dati: nessun errore e 1 avviso."},
        {true, format::Version::V1_0, true, 1, 1, "Lo schema ANAC (versione 1.0) accetta il file.",
            "Nei dati: 1 errore e 1 avviso."},
        {true, format::Version::Index, true, 0, 0, "Lo schema ANAC degli indici accetta il file.",
            "Nei dati nessun errore né avviso."},
        {true, format::Version::Index, false, 2, 0, "Lo schema ANAC degli indici rifiuta il file.",
            "Nei dati: 2 errori e nessun avviso."},
        {true, std::nullopt, false, 1, 0,
            "Il file non è XML ben formato: lo schema ANAC non si può verificare.",
            "Nel file: 1 errore e nessun avviso."},
        {false, std::nullopt, false, 1, 0, "Il file non si può aprire: non è stato verificato.",
            "Nel file: 1 errore e nessun avviso."},
    };
    for (const Case& c : cases) {
        CheckSummary summary;
        summary.readable = c.readable;
        summary.version = c.version;
        summary.schemaValid = c.schemaValid;
        summary.errors = c.errors;
        summary.warnings = c.warnings;
        const auto [schema, faults] = verdictLines(summary);
        EXPECT_EQ(schema, c.schema) << versionName(summary);
        EXPECT_EQ(faults, c.faults) << versionName(summary);
    }
}

TEST(Verdict, OfAPublicationWhetherTheSchemaTakesEveryFileThenTheErrorsAndWarnings)
{
    struct Case {
        std::size_t files;
        std::size_t unreadable;
        std::size_t rejected;
        std::size_t errors;
        std::size_t warnings;
        std::string schema;
        std::string faults;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, "Non c'è nessun file .xml da verificare.",
            "Nei dati nessun errore né avviso."},
        {1, 0, 0, 0, 2, "Lo schema ANAC accetta il file.", "Nei dati: nessun errore e 2 avvisi."},
        {3, 0, 0, 0, 5, "Lo schema ANAC accetta tutti i 3 file.",
            "Nei dati: nessun errore e 5 avvisi."},
        {5, 0, 1, 1, 1, "Lo schema ANAC rifiuta 1 file su 5.", "Nei dati: 1 errore e 1 avviso."},
        {5, 1, 2, 3, 0, "1 file su 5 non si apre o non è XML ben formato.",
            "Nei dati: 3 errori e nessun avviso."},
        {1200, 2, 2, 2000, 1000, "2 file su 1.200 non si aprono o non sono XML ben formato.",
            "Nei dati: 2.000 errori e 1.000 avvisi."},
    };
    for (const Case& c : cases) {
        PublicationResult result;
        result.files.resize(c.files);
        result.unreadable = c.unreadable;
        result.rejected = c.rejected;
        result.totals.errors = c.errors;
        result.totals.warnings = c.warnings;
        const auto [schema, faults] = publicationVerdict(result);
        EXPECT_EQ(schema, c.schema) << c.files;
        EXPECT_EQ(faults, c.faults) << c.files;
    }
}

} // namespace
} // namespace esiti
