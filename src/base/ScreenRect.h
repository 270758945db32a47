// Places on the screens: the window's placement as stored and as shown.
#pragma once

#include <cstdint>

namespace zorozod {

// A rectangle of screen pixels: left and top edges, width and height.
struct ScreenRect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// A stored placement made usable on the screens, whose area is `screens`: a
// window larger than the screens takes their size, and one that would lie
// wholly outside them is moved in. A placement that shows on the screens
// stays as it was stored.
ScreenRect FitOnScreens(ScreenRect stored, ScreenRect screens);

}  // namespace zorozod
