// A synchronisation from a report file, as the editor's sync command and
// `zorozod sync` run it: read, plan, apply, validate, the log with its notes.
#pragma once

#include "model/AbsenceTable.h"
#include "sync/SyncFromReport.h"

#include <functional>
#include <string>

namespace zorozod {

class SyncRun {
public:
    // Reads the report a piece at a time (one that cannot be read takes the
    // error path, with an empty log; one whose first line is not the marker
    // is not read beyond it) and plans the run against `table`, which stays
    // as it is. The report is never held whole; the run keeps only the plan.
    SyncRun(const std::string& reportPath, const AbsenceTable& table);
    // The same against absence rows 1..`rows` that are read rather than
    // held in a table, whose codes and crew types `codes` gives.
    SyncRun(const std::string& reportPath, int rows, const RowCodes& codes);

    SyncOutcome outcome() const { return plan_.outcome; }
    // Why the report could not be read; empty when it was read.
    const std::string& unreadable() const { return unreadable_; }
    // The log as it stands: the error path's so far, or a completed run's
    // with its notes at the top.
    std::string log() const { return plan_.log.text(); }
    // The same, told in pieces of whole lines (see SyncLog::eachPiece).
    void eachLogPiece(const std::function<void(std::string_view piece)>& piece) const { plan_.log.eachPiece(piece); }

    // Completes a run whose outcome is Done on the table it was planned
    // against: the merge and the deletion pass, then every row validated by
    // `validateAllRows` (the table's own validation), then the closing notes.
    void complete(AbsenceTable& table, const std::function<void()>& validateAllRows);
    // Completes a run whose outcome is Done over the rows it was planned
    // against, without a table: the rows it leaves, made as they are asked
    // for from `cells` (see SyncedRows); the log gets the deletions and the
    // closing notes at once. Their Errors cells are the caller's to find.
    SyncedRows completeOver(int rows, std::function<RowCells(int r)> cells, RowCodes codes);

private:
    SyncPlan plan_;
    std::string unreadable_;
};

}  // namespace zorozod
