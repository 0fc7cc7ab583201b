#pragma once

#include "CheckSummary.h"
#include "Phrase.h"

#include <cstddef>
#include <string>

// The words that more than one of the check's outputs say, in the run's language.
namespace esiti {

// "1 errore", "1.234 errori": the count and its noun, singular for one.
std::string counted(std::size_t count, const PhraseOf<1>& one, const PhraseOf<1>& many);

// "1 errore" / "2 errori", and so on for warnings, notes and lots.
std::string errorCount(std::size_t count);
std::string warningCount(std::size_t count);
std::string noteCount(std::size_t count);
std::string lotCount(std::size_t count);

// "2 errori, 0 avvisi, 1 nota"
std::string faultCounts(const CheckSummary& summary);

// "", or " (senza 2 importi non validi)" after a sum that left amounts out.
std::string leftOutNote(const AmountTotal& total);

// "1.0", "1.1", or "indice" in the run's language: the version as a reader reads it.
std::string shownVersion(format::Version version);

// The severity as the reader reads it: errore, avviso, nota in Italian (which
// are also the values the JSON and the page's classes keep in both languages).
std::string severityWord(Severity severity);

} // namespace esiti
