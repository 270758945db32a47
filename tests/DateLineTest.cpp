/*
 * Checks that FormatDateLine renders a save time through a date pattern and a time pattern. It
 * also checks that the locales' own formats, in C library or Windows form, become patterns that
 * FormatShortDate and FormatLongTime render the same way. The first test is parameterised over
 * DateCase rows. The second loops over a local table, with SCOPED_TRACE naming the format of a
 * failing case.
 */
#include "file/DateLine.h"
#include "file/LocaleDates.h"

#include <gtest/gtest.h>

namespace zorozod {
namespace {

// One case: the two patterns, the time they render, and the whole expected line, with the date and
// the time joined by one space.
struct DateCase {
    std::string datePattern, timePattern;
    SaveTime time;
    std::string dateLine;
};

class DateLineTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateLineTest, RendersThePatterns) {
    const DateCase& c = GetParam();
    // The patterns are streamed after a mismatch so that the failure names the case.
    EXPECT_EQ(FormatDateLine(c.time, c.datePattern, c.timePattern), c.dateLine)
        << c.datePattern << " / " << c.timePattern;
}

const SaveTime kAfternoon{2007, 12, 9, 14, 5, 33};
// With every time field zero, the expected line holds the date alone; one second or one minute
// past midnight still shows the time.
const SaveTime kMidnight{2007, 12, 9, 0, 0, 0};

// In the expectations, the date pattern's separators come out as '-', quoted text comes out as
// written with '' giving one quote, and AP or ap choose the marker's case; 00:30 under an h
// pattern is "12:30 am".
INSTANTIATE_TEST_SUITE_P(
    Patterns, DateLineTest,
    testing::Values(DateCase{"dd/MM/yyyy", "HH:mm:ss", kAfternoon, "09-12-2007 14:05:33"},
                    DateCase{"dd/MM/yyyy", "HH:mm:ss", kMidnight, "09-12-2007"},
                    DateCase{"dd/MM/yyyy", "HH:mm:ss", {2007, 12, 9, 0, 0, 1}, "09-12-2007 00:00:01"},
                    DateCase{"dd/MM/yyyy", "HH:mm:ss", {2007, 12, 9, 0, 1, 0}, "09-12-2007 00:01:00"},
                    DateCase{"M/d/yy", "h:mm:ss AP", kAfternoon, "12-9-07 2:05:33 PM"},
                    DateCase{"M/d/yy", "h:mm:ss ap", {2007, 1, 2, 0, 30, 0}, "1-2-07 12:30:00 am"},
                    DateCase{"yyyy.MM.dd.", "HH:mm:ss t", kAfternoon, "2007-12-09 14:05:33"},
                    DateCase{"d. MMMM yyyy", "HH'h'mm", kAfternoon, "9-December-2007 14h05"},
                    DateCase{"ddd dd MMM yy", "H:m:s", {2008, 2, 29, 7, 8, 9}, "Fri-29-Feb-08 7:8:9"},
                    DateCase{
                        "dd-MM-yyyy", "hh:mm:ss 'o''clock'", {2007, 12, 9, 9, 0, 0}, "09-12-2007 09:00:00 o'clock"}));

// The locales' own formats, as the C library and Windows give them, become
// patterns that render the same date and time.
TEST(LocaleDates, TheLocalesFormatsBecomePatterns) {
    // Source chooses which converter turns the format into a pattern; Shows chooses whether the
    // short-date or the long-time renderer checks it.
    enum Source { Posix, Windows };
    enum Shows { Date, Time };
    struct Case {
        std::string format;
        Source source;
        std::string pattern;
        Shows shows;
        std::string shown;  // of kAfternoon
    };
    const std::vector<Case> cases = {
        {"%m/%d/%y", Posix, "MM/dd/yy", Date, "12-09-07"},      // C, C.UTF-8
        {"%m/%d/%Y", Posix, "MM/dd/yyyy", Date, "12-09-2007"},  // en_US
        {"%d/%m/%y", Posix, "dd/MM/yy", Date, "09-12-07"},      // en_GB
        {"%d.%m.%Y", Posix, "dd.MM.yyyy", Date, "09-12-2007"},  // de_DE
        {"%Y-%m-%d", Posix, "yyyy-MM-dd", Date, "2007-12-09"},  // sv_SE
        {"%e %b %Y", Posix, "d MMM yyyy", Date, "9-Dec-2007"},
        {"%Ey\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", Posix,
         "yy\xe5\xb9\xb4MM\xe6\x9c\x88"
         "dd\xe6\x97\xa5",
         Date, "07-12-09"},  // ja_JP
        {"%H:%M:%S", Posix, "HH:mm:ss", Time, "14:05:33"},
        {"%T", Posix, "HH:mm:ss", Time, "14:05:33"},
        {"%I:%M:%S %p", Posix, "hh:mm:ss AP", Time, "02:05:33 PM"},
        {"%r", Posix, "hh:mm:ss AP", Time, "02:05:33 PM"},
        {"%H h %M %Z", Posix, "HH 'h' mm ", Time, "14 h 05"},  // a time zone is not in a save time
        {"%%%H", Posix, "%HH", Time, "%14"},
        {"dd/MM/yyyy", Windows, "dd/MM/yyyy", Date, "09-12-2007"},
        {"M/d/yyyy", Windows, "M/d/yyyy", Date, "12-9-2007"},
        {"h:mm:ss tt", Windows, "h:mm:ss AP", Time, "2:05:33 PM"},
        {"HH:mm:ss", Windows, "HH:mm:ss", Time, "14:05:33"},
        {"H'h'mm", Windows, "H'h'mm", Time, "14h05"},
    };
    // Each case checks the converted pattern and also renders kAfternoon through it, so a pattern
    // that is equal as text must also render correctly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string pattern =
            c.source == Windows ? PatternOfWindowsFormat(c.format) : PatternOfTimeFormat(c.format);
        EXPECT_EQ(pattern, c.pattern);
        EXPECT_EQ(c.shows == Date ? FormatShortDate(kAfternoon, pattern) : FormatLongTime(kAfternoon, pattern),
                  c.shown);
    }
}

}  // namespace
}  // namespace zorozod
