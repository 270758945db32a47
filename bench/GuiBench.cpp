// The editor on generated tables of 100,000 and 1,000,000 rows, on the real
// main window offscreen: Open against the core's own load and validation of
// the same file (the window must not dominate), Add Item, Delete Item,
// scrolling, an edit through the dialog against the validation pass, and
// Undo of a delete and of an edit.
#include "BenchTables.h"
#include "app/CVToolEdit.h"
#include "dialogs/EditAbsence.h"
#include "file/ToolBoxFile.h"
#include "model/Validation.h"
#include "settings/FileSettingsStore.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace zorozod;

// Answers every open dialog with one file and expects no other question.
class OpenOnlyDesktop : public Desktop {
public:
    QString file;
    void notify(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    Answer askYesNoCancel(const QString&, const QString&) override { return Answer::Cancel; }
    std::optional<QString> chooseFileToOpen(const FileDialogSetup&) override { return file; }
    std::optional<QString> chooseFileToSave(const FileDialogSetup&) override { return std::nullopt; }
    void showError(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    bool choosePrinter(QPrinter&) override { return false; }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    QString shortDatePattern() override { return QStringLiteral("dd/MM/yyyy"); }
    QString longTimePattern() override { return QStringLiteral("HH:mm:ss"); }
};

std::filesystem::path Folder() {
    const auto dir = std::filesystem::temp_directory_path() / "zorozod-gui-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

// The generated table of `rows` absences, 7 duplicates a row, as a file.
std::string FileOf(int rows) {
    const auto path = (Folder() / ("table-" + std::to_string(rows) + ".box")).string();
    if (!std::filesystem::exists(path)) WriteToolBoxFile(path, bench::GenerateTable(rows, 8), "09-12-2007 14:05:33");
    return path;
}

void BM_CoreLoadAndValidate(benchmark::State& state) {
    const std::string path = FileOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ToolBoxReadResult read = ReadToolBoxFile(path);
        ValidateAllRows(read.table);
        benchmark::DoNotOptimize(read.table.rowCount());
    }
}

// The core's validation pass alone, over a loaded table.
void BM_CoreValidate(benchmark::State& state) {
    AbsenceTable table = ReadToolBoxFile(FileOf(static_cast<int>(state.range(0)))).table;
    for (auto _ : state) {
        table.setCell(1, kErrors, "");  // a change, so that the pass counts every row
        ValidateAllRows(table);
    }
}

// The main window, offscreen, with the generated table open.
class OpenWindow {
public:
    explicit OpenWindow(int rows) : settings_((Folder() / "settings.reg").string()), window_(desktop_, settings_) {
        desktop_.file = QString::fromStdString(FileOf(rows));
        window_.show();
        QApplication::processEvents();
    }
    TCVToolBoxEdit& window() { return window_; }
    void open() {
        window_.Open1Click();
        QApplication::processEvents();  // the grid lays itself out and paints
    }

private:
    OpenOnlyDesktop desktop_;
    FileSettingsStore settings_;
    TCVToolBoxEdit window_;
};

// Once the Edit Absence dialog is up, OK.
void OkTheEditAbsenceDialog() {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TEditAbsenceForm*>(QApplication::activeModalWidget());
        if (dialog) dialog->Button1->click();
    });
}

void BM_OpenInMainWindow(benchmark::State& state) {
    OpenWindow open(static_cast<int>(state.range(0)));
    for (auto _ : state) open.open();
}

// Add Item then Delete Item on the new last row, each painted: the table
// ends each round as it began.
void BM_AddItem(benchmark::State& state) {
    OpenWindow open(static_cast<int>(state.range(0)));
    open.open();
    TCVToolBoxEdit& w = open.window();
    for (auto _ : state) {
        w.AddItem1Click();
        QApplication::processEvents();
        state.PauseTiming();
        w.document().select(w.document().table().absenceCount());
        w.DeleteItem1Click();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_DeleteItem(benchmark::State& state) {
    OpenWindow open(static_cast<int>(state.range(0)));
    open.open();
    TCVToolBoxEdit& w = open.window();
    for (auto _ : state) {
        state.PauseTiming();
        w.AddItem1Click();
        QApplication::processEvents();
        w.document().select(w.document().table().absenceCount() / 2);  // from the middle: the rows below move up
        state.ResumeTiming();
        w.DeleteItem1Click();
        QApplication::processEvents();
    }
}

// To the last row and back to the first, each painted.
void BM_ScrollToTheEndAndBack(benchmark::State& state) {
    OpenWindow open(static_cast<int>(state.range(0)));
    open.open();
    TCVToolBoxEdit& w = open.window();
    for (auto _ : state) {
        w.AbsGrid->scrollToBottom();
        w.AbsGrid->viewport()->repaint();
        w.AbsGrid->scrollToTop();
        w.AbsGrid->viewport()->repaint();
    }
}

// A double click on a row opens the Edit Absence dialog; OK there changes the
// row, and the row and the rows sharing its codes are validated again.
void BM_EditThroughTheDialog(benchmark::State& state) {
    OpenWindow open(static_cast<int>(state.range(0)));
    open.open();
    TCVToolBoxEdit& w = open.window();
    const int row = w.document().table().absenceCount() / 2;
    w.document().select(row);
    w.document().press(row);  // the first press of the pair
    for (auto _ : state) {
        OkTheEditAbsenceDialog();
        w.document().press(row);  // the second: the dialog, then the validation
        QApplication::processEvents();
    }
}

// Undo of a Delete Item in the middle (the row goes back where it stood),
// then of an edit through the dialog, each painted; the changes themselves
// are not timed.
void BM_UndoDelete(benchmark::State& state) {
    OpenWindow open(static_cast<int>(state.range(0)));
    open.open();
    TCVToolBoxEdit& w = open.window();
    for (auto _ : state) {
        state.PauseTiming();
        w.document().select(w.document().table().absenceCount() / 2);
        w.DeleteItem1Click();
        QApplication::processEvents();
        state.ResumeTiming();
        w.Undo1Click();
        QApplication::processEvents();
    }
}

void BM_UndoEdit(benchmark::State& state) {
    OpenWindow open(static_cast<int>(state.range(0)));
    open.open();
    TCVToolBoxEdit& w = open.window();
    const int row = w.document().table().absenceCount() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        w.document().select(row);
        OkTheEditAbsenceDialog();
        w.document().editSelectedRow();
        QApplication::processEvents();
        state.ResumeTiming();
        w.Undo1Click();
        QApplication::processEvents();
    }
}

#define ROWS ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_CoreLoadAndValidate) ROWS;
BENCHMARK(BM_CoreValidate) ROWS;
BENCHMARK(BM_OpenInMainWindow) ROWS;
BENCHMARK(BM_AddItem) ROWS;
BENCHMARK(BM_DeleteItem) ROWS;
BENCHMARK(BM_ScrollToTheEndAndBack) ROWS;
BENCHMARK(BM_EditThroughTheDialog) ROWS;
BENCHMARK(BM_UndoDelete) ROWS;
BENCHMARK(BM_UndoEdit) ROWS;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
