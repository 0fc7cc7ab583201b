#include "Verdict.h"

#include <gtest/gtest.h>

#include <optional>

namespace esiti {
namespace {

TEST(Verdict, WhetherAnacLoadsTheFileThenWhatToMendErrorsFirst)
{
    struct Case {
        std::optional<format::Version> version;
        bool schemaValid;
        std::size_t errors;
        std::size_t warnings;
        std::string schema;
        std::string faults;
    };
    const Case cases[] = {
        {format::Version::V1_1, true, 1058, 559,
            "Lo schema ANAC (versione 1.1) accetta il file: ANAC può caricarlo.",
            "Prima di pubblicarlo vanno corretti 1.058 errori, poi controllati 559 avvisi."},
        {format::Version::V1_0, false, 1, 0,
            "Lo schema ANAC (versione 1.0) rifiuta il file: ANAC non lo caricherà.",
            "Prima di pubblicarlo va corretto 1 errore."},
        {format::Version::V1_1, true, 0, 1,
            "Lo schema ANAC (versione 1.1) accetta il file: ANAC può caricarlo.",
            "Nessun errore da correggere; prima di pubblicarlo va controllato 1 avviso."},
        {format::Version::Index, true, 0, 0,
            "Lo schema ANAC degli indici accetta il file: ANAC può caricarlo.",
            "Nessun errore né avviso: il file si può pubblicare."},
        {format::Version::Index, false, 2, 0,
            "Lo schema ANAC degli indici rifiuta il file: ANAC non lo caricherà.",
            "Prima di pubblicarlo vanno corretti 2 errori."},
        {std::nullopt, false, 1, 0, "Il file non è XML ben formato: ANAC non può caricarlo.",
            "Prima di pubblicarlo va corretto 1 errore."},
    };
    for (const Case& c : cases) {
        CheckSummary summary;
        summary.version = c.version;
        summary.schemaValid = c.schemaValid;
        summary.errors = c.errors;
        summary.warnings = c.warnings;
        const auto [schema, faults] = verdictLines(summary);
        EXPECT_EQ(schema, c.schema) << versionName(summary);
        EXPECT_EQ(faults, c.faults) << versionName(summary);
    }
}

} // namespace
} // namespace esiti
