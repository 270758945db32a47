#include "model/Validation.h"

#include <algorithm>
#include <bit>
#include <cassert>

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
            const auto codes = codes_(longFirst_[id]);
            longIndex_.findOrInsert(HashPair(codes[code_], codes[1]), id, [](std::uint32_t) { return false; });
        }
    }
    const auto next = static_cast<std::uint32_t>(longFirst_.size());
    const std::uint32_t id = longIndex_.findOrInsert(HashPair(code, crew), next, [&](std::uint32_t other) {
        const auto codes = codes_(longFirst_[other]);
        return codes[code_] == code && codes[1] == crew;
    });
    if (id == next) {
        longFirst_.push_back(static_cast<std::uint32_t>(key_.size() + 1));
        longCount_.push_back(0);
    }
    ++longCount_[id];
    key_.push_back(kLong | id);
}

void RowsValidation::PairCount::countAll() {
    dense_ = {};
    many_ = {};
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

// A longer word: a bit for every word it can be, set once the word is
// seen; the words seen again are counted apart, and few are.
void RowsValidation::PairCount::countSeen() {
    std::vector<std::uint64_t> seen(std::size_t{1} << (8 * shortBytes_ + 1 - 6), 0);
    std::vector<std::uint32_t> repeats;
    for (const std::uint32_t key : key_) {
        if (key & kLong) continue;
        std::uint64_t& bits = seen[key >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (key & 63);
        if (bits & bit) repeats.push_back(key);
        bits |= bit;
    }
    std::fill(seen.begin(), seen.end(), 0);
    for (const std::uint32_t key : repeats) seen[key >> 6] |= std::uint64_t{1} << (key & 63);
    many_ = std::move(seen);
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

void RowsValidation::add(const RowCells& cells) {
    rules_.push_back(FailedRules(cells));
    const std::string_view three = cells[kThreeCharCode], crew = cells[kCrewType], two = cells[kTwoCharCode];
    const int cabin = crew == kCabin ? 1 : crew == kPilot ? 0 : -1;
    three_.add(three, crew, cabin);
    two_.add(two, crew, cabin);
    if (keepHashes_) hashes_.push_back({KeptHash(HashPair(three, crew)), KeptHash(HashPair(two, crew))});
}

void RowsValidation::countAll() {
    three_.countAll();
    two_.countAll();
    counted_ = rowCount();
}

namespace {

// One pass over every row; gives each row's pair hashes.
std::vector<PairHashes> ValidateEveryRow(AbsenceTable& table) {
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
    for (std::size_t r = 1; r <= n; ++r) table.setErrors(static_cast<int>(r), validation.errorsOf(r));
    return validation.takeHashes();
}

}  // namespace

void ValidateAllRows(AbsenceTable& table) { ValidateEveryRow(table); }

TableValidation::TableValidation(AbsenceTable& table) : table_(table) { table_.watch(this); }

TableValidation::~TableValidation() { table_.watch(nullptr); }

void TableValidation::appended(const AbsenceTable&, int) {
    if (valid_) ++appended_;
}

void TableValidation::removing(const AbsenceTable& table, int r) {
    if (!valid_) return;
    const int counted = table.absenceCount() - appended_;  // the rows the last pass counted
    if (r > counted) {
        --appended_;
    } else if (removed_.size() < kCountedApart) {
        removed_.push_back({std::string(table.view(r, kThreeCharCode)), std::string(table.view(r, kCrewType)),
                            std::string(table.view(r, kTwoCharCode))});
        hashes_.erase(hashes_.begin() + (r - 1));
    } else {
        changed();
    }
}

void TableValidation::moved(int from, int to) {
    // The order counts for nothing in a pass; only rows appended since must stay last.
    if (!valid_ || appended_ != 0) {
        changed();
        return;
    }
    const auto hashes = hashes_.begin();  // row r at r - 1
    if (from < to) std::rotate(hashes + (from - 1), hashes + from, hashes + to);
    else if (from > to) std::rotate(hashes + (to - 1), hashes + (from - 1), hashes + from);
}

void TableValidation::changed() {
    valid_ = false;
    appended_ = 0;
    removed_.clear();
    hashes_.clear();
}

void TableValidation::validateAllRows() {
    if (valid_ && appended_ == 0 && removed_.empty()) return;  // nothing has changed since
    if (valid_ && static_cast<std::size_t>(appended_) + removed_.size() <= kCountedApart) {
        validateSince();
        return;
    }
    hashes_ = ValidateEveryRow(table_);
    valid_ = true;
    appended_ = 0;
    removed_.clear();
}

// The rows appended and removed since the last pass, counted against every
// row: one scan of the pair hashes that the pass kept finds the rows that
// share a new or a removed row's pairs. Linear in the table with a small
// constant, and no memory besides.
void TableValidation::validateSince() {
    AbsenceTable& table = table_;
    const int n = table.absenceCount();
    const int first = n - appended_ + 1;  // the first row appended since
    struct Change {
        std::array<std::string_view, 3> codes;  // 3-char code, crew type, 2-char code
        PairHashes hashes;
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
    for (const auto& codes : removed_) changes.push_back({{codes[0], codes[1], codes[2]}, {}, -1, {}});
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
    for (int i = 1; i < first; ++i) {
        const PairHashes& hashes = hashes_[static_cast<std::size_t>(i - 1)];
        bool any = false;
        for (const Change& c : changes) any = any || c.hashes.three == hashes.three || c.hashes.two == hashes.two;
        if (!any) continue;
        RowErrors found = *table.foundErrors(i);
        const RowErrors before = found;
        count(i, hashes, table, found, changes.size());
        if (!(found == before)) table.setErrors(i, found);
    }
    // The appended rows among themselves.
    for (int a = first; a <= n; ++a) {
        const auto k = static_cast<std::size_t>(a - first);
        RowErrors ignored;
        count(a, changes[k].hashes, table, ignored, k);
    }
    std::vector<PairHashes> appended;
    for (int a = first; a <= n; ++a) {
        const Change& c = changes[static_cast<std::size_t>(a - first)];
        table.setErrors(a, c.found);
        appended.push_back(c.hashes);
    }
    hashes_.insert(hashes_.end(), appended.begin(), appended.end());
    appended_ = 0;
    removed_.clear();
}

bool AnyRowHasErrors(const AbsenceTable& table) {
    for (int r = 1; r <= table.absenceCount(); ++r)
        if (!table.errorsEmpty(r)) return true;
    return false;
}

}  // namespace zorozod
