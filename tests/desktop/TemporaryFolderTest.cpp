#include "TemporaryFolder.h"

#include "Environment.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace esiti {
namespace {

using test::ScopedVariable;
using V = std::optional<std::string>;

#ifdef _WIN32

TEST(TemporaryFolder, TempThenTmpThenTheSystemsFolder)
{
    // With TEMP and TMP both empty, the system's folder follows USERPROFILE (and
    // never becomes the current directory). Named folders are made when missing.
    const test::TempDir dir;
    const std::string t = dir.file("t");
    const struct {
        V temp, tmp, profile;
        std::string expected;
    } cases[] = {
        {t + "\\with blanks", "D:\\x", "E:\\p", t + "\\with blanks\\"},
        {t + "\\", "D:\\x", "E:\\p", t + "\\"},
        {t + "/slash/", "D:\\x", "E:\\p", t + "/slash/"},
        {t + "\\Citt\xc3\xa0 \xc3\xa8", std::nullopt, "E:\\p", t + "\\Citt\xc3\xa0 \xc3\xa8\\"},
        {std::nullopt, t + "\\x", "E:\\p", t + "\\x\\"},
        {std::nullopt, std::nullopt, "E:\\p", "E:\\p\\"},
    };
    for (const auto& c : cases) {
        const ScopedVariable temp("TEMP", c.temp), tmp("TMP", c.tmp),
            profile("USERPROFILE", c.profile);
        EXPECT_EQ(temporaryFolder(), c.expected) << c.expected;
        if (c.temp || c.tmp)
            EXPECT_TRUE(std::filesystem::is_directory(test::pathOf(c.expected))) << c.expected;
    }
}

#else

TEST(TemporaryFolder, TempThenTmpThenTmpdirThenTheUsersOwnCacheFolder)
{
    const test::TempDir home;
    const std::string cache = home.file("cache");
    const std::string t = home.file("t"), x = home.file("x"), y = home.file("y");
    const struct {
        V temp, tmp, tmpdir, xdgCache;
        std::string expected;
    } cases[] = {
        {t + "/with blanks", x, y, cache, t + "/with blanks/"},
        {t + "/", x, y, cache, t + "/"},
        {"", x, y, cache, x + "/"},
        {std::nullopt, x + "/", y, cache, x + "/"},
        {"", "", y, cache, y + "/"},
        {std::nullopt, std::nullopt, std::nullopt, cache, cache + "/esiti-viewer/"},
        {"", "", "", std::nullopt, home.file(".cache/esiti-viewer/")},
        // A relative XDG_CACHE_HOME is to be ignored.
        {"", "", "", "relative", home.file(".cache/esiti-viewer/")},
    };
    const ScopedVariable homeVariable("HOME", home.path().string());
    for (const auto& c : cases) {
        const ScopedVariable temp("TEMP", c.temp), tmp("TMP", c.tmp), tmpdir("TMPDIR", c.tmpdir),
            xdg("XDG_CACHE_HOME", c.xdgCache);
        EXPECT_EQ(temporaryFolder(), c.expected) << c.expected;
    }
    // Made when missing, for the user alone.
    for (const std::string& made :
        {cache + "/esiti-viewer", home.file(".cache/esiti-viewer"), t + "/with blanks", x, y}) {
        EXPECT_TRUE(std::filesystem::is_directory(made)) << made;
        EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all)
            << made;
    }
}

#endif

// The advice for browsers that cannot see hidden folders, TEMP=~/Documenti/esiti,
// works without making the folder first; so does a folder that cannot be made,
// until the report is written there.
TEST(TemporaryFolder, AFolderNamedByTheUserIsMadeWithItsParents)
{
    const test::TempDir home;
    const std::string named = home.file("Documenti/esiti");
    const ScopedVariable temp("TEMP", named);
    const std::string folder = temporaryFolder();
    EXPECT_TRUE(std::filesystem::is_directory(test::pathOf(named)));
#ifndef _WIN32
    EXPECT_EQ(folder, named + "/");
    for (const std::string& made : {home.file("Documenti"), named})
        EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all)
            << made;
#endif
    const std::string file = home.write("file", "");
    const ScopedVariable blocked("TEMP", file + "/esiti");
    EXPECT_NO_THROW(temporaryFolder());
}

} // namespace
} // namespace esiti
