#include "model/Rules.h"

#include "model/TimeText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zorozod {

namespace {

// The messages of the rules, by step; steps 2 and 5 are the duplicates.
constexpr std::array<std::string_view, 15> kMessages = {
    "",
    "3 Char Code not 3 Chars. ",
    "Duplicate 3 Char Code. ",
    "Not Pilot or Cabin. ",
    "2 Char Code not 2 Chars. ",
    "Duplicate 2 Char Code. ",
    "Description Missing. ",
    "On Time < 00:01 or > 24:00. ",
    "Off Time < 00:01 or > 24:00. ",
    "Credit Less Than 0. ",
    "Hard Time < 0. ",
    "Is Duty Not Ind. ",
    "Is CARs Duty Not Ind. ",
    "Inside Window Not Ind. ",
    "Display in ZoroZod Not Ind. ",
};

// Calls `put` with each message of what was found, in order.
template <class Put>
void EachMessage(const RowErrors& found, Put&& put) {
    for (int step = 1; step <= 14; ++step) {
        if (step == 2) {
            for (std::uint32_t i = 0; i < found.sameThree; ++i) put(kMessages[2]);
        } else if (step == 5) {
            for (std::uint32_t i = 0; i < found.sameTwo; ++i) put(kMessages[5]);
        } else if (found.rules & (1u << step)) {
            put(kMessages[static_cast<std::size_t>(step)]);
        }
    }
}

bool IsIndicator(std::string_view s) { return s.size() == 1 && (s[0] == 'Y' || s[0] == 'N'); }

}  // namespace

void AppendErrorsText(const RowErrors& found, std::string& out) {
    // Sized once, then the messages copied in place.
    std::size_t at = out.size();
    out.resize(at + ErrorsTextSize(found));
    char* const text = out.data();
    EachMessage(found, [text, &at](std::string_view m) {
        std::memcpy(text + at, m.data(), m.size());
        at += m.size();
    });
}

void EachErrorMessage(const RowErrors& found, const std::function<void(std::string_view)>& message) {
    EachMessage(found, message);
}

std::size_t ErrorsTextSize(const RowErrors& found) {
    std::size_t size = found.sameThree * kMessages[2].size() + found.sameTwo * kMessages[5].size();
    for (int step = 1; step <= 14; ++step)
        if (step != 2 && step != 5 && (found.rules & (1u << step)))
            size += kMessages[static_cast<std::size_t>(step)].size();
    return size;
}

namespace {

// The five bytes of a text of five, byte i in bits 8i to 8i + 7.
std::uint64_t FiveBytes(std::string_view text) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t head = 0;
        std::memcpy(&head, text.data(), sizeof head);
        return head | std::uint64_t{static_cast<unsigned char>(text[4])} << 32;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 5; ++i) word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return word;
}

// What keeps five bytes (FiveBytes) from reading HH:MM: each byte taken
// from its digit '0' (or the colon) must then be below 10 (the colon's 0),
// and a top bit is left set in the byte of each one that is not; the
// byte's own top bit is kept apart, so no sum carries. 0 for HH:MM.
std::uint64_t NotClock(std::uint64_t word) {
    constexpr std::uint64_t kBase = 0x30303A3030, kLow = 0x7F7F7F7F7F, kTops = 0x8080808080;
    constexpr std::uint64_t kBelow = 0x76767F7676;  // 0x80 - 10 for a digit, 0x80 - 1 for the colon
    const std::uint64_t rest = word ^ kBase;
    return (((rest & kLow) + kBelow) | rest) & kTops;
}

// The minutes of five bytes that read HH:MM.
unsigned ClockMinutes(std::uint64_t word) {
    auto digit = [word](int i) { return static_cast<unsigned>(word >> (8 * i) & 0xF); };
    return (digit(0) * 10 + digit(1)) * 60 + digit(3) * 10 + digit(4);
}

