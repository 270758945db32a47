/*
 * Tests saving from the main window. A save writes the file with the save time on its third line,
 * and once a day copies it into a "ZoroZod Editor Backup" folder beside it. The backup date is
 * kept both in the window's fields and as "Last Backup D/M/Y" in the settings store. The Save
 * fixture writes a box into a subfolder, opens it through Open1 with the path queued in
 * desktop.files, and sets the desktop clock to an hour in December 2007. The expected
 * desktop.take() lists show the order of a save: a changed-by-another-program question, then the
 * errors warning, then write errors.
 */
#include "MainWindowFixture.h"

#include "base/TextLines.h"

#include <sys/resource.h>

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

// The tables saved here have rows with errors, so each save that gets past the replace question
// shows this first.
const std::string kErrorsWarning =
    "notify: There are Errors in the Absences. Please Correct them before Importing into Corvane. Saving File";

class Save : public MainWindowTest {
protected:
    // The open's own recorded desktop calls are cleared, so a test sees only what its save
    // produces.
    TCVToolBoxEdit& openIn(const std::string& folder, const AbsenceTable& table) {
        fs::create_directories(dir.path() / folder);
        const std::string path = writeBox(folder + "/Pilots.box", table);
        TCVToolBoxEdit& w = start();
        desktop.files.push_back(Q(path));
        w.Open1->trigger();
        desktop.take();
        return w;
    }
    // The date is day-month-year, e.g. 9 December 2007 gives "09-12-2007".
    std::string backupOf(const std::string& folder, const std::string& date) {
        return dir.file(folder + "/ZoroZod Editor Backup/Backup of ZoroZod File on " + date + ".box");
    }
    // Lines are counted from 1.
    static std::string LineOf(const std::string& text, std::size_t n) { return std::string(SplitLines(text).at(n - 1)); }
    void at(int day, int hour) { desktop.clock = QDateTime(QDate(2007, 12, day), QTime(hour, 0, 0)); }
};

// The file's third line and the backup must be byte for byte the same, so one clock reading serves
// both.
TEST_F(Save, WritesTheFileAndTheDaysBackupWithOneSaveTime) {
    TCVToolBoxEdit& w = openIn("crew", FiveAbsences());
    w.AddItem1->trigger();
    at(9, 10);
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{kErrorsWarning});  // once, though the table has faults
    const std::string saved = ReadFile(w.CurrentFileName);
    EXPECT_EQ(LineOf(saved, 3), "09-12-2007 10:00:00");
    EXPECT_EQ(ReadFile(backupOf("crew", "09-12-2007")), saved);  // byte for byte
    EXPECT_FALSE(w.FileChanged);
    EXPECT_EQ(std::tie(w.LastBackupDay, w.LastBackupMonth, w.LastBackupYear), std::make_tuple(9, 12, 2007));
    EXPECT_EQ(storedInt("Last Backup D"), 9);
    EXPECT_EQ(storedInt("Last Backup M"), 12);
    EXPECT_EQ(storedInt("Last Backup Y"), 2007);
}

// The last backup date belongs to the window, not to a file. After the 10:00 backup, neither a
// 15:00 save nor another file saved that day makes one. Any other date, later or earlier, does.
TEST_F(Save, OneBackupADayWhicheverFileIsSaved) {
    TCVToolBoxEdit& w = openIn("a", FiveAbsences());
    at(9, 10);
    w.Save1->trigger();
    const std::string morning = ReadFile(backupOf("a", "09-12-2007"));
    w.AddItem1->trigger();
    at(9, 15);
    w.Save1->trigger();
    EXPECT_EQ(ReadFile(backupOf("a", "09-12-2007")), morning);  // the 10:00 copy stays
    // another file the same day: no backup beside it
    fs::create_directories(dir.path() / "b");
    const std::string b = writeBox("b/Cabin.box", FiveAbsences());
    desktop.files.push_back(Q(b));
    w.Open1->trigger();
    w.AddItem1->trigger();
    w.Save1->trigger();
    EXPECT_FALSE(fs::exists(dir.path() / "b/ZoroZod Editor Backup"));
    // the next day, and a clock set back, make one each
    at(10, 9);
    w.Save1->trigger();
    EXPECT_TRUE(fs::exists(backupOf("b", "10-12-2007")));
    at(1, 9);
    w.Save1->trigger();
    EXPECT_TRUE(fs::exists(backupOf("b", "01-12-2007")));
}

// At 00:00:00 the third line holds the date alone. The untitled save asks for a name, and a cancel
// leaves the document changed. The backup folder is made beside the chosen file.
TEST_F(Save, AMidnightSaveHasNoTimeAndAnUntitledSaveAsksForAName) {
    TCVToolBoxEdit& w = start();
    desktop.clock = QDateTime(QDate(2007, 12, 9), QTime(0, 0, 0));
    desktop.files.push_back(kCancelled);
    w.AddItem1->trigger();
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{"save"});
    EXPECT_TRUE(w.FileChanged);
    const std::string path = dir.file("untitled.box");
    desktop.files.push_back(Q(path));
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{"save", kErrorsWarning}));
    EXPECT_EQ(LineOf(ReadFile(path), 3), "09-12-2007");
    EXPECT_TRUE(fs::exists(dir.file("ZoroZod Editor Backup/Backup of ZoroZod File on 09-12-2007.box")));
    EXPECT_FALSE(w.FileChanged);
}

