// What every desktop editor of its kind has: the keys of the commands, Find,
// the rows with errors one after another, the whole Errors text, columns the
// planner can widen, a toolbox dropped on the window, windows and boxes that
// always fit.
#include "Controls.h"
#include "MainWindowFixture.h"
#include "dialogs/EditAbsence.h"
#include "platform/QtDesktop.h"
#include "print/Printing.h"

#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

StoredValue Int(const char* name, int v) { return {name, StoredValue::Type::Integer, v, {}}; }

class Comforts : public MainWindowTest {
protected:
    // The window with this table open, active, so that its keys work.
    TCVToolBoxEdit& active(const AbsenceTable& table) {
        TCVToolBoxEdit& w = openWith("crew.box", table);
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    AbsenceGrid* grid() { return Control<AbsenceGrid>(window, "AbsGrid"); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* to = nullptr) {
        QWidget* target = to ? to : static_cast<QWidget*>(grid());
        // as a desktop does after a dialog closes, the main window is the active one again (its keys work there)
        if (!window->isActiveWindow()) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        QTest::keyClick(target, k, modifiers);
        // QTest's release of Shift says Shift is still down: the application would take the next key as shifted
        if (modifiers & Qt::ShiftModifier) QTest::keyRelease(target, Qt::Key_Shift);
    }
    QString note() { return Control<QStatusBar>(window, "StatusBar1")->currentMessage(); }
    QString errorsCount() {
        QCoreApplication::processEvents();  // the count follows a change once the change is done
        return Control<QLabel>(window, "ErrorsCount")->text();
    }
    // A row with a fault of its own: its on time is no time.
    static AbsenceCells Faulty(const std::string& three, const std::string& two) {
        AbsenceCells row = ValidRow(three, two);
        row[kOnTime] = "25:99";
        return row;
    }
    // The next modal window's class name, once it has opened, and closed at once.
    std::shared_ptr<std::string> closeNextModal() {
        auto seen = std::make_shared<std::string>();
        OnNextModal([seen](QWidget* modal) {
            *seen = modal->metaObject()->className();
            if (auto* d = qobject_cast<TEditAbsenceForm*>(modal)) Control<QPushButton>(d, "Button2")->click();
            else if (auto* p = qobject_cast<TPrintingForm*>(modal)) Control<QAction>(p, "Close1")->trigger();
        });
        return seen;
    }
};

TEST_F(Comforts, EachKeyDoesWhatItsItemDoes) {
    TCVToolBoxEdit& w = active(FiveAbsences());
    // Insert: Add Item; Delete: Delete Item, of the selected row
    key(Qt::Key_Insert);
    EXPECT_EQ(w.absences().absenceCount(), 6);
    w.selectRow(6);
    key(Qt::Key_Delete);
    EXPECT_EQ(w.absences().absenceCount(), 5);
    EXPECT_EQ(desktop.take(), std::vector<std::string>{});
    // Ctrl+S: Save, here with nothing to ask
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w.document().FileChanged());
    EXPECT_EQ(desktop.take(), std::vector<std::string>{});
    // Ctrl+Shift+S: Save As, its dialog
    desktop.files.push_back(kCancelled);
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(desktop.take(), std::vector<std::string>{"save"});
    // F2 and Return: the Edit Absence dialog on the selected row, as the second press
    w.selectRow(2);
    for (const Qt::Key k : {Qt::Key_F2, Qt::Key_Return}) {
        const auto seen = closeNextModal();
        key(k);
        EXPECT_EQ(*seen, "zorozod::TEditAbsenceForm") << k;
        EXPECT_EQ(w.document().EditRow(), 2) << k;
    }
    EXPECT_TRUE(w.document().FileChanged());  // as after the dialog's Cancel
    // Ctrl+P: the print preview
    const auto preview = closeNextModal();
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(*preview, "zorozod::TPrintingForm");
    // Ctrl+O and Ctrl+N: their questions about the changes first, then their dialogs
    desktop.yesNo.push_back(false);
    desktop.files.push_back(kCancelled);
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{"yesno: " + std::string(kSaveBeforeOpenQuestion), "open: "}));
    desktop.yesNo.push_back(true);
    desktop.yesNoCancel.push_back(Desktop::Answer::Cancel);
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{"yesno: " + std::string(kNewFileQuestion),
                                                        "yesnocancel: " + std::string(kSaveChangesQuestion)}));
    EXPECT_EQ(w.absences().absenceCount(), 5);
    // Ctrl+Q: Exit, its question first
    desktop.yesNoCancel.push_back(Desktop::Answer::No);
    key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(desktop.take(), std::vector<std::string>{"yesnocancel: " + std::string(kSaveChangesQuestion)});
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Comforts, FindSelectsTheNextRowHoldingTheTextInAnyCellAndWrapsAround) {
    AbsenceTable table = FiveAbsences();
    table.setCell(2, kDescription, "Sick Leave");
    table.setCell(4, kDescription, "Sick leave, long");
    table.appendRow(ValidRow("A05", "B6"));  // a duplicate 3-char code: its Errors say so
    TCVToolBoxEdit& w = active(table);
    QToolBar* bar = Control<QToolBar>(&w, "FindBar");
    QLineEdit* field = Control<QLineEdit>(&w, "FindEdit");
    EXPECT_FALSE(bar->isVisible());
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("SICK"));
    key(Qt::Key_Return, Qt::NoModifier, field);  // letters of either case match
    EXPECT_EQ(w.selectedRow(), 2);
    EXPECT_EQ(note(), "");
    EXPECT_TRUE(field->hasFocus());
    key(Qt::Key_F3);
    EXPECT_EQ(w.selectedRow(), 4);
    key(Qt::Key_F3);  // past the last row, on from the first
    EXPECT_EQ(w.selectedRow(), 2);
    EXPECT_EQ(note(), "Went on from the first absence");
    key(Qt::Key_F3, Qt::ShiftModifier);  // and back
    EXPECT_EQ(w.selectedRow(), 4);
    EXPECT_EQ(note(), "Went on from the last absence");
    key(Qt::Key_Return, Qt::ShiftModifier, field);
    EXPECT_EQ(w.selectedRow(), 2);
    // the Errors cell too
    field->clear();
    QTest::keyClicks(field, QStringLiteral("duplicate 3"));
    key(Qt::Key_Return, Qt::NoModifier, field);
    EXPECT_EQ(w.selectedRow(), 5);
    // Delete in the field deletes a character, not a row
    key(Qt::Key_End, Qt::NoModifier, field);
    key(Qt::Key_Backspace, Qt::NoModifier, field);
    key(Qt::Key_Home, Qt::NoModifier, field);
    key(Qt::Key_Delete, Qt::NoModifier, field);
    EXPECT_EQ(field->text(), "uplicate ");
    EXPECT_EQ(w.absences().absenceCount(), 6);
    field->setText(QStringLiteral("Parental"));
    key(Qt::Key_Return, Qt::NoModifier, field);
    EXPECT_EQ(w.selectedRow(), 5);
    EXPECT_EQ(note(), "\"Parental\" is in no absence");
    // Esc puts the bar away and gives the grid the keyboard
    key(Qt::Key_Escape, Qt::NoModifier, field);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(grid()->hasFocus());
    EXPECT_FALSE(w.document().FileChanged());
    EXPECT_EQ(desktop.take(), std::vector<std::string>{});
}

