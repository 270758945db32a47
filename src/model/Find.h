// Finding rows in the table: a text in any cell, the next row with faults.
#pragma once

#include "model/AbsenceTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorozod {

// A row found by going forward or backward from a row, and whether the search
// went past the last (or first) row and on from the other end to find it.
struct FoundRow {
    int row = 0;
    bool wrapped = false;
    bool operator==(const FoundRow&) const = default;
};

enum class Direction { Forward, Backward };

// The text to find, as the search compares it: letters of either case match
// (the code page's accented letters included).
class TextToFind {
public:
    explicit TextToFind(std::string_view text);
    bool empty() const { return folded_.empty(); }
    // Whether `cell` holds the text.
    bool in(std::string_view cell) const;
    // Whether one of a row's cells holds the text (cells 0 to 11).
    bool inCells(const RowCells& cells) const;

private:
    // The first place at or after `from` in `hay` where the text starts, or nullptr.
    const char* next(std::string_view hay, const char* from) const;
    std::string folded_;
    unsigned char first_ = 0, firstOther_ = 0;  // the first byte in both cases
};

// The next absence row after `from` (1..N; 0: before the first) in `direction`
// with a cell holding `text`, the Errors cell's text included, going on from
// the other end when the end is reached; `from` itself last of all. Nothing
// when no row holds it or the text is empty.
std::optional<FoundRow> FindRow(const AbsenceTable& table, const TextToFind& text, int from, Direction direction);

// The next absence row after `from` in `direction` whose Errors cell is not
// empty, going on from the other end as FindRow does.
std::optional<FoundRow> NextRowWithErrors(const AbsenceTable& table, int from, Direction direction);

// How many absence rows have a non-empty Errors cell.
int RowsWithErrors(const AbsenceTable& table);

}  // namespace zorozod
