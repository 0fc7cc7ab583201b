// The templates' use: fresh copies and placeholders. Their bytes are pinned by the
// golden cases (tests/data/cases), whose reports hold every template whole.
#include "Templates.h"

#include <gtest/gtest.h>

#include <string>

namespace esiti {
namespace {

TEST(TemplateText, EveryCallGivesAFreshCopy)
{
    std::string first = TemplateText(Template::memBodyTemplate);
    first = ReplacePlaceholder(first, "#cig#", "X");
    EXPECT_NE(TemplateText(Template::memBodyTemplate).find("#cig#"), std::string::npos);
}

TEST(ReplacePlaceholder, Cases)
{
    const struct {
        const char* text;
        const char* placeholder;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"a #cig# b #cig#", "#cig#", "X", "a X b X"},
        {"#CIG# #Cig# #cIg#", "#cig#", "1", "1 1 1"},
        {"#cig#", "#CIG#", "v", "v"},
        // Inserted text is never searched again.
        {"#a#", "#a#", "#a##a#", "#a##a#"},
        // Left to right without overlaps.
        {"#a#a#a#", "#a#", "X", "XaX"},
        // Row 1's numbered placeholder never matches row 10's.
        {"#aggiudicatarioCF1# #aggiudicatarioCF10#", "#aggiudicatarioCF1#", "Z",
            "Z #aggiudicatarioCF10#"},
        {"no match here", "#cig#", "X", "no match here"},
        {"x#cig#y", "#cig#", "", "xy"},
        {"", "#cig#", "X", ""},
        {"#ci", "#cig#", "X", "#ci"},
        // Only ASCII letters fold: other bytes match only themselves.
        {"#\xc3\xa0# #\xc3\x80#", "#\xc3\xa0#", "a", "a #\xc3\x80#"},
        {"[x] [X]", "[x]", "y", "y y"},
        {"text", "", "X", "text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplacePlaceholder(c.text, c.placeholder, c.replacement), c.expected)
            << c.text << " / " << c.placeholder;
}

TEST(ReplacePlaceholder, ReplacesAllNineRowSpansOfTheMainRow)
{
    const std::string text
        = ReplacePlaceholder(TemplateText(Template::memBodyTemplate), "#rowspan#", "3");
    EXPECT_EQ(text.find("#rowspan#"), std::string::npos);
    std::size_t count = 0;
    for (std::size_t pos = text.find("rowspan=3>"); pos != std::string::npos;
         pos = text.find("rowspan=3>", pos + 1))
        ++count;
    EXPECT_EQ(count, 9u);
}

TEST(ReplacePlaceholder, AValueHoldingAnotherPlaceholderIsReplacedLater)
{
    std::string text = "#titolo# #abstract#";
    text = substituteValue(text, "#titolo#", "see #ABSTRACT#");
    text = substituteValue(text, "#abstract#", "A");
    EXPECT_EQ(text, "see A A");
}

} // namespace
} // namespace esiti
