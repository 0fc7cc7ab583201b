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
    // never becomes the current directory).
    const struct {
        V temp, tmp, profile;
        std::string expected;
    } cases[] = {
        {"C:\\t with blanks", "D:\\x", "E:\\p", "C:\\t with blanks\\"},
        {"C:\\t\\", "D:\\x", "E:\\p", "C:\\t\\"},
        {"C:/t/", "D:\\x", "E:\\p", "C:/t/"},
        {"C:\\Citt\xc3\xa0 \xc3\xa8", std::nullopt, "E:\\p", "C:\\Citt\xc3\xa0 \xc3\xa8\\"},
        {std::nullopt, "D:\\x", "E:\\p", "D:\\x\\"},
        {std::nullopt, std::nullopt, "E:\\p", "E:\\p\\"},
        {"relative", std::nullopt, "E:\\p", "relative\\"},
    };
    for (const auto& c : cases) {
        const ScopedVariable temp("TEMP", c.temp), tmp("TMP", c.tmp),
            profile("USERPROFILE", c.profile);
        EXPECT_EQ(temporaryFolder(), c.expected) << c.expected;
    }
}

#else

TEST(TemporaryFolder, TempThenTmpThenTmpdirThenTheUsersOwnCacheFolder)
{
    const test::TempDir home;
    const std::string cache = home.file("cache");
    const struct {
        V temp, tmp, tmpdir, xdgCache;
        std::string expected;
    } cases[] = {
        {"/t/with blanks", "/x", "/y", cache, "/t/with blanks/"},
        {"/t/", "/x", "/y", cache, "/t/"},
        {"", "/x", "/y", cache, "/x/"},
        {std::nullopt, "/x/", "/y", cache, "/x/"},
        {"", "", "/y", cache, "/y/"},
        {"relative", std::nullopt, std::nullopt, cache, "relative/"},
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
    for (const std::string& made : {cache + "/esiti-viewer", home.file(".cache/esiti-viewer")}) {
        EXPECT_TRUE(std::filesystem::is_directory(made)) << made;
        EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all)
            << made;
    }
}

#endif

} // namespace
} // namespace esiti
