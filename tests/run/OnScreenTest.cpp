/*
 * Checks keptOnScreen against a table of windows and work areas, each given as left, top, right
 * and bottom edges. A window keeps its size and moves on each axis only by what it overshoots.
 */
#include "OnScreen.h"

#include <gtest/gtest.h>

namespace esiti {
namespace {

TEST(OnScreen, AWindowIsMovedWholeIntoTheWorkAreaAsLittleAsItTakes)
{
    // 1366 x 768 with a 40-pixel taskbar at the bottom; the form at 125 %.
    const ScreenRect work{0, 0, 1366, 728};
    // 1430 lies 64 past 1366, so both side edges drop by 64, giving 412 and 1366. An oversized
    // window gets its left and top edges aligned.
    const struct {
        const char* what;
        ScreenRect window, work, expected;
    } cases[] = {
        {"inside: left where it is", {100, 159, 1054, 600}, work, {100, 159, 1054, 600}},
        {"past the right edge: its close box brought back", {476, 159, 1430, 600}, work,
            {412, 159, 1366, 600}},
        {"past the bottom, the taskbar's place", {100, 500, 700, 900}, work, {100, 328, 700, 728}},
        {"past the left and top edges", {-50, -20, 550, 380}, work, {0, 0, 600, 400}},
        {"wider and taller than the area: its caption kept in it", {200, 100, 1700, 1000}, work,
            {0, 0, 1500, 900}},
        {"a second monitor on the left, above", {-1500, -300, -500, 300}, {-1920, -200, 0, 880},
            {-1500, -200, -500, 400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keptOnScreen(c.window, c.work), c.expected) << c.what;
}

} // namespace
} // namespace esiti
