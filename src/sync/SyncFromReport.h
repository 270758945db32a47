// Synchronisation of the absence table with a transaction code report: each
// loaded record line updates the first absence with its 2-char code and crew
// type, or adds one; then every absence whose 2-char code and crew type mark
// no record line carries is removed. A log tells what was done.
//
// The run is planned first, without touching the table: a report that is not
// valid, or that breaks off with an error, leaves the table exactly as it was.
#pragma once

#include "base/FileRead.h"
#include "base/TextLines.h"
#include "model/AbsenceTable.h"
#include "model/Validation.h"
#include "sync/TransactionReport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorozod {

inline constexpr std::string_view kReportNotValidMessage =
    "File Not Valid. Transaction Reports must begin with #HEADINGBEGIN#";
inline constexpr std::string_view kReportErrorMessage = "Error in LIS File.";
// The log's line that names the report: this heading, then the report's path.
inline constexpr std::string_view kProcessingHeading = "Processing Transaction Codes from ";

// The log of a run, in its order: "Processing ...", the deleted codes in the
// order of removal, the added and the synchronized codes and the ignored
// lines in report order. (The same order as inserting each Deleted line at
// D + 1, Added at D + A + 1, Synchronized at D + A + S + 1 and appending the
// others, built without shifting a long list.)
class SyncLog {
public:
    void setProcessing(std::string_view line) {
        processing_ = {};
        processing_.add(line, "");
    }
    void addDeleted(std::string_view prefix, std::string_view text) { deleted_.add(prefix, text); }
    void addAdded(std::string_view prefix, std::string_view text) { added_.add(prefix, text); }
    void addSynchronized(std::string_view prefix, std::string_view text) { synchronized_.add(prefix, text); }
    void addIgnored(std::string_view prefix, std::string_view text) { ignored_.add(prefix, text); }
    // The closing notes and the line of "-" at the top, for a run that completed.
    void addClosingNotes() { notes_ = true; }

    // The whole log, every line followed by a line feed.
    std::string text() const;
    std::vector<std::string> lines() const;
    // The same text, told in pieces of whole lines, in order, without being
    // gathered first.
    void eachPiece(const std::function<void(std::string_view piece)>& piece) const;

private:
    // The lines of one part, each ended by a line feed, one after another
    // in pieces that grow up to a MiB: a part of a million lines grows
    // without its lines being copied again.
    class Part {
    public:
        void add(std::string_view prefix, std::string_view text);
        const std::vector<std::string>& pieces() const { return pieces_; }

    private:
        std::vector<std::string> pieces_;
    };
    bool notes_ = false;
    Part processing_, deleted_, added_, synchronized_, ignored_;
};

// The five notes and the separator that head the log of a completed run.
const std::vector<std::string>& ClosingNotes();

enum class SyncOutcome {
    Done,
    NotValid,  // line 0 is not the marker: nothing was done, nothing logged
    Error,     // the report broke off the merge: the log holds what was written up to there
};

// A field of a record line, as far as the line has it: at most N bytes,
// held in place.
template <std::size_t N>
class FieldText {
public:
    void assign(std::string_view text) {
        size_ = static_cast<std::uint8_t>(std::min(text.size(), N));
        std::copy_n(text.data(), size_, bytes_.data());
    }
    std::string_view view() const { return {bytes_.data(), size_}; }

private:
    std::array<char, N> bytes_{};
    std::uint8_t size_ = 0;
};

// What a loaded record line gives the row it writes: the fields the merge
// takes from it, so that the report's text need not outlive the plan.
struct RecordFields {
    FieldText<report::kThreeCharCode.length> three;
    FieldText<report::kTwoCharCode.length> code;
    FieldText<report::kDescription.length> description;  // without its trailing blanks (DescriptionOf)
    FieldText<report::kCredit.length> credit;
    FieldText<report::kOnTime.length> onTime;
    FieldText<report::kOffTime.length> offTime;
    char dutyMark = ' ';
    bool pilot = false;
};

// What the merge pass will do, worked out against a table that it leaves alone.
struct SyncPlan {
    SyncOutcome outcome = SyncOutcome::Error;
    SyncLog log;

    struct Step {
        int row;               // the absence row a loaded record line writes; one beyond the table's is appended
        std::uint32_t fields;  // its row's entry in `fields`
    };
    std::vector<Step> steps;  // one for each loaded record line, in report order
    // One entry for each row written: the fields of the last line that
    // writes it, the only line whose cells the row keeps.
    std::vector<RecordFields> fields;
    // The pair of a 2-char code and a crew type letter that each record
    // line with a crew type mark carries, loaded or not, by its number.
    std::vector<std::uint32_t> carried;
};

// Plans a run over the lines of a report read a piece at a time, against
// absence rows 1..`rows` (their codes and crew types as `codes` gives
// them). `reportPath` names the report in the log's first line. The plan
// holds what it needs of the lines; it lets through what the reading of
// `report` throws.
SyncPlan PlanSync(FileLines& report, std::string_view reportPath, int rows, const RowCodes& codes);
// The codes of a table's rows; they last as long as its cells do.
RowCodes TableCodes(const AbsenceTable& table);

// Carries out a plan whose outcome is Done on the table it was made against:
// the merge, then the deletion pass, whose lines go into the plan's log.
// The plan keeps only its log.
void ApplySync(SyncPlan& plan, AbsenceTable& table);

// The cells that a loaded record line leaves in the row it writes, over
// `base`, the row's cells as they stood (nullptr for a row the run adds):
// the row's own cells where the line gives none. The texts made for them
// are kept in `room`; the cells last as long as `base`, `fields` and `room`.
RowCells MergedCells(const RecordFields& fields, const RowCells* base, std::array<std::string, 3>& room);

// The absence rows that a run whose plan is Done leaves, made a row at a
// time from rows that are read and never changed (as `zorozod sync` has
// them from a file held in place), rather than in a table: the same rows
// and cells as ApplySync leaves in a table of those rows. The deletion
// pass is made at once: its lines go into the plan's log, which the plan
// keeps; the plan's other parts are taken.
class SyncedRows {
public:
    // `cells(r)` gives absence row r (1..rows) as the plan was made against
    // it, and `codes(r)` three of those cells; the views must last as
    // long as these rows.
    SyncedRows(SyncPlan& plan, int rows, std::function<RowCells(int r)> cells, RowCodes codes);
    int absenceCount() const { return static_cast<int>(rows_.size()); }
    // Cells 0 to 11 of row r (1..absenceCount()); they last until the next call.
    RowCells cells(int r) const;
    // Its 3-char code, crew type and 2-char code, without the other cells
    // where the row is written by a line; they last until the next call.
    std::array<std::string_view, 3> codes(int r) const;

private:
    struct Row {
        int source;           // the row read (1..), 0 for one the run adds, -1 for the only row left, emptied
        std::int32_t fields;  // the entry in `fields_` of the line that writes it, or -1
    };
    std::function<RowCells(int r)> source_;
    RowCodes sourceCodes_;
    std::vector<RecordFields> fields_;
    std::vector<Row> rows_;
    mutable std::array<std::string, 3> room_;  // the texts made for the last row's cells
};

// The whole run: plan, then apply when the plan is Done. Returns the outcome
// and leaves the log (without the closing notes) in `log`.
SyncOutcome SyncFromReport(const std::vector<std::string_view>& lines, std::string_view reportPath, AbsenceTable& table,
                           SyncLog& log);

}  // namespace zorozod
