// The launcher in a process of its own per environment, since GIO reads the
// MIME associations once per process.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace esiti {
namespace {

namespace fs = std::filesystem;

// The probe's exit code, or -1 if it did not exit normally, and what it printed, without the line
// feeds at its end.
struct Launch {
    int status;
    std::string found;
};

// The probe with the MIME associations under `home` only (none of the
// machine's), and TEMP as given.
Launch launch(const fs::path& home, const std::string& tempFolder, const std::string& file)
{
    const test::TempDir output;
    const std::string outFile = output.file("out.txt");
    const pid_t child = fork();
    if (child == 0) {
        // Set in the child only, so the test process keeps its own environment and each launch
        // starts afresh.
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        // Neither test creates "none", so the system-wide lists are looked for where there is
        // nothing.
        setenv("XDG_DATA_DIRS", (home / "none").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (home / "none").c_str(), 1);
        setenv("TEMP", tempFolder.c_str(), 1);
        if (!std::freopen(outFile.c_str(), "w", stdout))
            _exit(100);
        // Returns only if the probe could not be started. The codes 100 and 101 tell a failed
        // redirection and a failed start apart from the probe's own results, and _exit leaves
        // without running the exit handlers copied from the test process.
        execl(ESITI_LAUNCH_PROBE, ESITI_LAUNCH_PROBE, file.c_str(), static_cast<char*>(nullptr));
        _exit(101);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string found = test::readFile(outFile);
    while (!found.empty() && found.back() == '\n')
        found.pop_back();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, found};
}

// Polls for up to about 10 seconds (1000 waits of 10 ms), because the started program may still be
// running after the probe has ended.
bool waitFor(const fs::path& file)
{
    for (int i = 0; i < 1000 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(file);
}

TEST(BrowserLaunch, StartsTheHtmlProgramWithTheFileAsOneArgument)
{
    test::TempDir home;
    fs::create_directories(home.path() / "data" / "applications");
    fs::create_directories(home.path() / "config");
    const fs::path recorded = home.path() / "arguments.txt";
    // Writes the number of arguments and then each one on its own line. The output goes to a .part
    // file that is renamed when complete, so waitFor() never sees a half-written record.
    const std::string recorder = home.write("recorder.sh",
        "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + recorded.string()
            + ".part' && mv '" + recorded.string() + ".part' '" + recorded.string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);
    home.write("data/applications/recorder.desktop",
        "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder
            + " %f\nMimeType=text/html;\n");
    home.write("config/mimeapps.list", "[Default Applications]\ntext/html=recorder.desktop\n");
    // The blanks in the folder's name would turn the report's path into several arguments if it
    // were split on the way.
    const fs::path temp = home.path() / "Temp with blanks";
    fs::create_directory(temp);
    const std::string report = (temp / "esitiX.html").string();
    home.write("Temp with blanks/esitiX.html", "<html></html>");

    // The second run finds the dummy.html that the first one left in the folder.
    for (int run = 0; run < 2; ++run) {
        // Without this the second run would be satisfied by the first run's record.
        fs::remove(recorded);
        const Launch result = launch(home.path(), temp.string(), report);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.found, recorder);
        EXPECT_TRUE(waitFor(recorded));
        // One argument, equal to the whole path.
        EXPECT_EQ(test::readFile(recorded), "1\n" + report + "\n");
        EXPECT_TRUE(fs::exists(temp / "dummy.html"));
        EXPECT_EQ(fs::file_size(temp / "dummy.html"), 0u);
    }
}

TEST(BrowserLaunch, WithoutAnAssociationNothingStarts)
{
    test::TempDir home;
    // A link planted under the probe's name is replaced, and what it points at kept.
    test::TempDir elsewhere;
    const std::string victim = elsewhere.write("victim.txt", "keep me");
    fs::create_symlink(victim, home.path() / "dummy.html");
    // TEMP ends in a slash here and has none in the other test; dummy.html is expected directly in
    // the folder both times.
    const Launch result
        = launch(home.path(), home.path().string() + "/", (home.path() / "x.html").string());
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.found, "");
    // The name must now be an empty file of its own. Writing through the link would have emptied
    // victim.txt, which the last check rules out.
    EXPECT_FALSE(fs::is_symlink(home.path() / "dummy.html"));
    EXPECT_EQ(fs::file_size(home.path() / "dummy.html"), 0u);
    EXPECT_EQ(test::readFile(victim), "keep me");
}

} // namespace
} // namespace esiti