// Whether each byte of a word of four is 'Y' or 'N': taken from 'Y', each
// must then be 0 or the bits of 'Y' ^ 'N' (0x17), all of them or none.
bool AllIndicators(std::uint32_t word) {
    constexpr std::uint32_t kY = 0x59595959, kOnes = 0x01010101, kOthers = 0xE8E8E8E8;
    const std::uint32_t rest = word ^ kY;
    return (rest & kOthers) == 0 && (rest & kOnes) * 0x17 == rest;
}

// The rules of a usual row, into `rules`: codes of 3 and 2 bytes, four
// HH:MM times and four one-letter indicators, each Y or N; false for any
// other row, whose rules are found one by one.
bool UsualRowRules(RowCellsView cells, int crew, unsigned& rules) {
    auto size = [&cells](int c) { return cells[static_cast<std::size_t>(c)].size(); };
    const std::size_t sizes = (size(kThreeCharCode) ^ 3) | (size(kTwoCharCode) ^ 2) | (size(kOnTime) ^ 5) |
                              (size(kOffTime) ^ 5) | (size(kCredit) ^ 5) | (size(kHardTime) ^ 5) | (size(kDuty) ^ 1) |
                              (size(kCarsDuty) ^ 1) | (size(kInsideWindow) ^ 1) | (size(kDisplayInZoroZod) ^ 1);
    if (sizes != 0) return false;
    const std::uint64_t on = FiveBytes(cells[kOnTime]), off = FiveBytes(cells[kOffTime]);
    if ((NotClock(on) | NotClock(off) | NotClock(FiveBytes(cells[kCredit])) | NotClock(FiveBytes(cells[kHardTime]))) !=
        0)
        return false;
    auto letter = [&cells](int c, int shift) {
        return std::uint32_t{static_cast<unsigned char>(cells[static_cast<std::size_t>(c)][0])} << shift;
    };
    if (!AllIndicators(letter(kDuty, 0) | letter(kCarsDuty, 8) | letter(kInsideWindow, 16) |
                       letter(kDisplayInZoroZod, 24)))
        return false;
    // On and off: 1 to 1440, that is, less 1, an unsigned below 1440.
    rules = static_cast<unsigned>(crew < 0) << 3 | static_cast<unsigned>(cells[kDescription].empty()) << 6 |
            static_cast<unsigned>(ClockMinutes(on) - 1 >= 1440) << 7 |
            static_cast<unsigned>(ClockMinutes(off) - 1 >= 1440) << 8;
    return true;
}

}  // namespace

std::uint16_t FailedRules(RowCellsView cells, int crew) {
    unsigned rules = 0;
    if (UsualRowRules(cells, crew, rules)) return static_cast<std::uint16_t>(rules);
    auto fail = [&rules](int step, bool failed) { rules |= static_cast<unsigned>(failed) << step; };
    fail(1, cells[kThreeCharCode].size() != 3);
    fail(3, crew < 0);
    fail(4, cells[kTwoCharCode].size() != 2);
    fail(6, cells[kDescription].empty());
    const int on = TimeToMinutes(cells[kOnTime]);
    fail(7, on < 1 || on > 1440);
    const int off = TimeToMinutes(cells[kOffTime]);
    fail(8, off < 1 || off > 1440);
    fail(9, TimeToMinutes(cells[kCredit]) < 0);
    fail(10, TimeToMinutes(cells[kHardTime]) < 0);
    fail(11, !IsIndicator(cells[kDuty]));
    fail(12, !IsIndicator(cells[kCarsDuty]));
    fail(13, !IsIndicator(cells[kInsideWindow]));
    fail(14, !IsIndicator(cells[kDisplayInZoroZod]));
    return static_cast<std::uint16_t>(rules);
}

std::string CheckAbsenceRow(const AbsenceCells& row, int sameThreeCharCode, int sameTwoCharCode) {
    RowErrors found;
    RowCells cells;
    std::copy(row.begin(), row.begin() + kErrors, cells.begin());
    found.rules = FailedRules(cells);
    found.sameThree = static_cast<std::uint32_t>(std::max(sameThreeCharCode, 0));
    found.sameTwo = static_cast<std::uint32_t>(std::max(sameTwoCharCode, 0));
    std::string errors;
    AppendErrorsText(found, errors);
    return errors;
}

}  // namespace zorozod
