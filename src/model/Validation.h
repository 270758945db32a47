// Validation: the fourteen rules applied to every absence row, whose
// findings fill the Errors cells. A pass counts each (code, crew type) pair
// once, so it is linear in the rows; a table that is validated again and
// again (the document's) keeps what its last pass found, and the next pass
// after a few rows were added or removed counts only those.
#pragma once

#include "model/AbsenceTable.h"
#include "model/FlatIndex.h"
#include "model/Rules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorozod {

// The 32 bits of a row's pair hashes that validation keeps between passes:
// of (3-char code, crew type) and of (2-char code, crew type).
struct PairHashes {
    std::uint32_t three = 0, two = 0;
};
inline std::uint32_t KeptHash(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// The 3-char code, the crew type and the 2-char code of absence row r
// (1..the rows added so far) of a RowsValidation.
using RowCodes = std::function<std::array<std::string_view, 3>(std::size_t r)>;

// Validates rows one after another, as a table holds them or as a file is
// read: each row's rules at once, and the rows that share each (code, crew
// type) pair counted as they come, so that once the last row is in, every
// row's Errors are known. A pair is known by the first row that has it, and
// compared through `codes`, whose texts must last until the check ends.
// Memory is a few words a row and time is linear in the rows; the Errors
// texts themselves are never held.
class RowsValidation {
public:
    // Room for this many rows; more may come.
    explicit RowsValidation(RowCodes codes, std::size_t expectedRows = 0) : codes_(std::move(codes)) {
        reserve(expectedRows);
    }
    RowsValidation(const RowsValidation&) = delete;  // its counts refer to its own `codes`
    RowsValidation& operator=(const RowsValidation&) = delete;
    void reserve(std::size_t rows);
    // Keeps each row's pair hashes, for takeHashes.
    void keepHashes() { keepHashes_ = true; }

    // Row number rowCount() + 1.
    void add(const RowCells& cells);
    std::size_t rowCount() const { return rules_.size(); }

    // What row r (1..rowCount()) has, counting every row added.
    RowErrors errorsOf(std::size_t r);
    // Each row's pair hashes, in order, when kept.
    std::vector<PairHashes> takeHashes();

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
    std::vector<PairHashes> hashes_;
    std::array<Pending, kAhead> pending_{};
    std::size_t pendingCount_ = 0, pendingFirst_ = 0;
};

// Validates rows 1..N of a table in one pass, rewriting every Errors cell.
void ValidateAllRows(AbsenceTable& table);

// The validation of a table that stays open for editing: it watches the
// table, and a pass after a few rows were appended, removed or had their
// cells set (up to kCountedApart such changes) counts just those rows
// against the others; rows moved cost nothing. After any other change it
// counts every row. Either way every Errors cell ends as a whole pass would
// leave it, and the rows whose Errors cell is not empty are counted.
class TableValidation : private TableWatcher {
public:
    // The rows appended, set and removed since the last pass that are
    // counted against the others rather than in a whole pass (a row whose
    // cells were set counts twice: what it had, what it has).
    static constexpr std::size_t kCountedApart = 8;

    explicit TableValidation(AbsenceTable& table);
    ~TableValidation() override;
    TableValidation(const TableValidation&) = delete;
    TableValidation& operator=(const TableValidation&) = delete;

    // Every Errors cell as validation finds it.
    void validateAllRows();
    // How many absence rows have an Errors cell that is not empty, without
    // reading every row: known while nothing but rows appended, removed, set
    // or moved has changed since the last pass.
    std::optional<int> rowsWithErrors() const;

private:
    void appended(const AbsenceTable& table, int row) override;
    void removing(const AbsenceTable& table, int row) override;
    void moved(int from, int to) override;
    void changing(const AbsenceTable& table, int row) override;
    void changed() override;
    // The pass-time codes of counted row r go (removed, or its cells set).
    void leaving(const AbsenceTable& table, int r);
    bool isFresh(int r) const;
    void validateSince();

    AbsenceTable& table_;
    // What the last pass left, while nothing but rows appended, removed,
    // set or moved has changed since.
    bool valid_ = false;
    // The rows whose cells are new since (appended or set), by number, in order.
    std::vector<int> fresh_;
    // The codes and crew types that rows had at the pass and have no more
    // (rows removed, rows whose cells were set).
    std::vector<std::array<std::string, 3>> gone_;
    // Of each row, in order: its pair hashes at the pass (of fresh rows: none yet).
    std::vector<PairHashes> hashes_;
    // The rows with errors among those not fresh.
    int rowsWithErrors_ = 0;
};

// True when any absence row's Errors cell is not empty.
bool AnyRowHasErrors(const AbsenceTable& table);

}  // namespace zorozod
