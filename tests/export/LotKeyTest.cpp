// A lot's key across files: the body's code and a valid CIG; without one, what
// stays the same from year to year; a lot's second reading in one file its own.
#include "LotKey.h"

#include <gtest/gtest.h>

namespace esiti {
namespace {

TEST(LotKey, TheBodyAndTheCigElseWhatStaysTheSameAndEachRepeatItsOwn)
{
    const std::set<std::string> winners{"01234567890", "GB999"};
    const struct {
        const char* body;
        const char* cig;
        const char* awarded;
        std::size_t occurrence;
        const char* key;
        const char* kind;
    } cases[] = {
        {" 00246180590 ", " 1234567ce7 ", "10.00", 1, "00246180590|1234567CE7", "cig"},
        {"00246180590", "1234567CE7", "99.00", 2, "00246180590|1234567CE7#2", "cig"},
        {"00246180590", "0000000000", "1000", 1,
            "00246180590|100000|01-PROCEDURA APERTA|01234567890,GB999", "composta"},
        {"00246180590", "1234567CE8", "1.234,56", 3,
            "00246180590|1.234,56|01-PROCEDURA APERTA|01234567890,GB999#3", "composta"},
    };
    for (const auto& c : cases) {
        const LotKey made
            = lotKey(c.body, c.cig, c.awarded, " 01-PROCEDURA APERTA", winners, c.occurrence);
        EXPECT_EQ(made.key, c.key) << c.cig;
        EXPECT_EQ(made.kind, c.kind) << c.cig;
    }
    LotKeysOfFile file;
    EXPECT_EQ(file.next("1", "1234567CE7", "1", "", {}).key, "1|1234567CE7");
    EXPECT_EQ(file.next("2", "1234567CE7", "1", "", {}).key, "2|1234567CE7");
    EXPECT_EQ(file.next("1", "1234567ce7", "5", "", {}).key, "1|1234567CE7#2");
    EXPECT_EQ(file.next("1", "1234567CE7", "1", "", {}).key, "1|1234567CE7#3");
}

} // namespace
} // namespace esiti
