#pragma once

namespace esiti {

// A rectangle on the screen in pixels, its right and bottom edges outside it, as
// Windows gives a window's or a monitor's.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Where `window` goes so that it lies whole in `workArea` (a monitor's area
// without its taskbar): moved as little as it takes, never resized. A window
// wider or taller than the area keeps its left or top edge (its caption) in it.
ScreenRect keptOnScreen(const ScreenRect& window, const ScreenRect& workArea);

} // namespace esiti
