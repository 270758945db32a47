// Places on the screens: the window's placement as stored and as shown.
#pragma once

#include <cstdint>
#include <vector>

namespace zorozod {

// A rectangle of screen pixels: left and top edges, width and height.
struct ScreenRect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// A window's outer rectangle (its frame included) brought wholly onto the
// screen that holds the most of it (the first of `screens`, the primary,
// when none holds any of it; each screen as its usable area): no larger than
// that screen, and moved in as little as it takes. A window wholly on a
// screen stays as it is.
ScreenRect FitOnScreen(ScreenRect outer, const std::vector<ScreenRect>& screens);

}  // namespace zorozod
