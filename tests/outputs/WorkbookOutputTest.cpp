#include "WorkbookOutput.h"

#include "AtomicFile.h"
#include "TestFiles.h"
#include "ValidDataset.h"
#include "ZipArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace esiti {
namespace {

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A CIG that fills a cell is cut where it stands, and each note telling so holds
// the CIG too, cut in its turn: each cut cell is told once, never a note's own.
TEST(WorkbookOutput, AValueThatFillsACellIsToldCutOnce)
{
    const test::TempDir dir;
    const std::string cig(32'768, '7');
    const std::string input
        = dir.write("esiti.xml", test::ValidDataset().xml(test::ValidLot(cig).xml()));
    ReplacingFile output(dir.file("esiti.xlsx"));
    NoProgress progress;
    writeWorkbook(input, output, progress);
    output.commit();
    const auto files = test::unzip(test::readFile(dir.path() / "esiti.xlsx"));
    ASSERT_TRUE(files);
    std::string problems;
    for (const auto& [name, bytes] : *files) {
        if (name.starts_with("xl/worksheets/") && bytes.find("TESTO-TAGLIATO") != std::string::npos)
            problems += bytes;
    }
    // Its cell in Lotti, and the cell of the check's finding about it in Problemi.
    EXPECT_EQ(countOf(problems, ">TESTO-TAGLIATO<"), 2u);
}

} // namespace
} // namespace esiti
