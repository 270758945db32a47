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
#include <utility>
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
// type) pair counted once the last row is in, so that then every row's
// Errors are known. A pair of a code of the usual length and crew type
// Pilot or Cabin is known by a word of its bytes and counted without its
// texts; any other pair is known by the first row that has it, and compared
// through `codes`, whose texts must last until the check ends, or without
// `codes`, through a copy of that row's texts. Memory is a
// few words a row and time is linear in the rows; the Errors texts
// themselves are never held.
class RowsValidation {
public:
    // Room for this many rows; more may come. Without `codes`, the texts of
    // the rows added need last only while each is added.
    explicit RowsValidation(RowCodes codes, std::size_t expectedRows = 0) : codes_(std::move(codes)) {
        reserve(expectedRows);
    }
    RowsValidation(const RowsValidation&) = delete;  // its counts refer to its own `codes`
    RowsValidation& operator=(const RowsValidation&) = delete;
    void reserve(std::size_t rows);
    // Keeps each row's pair hashes, for takeHashes.
    void keepHashes() { keepHashes_ = true; }

    // Row number rowCount() + 1.
    void add(RowCellsView cells);
    // Row number rowCount() + 1, by its 3-char code, crew type and 2-char
    // code alone: its own rules are found by the caller, and told to
    // errorsOf. The texts need last only while it is added.
    void addCodes(std::string_view three, std::string_view crew, std::string_view two);
    std::size_t rowCount() const { return rules_.size(); }

    // What row r (1..rowCount()) has, counting every row added.
    RowErrors errorsOf(std::size_t r) { return errorsOf(r, rules_[r - 1]); }
    // The same, with `rules` as the rules of the row that fail.
    RowErrors errorsOf(std::size_t r, std::uint16_t rules) {
        if (counted_ != rowCount()) countAll();
        return {rules, three_.othersLike(r), two_.othersLike(r)};
    }
    // Each row's pair hashes, in order, when kept.
    std::vector<PairHashes> takeHashes() { return std::move(hashes_); }

    // From this many rows on, the short pairs are counted in a table of
    // every word they can be, rather than in a table of the words there.
    static constexpr std::size_t kDenseFrom = std::size_t{1} << 16;

private:
    // The rows that share one kind of pair each (a code and the crew type).
    class PairCount {
    public:
        // `codes` of a row give the pair's code at `code` (of the three);
        // a code of `shortBytes` bytes, with crew type Pilot or Cabin, is short.
        PairCount(const RowCodes& codes, std::size_t code, std::size_t shortBytes)
            : codes_(codes), code_(code), shortBytes_(shortBytes) {}
        void reserve(std::size_t rows) { key_.reserve(rows); }
        // The pair of row `rows() + 1`, whose crew type is `crew`, of which
        // `cabin` tells 0 for Pilot, 1 for Cabin and -1 for any other; a
        // short code has kShortBytes bytes (shortBytes).
        template <std::size_t kShortBytes>
        void add(std::string_view code, std::string_view crew, int cabin) {
            if (code.size() == kShortBytes && cabin >= 0) {
                // The code's bytes, the first the highest, so that codes
                // in their order are near in the words' tables; and a bit
                // for the crew type.
                const auto* bytes = reinterpret_cast<const unsigned char*>(code.data());
                std::uint32_t word = 0;
                for (std::size_t i = 0; i < kShortBytes; ++i) word = word << 8 | bytes[i];
                key_.push_back(word << 1 | static_cast<std::uint32_t>(cabin));
            } else {
                addLong(code, crew);
            }
        }
        // Counts every row's pair; then othersLike tells of them.
        void countAll();
        // The other rows that have row r's pair.
        std::uint32_t othersLike(std::size_t r) const {
            const std::uint32_t key = key_[r - 1];
            if (key & kLong) return longCount_[key & ~kLong] - 1;
            if (!dense_.empty()) return dense_[key] - 1;
            if (repeated_.empty()) return counts_.timesOf(key) - 1;
            return (repeated_[(r - 1) >> 6] >> ((r - 1) & 63) & 1) ? counts_.timesOf(key) : 0;
        }

