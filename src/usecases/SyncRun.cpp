#include "usecases/SyncRun.h"

#include "base/Error.h"
#include "base/FileRead.h"
#include "sync/TransactionReport.h"

#include <cassert>

namespace zorozod {

SyncRun::SyncRun(const std::string& reportPath, const AbsenceTable& table) {
    FileBytes report;
    try {
        report = ReadWholeFileBytes(reportPath, LinesStartingWith(kReportMarker));
    } catch (const ZoroZodError& e) {
        unreadable_ = e.reason().empty() ? "cannot be read" : e.reason();
        return;  // the error path, with an empty log
    }
    // The plan keeps what it needs of the report's lines: the text goes as
    // it is planned, the part planned first.
    plan_ = PlanSync(report.view(), reportPath, table, [&report](std::size_t bytes) { report.release(bytes); });
}

void SyncRun::complete(AbsenceTable& table, const std::function<void()>& validateAllRows) {
    assert(plan_.outcome == SyncOutcome::Done);
    ApplySync(plan_, table);
    validateAllRows();
    plan_.log.addClosingNotes();
}

}  // namespace zorozod
