/*
 * Turns the counts and flags of a finished check into two Italian sentences, the first from the
 * version and schema result alone, the second from the error and warning counts alone.
 */
#include "Verdict.h"

namespace esiti {

namespace {

// Only exactly 1 takes the singular, so 0 would read as a plural.
std::string counted(std::size_t count, const char* one, const char* many)
{
    return italianNumber(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::array<std::string, 2> verdictLines(const CheckSummary& summary)
{
    std::string schema;
    // An empty version is tested first, and schemaValid is not consulted for it. "indice" needs
    // its own wording because it would otherwise be printed as a version number.
    if (summary.version.empty())
        schema = "Il file non è XML ben formato: ANAC non può caricarlo.";
    else if (summary.version == "indice")
        schema = summary.schemaValid
            ? "Lo schema ANAC degli indici accetta il file: ANAC può caricarlo."
            : "Lo schema ANAC degli indici rifiuta il file: ANAC non lo caricherà.";
    else
        schema = "Lo schema ANAC (versione " + summary.version + ") "
            + (summary.schemaValid ? "accetta il file: ANAC può caricarlo."
                                   : "rifiuta il file: ANAC non lo caricherà.");
    // "va corretto 1 errore", "vanno corretti 2 errori".
    auto toMend = [](std::size_t count, const char* one, const char* many, const char* noun,
                      const char* nouns) {
        return std::string(count == 1 ? one : many) + " " + counted(count, noun, nouns);
    };
    std::string faults;
    // The warnings clause passes bare participles, since the verb before the errors serves both: 2
    // errors and 3 warnings give "Prima di pubblicarlo vanno corretti 2 errori, poi controllati 3
    // avvisi."
    if (summary.errors > 0)
        faults = "Prima di pubblicarlo "
            + toMend(summary.errors, "va corretto", "vanno corretti", "errore", "errori")
            + (summary.warnings > 0 ? ", poi "
                        + toMend(summary.warnings, "controllato", "controllati", "avviso", "avvisi")
                                    : std::string())
            + ".";
    else if (summary.warnings > 0)
        faults = "Nessun errore da correggere; prima di pubblicarlo "
            + toMend(summary.warnings, "va controllato", "vanno controllati", "avviso", "avvisi")
            + ".";
    else
        faults = "Nessun errore né avviso: il file si può pubblicare.";
    return {schema, faults};
}

} // namespace esiti
