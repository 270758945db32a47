// Time values and the fourteen rules that fill a row's Errors cell.
#pragma once

#include "model/AbsenceTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/FlatIndex.h"

namespace zorozod {

// A time text (hours, a colon, minutes) to a count of minutes. Never fails:
// each part is read the way atol reads a number, and a part or a result
// beyond the signed 32-bit range saturates at the nearest bound.
int TimeToMinutes(std::string_view text);

// The Errors text of one row, given how many other absence rows share its
// 3-char code and crew type and how many share its 2-char code and crew type.
std::string CheckAbsenceRow(const AbsenceCells& row, int sameThreeCharCode, int sameTwoCharCode);

// The rules of one row that fail, steps 2 and 5 (the duplicates) aside.
std::uint16_t FailedRules(const RowCells& cells);

// The 3-char code, the crew type and the 2-char code of absence row r
// (1..the rows added so far) of a RowsCheck.
using RowCodes = std::function<std::array<std::string_view, 3>(std::size_t r)>;

// Validates rows one after another, as a table holds them or as a file is
// read: each row's rules at once, and the rows that share each (code, crew
// type) pair counted as they come, so that once the last row is in, every
// row's Errors are known. A pair is known by the first row that has it, and
// compared through `codes`, whose texts must last until the check ends.
// Memory is a few words a row and time is linear in the rows; the Errors
// texts themselves are never held.
class RowsCheck {
public:
    // Room for this many rows; more may come.
    explicit RowsCheck(RowCodes codes, std::size_t expectedRows = 0) : codes_(std::move(codes)) {
        reserve(expectedRows);
    }
    RowsCheck(const RowsCheck&) = delete;  // its counts refer to its own `codes`
    RowsCheck& operator=(const RowsCheck&) = delete;
    void reserve(std::size_t rows);
    // Keeps each row's pair hashes, for takeHashes.
    void keepHashes() { keepHashes_ = true; }

    // Row number rowCount() + 1.
    void add(const RowCells& cells);
    std::size_t rowCount() const { return rules_.size(); }

    // What row r (1..rowCount()) has, counting every row added.
    RowErrors errorsOf(std::size_t r);
    // Each row's pair hashes, in order, when kept.
    std::vector<AbsenceTable::PairHashes> takeHashes();

private:
    // The rows that share one pair each: for every row the first row with
    // its pair, and for every first row how many rows have the pair.
    class PairCount {
    public:
        // `codes` of a row give the pair's texts at these places (of the three).
        PairCount(const RowCodes& codes, std::size_t a, std::size_t b) : codes_(codes), a_(a), b_(b) {}
        void reserve(std::size_t rows);
        // Counts the pair of row `rows() + 1`, whose texts are a and b.
        void add(std::string_view a, std::string_view b, std::uint64_t hash);
        void prefetch(std::uint64_t hash) const { index_.prefetch(hash); }
        std::uint32_t othersLike(std::size_t r) const { return count_[firstRow_[r - 1] - 1] - 1; }

    private:
        void grow();
        const RowCodes& codes_;
        std::size_t a_, b_;
        FlatIndex index_;
        std::size_t capacity_ = 0;  // the pairs the index takes before it grows
        std::size_t pairs_ = 0;
        std::vector<std::uint32_t> firstRow_;  // of each row
        std::vector<std::uint32_t> count_;     // of each first row, by row
    };

    // The rows are counted a few behind the newest, so that the slots they
    // need are fetched from memory while the rows between are read.
    struct Pending {
        std::array<std::string_view, 3> codes;  // 3-char code, crew type, 2-char code
        std::uint64_t threeHash, twoHash;
    };
    static constexpr std::size_t kAhead = 8;
    void countPending(const Pending& row);
    void countAllPending();

    RowCodes codes_;
    std::vector<std::uint16_t> rules_;
    PairCount three_{codes_, 0, 1}, two_{codes_, 2, 1};
    bool keepHashes_ = false;
    std::vector<AbsenceTable::PairHashes> hashes_;
    std::array<Pending, kAhead> pending_{};
    std::size_t pendingCount_ = 0, pendingFirst_ = 0;
};

// Validates rows 1..N in order, rewriting every Errors cell. Each (code, crew
// type) pair is counted once per pass, so a pass is linear in N.
void ValidateAllRows(AbsenceTable& table);

// The 32 bits of a pair's hash that validation keeps between passes.
inline std::uint32_t KeptHash(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// True when any absence row's Errors cell is not empty.
bool AnyRowHasErrors(const AbsenceTable& table);

}  // namespace zorozod
