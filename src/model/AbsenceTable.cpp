/*
 * Keeps a table of absences as rows of thirteen byte cells packed end to end in one string,
 * bytes_, with row 0 holding the headings. Each Row records where its cells begin and their
 * lengths, and it may hold computed error flags instead, in which case its Errors text is made
 * when asked for. A change either rewrites a row in place or appends its new cells at the end. The
 * bytes left behind are counted in unused_ and dropped by compactIfWasteful once they outweigh the
 * rest. Builder gathers rows from a file's text and moves their cells together in that same
 * string.
 */
#include "model/AbsenceTable.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <numeric>
#include <type_traits>

namespace zorozod {

const std::array<std::string_view, kColumnCount> kColumnHeadings = {
    "3 Char Code", "P/C",       "2 Char Code",   "Code Description",   "On Time", "Off Time", "Credit", "Hard Time",
    "Duty",        "CARs Duty", "Inside Window", "Display In ZoroZod", "Errors",
};

const std::array<int, kColumnCount> kColumnWidths = {64, 40, 64, 160, 64, 64, 64, 64, 64, 64, 80, 100, 900};

// A row's bytes are the sum of its thirteen lengths and stand together from row.start. A row with
// computed errors has an Errors length of 0, so that text adds nothing.
std::uint64_t AbsenceTable::Row::size() const {
    return std::accumulate(length.begin(), length.end(), std::uint64_t{0});
}

// Row 0 starts empty, so place appends the headings at the end of bytes_.
AbsenceTable::AbsenceTable() {
    rows_.emplace_back();
    std::array<std::string_view, kColumnCount> headings;
    std::copy(kColumnHeadings.begin(), kColumnHeadings.end(), headings.begin());
    place(rows_[0], headings);
}

// Row 0 is reset to empty before place, so the headings are appended after the adopted cells and
// overwrite none of them. unused_ starts at 0 because the adopted bytes are taken as already
// packed.
void AbsenceTable::adoptBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    unused_ = 0;
    std::array<std::string_view, kColumnCount> headings;
    std::copy(kColumnHeadings.begin(), kColumnHeadings.end(), headings.begin());
    rows_[0] = Row{};
    place(rows_[0], headings);
}

// Row 0 stands for the headings and is never given cells by addRow, so the builder's rows line up
// with the table's rows from 1.
AbsenceTable::Builder::Builder() { rows_.emplace_back(); }

void AbsenceTable::Builder::addRow(std::uint64_t start, const std::array<std::uint32_t, kColumnCount>& lengths) {
    Row& row = rows_.emplace_back();
    row.start = start;
    row.length = lengths;
}

// Rows are packed in order: each cell is copied to `to`, and `from` skips its line break. For
// "ABC\r\nP\r\n" starting at 40, ABC goes to `to`, `from` moves 3 and then 2 past the CR LF, and P
// follows ABC directly.
AbsenceTable AbsenceTable::Builder::finish(std::string&& text) {
    char* const data = text.data();
    const std::size_t size = text.size();
    std::uint64_t to = 0;
    for (std::size_t r = 1; r < rows_.size(); ++r) {
        Row& row = rows_[r];
        std::uint64_t from = row.start;
        row.start = to;
        for (const std::uint32_t length : row.length) {
            // A cell only ever moves towards the start, and the line break
            // after it is read before the next cell can cover it.
            if (from != to) std::memmove(data + to, data + from, length);
            to += length;
            from += length;
            // A CR LF counts 2 bytes and any other break 1, matching the CR, LF or CR LF ends that
            // the scan reads.
            from += from + 1 < size && data[from] == '\r' && data[from + 1] == '\n' ? 2 : 1;
        }
    }
    text.resize(to);
    // The line breaks left a quarter or so of the text unused: a table that
    // lasts holds only its cells (the copy is made before anything else
    // needs memory).
    if (text.capacity() - text.size() > text.size() / 8) text.shrink_to_fit();
    return finishPacked(std::move(text));
}

// The builder's rows replace the fresh table's rows. rows_ is reset to a lone row 0 so the builder
// can be used again, and adoptBytes then puts the headings after the cells.
AbsenceTable AbsenceTable::Builder::finishPacked(std::string&& cells) {
    AbsenceTable table;
    table.rows_ = std::move(rows_);
    rows_.assign(1, Row{});
    table.adoptBytes(std::move(cells));
    return table;
}

// Cells stand in column order, so cell c begins after the lengths of cells 0 to c - 1.
std::size_t AbsenceTable::offset(const Row& row, int c) const {
    std::size_t at = row.start;
    for (int i = 0; i < c; ++i) at += row.length[static_cast<std::size_t>(i)];
    return at;
}

