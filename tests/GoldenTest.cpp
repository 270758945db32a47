// Golden cases: a folder a case under tests/golden/, its input files beside
// the output expected of them (expected.txt), all run as one table:
//   golden/read/CASE/input.box             the toolbox reader: the outcome,
//                                          and the absences read
//   golden/read/... and golden/sync/CASE/  table.box and report.LIS: the
//                                          outcome of a synchronisation, its
//                                          log, and the table it leaves
// With ZOROZOD_GOLDEN_UPDATE=1 in the environment each expected.txt is
// written anew from what the program does, to be read over before it is kept.
#include "TestSupport.h"
#include "file/ToolBoxFile.h"
#include "model/Validation.h"
#include "print/ReportLines.h"
#include "usecases/SyncRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace zorozod {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(ZOROZOD_SOURCE) / "tests" / "golden";

std::vector<fs::path> CasesOf(const std::string& kind) {
    std::vector<fs::path> cases;
    for (const auto& entry : fs::directory_iterator(kGolden / kind))
        if (entry.is_directory()) cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    return cases;
}

// Each absence as the report shows it, and its Errors cell.
std::string Absences(const AbsenceTable& table) {
    std::string out;
    for (int r = 1; r <= table.absenceCount(); ++r) {
        AppendReportLine(table, r, out);
        out += "  Errors: \"" + table.cell(r, kErrors) + "\"\n";
    }
    return out;
}

std::string OutcomeName(ToolBoxReadOutcome outcome) {
    switch (outcome) {
        case ToolBoxReadOutcome::Loaded: return "Loaded";
        case ToolBoxReadOutcome::Refused: return "Refused";
        case ToolBoxReadOutcome::Error: return "Error";
    }
    return "?";
}

std::string OutcomeName(SyncOutcome outcome) {
    switch (outcome) {
        case SyncOutcome::Done: return "Done";
        case SyncOutcome::NotValid: return "NotValid";
        case SyncOutcome::Error: return "Error";
    }
    return "?";
}

// Compares what a case gave with its expected.txt, or writes it anew.
void Expect(const fs::path& folder, const std::string& actual) {
    const std::string expected = (folder / "expected.txt").string();
    if (const char* update = std::getenv("ZOROZOD_GOLDEN_UPDATE"); update && std::string(update) == "1") {
        test::WriteFile(expected, actual);
        return;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected << " is missing: ZOROZOD_GOLDEN_UPDATE=1 writes it";
    EXPECT_EQ(actual, test::ReadFile(expected));
}

TEST(Golden, TheToolboxReaderGivesEachFileItsOutcome) {
    const auto cases = CasesOf("read");
    ASSERT_FALSE(cases.empty());
    for (const fs::path& folder : cases) {
        SCOPED_TRACE(folder.filename().string());
        const ToolBoxReadResult read = ReadToolBoxFile((folder / "input.box").string());
        std::string actual = OutcomeName(read.outcome) + "\n";
        if (read.outcome == ToolBoxReadOutcome::Loaded) actual += Absences(read.table);
        Expect(folder, actual);
    }
}

TEST(Golden, ASynchronisationGivesEachReportItsOutcomeLogAndTable) {
    const auto cases = CasesOf("sync");
    ASSERT_FALSE(cases.empty());
    for (const fs::path& folder : cases) {
        SCOPED_TRACE(folder.filename().string());
        ToolBoxReadResult read = ReadToolBoxFile((folder / "table.box").string());
        ASSERT_EQ(read.outcome, ToolBoxReadOutcome::Loaded);
        AbsenceTable table = std::move(read.table);
        const std::string report = (folder / "report.LIS").string();
        SyncRun run(report, table);
        std::string actual = OutcomeName(run.outcome()) + "\n";
        if (run.outcome() == SyncOutcome::Done) run.complete(table, [&] { ValidateAllRows(table); });
        std::string log = run.log();
        for (std::size_t at; (at = log.find(report)) != std::string::npos;) log.replace(at, report.size(), "@REPORT@");
        actual += "--- log\n" + log + "--- table\n" + Absences(table);
        Expect(folder, actual);
    }
}

}  // namespace
}  // namespace zorozod
