/*
 * Drives the main editor window's file and row commands through its menu actions and checks what
 * each leaves behind: the table, the current file name, the title, the changed flag, the stored
 * "Last Dir" setting and the log of prompts the desktop object records. Each test queues its
 * answers (desktop.yesNo, desktop.yesNoCancel, desktop.files) before triggering an action, and the
 * prompts use them up in that order. desktop.take() hands back the log recorded since the previous
 * take, so a test can discard its setup prompts and compare only its own.
 */
#include "MainWindowFixture.h"

#include "model/RowValidation.h"

namespace zorozod::test {
namespace {

// The exact text each question leaves in the log, after the kind of question it is; whole logs are
// compared, so one changed word fails every test that expects the question.
const std::string kSaveChanges = "yesnocancel: Do you want to Save the Changes made to this File.";
const std::string kNewQuestion = "yesno: Do you want to Create a New File.";
const std::string kSaveBeforeOpen =
    "yesno: Do you want to Save the Changes made to this File before Opening Another File";

// Each test gets five.box written afresh by SetUp, so tests that save over it do not affect one
// another.
class Commands : public MainWindowTest {
protected:
    std::string five;
    void SetUp() override { five = writeBox("five.box", FiveAbsences()); }

    // Opens five.box through the Open action as a user would; the fresh window is unchanged, so no
    // save question comes first, and the take afterwards drops the setup's log.
    TCVToolBoxEdit& openFive() {
        TCVToolBoxEdit& w = start();
        desktop.files.push_back(Q(five));
        w.Open1->trigger();
        desktop.take();
        return w;
    }
};

// The file on disk holds no error text, so the duplicate's error cell shows that Open validates
// after loading; LastClickedRow is set to 4 beforehand to show Open resets it along with the
// selection to row 1.
TEST_F(Commands, OpenLoadsValidatesAndRemembersTheFile) {
    AbsenceTable table = FiveAbsences();
    table.setCell(2, kThreeCharCode, "A01");  // a duplicate the file does not know of
    const std::string path = writeBox("dup.box", table);
    TCVToolBoxEdit& w = start();
    w.LastClickedRow = 4;
    desktop.files.push_back(Q(path));
    w.Open1->trigger();
    // Only the open dialog appears, because an unchanged document is not offered for saving.
    EXPECT_EQ(desktop.take(), std::vector<std::string>{"open: "});
    EXPECT_EQ(desktop.dialogs.back().filters.join('|').toStdString(),
              "Corvane Tool Box Absences (*.box)|All Files (*.*)");
    EXPECT_EQ(desktop.dialogs.back().defaultSuffix, "box");
    EXPECT_EQ(w.CurrentFileName, path);
    EXPECT_EQ(w.windowTitle().toStdString(), "ZoroZod Editor - " + path);
    EXPECT_EQ(w.absences().cell(1, kErrors), "Duplicate 3 Char Code. ");
    EXPECT_FALSE(w.FileChanged);
    EXPECT_EQ(w.selectedRow(), 1);
    EXPECT_EQ(w.LastClickedRow, 1);
    EXPECT_EQ(storedText("Last Dir"), path);
    // the next Open starts where this one chose
    desktop.files.push_back(kCancelled);
    w.Open1->trigger();
    EXPECT_EQ(desktop.dialogs.back().initialPath.toStdString(), path);
    // a "Last Dir" that cannot be read, or is empty, leaves the dialog's folder where it was
    for (const StoredValue& unusable : {StoredValue{"Last Dir", StoredValue::Type::Integer, 1, {}},
                                        StoredValue{"Last Dir", StoredValue::Type::Text, 0, ""}}) {
        // The unusable value replaces the stored "Last Dir" (an integer first, then empty text),
        // and the dialog still starts at the last chosen path.
        storeSettings({unusable});
        desktop.files.push_back(kCancelled);
        w.Open1->trigger();
        EXPECT_EQ(desktop.dialogs.back().initialPath.toStdString(), path);
    }
    desktop.take();
}

TEST_F(Commands, OpenCancelledChangesNothing) {
    TCVToolBoxEdit& w = openFive();
    const AbsenceTable before = w.absences();
    TempDir other;
    // The open dialog returns no file: table, name and stored folder stay those of five.box.
    desktop.files.push_back(kCancelled);
    w.Open1->trigger();
    EXPECT_EQ(w.absences(), before);
    EXPECT_EQ(w.CurrentFileName, five);
    EXPECT_EQ(storedText("Last Dir"), five);
}

// refused.box holds only the first line and is refused as not a toolbox; short.box says two items
// but ends before them, and missing.box does not exist, so both give the opening error. AddItem
// first marks the document changed so each Open asks about saving.
TEST_F(Commands, OpenOfAFileThatIsNotAToolboxOrCannotBeReadChangesNothing) {
    test::WriteFile(dir.file("refused.box"), "CVToolBox\r\n");
    test::WriteFile(dir.file("short.box"), "CVToolBox\r\nv001\r\nd\r\nNumItems\r\n2\r\nx\r\nEndOfFile\r\n");
    TCVToolBoxEdit& w = openFive();
    w.AddItem1->trigger();
    w.LastClickedRow = 3;
    const AbsenceTable before = w.absences();
    for (const auto& [name, message] : std::vector<std::pair<std::string, std::string_view>>{
             {"refused.box", kNotAToolBoxMessage}, {"short.box", kErrorOpeningFileMessage},
             {"missing.box", kErrorOpeningFileMessage}}) {
        // No to saving first lets the open go ahead with the changes kept in memory.
        desktop.yesNo.push_back(false);
        desktop.files.push_back(Q(dir.file(name)));
        w.Open1->trigger();
        EXPECT_EQ(desktop.take(), (std::vector<std::string>{kSaveBeforeOpen, "open: ", "notify: " + std::string(message)}));
        EXPECT_EQ(w.absences(), before) << name;
        EXPECT_EQ(w.CurrentFileName, five) << name;
        EXPECT_EQ(w.windowTitle().toStdString(), "ZoroZod Editor - " + five) << name;
        EXPECT_TRUE(w.FileChanged) << name;
        EXPECT_EQ(w.LastClickedRow, 3) << name;
        EXPECT_EQ(storedText("Last Dir"), dir.file(name));  // written whatever the load gave
    }
}

// A table with no absences leaves nothing selected (selectedRow 0), so Delete refuses, while Add
// still works and gives the first row.
TEST_F(Commands, OpenOfAFileWithoutAbsencesLeavesAnEmptyTable) {
    const std::string empty = writeBox("empty.box", AbsenceTable{});
    TCVToolBoxEdit& w = start();
    desktop.files.push_back(Q(empty));
    w.Open1->trigger();
    EXPECT_EQ(w.absences().absenceCount(), 0);
    EXPECT_EQ(w.CurrentFileName, empty);
    EXPECT_EQ(w.selectedRow(), 0);
    w.DeleteItem1->trigger();
    EXPECT_EQ(desktop.take().back(), "notify: You Need to Select a Row to Delete First");
    w.AddItem1->trigger();
    EXPECT_EQ(w.absences().absenceCount(), 1);
}

// Yes saves the six rows into five.box, with the notice that they hold errors, before the open
// dialog appears and other.box replaces the table.
TEST_F(Commands, OpenAsksToSaveChangesFirst) {
    TCVToolBoxEdit& w = openFive();
    w.AddItem1->trigger();
    const std::string other = writeBox("other.box", test::Table({ValidRow("ZZZ", "ZZ")}));
    desktop.yesNo.push_back(true);
    desktop.files.push_back(Q(other));
    w.Open1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{kSaveBeforeOpen, "notify: There are Errors in the Absences. "
                                                        "Please Correct them before Importing into Corvane. Saving File",
                                                        "open: "}));
    EXPECT_EQ(ReadToolBoxFile(five).table.absenceCount(), 6);
    EXPECT_EQ(codes(), std::vector<std::string>{"ZZZ"});
}

