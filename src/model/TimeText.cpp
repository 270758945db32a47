/*
 * Screens the keys typed into a time box and converts time texts of any form to minutes, reading
 * each side of the colon with ReadLeadingInteger and clamping the total to int32.
 */
#include "model/TimeText.h"

#include "model/TextNumber.h"

#include <cstdint>
#include <limits>

namespace zorozod {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TimeKeyAccepted(TimeBoxKind kind, std::string_view text, char key) {
    if (key == kBackspace || key == kEnter) return true;
    const std::size_t len = text.size();
    const std::size_t colon = text.find(':');
    const std::size_t p = colon == std::string_view::npos ? 0 : colon + 1;  // 1-based, 0 for none
    if (key == ':' && p == 0) return true;
    if (!IsDigit(key) && key != ':') return false;
    if (p > 0) {
        // Minutes begin with 0 to 5, so after "12:" the key '6' is refused.
        if (len == p) return key <= '5';  // the first minute character
        return len <= p + 1;              // at most two after the colon
    }
    // Credit and hard times take any number of hour digits before the colon.
    if (kind == TimeBoxKind::CreditHard) return true;
    if (len >= 2) return false;
    if (len == 1) return !(text[0] > '1' && key > '3');
    return key <= '2';
}

bool TimeTextWantsColon(std::string_view text, char lastKey) {
    return text.size() == 2 && text.find(':') == std::string_view::npos && lastKey != kBackspace;
}

bool TimeTextComplete(std::string_view text) {
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && text.size() >= colon + 3;
}

namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

std::int64_t Saturate32(std::int64_t v) { return v < kMin32 ? kMin32 : (v > kMax32 ? kMax32 : v); }

}  // namespace

// Without a colon the whole text is minutes: "90" and "1:30" both give 90, and "abc" gives 0.
int TimeToMinutesOfAnyText(std::string_view text) {
    const std::size_t colon = text.find(':');
    std::int64_t hours = 0;
    std::string_view minutes = text;
    if (colon != std::string_view::npos) {
        hours = ReadLeadingInteger(text.substr(0, colon));
        minutes = text.substr(colon + 1);
    }
    // hours is int32, so hours * 60 cannot overflow int64; the sum then saturates, so
    // "40000000:00" gives the int32 maximum.
    return static_cast<int>(Saturate32(hours * 60 + ReadLeadingInteger(minutes)));
}

}  // namespace zorozod
