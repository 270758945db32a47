/*
 * Places a window's rectangle on the screen that overlaps it most, found by multiplying the
 * horizontal and vertical overlaps, computed in 64 bits. It then shrinks the rectangle to that
 * screen and clamps its position inside it.
 */
#include "base/ScreenRect.h"

#include <algorithm>

namespace zorozod {

namespace {

// 64 bits: the edges may be anywhere in the 32-bit range.
std::int64_t Overlap(std::int64_t start, std::int64_t length, std::int64_t areaStart, std::int64_t areaLength) {
    // Start 100, length 50 against an area from 0 of length 120 gives min(150, 120) - max(100, 0)
    // = 20; a negative length counts as 0, and no overlap gives 0.
    return std::max<std::int64_t>(
        0, std::min(start + std::max<std::int64_t>(length, 0), areaStart + areaLength) - std::max(start, areaStart));
}

std::int32_t Inside(std::int64_t start, std::int64_t length, std::int64_t areaStart, std::int64_t areaLength) {
    // Left 1900, width 200 on a screen 0..1920 becomes 1720; the width was first clamped to the
    // screen's, so the clamp's bounds are in order.
    return static_cast<std::int32_t>(std::clamp(start, areaStart, areaStart + areaLength - length));
}

}  // namespace

ScreenRect FitOnScreen(ScreenRect outer, const std::vector<ScreenRect>& screens) {
    const ScreenRect* best = nullptr;
    // Starting at -1 lets a screen with no overlap still win, and the strict > keeps the earliest
    // screen on ties.
    std::int64_t most = -1;
    for (const ScreenRect& screen : screens) {
        // Screens with no area are skipped; when none is left, the rectangle comes back unchanged.
        if (screen.width <= 0 || screen.height <= 0) continue;
        const std::int64_t area = Overlap(outer.left, outer.width, screen.left, screen.width) *
                                  Overlap(outer.top, outer.height, screen.top, screen.height);
        if (area > most) {
            most = area;
            best = &screen;
        }
    }
    if (!best) return outer;
    ScreenRect fit = outer;
    fit.width = std::clamp(fit.width, 0, best->width);
    fit.height = std::clamp(fit.height, 0, best->height);
    fit.left = Inside(fit.left, fit.width, best->left, best->width);
    fit.top = Inside(fit.top, fit.height, best->top, best->height);
    return fit;
}

}  // namespace zorozod
