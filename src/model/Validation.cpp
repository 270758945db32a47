#include "model/Validation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <new>

namespace zorozod {

namespace {

// The slot of a key in an open table of 2^bits slots.
std::size_t SlotOf(std::uint32_t key, int bits) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9e3779b97f4a7c15ULL) >> (64 - bits));
}

}  // namespace

void RowsValidation::PairCount::addLong(std::string_view code, std::string_view crew) {
    if (longFirst_.size() == longCapacity_) {
        longCapacity_ = std::max<std::size_t>(longCapacity_ * 2, 1024);
        longIndex_.reset(longCapacity_);
        for (std::uint32_t id = 0; id < longFirst_.size(); ++id) {
            const auto [firstCode, firstCrew] = longPair(id);
            longIndex_.findOrInsert(HashPair(firstCode, firstCrew), id, [](std::uint32_t) { return false; });
        }
    }
    const auto next = static_cast<std::uint32_t>(longFirst_.size());
    const std::uint32_t id = longIndex_.findOrInsert(
        HashPair(code, crew), next, [&](std::uint32_t other) { return longPair(other) == std::pair(code, crew); });
    if (id == next) {
        longFirst_.push_back(static_cast<std::uint32_t>(key_.size() + 1));
        longCount_.push_back(0);
        if (!codes_) {
            longAt_.push_back(longTexts_.size());
            longTexts_.append(code).append(crew);
            longAt_.push_back(longAt_.back() + code.size());
        }
    }
    ++longCount_[id];
    key_.push_back(kLong | id);
}

std::pair<std::string_view, std::string_view> RowsValidation::PairCount::longPair(std::uint32_t id) const {
    if (codes_) {
        const auto codes = codes_(longFirst_[id]);
        return {codes[code_], codes[1]};
    }
    const std::string_view texts(longTexts_);
    const std::size_t at = 2 * std::size_t{id};
    const std::size_t code = longAt_[at], crew = longAt_[at + 1];
    const std::size_t end = at + 2 < longAt_.size() ? longAt_[at + 2] : texts.size();
    return {texts.substr(code, crew - code), texts.substr(crew, end - crew)};
}

void RowsValidation::PairCount::countAll() {
    dense_ = {};
    repeated_ = {};
    if (key_.size() < kDenseFrom) counts_.count(key_);
    else if (8 * shortBytes_ + 1 <= 17) countDense();
    else countSeen();
}

// A word of few bits: a count for every word it can be.
void RowsValidation::PairCount::countDense() {
    dense_.assign(std::size_t{1} << (8 * shortBytes_ + 1), 0);
    for (const std::uint32_t key : key_)
        if (!(key & kLong)) ++dense_[key];
}

namespace {

// A bitmap of `words` words, all 0, whose memory is asked of the system only
// where a bit is written or read: the words of a file's codes are few and
// near each other in a map of every word they can be.
std::unique_ptr<std::uint64_t[], void (*)(void*)> ZeroBits(std::size_t words) {
    void* bits = std::calloc(words, sizeof(std::uint64_t));
    if (bits == nullptr) throw std::bad_alloc();
    return {static_cast<std::uint64_t*>(bits), std::free};
}

}  // namespace

// A longer word: a bit for every word it can be, set once the word is
// seen; the words seen again are counted apart, and few are. Then each row
// whose word came again is marked, in one pass whose reads of the bits do
// not wait for each other.
void RowsValidation::PairCount::countSeen() {
    const std::size_t words = std::size_t{1} << (8 * shortBytes_ + 1 - 6);
    const auto seen = ZeroBits(words);
    std::vector<std::uint32_t> repeats;
    for (const std::uint32_t key : key_) {
        if (key & kLong) continue;
        std::uint64_t& bits = seen[key >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (key & 63);
        if (bits & bit) repeats.push_back(key);
        bits |= bit;
    }
    const auto again = ZeroBits(words);
    for (const std::uint32_t key : repeats) again[key >> 6] |= std::uint64_t{1} << (key & 63);
    repeated_.assign(key_.size() / 64 + 1, 0);
    for (std::size_t i = 0; i < key_.size(); ++i) {
        const std::uint32_t key = key_[i];
        if (!(key & kLong)) repeated_[i >> 6] |= (again[key >> 6] >> (key & 63) & 1) << (i & 63);
    }
    counts_.count(repeats);
}

void RowsValidation::PairCount::KeyCounts::count(const std::vector<std::uint32_t>& keys) {
    int bits = 4;
    while ((std::size_t{1} << bits) < keys.size() * 2) ++bits;
    slots_.assign(std::size_t{1} << bits, 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint32_t key : keys) {
        if (key & kLong) continue;
        for (std::size_t i = SlotOf(key, bits);; i = (i + 1) & mask) {
            std::uint64_t& slot = slots_[i];
            if (slot == 0) slot = key + std::uint64_t{1};
            if (static_cast<std::uint32_t>(slot) == key + 1u) {
                slot += std::uint64_t{1} << 32;
                break;
            }
        }
    }
}

std::uint32_t RowsValidation::PairCount::KeyCounts::timesOf(std::uint32_t key) const {
    const int bits = std::countr_zero(slots_.size());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = SlotOf(key, bits);; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (static_cast<std::uint32_t>(slot) == key + 1u) return static_cast<std::uint32_t>(slot >> 32);
        if (slot == 0) return 0;
    }
}