TEST_F(Comforts, NextErrorGoesFromOneFaultyRowToTheNextAndTheStatusBarCountsThem) {
    AbsenceTable table = FiveAbsences();
    table.setRow(2, Faulty("A02", "B2"));
    table.setRow(4, Faulty("A04", "B4"));
    TCVToolBoxEdit& w = active(table);
    EXPECT_EQ(errorsCount(), "2 absences with errors");
    key(Qt::Key_F8);
    EXPECT_EQ(w.selectedRow(), 2);
    key(Qt::Key_F8);
    EXPECT_EQ(w.selectedRow(), 4);
    EXPECT_EQ(note(), "");
    key(Qt::Key_F8);
    EXPECT_EQ(w.selectedRow(), 2);
    EXPECT_EQ(note(), "Went on from the first absence");
    key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(w.selectedRow(), 4);
    EXPECT_EQ(w.document().LastClickedRow(), 1);  // as the arrow keys: no press
    key(Qt::Key_Delete);
    EXPECT_EQ(errorsCount(), "1 absence with errors");
    key(Qt::Key_F8);
    EXPECT_EQ(w.selectedRow(), 2);
    key(Qt::Key_Delete);
    EXPECT_EQ(errorsCount(), "");
    key(Qt::Key_F8);
    EXPECT_EQ(note(), "No absence has errors");
    key(Qt::Key_Z, Qt::ControlModifier);  // Undo brings a faulty row back, and the count
    EXPECT_EQ(errorsCount(), "1 absence with errors");
    desktop.yesNoCancel.push_back(Desktop::Answer::No);
    w.close();
    desktop.take();
}

