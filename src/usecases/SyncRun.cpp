#include "usecases/SyncRun.h"

#include "base/Error.h"
#include "base/FileRead.h"
#include "sync/TransactionReport.h"

#include <cassert>

namespace zorozod {

SyncRun::SyncRun(const std::string& reportPath, const AbsenceTable& table) {
    try {
        report_ = ReadWholeFile(reportPath, nullptr, LinesStartingWith(kReportMarker));
    } catch (const ZoroZodError& e) {
        unreadable_ = e.reason().empty() ? "cannot be read" : e.reason();
        return;  // the error path, with an empty log
    }
    plan_ = PlanSync(SplitLines(report_), reportPath, table);
}

void SyncRun::complete(AbsenceTable& table, const std::function<void()>& validateAllRows) {
    assert(plan_.outcome == SyncOutcome::Done);
    ApplySync(plan_, table);
    validateAllRows();
    plan_.log.addClosingNotes();
}

}  // namespace zorozod
