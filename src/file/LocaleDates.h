// The user's short date and long time patterns, as the platform's locale
// gives them: the editor and the tool both take them from here, so that one
// save time gives one date line and one backup name from either.
#pragma once

#include "file/DailyBackup.h"

#include <string>
#include <string_view>

namespace zorozod {

// The user's patterns (on Linux the C library's locale data for LC_TIME,
// from LC_ALL, LC_TIME or LANG; on Windows the user's own settings), in the
// pattern letters of DateLine.h.
DatePatterns LocaleDatePatterns();

// The local date and time now.
SaveTime LocalTimeNow();

// A C library date or time format (strftime's %d, %m, %Y, %H, %M, %S, %p...)
// in the pattern letters of DateLine.h: the fields it names, the text
// between them quoted. A field that a save time does not carry (a time
// zone, a week number) is left out.
std::string PatternOfTimeFormat(std::string_view format);

// A Windows date or time format (d, M, y, h, H, m, s, tt, 'text') in the
// pattern letters of DateLine.h.
std::string PatternOfWindowsFormat(std::string_view format);

}  // namespace zorozod
