// The window's place on the desktop's screens.
#include "window/WindowPlace.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zentrovia {

namespace {

// The length of [a0, a1) inside [b0, b1), 0 when they do not meet.
std::int64_t Overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

// The gap between [a0, a1) and [b0, b1), 0 when they meet.
std::int64_t Gap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max<std::int64_t>({0, b0 - a1, a0 - b1});
}

// Kept inside [lo, hi) with `length` where it fits, at lo where it does not.
int Within(int at, int length, int lo, int hi) {
    const std::int64_t last = static_cast<std::int64_t>(hi) - length;
    return static_cast<int>(std::max<std::int64_t>(lo, std::min<std::int64_t>(at, last)));
}

}  // namespace

TScreenPoint PlaceOnAScreen(TScreenPoint stored, TScreenSize size, const std::vector<TScreenArea>& screens) {
    // 64-bit sums: a stored place can be any 32-bit number.
    const std::int64_t left = stored.left, top = stored.top;
    const std::int64_t right = left + std::max(size.width, 1), bottom = top + std::max(size.height, 1);
    // A window narrower or lower than the margin is grabbed by what there is of it.
    const std::int64_t needAcross = std::min<std::int64_t>(kGrabPixels, right - left);
    const std::int64_t needDown = std::min<std::int64_t>(kGrabPixels, bottom - top);

    const TScreenArea* nearest = nullptr;
    double nearestGap = std::numeric_limits<double>::infinity();
    std::int64_t nearestShown = -1;
    for (const TScreenArea& s : screens) {
        const TScreenRect& b = s.bounds;
        const std::int64_t across = Overlap(left, right, b.left, std::int64_t{b.left} + b.width);
        const std::int64_t down = Overlap(top, bottom, b.top, std::int64_t{b.top} + b.height);
        if (across >= needAcross && down >= needDown && top >= std::int64_t{b.top} - kAboveScreenPixels)
            return stored;
        const std::int64_t dx = Gap(left, right, b.left, std::int64_t{b.left} + b.width);
        const std::int64_t dy = Gap(top, bottom, b.top, std::int64_t{b.top} + b.height);
        // In a double: the square of a gap between 32-bit places can pass 2^63.
        const double gap = static_cast<double>(dx) * static_cast<double>(dx) +
                           static_cast<double>(dy) * static_cast<double>(dy);
        const std::int64_t shown = across * down;
        if (gap < nearestGap || (gap == nearestGap && shown > nearestShown)) {
            nearest = &s;
            nearestGap = gap;
            nearestShown = shown;
        }
    }
    if (nearest == nullptr) return stored;
    const TScreenRect& w = nearest->workArea;
    return {Within(stored.left, size.width, w.left, w.left + w.width),
            Within(stored.top, size.height, w.top, w.top + w.height)};
}

}  // namespace zentrovia
