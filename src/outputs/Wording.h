#pragma once

#include "CheckSummary.h"

#include <cstddef>
#include <string>

// The Italian words that more than one of the check's outputs say.
namespace esiti {

// "1 errore", "1.234 errori": the count and its noun, singular for one.
std::string counted(std::size_t count, const char* one, const char* many);

// "2 errori, 0 avvisi, 1 nota"
std::string faultCounts(const CheckSummary& summary);

} // namespace esiti
