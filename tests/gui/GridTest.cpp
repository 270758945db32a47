#include "Controls.h"
#include "MainWindowFixture.h"

#include "dialogs/EditAbsence.h"

#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace zorozod::test {
namespace {

class Grid : public MainWindowTest {
protected:
    TCVToolBoxEdit& openFive() { return openWith("five.box", FiveAbsences()); }
    // Marks every Errors cell, so that a validation pass shows.
    void markErrors(TCVToolBoxEdit& w) {
        for (int r = 1; r <= w.absences().absenceCount(); ++r) {
            AbsenceCells row = w.absences().row(r);
            row[kErrors] = "mark ";
            w.document().setRow(r, row);
        }
    }
    bool editedAfterValidation(TCVToolBoxEdit& w) {
        return w.document().FileChanged() && w.absences().cell(1, kErrors).empty();
    }
    // The Edit Absence dialog that the next press opens: which row it edits, then Cancel.
    void cancelNextEdit() {
        auto row = std::make_shared<int>(0);
        edited_ = row;
        OnNextModal([row](QWidget* modal) {
            auto* dialog = qobject_cast<TEditAbsenceForm*>(modal);
            ASSERT_NE(dialog, nullptr);
            *row = dialog->AbsenceRow;
            Control<QPushButton>(dialog, "Button2")->click();
        });
    }
    int editedRow() const { return edited_ ? *edited_ : 0; }
    std::shared_ptr<int> edited_;
};

TEST_F(Grid, ASecondPressOnARowEditsIt) {
    TCVToolBoxEdit& w = openFive();
    markErrors(w);
    press(4);
    EXPECT_EQ(w.selectedRow(), 4);
    EXPECT_EQ(w.document().LastClickedRow(), 4);
    EXPECT_FALSE(w.document().FileChanged());
    cancelNextEdit();
    press(4);
    EXPECT_EQ(w.document().EditRow(), 4);
    EXPECT_EQ(editedRow(), 4);
    EXPECT_TRUE(editedAfterValidation(w));
}

TEST_F(Grid, PressesOnDifferentRowsEditNothing) {
    TCVToolBoxEdit& w = openFive();
    markErrors(w);
    press(4);
    press(5);
    press(3);
    EXPECT_EQ(w.document().LastClickedRow(), 3);
    EXPECT_FALSE(w.document().FileChanged());
    EXPECT_EQ(w.absences().cell(1, kErrors), "mark ");
}

TEST_F(Grid, AfterOpenOnePressOnRowOneEdits) {
    TCVToolBoxEdit& w = openFive();
    markErrors(w);
    cancelNextEdit();
    press(1);
    EXPECT_EQ(w.document().EditRow(), 1);
    EXPECT_EQ(editedRow(), 1);
    EXPECT_TRUE(editedAfterValidation(w));
}

TEST_F(Grid, AnyButtonCountsButOnlyTheMainOneMovesTheSelection) {
    TCVToolBoxEdit& w = openFive();
    markErrors(w);
    w.selectRow(2);
    press(4, Qt::RightButton);
    EXPECT_EQ(w.selectedRow(), 2);
    EXPECT_EQ(w.document().LastClickedRow(), 4);
    cancelNextEdit();
    press(4, Qt::MiddleButton);
    EXPECT_EQ(w.document().EditRow(), 2);
    EXPECT_EQ(editedRow(), 2);  // the selected row, which the other buttons did not move
    EXPECT_TRUE(editedAfterValidation(w));
}

TEST_F(Grid, TheSecondPressOfADoubleClickCounts) {
    TCVToolBoxEdit& w = openFive();
    markErrors(w);
    const QPoint at = Control<AbsenceGrid>(&w, "AbsGrid")->visualRect(w.gridModel().index(2, 3)).center();
    // a double click comes as a press, a release, then the double click itself
    QTest::mouseClick(Control<AbsenceGrid>(&w, "AbsGrid")->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(w.document().FileChanged());
    cancelNextEdit();
    QTest::mouseDClick(Control<AbsenceGrid>(&w, "AbsGrid")->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w.document().EditRow(), 3);
    EXPECT_EQ(editedRow(), 3);
    EXPECT_TRUE(editedAfterValidation(w));
}

TEST_F(Grid, TheHeadingsTheFixedColumnAndEmptySpaceAreNoCells) {
    TCVToolBoxEdit& w = openFive();
    markErrors(w);
    press(2);
    QHeaderView* fixed = Control<AbsenceGrid>(&w, "AbsGrid")->verticalHeader();
    QHeaderView* headings = Control<AbsenceGrid>(&w, "AbsGrid")->horizontalHeader();
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, QPoint(10, fixed->sectionViewportPosition(1) + 5));
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {}, QPoint(headings->sectionViewportPosition(2) + 5, 5));
    QTest::mouseClick(Control<AbsenceGrid>(&w, "AbsGrid")->viewport(), Qt::LeftButton, {},
                      QPoint(20, Control<AbsenceGrid>(&w, "AbsGrid")->viewport()->height() - 3));
    EXPECT_EQ(w.document().LastClickedRow(), 2);
    EXPECT_EQ(w.selectedRow(), 2);  // a fixed cell is never selected
    EXPECT_FALSE(w.document().FileChanged());
    // the highlight stays on the selected row: what Delete Item removes is what the planner sees
    AbsenceGrid* grid = Control<AbsenceGrid>(&w, "AbsGrid");
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, {}));
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    // a Ctrl press on the selected row, which would unselect it, leaves it selected too
    QTest::keyClick(grid, Qt::Key_Down);  // row 3 selected; the last press stays on row 2
    ASSERT_EQ(w.selectedRow(), 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid->visualRect(w.gridModel().index(2, 3)).center());
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, {}));
    EXPECT_EQ(w.selectedRow(), 3);
    // a press on the fixed column of the same row opens nothing either
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, QPoint(10, fixed->sectionViewportPosition(1) + 5));
    EXPECT_FALSE(w.document().FileChanged());
}

