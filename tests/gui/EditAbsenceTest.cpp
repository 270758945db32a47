/*
 * Tests the Edit Absence dialog on its own and as the main window opens it: key filtering in the
 * four time boxes, the last key they share, how the boxes are filled and marked yellow when
 * incomplete, length and code-page limits on typed and pasted text, what OK and Cancel give back,
 * and the dialog's layout and tab order. Controls are found by object name, through Control or
 * box(). The fixture shows the dialog without making it modal so keys can be sent to it directly;
 * the last test acts inside the modal dialog through OnNextModal.
 */
#include "Controls.h"
#include "MainWindowFixture.h"

#include "dialogs/EditAbsence.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace zorozod::test {
namespace {

class EditAbsence : public MainWindowTest {
protected:
    // Held by the fixture so the dialog outlives each edit() call; a second edit() destroys the
    // previous dialog.
    std::unique_ptr<TEditAbsenceForm> dialog;

    // The dialog on row r of `rows`, shown but not modal.
    TEditAbsenceForm& edit(const AbsenceTable& rows, int r = 1) {
        // The dialog is given the row's number and a copy of that row's cells.
        dialog = std::make_unique<TEditAbsenceForm>(nullptr, r, rows.row(r));
        dialog->show();
        return *dialog;
    }
    TEditAbsenceForm& editBlank() { return edit(test::Table({Row({"ANL", "Pilot", "AL", "Leave"})})); }

    EditBox* box(const std::string& name) { return dialog->findChild<EditBox*>(Q(name)); }
    // A box counts as incomplete when its background is the dialog's kIncomplete colour.
    static bool Yellow(const EditBox* b) { return b->background() == TEditAbsenceForm::kIncomplete; }
};

// Keys typed into one time box, from the text it holds: "\b" is Backspace.
struct KeyCase {
    // Object name of the time box typed into; one of the four keys of the columns map in the test.
    std::string box;
    // Text put in that box's cell before the dialog opens.
    std::string start;
    std::string keys;
    // Text the box must hold after the keys.
    std::string text;
    // Whether the box must still be marked incomplete afterwards.
    bool yellow;
};

class TimeKeys : public EditAbsence, public testing::WithParamInterface<KeyCase> {};

// The cursor is moved to the end so keys append to the start text; Backspace goes as a key press,
// every other character as typed text.
TEST_P(TimeKeys, TheBoxTakesOnlyWellFormedKeys) {
    const KeyCase& c = GetParam();
    AbsenceCells row = Row({"ANL", "Pilot", "AL", "Leave"});
    const std::map<std::string, int> columns = {
        {"OnEdit", kOnTime}, {"OffEdit", kOffTime}, {"CreditEdit", kCredit}, {"HardEdit", kHardTime}};
    row[static_cast<std::size_t>(columns.at(c.box))] = c.start;
    edit(test::Table({row}));
    EditBox* b = box(c.box);
    b->setFocus();
    b->setCursorPosition(static_cast<int>(b->text().size()));
    for (const char k : c.keys) {
        if (k == '\b') QTest::keyClick(b, Qt::Key_Backspace);
        else QTest::keyClicks(b, QString(QChar(k)));
    }
    EXPECT_EQ(b->text().toStdString(), c.text) << c.box << " \"" << c.start << "\" + \"" << c.keys << "\"";
    EXPECT_EQ(Yellow(b), c.yellow) << c.box << " \"" << c.start << "\" + \"" << c.keys << "\"";
}

// A first hour digit above 2 is refused and, after a 2, a second digit above 3, so "8" leaves the
// on box empty and "24" stops at "2". "12\b3" gives "123" in the credit box, whose hours are
// unlimited, but stays "12" in the on box.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeKeys,
    testing::Values(
        // hours of an on or off time: 00 to 23, the colon added after two digits
        KeyCase{"OnEdit", "", "8", "", true}, KeyCase{"OnEdit", "", "08", "08:", true},
        KeyCase{"OnEdit", "", "0830", "08:30", false}, KeyCase{"OffEdit", "", "3", "", true},
        KeyCase{"OffEdit", "", "2", "2", true}, KeyCase{"OnEdit", "2", "4", "2", true},
        KeyCase{"OnEdit", "2", "3", "23:", true}, KeyCase{"OffEdit", "1", "9", "19:", true},
        KeyCase{"OnEdit", "", ":30", ":30", false}, KeyCase{"OnEdit", "2:", "0", "2:0", true},
        // credit and hard times take any hours
        KeyCase{"CreditEdit", "", "12", "12:", true}, KeyCase{"CreditEdit", "", "12\b", "12", true},
        KeyCase{"CreditEdit", "", "12\b3", "123", true}, KeyCase{"HardEdit", "", "9", "9", true},
        KeyCase{"OnEdit", "", "12\b3", "12", true},
        // minutes: the first 0 to 5, at most two, a second colon only as the second
        KeyCase{"OnEdit", "12:", "6", "12:", true}, KeyCase{"OnEdit", "12:", ":", "12:", true},
        KeyCase{"OnEdit", "12:", "5", "12:5", true}, KeyCase{"OnEdit", "12:", "5:", "12:5:", false},
        KeyCase{"CreditEdit", "12:", "597", "12:59", false}, KeyCase{"HardEdit", "1:00", "0", "1:00", false},
        // nothing else: letters, spaces, signs, Enter
        KeyCase{"OnEdit", "", "a -+.", "", true}, KeyCase{"CreditEdit", "1", "x\r", "1", true},
        KeyCase{"HardEdit", "10:0", "Z", "10:0", true},
        // Backspace removes the added colon; no colon comes back after it
        KeyCase{"OffEdit", "", "17\b", "17", true}, KeyCase{"OffEdit", "", "17\b\b", "1", true}));