void RowsValidation::reserve(std::size_t rows) {
    rules_.reserve(rows);
    three_.reserve(rows);
    two_.reserve(rows);
}

void RowsValidation::add(RowCellsView cells) {
    const std::string_view three = cells[kThreeCharCode], crew = cells[kCrewType], two = cells[kTwoCharCode];
    const int cabin = CrewKind(crew);
    rules_.push_back(FailedRules(cells, cabin));
    countCodes(three, crew, two, cabin);
}

void RowsValidation::addCodes(std::string_view three, std::string_view crew, std::string_view two) {
    rules_.push_back(0);
    countCodes(three, crew, two, CrewKind(crew));
}

void RowsValidation::keepHashesOf(std::string_view three, std::string_view crew, std::string_view two) {
    hashes_.push_back({KeptHash(HashPair(three, crew)), KeptHash(HashPair(two, crew))});
}

void RowsValidation::countAll() {
    three_.countAll();
    two_.countAll();
    counted_ = rowCount();
}

namespace {

struct EveryRow {
    std::vector<PairHashes> hashes;  // of each row
    int withErrors = 0;              // the rows whose Errors cell is not empty
};

// One pass over every row.
EveryRow ValidateEveryRow(AbsenceTable& table) {
    // Only columns 0 to 11 are read and only column 12 is written, so
    // counting first and then writing gives what comparing every pair of
    // rows gives.
    const auto n = static_cast<std::size_t>(table.absenceCount());
    RowsValidation validation(
        [&table](std::size_t r) {
            const int row = static_cast<int>(r);
            return std::array<std::string_view, 3>{table.view(row, kThreeCharCode), table.view(row, kCrewType),
                                                   table.view(row, kTwoCharCode)};
        },
        n);
    validation.keepHashes();
    for (std::size_t r = 1; r <= n; ++r) validation.add(table.cells(static_cast<int>(r)));
    EveryRow every;
    for (std::size_t r = 1; r <= n; ++r) {
        const RowErrors found = validation.errorsOf(r);
        table.setErrors(static_cast<int>(r), found);
        every.withErrors += !found.empty();
    }
    every.hashes = validation.takeHashes();
    return every;
}

}  // namespace

void ValidateAllRows(AbsenceTable& table) { ValidateEveryRow(table); }

TableValidation::TableValidation(AbsenceTable& table) : table_(table) { table_.watch(this); }

TableValidation::~TableValidation() { table_.watch(nullptr); }

bool TableValidation::isFresh(int r) const { return std::binary_search(fresh_.begin(), fresh_.end(), r); }

void TableValidation::appended(const AbsenceTable&, int r) {
    if (!valid_) return;
    if (fresh_.size() + gone_.size() >= kCountedApart) {
        changed();
        return;
    }
    fresh_.push_back(r);  // the last row: the order holds
    hashes_.emplace_back();
}

void TableValidation::leaving(const AbsenceTable& table, int r) {
    gone_.push_back({std::string(table.view(r, kThreeCharCode)), std::string(table.view(r, kCrewType)),
                     std::string(table.view(r, kTwoCharCode))});
    rowsWithErrors_ -= !table.errorsEmpty(r);
}

void TableValidation::changing(const AbsenceTable& table, int r) {
    if (!valid_ || isFresh(r)) return;  // a fresh row is counted whole at the next pass anyway
    if (fresh_.size() + gone_.size() + 2 > kCountedApart) {
        changed();
        return;
    }
    leaving(table, r);
    fresh_.insert(std::upper_bound(fresh_.begin(), fresh_.end(), r), r);
}

void TableValidation::removing(const AbsenceTable& table, int r) {
    if (!valid_) return;
    const auto at = std::lower_bound(fresh_.begin(), fresh_.end(), r);
    if (at != fresh_.end() && *at == r) {
        fresh_.erase(at);  // what it had at the pass, if anything, is among the gone already
    } else if (fresh_.size() + gone_.size() < kCountedApart) {
        leaving(table, r);
    } else {
        changed();
        return;
    }
    for (int& f : fresh_) f -= f > r;
    hashes_.erase(hashes_.begin() + (r - 1));
}

void TableValidation::moved(int from, int to) {
    // The order counts for nothing in a pass: the kept hashes and the fresh rows move along.
    if (!valid_) return;
    const auto hashes = hashes_.begin();  // row r at r - 1
    if (from < to) std::rotate(hashes + (from - 1), hashes + from, hashes + to);
    else if (from > to) std::rotate(hashes + (to - 1), hashes + (from - 1), hashes + from);
    for (int& f : fresh_) {
        if (f == from) f = to;
        else if (from < f && f <= to) --f;
        else if (to <= f && f < from) ++f;
    }
    std::sort(fresh_.begin(), fresh_.end());
}