TEST_F(Grid, DraggingAFixedCellMovesTheRow) {
    TCVToolBoxEdit& w = openFive();
    markErrors(w);
    QHeaderView* fixed = Control<AbsenceGrid>(&w, "AbsGrid")->verticalHeader();
    // from the first row's fixed cell to the lower half of the fourth row's
    auto at = [&](int r, int dy) { return QPoint(10, fixed->sectionViewportPosition(r - 1) + dy); };
    QTest::mousePress(fixed->viewport(), Qt::LeftButton, {}, at(1, 10));
    for (int y = at(1, 10).y(); y <= at(4, 15).y(); y += 5) QTest::mouseMove(fixed->viewport(), QPoint(10, y));
    QTest::mouseRelease(fixed->viewport(), Qt::LeftButton, {}, at(4, 15));
    EXPECT_EQ(codes(), (std::vector<std::string>{"A02", "A03", "A04", "A01", "A05"}));
    // the rows really moved: the fixed column still shows them in order; the document has changed
    // (closing now asks), but nothing was validated and the title stays
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(fixed->logicalIndex(r - 1), r - 1);
    EXPECT_EQ(w.gridModel().headerData(3, Qt::Vertical).toString(), "A01");
    EXPECT_TRUE(w.document().FileChanged());
    EXPECT_EQ(w.absences().cell(1, kErrors), "mark ");
    EXPECT_EQ(w.windowTitle().toStdString(), "ZoroZod Editor - " + w.document().CurrentFileName());
    desktop.take();
    desktop.yesNoCancel.push_back(Desktop::Answer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(desktop.take(),
              std::vector<std::string>{"yesnocancel: Do you want to Save the Changes made to this File."});
}

TEST_F(Grid, TheKeyboardMovesThroughTheRowsFromTheStartAndAfterEveryCommand) {
    TCVToolBoxEdit& w = openFive();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), Control<AbsenceGrid>(&w, "AbsGrid"));
    auto key = [&](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        return w.selectedRow();
    };
    EXPECT_EQ(key(Qt::Key_Down), 2);
    EXPECT_EQ(key(Qt::Key_End), 5);
    EXPECT_EQ(key(Qt::Key_Up), 4);
    EXPECT_EQ(key(Qt::Key_Home), 1);
    EXPECT_EQ(key(Qt::Key_PageDown), 5);
    EXPECT_EQ(key(Qt::Key_PageUp), 1);
    EXPECT_EQ(w.document().LastClickedRow(), 1);  // the keyboard is no press
    EXPECT_FALSE(w.document().FileChanged());
    // a speed button, a command of a caption menu and a secondary window leave the keyboard with the grid
    QTest::mouseClick(Control<QToolBar>(&w, "SpeedButtonsToolBar")->widgetForAction(Control<QAction>(&w, "AddItem1")),
                      Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), Control<AbsenceGrid>(&w, "AbsGrid"));
    EXPECT_EQ(key(Qt::Key_End), 6);
    OnNextModal([](QWidget* about) { about->findChild<QPushButton*>()->click(); });
    Control<QAction>(&w, "About1")->trigger();
    EXPECT_EQ(w.focusWidget(), Control<AbsenceGrid>(&w, "AbsGrid"));
    w.activateWindow();  // as the window manager does when the box has gone
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(key(Qt::Key_Up), 5);
}

TEST_F(Grid, LeftAndRightGoFromCaptionMenuToCaptionMenu) {
    TCVToolBoxEdit& w = openFive();
    std::vector<QMenu*> seen;
    const std::vector<Qt::Key> keys = {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Escape};
    std::size_t next = 0;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!open || next >= keys.size()) return;
        if (seen.empty() || seen.back() != open || next == 0) seen.push_back(open);
        QTest::keyClick(open, keys[next++]);
    });
    steps.start(20);
    QTest::mouseClick(Control<QToolButton>(&w, "ToolButton10"), Qt::LeftButton);  // the File menu, until it closes
    for (int i = 0; i < 300 && next < keys.size(); ++i) QTest::qWait(10);
    QTest::qWait(50);
    steps.stop();
    EXPECT_EQ(seen, (std::vector<QMenu*>{Control<QMenu>(&w, "FileSync"), Control<QMenu>(&w, "Edit1"),
                                         Control<QMenu>(&w, "Help1"), Control<QMenu>(&w, "FileSync"),
                                         Control<QMenu>(&w, "Help1")}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
}  // namespace zorozod::test
