/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, and wellFormedUtf8(), which
 * repairs a text without leaving UTF-8. Well-formed text must survive the round trip, embedded NUL
 * included, and malformed input must give replacement characters instead of an error.
 */
#include "Utf16.h"

#include <gtest/gtest.h>

namespace esiti {
namespace {

TEST(Utf16, WellFormedTextGoesThereAndBack)
{
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"Citt\xc3\xa0 \xe2\x82\xac", u"Citt\u00e0 \u20ac"},
        {"\xf0\x9f\x93\x84.xml", u"\U0001F4C4.xml"}, // beyond the first plane: a surrogate pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16, EveryBadByteAndUnpairedSurrogateBecomesOneReplacementCharacter)
{
    // Each rejected byte counts by itself: ED A0 80 has the shape of one character but gives three
    // U+FFFD. The first literal is split because "\xffb" would be read as a single hex escape.
    const struct {
        std::string utf8;
        std::u16string utf16;
    } fromUtf8[] = {
        {"a\xff"
         "b",
            u"a\uFFFDb"},
        {"citt\xe0", u"citt\uFFFD"}, // Latin-1, not UTF-8
        {"\xc0\xaf", u"\uFFFD\uFFFD"}, // overlong
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"}, // a surrogate written in UTF-8
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xe2\x82", u"\uFFFD\uFFFD"}, // cut short
    };
    for (const auto& c : fromUtf8)
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;

    // Repairing directly must give the same bytes as going through UTF-16 and back.
    for (const auto& c : fromUtf8)
        EXPECT_EQ(wellFormedUtf8(c.utf8), utf16ToUtf8(c.utf16)) << c.utf8;
    // A U+FFFD already in the text is valid and stays as it is.
    EXPECT_EQ(wellFormedUtf8("Citt\xc3\xa0 \xf0\x9f\x93\x84 \xef\xbf\xbd"),
        "Citt\xc3\xa0 \xf0\x9f\x93\x84 \xef\xbf\xbd");

    EXPECT_EQ(utf16ToUtf8(u"a\xD800"), "a\xef\xbf\xbd");
    EXPECT_EQ(utf16ToUtf8(u"\xDC00z"), "\xef\xbf\xbdz");
    // The first D800 has no partner and is replaced. The second pairs with DC00 to make U+10000,
    // which is F0 90 80 80.
    EXPECT_EQ(utf16ToUtf8(u"\xD800\xD800\xDC00"), "\xef\xbf\xbd\xf0\x90\x80\x80");
}

} // namespace
} // namespace esiti
