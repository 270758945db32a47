/*
 * Finds absence rows that hold a text, with upper- and lower-case letters of the code page taken
 * as equal, and rows whose Errors cell is not empty. TextToFind folds the sought text once through
 * kFold. next then looks for its first byte in either case with memchr and folds only the bytes
 * after that. FindRow tries a row's twelve cells first and then its Errors text, and Search walks
 * the rows around from a start row.
 */
#include "model/Find.h"

#include "model/Rules.h"

#include <array>
#include <cstring>
#include <map>
#include <tuple>

namespace zorozod {

namespace {

// Each byte of the code page to its lower-case letter (itself for the rest).
constexpr std::array<unsigned char, 256> MakeFold() {
    // Starts from the identity, then moves ASCII A to Z and bytes 0xC0 to 0xDE, all but 0xD7, up
    // by 32; the four bytes below are set one by one.
    std::array<unsigned char, 256> fold{};
    for (int b = 0; b < 256; ++b) fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b) fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
    for (int b = 0xC0; b <= 0xDE; ++b)
        if (b != 0xD7) fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
    fold[0x8A] = 0x9A;  // S with caron
    fold[0x8C] = 0x9C;  // OE
    fold[0x8E] = 0x9E;  // Z with caron
    fold[0x9F] = 0xFF;  // Y with diaeresis
    return fold;
}
constexpr std::array<unsigned char, 256> kFold = MakeFold();

// The upper-case letter of a lower-case one, for the first byte's search.
unsigned char Other(unsigned char folded) {
    // For 's' this gives 'S'. A byte that no other byte folds to, a digit say, gives itself back,
    // and next then makes only one memchr search.
    for (int b = 0; b < 256; ++b)
        if (b != folded && kFold[static_cast<std::size_t>(b)] == folded) return static_cast<unsigned char>(b);
    return folded;
}

template <class Matches>
std::optional<FoundRow> Search(const AbsenceTable& table, int from, Direction direction, Matches&& matches) {
    const int n = table.absenceCount();
    if (n < 1) return std::nullopt;
    // Row 0, or N + 1 going backward, stands one step before the first row looked at, so a search
    // from 0 never reports a wrap.
    from = from < 0 ? 0 : (from > n ? n : from);
    const int step = direction == Direction::Forward ? 1 : -1;
    int row = from == 0 ? (direction == Direction::Forward ? 0 : n + 1) : from;
    bool wrapped = false;
    // Exactly N rows are looked at, `from` last: with N = 5 and from = 4 going forward, rows 5, 1,
    // 2, 3, 4, with `wrapped` true from row 1 on.
    for (int looked = 0; looked < n; ++looked) {
        row += step;
        if (row > n || row < 1) {
            row = row > n ? 1 : n;
            wrapped = from != 0;
        }
        if (matches(row)) return FoundRow{row, wrapped};
    }
    return std::nullopt;
}

}  // namespace

TextToFind::TextToFind(std::string_view text) {
    folded_.reserve(text.size());
    for (const char c : text) folded_ += static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    if (!folded_.empty()) {
        first_ = static_cast<unsigned char>(folded_[0]);
        firstOther_ = Other(first_);
    }
}

const char* TextToFind::next(std::string_view hay, const char* from) const {
    // `last` is the last start at which the whole text still fits in `hay`.
    if (folded_.empty() || hay.size() < folded_.size()) return nullptr;
    const char* const last = hay.data() + hay.size() - folded_.size();
    for (const char* at = from; at <= last;) {
        // the next place where the first byte stands, in either case
        const auto span = static_cast<std::size_t>(last - at) + 1;
        const char* found = static_cast<const char*>(std::memchr(at, first_, span));
        if (firstOther_ != first_) {
            // The other case is sought only before the place the first memchr found, so `found` is
            // the earlier of the two.
            const char* other = static_cast<const char*>(std::memchr(at, firstOther_, found ? found - at : span));
            if (other) found = other;
        }
        if (!found) return nullptr;
        // The first byte already matches, so the rest are compared folded. On a mismatch the scan
        // goes on one byte past this start.
        std::size_t i = 1;
        while (i < folded_.size() &&
               kFold[static_cast<unsigned char>(found[i])] == static_cast<unsigned char>(folded_[i]))
            ++i;
        if (i == folded_.size()) return found;
        at = found + 1;
    }
    return nullptr;
}

bool TextToFind::in(std::string_view cell) const { return next(cell, cell.data()) != nullptr; }

bool TextToFind::inCells(const RowCells& cells) const {
    // The cells stand end to end: one search over all of them, a place found
    // counting only when it lies within one cell.
    const char* const begin = cells.front().data();
    const char* const end = cells.back().data() + cells.back().size();
    std::size_t total = 0;
    for (const std::string_view cell : cells) total += cell.size();
    // Views that do not stand end to end would put bytes of no cell between first and last, so
    // each cell is searched alone.
    if (total != static_cast<std::size_t>(end - begin)) {
        for (const std::string_view cell : cells)
            if (in(cell)) return true;
        return false;
    }
    const std::string_view all(begin, total);
    // For each place found, finds the cell it starts in. A match that runs past that cell's end
    // into the next one is not counted.
    for (const char* at = next(all, begin); at; at = next(all, at + 1)) {
        std::size_t c = 0;
        while (c + 1 < cells.size() && at >= cells[c].data() + cells[c].size()) ++c;
        if (at + folded_.size() <= cells[c].data() + cells[c].size()) return true;
    }
    return false;
}

std::optional<FoundRow> FindRow(const AbsenceTable& table, const TextToFind& text, int from, Direction direction) {
    if (text.empty()) return std::nullopt;
    std::string errors;
    // An Errors text that validation made is the same for the same findings:
    // whether it holds the text is worked out once for each.
    std::map<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>, bool> holds;
    return Search(table, from, direction, [&](int row) {
        if (text.inCells(table.cells(row))) return true;
        if (table.errorsEmpty(row)) return false;
        const std::optional<RowErrors> found = table.foundErrors(row);
        const auto key = found ? std::make_tuple(found->rules, found->sameThree, found->sameTwo)
                               : std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>{};
        // A row whose Errors cell is a text has no key, and its text is searched each time.
        if (found)
            if (const auto known = holds.find(key); known != holds.end()) return known->second;
        errors.clear();
        table.appendErrors(row, errors);
        const bool in = text.in(errors);
        if (found) holds.emplace(key, in);
        return in;
    });
}

std::optional<FoundRow> NextRowWithErrors(const AbsenceTable& table, int from, Direction direction) {
    return Search(table, from, direction, [&](int row) { return !table.errorsEmpty(row); });
}

int RowsWithErrors(const AbsenceTable& table) {
    int count = 0;
    for (int r = 1; r <= table.absenceCount(); ++r) count += table.errorsEmpty(r) ? 0 : 1;
    return count;
}

}  // namespace zorozod