// The document is untitled, so Yes has to go through the save dialog; if no file results, the
// command that asked stops there.
TEST_F(Commands, AYesThatSavesNothingStopsTheCommand) {
    TCVToolBoxEdit& w = start();
    w.AddItem1->trigger();
    const AbsenceTable before = w.absences();
    // Open: Yes, then the Save As dialog cancelled: no open dialog follows
    desktop.yesNo.push_back(true);
    desktop.files.push_back(kCancelled);
    w.Open1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{kSaveBeforeOpen, "save"}));
    // New: Yes, Yes, cancelled: nothing is cleared
    desktop.yesNo.push_back(true);
    desktop.yesNoCancel.push_back(Desktop::Answer::Yes);
    desktop.files.push_back(kCancelled);
    w.New1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{kNewQuestion, kSaveChanges, "save"}));
    EXPECT_EQ(w.absences(), before);
    EXPECT_TRUE(w.FileChanged);
    // and a save that fails: its error, and nothing cleared either
    desktop.yesNo.push_back(true);
    desktop.yesNoCancel.push_back(Desktop::Answer::Yes);
    // The folder does not exist, so the file cannot be created and the save reports an error
    // instead of writing.
    desktop.files.push_back(Q(dir.file("no/such/folder/x.box")));
    w.New1->trigger();
    EXPECT_EQ(desktop.take().back(), "error: Cannot create file " + dir.file("no/such/folder/x.box"));
    EXPECT_EQ(w.absences(), before);
    EXPECT_TRUE(w.FileChanged);
}

