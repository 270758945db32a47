/*
 * Validates absence rows. FailedRules sets one bit for each rule a row breaks, and two counts tell
 * how many other rows share its three-char code and crew type, and its two-char code and crew
 * type. ValidateAllRows does nothing when the rows are unchanged since the last pass. For up to
 * eight appended or removed rows it calls ValidateSince. Otherwise it recounts every row with
 * RowsCheck, whose PairCounts find equal pairs through FlatIndex.
 */
#include "model/RowValidation.h"

#include "model/FlatIndex.h"
#include "model/TextNumber.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace zorozod {

namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Keeps the cast in TimeToMinutes from wrapping a huge time.
std::int64_t Saturate32(std::int64_t v) { return v < kMin32 ? kMin32 : (v > kMax32 ? kMax32 : v); }

bool IsIndicator(std::string_view s) { return s == "Y" || s == "N"; }
bool IsCrewType(std::string_view s) { return s == kPilot || s == kCabin; }

// The rows appended and removed since the last pass, counted against every
// row: one scan of the pair hashes that the pass kept finds the rows that
// share a new or a removed row's pairs. Linear in the table with a small
// constant, and no memory besides.
void ValidateSince(AbsenceTable& table) {
    const AbsenceTable::SinceValidation& since = table.sinceValidation();
    const int n = table.absenceCount();
    // The appended rows are the last ones: with N = 10 and 3 appended, rows 8 to 10, while rows 1
    // to 7 have kept hashes in since.hashes.
    const int first = n - since.appended + 1;  // the first row appended since
    struct Change {
        std::array<std::string_view, 3> codes;  // 3-char code, crew type, 2-char code
        AbsenceTable::PairHashes hashes;
        int sign;         // +1 appended, -1 removed
        RowErrors found;  // appended: what it has
    };
    std::vector<Change> changes;
    for (int a = first; a <= n; ++a) {
        const RowCells cells = table.cells(a);
        Change& c = changes.emplace_back();
        c.codes = {cells[kThreeCharCode], cells[kCrewType], cells[kTwoCharCode]};
        c.sign = 1;
        c.found.rules = FailedRules(cells);
    }
    for (const auto& codes : since.removed) changes.push_back({{codes[0], codes[1], codes[2]}, {}, -1, {}});
    for (Change& c : changes)
        c.hashes = {KeptHash(HashPair(c.codes[0], c.codes[1])), KeptHash(HashPair(c.codes[2], c.codes[1]))};

    auto count = [&changes](int row, const AbsenceTable::PairHashes& hashes, const AbsenceTable& t, RowErrors& found,
                            std::size_t skip) {
        std::array<std::string_view, 3> codes{};
        // A row's codes are read only once a change's kept hash matches one of its own.
        bool read = false;
        for (std::size_t k = 0; k < changes.size(); ++k) {
            Change& c = changes[k];
            // `skip` leaves out the row itself when it is appended. Kept hashes may collide, so
            // the crew type and codes are compared in full afterwards.
            if (k == skip || (c.hashes.three != hashes.three && c.hashes.two != hashes.two)) continue;
            if (!read) {
                codes = {t.view(row, kThreeCharCode), t.view(row, kCrewType), t.view(row, kTwoCharCode)};
                read = true;
            }
            if (c.codes[1] != codes[1]) continue;
            const bool three = c.codes[0] == codes[0], two = c.codes[2] == codes[2];
            found.sameThree += three ? static_cast<std::uint32_t>(c.sign) : 0;  // unsigned: -1 subtracts
            found.sameTwo += two ? static_cast<std::uint32_t>(c.sign) : 0;
            // An appended change gathers its own counts here, from every row that matches it.
            if (c.sign > 0) {
                c.found.sameThree += three;
                c.found.sameTwo += two;
            }
        }
    };
    for (int i = 1; i < first; ++i) {
        const AbsenceTable::PairHashes& hashes = since.hashes[static_cast<std::size_t>(i - 1)];
        bool any = false;
        for (const Change& c : changes) any = any || c.hashes.three == hashes.three || c.hashes.two == hashes.two;
        if (!any) continue;
        // Each older row moves its counts by each change. A row that shares three-char code and
        // crew type with one appended row and one removed row gets +1 and -1, so nothing is set.
        RowErrors found = *table.foundErrors(i);
        const RowErrors before = found;
        count(i, hashes, table, found, changes.size());
        if (!(found == before)) table.setErrors(i, found);
    }
    // The appended rows among themselves.
    for (int a = first; a <= n; ++a) {
        const auto k = static_cast<std::size_t>(a - first);
        RowErrors ignored;
        // Each pair of appended rows is counted into the other row's c.found from both sides.
        // Counting into `found` as well would count it twice, and a removed row's -1 concerns no
        // appended row.
        count(a, changes[k].hashes, table, ignored, k);
    }
    std::vector<AbsenceTable::PairHashes> appended;
    for (int a = first; a <= n; ++a) {
        const Change& c = changes[static_cast<std::size_t>(a - first)];
        table.setErrors(a, c.found);
        appended.push_back(c.hashes);
    }
    table.markChangesValidated(appended);
}

}  // namespace

