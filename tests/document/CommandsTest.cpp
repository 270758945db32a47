// The commands of the File and Edit menus, the second press and close, as
// flows of the document with scripted answers.
#include "DocumentFixture.h"

#include "model/Validation.h"

namespace zorozod::test {
namespace {

// The exact texts the scripted prompts log, each prefixed by its kind of prompt ("yesnocancel",
// "yesno", "notify"); the tests compare prompts.take() against them, so any change in the
// document's wording must be made here too.
const std::string kSaveChanges = "yesnocancel: Do you want to Save the Changes made to this File.";
const std::string kNewQuestion = "yesno: Do you want to Create a New File.";
const std::string kSaveBeforeOpen =
    "yesno: Do you want to Save the Changes made to this File before Opening Another File";
const std::string kWarning =
    "notify: There are Errors in the Absences. Please Correct them before Importing into Corvane. Saving File";
// The window placement passed to close; CloseAsksAboutChanges reads its four numbers back as the
// stored "X", "Y", "W" and "H" (100, 250, 640, 480) once close lets the program end.
const ScreenRect kPlacement{100, 250, 640, 480};

// The tests push answers into prompts before each command that asks, then drive the document
// through run; DocumentFlow's TearDown fails the test if a pushed answer was never used.
class Commands : public DocumentFlow {
protected:
    // The path of five.box, written afresh from FiveAbsences before each test, so tests that save
    // over it all start from the same five rows.
    std::string five;
    void SetUp() override { five = writeBox("five.box", FiveAbsences()); }

