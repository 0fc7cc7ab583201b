#include "TemporaryFolder.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace esiti {
namespace {

// Sets or clears an environment variable for the life of the object.
class Variable {
public:
    Variable(const char* name, std::optional<std::string> value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~Variable()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(TemporaryFolder, TempThenTmpThenTmpdirThenTheUsersOwnCacheFolder)
{
    const test::TempDir home;
    const std::string cache = home.file("cache");
    using V = std::optional<std::string>;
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
    const Variable homeVariable("HOME", home.path().string());
    for (const auto& c : cases) {
        const Variable temp("TEMP", c.temp), tmp("TMP", c.tmp), tmpdir("TMPDIR", c.tmpdir),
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

} // namespace
} // namespace esiti
