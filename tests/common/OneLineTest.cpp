/*
 * Checks the one-line form of texts bound for a terminal, both as returned by onOneLine() and as
 * added to an existing string by appendOnOneLine(). Control characters and bidirectional overrides
 * must become visible escapes, malformed bytes U+FFFD, and all other text must pass unchanged.
 */
#include "OneLine.h"

#include <gtest/gtest.h>

namespace esiti {
namespace {

TEST(OneLine, ShowsWhatATerminalWouldObeyAndKeepsTheRest)
{
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"", ""},
        {"Lavori \"A\" a Citt\xC3\xA0, 10 \xE2\x82\xAC \xC2\xAB\xE2\x80\xA6\xC2\xBB C:\\dati",
            "Lavori \"A\" a Citt\xC3\xA0, 10 \xE2\x82\xAC \xC2\xAB\xE2\x80\xA6\xC2\xBB C:\\dati"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1B]0;titolo\x07\x1B[2J", "\\x1B]0;titolo\\x07\\x1B[2J"},
        {std::string("nul\0del\x7F", 8), "nul\\x00del\\x7F"},
        // After eight plain bytes, and as the last of eight.
        {"12345678\n", "12345678\\n"},
        {"1234567\n89", "1234567\\n89"},
        {"C1 \xC2\x80 \xC2\x85 \xC2\x9B[2J \xC2\x9F", "C1 \\u0080 \\u0085 \\u009B[2J \\u009F"},
        {"\xC2\xA0 after C1", "\xC2\xA0 after C1"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
            "\\u202A\\u202B\\u202C\\u202D\\u202E"},
        {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
        {"\xE2\x80\xA9\xE2\x81\xAA", "\xE2\x80\xA9\xE2\x81\xAA"}, // beside them, no override
        {"bad\xFF\xFE.xml", "bad\xEF\xBF\xBD\xEF\xBF\xBD.xml"},
        {"\xC0\xAE overlong, \xE2\x82 cut",
            "\xEF\xBF\xBD\xEF\xBF\xBD overlong, \xEF\xBF\xBD\xEF\xBF\xBD cut"},
        {"\xF0\x9F\x93\x84.xml", "\xF0\x9F\x93\x84.xml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(onOneLine(c.text), c.line) << c.text;
        // Starts with text already in the line, which appending must leave in place.
        std::string line = "prima: ";
        appendOnOneLine(line, c.text);
        EXPECT_EQ(line, "prima: " + c.line) << c.text;
    }
}

} // namespace
} // namespace esiti
