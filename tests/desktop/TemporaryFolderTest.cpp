#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(TemporaryFolder, TempThenTmpThenTmpdirThenSlashTmp)
{
    using V = std::optional<std::string>;
    const struct {
        V temp, tmp, tmpdir;
        std::string expected;
    } cases[] = {
        {"/t/with blanks", "/x", "/y", "/t/with blanks/"},
        {"/t/", "/x", "/y", "/t/"},
        {"", "/x", "/y", "/x/"},
        {std::nullopt, "/x/", "/y", "/x/"},
        {"", "", "/y", "/y/"},
        {std::nullopt, std::nullopt, std::nullopt, "/tmp/"},
        {"relative", std::nullopt, std::nullopt, "relative/"},
    };
    for (const auto& c : cases) {
        const Variable temp("TEMP", c.temp), tmp("TMP", c.tmp), tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(temporaryFolder(), c.expected) << c.expected;
    }
}

} // namespace
} // namespace esiti
