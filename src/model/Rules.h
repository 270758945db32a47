// The fourteen rules that fill an absence's Errors cell: what each asks of
// the row, its message, and its step in the order the messages stand.
#pragma once

#include "model/Absence.h"

#include <cstddef>
#include <cstdint>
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

// The rules of one row that fail, steps 2 and 5 (the duplicates) aside;
// `crew` is CrewKind of its crew type, where the caller has it at hand.
std::uint16_t FailedRules(RowCellsView cells, int crew);
inline std::uint16_t FailedRules(RowCellsView cells) { return FailedRules(cells, CrewKind(cells[kCrewType])); }

// The Errors text of one row, given how many other absence rows share its
// 3-char code and crew type and how many share its 2-char code and crew type.
std::string CheckAbsenceRow(const AbsenceCells& row, int sameThreeCharCode, int sameTwoCharCode);

}  // namespace zorozod
