// Core benchmarks on generated tables: load, validate all, write, report.
// Each reports `per_row`, the time per absence row.
#include "BenchTables.h"
#include "base/TextLines.h"
#include "document/Document.h"
#include "document/UnsavedWork.h"
#include "file/ToolBoxFile.h"
#include "model/Find.h"
#include "model/Validation.h"
#include "print/ReportLines.h"
#include "settings/FileSettingsStore.h"
#include "sync/SyncFromReport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace zorozod;

void PerRow(benchmark::State& state) {
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every generated table shares each 2-char code among 8 rows of a crew type:
// 7 duplicates a row at every size, as a million rows needs.
constexpr int kShare = 8;

AbsenceTable ValidatedTable(int rows) {
    AbsenceTable table = bench::GenerateTable(rows, kShare);
    ValidateAllRows(table);
    return table;
}

// One toolbox file per size, written once into a temporary folder.
const std::string& FileOf(int rows) {
    static std::map<int, std::string> files;
    auto& path = files[rows];
    if (path.empty()) {
        const auto dir = std::filesystem::temp_directory_path() / "zorozod-bench";
        std::filesystem::create_directories(dir);
        path = (dir / ("table-" + std::to_string(rows) + ".box")).string();
        WriteToolBoxFile(path, bench::GenerateTable(rows, kShare), "09-12-2007 14:05:33");
    }
    return path;
}

// The floor for loading: read the bytes and cut them into lines.
void BM_ReadAndSplit(benchmark::State& state) {
    const std::string& path = FileOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string bytes = ReadWholeFile(path);
        benchmark::DoNotOptimize(SplitLines(bytes).size());
    }
    PerRow(state);
}

void BM_Load(benchmark::State& state) {
    const std::string& path = FileOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadToolBoxFile(path).table.rowCount());
    PerRow(state);
}

void BM_ValidateAll(benchmark::State& state) {
    AbsenceTable table = bench::GenerateTable(static_cast<int>(state.range(0)), kShare);
    for (auto _ : state) {
        table.setCell(1, kErrors, "");  // a change, so that the pass counts every row again
        ValidateAllRows(table);
        benchmark::ClobberMemory();
    }
    PerRow(state);
}

void BM_Write(benchmark::State& state) {
    const AbsenceTable table = ValidatedTable(static_cast<int>(state.range(0)));
    const auto path = (std::filesystem::temp_directory_path() / "zorozod-bench" / "written.box").string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    for (auto _ : state) WriteToolBoxFile(path, table, "09-12-2007 14:05:33");
    PerRow(state);
}

void BM_BuildReport(benchmark::State& state) {
    const AbsenceTable table = bench::GenerateTable(static_cast<int>(state.range(0)), kShare);
    for (auto _ : state) benchmark::DoNotOptimize(BuildReportLines(table).size());
    PerRow(state);
}

// The report for the generated table of `rows` absences.
const std::string& ReportFor(int rows) {
    static std::map<int, std::string> files;
    auto& path = files[rows];
    if (!path.empty()) return path;
    const auto dir = std::filesystem::temp_directory_path() / "zorozod-bench";
    path = (dir / ("report-" + std::to_string(rows) + ".LIS")).string();
    std::ofstream(path, std::ios::binary) << bench::GenerateReport(bench::GenerateTable(rows, kShare));
    return path;
}

// Reading the report and the whole run, against the table loaded from its file.
void BM_Sync(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const AbsenceTable table = ReadToolBoxFile(FileOf(rows)).table;
    const std::string& report = ReportFor(rows);
    for (auto _ : state) {
        state.PauseTiming();
        AbsenceTable copy = table;
        state.ResumeTiming();
        const std::string bytes = ReadWholeFile(report);
        SyncLog log;
        benchmark::DoNotOptimize(SyncFromReport(SplitLines(bytes), report, copy, log));
        benchmark::DoNotOptimize(log.text().size());
        state.PauseTiming();
        copy = AbsenceTable();
        state.ResumeTiming();
    }
    PerRow(state);
}

