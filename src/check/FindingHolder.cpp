#include "FindingHolder.h"

#include "Amount.h"
#include "CheckPhrases.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace esiti::check {

namespace {

// " Ripetuto in 12 lotti: 2, 5, 7, … e altri 2." for a finding made in several lots.
std::string repeatsText(const Finding& finding)
{
    constexpr std::size_t Named = 10;
    const std::size_t lots = 1 + finding.alsoInLots.size();
    std::string listed = std::to_string(finding.lot);
    for (std::size_t i = 0; i < finding.alsoInLots.size() && i + 1 < Named; ++i)
        listed += ", " + std::to_string(finding.alsoInLots[i]);
    if (lots == Named + 1)
        listed += say(phrases::AndOneMore);
    else if (lots > Named)
        listed += say(phrases::AndMore, italianNumber(lots - Named));
    return " " + say(phrases::RepeatedInLots, italianNumber(lots), listed);
}

} // namespace

void FindingHolder::take(Finding&& finding)
{
    if (finding.lot)
        hold(std::move(finding));
    else if (m_held.empty())
        handOn(finding);
    else
        m_held.push_back(std::move(finding)); // after those held, in file order
}

void FindingHolder::hold(Finding&& finding)
{
    // Findings are told apart by a hash of what makes them the same, in a table
    // of fixed size, and compared in full only when it matches: most are made
    // once, and a key built of their texts cost the check a third of its time.
    // The message's start and length stand for it in the hash: hashing it whole
    // cost more than the table saved.
    constexpr std::size_t MessageStart = 32;
    const std::hash<std::string_view> hash;
    std::uint64_t key = std::hash<const void*>()(finding.kind) ^ finding.message.size();
    for (std::string_view part :
        {std::string_view(finding.element), std::string_view(finding.value),
            std::string_view(finding.message).substr(0, MessageStart)})
        key = key * 1'000'003 ^ hash(part);
    if (m_slots.empty()) {
        m_slots.assign(Slots, Slot{0, Slot::Empty});
        m_held.reserve(HeldAtMost);
    }
    const auto tag = static_cast<std::uint32_t>(key >> 32);
    std::size_t at = key % Slots;
    for (; m_slots[at].index != Slot::Empty; at = (at + 1) % Slots) {
        Finding& first = m_held[m_slots[at].index];
        if (m_slots[at].hash == tag && first.kind == finding.kind
            && first.element == finding.element && first.value == finding.value
            && first.message == finding.message) {
            const std::size_t lastLot
                = first.alsoInLots.empty() ? first.lot : first.alsoInLots.back();
            if (lastLot != finding.lot) {
                first.alsoInLots.push_back(finding.lot);
                return;
            }
            // Made again in a lot it names already (a party both among the
            // participants and the winners): told at its own line, as a lot is
            // named once.
            if (m_held.size() >= HeldAtMost)
                flush();
            m_held.push_back(std::move(finding));
            return;
        }
    }
    if (m_held.size() >= HeldAtMost) {
        flush();
        at = key % Slots;
    }
    m_slots[at] = Slot{tag, static_cast<std::uint32_t>(m_held.size())};
    m_held.push_back(std::move(finding));
}

void FindingHolder::flush()
{
    for (Finding& finding : m_held)
        handOn(finding);
    m_held.clear();
    std::fill(m_slots.begin(), m_slots.end(), Slot{0, Slot::Empty});
}

void FindingHolder::handOn(Finding& finding)
{
    if (!finding.alsoInLots.empty())
        finding.message += repeatsText(finding);
    m_sink.add(finding);
}

} // namespace esiti::check
