// Two users of one machine, neither with TEMP, TMP or TMPDIR set (the usual case
// on Linux desktops): each gets a folder of their own, so the second user's run
// is never refused because the first user's report is in the way.
#include "AtomicFile.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace esiti {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32

// As `uid` with HOME at `home`: writes the report where the window would.
// Returns the exit status: 0 when written.
int writeReportAs(uid_t uid, const fs::path& home)
{
    const pid_t child = fork();
    if (child == 0) {
        for (const char* name : {"TEMP", "TMP", "TMPDIR", "XDG_CACHE_HOME"})
            unsetenv(name);
        setenv("HOME", home.c_str(), 1);
        if (uid != getuid() && setuid(uid) != 0)
            _exit(3);
        try {
            writeFileAtomically(temporaryFolder() + "esitiX.html", "report");
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

TEST(TemporaryFolder, TwoUsersEachGetTheirOwnFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "Switches to a second user (setuid), which Windows lacks; there every "
                    "user has a TEMP of their own";
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user needs root to switch to";
    const uid_t second = 65534;
    test::TempDir homes;
    fs::permissions(homes.path(), fs::perms::all);
    fs::create_directory(homes.path() / "first");
    fs::create_directory(homes.path() / "second");
    ASSERT_EQ(chown((homes.path() / "second").c_str(), second, second), 0);

    EXPECT_EQ(writeReportAs(getuid(), homes.path() / "first"), 0);
    EXPECT_EQ(writeReportAs(second, homes.path() / "second"), 0);
    EXPECT_EQ(writeReportAs(getuid(), homes.path() / "first"), 0);

    for (const char* user : {"first", "second"}) {
        const fs::path folder = homes.path() / user / ".cache" / "esiti-viewer";
        EXPECT_EQ(test::readFile(folder / "esitiX.html"), "report") << user;
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << user;
    }
#endif
}

} // namespace
} // namespace esiti
