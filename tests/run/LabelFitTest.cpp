/*
 * Checks the choice of one font size for a group of labels, using a made-up font whose measures
 * can be worked out by hand. The size starts at the default and goes down in half points until
 * every line of every label fits its box, but not below 6 points unless the default is already
 * smaller.
 */
#include "LabelFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace esiti {
namespace {

// A font whose characters are one pixel wide per point and whose lines are two
// pixels high per point, each label's widths scaled by its own factor (a bold
// label's are wider).
class GridMeasure : public LabelMeasure {
public:
    explicit GridMeasure(std::vector<double> widthFactors)
        : m_widthFactors(std::move(widthFactors))
    {
    }

    int lineHeight(std::size_t, double points) override
    {
        return static_cast<int>(std::lround(2 * points));
    }

    int lineWidth(std::size_t label, double points, std::string_view line) override
    {
        // Labels without a factor of their own count as 1, so most cases can leave the list empty.
        const double factor = label < m_widthFactors.size() ? m_widthFactors[label] : 1;
        return static_cast<int>(std::lround(points * factor * static_cast<double>(line.size())));
    }

private:
    std::vector<double> m_widthFactors;
};

TEST(LabelFit, TheLargestSizeAtWhichEveryLabelShowsEveryLineWhole)
{
    // A label's box gives its width and then its height. "abcd" in a width of 30 measures 36 at 9
    // points, 34 at 8.5, 32 at 8 and 30 at 7.5, which fits exactly. Three lines in a height of 40
    // need 42 at 7 points and 39 at 6.5.
    const struct {
        const char* what;
        std::vector<LabelBox> labels;
        std::vector<double> widthFactors;
        double defaultPoints;
        double expected;
    } cases[] = {
        {"fits at the default size", {{"abc", 30, 20}}, {}, 9, 9},
        {"exactly as wide as its box", {{"abcd", 36, 18}}, {}, 9, 9},
        {"too wide: down by half points", {{"abcd", 30, 20}}, {}, 9, 7.5},
        {"too many lines for its height", {{"ab\nab\nab", 100, 40}}, {}, 9, 6.5},
        {"an empty last line takes its height", {{"ab\n", 100, 30}}, {}, 9, 7.5},
        {"the longest line decides", {{"a\nabcdefgh\nab", 60, 100}}, {}, 9, 7.5},
        {"one label that does not fit shrinks all",
            {{"ab", 100, 20}, {"abcdefghij", 80, 20}, {"a", 10, 20}}, {}, 9, 8},
        {"a label's own font counts", {{"abcd", 40, 20}, {"abcd", 40, 20}}, {1, 1.25}, 9, 8},
        {"an empty label always fits", {{"", 0, 18}}, {}, 9, 9},
        {"nothing fits: the smallest size tried", {{"abcdefghij", 10, 100}}, {}, 9, 6},
        {"the steps start from the default size", {{"abcdefghij", 10, 100}}, {}, 9.25, 6.25},
        {"a default below the smallest is kept", {{"abcdefghij", 10, 100}}, {}, 5.5, 5.5},
        {"no labels", {}, {}, 9, 9},
    };
    for (const auto& c : cases) {
        GridMeasure measure(c.widthFactors);
        // The sizes are compared exactly, which holds because halves and quarters have exact
        // binary values.
        EXPECT_EQ(fittedLabelPoints(c.labels, c.defaultPoints, measure), c.expected) << c.what;
    }
}

} // namespace
} // namespace esiti