// Bit k is set when step k fails; bits 2 and 5 are never set here. A 4-byte three-char code with
// an empty description gives bits 1 and 6, so 0x42.
std::uint16_t FailedRules(const RowCells& cells) {
    std::uint16_t rules = 0;
    auto fail = [&rules](int step, bool failed) {
        if (failed) rules = static_cast<std::uint16_t>(rules | (1u << step));
    };
    fail(1, cells[kThreeCharCode].size() != 3);
    fail(3, !IsCrewType(cells[kCrewType]));
    fail(4, cells[kTwoCharCode].size() != 2);
    fail(6, cells[kDescription].empty());
    // On and off times must be 1 to 1440 minutes, and credit and hard time must not be negative;
    // "08:30" gives 510.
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
    return rules;
}

void RowsCheck::PairCount::reserve(std::size_t rows) {
    firstRow_.reserve(rows);
    count_.reserve(rows);
    // capacity_ counts the distinct pairs there is room for. reset makes at least twice as many
    // slots, so the index is never more than half full.
    if (rows <= capacity_) return;
    capacity_ = rows;
    index_.reset(capacity_);
    // Re-enters each distinct pair once, under the row that first had it. All the keys differ, so
    // `same` can answer false.
    for (std::size_t r = 1; r <= firstRow_.size(); ++r) {
        if (firstRow_[r - 1] != r) continue;  // each pair once, by its first row
        const auto codes = codes_(r);
        index_.findOrInsert(HashPair(codes[a_], codes[b_]), static_cast<std::uint32_t>(r),
                            [](std::uint32_t) { return false; });
    }
}

void RowsCheck::PairCount::grow() { reserve(std::max<std::size_t>(capacity_ * 2, 1024)); }

void RowsCheck::PairCount::add(std::string_view a, std::string_view b, std::uint64_t hash) {
    // Grows before inserting, so a new pair always finds a free slot.
    if (pairs_ == capacity_) grow();
    const auto row = static_cast<std::uint32_t>(firstRow_.size() + 1);
    // Gives the first row with an equal pair, or this row when the pair is new. If rows 1, 4 and 9
    // share a pair, firstRow_ is 1 for all three and count_ at row 1 is 3.
    const std::uint32_t first = index_.findOrInsert(hash, row, [&](std::uint32_t f) {
        const auto codes = codes_(f);
        return codes[a_] == a && codes[b_] == b;
    });
    if (first == row) ++pairs_;
    firstRow_.push_back(first);
    count_.push_back(0);
    ++count_[first - 1];
}

void RowsCheck::reserve(std::size_t rows) {
    rules_.reserve(rows);
    three_.reserve(rows);
    two_.reserve(rows);
}

void RowsCheck::add(const RowCells& cells) {
    rules_.push_back(FailedRules(cells));
    // Pair counting waits in a ring of kAhead rows. When the ring is full, its oldest row is
    // counted first, so the PairCounts number rows as the table does.
    if (pendingCount_ == kAhead) {
        countPending(pending_[pendingFirst_]);
        pendingFirst_ = (pendingFirst_ + 1) % kAhead;
        --pendingCount_;
    }
    Pending& row = pending_[(pendingFirst_ + pendingCount_) % kAhead];
    ++pendingCount_;
    row.codes = {cells[kThreeCharCode], cells[kCrewType], cells[kTwoCharCode]};
    row.threeHash = HashPair(row.codes[0], row.codes[1]);
    row.twoHash = HashPair(row.codes[2], row.codes[1]);
    // Hashed now, counted kAhead adds later.
    three_.prefetch(row.threeHash);
    two_.prefetch(row.twoHash);
}

