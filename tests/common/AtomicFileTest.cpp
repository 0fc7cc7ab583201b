// Output files are only ever replaced whole: whatever fails while writing, the
// previous file stays as it was and no temporary file is left behind.
#include "AtomicFile.h"

#include "Cli.h"
#include "StylesheetView.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Runs `body` in a child process (so limits and rights stay there) and returns
// its exit status.
int inChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// 0 when `write` fails with exactly `message`.
int failsWith(const std::function<void()>& write, const std::string& message)
{
    try {
        write();
    } catch (const Error& error) {
        return error.what() == message ? 0 : 2;
    }
    return 1;
}

const std::string bigReport(5000, 'x');

// The disk fills up after 1000 bytes: every write beyond fails as on a full disk.
void fillDiskAfter1000Bytes()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(WriteFileAtomically, AFullDiskLeavesThePreviousFile)
{
    TempDir dir;
    const std::string target = dir.write("esitiX.html", "previous");
    EXPECT_EQ(inChild([&] {
        fillDiskAfter1000Bytes();
        return failsWith([&] { writeFileAtomically(target, bigReport); },
            "Unable to create file \"" + target + "\"");
    }),
        0);
    EXPECT_EQ(test::readFile(target), "previous");
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"esitiX.html"});

    // The same through esiti-report -o and through the stylesheet view.
    const std::string input = dir.write("in.xml", "<r><data><lotto/><lotto/><lotto/></data></r>");
    EXPECT_EQ(inChild([&] {
        fillDiskAfter1000Bytes();
        std::ostringstream out;
        std::ostringstream err;
        const int status = runCli({input, "-o", target}, out, err);
        return status == 1
                && err.str() == "esiti-report: Unable to create file \"" + target + "\"\n"
            ? 0
            : 1;
    }),
        0);
    dir.write("indice.xsl", "previous");
    EXPECT_EQ(inChild([&] {
        fillDiskAfter1000Bytes();
        return failsWith(
            [&] { writeStylesheetView(ViewMode::Indice, input, dir.path().string() + "/"); },
            "Unable to create file \"" + dir.file("indice.xsl") + "\"");
    }),
        0);
    EXPECT_EQ(test::readFile(target), "previous");
    EXPECT_EQ(test::readFile(dir.file("indice.xsl")), "previous");
    EXPECT_EQ(test::filesIn(dir.path()),
        (std::vector<std::string>{"esitiX.html", "in.xml", "indice.xsl"}));
}

TEST(WriteFileAtomically, AFolderThatCannotBeWrittenLeavesThePreviousFile)
{
    TempDir dir;
    const std::string target = dir.write("esitiX.html", "previous");
    fs::permissions(dir.path(),
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
            | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(inChild([&] {
        // Root may write anywhere: the write is tried by a user without rights.
        if (geteuid() == 0 && setuid(65534) != 0)
            return 3;
        return failsWith([&] { writeFileAtomically(target, "new"); },
            "Unable to create file \"" + target + "\"");
    }),
        0);
    EXPECT_EQ(test::readFile(target), "previous");
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"esitiX.html"});
}

TEST(WriteFileAtomically, ALinkUnderTheNameIsReplacedAndItsTargetKept)
{
    TempDir dir;
    const std::string victim = dir.write("victim.txt", "keep me");
    const std::string target = dir.file("esitiX.html");
    fs::create_symlink(victim, target);
    writeFileAtomically(target, "report");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(test::readFile(target), "report");
    EXPECT_EQ(test::readFile(victim), "keep me");
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"esitiX.html", "victim.txt"}));
}

TEST(WriteFileAtomically, TheNewFileHasTheUsualRights)
{
    TempDir dir;
    const std::string target = dir.file("esitiX.html");
    const mode_t previous = umask(022);
    writeFileAtomically(target, "report");
    umask(previous);
    EXPECT_EQ(fs::status(target).permissions(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
            | fs::perms::others_read);
}

} // namespace
} // namespace esiti
