// The fourteen rules that fill an absence's Errors cell: what each asks of
// the row, its message, and its step in the order the messages stand.
#pragma once

#include "model/Absence.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace zorozod {

// What validation found in one row: the row rules that failed (bit s for
// step s of the fourteen, steps 2 and 5 aside), and how many other absence
// rows share its 3-char code and crew type, and its 2-char code and crew type.
struct RowErrors {
    std::uint16_t rules = 0;
    std::uint32_t sameThree = 0;
    std::uint32_t sameTwo = 0;
    bool operator==(const RowErrors&) const = default;
    bool empty() const { return rules == 0 && sameThree == 0 && sameTwo == 0; }
};

// The Errors text of what validation found: the messages of the failed
// steps in their order, each ending in one space.
void AppendErrorsText(const RowErrors& found, std::string& out);
// Each of those messages in turn, with its closing space.
void EachErrorMessage(const RowErrors& found, const std::function<void(std::string_view)>& message);
std::size_t ErrorsTextSize(const RowErrors& found);

// The Errors texts of rows as they come one after another: rows in a row
// often have the same findings, whose text is then made once.
class RunErrorsText {
public:
    const std::string& of(const RowErrors& found) {
        if (!made_ || found != last_) {
            text_.clear();
            AppendErrorsText(found, text_);
            last_ = found;
            made_ = true;
        }
        return text_;
    }

private:
    RowErrors last_;
    std::string text_;
    bool made_ = false;
};

// 0 for crew type Pilot, 1 for Cabin, -1 for any other text.
inline int CrewKind(std::string_view crew) {
    if (crew.size() != kPilot.size()) return -1;
    const bool pilot = crew == kPilot, cabin = crew == kCabin;
    return static_cast<int>(cabin) - static_cast<int>(!(pilot || cabin));
}

// The rules of a row, one cell at a time: any row.
std::uint16_t FailedRulesOfAnyRow(RowCellsView cells, int crew);

// The rules of a usual row, in a few words: nearly every row of a file.
namespace usual {

// The five bytes of a text of five, byte i in bits 8i to 8i + 7.
inline std::uint64_t FiveBytes(std::string_view text) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t head = 0;
        std::memcpy(&head, text.data(), sizeof head);
        return head | std::uint64_t{static_cast<unsigned char>(text[4])} << 32;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 5; ++i) word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return word;
}

// What keeps five bytes (FiveBytes) from reading HH:MM: each byte, with the
// bits of '0' (or of the colon) flipped, must then be below 10 (the colon's
// 0), and a top bit is left set in the byte of each one that is not; the
// byte's own top bit is kept apart, so no sum carries. 0 for HH:MM.
inline std::uint64_t NotClock(std::uint64_t word) {
    constexpr std::uint64_t kBase = 0x30303A3030, kLow = 0x7F7F7F7F7F, kTops = 0x8080808080;
    constexpr std::uint64_t kBelow = 0x76767F7676;  // 0x80 - 10 for a digit, 0x80 - 1 for the colon
    const std::uint64_t rest = word ^ kBase;
    return (((rest & kLow) + kBelow) | rest) & kTops;
}

// The minutes of five bytes that read HH:MM.
inline unsigned ClockMinutes(std::uint64_t word) {
    auto digit = [word](int i) { return static_cast<unsigned>(word >> (8 * i) & 0xF); };
    return (digit(0) * 10 + digit(1)) * 60 + digit(3) * 10 + digit(4);
}

// Whether each byte of a word of four is 'Y' or 'N': taken from 'Y', each
// must then be 0 or the bits of 'Y' ^ 'N' (0x17), all of them or none.
inline bool AllIndicators(std::uint32_t word) {
    constexpr std::uint32_t kY = 0x59595959, kOnes = 0x01010101, kOthers = 0xE8E8E8E8;
    const std::uint32_t rest = word ^ kY;
    return (rest & kOthers) == 0 && (rest & kOnes) * 0x17 == rest;
}

// The rules of a usual row, into `rules`: codes of 3 and 2 bytes, four
// HH:MM times and four one-letter indicators, each Y or N; false for any
// other row, whose rules are found one by one.
inline bool UsualRowRules(RowCellsView cells, int crew, unsigned& rules) {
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

}  // namespace usual

// The rules of one row that fail, steps 2 and 5 (the duplicates) aside;
// `crew` is CrewKind of its crew type, where the caller has it at hand.
inline std::uint16_t FailedRules(RowCellsView cells, int crew) {
    unsigned rules = 0;
    if (usual::UsualRowRules(cells, crew, rules)) return static_cast<std::uint16_t>(rules);
    return FailedRulesOfAnyRow(cells, crew);
}
inline std::uint16_t FailedRules(RowCellsView cells) { return FailedRules(cells, CrewKind(cells[kCrewType])); }

// The Errors text of one row, given how many other absence rows share its
// 3-char code and crew type and how many share its 2-char code and crew type.
std::string CheckAbsenceRow(const AbsenceCells& row, int sameThreeCharCode, int sameTwoCharCode);

}  // namespace zorozod