void RowsCheck::countPending(const Pending& row) {
    three_.add(row.codes[0], row.codes[1], row.threeHash);
    two_.add(row.codes[2], row.codes[1], row.twoHash);
    if (keepHashes_) hashes_.push_back({KeptHash(row.threeHash), KeptHash(row.twoHash)});
}

std::vector<AbsenceTable::PairHashes> RowsCheck::takeHashes() {
    // Counts the rows still pending first, so every row has its hashes. The hashes are moved out,
    // so a second call gets none.
    countAllPending();
    return std::move(hashes_);
}

void RowsCheck::countAllPending() {
    for (; pendingCount_ > 0; --pendingCount_) {
        countPending(pending_[pendingFirst_]);
        pendingFirst_ = (pendingFirst_ + 1) % kAhead;
    }
}

RowErrors RowsCheck::errorsOf(std::size_t r) {
    // Counts are final only once every row is added and counted; `r` is 1-based.
    countAllPending();
    return {rules_[r - 1], three_.othersLike(r), two_.othersLike(r)};
}

int TimeToMinutes(std::string_view text) {
    // Nearly every time is written HH:MM.
    auto digit = [&text](std::size_t i) { return static_cast<unsigned>(text[i] - '0'); };
    // Unsigned: a byte below '0' wraps to a large value, so one comparison with 10 checks for a
    // digit. "23:59" gives 1439.
    if (text.size() == 5 && text[2] == ':' && digit(0) < 10 && digit(1) < 10 && digit(3) < 10 && digit(4) < 10)
        return static_cast<int>((digit(0) * 10 + digit(1)) * 60 + digit(3) * 10 + digit(4));
    // Otherwise the integer before the first colon gives the hours. Without a colon, the whole
    // text is read as minutes.
    const std::size_t colon = text.find(':');
    std::int64_t hours = 0;
    std::string_view minutes = text;
    if (colon != std::string_view::npos) {
        hours = ReadLeadingInteger(text.substr(0, colon));
        minutes = text.substr(colon + 1);
    }
    return static_cast<int>(Saturate32(hours * 60 + ReadLeadingInteger(minutes)));
}

std::string CheckAbsenceRow(const AbsenceCells& row, int sameThreeCharCode, int sameTwoCharCode) {
    RowErrors found;
    RowCells cells;
    // Views cells 0 to 11 only; negative counts become 0.
    std::copy(row.begin(), row.begin() + kErrors, cells.begin());
    found.rules = FailedRules(cells);
    found.sameThree = static_cast<std::uint32_t>(std::max(sameThreeCharCode, 0));
    found.sameTwo = static_cast<std::uint32_t>(std::max(sameTwoCharCode, 0));
    std::string errors;
    AppendErrorsText(found, errors);
    return errors;
}

void ValidateAllRows(AbsenceTable& table) {
    const AbsenceTable::SinceValidation& since = table.sinceValidation();
    if (since.valid && since.appended == 0 && since.removed.empty()) return;  // nothing has changed since
    // Up to eight changes since a valid pass are applied to the kept counts; more changes mean a
    // full recount.
    if (since.valid && since.appended + since.removed.size() <= 8) {
        ValidateSince(table);
        return;
    }
    // Only columns 0 to 11 are read and only column 12 is written, so
    // counting first and then writing gives what comparing every pair of
    // rows gives.
    const auto n = static_cast<std::size_t>(table.absenceCount());
    RowsCheck check(
        [&table](std::size_t r) {
            const int row = static_cast<int>(r);
            return std::array<std::string_view, 3>{table.view(row, kThreeCharCode), table.view(row, kCrewType),
                                                   table.view(row, kTwoCharCode)};
        },
        n);
    // The kept hashes are what ValidateSince later compares rows by.
    check.keepHashes();
    for (std::size_t r = 1; r <= n; ++r) check.add(table.cells(static_cast<int>(r)));
    for (std::size_t r = 1; r <= n; ++r) table.setErrors(static_cast<int>(r), check.errorsOf(r));
    table.markValidated(check.takeHashes());
}

bool AnyRowHasErrors(const AbsenceTable& table) {
    for (int r = 1; r <= table.absenceCount(); ++r)
        if (!table.errorsEmpty(r)) return true;
    return false;
}

}  // namespace zorozod