    // Returns a started document with five.box open and the prompt log emptied, so a test's later
    // take() sees only its own prompts. The file answer is pushed before run because open takes it
    // from prompts.files.
    Document& openFive() {
        Document& d = start();
        prompts.files.push_back(five);
        run(&Document::open);
        prompts.take();
        return d;
    }
};

// The file is written with row 2 duplicating row 1's code but with no error text, so the duplicate
// message in row 1 can only come from open validating the loaded table.
TEST_F(Commands, OpenLoadsValidatesAndRemembersTheFile) {
    AbsenceTable table = FiveAbsences();
    table.setCell(2, kThreeCharCode, "A01");  // a duplicate the file does not know of
    const std::string path = writeBox("dup.box", table);
    Document& d = start();
    // A press on row 4 before opening; the later checks show that open sets both the selection and
    // the last pressed row back to 1.
    d.press(4);
    prompts.files.push_back(path);
    run(&Document::open);
    // The document is unchanged, so no save question comes first; only the open dialog's entry is
    // logged.
    EXPECT_EQ(prompts.take(), std::vector<std::string>{"open: "});
    EXPECT_EQ(prompts.dialogs.back().filters,
              (std::vector<std::string>{"Corvane Tool Box Absences (*.box)", "All Files (*.*)"}));
    EXPECT_EQ(prompts.dialogs.back().defaultSuffix, "box");
    EXPECT_EQ(d.CurrentFileName(), path);
    EXPECT_EQ(d.title(), "ZoroZod Editor - " + path);
    EXPECT_EQ(d.table().cell(1, kErrors), "Duplicate 3 Char Code. ");
    EXPECT_FALSE(d.FileChanged());
    EXPECT_EQ(d.selectedRow(), 1);
    EXPECT_EQ(d.LastClickedRow(), 1);
    // "Last Dir" holds the full path of the chosen file, not its folder.
    EXPECT_EQ(storedText("Last Dir"), path);
    // the next Open starts where this one chose
    prompts.files.push_back(kCancel);
    run(&Document::open);
    EXPECT_EQ(prompts.dialogs.back().initialPath, path);
    // a "Last Dir" that cannot be read, or is empty, leaves the dialog's folder where it was
    for (const StoredValue& unusable : {StoredValue{"Last Dir", StoredValue::Type::Integer, 1, {}},
                                        StoredValue{"Last Dir", StoredValue::Type::Text, 0, ""}}) {
        storeSettings({unusable});
        prompts.files.push_back(kCancel);
        run(&Document::open);
        EXPECT_EQ(prompts.dialogs.back().initialPath, path);
    }
    // Drops the dialog entries logged by the loop so that nothing is left in the log.
    prompts.take();
}

// On an unchanged document, cancelling asks nothing (no yesNo answer is pushed) and leaves the
// table, the name and the stored "Last Dir" as openFive set them.
TEST_F(Commands, OpenCancelledChangesNothing) {
    Document& d = openFive();
    const AbsenceTable before = d.table();
    prompts.files.push_back(kCancel);
    run(&Document::open);
    EXPECT_EQ(d.table(), before);
    EXPECT_EQ(d.CurrentFileName(), five);
    EXPECT_EQ(storedText("Last Dir"), five);
}

TEST_F(Commands, OpenOfAFileThatIsNotAToolboxOrCannotBeReadChangesNothing) {
    // refused.box has only the header line; short.box has a header and a count of 2 but only one
    // item line before EndOfFile. The expected messages show the first is refused as not a toolbox
    // and the second fails as a read.
    WriteFile(dir.file("refused.box"), "CVToolBox\r\n");
    WriteFile(dir.file("short.box"), "CVToolBox\r\nv001\r\nd\r\nNumItems\r\n2\r\nx\r\nEndOfFile\r\n");
    Document& d = openFive();
    // addItem and press(3) make the document changed and its last pressed row 3, so each failed
    // open can be shown to keep these as well as the table.
    d.addItem();
    d.press(3);
    const AbsenceTable before = d.table();
    for (const auto& [name, message] :
         std::vector<std::pair<std::string, std::string_view>>{{"refused.box", kNotAToolBoxMessage},
                                                               {"short.box", kErrorOpeningFileMessage},
                                                               {"missing.box", kErrorOpeningFileMessage}}) {
        // No to saving first; the open dialog still follows, then the load's notice. One answer of
        // each kind is pushed per file, so none is left for TearDown.
        prompts.yesNo.push_back(false);
        prompts.files.push_back(dir.file(name));
        run(&Document::open);
        EXPECT_EQ(prompts.take(),
                  (std::vector<std::string>{kSaveBeforeOpen, "open: ", "notify: " + std::string(message)}));
        EXPECT_EQ(d.table(), before) << name;
        EXPECT_EQ(d.CurrentFileName(), five) << name;
        EXPECT_EQ(d.title(), "ZoroZod Editor - " + five) << name;
        EXPECT_TRUE(d.FileChanged()) << name;
        EXPECT_EQ(d.LastClickedRow(), 3) << name;
        EXPECT_EQ(storedText("Last Dir"), dir.file(name));  // written whatever the load gave
    }
}

// openFile takes the path directly: no dialog, and no save question, even though addItem changed
// the document. On failure the start-up state remains: untitled, two rows, changed.
TEST_F(Commands, AFileFromTheCommandLineOpensAsOpenDoesAfterItsDialog) {
    WriteFile(dir.file("refused.box"), "not a toolbox\r\n");
    struct Case {
        std::string name;
        std::vector<std::string> shown;
        bool opened;
    };
    for (const Case& c :
         {Case{"five.box", {}, true}, Case{"refused.box", {"notify: " + std::string(kNotAToolBoxMessage)}, false},
          Case{"missing.box", {"notify: " + std::string(kErrorOpeningFileMessage)}, false}}) {
        SCOPED_TRACE(c.name);
        // Empty settings before each case, so every case starts with nothing stored; start then
        // replaces the previous case's document.
        storeSettings({});
        Document& d = start();
        d.addItem();  // no question: the file opens as Open opens the file its dialog gave
        run(&Document::openFile, dir.file(c.name));
        EXPECT_EQ(prompts.take(), c.shown);
        EXPECT_EQ(d.CurrentFileName(), c.opened ? dir.file(c.name) : "");
        EXPECT_EQ(d.title(), c.opened ? "ZoroZod Editor - " + dir.file(c.name) : "ZoroZod Editor - Untitled");
        // 2 on failure: the start-up document's single empty row plus the row addItem appended.
        EXPECT_EQ(d.table().absenceCount(), c.opened ? 5 : 2);
        EXPECT_EQ(d.FileChanged(), !c.opened);
        EXPECT_EQ(storedText("Last Dir"), dir.file(c.name));  // written whatever the load gave
    }
}

// An empty table loads as no rows with selectedRow 0, which deleteItem treats as no selection;
// addItem still works and gives one row.
TEST_F(Commands, OpenOfAFileWithoutAbsencesLeavesAnEmptyTable) {
    Document& d = openWith("empty.box", AbsenceTable{});
    EXPECT_EQ(d.table().absenceCount(), 0);
    EXPECT_EQ(d.CurrentFileName(), dir.file("empty.box"));
    EXPECT_EQ(d.selectedRow(), 0);
    run(&Document::deleteItem);
    EXPECT_EQ(prompts.take().back(), "notify: You Need to Select a Row to Delete First");
    d.addItem();
    EXPECT_EQ(d.table().absenceCount(), 1);
}

// Yes saves five.box before the dialog opens. The added empty row has errors, so the save shows
// kWarning, and five.box then holds six rows while the table becomes other.box's one row.
TEST_F(Commands, OpenAsksToSaveChangesFirst) {
    Document& d = openFive();
    d.addItem();
    const std::string other = writeBox("other.box", Table({ValidRow("ZZZ", "ZZ")}));
    prompts.yesNo.push_back(true);
    prompts.files.push_back(other);
    run(&Document::open);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{kSaveBeforeOpen, kWarning, "open: "}));
    EXPECT_EQ(ReadToolBoxFile(five).table.absenceCount(), 6);
    EXPECT_EQ(codes(), std::vector<std::string>{"ZZZ"});
}

