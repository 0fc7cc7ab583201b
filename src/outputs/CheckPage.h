#pragma once

#include "CheckSummary.h"
#include "Finding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace esiti {

// The findings a check page shows: how many there are of each kind, and the
// first ones of each up to a limit, so that a file with a million findings still
// makes a page that opens in a moment.
class CheckPageFindings : public FindingSink {
public:
    explicit CheckPageFindings(std::size_t shownPerKind = 200)
        : m_shownPerKind(shownPerKind)
    {
    }

    void add(const Finding& finding) override;

    struct Group {
        const FindingKind* kind = nullptr;
        std::size_t count = 0; // of places: a finding made in several lots counts in each
        std::vector<Finding> shown; // the first ones, in file order
        std::size_t shownPlaces = 0; // the places of those shown
    };
    // The groups that have findings, errors first, in the order of findingKinds().
    std::vector<const Group*> groups() const;

private:
    std::size_t m_shownPerKind;
    std::unordered_map<const FindingKind*, Group> m_groups;
};

// The check page of the file named `fileName`: a self-contained HTML page (its
// style inside, no script, nothing from the network), in Italian: the verdict,
// the summary, then the findings grouped by kind with their counts. With a
// `workbook`, the name of a workbook of the file written beside the page, the
// page links it under the verdict.
std::string checkPage(const std::string& fileName, const CheckSummary& summary,
    const CheckPageFindings& findings, const std::string& workbook = {});

// The pieces of a check page, for a page that tells several files: its start up
// to <main>, with its title and the style its own parts add; a file's verdict,
// summary and findings, its headings of `level` (2 on its own page); and its
// footer and end.
std::string checkPageStart(const std::string& title, std::string_view extraStyle = {});
std::string checkPageFile(const std::string& fileName, const CheckSummary& summary,
    const CheckPageFindings& findings, const std::string& workbook, int level);
std::string checkPageEnd();

} // namespace esiti