void TableValidation::changed() {
    valid_ = false;
    fresh_.clear();
    gone_.clear();
    hashes_.clear();
}

void TableValidation::validateAllRows() {
    if (valid_ && fresh_.empty() && gone_.empty()) return;  // nothing has changed since
    if (valid_) {
        validateSince();
        return;
    }
    EveryRow every = ValidateEveryRow(table_);
    hashes_ = std::move(every.hashes);
    rowsWithErrors_ = every.withErrors;
    valid_ = true;
}

std::optional<int> TableValidation::rowsWithErrors() const {
    if (!valid_) return std::nullopt;
    int count = rowsWithErrors_;
    for (const int f : fresh_) count += !table_.errorsEmpty(f);
    return count;
}

// The fresh rows and the codes gone since the last pass, counted against
// every row: one scan of the pair hashes that the pass kept finds the rows
// that share a fresh row's or a gone row's pairs. Linear in the table with
// a small constant, and no memory besides.
void TableValidation::validateSince() {
    AbsenceTable& table = table_;
    const int n = table.absenceCount();
    struct Change {
        std::array<std::string_view, 3> codes;  // 3-char code, crew type, 2-char code
        PairHashes hashes;
        int sign;         // +1 a fresh row's, -1 gone
        RowErrors found;  // fresh: what it has
    };
    std::vector<Change> changes;
    for (const int f : fresh_) {
        const RowCells cells = table.cells(f);
        Change& c = changes.emplace_back();
        c.codes = {cells[kThreeCharCode], cells[kCrewType], cells[kTwoCharCode]};
        c.sign = 1;
        c.found.rules = FailedRules(cells);
    }
    for (const auto& codes : gone_) changes.push_back({{codes[0], codes[1], codes[2]}, {}, -1, {}});
    for (Change& c : changes)
        c.hashes = {KeptHash(HashPair(c.codes[0], c.codes[1])), KeptHash(HashPair(c.codes[2], c.codes[1]))};

    auto count = [&changes](int row, const PairHashes& hashes, const AbsenceTable& t, RowErrors& found,
                            std::size_t skip) {
        std::array<std::string_view, 3> codes{};
        bool read = false;
        for (std::size_t k = 0; k < changes.size(); ++k) {
            Change& c = changes[k];
            if (k == skip || (c.hashes.three != hashes.three && c.hashes.two != hashes.two)) continue;
            if (!read) {
                codes = {t.view(row, kThreeCharCode), t.view(row, kCrewType), t.view(row, kTwoCharCode)};
                read = true;
            }
            if (c.codes[1] != codes[1]) continue;
            const bool three = c.codes[0] == codes[0], two = c.codes[2] == codes[2];
            found.sameThree += three ? static_cast<std::uint32_t>(c.sign) : 0;  // unsigned: -1 subtracts
            found.sameTwo += two ? static_cast<std::uint32_t>(c.sign) : 0;
            if (c.sign > 0) {
                c.found.sameThree += three;
                c.found.sameTwo += two;
            }
        }
    };
    // The rows that were there at the pass, fresh rows aside.
    auto nextFresh = fresh_.begin();
    for (int i = 1; i <= n; ++i) {
        if (nextFresh != fresh_.end() && *nextFresh == i) {
            ++nextFresh;
            continue;
        }
        const PairHashes& hashes = hashes_[static_cast<std::size_t>(i - 1)];
        bool any = false;
        for (const Change& c : changes) any = any || c.hashes.three == hashes.three || c.hashes.two == hashes.two;
        if (!any) continue;
        RowErrors found = *table.foundErrors(i);
        const RowErrors before = found;
        count(i, hashes, table, found, changes.size());
        if (!(found == before)) {
            table.setErrors(i, found);
            rowsWithErrors_ += static_cast<int>(!found.empty()) - static_cast<int>(!before.empty());
        }
    }
    // The fresh rows among themselves.
    for (std::size_t k = 0; k < fresh_.size(); ++k) {
        RowErrors ignored;
        count(fresh_[k], changes[k].hashes, table, ignored, k);
    }
    for (std::size_t k = 0; k < fresh_.size(); ++k) {
        const Change& c = changes[k];
        table.setErrors(fresh_[k], c.found);
        hashes_[static_cast<std::size_t>(fresh_[k] - 1)] = c.hashes;
        rowsWithErrors_ += !c.found.empty();
    }
    fresh_.clear();
    gone_.clear();
}

bool AnyRowHasErrors(const AbsenceTable& table) {
    for (int r = 1; r <= table.absenceCount(); ++r)
        if (!table.errorsEmpty(r)) return true;
    return false;
}

}  // namespace zorozod
