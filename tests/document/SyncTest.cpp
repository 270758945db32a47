// The sync command as a flow of the document: the report chosen, the run,
// the validation, the log shown, and what a refused or broken report leaves.
#include "DocumentFixture.h"

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

// The exact notify text expected when a report is refused. The test below shows that a first line
// of "#HEADINGBEGIN# ", with a trailing space, is refused, while "#HEADINGBEGIN#" alone is
// accepted.
const std::string kNotValid =
    "[Corvane ZoroZod Edit] notify: File Not Valid. Transaction Reports must begin with #HEADINGBEGIN#";
// Expected for a report that breaks off partway, for a path that does not exist, and for a folder;
// each is followed by the log window.
const std::string kError = "[Corvane ZoroZod Edit] notify: Error in LIS File.";

// Each test opens the merge fixture's table and syncs it against the fixture's report.LIS, unless
// the test picks another file.
class SyncCommand : public DocumentFlow {
protected:
    const std::string fixture = std::string(ZOROZOD_FIXTURES) + "/sync/merge/";
    std::string report = fixture + "report.LIS";

    // Reads table.box from the fixture folder and opens that table under the name table.box.
    Document& openTable() { return openWith("table.box", ReadToolBoxFile(fixture + "table.box").table); }
};

TEST_F(SyncCommand, ARunMergesValidatesAndShowsTheLog) {
    Document& d = openTable();
    const std::string saved = ReadFile(d.CurrentFileName());
    // Selecting row 3 and pressing row 4 puts both away from row 1, so the checks below show that
    // a run moves both back to row 1.
    d.select(3);
    d.press(4);
    prompts.files.push_back(report);
    run(&Document::sync);
    // The prompts come in order: the file dialog, then the log window once validation is done.
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{"open: Sync from Transaction Report", "log"}));
    const FileChoice& dialog = prompts.dialogs.back();
    EXPECT_EQ(dialog.filters, (std::vector<std::string>{"Transaction Code Report (*.LIS)", "All Files (*.*)"}));
    EXPECT_EQ(dialog.defaultSuffix, "LIS");
    EXPECT_FALSE(dialog.mustExist);
    std::string expected = ReadFile(fixture + "expected.log");
    // The placeholder "@REPORT@" is 8 characters long, so the whole of it is replaced by the
    // chosen report's path.
    expected.replace(expected.find("@REPORT@"), 8, report);
    EXPECT_EQ(prompts.logs.back(), expected);
    EXPECT_EQ(prompts.logPaths.back(), report);
    EXPECT_EQ(codes(), (std::vector<std::string>{"ANL", "SCK", "SIM"}));
    EXPECT_TRUE(d.FileChanged());
    EXPECT_EQ(d.selectedRow(), 1);
    EXPECT_EQ(d.LastClickedRow(), 1);
    // After the merge, validation leaves the Errors cell empty in each of the three rows.
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(d.table().cell(r, kErrors), "") << r;
    EXPECT_EQ(storedText("Last Sync Dir"), report);
    // A sync marks the document as changed but leaves the file on disk untouched.
    EXPECT_EQ(ReadFile(d.CurrentFileName()), saved);  // nothing saved
    // the next run starts from the report, also when "Last Sync Dir" cannot be read then
    prompts.files.push_back(kCancel);
    run(&Document::sync);
    EXPECT_EQ(prompts.dialogs.back().initialPath, report);
    // Stores "Last Sync Dir" as an integer, which cannot be read as the path. The dialog still
    // opens at the report.
    storeSettings({StoredValue{"Last Sync Dir", StoredValue::Type::Integer, 1, {}}});
    prompts.files.push_back(kCancel);
    run(&Document::sync);
    EXPECT_EQ(prompts.dialogs.back().initialPath, report);
    prompts.take();
}

TEST_F(SyncCommand, CancellingTheDialogChangesNothing) {
    Document& d = openTable();
    const AbsenceTable before = d.table();
    prompts.files.push_back(kCancel);
    run(&Document::sync);
    EXPECT_EQ(d.table(), before);
    EXPECT_FALSE(d.FileChanged());
    EXPECT_FALSE(stored("Last Sync Dir"));
    prompts.take();
}

