#include "Verdict.h"

#include "Wording.h"

#include <string_view>
#include <utility>

namespace esiti {

std::array<std::string, 2> verdictLines(const CheckSummary& summary)
{
    std::string schema;
    if (!summary.readable)
        schema = "Il file non si può aprire: non è stato verificato.";
    else if (!summary.version)
        schema = "Il file non è XML ben formato: ANAC non può caricarlo.";
    else if (summary.isIndex())
        schema = summary.schemaValid
            ? "Lo schema ANAC degli indici accetta il file: ANAC può caricarlo."
            : "Lo schema ANAC degli indici rifiuta il file: ANAC non lo caricherà.";
    else
        schema = "Lo schema ANAC (versione " + std::string(versionName(*summary.version)) + ") "
            + (summary.schemaValid ? "accetta il file: ANAC può caricarlo."
                                   : "rifiuta il file: ANAC non lo caricherà.");
    // "va corretto 1 errore", "vanno corretti 2 errori".
    auto toMend = [](std::size_t count, const char* one, const char* many, const char* noun,
                      const char* nouns) {
        return std::string(count == 1 ? one : many) + " " + counted(count, noun, nouns);
    };
    std::string faults;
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

std::array<std::string, 2> publicationVerdict(const PublicationResult& result)
{
    const std::size_t files = result.files.size();
    const std::string of = " file su " + italianNumber(files);
    std::string schema;
    if (files == 0)
        schema = "Non c'è nessun file .xml da verificare.";
    else if (result.unreadable > 0)
        schema = italianNumber(result.unreadable) + of
            + (result.unreadable == 1
                    ? " non si apre o non è XML ben formato: ANAC non lo caricherà."
                    : " non si aprono o non sono XML ben formato: ANAC non li caricherà.");
    else if (result.rejected > 0)
        schema = "Lo schema ANAC rifiuta " + italianNumber(result.rejected) + of
            + (result.rejected == 1 ? ": ANAC non lo caricherà." : ": ANAC non li caricherà.");
    else
        schema = files == 1 ? "Lo schema ANAC accetta il file: ANAC può caricarlo."
                            : "Lo schema ANAC accetta tutti i " + italianNumber(files)
                + " file: ANAC può caricarli.";
    // The faults as for one file, told of the files.
    std::string faults = verdictLines(result.totals)[1];
    for (const auto& [one, many] :
        {std::pair<std::string_view, std::string_view>{"pubblicarlo", "pubblicarli"},
            {"il file si può pubblicare", "i file si possono pubblicare"}}) {
        const std::size_t at = faults.find(one);
        if (at != std::string::npos && files != 1)
            faults.replace(at, one.size(), many);
    }
    return {schema, faults};
}

std::string checkCompleted(const PublicationResult& result)
{
    const auto [schema, faults] = result.whole || result.files.size() != 1
        ? publicationVerdict(result)
        : verdictLines(result.files.front().summary);
    return "Verifica completata.\n\n" + schema + "\n" + faults;
}

} // namespace esiti