// LastKey is one field of the dialog for all time boxes: after Backspace in HardEdit, "12" pasted
// into CreditEdit gains no colon, and once "7" is typed in HardEdit the same paste into OnEdit
// does.
TEST_F(EditAbsence, TheTimeBoxesShareOneLastKey) {
    editBlank();
    // A Backspace in one box keeps the next change of another box from adding a colon.
    QTest::keyClick(box("HardEdit"), Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    box("CreditEdit")->paste();
    EXPECT_EQ(box("CreditEdit")->text(), "12");
    EXPECT_EQ(dialog->LastKey, '\b');
    QTest::keyClicks(box("HardEdit"), QStringLiteral("7"));
    box("OnEdit")->paste();
    EXPECT_EQ(box("OnEdit")->text(), "12:");
}

// Return, Escape and Enter reach neither button: the dialog stays open with no result, and neither
// button is default or auto-default.
TEST_F(EditAbsence, EnterAndEscPressNeitherButton) {
    TEditAbsenceForm& d = editBlank();
    QTest::keyClick(box("DescriptionEdit"), Qt::Key_Return);
    QTest::keyClick(box("DescriptionEdit"), Qt::Key_Escape);
    QTest::keyClick(box("OnEdit"), Qt::Key_Enter);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), 0);
    EXPECT_FALSE(
        Control<QPushButton>(&d, "Button1")->isDefault() || Control<QPushButton>(&d, "Button1")->autoDefault() ||
        Control<QPushButton>(&d, "Button2")->isDefault() || Control<QPushButton>(&d, "Button2")->autoDefault());
}

// Two-character on time "08" gains its colon on opening; "AB", the empty description, "08:", "7:3"
// and the empty hard time are yellow, while "AL" and "17:00" are complete. "Y" ticks a check box
// and "N" leaves it clear.
TEST_F(EditAbsence, OpeningFillsTheBoxesAndColoursThem) {
    TEditAbsenceForm& d =
        edit(test::Table({Row({"AB", "Cabin", "AL", "", "08", "17:00", "7:3", "", "Y", "N", "Y", "N"})}));
    EXPECT_TRUE(Control<QRadioButton>(&d, "CabinRadioButton")->isChecked());
    EXPECT_EQ(box("ThreeCharEdit")->text(), "AB");
    EXPECT_EQ(box("OnEdit")->text(), "08:");  // two characters gain their colon on opening
    EXPECT_EQ(box("OffEdit")->text(), "17:00");
    EXPECT_EQ(box("CreditEdit")->text(), "7:3");
    const std::vector<std::pair<std::string, bool>> colours = {
        {"ThreeCharEdit", true}, {"TwoCharEdit", false}, {"DescriptionEdit", true}, {"OnEdit", true},
        {"OffEdit", false},      {"CreditEdit", true},   {"HardEdit", true}};
    for (const auto& [name, yellow] : colours) EXPECT_EQ(Yellow(box(name)), yellow) << name;
    EXPECT_TRUE(Control<QCheckBox>(&d, "IsDutyCheckBox")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(&d, "IsCarsDutyCheckBox")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&d, "InsideWindowCheckBox")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(&d, "DisplayInToolBoxCheckBox")->isChecked());
    // every box shows the start of its text; typing at the end completes them
    for (const auto& [name, yellow] : colours) EXPECT_EQ(box(name)->cursorPosition(), 0) << name;
    // End is needed because every box opens with its cursor at 0.
    QTest::keyClick(box("ThreeCharEdit"), Qt::Key_End);
    QTest::keyClicks(box("ThreeCharEdit"), QStringLiteral("c"));
    QTest::keyClicks(box("DescriptionEdit"), QStringLiteral(" "));
    QTest::keyClick(box("OnEdit"), Qt::Key_End);
    QTest::keyClicks(box("OnEdit"), QStringLiteral("15"));
    EXPECT_EQ(box("ThreeCharEdit")->text(), "ABC");
    EXPECT_FALSE(Yellow(box("ThreeCharEdit")));
    EXPECT_FALSE(Yellow(box("DescriptionEdit")));
    EXPECT_FALSE(Yellow(box("OnEdit")));
    box("DescriptionEdit")->clear();
    EXPECT_TRUE(Yellow(box("DescriptionEdit")));
}

