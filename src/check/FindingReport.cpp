#include "FindingReport.h"

#include "Amount.h"
#include "XsdValues.h"

#include <algorithm>

namespace esiti::check {

namespace {

// " Ripetuto in 12 lotti: 2, 5, 7, … e altri 2." for a finding made in several lots.
std::string repeatsText(const Finding& finding)
{
    constexpr std::size_t Named = 10;
    const std::size_t lots = 1 + finding.alsoInLots.size();
    std::string text
        = " Ripetuto in " + italianNumber(lots) + " lotti: " + std::to_string(finding.lot);
    for (std::size_t i = 0; i < finding.alsoInLots.size() && i + 1 < Named; ++i)
        text += ", " + std::to_string(finding.alsoInLots[i]);
    if (lots == Named + 1)
        text += " e un altro";
    else if (lots > Named)
        text += " e altri " + italianNumber(lots - Named);
    return text + ".";
}

// The note that ends the message of a finding with a suggestion.
constexpr std::string_view SuggestionBefore = " Correzione proposta: scrivere «";
constexpr std::string_view SuggestionAfter = "».";

// Whether `message` quotes `value` as «VALUE».
bool namesQuoted(std::string_view message, std::string_view value)
{
    constexpr std::string_view Open = "«";
    constexpr std::string_view Close = "»";
    for (std::size_t at = message.find(value); at != std::string_view::npos;
         at = message.find(value, at + 1)) {
        if (message.substr(0, at).ends_with(Open)
            && message.substr(at + value.size()).starts_with(Close))
            return true;
    }
    return false;
}

} // namespace

void FindingReport::enterLot(std::size_t number, std::optional<std::string> cig)
{
    m_lot = number;
    m_cig = std::move(cig);
}

void FindingReport::leaveLot()
{
    // Most lots' findings come in the order of their lines already.
    const auto byLine = [](const Finding& a, const Finding& b) { return a.line < b.line; };
    if (!std::is_sorted(m_lotFindings.begin(), m_lotFindings.end(), byLine))
        std::stable_sort(m_lotFindings.begin(), m_lotFindings.end(), byLine);
    for (Finding& finding : m_lotFindings)
        hold(std::move(finding));
    m_lotFindings.clear();
    m_lot = 0;
    m_cig.reset();
}

void FindingReport::add(const FindingKind& kind, std::uint32_t line, std::string_view element,
    std::string_view value, std::string message, std::optional<std::string> suggestion)
{
    if (suggestion && !namesQuoted(message, *suggestion))
        message = joined({message, SuggestionBefore, *suggestion, SuggestionAfter});
    Finding finding;
    finding.suggestion = std::move(suggestion);
    finding.kind = &kind;
    finding.line = line;
    finding.lot = m_lot;
    finding.cig = m_cig;
    finding.element = element;
    finding.value = value;
    finding.message = std::move(message);
    m_schemaValid = m_schemaValid && !kind.againstSchema();
    switch (kind.severity) {
    case Severity::Errore:
        ++m_errors;
        break;
    case Severity::Avviso:
        ++m_warnings;
        break;
    case Severity::Nota:
        ++m_notes;
        break;
    }
    if (m_lot)
        m_lotFindings.push_back(std::move(finding));
    else if (m_held.empty())
        handOn(finding);
    else
        m_held.push_back(std::move(finding)); // after those held, in file order
}

void FindingReport::add(const FindingKind& kind, std::uint32_t line, std::string_view element,
    std::string_view value, std::initializer_list<std::string_view> message,
    std::optional<std::string> suggestion)
{
    m_text.clear();
    for (std::string_view piece : message)
        m_text += piece;
    if (suggestion && !namesQuoted(m_text, *suggestion))
        m_text.append(SuggestionBefore).append(*suggestion).append(SuggestionAfter);
    add(kind, line, element, value, std::string(m_text), std::move(suggestion));
}

void FindingReport::hold(Finding finding)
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
            first.alsoInLots.push_back(finding.lot);
            return;
        }
    }
    if (m_held.size() == HeldAtMost) {
        flush();
        at = key % Slots;
    }
    m_slots[at] = Slot{tag, static_cast<std::uint32_t>(m_held.size())};
    m_held.push_back(std::move(finding));
}

void FindingReport::flush()
{
    for (Finding& finding : m_held)
        handOn(finding);
    m_held.clear();
    std::fill(m_slots.begin(), m_slots.end(), Slot{0, Slot::Empty});
}

void FindingReport::handOn(Finding& finding)
{
    if (!finding.alsoInLots.empty())
        finding.message += repeatsText(finding);
    m_sink.add(finding);
}

std::string quoted(std::string_view value)
{
    constexpr std::size_t Longest = 80;
    if (value.size() <= Longest || characterCount(value) <= Longest)
        return joined({"«", value, "»"});
    std::size_t end = Longest;
    while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        ++end;
    return joined({"«", value.substr(0, end), "…»"});
}

std::string euros(std::uint64_t cents)
{
    AmountTotal amount;
    amount.add(cents);
    return amount.italianText() + " \u20ac";
}

} // namespace esiti::check