// New first asks whether to create a new file; only a changed document is then asked about saving,
// with Cancel stopping and No discarding the changes.
TEST_F(Commands, NewClearsTheDocumentWhenAnswered) {
    TCVToolBoxEdit& w = openFive();
    w.LastClickedRow = 3;
    w.EditRow = 2;
    desktop.yesNo.push_back(false);
    w.New1->trigger();
    EXPECT_EQ(w.absences().absenceCount(), 5);  // No at the first question changes nothing
    w.AddItem1->trigger();
    // changed: Yes, then No
    desktop.yesNo.push_back(true);
    desktop.yesNoCancel.push_back(Desktop::Answer::Cancel);
    w.New1->trigger();
    EXPECT_EQ(w.absences().absenceCount(), 6);
    // Drops the log of the cancelled round so the next comparison holds only the final New.
    desktop.take();
    desktop.yesNo.push_back(true);
    desktop.yesNoCancel.push_back(Desktop::Answer::No);
    w.New1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{kNewQuestion, kSaveChanges}));
    EXPECT_EQ(w.absences().absenceCount(), 1);
    EXPECT_EQ(w.absences().row(1), AbsenceRow{});
    EXPECT_EQ(w.CurrentFileName, "");
    EXPECT_EQ(w.windowTitle(), "ZoroZod Editor - Untitled");
    EXPECT_FALSE(w.FileChanged);
    // New clears the table but leaves LastClickedRow and EditRow as they were.
    EXPECT_EQ(w.LastClickedRow, 3);
    EXPECT_EQ(w.EditRow, 2);
    EXPECT_EQ(ReadToolBoxFile(five).table, FiveAbsences());  // No: the file is untouched
}

// Deleting row 5 leaves four rows; Yes writes them into five.box before the table is cleared to
// one empty row.
TEST_F(Commands, NewOnAChangedDocumentCanSaveItFirst) {
    TCVToolBoxEdit& w = openFive();
    w.selectRow(5);
    w.DeleteItem1->trigger();
    desktop.yesNo.push_back(true);
    desktop.yesNoCancel.push_back(Desktop::Answer::Yes);
    w.New1->trigger();
    EXPECT_EQ(ReadToolBoxFile(five).table.absenceCount(), 4);
    EXPECT_EQ(w.absences().absenceCount(), 1);
    EXPECT_EQ(w.windowTitle(), "ZoroZod Editor - Untitled");
}