// "save" is the Save As dialog's log entry. It is asked for because the untitled document has no
// name, and when no file results the command ends there.
TEST_F(Commands, AYesThatSavesNothingStopsTheCommand) {
    Document& d = start();
    d.addItem();
    const AbsenceTable before = d.table();
    // Open: Yes, then the Save As dialog cancelled: no open dialog follows
    prompts.yesNo.push_back(true);
    prompts.files.push_back(kCancel);
    run(&Document::open);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{kSaveBeforeOpen, "save"}));
    // New: Yes, Yes, cancelled: nothing is cleared
    prompts.yesNo.push_back(true);
    prompts.yesNoCancel.push_back(Prompts::Answer::Yes);
    prompts.files.push_back(kCancel);
    run(&Document::newDocument);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{kNewQuestion, kSaveChanges, "save"}));
    EXPECT_EQ(d.table(), before);
    EXPECT_TRUE(d.FileChanged());
    // and a save that fails: its error, and nothing cleared either
    prompts.yesNo.push_back(true);
    prompts.yesNoCancel.push_back(Prompts::Answer::Yes);
    // A path under folders that do not exist, so creating the file fails with the "Cannot create
    // file" error.
    prompts.files.push_back(dir.file("no/such/folder/x.box"));
    run(&Document::newDocument);
    EXPECT_EQ(prompts.take().back(), "error: Cannot create file " + dir.file("no/such/folder/x.box"));
    EXPECT_EQ(d.table(), before);
    EXPECT_TRUE(d.FileChanged());
}

