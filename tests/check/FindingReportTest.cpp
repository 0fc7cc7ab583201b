// The findings of a check as they are handed on: merged across lots, in file
// order, the same whether they are told in line or by a thread beside the reading.
#include "FindingReport.h"
#include "FileCheck.h"
#include "FindingKinds.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace esiti {
namespace {

// A file's worth of findings, more than a batch and more than are ever held at
// once: lots whose findings come out of line order, a value repeated in every
// third lot, findings outside the lots before and after them.
void makeFindings(check::FindingReport& report)
{
    report.add(kinds::VersionAssumed, 2, "metadata", "", "before the lots");
    std::uint32_t line = 10;
    for (std::size_t lot = 1; lot <= 6'000; ++lot) {
        report.enterLot(lot, "CIG" + std::to_string(lot));
        const std::uint32_t first = line;
        line += 3;
        report.add(
            kinds::CigWrongCheck, first + 2, "cig", std::to_string(lot), "schema, later line");
        report.add(kinds::NumericCodeWrongCheck, first + 1, "codiceFiscale", "x",
            {"data, earlier line ", std::to_string(lot)}, "00000000000");
        if (lot % 3 == 0)
            report.add(kinds::WinnerNotParticipant, first, "aggiudicatario", "ACME",
                "the same in every third lot");
        report.leaveLot();
    }
    report.add(kinds::VersionAssumed, 0, "", "", "after the lots");
}

std::string told(const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& finding : findings) {
        text += std::string(finding.code()) + ' ' + std::to_string(finding.line) + ' '
            + std::to_string(finding.lot) + ' ' + finding.cig.value_or("-") + ' ' + finding.message
            + " [" + std::to_string(finding.alsoInLots.size()) + "]\n";
    }
    return text;
}

TEST(FindingReport, FindingsToldBesideTheReadingAreThoseToldInLine)
{
    FindingList inLine;
    check::FindingReport inLineReport(inLine);
    makeFindings(inLineReport);
    inLineReport.flush();

    FindingList beside;
    check::FindingReport besideReport(beside, true);
    makeFindings(besideReport);
    besideReport.flush();

    EXPECT_EQ(told(beside.findings), told(inLine.findings));
    EXPECT_EQ(besideReport.errors(), inLineReport.errors());
    // The repeated finding is told once, in its first lot, naming the others.
    ASSERT_GT(inLine.findings.size(), 12'000u);
    EXPECT_EQ(inLine.findings.front().message, "before the lots");
    EXPECT_EQ(inLine.findings[1].message.substr(0, 19), "data, earlier line ");
    EXPECT_EQ(inLine.findings[1].message,
        "data, earlier line 1 Correzione proposta: scrivere «00000000000».");
    EXPECT_EQ(inLine.findings.back().message, "after the lots");
    std::size_t repeats = 0;
    for (const Finding& finding : inLine.findings)
        repeats += finding.code() == kinds::WinnerNotParticipant.code;
    EXPECT_LT(repeats, 10u); // at most once per table of held findings
    EXPECT_EQ(inLineReport.warnings(), 2'000u); // every place still counts
}

// Fails at the Nth finding it is given.
class FailingSink : public FindingSink {
public:
    explicit FailingSink(std::size_t failAt)
        : m_failAt(failAt)
    {
    }
    void add(const Finding&) override
    {
        if (++m_count == m_failAt)
            throw std::runtime_error("disk full");
    }

private:
    std::size_t m_failAt;
    std::size_t m_count = 0;
};

TEST(FindingReport, ASinkThatFailsBesideTheReadingStopsTheCheck)
{
    for (const bool aside : {false, true}) {
        FailingSink sink(700);
        check::FindingReport report(sink, aside);
        EXPECT_THROW(
            {
                makeFindings(report);
                report.flush();
            },
            std::runtime_error)
            << aside;
    }
}

TEST(FindingReport, AFileStoppedHalfWayStillHandsOnWhatWasFound)
{
    FindingList findings;
    check::FindingReport report(findings, true);
    for (std::size_t lot = 1; lot <= 2'000; ++lot) {
        report.enterLot(lot, std::nullopt);
        report.add(kinds::CigWrongCheck, static_cast<std::uint32_t>(lot), "cig",
            std::to_string(lot), "wrong");
        if (lot < 2'000)
            report.leaveLot();
    }
    report.flush(); // where the reading stopped, inside lot 2,000
    ASSERT_EQ(findings.findings.size(), 2'000u);
    EXPECT_EQ(findings.findings.back().lot, 2'000u);
}

} // namespace
} // namespace esiti
