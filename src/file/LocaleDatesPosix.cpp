#include "file/LocaleDates.h"

#include <langinfo.h>
#include <locale.h>

namespace zorozod {

DatePatterns LocaleDatePatterns() {
    locale_t locale = ::newlocale(LC_TIME_MASK, "", nullptr);
    if (!locale) locale = ::newlocale(LC_TIME_MASK, "C", nullptr);
    if (!locale) return {PatternOfTimeFormat("%m/%d/%y"), PatternOfTimeFormat("%H:%M:%S")};
    DatePatterns patterns{PatternOfTimeFormat(::nl_langinfo_l(D_FMT, locale)),
                          PatternOfTimeFormat(::nl_langinfo_l(T_FMT, locale))};
    ::freelocale(locale);
    return patterns;
}

}  // namespace zorozod