// Row 3 is given a stale error text; after Add it is gone, showing every row is validated again.
// The new row's error matches what validation gives an empty row on its own.
TEST_F(Commands, AddItemAppendsAnEmptyRowAndValidatesAll) {
    TCVToolBoxEdit& w = openFive();
    AbsenceRow stale = w.absences().row(3);
    stale[kErrors] = "stale ";
    w.gridModel().setRowCells(3, stale);
    w.selectRow(2);
    const QString title = w.windowTitle();
    w.AddItem1->trigger();
    EXPECT_EQ(w.absences().absenceCount(), 6);
    EXPECT_EQ(w.absences().cell(3, kErrors), "");
    AbsenceTable alone = test::Table({AbsenceRow{}});
    ValidateAllRows(alone);
    EXPECT_EQ(w.absences().cell(6, kErrors), alone.cell(1, kErrors));
    EXPECT_TRUE(w.FileChanged);
    EXPECT_EQ(w.selectedRow(), 2);
    EXPECT_EQ(w.windowTitle(), title);
}

// Rows 3 and 4 both hold A03 and carry the duplicate error; deleting row 3 moves the second A03
// up, and its error stays because Delete does not validate.
TEST_F(Commands, DeleteItemRemovesTheSelectedRowWithoutValidating) {
    AbsenceTable table = FiveAbsences();
    table.setCell(4, kThreeCharCode, "A03");
    ValidateAllRows(table);
    const std::string path = writeBox("dup.box", table);
    TCVToolBoxEdit& w = start();
    desktop.files.push_back(Q(path));
    w.Open1->trigger();
    w.selectRow(3);
    w.DeleteItem1->trigger();
    EXPECT_EQ(codes(), (std::vector<std::string>{"A01", "A02", "A03", "A05"}));
    EXPECT_EQ(w.selectedRow(), 3);
    EXPECT_TRUE(w.FileChanged);
    EXPECT_EQ(w.absences().cell(3, kErrors), "Duplicate 3 Char Code. ");  // until the next full pass
    w.selectRow(4);
    w.DeleteItem1->trigger();
    EXPECT_EQ(w.selectedRow(), 3);  // the new last row
    w.DeleteItem1->trigger();
    w.DeleteItem1->trigger();
    EXPECT_EQ(codes(), std::vector<std::string>{"A01"});
    // Cleared so the refused delete can be seen to leave the document unmarked.
    w.FileChanged = false;
    w.DeleteItem1->trigger();
    EXPECT_EQ(desktop.take().back(), "notify: You Must Have at least One Absence");
    EXPECT_EQ(codes(), std::vector<std::string>{"A01"});
    EXPECT_FALSE(w.FileChanged);
}

// Two empty rows fail validation, so the save logs the error notice after the dialog; the file is
// still written and becomes the current file.
TEST_F(Commands, SaveAsWritesUnderTheNewNameAndRetitles) {
    TCVToolBoxEdit& w = start();
    w.AddItem1->trigger();  // two empty rows: errors
    const std::string path = dir.file("new.box");
    desktop.files.push_back(Q(path));
    w.SaveAs1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{"save", "notify: There are Errors in the Absences. Please "
                                                        "Correct them before Importing into Corvane. Saving File"}));
    // The save dialog offers a single filter, unlike the open dialog's two.
    EXPECT_EQ(desktop.dialogs.back().filters.join('|').toStdString(), "Corvane Toolbox Absences (*.box)");
    EXPECT_EQ(desktop.dialogs.back().defaultSuffix, "box");
    EXPECT_EQ(ReadToolBoxFile(path).table, w.absences());
    EXPECT_EQ(w.CurrentFileName, path);
    EXPECT_EQ(w.windowTitle().toStdString(), "ZoroZod Editor - " + path);
    EXPECT_FALSE(w.FileChanged);
    EXPECT_EQ(storedText("Last Dir"), path);
    // cancelled: nothing changes
    w.AddItem1->trigger();
    desktop.files.push_back(kCancelled);
    w.SaveAs1->trigger();
    EXPECT_EQ(w.CurrentFileName, path);
    EXPECT_TRUE(w.FileChanged);
}

