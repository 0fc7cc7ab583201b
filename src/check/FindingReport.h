#pragma once

#include "Finding.h"
#include "Joined.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::check {

// Where the findings of a check go: each is given the lot and CIG it is found
// in, counted by weight, and marks the file as not valid when it is against
// ANAC's schema.
class FindingReport {
public:
    explicit FindingReport(FindingSink& sink)
        : m_sink(sink)
    {
    }

    // The lot the following findings are in (counted from 1), with its CIG. A
    // lot's findings are held until it is left, and handed on in the order of
    // their lines.
    void enterLot(std::size_t number, std::optional<std::string> cig)
    {
        m_lot = number;
        m_cig = std::move(cig);
    }
    void leaveLot()
    {
        m_order.resize(m_held.size());
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = i;
        std::stable_sort(m_order.begin(), m_order.end(),
            [this](std::size_t a, std::size_t b) { return m_held[a].line < m_held[b].line; });
        for (std::size_t i : m_order)
            m_sink.add(m_held[i]);
        m_held.clear();
        m_lot = 0;
        m_cig.reset();
    }

    // A finding; with a suggestion, its message ends with "Correzione proposta:
    // scrivere «VALUE»." unless it names the value already.
    void add(const FindingKind& kind, std::uint32_t line, std::string_view element,
        std::string_view value, std::string message,
        std::optional<std::string> suggestion = std::nullopt)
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
        m_schemaValid = m_schemaValid && !kind.schema;
        if (m_lot)
            m_held.push_back(std::move(finding));
        else
            m_sink.add(finding);
    }

    bool schemaValid() const { return m_schemaValid; }
    std::size_t errors() const { return m_errors; }
    std::size_t warnings() const { return m_warnings; }
    std::size_t notes() const { return m_notes; }

private:
    FindingSink& m_sink;
    std::size_t m_lot = 0;
    std::optional<std::string> m_cig;
    std::vector<Finding> m_held; // of the lot
    std::vector<std::size_t> m_order; // of m_held, by line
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
