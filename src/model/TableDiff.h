// What changed from one absence table to another: absences matched by crew
// type and 2-char code, the key that synchronisation matches them by.
#pragma once

#include "model/AbsenceTable.h"
#include "model/Rules.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorozod {

struct TableDiffOptions {
    bool errors = false;  // compare the Errors cells too
    bool order = false;   // report rows that only moved
};

// One difference, in the new table's order (a removed absence stands where
// it stood among the absences both tables have).
struct TableDifference {
    enum class Kind { Added, Removed, Changed, Moved };
    Kind kind;
    int oldRow = 0;            // 0 for an added absence
    int newRow = 0;            // 0 for a removed one
    std::vector<int> columns;  // Changed: the columns that differ, in order
};

// A key that more than one absence of a table has: those are matched in
// the order they stand in.
struct SharedKey {
    std::string crewType, twoCharCode;
    int oldCount = 0, newCount = 0;
};

// The key of most absences, a 2-char code of two bytes with the crew type
// Pilot or Cabin, as a number below kKeyWords; kNoKeyWord for any other.
// Two keys that have numbers are equal when their numbers are.
inline constexpr std::uint32_t kKeyWords = std::uint32_t{1} << 17;
inline constexpr std::uint32_t kNoKeyWord = kKeyWords;
inline std::uint32_t KeyWordOf(std::string_view crewType, std::string_view twoCharCode) {
    const int cabin = CrewKind(crewType);
    if (twoCharCode.size() != 2 || cabin < 0) return kNoKeyWord;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(twoCharCode[0])) << 9 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(twoCharCode[1])) << 1 |
           static_cast<std::uint32_t>(cabin);
}

// What a diff reads of a table: it may be an absence table, or the rows of
// a file's text read in place.
class DiffSource {
public:
    virtual ~DiffSource() = default;
    virtual int absenceCount() const = 0;
    // Cells 0 to 11 of absence row r (1..N).
    virtual RowCells cells(int r) const = 0;
    // Its crew type and 2-char code.
    virtual std::pair<std::string_view, std::string_view> key(int r) const = 0;
    // The same key as a number (KeyWordOf), where the source has it at hand.
    virtual std::uint32_t keyWord(int /*r*/) const { return kNoKeyWord; }
    // Its Errors cell's text.
    virtual void appendErrors(int r, std::string& out) const = 0;
    // The bytes of its cells 0 to 11 as they stand together with their line
    // breaks, where the source holds them so; rows whose texts are equal have
    // equal cells. Empty where the source has no such text.
    virtual std::string_view cellsText(int /*r*/) const { return {}; }
};

// A DiffSource of anything with these members by the same names
// (AbsenceTable, ToolBoxRows).
template <class Rows>
class DiffSourceOf final : public DiffSource {
public:
    explicit DiffSourceOf(const Rows& rows) : rows_(rows) {}
    int absenceCount() const override { return rows_.absenceCount(); }
    RowCells cells(int r) const override { return rows_.cells(r); }
    std::pair<std::string_view, std::string_view> key(int r) const override {
        if constexpr (requires { rows_.key(r); }) return rows_.key(r);
        else return {rows_.view(r, kCrewType), rows_.view(r, kTwoCharCode)};
    }
    std::uint32_t keyWord(int r) const override {
        if constexpr (requires { rows_.keyWord(r); }) return rows_.keyWord(r);
        else return kNoKeyWord;
    }
    void appendErrors(int r, std::string& out) const override { rows_.appendErrors(r, out); }
    std::string_view cellsText(int r) const override {
        if constexpr (requires { rows_.cellsText(r); }) return rows_.cellsText(r);
        else return {};
    }

private:
    const Rows& rows_;
};

struct TableDiff {
    std::vector<TableDifference> differences;
    std::vector<SharedKey> sharedKeys;  // in the order first met in the new table, then the old
};

// The differences from `before` to `after`. Each absence of `after` is
// matched with the absence of `before` that has its crew type and 2-char
// code (the first not yet matched, where several have them): unmatched ones
// are added or removed; matched ones are changed when a cell of columns 0 to
// 11 (and 12 with `errors`) differs; with `order`, a matched absence is moved
// when it is not among the most absences that kept their order.
TableDiff DiffTables(const DiffSource& before, const DiffSource& after, const TableDiffOptions& options);
TableDiff DiffTables(const AbsenceTable& before, const AbsenceTable& after, const TableDiffOptions& options);

}  // namespace zorozod
