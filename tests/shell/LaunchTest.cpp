/*
 * Runs a small launcher program in a process of its own and checks which HTML program it starts,
 * with which arguments, and what it leaves in the temporary folder. Each test builds a home folder
 * with its own MIME associations, or none, so the outcome does not depend on the machine's. In the
 * first, the associated program is a shell script that writes down its arguments.
 */
#include "TestFiles.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace esiti {
namespace {

namespace fs = std::filesystem;

struct Launch {
    int status;
    std::string found;
};

// The launcher in a process of its own, with the MIME associations under `home`
// only (none of the machine's), and TEMP as given.
Launch launch(const fs::path& home, const std::string& tempFolder, const std::string& file)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    // The folder "none" is not created. Leaving these two variables empty would not do, since the
    // XDG standard then falls back to the system folders.
    env.insert("XDG_DATA_DIRS", QString::fromStdString((home / "none").string()));
    env.insert("XDG_CONFIG_DIRS", QString::fromStdString((home / "none").string()));
    env.insert("TEMP", QString::fromStdString(tempFolder));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(ESITI_LAUNCH_PROBE, {QString::fromStdString(file)});
    EXPECT_TRUE(probe.waitForFinished(20000));
    return {probe.exitCode(), probe.readAllStandardOutput().trimmed().toStdString()};
}

TEST(BrowserLaunch, StartsTheHtmlProgramWithTheFileAsOneArgument)
{
    test::TempDir home;
    fs::create_directories(home.path() / "data" / "applications");
    fs::create_directories(home.path() / "config");
    const fs::path recorded = home.path() / "arguments.txt";
    // The script writes to a .part file and renames it when complete, so that the wait below
    // cannot see half a record. The argument count comes first: one path with blanks gives 1 and
    // the path, while a split one would give a higher count.
    const std::string recorder = home.write("recorder.sh",
        "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + recorded.string()
            + ".part' && mv '" + recorded.string() + ".part' '" + recorded.string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);
    home.write("data/applications/recorder.desktop",
        "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder
            + " %f\nMimeType=text/html;\n");
    home.write("config/mimeapps.list", "[Default Applications]\ntext/html=recorder.desktop\n");
    const fs::path temp = home.path() / "Temp with blanks";
    fs::create_directory(temp);
    const std::string report = (temp / "esitiX.html").string();
    home.write("Temp with blanks/esitiX.html", "<html></html>");

    for (int run = 0; run < 2; ++run) {
        // The second run finds dummy.html already there; without this removal its wait would
        // succeed on the first run's record.
        fs::remove(recorded);
        const Launch result = launch(home.path(), temp.string(), report);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.found, recorder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(recorded); }, 10000));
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
    // TEMP ends in a slash here and has none in the test above; dummy.html must land in the folder
    // either way.
    const Launch result
        = launch(home.path(), home.path().string() + "/", (home.path() / "x.html").string());
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.found, "");
    EXPECT_FALSE(fs::is_symlink(home.path() / "dummy.html"));
    EXPECT_EQ(fs::file_size(home.path() / "dummy.html"), 0u);
    EXPECT_EQ(test::readFile(victim), "keep me");
}

} // namespace
} // namespace esiti
