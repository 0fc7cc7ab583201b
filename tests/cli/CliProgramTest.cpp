#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace esiti {
namespace {

using test::TempDir;

const auto goldenCase = test::testData() / "cases" / "complete";

// The real program: exit status, standard output and standard error.
TEST(Cli, TheProgramItself)
{
    TempDir dir;
    const std::string command = std::string(ESITI_REPORT_EXE) + " '"
        + (goldenCase / "input.xml").string() + "' > '" + dir.file("out.html") + "' 2> '"
        + dir.file("err.txt") + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::readFile(dir.file("out.html")), test::readFile(goldenCase / "expected.html"));
    EXPECT_EQ(test::readFile(dir.file("err.txt")), "");

    const std::string failing = std::string(ESITI_REPORT_EXE) + " '" + dir.file("none.xml")
        + "' 2> '" + dir.file("err.txt") + "'";
    EXPECT_EQ(WEXITSTATUS(std::system(failing.c_str())), 1);
    EXPECT_EQ(test::readFile(dir.file("err.txt")),
        "esiti-report: Unable to open file \"" + dir.file("none.xml") + "\"\n");
}

} // namespace
} // namespace esiti
