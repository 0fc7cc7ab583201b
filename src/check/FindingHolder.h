#pragma once

#include "Finding.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace esiti::check {

// Hands findings on in file order, holding them so that the same finding made
// in several lots (one wrong CIG or code copied into each) goes on once, naming
// every lot it was made in.
class FindingHolder {
public:
    explicit FindingHolder(FindingSink& sink)
        : m_sink(sink)
    {
    }

    // The next finding in file order, a lot's all together and in the order of
    // their lines: merged into the same finding of an earlier lot when there is
    // one; those outside the lots go on as they are. A finding it keeps is moved
    // from `finding`; one it merges or hands on is left there.
    void take(Finding&& finding);

    // Hands on the findings still held.
    void flush();

private:
    void hold(Finding&& finding);
    void handOn(Finding& finding);

    FindingSink& m_sink;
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
};

} // namespace esiti::check