TEST_F(Comforts, TheErrorsTextIsWholeInItsTooltipAndColumnsWidenByTheirBorders) {
    AbsenceTable table = FiveAbsences();
    table.setRow(3, Faulty("A03", "B3"));
    TCVToolBoxEdit& w = active(table);
    const QModelIndex errors = w.gridModel().index(2, kErrors - 1);
    EXPECT_EQ(w.gridModel().data(errors, Qt::ToolTipRole).toString().toStdString(), w.absences().cell(3, kErrors));
    EXPECT_FALSE(w.gridModel().data(w.gridModel().index(0, kErrors - 1), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(w.gridModel().data(w.gridModel().index(2, 1), Qt::ToolTipRole).isValid());
    // a heading's right border dragged 80 pixels to the right
    QHeaderView* headings = grid()->horizontalHeader();
    const int before = grid()->columnWidth(2);
    const QPoint border(headings->sectionViewportPosition(2) + before - 1, headings->height() / 2);
    QTest::mousePress(headings->viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(headings->viewport(), border + QPoint(40, 0));
    QTest::mouseMove(headings->viewport(), border + QPoint(80, 0));
    QTest::mouseRelease(headings->viewport(), Qt::LeftButton, {}, border + QPoint(80, 0));
    EXPECT_EQ(grid()->columnWidth(2), before + 80);
    // a new window has the designed widths again
    window.reset();
    TCVToolBoxEdit& again = start();
    EXPECT_EQ(Control<AbsenceGrid>(&again, "AbsGrid")->columnWidth(2), before);
}

// A drop of what a file manager drags, URLs of local files, at the middle of
// `over`, delivered as the system delivers it: to the window, which gives
// it to the widget under it that takes drops.
void Drop(QWidget* over, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QWindow* window = over->window()->windowHandle();
    const QPoint at = over->mapTo(over->window(), over->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

TEST_F(Comforts, AToolboxDroppedOnTheWindowOpensAsOpenWouldOpenIt) {
    TCVToolBoxEdit& w = active(FiveAbsences());
    const std::string other = writeBox("other.box", test::Table({ValidRow("ZZZ", "ZZ")}));
    const std::string text = dir.file("notes.txt");
    WriteFile(text, "not a toolbox\r\n");
    fs::create_directory(PathOf(dir.file("folder.box")));
    const auto url = [](const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); };
    // anything but one regular file is not for the editor
    for (const QList<QUrl>& ignored : {QList<QUrl>{url(dir.file("folder.box"))}, QList<QUrl>{url(other), url(other)},
                                       QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.box"))}}) {
        Drop(grid(), ignored);
        EXPECT_EQ(desktop.take(), std::vector<std::string>{});
        EXPECT_EQ(w.absences().absenceCount(), 5);
    }
    // a file that is no toolbox: Open's message, nothing changed, Last Dir written
    Drop(grid(), {url(text)});
    EXPECT_EQ(desktop.take().size(), 1u);
    EXPECT_EQ(w.absences().absenceCount(), 5);
    EXPECT_EQ(storedText("Last Dir"), text);
    // with changes: Open's question first; then the file is the document's
    Control<QAction>(&w, "AddItem1")->trigger();
    desktop.yesNo.push_back(false);
    Drop(grid()->viewport(), {url(other)});
    EXPECT_EQ(desktop.take(), std::vector<std::string>{"yesno: " + std::string(kSaveBeforeOpenQuestion)});
    EXPECT_EQ(Codes(w.absences()), std::vector<std::string>{"ZZZ"});
    EXPECT_EQ(w.windowTitle().toStdString(), "ZoroZod Editor - " + other);
    EXPECT_FALSE(w.document().FileChanged());
    EXPECT_EQ(storedText("Last Dir"), other);
}

TEST_F(Comforts, EveryWindowFitsWhollyOnItsScreenAndAMaximisedOneKeepsItsNormalPlace) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // a placement whose bottom edge lies off the screen
    storeSettings({Int("X", 100), Int("Y", screen.height() - 200), Int("W", 700), Int("H", 450)});
    TCVToolBoxEdit& w = start();
    QTRY_VERIFY(screen.contains(w.frameGeometry()));
    EXPECT_EQ(w.size(), QSize(700, 450));
    EXPECT_EQ(w.x(), 100);
    // maximised, it stores the place it has when it is not
    w.move(40, 50);
    w.resize(640, 420);
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    w.close();
    EXPECT_EQ(storedInt("X"), 40);
    EXPECT_EQ(storedInt("Y"), 50);
    EXPECT_EQ(storedInt("W"), 640);
    EXPECT_EQ(storedInt("H"), 420);
    // a window shown where it would hang off the screen (the print preview) is brought onto it
    TCVToolBoxEdit& again = start();
    TPrintingForm preview(&again, desktop, {}, again.document().printJobTitle());
    preview.move(screen.right() - 100, screen.bottom() - 100);
    preview.show();
    QTRY_VERIFY(screen.contains(preview.frameGeometry()));
}

TEST(MessageBoxes, AreWideEnoughForTheirCaption) {
    QtDesktop desktop;
    const QString caption = QStringLiteral("Corvane ZoroZod Edit");
    int width = 0;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            width = box->width();
            box->button(QMessageBox::Ok)->click();
        }
    });
    desktop.notify(caption, QStringLiteral("Error in LIS File."));
    EXPECT_GT(width, QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) + 100);
}

}  // namespace
}  // namespace zorozod::test