// New resets the table to one empty row, the name, the title, the changed flag and the selection
// to 1, but keeps LastClickedRow (3) and EditRow (2) from the earlier presses.
TEST_F(Commands, NewClearsTheDocumentWhenAnswered) {
    Document& d = openFive();
    d.select(2);
    d.press(3);
    d.press(3);  // the second press edits the selected row: row 2, left with Cancel
    EXPECT_EQ(prompts.take(), std::vector<std::string>{"edit: 2"});
    prompts.yesNo.push_back(false);
    run(&Document::newDocument);
    EXPECT_EQ(d.table().absenceCount(), 5);  // No at the first question changes nothing
    d.addItem();
    // changed: Yes, then Cancel, then No
    prompts.yesNo.push_back(true);
    // Cancel at the save question stops New: all six rows remain.
    prompts.yesNoCancel.push_back(Prompts::Answer::Cancel);
    run(&Document::newDocument);
    EXPECT_EQ(d.table().absenceCount(), 6);
    prompts.take();
    prompts.yesNo.push_back(true);
    prompts.yesNoCancel.push_back(Prompts::Answer::No);
    run(&Document::newDocument);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{kNewQuestion, kSaveChanges}));
    EXPECT_EQ(d.table().absenceCount(), 1);
    EXPECT_EQ(d.table().row(1), AbsenceCells{});
    EXPECT_EQ(d.CurrentFileName(), "");
    EXPECT_EQ(d.title(), "ZoroZod Editor - Untitled");
    EXPECT_FALSE(d.FileChanged());
    EXPECT_EQ(d.selectedRow(), 1);
    EXPECT_EQ(d.LastClickedRow(), 3);
    EXPECT_EQ(d.EditRow(), 2);
    EXPECT_EQ(ReadToolBoxFile(five).table, FiveAbsences());  // No: the file is untouched
}

// Deleting row 5 marks the document changed; Yes at both questions writes the four remaining rows
// to five.box before clearing.
TEST_F(Commands, NewOnAChangedDocumentCanSaveItFirst) {
    Document& d = openFive();
    d.select(5);
    run(&Document::deleteItem);
    prompts.yesNo.push_back(true);
    prompts.yesNoCancel.push_back(Prompts::Answer::Yes);
    run(&Document::newDocument);
    EXPECT_EQ(ReadToolBoxFile(five).table.absenceCount(), 4);
    EXPECT_EQ(d.table().absenceCount(), 1);
    EXPECT_EQ(d.title(), "ZoroZod Editor - Untitled");
    prompts.take();
}

// Row 3's errors cell gets a stale text without validation. After addItem it is empty, which shows
// addItem validates every row. The new row is compared with what ValidateAllRows gives a lone
// empty row, so the test does not fix the message text.
TEST_F(Commands, AddItemAppendsAnEmptyRowAndValidatesAll) {
    Document& d = openFive();
    AbsenceCells stale = d.table().row(3);
    stale[kErrors] = "stale ";
    d.setRow(3, stale);
    d.select(2);
    const std::string title = d.title();
    d.addItem();
    EXPECT_EQ(d.table().absenceCount(), 6);
    EXPECT_EQ(d.table().cell(3, kErrors), "");
    AbsenceTable alone = Table({AbsenceCells{}});
    ValidateAllRows(alone);
    EXPECT_EQ(d.table().cell(6, kErrors), alone.cell(1, kErrors));
    EXPECT_TRUE(d.FileChanged());
    EXPECT_EQ(d.selectedRow(), 2);
    EXPECT_EQ(d.title(), title);
}

// Row 4 is given A03, duplicating row 3, and both are validated. Deleting row 3 moves the old row
// 4 up into its place, still carrying its message although no duplicate remains.
TEST_F(Commands, DeleteItemRemovesTheSelectedRowWithoutValidating) {
    AbsenceTable table = FiveAbsences();
    table.setCell(4, kThreeCharCode, "A03");
    ValidateAllRows(table);
    Document& d = openWith("dup.box", table);
    d.select(3);
    run(&Document::deleteItem);
    EXPECT_EQ(codes(), (std::vector<std::string>{"A01", "A02", "A03", "A05"}));
    EXPECT_EQ(d.selectedRow(), 3);
    EXPECT_TRUE(d.FileChanged());
    EXPECT_EQ(d.table().cell(3, kErrors), "Duplicate 3 Char Code. ");  // until the next full pass
    // Deleting the last of four rows moves the selection to the new last row, 3; the next two
    // deletes remove rows 3 and then 2, leaving only A01.
    d.select(4);
    run(&Document::deleteItem);
    EXPECT_EQ(d.selectedRow(), 3);  // the new last row
    run(&Document::deleteItem);
    run(&Document::deleteItem);
    EXPECT_EQ(codes(), std::vector<std::string>{"A01"});
    // The document has a file name, so save writes with no dialog and clears FileChanged. The
    // refused delete that follows can then be shown not to mark the document changed.
    run(&Document::save);  // the document as it is now, unchanged
    prompts.take();
    run(&Document::deleteItem);
    EXPECT_EQ(prompts.take().back(), "notify: You Must Have at least One Absence");
    EXPECT_EQ(codes(), std::vector<std::string>{"A01"});
    EXPECT_FALSE(d.FileChanged());
}