// Keeping the unsaved work of an edited table against a crash: what the
// editing waits for (a copy of the table handed over), and the writing that
// goes on beside it (to the user's state folder, here a temporary one).
// `writeTimed`: the writing is counted too, whole.
void KeepUnsavedWork(benchmark::State& state, bool writeTimed) {
    const auto folder = std::filesystem::temp_directory_path() / "zorozod-bench-state";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    const AbsenceTable table = ValidatedTable(static_cast<int>(state.range(0)));
    {
        UnsavedWork work;
        for (auto _ : state) {
            work.keep("/crew/Pilots.box", table);  // what the editing waits for
            if (!writeTimed) state.PauseTiming();
            work.flush();
            if (!writeTimed) state.ResumeTiming();
        }
    }
    std::filesystem::remove_all(folder);
    PerRow(state);
}

void BM_KeepUnsavedWork(benchmark::State& state) { KeepUnsavedWork(state, false); }

void BM_KeepUnsavedWorkWrite(benchmark::State& state) { KeepUnsavedWork(state, true); }

// A document as the editor drives it, its questions answered at once: for
// the history's costs.
class QuietPrompts : public Prompts {
public:
    std::string report;
    void notify(std::string_view, std::string_view) override {}
    void showError(std::string_view) override {}
    bool askYesNo(std::string_view, std::string_view) override { return true; }
    Answer askYesNoCancel(std::string_view, std::string_view) override { return Answer::No; }
    std::optional<std::string> chooseFileToOpen(const FileChoice&) override { return report; }
    std::optional<std::string> chooseFileToSave(const FileChoice&) override { return std::nullopt; }
    std::optional<AbsenceCells> editAbsence(int, const AbsenceCells& cells) override { return cells; }
    void showSyncLog(std::string_view, std::string_view) override {}
    SaveTime now() override { return {}; }
    DatePatterns datePatterns() override { return {"dd/MM/yyyy", "HH:mm:ss"}; }
};

// Undo of a whole synchronisation, and what the history holds after it
// and a few edits (counter history_MB).
void BM_UndoSync(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const auto folder = std::filesystem::temp_directory_path() / "zorozod-bench-state";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    QuietPrompts prompts;
    prompts.report = ReportFor(rows);
    FileSettingsStore settings((folder / "settings.reg").string());
    Document d(prompts, settings);
    d.openFile(FileOf(rows));
    double historyMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.sync();
        for (int r = 1; r <= 5; ++r) {
            d.select(r);
            d.editSelectedRow();  // an edit through the dialog, kept as it is
        }
        historyMB = static_cast<double>(d.historyBytes()) / (1 << 20);
        for (int r = 1; r <= 5; ++r) d.undo();
        state.ResumeTiming();
        d.undo();  // the synchronisation
    }
    state.counters["history_MB"] = historyMB;
    std::filesystem::remove_all(folder);
}

// Find: a text that only the last row holds, looked for from the first row
// (the whole table read, every Errors text made); Next Error from the first
// row when only the last row has errors; the count of rows with errors.
void BM_FindInEveryCell(benchmark::State& state) {
    AbsenceTable table = ValidatedTable(static_cast<int>(state.range(0)));
    table.setCell(table.absenceCount(), kDescription, "Parental leave");
    const TextToFind text("PARENTAL");
    for (auto _ : state) {
        const auto found = FindRow(table, text, 1, Direction::Forward);
        if (!found || found->row != table.absenceCount()) state.SkipWithError("not found where it is");
        benchmark::DoNotOptimize(found);
    }
    PerRow(state);
}

void BM_NextErrorAndCount(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    AbsenceTable table = bench::GenerateTable(rows, kShare);  // not validated: no Errors yet
    RowErrors onTime;
    onTime.rules = 1u << 7;
    table.setErrors(rows, onTime);
    for (auto _ : state) {
        const auto found = NextRowWithErrors(table, 1, Direction::Forward);
        if (!found || found->row != rows || RowsWithErrors(table) != 1) state.SkipWithError("not the one faulty row");
        benchmark::DoNotOptimize(found);
    }
    PerRow(state);
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ReadAndSplit) SIZES;
BENCHMARK(BM_Load) SIZES;
BENCHMARK(BM_ValidateAll) SIZES;
BENCHMARK(BM_Write) SIZES;
BENCHMARK(BM_BuildReport) SIZES;
BENCHMARK(BM_Sync) SIZES;
BENCHMARK(BM_KeepUnsavedWork) SIZES;
BENCHMARK(BM_KeepUnsavedWorkWrite) SIZES;
BENCHMARK(BM_FindInEveryCell) SIZES;
BENCHMARK(BM_NextErrorAndCount) SIZES;
BENCHMARK(BM_UndoSync)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
