/*
 * Plans a sync from a report file read a piece at a time. A read failure becomes an error-path
 * plan with an empty log and a reason. A Done plan is later completed either on a table or over
 * read-only rows, with the closing notes added last.
 */
#include "usecases/SyncRun.h"

#include "base/Error.h"
#include "base/FileRead.h"
#include "sync/TransactionReport.h"

#include <cassert>

namespace zorozod {

SyncRun::SyncRun(const std::string& reportPath, const AbsenceTable& table)
    : SyncRun(reportPath, table.absenceCount(), TableCodes(table)) {}

SyncRun::SyncRun(const std::string& reportPath, int rows, const RowCodes& codes) {
    try {
        FilePieces report(reportPath, LinesStartingWith(kReportMarker));
        FileLines lines(report);
        plan_ = PlanSync(lines, reportPath, rows, codes);
    } catch (const ZoroZodError& e) {
        // A default SyncPlan has outcome Error, so a report that throws while read ends on the
        // error path.
        plan_ = SyncPlan{};  // the error path, with an empty log
        // Keeps unreadable() non-empty whenever reading failed, even for an error with no reason.
        unreadable_ = e.reason().empty() ? "cannot be read" : e.reason();
    }
}

void SyncRun::complete(AbsenceTable& table, const std::function<void()>& validateAllRows) {
    assert(plan_.outcome == SyncOutcome::Done);
    ApplySync(plan_, table);
    validateAllRows();
    plan_.log.addClosingNotes();
}

SyncedRows SyncRun::completeOver(int rows, std::function<RowCells(int r)> cells, RowCodes codes) {
    assert(plan_.outcome == SyncOutcome::Done);
    SyncedRows synced(plan_, rows, std::move(cells), std::move(codes));
    plan_.log.addClosingNotes();
    return synced;
}

}  // namespace zorozod