// Save As lists one filter, spelled "Toolbox" where Open's is "Tool Box"; each list is checked
// exactly as it is.
TEST_F(Commands, SaveAsWritesUnderTheNewNameAndRetitles) {
    Document& d = start();
    d.addItem();  // two empty rows: errors
    const std::string path = dir.file("new.box");
    prompts.files.push_back(path);
    run(&Document::saveAs);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{"save", kWarning}));
    EXPECT_EQ(prompts.dialogs.back().filters, std::vector<std::string>{"Corvane Toolbox Absences (*.box)"});
    EXPECT_EQ(prompts.dialogs.back().defaultSuffix, "box");
    EXPECT_EQ(ReadToolBoxFile(path).table, d.table());
    EXPECT_EQ(d.CurrentFileName(), path);
    EXPECT_EQ(d.title(), "ZoroZod Editor - " + path);
    EXPECT_FALSE(d.FileChanged());
    EXPECT_EQ(storedText("Last Dir"), path);
    // cancelled: nothing changes
    d.addItem();
    prompts.files.push_back(kCancel);
    run(&Document::saveAs);
    EXPECT_EQ(d.CurrentFileName(), path);
    EXPECT_TRUE(d.FileChanged());
    prompts.take();
}

// The path runs through five.box as if it were a folder, so creating the file fails.
// CurrentFileName still takes the new path, while the title and "Last Dir" keep five.box.
TEST_F(Commands, SaveAsThatFailsKeepsTheNewNameButNotTheTitle) {
    Document& d = openFive();
    const std::string bad = dir.file("five.box/under/a/file.box");
    prompts.files.push_back(bad);
    run(&Document::saveAs);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{"save", "error: Cannot create file " + bad}));
    EXPECT_EQ(d.CurrentFileName(), bad);
    EXPECT_EQ(d.title(), "ZoroZod Editor - " + five);
    EXPECT_EQ(storedText("Last Dir"), five);
}

// run returns close's result: true when the program may end. A false storedInt("X") means no
// placement has been stored yet.
TEST_F(Commands, CloseAsksAboutChanges) {
    Document& d = start();
    d.addItem();
    // Cancel: the window stays, nothing is written
    prompts.yesNoCancel.push_back(Prompts::Answer::Cancel);
    EXPECT_FALSE(run(&Document::close, kPlacement));
    EXPECT_TRUE(d.FileChanged());
    EXPECT_FALSE(storedInt("X"));
    // Yes on a save that cannot end in a file: the window stays
    prompts.yesNoCancel.push_back(Prompts::Answer::Yes);
    prompts.files.push_back(kCancel);
    EXPECT_FALSE(run(&Document::close, kPlacement));
    EXPECT_FALSE(storedInt("X"));
    prompts.yesNoCancel.push_back(Prompts::Answer::Yes);
    prompts.files.push_back(dir.file("gone/x.box"));
    EXPECT_FALSE(run(&Document::close, kPlacement));
    EXPECT_EQ(prompts.take().back(), "error: Cannot create file " + dir.file("gone/x.box"));
    // No: the program ends, the file on disk untouched, the placement stored
    prompts.yesNoCancel.push_back(Prompts::Answer::No);
    EXPECT_TRUE(run(&Document::close, kPlacement));
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
    EXPECT_EQ(storedInt("X"), 100);
    EXPECT_EQ(storedInt("Y"), 250);
    EXPECT_EQ(storedInt("W"), 640);
    EXPECT_EQ(storedInt("H"), 480);
}