TEST_F(SyncCommand, AReportWithoutTheMarkerIsRefusedWithoutTheLog) {
    Document& d = openTable();
    const AbsenceTable before = d.table();
    // The marker followed by a space: this report is refused.
    WriteFile(dir.file("codes.LIS"), "#HEADINGBEGIN# \r\n#\r\n");
    prompts.files.push_back(dir.file("codes.LIS"));
    run(&Document::sync);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{"open: Sync from Transaction Report", kNotValid}));
    EXPECT_EQ(d.table(), before);
    EXPECT_FALSE(d.FileChanged());
    EXPECT_FALSE(stored("Last Sync Dir"));
}

TEST_F(SyncCommand, AReportThatBreaksOffLeavesTheDocumentAsItWas) {
    Document& d = openTable();
    d.select(3);
    d.press(4);
    const AbsenceTable before = d.table();
    std::string broken = ReadFile(report);
    // A line break inserted before "RSV" cuts the report off, so only the code SK has been
    // synchronised when the error occurs.
    broken.insert(broken.find("RSV"), "\r\n");
    WriteFile(dir.file("broken.LIS"), broken);
    // The three cases are a report that breaks off, a file that does not exist, and the folder
    // itself. Only the first writes any log lines before the error.
    for (const std::string& path : {dir.file("broken.LIS"), dir.file("missing.LIS"), dir.path().string()}) {
        SCOPED_TRACE(path);
        prompts.files.push_back(path);
        run(&Document::sync);
        EXPECT_EQ(prompts.take(), (std::vector<std::string>{"open: Sync from Transaction Report", kError, "log"}));
        const std::string logSoFar = path == dir.file("broken.LIS")
                                         ? "Processing Transaction Codes from " + path + "\nSynchronized Code SK\n"
                                         : "";
        EXPECT_EQ(prompts.logs.back(), logSoFar);
        EXPECT_EQ(d.table(), before);
        EXPECT_FALSE(d.FileChanged());
        // The selection and the press from before the run are both kept.
        EXPECT_EQ(d.selectedRow(), 3);
        EXPECT_EQ(d.LastClickedRow(), 4);
        EXPECT_FALSE(stored("Last Sync Dir"));
    }
}

TEST_F(SyncCommand, ALastSyncDirThatCannotBeStoredEndsTheCommandAfterTheMerge) {
    Document& d = openTable();
    // Makes storing a setting fail. By then the merge has already been made, so the codes and the
    // changed flag still show it, but no log window follows.
    breakStore();
    prompts.files.push_back(report);
    run(&Document::sync);  // no Sync Info window follows
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{"open: Sync from Transaction Report",
                                                        "error: Failed to set data for 'Last Sync Dir'"}));
    EXPECT_EQ(codes(), (std::vector<std::string>{"ANL", "SCK", "SIM"}));
    EXPECT_TRUE(d.FileChanged());
}

TEST_F(SyncCommand, ATableWithoutAbsencesKeepsItsSelectionState) {
    Document& d = openWith("empty.box", AbsenceTable{});
    // Presses row 7 of an empty table. After the sync the selection stays at 0 and the last press
    // stays at 7.
    d.press(7);
    // The marker followed by no codes.
    WriteFile(dir.file("none.LIS"), "#HEADINGBEGIN#\r\n#\r\n#\r\n");
    prompts.files.push_back(dir.file("none.LIS"));
    run(&Document::sync);
    EXPECT_EQ(d.table().absenceCount(), 0);
    EXPECT_EQ(d.selectedRow(), 0);
    EXPECT_EQ(d.LastClickedRow(), 7);
    EXPECT_TRUE(d.FileChanged());
    prompts.take();
}

TEST_F(SyncCommand, TheLogNamesTheReportAsTheFileSystemDoes) {
    openTable();
    const std::string folder = dir.file("Zo\xc3\xab");  // "Zoë", as the file system holds the name
    fs::create_directory(PathOf(folder));
    const std::string path = dir.file("Zo\xc3\xab/report.LIS");
    WriteFile(path, ReadFile(report));
    prompts.files.push_back(path);
    run(&Document::sync);
    // The log, the log path and the stored setting all hold the path byte for byte as it was
    // written.
    EXPECT_NE(prompts.logs.back().find("\nProcessing Transaction Codes from " + path + "\n"), std::string::npos);
    EXPECT_EQ(prompts.logPaths.back(), path);
    EXPECT_EQ(storedText("Last Sync Dir"), path);
    prompts.take();
}

}  // namespace
}  // namespace zorozod::test
