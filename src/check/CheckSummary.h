#pragma once

#include "Amount.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace esiti {

// The figures of a checked file.
struct CheckSummary {
    // "1.0", "1.1" or "indice"; "" for a file that is not well-formed XML.
    std::string version;
    // False for a file the system would not open: nothing of it was read.
    bool readable = true;
    // Whether ANAC's schema for that version takes the file.
    bool schemaValid = false;
    std::size_t lots = 0;
    // Single participants and participating groupings, counted one each.
    std::size_t participants = 0;
    // Single winners and winning groupings, counted one each.
    std::size_t winners = 0;
    // Participating and winning groupings.
    std::size_t groupings = 0;
    // The datasets an index lists.
    std::size_t datasets = 0;
    // The sums of the amounts that are valid.
    AmountTotal awarded;
    AmountTotal paid;
    // The lots of each procedure, by its label as written.
    std::map<std::string, std::size_t, std::less<>> procedures;
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
};

} // namespace esiti