// The cursor's rectangle lying near the left edge shows the box is scrolled to the start of the
// text, not its end.
TEST_F(EditAbsence, ALongDescriptionShowsItsStart) {
    const std::string description = "Recurrent training in the simulator, " + std::string(150, 'x') + " the end";
    edit(test::Table({Row({"REC", "Pilot", "RC", description})}));
    EditBox* d = box("DescriptionEdit");
    EXPECT_EQ(d->text().toStdString(), description);
    EXPECT_EQ(d->cursorPosition(), 0);
    EXPECT_LT(d->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10);  // scrolled to the start
}

// The crew text "pilot " selects Cabin, which OK writes back; of "y", "Yes", "" and "Y" only "Y"
// stays Y, the others become N. The on time returns as "08:", and the error cell comes back as it
// was.
TEST_F(EditAbsence, OkGivesColumnsZeroToElevenBackValid) {
    AbsenceCells row = Row({"TRNG", "pilot ", "AL", "Type Rating", "08", "17:00", "", "0:00", "y", "Yes", "", "Y"});
    row[kErrors] = "errors stay as they were ";
    TEditAbsenceForm& d = edit(test::Table({ValidRow("ANL", "AN"), row}), 2);
    EXPECT_EQ(d.AbsenceRow, 2);
    EXPECT_TRUE(Control<QRadioButton>(&d, "CabinRadioButton")->isChecked());
    EXPECT_EQ(box("ThreeCharEdit")->text(), "TRNG");  // a longer text stays whole
    QTest::keyClick(box("ThreeCharEdit"), Qt::Key_End);
    QTest::keyClicks(box("ThreeCharEdit"), QStringLiteral("x"));
    EXPECT_EQ(box("ThreeCharEdit")->text(), "TRNG");  // but nothing more can be typed
    Control<QPushButton>(&d, "Button1")->click();
    EXPECT_FALSE(d.isVisible());
    ASSERT_TRUE(d.editedCells().has_value());
    EXPECT_EQ(*d.editedCells(), (AbsenceCells{"TRNG", "Cabin", "AL", "Type Rating", "08:", "17:00", "", "0:00", "N",
                                              "N", "N", "Y", "errors stay as they were "}));
}

// Cancel and closing the window both leave editedCells empty, whatever was changed in the boxes.
TEST_F(EditAbsence, CancelAndAnyOtherWayOutGiveNothingBack) {
    const AbsenceTable rows = test::Table({Row({"an", "Pilot", "AL", "Leave", "08"})});
    TEditAbsenceForm& d = edit(rows);
    QTest::keyClicks(box("DescriptionEdit"), QStringLiteral(" changed"));
    Control<QRadioButton>(&d, "CabinRadioButton")->setChecked(true);
    Control<QPushButton>(&d, "Button2")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.editedCells().has_value());
    TEditAbsenceForm& again = edit(rows);
    QTest::keyClicks(box("DescriptionEdit"), QStringLiteral(" changed"));
    again.close();
    EXPECT_FALSE(again.editedCells().has_value());
}

