// The absence table: the document the whole program edits.
//
// Row 0 holds the headings, rows 1..N one absence each; every row has 13 text
// cells. Cells are byte strings, compared byte-exact; nothing is parsed or
// trimmed when a cell is stored.
//
// A table costs little more than its bytes: the cells of all rows stand one
// after another in one buffer (a row's 13 cells together), and a row is a
// small record of where its cells start and how long each is. A row that is
// changed is written over its old bytes when it fits there, or after the
// last row; the buffer is compacted when too much of it is left unused. The
// Errors cell is either a text (as read from a file, or as set) or what the
// last validation found (the rules that failed and the counts of duplicate
// rows), which becomes text only where it is shown, saved or printed: a row
// with k duplicates has k messages, and keeping them as text would cost the
// square of the rows.
#pragma once

#include "model/Absence.h"
#include "model/Rules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorozod {

class AbsenceTable;

// Told of each change of a table's absence rows as it is made, so that what
// is kept about the rows (validation's counts) can follow. The Errors cells
// that validation sets, and reserving room, are no changes of the rows.
class TableWatcher {
public:
    virtual ~TableWatcher() = default;
    virtual void appended(const AbsenceTable& table, int row) = 0;  // row `row`, now the last, is new
    virtual void removing(const AbsenceTable& table, int row) = 0;  // absence row `row` is about to go
    virtual void moved(int from, int to) = 0;                       // row `from` now stands at `to`
    // Cells 0 to 11 of absence row `row` are about to be set (the row stays where it is).
    virtual void changing(const AbsenceTable& table, int row) = 0;
    virtual void changed() = 0;  // the rows changed otherwise
};

class AbsenceTable {
    struct Row;

public:
    // A table with the heading row and no absence rows.
    AbsenceTable();

    // The grid's row count: the heading row plus the absence rows.
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // N, the number of absence rows.
    int absenceCount() const { return rowCount() - 1; }

    // Cell c of row r, columns 0 to 11 (and the Errors cell while it holds a
    // text); the view lasts until the table next changes.
    std::string_view view(int r, int c) const;
    // Cells 0 to 11 of row r, found in one go.
    RowCells cells(int r) const;
    // Any cell's text, the Errors cell's included.
    std::string cell(int r, int c) const;
    // A copy of row r's cells (const, so that no one writes into the copy
    // believing it the row).
    const AbsenceCells row(int r) const;

    void setRow(int r, const AbsenceCells& cells);
    // Sets one cell; setting a cell other than Errors keeps the Errors cell
    // as it is, what validation found included. The text may be a view of
    // this table's own cells.
    void setCell(int r, int c, std::string_view text);
    // Sets cells 0 to 11 of row r and keeps its Errors cell, as setCell; the
    // texts may be views of this table's own cells.
    void setCells(int r, const RowCells& cells);

    // The Errors cell.
    bool errorsEmpty(int r) const;
    std::size_t errorsSize(int r) const;
    void appendErrors(int r, std::string& out) const;
    // What validation found; the Errors cell becomes its text.
    void setErrors(int r, const RowErrors& found);
    // What the last validation found in row r, when its Errors cell holds
    // that (and not a text).
    std::optional<RowErrors> foundErrors(int r) const;

    // Sets the row count (headings included, at least 1). New rows are empty;
    // rows beyond the new count are dropped.
    void setRowCount(int count);
    // Appends one row after the last (of 13 empty cells, or of these) and
    // returns its number.
    int appendRow();
    int appendRow(const AbsenceCells& cells);
    // Removes absence row r (1..N); the rows below move up one place.
    void removeRow(int r);
    // Moves absence row `from` so that it ends up at position `to` (both 1..N).
    void moveRow(int from, int to);
    // Makes room for this many rows, so that appending up to there moves no row.
    void reserve(int rowCount);
    // Removes every absence row r whose keep[r] is false, in one pass; the
    // others keep their order. `keep` is indexed by row number.
    void removeRows(const std::vector<char>& keep);

    // The bytes the table holds for its cells.
    std::size_t cellBytes() const { return bytes_.size(); }

    // The one watcher told of every change of the rows from now on (nullptr:
    // none). A copy of the table is watched by no one.
    void watch(TableWatcher* watcher) { watch_.watcher = watcher; }

    bool operator==(const AbsenceTable& other) const;

    // Builds a table from a text whose absence rows are runs of 13 lines,
    // each line followed by one line break (CR LF, a lone CR or a lone LF),
    // without copying the text: the cells are moved together inside it, and
    // it becomes the table's own, so that a file's bytes are held once.
    class Builder {
    public:
        Builder();
        void reserve(std::size_t rows) { rows_.reserve(rows + 1); }
        // The next row: its cells are the 13 lines from offset `start` of the
        // text, of these lengths.
        void addRow(std::uint64_t start, const std::array<std::uint32_t, kColumnCount>& lengths);
        AbsenceTable finish(std::string&& text);
        // The same of a text that holds the rows' cells one after another,
        // without line breaks: it is taken as it is.
        AbsenceTable finishPacked(std::string&& cells);

    private:
        std::vector<Row> rows_;
    };

private:
    struct Row {
        std::uint64_t start = 0;                           // where the row's first cell begins
        std::array<std::uint32_t, kColumnCount> length{};  // of each cell; Errors: of its text, when a text
        // The Errors cell, when it is what validation found rather than a text.
        std::uint16_t rules = 0;
        bool computed = false;
        std::uint32_t sameThree = 0, sameTwo = 0;

        std::uint64_t size() const;  // the bytes of its cells
    };
    static_assert(sizeof(Row) == 72, "a row costs 72 bytes besides its cells");

    std::size_t offset(const Row& row, int c) const;
    // Takes `bytes` as the cells of rows 1..N and puts the headings after them.
    void adoptBytes(std::string bytes);
    // Writes a row's cells, over its old bytes when they fit there, else
    // after the last row; the Errors cell becomes the text cells[12]. The
    // cells may be views of bytes_.
    void place(Row& row, const std::array<std::string_view, kColumnCount>& cells);
    // Writes cells 0 to 11 of row r and keeps its Errors cell.
    void placeKeepingErrors(int r, std::array<std::string_view, kColumnCount> cells);
    // Tells the watcher that the rows changed otherwise than by a row
    // appended, removed or moved.
    void changed() {
        if (watch_.watcher) watch_.watcher->changed();
    }
    // Tells the watcher that cells 0 to 11 of row r are about to be set.
    void changing(int r);
    void compactIfWasteful();

    std::string bytes_;
    std::string scratch_;  // a row's cells while they are moved within bytes_
    std::vector<Row> rows_;
    std::size_t unused_ = 0;
    // Not handed on with the rows: a copy is watched by no one, and the table
    // that takes other rows tells its own watcher so.
    struct Watch {
        TableWatcher* watcher = nullptr;
        Watch() = default;
        Watch(const Watch&) {}
        Watch& operator=(const Watch& other) {
            if (this != &other && watcher) watcher->changed();
            return *this;
        }
    };
    Watch watch_;
};

}  // namespace zorozod
