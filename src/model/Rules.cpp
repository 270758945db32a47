/*
 * Turns a row's cells into a bit set of failed rules, then that bit set plus the two duplicate
 * counts into the Errors text. FailedRulesOfAnyRow checks each cell by itself, setting bit s for
 * step s. AppendErrorsText sizes the output with ErrorsTextSize, then copies the messages that
 * EachMessage walks, so both must visit the same steps in the same order. CheckAbsenceRow joins
 * them for one row.
 */
#include "model/Rules.h"

#include "model/TimeText.h"

#include <algorithm>
#include <array>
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
        // Steps 2 and 5 come from counts, not bits: each other row sharing the pair adds one copy,
        // so sameThree of 2 writes "Duplicate 3 Char Code. " twice.
        if (step == 2) {
            for (std::uint32_t i = 0; i < found.sameThree; ++i) put(kMessages[2]);
        } else if (step == 5) {
            for (std::uint32_t i = 0; i < found.sameTwo; ++i) put(kMessages[5]);
        } else if (found.rules & (1u << step)) {
            put(kMessages[static_cast<std::size_t>(step)]);
        }
    }
}

// Only a lone 'Y' or 'N' passes; "y", "" and "YN" fail.
bool IsIndicator(std::string_view s) { return s.size() == 1 && (s[0] == 'Y' || s[0] == 'N'); }

}  // namespace

void AppendErrorsText(const RowErrors& found, std::string& out) {
    // Sized once, then the messages copied in place.
    std::size_t at = out.size();
    // The resize must equal what EachMessage writes, or the memcpy calls below would run past the
    // string's end.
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

std::uint16_t FailedRulesOfAnyRow(RowCellsView cells, int crew) {
    unsigned rules = 0;
    // Bits 0, 2 and 5 are never set here.
    auto fail = [&rules](int step, bool failed) { rules |= static_cast<unsigned>(failed) << step; };
    fail(1, cells[kThreeCharCode].size() != 3);
    // A negative crew is CrewKind's -1, neither Pilot nor Cabin.
    fail(3, crew < 0);
    fail(4, cells[kTwoCharCode].size() != 2);
    fail(6, cells[kDescription].empty());
    const int on = TimeToMinutes(cells[kOnTime]);
    // "00:00" gives 0 and fails; "24:00" gives 1440 and passes; "24:01" gives 1441 and fails.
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
    // Only the cells before Errors are copied, since no rule reads that cell.
    std::copy(row.begin(), row.begin() + kErrors, cells.begin());
    found.rules = FailedRules(cells);
    // A negative count clamps to 0, so it adds no duplicate message.
    found.sameThree = static_cast<std::uint32_t>(std::max(sameThreeCharCode, 0));
    found.sameTwo = static_cast<std::uint32_t>(std::max(sameTwoCharCode, 0));
    std::string errors;
    AppendErrorsText(found, errors);
    return errors;
}

}  // namespace zorozod
