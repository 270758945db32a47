#include "base/ScreenRect.h"

#include <algorithm>

namespace zorozod {

ScreenRect FitOnScreens(ScreenRect stored, ScreenRect screens) {
    if (screens.width <= 0 || screens.height <= 0) return stored;
    ScreenRect fit = stored;
    fit.width = std::min(fit.width, screens.width);
    fit.height = std::min(fit.height, screens.height);
    // 64 bits: the stored edges may be anywhere in the 32-bit range.
    const auto overlaps = [](std::int64_t start, std::int64_t length, std::int64_t areaStart, std::int64_t areaLength) {
        return start < areaStart + areaLength && start + std::max<std::int64_t>(length, 1) > areaStart;
    };
    if (!overlaps(fit.left, fit.width, screens.left, screens.width) ||
        !overlaps(fit.top, fit.height, screens.top, screens.height)) {
        const auto inside = [](std::int64_t start, std::int64_t length, std::int64_t areaStart,
                               std::int64_t areaLength) {
            return static_cast<std::int32_t>(
                std::clamp(start, areaStart, areaStart + areaLength - std::max<std::int64_t>(length, 0)));
        };
        fit.left = inside(fit.left, fit.width, screens.left, screens.width);
        fit.top = inside(fit.top, fit.height, screens.top, screens.height);
    }
    return fit;
}

}  // namespace zorozod