// Yes writes six rows to five.box (with the warning for the empty row). A fresh start() document
// is unchanged, so it closes with no prompt at all.
TEST_F(Commands, CloseWithYesSavesAndAnUnchangedDocumentClosesWithoutAQuestion) {
    Document& d = openFive();
    d.addItem();
    prompts.yesNoCancel.push_back(Prompts::Answer::Yes);
    EXPECT_TRUE(run(&Document::close, kPlacement));
    EXPECT_EQ(ReadToolBoxFile(five).table.absenceCount(), 6);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{kSaveChanges, kWarning}));
    start();
    EXPECT_TRUE(run(&Document::close, kPlacement));
    EXPECT_EQ(prompts.take(), std::vector<std::string>{});
}

// breakStore makes writes to the settings fail. The load still completes; the failure to store
// "Last Dir" is reported after the dialog, and the document stays open and unchanged.
TEST_F(Commands, OpenReportsALastDirThatCannotBeStoredAfterLoading) {
    Document& d = start();
    breakStore();
    prompts.files.push_back(five);
    run(&Document::open);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{"open: ", "error: Failed to set data for 'Last Dir'"}));
    EXPECT_EQ(d.CurrentFileName(), five);
    EXPECT_EQ(d.table().absenceCount(), 5);
    EXPECT_FALSE(d.FileChanged());
}

// The second press on a row: the Edit Absence dialog on the selected row,
// then, whatever button closed it, every row validated and the document
// changed.
TEST_F(Commands, TheSecondPressEditsTheSelectedRowThenValidatesAll) {
    // Two valid rows with different codes. OK changes row 1's code to SCK, duplicating row 2, so
    // both get the duplicate message; Cancel keeps ANL, and both rows stay free of errors.
    struct Case {
        std::string name;
        bool ok;
        std::string errors;  // of rows 1 and 2 afterwards
    };
    for (const Case& c : {Case{"OK", true, "Duplicate 3 Char Code. "}, Case{"Cancel", false, ""}}) {
        SCOPED_TRACE(c.name);
        Document& d = openWith("rows.box", Table({ValidRow("ANL", "AL"), ValidRow("SCK", "SK")}));
        prompts.edit = [&](const AbsenceCells& cells) -> std::optional<AbsenceCells> {
            if (!c.ok) return std::nullopt;
            AbsenceCells edited = cells;
            edited[kThreeCharCode] = "SCK";
            return edited;
        };
        d.press(2);  // a press elsewhere first: row 1 was the last pressed after Open
        d.select(1);
        // After the press on row 2, this press on row 1 is a first press: no dialog opens and the
        // document stays unchanged. The next press on the same row opens the edit.
        d.press(1);
        EXPECT_FALSE(d.FileChanged());
        d.press(1);
        EXPECT_EQ(prompts.take(), std::vector<std::string>{"edit: 1"});
        EXPECT_EQ(d.EditRow(), 1);
        // Set even when the dialog was cancelled, since validation runs whatever button closed it.
        EXPECT_TRUE(d.FileChanged());
        EXPECT_EQ(d.table().cell(1, kErrors), c.errors);
        EXPECT_EQ(d.table().cell(2, kErrors), c.errors);
        EXPECT_EQ(d.table().cell(1, kThreeCharCode), c.ok ? "SCK" : "ANL");
    }
}

// After open, row 1 counts as the last pressed, so press(1) is a second press. The table is empty,
// so no row is selected: no dialog opens and EditRow stays 0, yet the document is marked changed.
TEST_F(Commands, ASecondPressWithoutASelectedRowOpensNothingButStillValidates) {
    Document& d = openWith("empty.box", AbsenceTable{});
    d.press(1);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{});
    EXPECT_EQ(d.EditRow(), 0);
    EXPECT_TRUE(d.FileChanged());
}

