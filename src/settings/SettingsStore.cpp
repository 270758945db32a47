#include "settings/SettingsStore.h"

#include <algorithm>

namespace zorozod {

std::string FailedToGetData(std::string_view name) { return "Failed to get data for '" + std::string(name) + "'"; }
std::string InvalidDataType(std::string_view name) { return "Invalid data type for '" + std::string(name) + "'"; }
std::string FailedToSetData(std::string_view name) { return "Failed to set data for '" + std::string(name) + "'"; }

StartupSettings ReadStartupSettings(SettingsStore& store) {
    StartupSettings read;
    int placementRead = 0, backupRead = 0;
    SettingsKey key(store);
    Guarded([&] {
        read.x = key->readInteger(setting::kX), ++placementRead;
        read.y = key->readInteger(setting::kY), ++placementRead;
        read.w = key->readInteger(setting::kW), ++placementRead;
        read.h = key->readInteger(setting::kH), ++placementRead;
        read.backupDay = key->readInteger(setting::kLastBackupDay), ++backupRead;
        read.backupMonth = key->readInteger(setting::kLastBackupMonth), ++backupRead;
        read.backupYear = key->readInteger(setting::kLastBackupYear), ++backupRead;
        read.lastDir = key->readText(setting::kLastDir);
    });
    const StartupSettings defaults;
    if (placementRead < 4) {
        read.x = defaults.x, read.y = defaults.y, read.w = defaults.w, read.h = defaults.h;
    }
    if (backupRead < 3) {
        read.backupDay = read.backupMonth = read.backupYear = 0;
    }
    return read;
}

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
