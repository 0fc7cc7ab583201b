#pragma once

#include "Phrase.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

// How much a finding weighs: errore where the file breaks the format, avviso for
// suspicious data, nota for information.
enum class Severity { Errore, Avviso, Nota };

// "errore", "avviso" or "nota".
std::string_view severityName(Severity severity);

// What a finding is about: the file as a whole, ANAC's schema (a file with any
// such fault is not valid: ANAC will not load it), or the data.
enum class FindingGroup { File, Schema, Data };

// A kind of finding: its stable code, its weight, its group and the title of its
// group on the check page, in Italian and in German.
struct FindingKind {
    std::string_view code;
    Severity severity;
    FindingGroup group;
    Phrase title;

    bool againstSchema() const { return group == FindingGroup::Schema; }
};

// One fault or remark about a file.
struct Finding {
    const FindingKind* kind = nullptr;
    std::uint32_t line = 0; // 0 when it concerns no place in the file
    std::size_t lot = 0; // counted from 1; 0 outside the lots
    std::optional<std::string> cig; // the lot's CIG as written, when the lot has one
    std::string element;
    std::string value;
    std::string message; // in the run's language: the fault and how to mend it
    // The value to write instead, where the mend is certain or the only candidate.
    std::optional<std::string> suggestion;
    // The later lots where the very same finding was made, in file order.
    std::vector<std::size_t> alsoInLots;

    Severity severity() const { return kind->severity; }
    std::string_view code() const { return kind->code; }
};

// Takes the findings of a check as they are made, in file order.
class FindingSink {
public:
    virtual ~FindingSink() = default;
    virtual void add(const Finding& finding) = 0;
};

// Every kind a check can find, errors first, in the order the check page
// lists their groups.
std::span<const FindingKind* const> findingKinds();

// The kind with that code; nullptr for none.
const FindingKind* findingKind(std::string_view code);

} // namespace esiti