    private:
        static constexpr std::uint32_t kLong = 0x80000000u;  // a key of this bit is a long pair's number
        // How many times each key came: an open table of (key + 1, count),
        // for the short words of few rows, or those that come more than once.
        class KeyCounts {
        public:
            // Counts `keys`, those with the kLong bit aside.
            void count(const std::vector<std::uint32_t>& keys);
            std::uint32_t timesOf(std::uint32_t key) const;

        private:
            std::vector<std::uint64_t> slots_;
        };
        void addLong(std::string_view code, std::string_view crew);
        // The code and crew type of long pair `id`.
        std::pair<std::string_view, std::string_view> longPair(std::uint32_t id) const;
        void countDense();
        void countSeen();

        const RowCodes& codes_;
        std::size_t code_, shortBytes_;
        std::vector<std::uint32_t> key_;  // of each row: its short pair's word, or kLong | its long pair's number
        // Long pairs: found by their first row, counted as they come.
        FlatIndex longIndex_;
        std::size_t longCapacity_ = 0;
        std::vector<std::uint32_t> longFirst_, longCount_;  // of each long pair
        // Without `codes`: of each long pair, where its code and crew type
        // begin in `longTexts_`, one after the other.
        std::string longTexts_;
        std::vector<std::size_t> longAt_;
        // Short pairs, once counted: of few rows, how many times each word
        // came; a short word, a count for each word it can be; a longer one,
        // a bit for each row whose word came more than once, and then how
        // many times more (a bit a row, read in the rows' order, where a bit
        // for each word the rows' words can be is read at random).
        std::vector<std::uint32_t> dense_;
        std::vector<std::uint64_t> repeated_;
        KeyCounts counts_;
    };

    void countAll();
    // Adds the pairs of the row just added, whose crew type is of CrewKind
    // `cabin` (inline: a file's every row comes through it).
    void countCodes(std::string_view three, std::string_view crew, std::string_view two, int cabin) {
        three_.add<3>(three, crew, cabin);
        two_.add<2>(two, crew, cabin);
        if (keepHashes_) keepHashesOf(three, crew, two);
    }
    // Keeps the pair hashes of the row just added.
    void keepHashesOf(std::string_view three, std::string_view crew, std::string_view two);

    RowCodes codes_;
    std::vector<std::uint16_t> rules_;
    PairCount three_{codes_, 0, 3}, two_{codes_, 2, 2};
    std::size_t counted_ = 0;  // the rows that three_ and two_ have counted
    bool keepHashes_ = false;
    std::vector<PairHashes> hashes_;
};

// Rows held elsewhere (anything with absenceCount(), cells(r) and codes(r),
// the 3-char code, crew type and 2-char code of row r, which may cost less
// than its cells) with the Errors cells that a whole validation of them
// finds, as ProduceToolBoxFile writes rows: the rows that share each pair
// are counted first, by their codes; a row's own rules are found from the
// cells it is written with.
template <class Rows>
class ValidatedRows {
public:
    explicit ValidatedRows(const Rows& rows)
        : rows_(rows), check_(nullptr, static_cast<std::size_t>(rows.absenceCount())) {
        for (int r = 1; r <= rows.absenceCount(); ++r) {
            const std::array<std::string_view, 3> codes = rows.codes(r);
            check_.addCodes(codes[0], codes[1], codes[2]);
        }
    }
    int absenceCount() const { return rows_.absenceCount(); }
    RowCells cells(int r) const {
        const RowCells cells = rows_.cells(r);
        rulesRow_ = r;
        rules_ = FailedRules(cells);
        return cells;
    }
    void appendErrors(int r, std::string& out) const {
        if (rulesRow_ != r) cells(r);  // its rules, where its cells were not just asked for
        out += errorsText_.of(check_.errorsOf(static_cast<std::size_t>(r), rules_));
    }

private:
    const Rows& rows_;
    mutable RowsValidation check_;  // counts the rows' pairs when first asked
    mutable int rulesRow_ = 0;      // the row whose cells were asked for last, and its rules
    mutable std::uint16_t rules_ = 0;
    mutable RunErrorsText errorsText_;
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
