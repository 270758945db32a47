// Time texts (hours, a colon, minutes): their value in minutes, and the
// rules that help a user type one: which keys a time box takes, when it adds
// the colon itself, and when its text is complete.
#pragma once

#include <string_view>

namespace zorozod {

// A time text to a count of minutes. Never fails: each part is read the way
// atol reads a number, and a part or a result beyond the signed 32-bit range
// saturates at the nearest bound.
inline int TimeToMinutes(std::string_view text);

// TimeToMinutes of a text of any form.
int TimeToMinutesOfAnyText(std::string_view text);

inline int TimeToMinutes(std::string_view text) {
    // Nearly every time is written HH:MM.
    auto digit = [&text](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0'); };
    if (text.size() == 5 && text[2] == ':' && digit(0) < 10 && digit(1) < 10 && digit(3) < 10 && digit(4) < 10)
        return static_cast<int>((digit(0) * 10 + digit(1)) * 60 + digit(3) * 10 + digit(4));
    return TimeToMinutesOfAnyText(text);
}

enum class TimeBoxKind {
    OnOff,       // on and off times: hours 00 to 23
    CreditHard,  // credit and hard times: any number of hours
};

inline constexpr char kBackspace = 8;
inline constexpr char kEnter = 13;

// Whether a typed character may reach a time box holding `text`. The whole
// text before the key counts, wherever the caret is.
bool TimeKeyAccepted(TimeBoxKind kind, std::string_view text, char key);

// Whether the box adds a colon after this change: two characters, no colon,
// and the last key typed was not Backspace.
bool TimeTextWantsColon(std::string_view text, char lastKey);

// A time text is complete once a colon has at least two characters after it.
bool TimeTextComplete(std::string_view text);

}  // namespace zorozod