// five.box is a file, so nothing can be created under it; the new name is kept in CurrentFileName,
// while the title and "Last Dir" still show five.box.
TEST_F(Commands, SaveAsThatFailsKeepsTheNewNameButNotTheTitle) {
    TCVToolBoxEdit& w = openFive();
    const std::string bad = dir.file("five.box/under/a/file.box");
    desktop.files.push_back(Q(bad));
    w.SaveAs1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{"save", "error: Cannot create file " + bad}));
    EXPECT_EQ(w.CurrentFileName, bad);
    EXPECT_EQ(w.windowTitle().toStdString(), "ZoroZod Editor - " + five);
    EXPECT_EQ(storedText("Last Dir"), five);
}

// A refused close stores no window placement, which the missing "X" shows; clearing
// CurrentFileName makes Yes go through the save dialog.
TEST_F(Commands, CloseAsksAboutChanges) {
    TCVToolBoxEdit& w = openFive();
    w.AddItem1->trigger();
    // Cancel: the window stays, nothing is written
    desktop.yesNoCancel.push_back(Desktop::Answer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.FileChanged);
    EXPECT_FALSE(storedInt("X"));
    // Yes on a save that cannot end in a file: the window stays
    w.CurrentFileName.clear();
    desktop.yesNoCancel.push_back(Desktop::Answer::Yes);
    desktop.files.push_back(kCancelled);
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(storedInt("X"));
    desktop.yesNoCancel.push_back(Desktop::Answer::Yes);
    desktop.files.push_back(Q(dir.file("gone/x.box")));
    EXPECT_FALSE(w.close());
    EXPECT_EQ(desktop.take().back(), "error: Cannot create file " + dir.file("gone/x.box"));
    // No: the program ends, the file on disk untouched, the placement stored
    desktop.yesNoCancel.push_back(Desktop::Answer::No);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(ReadToolBoxFile(five).table, FiveAbsences());
    // The window's width is stored under "W" once the close goes ahead.
    EXPECT_EQ(storedInt("W"), w.width());
}

// Exit closes like the title bar: Yes saves the six rows, then the window hides.
TEST_F(Commands, CloseWithYesSavesAndExitCloses) {
    TCVToolBoxEdit& w = openFive();
    w.AddItem1->trigger();
    desktop.yesNoCancel.push_back(Desktop::Answer::Yes);
    w.Exit1->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ReadToolBoxFile(five).table.absenceCount(), 6);
    // unchanged: no question at all
    TCVToolBoxEdit& again = start();
    again.Exit1->trigger();
    EXPECT_FALSE(again.isVisible());
    // The log still holds the first window's question and error notice; the unchanged second
    // window adds nothing.
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{kSaveChanges, "notify: There are Errors in the Absences. "
                                                        "Please Correct them before Importing into Corvane. Saving File"}));
}

}  // namespace
}  // namespace zorozod::test

namespace zorozod::test {
namespace {

// A file where the store's folder was makes writing "Last Dir" fail; the load has already
// finished, so the error follows the open dialog and the document is still loaded and unchanged.
TEST_F(Commands, OpenReportsALastDirThatCannotBeStoredAfterLoading) {
    TCVToolBoxEdit& w = start();
    std::filesystem::remove_all(dir.path() / "store");
    test::WriteFile(dir.file("store"), "a file where the store's folder was");
    desktop.files.push_back(Q(five));
    w.Open1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{"open: ", "error: Failed to set data for 'Last Dir'"}));
    EXPECT_EQ(w.CurrentFileName, five);
    EXPECT_EQ(w.absences().absenceCount(), 5);
    EXPECT_FALSE(w.FileChanged);
}

}  // namespace
}  // namespace zorozod::test
