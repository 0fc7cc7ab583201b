#include "FindingReport.h"

#include "Amount.h"
#include "XsdValues.h"

#include <algorithm>

namespace esiti::check {

namespace {

// Findings held at most, for the lots that may repeat them.
constexpr std::size_t HeldAtMost = 10'000;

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

} // namespace

void FindingReport::enterLot(std::size_t number, std::optional<std::string> cig)
{
    m_lot = number;
    m_cig = std::move(cig);
}

void FindingReport::leaveLot()
{
    std::stable_sort(m_lotFindings.begin(), m_lotFindings.end(),
        [](const Finding& a, const Finding& b) { return a.line < b.line; });
    for (Finding& finding : m_lotFindings)
        hold(std::move(finding));
    m_lotFindings.clear();
    m_lot = 0;
    m_cig.reset();
}

void FindingReport::add(const FindingKind& kind, std::uint32_t line, std::string_view element,
    std::string_view value, std::string message, std::optional<std::string> suggestion)
{
    if (suggestion && message.find("«" + *suggestion + "»") == std::string::npos)
        message += " Correzione proposta: scrivere «" + *suggestion + "».";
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

void FindingReport::hold(Finding finding)
{
    std::string key = joined(
        {finding.kind->code, "\n", finding.element, "\n", finding.value, "\n", finding.message});
    if (const auto same = m_heldIndex.find(key); same != m_heldIndex.end()) {
        m_held[same->second].alsoInLots.push_back(finding.lot);
        return;
    }
    if (m_held.size() == HeldAtMost)
        flush();
    m_heldIndex.emplace(std::move(key), m_held.size());
    m_held.push_back(std::move(finding));
}

void FindingReport::flush()
{
    for (Finding& finding : m_held)
        handOn(finding);
    m_held.clear();
    m_heldIndex.clear();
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
    if (characterCount(value) <= Longest)
        return "«" + std::string(value) + "»";
    std::size_t end = Longest;
    while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        ++end;
    return "«" + std::string(value.substr(0, end)) + "…»";
}

std::string euros(std::uint64_t cents)
{
    AmountTotal amount;
    amount.add(cents);
    return amount.italianText() + " \u20ac";
}

} // namespace esiti::check
