// The real program: exit status, standard output and standard error, and
// outputs that are not regular files.
#include "Program.h"
#include "TestFiles.h"
#include "ValidDataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const auto goldenCase = test::testData() / "cases" / "complete";
const std::string input = test::textOf(goldenCase / "input.xml");

test::ProgramRun runProgram(const std::vector<std::string>& args)
{
    return test::runProgram(ESITI_REPORT_EXE, args);
}

TEST(Cli, TheProgramItself)
{
    TempDir dir;
    const test::ProgramRun run = runProgram({input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, test::readFile(goldenCase / "expected.html"));
    EXPECT_EQ(run.err, "");

    const test::ProgramRun failing = runProgram({dir.file("none.xml")});
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(failing.err,
        test::asStandardError("esiti-report: Unable to open file \"" + dir.file("none.xml")
            + "\": no such file or folder\n"));
}

// On Windows the program reads its command line in UTF-16, not in the ANSI code
// page, which holds neither every accent nor the program's UTF-8.
TEST(Cli, NamesWithAccentsAndBlanksReachTheProgramWhole)
{
    TempDir dir;
    std::filesystem::create_directory(test::pathOf(dir.file("Citt\xc3\xa0 con spazi")));
    const std::string copy = dir.write("Citt\xc3\xa0 con spazi/dati \xc3\xa8 \xc8\x99.xml",
        test::readFile(goldenCase / "input.xml"));
    const std::string output = dir.file("Citt\xc3\xa0 con spazi/rapporto \xc3\xa8.html");
    const test::ProgramRun run = runProgram({copy, "-o", output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::readFile(test::pathOf(output)), test::readFile(goldenCase / "expected.html"));

    const std::string missing = dir.file("Citt\xc3\xa0 con spazi/mancante \xc3\xa8.xml");
    const test::ProgramRun failing = runProgram({missing});
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(failing.err,
        test::asStandardError(
            "esiti-report: Unable to open file \"" + missing + "\": no such file or folder\n"));
}

// A rename over a device or a pipe would put a regular file in its place, and
// the reader at the other end would receive nothing: they are written in place.
TEST(Cli, APipeIsWrittenInPlace)
{
#ifdef _WIN32
    GTEST_SKIP() << "Makes a FIFO (mkfifo), which Windows lacks";
#else
    TempDir dir;
    const std::string fifo = dir.file("report.pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    EXPECT_EQ(runProgram({input, "-o", fifo}).status, 0);
    reader.join();
    EXPECT_EQ(received, test::readFile(goldenCase / "expected.html"));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"report.pipe"});
#endif
}

TEST(Cli, ADeviceIsWrittenInPlace)
{
#ifdef _WIN32
    GTEST_SKIP() << "Makes a device node (mknod), which Windows lacks";
#else
    TempDir dir;
    // A device of our own making with the null device's numbers: never the machine's own.
    const std::string device = dir.file("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    EXPECT_EQ(runProgram({input, "-o", device}).status, 0);
    EXPECT_TRUE(fs::is_character_file(device));
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"null"});
#endif
}

// Standard output a pipe, as in a shell's pipeline.
TEST(Cli, ALinkToStandardOutputReachesIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "Links to /proc/self/fd/1, which Windows lacks";
#else
    TempDir dir;
    const std::string link = dir.file("to-stdout.html");
    fs::create_symlink("/proc/self/fd/1", link);
    const test::ProgramRun run = runProgram({input, "-o", link});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, test::readFile(goldenCase / "expected.html"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"to-stdout.html"});
#endif
}

// Lines lost are an error, told with the system's reason, whatever the check found.
TEST(Cli, ACheckWhoseLinesCannotBeWrittenFails)
{
#ifdef _WIN32
    GTEST_SKIP() << "Writes to /dev/full through a POSIX shell, which Windows lacks";
#else
    TempDir dir;
    const std::string valid
        = dir.write("valido.xml", test::ValidDataset().xml(test::ValidLot().xml()));
    std::string lots;
    for (int i = 0; i < 2'000; ++i)
        lots += test::ValidLot("1234567CE8").xml(); // a wrong check character: a line each
    const std::string faulty = dir.write("errato.xml", test::ValidDataset().xml(lots));
    const struct {
        std::vector<std::string> args;
        const char* redirection;
        std::string err;
    } cases[] = {
        {{"--check", valid}, ">/dev/full",
            "esiti-report: Non si può scrivere sull'uscita standard: spazio su disco esaurito\n"},
        {{"--check", "--format", "json", valid}, ">/dev/full",
            "esiti-report: Non si può scrivere sull'uscita standard: spazio su disco esaurito\n"},
        {{"--check", faulty}, ">/dev/full",
            "esiti-report: Non si può scrivere sull'uscita standard: spazio su disco esaurito\n"},
        {{"--check", "--format", "json", faulty}, ">/dev/full",
            "esiti-report: Non si può scrivere sull'uscita standard: spazio su disco esaurito\n"},
        {{"--check", valid}, ">&-",
            "esiti-report: Non si può scrivere sull'uscita standard: è chiusa\n"},
        {{"--lang", "de", "--check", valid}, ">/dev/full",
            "esiti-report: Auf die Standardausgabe kann nicht geschrieben werden: kein "
            "Speicherplatz mehr frei\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{
            "-c", std::string("exec \"$0\" \"$@\" ") + c.redirection, ESITI_REPORT_EXE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ProgramRun run = test::runProgram("/bin/sh", args);
        EXPECT_EQ(run.status, 1) << c.args.back() << ' ' << c.redirection;
        EXPECT_EQ(run.err, c.err) << c.args.back() << ' ' << c.redirection;
    }
    // The same file told where it can be: what the failures stand for.
    EXPECT_EQ(runProgram({"--check", valid}).status, 0);
#endif
}

} // namespace
} // namespace esiti