// The three-character box upper-cases and stops at three letters; a pasted line break is dropped,
// while the description keeps its case.
TEST_F(EditAbsence, TypedAndPastedTextFitsACell) {
    editBlank();
    EditBox* three = box("ThreeCharEdit");
    three->clear();
    QTest::keyClicks(three, QStringLiteral("abcd"));
    EXPECT_EQ(three->text(), "ABC");
    three->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("s\r\nk"));
    box("TwoCharEdit")->clear();
    box("TwoCharEdit")->paste();
    EXPECT_EQ(box("TwoCharEdit")->text(), "SK");
    QGuiApplication::clipboard()->setText(QStringLiteral("Sick\r\nLeave\nToday\r"));
    box("DescriptionEdit")->clear();
    box("DescriptionEdit")->paste();
    EXPECT_EQ(box("DescriptionEdit")->text(), "SickLeaveToday");
    // the on time has no length limit, the other time boxes take five characters
    QGuiApplication::clipboard()->setText(QStringLiteral("123456789"));
    box("OnEdit")->paste();
    box("OffEdit")->paste();
    EXPECT_EQ(box("OnEdit")->text(), "123456789");
    EXPECT_EQ(box("OffEdit")->text(), "12345");
    QTest::keyClicks(box("DescriptionEdit"), QStringLiteral(" mixed Case"));
    EXPECT_EQ(box("DescriptionEdit")->text(), "SickLeaveToday mixed Case");
    // what the toolbox's code page cannot hold is not taken, typed or pasted; what it can is kept byte for byte
    box("DescriptionEdit")->clear();
    // Each character is sent as a key event carrying only its text, so the box filters by the
    // character, not by the key.
    for (const QChar ch : QString::fromUtf8("Cong\u00e9 \u20ac\u0416\u2603")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box("DescriptionEdit"), &press);  // as a keyboard of any layout types it
    }
    // The characters the code page lacks are dropped, leaving the two spaces that surrounded them
    // side by side.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" \u5047\u671f \u2018Zo\u00eb\u2019"));
    box("DescriptionEdit")->paste();
    EXPECT_EQ(box("DescriptionEdit")->text().toStdString(),
              QString::fromUtf8("Cong\u00e9 \u20ac  \u2018Zo\u00eb\u2019").toStdString());
    Control<QPushButton>(dialog, "Button1")->click();
    ASSERT_TRUE(dialog->editedCells().has_value());
    // The cell holds the description in the code page's bytes after OK.
    EXPECT_EQ((*dialog->editedCells())[kDescription], "Cong\xe9 \x80  \x91Zo\xeb\x92");
}

// Checks the design: title, size, position, no close button or system menu, the crew radio buttons
// inside the "Crew Type" group, Pilot checked for a Pilot row, and the tab order from
// ThreeCharEdit.
TEST_F(EditAbsence, TheDialogIsMadeAsDesigned) {
    TEditAbsenceForm& d = editBlank();
    EXPECT_EQ(d.windowTitle(), "Edit Absence");
    EXPECT_EQ(d.size(), QSize(177, 363));
    EXPECT_EQ(d.pos(), QPoint(220, 147));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(Control<QGroupBox>(&d, "GroupBox1")->title(), "Crew Type");
    EXPECT_EQ(Control<QRadioButton>(&d, "PilotRadioButton")->parent(), Control<QGroupBox>(&d, "GroupBox1"));
    EXPECT_TRUE(Control<QRadioButton>(&d, "PilotRadioButton")->isChecked());
    std::vector<std::string> order;
    QWidget* at = Control<EditBox>(&d, "ThreeCharEdit");
    for (int i = 0; i < 13; ++i, at = at->nextInFocusChain()) {
        while (!(at->focusPolicy() & Qt::TabFocus)) at = at->nextInFocusChain();
        const auto* check = qobject_cast<QAbstractButton*>(at);
        order.push_back(check ? check->text().toStdString() : at->objectName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ThreeCharEdit", "TwoCharEdit", "DescriptionEdit", "OnEdit", "OffEdit",
                                               "CreditEdit", "HardEdit", "Is Duty", "Is CARs Duty",
                                               "Inside Blocking Window", "Display In ZoroZod", "OK", "Cancel"}));
}

// The modal handler turns row 1's code into SCK, row 2's code, and presses OK or Cancel. Either
// button marks the document changed, but only OK's value makes both rows duplicates; the grid is
// read at row 0 and column kErrors - 1 for the table's row 1 error cell.
TEST_F(EditAbsence, AfterEitherButtonTheMainWindowValidatesAndMarksTheDocument) {
    for (const bool ok : {true, false}) {
        TCVToolBoxEdit& w = openWith("rows.box", test::Table({ValidRow("ANL", "AL"), ValidRow("SCK", "SK")}));
        OnNextModal([ok](QWidget* modal) {
            auto* d = qobject_cast<TEditAbsenceForm*>(modal);
            ASSERT_NE(d, nullptr);
            Control<EditBox>(d, "ThreeCharEdit")->clear();
            QTest::keyClicks(Control<EditBox>(d, "ThreeCharEdit"), QStringLiteral("sck"));
            (ok ? Control<QPushButton>(d, "Button1") : Control<QPushButton>(d, "Button2"))->click();
        });
        // Selecting row 2 and then row 1 opens nothing; only the second press on row 1 opens the
        // dialog.
        press(2);  // the first press on a row selects it, the second edits it
        press(1);
        EXPECT_FALSE(w.document().FileChanged()) << ok;
        press(1);
        EXPECT_TRUE(w.document().FileChanged()) << ok;
        const std::string expected = ok ? "Duplicate 3 Char Code. " : "";
        EXPECT_EQ(w.absences().cell(1, kErrors), expected) << ok;
        EXPECT_EQ(w.absences().cell(2, kErrors), expected) << ok;
        EXPECT_EQ(w.gridModel().data(w.gridModel().index(0, kErrors - 1)).toString().toStdString(), expected) << ok;
    }
}

}  // namespace
}  // namespace zorozod::test