std::string_view AbsenceTable::view(int r, int c) const {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    // The Errors cell of a row with computed errors has no bytes, so view refuses it; cell and
    // appendErrors make its text instead.
    assert(c >= 0 && c < kColumnCount && (c != kErrors || !row.computed));
    return std::string_view(bytes_).substr(offset(row, c), row.length[static_cast<std::size_t>(c)]);
}

// The views point into bytes_, so any change that grows or compacts it moves the bytes they refer
// to.
RowCells AbsenceTable::cells(int r) const {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    RowCells cells;
    const char* at = bytes_.data() + row.start;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        cells[c] = std::string_view(at, row.length[c]);
        at += row.length[c];
    }
    return cells;
}

std::string AbsenceTable::cell(int r, int c) const {
    if (c != kErrors) return std::string(view(r, c));
    std::string text;
    appendErrors(r, text);
    return text;
}

const AbsenceCells AbsenceTable::row(int r) const {
    AbsenceCells cells;
    for (int c = 0; c < kColumnCount; ++c) cells[static_cast<std::size_t>(c)] = cell(r, c);
    return cells;
}

bool AbsenceTable::errorsEmpty(int r) const { return errorsSize(r) == 0; }

std::size_t AbsenceTable::errorsSize(int r) const {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    // Computed errors are sized from their flags by ErrorsTextSize, without making the text.
    return row.computed ? ErrorsTextSize({row.rules, row.sameThree, row.sameTwo}) : row.length[kErrors];
}

void AbsenceTable::appendErrors(int r, std::string& out) const {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    if (row.computed) AppendErrorsText({row.rules, row.sameThree, row.sameTwo}, out);
    else out += view(r, kErrors);
}

std::optional<RowErrors> AbsenceTable::foundErrors(int r) const {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    if (!row.computed) return std::nullopt;
    return RowErrors{row.rules, row.sameThree, row.sameTwo};
}

// The first setErrors on a row gives up its stored Errors text: those bytes are the row's last and
// now count as unused. Later calls only replace the flags.
void AbsenceTable::setErrors(int r, const RowErrors& found) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    if (!row.computed) {
        unused_ += row.length[kErrors];  // the text's bytes, at the row's end, are no one's any more
        row.length[kErrors] = 0;
        row.computed = true;
    }
    row.rules = found.rules;
    row.sameThree = found.sameThree;
    row.sameTwo = found.sameTwo;
}

void AbsenceTable::place(Row& row, const std::array<std::string_view, kColumnCount>& cells) {
    std::uint64_t size = 0;
    for (const std::string_view cell : cells) size += cell.size();
    // The cells are gathered first: they may stand where they are written,
    // or in bytes that growing the buffer moves.
    scratch_.clear();
    for (const std::string_view cell : cells) scratch_.append(cell);
    const std::uint64_t old = row.size();
    if (size <= old && old > 0) {
        unused_ += old - size;
    } else {
        unused_ += old;
        row.start = bytes_.size();
        bytes_.resize(bytes_.size() + size);
    }
    std::copy(scratch_.begin(), scratch_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(row.start));
    for (std::size_t c = 0; c < cells.size(); ++c) row.length[c] = static_cast<std::uint32_t>(cells[c].size());
    row.computed = false;
    row.rules = 0;
    row.sameThree = row.sameTwo = 0;
}

void AbsenceTable::setRow(int r, const AbsenceCells& cells) {
    assert(r >= 0 && r < rowCount());
    std::array<std::string_view, kColumnCount> views;
    for (std::size_t c = 0; c < cells.size(); ++c) views[c] = cells[c];
    // The watcher hears of the change before the row's bytes are replaced.
    changing(r);
    place(rows_[static_cast<std::size_t>(r)], views);
    compactIfWasteful();
}

void AbsenceTable::changing(int r) {
    if (!watch_.watcher) return;
    if (r >= 1) watch_.watcher->changing(*this, r);
    else watch_.watcher->changed();  // the headings
}

// cells is taken by value because its Errors entry is replaced. With computed errors, the Errors
// cell is placed empty and the flags that place cleared are put back; otherwise the stored Errors
// text is carried over.
void AbsenceTable::placeKeepingErrors(int r, std::array<std::string_view, kColumnCount> cells) {
    const std::optional<RowErrors> found = foundErrors(r);
    cells[kErrors] = found ? std::string_view() : view(r, kErrors);
    changing(r);
    Row& row = rows_[static_cast<std::size_t>(r)];
    place(row, cells);
    if (found) {
        row.computed = true;
        row.rules = found->rules;
        row.sameThree = found->sameThree;
        row.sameTwo = found->sameTwo;
    }
    compactIfWasteful();
}

