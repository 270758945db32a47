/*
 * Reads the local clock and the LC_TIME locale's date and time formats on POSIX systems, turning
 * the strftime formats into DateLine patterns.
 */
#include "file/LocaleDates.h"

#include <ctime>

#include <langinfo.h>
#include <locale.h>

namespace zorozod {

SaveTime LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

DatePatterns LocaleDatePatterns() {
    locale_t locale = ::newlocale(LC_TIME_MASK, "", nullptr);
    // An environment locale that cannot be made falls back to the C locale, then to fixed formats.
    if (!locale) locale = ::newlocale(LC_TIME_MASK, "C", nullptr);
    if (!locale) return {PatternOfTimeFormat("%m/%d/%y"), PatternOfTimeFormat("%H:%M:%S")};
    DatePatterns patterns{PatternOfTimeFormat(::nl_langinfo_l(D_FMT, locale)),
                          PatternOfTimeFormat(::nl_langinfo_l(T_FMT, locale))};
    ::freelocale(locale);
    return patterns;
}

}  // namespace zorozod
