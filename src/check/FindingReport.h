#pragma once

#include "Finding.h"
#include "FindingHolder.h"
#include "Joined.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::check {

// Where the findings of a check go: each is given the lot and CIG it is found
// in, counted by weight, and marks the file as not valid when it is against
// ANAC's schema; then a FindingHolder hands them on.
class FindingReport {
public:
    // With `aside`, a file with many findings has them held and handed on by a
    // thread of their own while the check reads on: the sink is then called from
    // that thread, and must not be touched by anything else until flush().
    explicit FindingReport(FindingSink& sink, bool aside = false);
    ~FindingReport();
    FindingReport(const FindingReport&) = delete;
    FindingReport& operator=(const FindingReport&) = delete;

    // The lot the following findings are in (counted from 1), with its CIG. A
    // lot's findings go on when it is left, in the order of their lines.
    void enterLot(std::size_t number, std::optional<std::string> cig);
    void leaveLot();

    // A finding; with a suggestion, its message ends with the proposed mend
    // ("Correzione proposta: scrivere «VALUE»." in Italian) unless it names the
    // value already.
    void add(const FindingKind& kind, std::uint32_t line, std::string_view element,
        std::string_view value, std::string_view message,
        std::optional<std::string_view> suggestion = std::nullopt);

    // The same, with the message given as the pieces it is joined of, which
    // then needs no string of its own: for findings made by the hundred thousand.
    void add(const FindingKind& kind, std::uint32_t line, std::string_view element,
        std::string_view value, std::initializer_list<std::string_view> message,
        std::optional<std::string_view> suggestion = std::nullopt);

    // Hands on the findings still held: at the end of the file, or where the
    // check stops half-way. Throws what the sink threw.
    void flush();

    bool schemaValid() const { return m_schemaValid; }
    // Every finding made, those made again in later lots too: the places to mend.
    std::size_t errors() const { return m_errors; }
    std::size_t warnings() const { return m_warnings; }
    std::size_t notes() const { return m_notes; }

private:
    class Aside;
    // Findings as made, their texts one after the other in one buffer: made
    // without allocating, and turned into Findings where they are told.
    struct Made {
        const FindingKind* kind;
        std::uint32_t line;
        std::size_t lot;
        std::size_t start; // where its texts begin
        // Where the cig, element, value, message and suggestion end in the texts.
        std::array<std::size_t, 5> ends;
        bool hasCig;
        bool hasSuggestion;
    };
    struct Batch {
        std::vector<Made> made;
        std::string texts;
    };
    // Findings handed to the thread at once: few enough to stay small, enough
    // that the two threads seldom wait for each other, as waking a thread costs
    // much on a virtual machine.
    static constexpr std::size_t BatchSize = 2048;

    // Begins a finding in the batch: its message is then appended to the texts.
    void begin(std::string_view element, std::string_view value);
    // Ends the finding begun, whose message ends the texts.
    void end(
        const FindingKind& kind, std::uint32_t line, std::optional<std::string_view> suggestion);
    // Gives the findings made so far to the holder, or to the thread when there
    // are enough of them.
    void handOn();
    // Tells the batch's findings through the holder, each lot's in the order
    // of their lines, made one at a time in `finding`; and empties the batch.
    static void tell(Batch& batch, FindingHolder& holder, Finding& finding);

    FindingHolder m_holder;
    bool m_asideAllowed;
    std::unique_ptr<Aside> m_aside; // started when the first batch is full
    std::size_t m_lot = 0;
    std::optional<std::string> m_cig;
    Batch m_batch; // made and not yet given on, in the order made
    Finding m_finding; // the one being told, when they are told in line
    bool m_schemaValid = true;
    std::size_t m_errors = 0;
    std::size_t m_warnings = 0;
    std::size_t m_notes = 0;
};

// A value quoted in a message: whole when short, else its start, in the run's
// language's quotation marks.
std::string quoted(std::string_view value);

// A date of the file (yyyy-mm-dd) inside a sentence: as written in Italian,
// 31.01.2021 in German; a value that is not such a date stays as written.
std::string shownDate(std::string_view iso);

// Cents as Italian euros: "13.215.132,51 €".
std::string euros(std::uint64_t cents);

} // namespace esiti::check