TEST_F(Save, AFileThatCannotBeCreatedWritesNothing) {
    TCVToolBoxEdit& w = openIn("crew", FiveAbsences());
    w.AddItem1->trigger();
    // One path goes through a regular file and one through a missing folder. Both must fail before
    // anything is written, stored or backed up.
    for (const std::string& bad : {dir.file("crew/Pilots.box/x.box"), dir.file("vanished/x.box")}) {
        w.CurrentFileName = bad;
        w.Save1->trigger();
        EXPECT_EQ(desktop.take(), (std::vector<std::string>{kErrorsWarning, "error: Cannot create file " + bad}));
        EXPECT_TRUE(w.FileChanged);
        EXPECT_EQ(w.LastBackupYear, 0);
        EXPECT_FALSE(storedInt("Last Backup D"));
    }
    EXPECT_EQ(ReadToolBoxFile(dir.file("crew/Pilots.box")).table, FiveAbsences());
}

TEST_F(Save, AWriteThatFailsPartWayKeepsTheOldFile) {
    AbsenceTable big = FiveAbsences();
    // 2000 more rows make the file larger than the 4096-byte limit below.
    for (int i = 0; i < 2000; ++i) big.row(big.appendRow()) = ValidRow("B" + std::to_string(i), "x");
    TCVToolBoxEdit& w = openIn("crew", big);
    const std::string before = ReadFile(w.CurrentFileName);
    w.AddItem1->trigger();
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The size limit makes the write fail part way. It is set back right after the save, so later
    // steps are not limited.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    w.Save1->trigger();
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{kErrorsWarning, "error: Stream write error"}));
    EXPECT_EQ(ReadFile(w.CurrentFileName), before);
    // Nothing but the original folders may remain at the top, and the old file must be left whole.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"crew", "store"}));
    EXPECT_EQ(fs::directory_iterator(dir.path() / "crew")->path().filename(), "Pilots.box");
    EXPECT_TRUE(w.FileChanged);
    EXPECT_EQ(w.LastBackupYear, 0);
}

TEST_F(Save, AStoreThatRefusesTheBackupDateLeavesNoBackup) {
    TCVToolBoxEdit& w = openIn("crew", FiveAbsences());
    w.AddItem1->trigger();
    // Replacing the store's folder with a file makes writing "Last Backup D" fail.
    fs::remove_all(dir.path() / "store");
    WriteFile(dir.file("store"), "a file where the store's folder was");
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{kErrorsWarning, "error: Failed to set data for 'Last Backup D'"}));
    EXPECT_EQ(ReadToolBoxFile(w.CurrentFileName).table, w.absences());  // the file is written
    EXPECT_FALSE(fs::exists(dir.path() / "crew/ZoroZod Editor Backup"));
    // With no date stored, no backup is made and the document stays changed, even though the file
    // itself was written.
    EXPECT_EQ(w.LastBackupYear, 0);  // so the next save tries again
    EXPECT_TRUE(w.FileChanged);
}

TEST_F(Save, ABackupFolderThatCannotBeMadeStillStoresTheDate) {
    TCVToolBoxEdit& w = openIn("crew", FiveAbsences());
    // A file where the backup folder would go makes the backup fail. The date is still stored, so
    // no further backup is tried that day.
    WriteFile(dir.file("crew/ZoroZod Editor Backup"), "a file of that name");
    w.AddItem1->trigger();
    at(9, 10);
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{kErrorsWarning, "error: Cannot create file " + backupOf("crew", "09-12-2007")}));
    EXPECT_EQ(ReadToolBoxFile(w.CurrentFileName).table, w.absences());
    EXPECT_EQ(storedInt("Last Backup D"), 9);
    EXPECT_EQ(w.LastBackupDay, 9);  // no further backup that day
    EXPECT_TRUE(w.FileChanged);
    // The second save has no backup to make, so it clears the changed flag.
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{kErrorsWarning});
    EXPECT_FALSE(w.FileChanged);
}

TEST_F(Save, AFileChangedByAnotherProgramIsReplacedOnlyWhenTheUserSaysSo) {
    const std::string question =
        "yesno: This File has been Changed by another Program since it was Opened. Do you want to Replace it.";
    TCVToolBoxEdit& w = openIn("crew", FiveAbsences());
    const std::string path = w.CurrentFileName;
    // Rewrites the file behind the editor's back, as another program would.
    writeBox("crew/Pilots.box", Table({ValidRow("OTH", "OT")}), "a colleague's save");
    const std::string theirs = ReadFile(path);
    w.AddItem1->trigger();
    at(9, 10);
    // Answering No leaves the other program's file and makes no backup.
    desktop.yesNo.push_back(false);
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{question});
    EXPECT_EQ(ReadFile(path), theirs);
    EXPECT_TRUE(w.FileChanged);
    EXPECT_FALSE(fs::exists(backupOf("crew", "09-12-2007")));
    desktop.yesNo.push_back(true);
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{question, kErrorsWarning}));
    EXPECT_EQ(ReadToolBoxFile(path).table, w.absences());
    EXPECT_FALSE(w.FileChanged);
    // the file is this editor's own again; touched only, or gone, it is saved without a question
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{kErrorsWarning});
    // A newer modification time alone must not bring the question back.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{kErrorsWarning});
    fs::remove(path);
    w.Save1->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{kErrorsWarning});
    EXPECT_EQ(ReadToolBoxFile(path).table, w.absences());
    // Save As replaces the chosen file without a question
    const std::string other = writeBox("crew/Other.box", FiveAbsences());
    desktop.files.push_back(Q(other));
    w.SaveAs1->trigger();
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{"save", kErrorsWarning}));
    EXPECT_EQ(ReadToolBoxFile(other).table, w.absences());
}

}  // namespace
}  // namespace zorozod::test
