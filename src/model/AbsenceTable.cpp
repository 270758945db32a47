#include "model/AbsenceTable.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <numeric>

namespace zorozod {

const std::array<std::string_view, kColumnCount> kColumnHeadings = {
    "3 Char Code", "P/C",       "2 Char Code",   "Code Description",   "On Time", "Off Time", "Credit", "Hard Time",
    "Duty",        "CARs Duty", "Inside Window", "Display In ZoroZod", "Errors",
};

const std::array<int, kColumnCount> kColumnWidths = {64, 40, 64, 160, 64, 64, 64, 64, 64, 64, 80, 100, 900};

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

}  // namespace

void AppendErrorsText(const RowErrors& found, std::string& out) {
    out.reserve(out.size() + ErrorsTextSize(found));
    EachMessage(found, [&out](std::string_view m) { out += m; });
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

std::uint64_t AbsenceTable::Row::size() const {
    return std::accumulate(length.begin(), length.end(), std::uint64_t{0});
}

AbsenceTable::AbsenceTable() {
    rows_.emplace_back();
    std::array<std::string_view, kColumnCount> headings;
    std::copy(kColumnHeadings.begin(), kColumnHeadings.end(), headings.begin());
    place(rows_[0], headings);
}

void AbsenceTable::adoptBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    unused_ = 0;
    std::array<std::string_view, kColumnCount> headings;
    std::copy(kColumnHeadings.begin(), kColumnHeadings.end(), headings.begin());
    rows_[0] = Row{};
    place(rows_[0], headings);
}

AbsenceTable::Builder::Builder() { rows_.emplace_back(); }

void AbsenceTable::Builder::addRow(std::uint64_t start, const std::array<std::uint32_t, kColumnCount>& lengths) {
    Row& row = rows_.emplace_back();
    row.start = start;
    row.length = lengths;
}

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

AbsenceTable AbsenceTable::Builder::finishPacked(std::string&& cells) {
    AbsenceTable table;
    table.rows_ = std::move(rows_);
    rows_.assign(1, Row{});
    table.adoptBytes(std::move(cells));
    return table;
}

std::size_t AbsenceTable::offset(const Row& row, int c) const {
    std::size_t at = row.start;
    for (int i = 0; i < c; ++i) at += row.length[static_cast<std::size_t>(i)];
    return at;
}

std::string_view AbsenceTable::view(int r, int c) const {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    assert(c >= 0 && c < kColumnCount && (c != kErrors || !row.computed));
    return std::string_view(bytes_).substr(offset(row, c), row.length[static_cast<std::size_t>(c)]);
}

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
    place(rows_[static_cast<std::size_t>(r)], views);
    changed();
    compactIfWasteful();
}

void AbsenceTable::placeKeepingErrors(int r, std::array<std::string_view, kColumnCount> cells) {
    const std::optional<RowErrors> found = foundErrors(r);
    cells[kErrors] = found ? std::string_view() : view(r, kErrors);
    Row& row = rows_[static_cast<std::size_t>(r)];
    place(row, cells);
    if (found) {
        row.computed = true;
        row.rules = found->rules;
        row.sameThree = found->sameThree;
        row.sameTwo = found->sameTwo;
    }
    changed();
    compactIfWasteful();
}

void AbsenceTable::setCell(int r, int c, std::string_view text) {
    assert(r >= 0 && r < rowCount() && c >= 0 && c < kColumnCount);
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
    const auto n = static_cast<std::size_t>(std::max(count, 1));
    for (std::size_t r = n; r < rows_.size(); ++r) unused_ += rows_[r].size();
    if (n < rows_.size()) changed();
    rows_.resize(n, Row{bytes_.size()});
    compactIfWasteful();
}

int AbsenceTable::appendRow() {
    Row row;
    row.start = bytes_.size();
    rows_.push_back(row);
    if (since_.valid) ++since_.appended;
    return rowCount() - 1;
}

int AbsenceTable::appendRow(const AbsenceCells& cells) {
    rows_.emplace_back();
    const int r = rowCount() - 1;
    std::array<std::string_view, kColumnCount> views;
    for (std::size_t c = 0; c < cells.size(); ++c) views[c] = cells[c];
    place(rows_.back(), views);
    if (since_.valid) ++since_.appended;
    return r;
}

void AbsenceTable::removeRow(int r) {
    assert(r >= 1 && r < rowCount());
    // A few rows removed since the last pass are remembered by their codes.
    constexpr std::size_t kRemembered = 8;
    const int counted = absenceCount() - since_.appended;  // the rows the last pass counted
    if (since_.valid && r > counted) {
        --since_.appended;
    } else if (since_.valid && since_.removed.size() < kRemembered) {
        since_.removed.push_back({std::string(view(r, kThreeCharCode)), std::string(view(r, kCrewType)),
                                  std::string(view(r, kTwoCharCode))});
        since_.hashes.erase(since_.hashes.begin() + (r - 1));
    } else {
        changed();
    }
    unused_ += rows_[static_cast<std::size_t>(r)].size();
    rows_.erase(rows_.begin() + r);
    compactIfWasteful();
}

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
    auto first = rows_.begin();
    if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
    else if (from > to) std::rotate(first + to, first + from, first + from + 1);
    // The order counts for nothing in a pass; only rows appended since must stay last.
    if (since_.valid && since_.appended == 0) {
        const auto hashes = since_.hashes.begin();  // row r at r - 1
        if (from < to) std::rotate(hashes + (from - 1), hashes + from, hashes + to);
        else if (from > to) std::rotate(hashes + (to - 1), hashes + (from - 1), hashes + from);
    } else {
        changed();
    }
}

void AbsenceTable::changed() { since_ = SinceValidation(); }

void AbsenceTable::markValidated(std::vector<PairHashes> hashes) {
    assert(hashes.size() == static_cast<std::size_t>(absenceCount()));
    since_.valid = true;
    since_.appended = 0;
    since_.removed.clear();
    since_.hashes = std::move(hashes);
}

void AbsenceTable::markChangesValidated(const std::vector<PairHashes>& appended) {
    assert(since_.valid && appended.size() == static_cast<std::size_t>(since_.appended));
    since_.hashes.insert(since_.hashes.end(), appended.begin(), appended.end());
    since_.appended = 0;
    since_.removed.clear();
}

void AbsenceTable::reserve(int rowCount) { rows_.reserve(static_cast<std::size_t>(std::max(rowCount, 1))); }

void AbsenceTable::compactIfWasteful() {
    // Compacting is linear in the table; doing it only once half the bytes
    // are unused keeps every change cheap on average.
    if (unused_ < (std::size_t{1} << 16) || unused_ * 2 < bytes_.size()) return;
    std::string packed;
    packed.reserve(bytes_.size() - unused_);
    for (Row& row : rows_) {
        const std::uint64_t size = row.size();
        const std::uint64_t start = packed.size();
        packed.append(bytes_, row.start, size);
        row.start = start;
    }
    bytes_.swap(packed);
    unused_ = 0;
}

bool AbsenceTable::operator==(const AbsenceTable& other) const {
    if (rowCount() != other.rowCount()) return false;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < kColumnCount; ++c)
            if (cell(r, c) != other.cell(r, c)) return false;
    return true;
}

}  // namespace zorozod
