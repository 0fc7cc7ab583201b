#include "OnScreen.h"

#include <algorithm>

namespace esiti {

namespace {

// The start of a span of `length` moved into [low, high) as little as it takes,
// its start kept in it when it is too long.
int keptIn(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

} // namespace

ScreenRect keptOnScreen(const ScreenRect& window, const ScreenRect& workArea)
{
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int left = keptIn(window.left, width, workArea.left, workArea.right);
    const int top = keptIn(window.top, height, workArea.top, workArea.bottom);
    return {left, top, left + width, top + height};
}

} // namespace esiti
