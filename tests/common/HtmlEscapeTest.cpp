// The page's escaping of values: the four characters and nothing else, wherever
// they stand.
#include "HtmlEscape.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace esiti {
namespace {

TEST(EscapeHtml, EscapesTheFourCharactersAndNothingElse)
{
    EXPECT_EQ(EscapeHtml("a&b<c>d\"e'f \xc3\xa8 #g# &amp;"),
        "a&amp;b&lt;c&gt;d&quot;e'f \xc3\xa8 #g# &amp;amp;");
    EXPECT_EQ(EscapeHtml(""), "");
}

TEST(EscapeHtml, FindsEachCharacterAtEveryPlaceOfALongValue)
{
    // Values are looked at eight bytes at a time: every place in and after a
    // word, next to bytes that differ from the special ones by one bit or by sign.
    const std::string filler = "\xa6'=%\xbc\xbe\xa2$-b.?;!#\x7f\xff\x80 ";
    const std::vector<std::pair<char, std::string>> specials
        = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
    for (std::size_t place = 0; place < filler.size(); ++place) {
        EXPECT_EQ(EscapeHtml(filler.substr(0, place + 1)), filler.substr(0, place + 1));
        for (const auto& [special, escaped] : specials) {
            std::string value = filler;
            value[place] = special;
            EXPECT_EQ(
                EscapeHtml(value), filler.substr(0, place) + escaped + filler.substr(place + 1))
                << place << special;
        }
    }
}

} // namespace
} // namespace esiti
