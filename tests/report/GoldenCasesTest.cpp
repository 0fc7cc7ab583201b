/*
 * Assembles the report of each case folder's input.xml and compares it byte for byte with
 * expected.html, one parameterized test per folder.
 */
#include "ReportAssembly.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace esiti {
namespace {

// Each folder under cases/ holds input.xml and the whole report file it must give.
std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(test::testData() / "cases"))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order; sorting keeps the test order stable.
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenCase : public testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, ReportBytesAreExactlyTheExpectedFile)
{
    const auto folder = test::testData() / "cases" / GetParam();
    NoProgress progress;
    const std::string actual
        = reportFileBytes(AssembleReport((folder / "input.xml").string(), progress));
    EXPECT_EQ(actual, test::readFile(folder / "expected.html"));
}

// The folder name becomes the test name, so gtest accepts just letters, digits and underscores in
// it.
INSTANTIATE_TEST_SUITE_P(Cases, GoldenCase, testing::ValuesIn(caseNames()),
    [](const auto& testInfo) { return testInfo.param; });

} // namespace
} // namespace esiti
