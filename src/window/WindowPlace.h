// Where the calculator window opens: the stored place where a screen shows it, else on the
// nearest screen. The desktop tells its screens; the rule is the same for every toolkit.
#pragma once

#include <vector>

#include "window/DesktopServices.h"

namespace zentrovia {

// How much of the window a screen must show, across and down, for the window to be grabbed and
// moved: the margin the primary screen's right and bottom edges leave too (pixels).
inline constexpr int kGrabPixels = 100;
// How far the window's top edge may stand above a screen and its title bar still be grabbed there.
inline constexpr int kAboveScreenPixels = 20;

struct TScreenPoint {
    int left = 0;
    int top = 0;
};

// The top-left corner for a window of `size` (pixels) stored at `stored`: unchanged when some
// screen's bounds show at least kGrabPixels of it both across and down with its top edge at most
// kAboveScreenPixels above that screen, so the title bar can be reached (a place left of or above
// the primary screen included, on a screen that stands there); otherwise moved, by as little as
// it takes, into the work area of the nearest screen, whole where it fits (its top-left corner
// where it does not). No screens at all: unchanged.
TScreenPoint PlaceOnAScreen(TScreenPoint stored, TScreenSize size, const std::vector<TScreenArea>& screens);

}  // namespace zentrovia
