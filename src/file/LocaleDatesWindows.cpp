/*
 * Reads the local clock and the user's Windows short date and time formats, converting them into
 * DateLine patterns.
 */
#include "base/WindowsText.h"
#include "file/LocaleDates.h"

#include <windows.h>

namespace zorozod {

namespace {

std::string UserFormat(LCTYPE type, const char* fallback) {
    wchar_t format[128] = {};
    // A failed lookup gives the fixed fallback, already in pattern letters, without conversion.
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, format, 128) <= 0) return fallback;
    return PatternOfWindowsFormat(Utf8(format));
}

}  // namespace

SaveTime LocalTimeNow() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

DatePatterns LocaleDatePatterns() {
    return {UserFormat(LOCALE_SSHORTDATE, "dd/MM/yyyy"), UserFormat(LOCALE_STIMEFORMAT, "HH:mm:ss")};
}

}  // namespace zorozod