// Row 1 is given the errors text "mark " without validation. moveRow(1, 4) puts A01 fourth,
// shifting A02 to A04 up, and the selection follows it to 4. False comes back when the row stays
// where it is, for row 0, and for a target of 6 in a five-row table.
TEST_F(Commands, AMovedRowChangesTheDocumentAndTakesItsSelectionAlong) {
    Document& d = openFive();
    AbsenceCells marked = d.table().row(1);
    marked[kErrors] = "mark ";
    d.setRow(1, marked);
    d.select(1);
    EXPECT_TRUE(d.moveRow(1, 4));
    EXPECT_EQ(codes(), (std::vector<std::string>{"A02", "A03", "A04", "A01", "A05"}));
    EXPECT_EQ(d.selectedRow(), 4);
    EXPECT_TRUE(d.FileChanged());
    EXPECT_EQ(d.table().cell(4, kErrors), "mark ");  // nothing validated
    EXPECT_FALSE(d.moveRow(2, 2));
    EXPECT_FALSE(d.moveRow(0, 2));
    EXPECT_FALSE(d.moveRow(1, 6));
}

}  // namespace
}  // namespace zorozod::test

namespace zorozod::test {
namespace {

// A file dropped on the window: Open's question about the changes, then the
// file opened as Open opens the file its dialog gives.
TEST_F(Commands, ADroppedFileOpensAfterOpensQuestion) {
    // Rewrites five.box; the first drop onto the unchanged document asks nothing and opens it.
    writeBox("five.box", FiveAbsences());
    const std::string question = "yesno: " + std::string(kSaveBeforeOpenQuestion);
    Document& d = openWith("other.box", test::Table({ValidRow("ZZZ", "ZZ")}));
    run(&Document::openDropped, dir.file("five.box"));  // no changes: no question
    EXPECT_EQ(prompts.take(), std::vector<std::string>{});
    EXPECT_EQ(d.CurrentFileName(), dir.file("five.box"));
    d.addItem();
    // No to the question: other.box opens without saving, the added row is lost, and "Last Dir"
    // becomes other.box.
    prompts.yesNo.push_back(false);
    run(&Document::openDropped, dir.file("other.box"));
    EXPECT_EQ(prompts.take(), std::vector<std::string>{question});
    EXPECT_EQ(codes(), std::vector<std::string>{"ZZZ"});
    EXPECT_FALSE(d.FileChanged());
    EXPECT_EQ(storedText("Last Dir"), dir.file("other.box"));
    // Yes saves first (the empty row added is an error, and Save says so), then opens
    d.addItem();
    prompts.yesNo.push_back(true);
    // Yes writes other.box with two rows (ZZZ and the added empty row) before five.box is opened.
    run(&Document::openDropped, dir.file("five.box"));
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{question, "notify: " + std::string(kErrorsWarning)}));
    EXPECT_EQ(ReadToolBoxFile(dir.file("other.box")).table.absenceCount(), 2);
    EXPECT_EQ(d.CurrentFileName(), dir.file("five.box"));
}

// F2 and Return: the selected row edited as the second press edits it; the
// last press is left as it was.
TEST_F(Commands, TheEditKeyEditsTheSelectedRowAsTheSecondPress) {
    // editSelectedRow edits the selected row, 3, rather than the last pressed one; LastClickedRow
    // stays 1, as open left it.
    Document& d = openWith("five.box", FiveAbsences());
    d.select(3);
    prompts.edit = [](const AbsenceCells& cells) {
        AbsenceCells changed = cells;
        changed[kDescription] = "Changed";
        return std::optional<AbsenceCells>(changed);
    };
    run(&Document::editSelectedRow);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{"edit: 3"});
    EXPECT_EQ(d.table().cell(3, kDescription), "Changed");
    EXPECT_EQ(d.EditRow(), 3);
    EXPECT_EQ(d.LastClickedRow(), 1);
    EXPECT_TRUE(d.FileChanged());
}

}  // namespace
}  // namespace zorozod::test
