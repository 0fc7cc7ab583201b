#pragma once

#include "Amount.h"
#include "Finding.h"
#include "FormatModel.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace esiti {

// The figures of a checked file.
struct CheckSummary {
    // The dataset's version, or an index; none for a file that is not
    // well-formed XML (or not read).
    std::optional<format::Version> version;
    // Why a file is not well-formed XML, in the check's sentence.
    std::string notWellFormed;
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
    // The SHA-256 of the file's bytes, when the check was asked for it.
    std::string digest;

    // One more finding of that weight.
    void count(Severity severity)
    {
        ++(severity == Severity::Errore ? errors : severity == Severity::Avviso ? warnings : notes);
    }

    bool isIndex() const { return version == format::Version::Index; }
    bool isDataset() const { return version && !isIndex(); }
};

// "1.0", "1.1" or "indice", as the check's outputs name a version.
constexpr std::string_view versionName(format::Version version)
{
    return version == format::Version::V1_0 ? "1.0"
        : version == format::Version::V1_1  ? "1.1"
                                            : "indice";
}

// The same of a summary; "" for a file without a version.
constexpr std::string_view versionName(const CheckSummary& summary)
{
    return summary.version ? versionName(*summary.version) : std::string_view();
}

} // namespace esiti
