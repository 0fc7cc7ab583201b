// The real program: exit status, standard output and standard error, and
// outputs that are not regular files.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const auto goldenCase = test::testData() / "cases" / "complete";
const std::string input = (goldenCase / "input.xml").string();

struct ProgramRun {
    int status;
    std::string out; // what reached standard output, a pipe
};

ProgramRun runProgram(const std::vector<std::string>& args)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {-1, ""};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv{const_cast<char*>(ESITI_REPORT_EXE)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(ESITI_REPORT_EXE, argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    ProgramRun run{-1, ""};
    char buffer[4096];
    for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<std::size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Cli, TheProgramItself)
{
    TempDir dir;
    const std::string command = std::string(ESITI_REPORT_EXE) + " '" + input + "' > '"
        + dir.file("out.html") + "' 2> '" + dir.file("err.txt") + "'";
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

// A rename over a device or a pipe would put a regular file in its place, and
// the reader at the other end would receive nothing: they are written in place.
TEST(Cli, APipeIsWrittenInPlace)
{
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
}

TEST(Cli, ADeviceIsWrittenInPlace)
{
    TempDir dir;
    // A device of our own making with the null device's numbers: never the machine's own.
    const std::string device = dir.file("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    EXPECT_EQ(runProgram({input, "-o", device}).status, 0);
    EXPECT_TRUE(fs::is_character_file(device));
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"null"});
}

// Standard output a pipe, as in a shell's pipeline.
TEST(Cli, ALinkToStandardOutputReachesIt)
{
    TempDir dir;
    const std::string link = dir.file("to-stdout.html");
    fs::create_symlink("/proc/self/fd/1", link);
    const ProgramRun run = runProgram({input, "-o", link});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, test::readFile(goldenCase / "expected.html"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"to-stdout.html"});
}

} // namespace
} // namespace esiti
