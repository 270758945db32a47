// The main window as the document's adapter: its commands reach the
// document, and the grid and the title show what the document holds.
#include "Controls.h"
#include "MainWindowFixture.h"

namespace zorozod::test {
namespace {

const std::string kSaveChanges = "yesnocancel: Do you want to Save the Changes made to this File.";

class WindowCommands : public MainWindowTest {};

TEST_F(WindowCommands, TheGridAndTheTitleFollowTheDocument) {
    const std::string five = writeBox("five.box", FiveAbsences());
    TCVToolBoxEdit& w = start();
    desktop.files.push_back(Q(five));
    Control<QAction>(&w, "Open1")->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{"open: "});
    EXPECT_EQ(w.windowTitle().toStdString(), "ZoroZod Editor - " + five);
    EXPECT_EQ(w.gridModel().rowCount(), 5);
    EXPECT_EQ(w.gridModel().headerData(4, Qt::Vertical).toString(), "A05");
    EXPECT_EQ(Control<AbsenceGrid>(&w, "AbsGrid")->selectionModel()->currentIndex().row(), 0);
    Control<QAction>(&w, "AddItem1")->trigger();
    EXPECT_EQ(w.gridModel().rowCount(), 6);
    w.selectRow(6);
    EXPECT_EQ(Control<AbsenceGrid>(&w, "AbsGrid")->selectionModel()->currentIndex().row(), 5);
    Control<QAction>(&w, "DeleteItem1")->trigger();
    EXPECT_EQ(w.gridModel().rowCount(), 5);
    EXPECT_EQ(Control<AbsenceGrid>(&w, "AbsGrid")->selectionModel()->currentIndex().row(), 4);  // the new last row
    QTest::keyClick(Control<AbsenceGrid>(&w, "AbsGrid"), Qt::Key_Up);
    EXPECT_EQ(w.selectedRow(), 4);  // a row the user selects is the document's
    desktop.yesNo.push_back(true);
    desktop.yesNoCancel.push_back(Desktop::Answer::No);
    Control<QAction>(&w, "New1")->trigger();
    EXPECT_EQ(w.windowTitle(), "ZoroZod Editor - Untitled");
    EXPECT_EQ(w.gridModel().rowCount(), 1);
    EXPECT_EQ(Control<AbsenceGrid>(&w, "AbsGrid")->selectionModel()->currentIndex().row(), 0);
    desktop.take();
}

TEST_F(WindowCommands, ExitAndTheCloseButtonAskAboutChanges) {
    const std::string five = writeBox("five.box", FiveAbsences());
    TCVToolBoxEdit& w = start();
    desktop.files.push_back(Q(five));
    Control<QAction>(&w, "Open1")->trigger();
    Control<QAction>(&w, "AddItem1")->trigger();
    desktop.take();
    desktop.yesNoCancel.push_back(Desktop::Answer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    desktop.yesNoCancel.push_back(Desktop::Answer::Yes);
    Control<QAction>(&w, "Exit1")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ReadToolBoxFile(five).table.absenceCount(), 6);
    EXPECT_EQ(storedInt("W"), w.width());
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{kSaveChanges, kSaveChanges,
                                                        "notify: There are Errors in the Absences. Please Correct "
                                                        "them before Importing into Corvane. Saving File"}));
    // a failure of the save is shown in the error box and the window stays
    storeSettings({});  // nothing to reopen: an untitled document
    TCVToolBoxEdit& again = start();
    Control<QAction>(&again, "AddItem1")->trigger();
    desktop.yesNoCancel.push_back(Desktop::Answer::Yes);
    desktop.files.push_back(Q(dir.file("gone/x.box")));
    EXPECT_FALSE(again.close());
    EXPECT_EQ(desktop.take().back(), "error: Cannot create file " + dir.file("gone/x.box"));
    EXPECT_TRUE(again.isVisible());
}

}  // namespace
}  // namespace zorozod::test

namespace zorozod::test {
namespace {

// The window keeps the document's unsaved changes a few seconds after they
// are made, in the user's own state folder, and a close as the user says
// leaves nothing there.
TEST_F(WindowCommands, UnsavedChangesAreKeptWithinSecondsAndACloseLeavesNothing) {
    const std::string state = dir.file("state");
    std::filesystem::create_directory(state);
#ifdef _WIN32
    const char* variable = "LOCALAPPDATA";
    const char* folder = "ZoroZod Editor";
#else
    const char* variable = "XDG_STATE_HOME";
    const char* folder = "zorozod-editor";
#endif
    const QByteArray saved = qgetenv(variable);
    qputenv(variable, QByteArray::fromStdString(state));
    const std::filesystem::path kept = std::filesystem::path(state) / folder;
    auto work = [&] {
        int n = 0;
        if (std::filesystem::exists(kept))
            for (const auto& e : std::filesystem::directory_iterator(kept)) n += e.path().extension() == ".work";
        return n;
    };
    const std::string five = writeBox("five.box", FiveAbsences());
    TCVToolBoxEdit& w = start();
    desktop.files.push_back(Q(five));
    Control<QAction>(&w, "Open1")->trigger();
    QTest::qWait(kKeepUnsavedWorkEvery + 500);
    EXPECT_EQ(work(), 0);  // nothing unsaved: nothing kept
    Control<QAction>(&w, "AddItem1")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(work(), 1, 10000);
    desktop.yesNoCancel.push_back(Desktop::Answer::No);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(work(), 0);
    desktop.take();
    if (saved.isEmpty()) qunsetenv(variable);
    else qputenv(variable, saved);
}

}  // namespace
}  // namespace zorozod::test

namespace zorozod::test {
namespace {

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z reach the document's Undo and Redo, and the
// menu's items are there only when there is something to undo or redo.
TEST_F(WindowCommands, TheUndoAndRedoKeysReachTheDocument) {
    const std::string five = writeBox("five.box", FiveAbsences());
    TCVToolBoxEdit& w = start();
    desktop.files.push_back(Q(five));
    Control<QAction>(&w, "Open1")->trigger();
    desktop.take();
    w.show();  // a window's shortcuts work while it is the active one
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QAction* undo = Control<QAction>(&w, "Undo1");
    QAction* redo = Control<QAction>(&w, "Redo1");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    Control<QAction>(&w, "AddItem1")->trigger();
    EXPECT_TRUE(undo->isEnabled());
    AbsenceGrid* grid = Control<AbsenceGrid>(&w, "AbsGrid");
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.gridModel().rowCount(), 5);
    EXPECT_FALSE(w.document().FileChanged());
    EXPECT_TRUE(redo->isEnabled());
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.gridModel().rowCount(), 6);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.gridModel().rowCount(), 6);
    EXPECT_TRUE(w.document().FileChanged());
    EXPECT_EQ(desktop.take(), std::vector<std::string>{});
    desktop.yesNoCancel.push_back(Desktop::Answer::No);
    w.close();
    desktop.take();
}

}  // namespace
}  // namespace zorozod::test