void AbsenceTable::setCell(int r, int c, std::string_view text) {
    assert(r >= 0 && r < rowCount() && c >= 0 && c < kColumnCount);
    // Setting the Errors text makes it stored text again, since place clears any computed flags.
    if (c == kErrors) {
        std::array<std::string_view, kColumnCount> cells;
        for (int i = 0; i < kErrors; ++i) cells[static_cast<std::size_t>(i)] = view(r, i);
        cells[kErrors] = text;
        place(rows_[static_cast<std::size_t>(r)], cells);
        changed();
        compactIfWasteful();
        return;
    }
    std::array<std::string_view, kColumnCount> cells;
    for (int i = 0; i < kErrors; ++i) cells[static_cast<std::size_t>(i)] = i == c ? text : view(r, i);
    placeKeepingErrors(r, cells);
}

void AbsenceTable::setCells(int r, const RowCells& cells) {
    assert(r >= 0 && r < rowCount());
    std::array<std::string_view, kColumnCount> all;
    std::copy(cells.begin(), cells.end(), all.begin());
    placeKeepingErrors(r, all);
}

void AbsenceTable::setRowCount(int count) {
    // Row 0 is always kept, so a count below 1 gives 1. New rows begin at the end of bytes_ with
    // no cells, and rows cut off give their bytes to unused_.
    const auto n = static_cast<std::size_t>(std::max(count, 1));
    for (std::size_t r = n; r < rows_.size(); ++r) unused_ += rows_[r].size();
    if (n != rows_.size()) changed();
    rows_.resize(n, Row{bytes_.size()});
    compactIfWasteful();
}

int AbsenceTable::appendRow() {
    Row row;
    row.start = bytes_.size();
    rows_.push_back(row);
    if (watch_.watcher) watch_.watcher->appended(*this, rowCount() - 1);
    return rowCount() - 1;
}

int AbsenceTable::appendRow(const AbsenceCells& cells) {
    rows_.emplace_back();
    const int r = rowCount() - 1;
    std::array<std::string_view, kColumnCount> views;
    for (std::size_t c = 0; c < cells.size(); ++c) views[c] = cells[c];
    place(rows_.back(), views);
    if (watch_.watcher) watch_.watcher->appended(*this, r);
    return r;
}

void AbsenceTable::removeRow(int r) {
    assert(r >= 1 && r < rowCount());
    if (watch_.watcher) watch_.watcher->removing(*this, r);
    unused_ += rows_[static_cast<std::size_t>(r)].size();
    rows_.erase(rows_.begin() + r);
    compactIfWasteful();
}

// keep is indexed by row number. Rows past its end are kept, and row 0 always is: keep {1, 0, 1}
// over rows 0 to 3 removes only row 1.
void AbsenceTable::removeRows(const std::vector<char>& keep) {
    std::size_t to = 1;
    for (std::size_t r = 1; r < rows_.size(); ++r) {
        if (r < keep.size() && !keep[r]) {
            unused_ += rows_[r].size();
            continue;
        }
        if (to != r) rows_[to] = rows_[r];
        ++to;
    }
    if (to != rows_.size()) changed();
    rows_.resize(to);
    compactIfWasteful();
}

void AbsenceTable::moveRow(int from, int to) {
    assert(from >= 1 && from < rowCount() && to >= 1 && to < rowCount());
    // The rows between shift by one place in one move of their bytes, not
    // by a rotation's swaps of one row at a time.
    static_assert(std::is_trivially_copyable_v<Row>);
    auto first = rows_.begin();
    const Row moved = rows_[static_cast<std::size_t>(from)];
    // Example: moving 2 to 5 shifts rows 3 to 5 down to 2 to 4 and puts the moved row at 5. Moving
    // 5 to 2 shifts rows 2 to 4 up to 3 to 5.
    if (from < to) std::move(first + from + 1, first + to + 1, first + from);
    else if (from > to) std::move_backward(first + to, first + from, first + from + 1);
    rows_[static_cast<std::size_t>(to)] = moved;
    if (watch_.watcher) watch_.watcher->moved(from, to);
}

void AbsenceTable::reserve(int rowCount) { rows_.reserve(static_cast<std::size_t>(std::max(rowCount, 1))); }

void AbsenceTable::compactIfWasteful() {
    // Compacting is linear in the table; doing it only once half the bytes
    // are unused keeps every change cheap on average.
    if (unused_ < (std::size_t{1} << 16) || unused_ * 2 < bytes_.size()) return;
    std::string packed;
    packed.reserve(bytes_.size() - unused_);
    // Rows are copied in row order, so afterwards each row's cells follow the previous row's
    // cells.
    for (Row& row : rows_) {
        const std::uint64_t size = row.size();
        const std::uint64_t start = packed.size();
        packed.append(bytes_, row.start, size);
        row.start = start;
    }
    bytes_.swap(packed);
    unused_ = 0;
}

// Cells are compared as text, so computed errors equal stored Errors text that reads the same.
bool AbsenceTable::operator==(const AbsenceTable& other) const {
    if (rowCount() != other.rowCount()) return false;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < kColumnCount; ++c)
            if (cell(r, c) != other.cell(r, c)) return false;
    return true;
}

}  // namespace zorozod
