#pragma once

#include "CheckSummary.h"
#include "FindingReport.h"
#include "FormatModel.h"
#include "Node.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace esiti::check {

// The checks beyond the schema: identifiers and their check characters, the
// parties, dates, amounts, groupings, winners, repeats; and the summary's figures.
class QualityChecker {
public:
    QualityChecker(FindingReport& report, CheckSummary& summary);

    void metadata(const Node& metadata);
    // The data element's children are to come: `count` of them, most of them lots.
    void beginLots(std::size_t count);
    // A lot, numbered from 1 in the file.
    void lot(const Node& lot);
    // A dataset listed by an index.
    void indexedDataset(const Node& dataset);

private:
    void cig(const Node& cig, std::size_t lotNumber);
    void taxCode(const Node& code, bool ofBody);
    void foreignCode(const Node& code);
    // Checks a party; returns its key (its identifier in upper case) or "".
    std::string party(const Node& party);
    void grouping(const Node& grouping);
    void parties(const Node& lot);
    void dates(const Node& lot);
    void amounts(const Node& lot);
    void subject(const Node& lot);
    void year(const Node& date);
    void referenceYear(const Node& year, const Node* published);
    // Texts below `element` that show an escape as text ("&apos;"): escaped twice.
    void escapedTwice(const Node& element);
    void address(const Node& url);

    FindingReport& m_report;
    CheckSummary& m_summary;
    struct Place {
        std::size_t lot;
        std::uint32_t line;
    };
    std::unordered_map<std::string, Place> m_cigs;
    std::unordered_map<std::string, std::uint32_t> m_links;
    std::unordered_map<std::string, std::uint32_t> m_participants; // of the lot, by key
    std::string m_buffer;
};

} // namespace esiti::check
