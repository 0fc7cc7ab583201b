#include "Verdict.h"

#include "WindowPhrases.h"
#include "Wording.h"

namespace esiti {

namespace {

// "Nei dati: 1.060 errori e 558 avvisi.", "Nei dati nessun errore né avviso."
std::string faultsLine(const char* where, std::size_t errors, std::size_t warnings)
{
    if (errors == 0 && warnings == 0)
        return std::string(where) + " nessun errore né avviso.";
    const auto told = [](std::size_t count, const char* one, const char* many, const char* none) {
        return count == 0 ? std::string(none) : counted(count, one, many);
    };
    return std::string(where) + ": " + told(errors, "errore", "errori", "nessun errore") + " e "
        + told(warnings, "avviso", "avvisi", "nessun avviso") + ".";
}

} // namespace

std::array<std::string, 2> verdictLines(const CheckSummary& summary)
{
    std::string schema;
    if (!summary.readable)
        schema = "Il file non si può aprire: non è stato verificato.";
    else if (!summary.version)
        schema = "Il file non è XML ben formato: lo schema ANAC non si può verificare.";
    else if (summary.isIndex())
        schema = summary.schemaValid ? "Lo schema ANAC degli indici accetta il file."
                                     : "Lo schema ANAC degli indici rifiuta il file.";
    else
        schema = "Lo schema ANAC (versione " + std::string(versionName(*summary.version)) + ") "
            + (summary.schemaValid ? "accetta il file." : "rifiuta il file.");
    // A file not read as XML has no data to speak of: its faults are the file's.
    return {schema,
        faultsLine(summary.version ? "Nei dati" : "Nel file", summary.errors, summary.warnings)};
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
            + (result.unreadable == 1 ? " non si apre o non è XML ben formato."
                                      : " non si aprono o non sono XML ben formato.");
    else if (result.rejected > 0)
        schema = "Lo schema ANAC rifiuta " + italianNumber(result.rejected) + of + ".";
    else
        schema = files == 1 ? "Lo schema ANAC accetta il file."
                            : "Lo schema ANAC accetta tutti i " + italianNumber(files) + " file.";
    return {schema, faultsLine("Nei dati", result.totals.errors, result.totals.warnings)};
}

std::string checkCompleted(const PublicationResult& result)
{
    const auto [schema, faults] = result.whole || result.files.size() != 1
        ? publicationVerdict(result)
        : verdictLines(result.files.front().summary);
    return say(phrases::CheckCompleted, schema, faults);
}

} // namespace esiti
