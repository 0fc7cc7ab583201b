#pragma once

#include "Finding.h"
#include "Joined.h"

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::check {

// Where the findings of a check go: each is given the lot and CIG it is found
// in, counted by weight, and marks the file as not valid when it is against
// ANAC's schema. The same finding made in several lots (one wrong CIG or code
// copied into each) is handed on once, naming every lot it was made in.
class FindingReport {
public:
    explicit FindingReport(FindingSink& sink)
        : m_sink(sink)
    {
    }

    // The lot the following findings are in (counted from 1), with its CIG. A
    // lot's findings are held until it is left, and then go on in the order of
    // their lines.
    void enterLot(std::size_t number, std::optional<std::string> cig);
    void leaveLot();

    // A finding; with a suggestion, its message ends with "Correzione proposta:
    // scrivere «VALUE»." unless it names the value already.
    void add(const FindingKind& kind, std::uint32_t line, std::string_view element,
        std::string_view value, std::string message,
        std::optional<std::string> suggestion = std::nullopt);

    // The same, with the message given as the pieces it is joined of: made in
    // one go with the suggestion's note, for findings made by the hundred thousand.
    void add(const FindingKind& kind, std::uint32_t line, std::string_view element,
        std::string_view value, std::initializer_list<std::string_view> message,
        std::optional<std::string> suggestion = std::nullopt);

    // Hands on the findings still held: at the end of the file, or where the
    // check stops half-way.
    void flush();

    bool schemaValid() const { return m_schemaValid; }
    // Every finding made, those made again in later lots too: the places to mend.
    std::size_t errors() const { return m_errors; }
    std::size_t warnings() const { return m_warnings; }
    std::size_t notes() const { return m_notes; }

private:
    // A lot's finding, merged into the same one of an earlier lot when there is one.
    void hold(Finding finding);
    void handOn(Finding& finding);

    FindingSink& m_sink;
    std::size_t m_lot = 0;
    std::optional<std::string> m_cig;
    std::vector<Finding> m_lotFindings;
    std::string m_text; // a message being joined
    // Findings held so that later lots can add to them, in file order, with a
    // table of them by a hash of what makes two of them the same. Bounded: when
    // full they go on as they stand, so a file full of faults takes no more
    // memory than a few.
    static constexpr std::size_t HeldAtMost = 10'000;
    struct Slot {
        static constexpr std::uint32_t Empty = UINT32_MAX;
        std::uint32_t hash; // the high half of the finding's hash, whose low bits place it
        std::uint32_t index; // in m_held
    };
    // Open addressing, never full; small enough to stay in the processor's cache.
    static constexpr std::size_t Slots = 1 << 15;
    std::vector<Finding> m_held;
    std::vector<Slot> m_slots; // Slots of them, once the first finding is held
    bool m_schemaValid = true;
    std::size_t m_errors = 0;
    std::size_t m_warnings = 0;
    std::size_t m_notes = 0;
};

// A value quoted in a message: whole when short, else its start.
std::string quoted(std::string_view value);

// Cents as Italian euros: "13.215.132,51 €".
std::string euros(std::uint64_t cents);

} // namespace esiti::check
