/*
 * Checks TimeToMinutes against a table of texts: the part before the first colon is read as hours
 * and the part after it as minutes, each the way atol reads a number, and the result is hours
 * times 60 plus minutes, held within the int range.
 */
#include "model/TimeText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace zorozod {
namespace {

// One text and the minutes it must give.
struct TimeCase {
    std::string text;
    int minutes;
};

class TimeToMinutesTest : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeToMinutesTest, ReadsHoursAndMinutesAsAtolDoes) {
    EXPECT_EQ(TimeToMinutes(GetParam().text), GetParam().minutes) << "text: \"" << GetParam().text << "\"";
}

// Each part keeps its own sign, so "-1:30" is -60 + 30 = -30 and "1:-5" is 60 - 5 = 55. At the
// edge, 35791394 * 60 + 7 is exactly INT_MAX, while 35791395 * 60 already passes it.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimeToMinutesTest,
    testing::Values(TimeCase{"08:00", 480}, TimeCase{"8:00", 480}, TimeCase{"24:00", 1440}, TimeCase{"00:01", 1},
                    TimeCase{"00:00", 0}, TimeCase{"", 0}, TimeCase{"90", 90}, TimeCase{":30", 30}, TimeCase{"1:", 60},
                    TimeCase{"1:75", 135}, TimeCase{"12:3:", 723}, TimeCase{" 8:00", 480}, TimeCase{"8:00 ", 480},
                    TimeCase{"-1:30", -30}, TimeCase{"-0:30", 30}, TimeCase{"ab:cd", 0}, TimeCase{"     ", 0},
                    // atol's details: white space of every kind, one sign, digits only right after it
                    TimeCase{"\t+2:\n+5", 125}, TimeCase{"+-5", 0}, TimeCase{"- 5", 0}, TimeCase{"1:-5", 55},
                    TimeCase{"3x:7y", 187}, TimeCase{"::", 0},
                    // beyond the signed 32-bit range: each part and the result saturate
                    TimeCase{"99999999999", INT_MAX}, TimeCase{"-99999999999", INT_MIN},
                    TimeCase{"99999999999:00", INT_MAX}, TimeCase{"-99999999999:00", INT_MIN},
                    TimeCase{"35791394:07", 2147483647}, TimeCase{"35791395:00", INT_MAX},
                    TimeCase{"-35791394:-8", INT_MIN}, TimeCase{"-35791394:-9", INT_MIN},
                    TimeCase{"1:99999999999", INT_MAX}, TimeCase{"-1:-99999999999", INT_MIN},
                    TimeCase{std::string(5000, '9') + ":" + std::string(5000, '9'), INT_MAX}));

}  // namespace
}  // namespace zorozod
