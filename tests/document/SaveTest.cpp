// Save: the errors warning, the file, the once-a-day backup copy, the
// question before replacing another program's save, and what survives each
// failure.
#include "DocumentFixture.h"

#ifndef _WIN32
#include "base/Descriptor.h"
#endif
#include "base/TextLines.h"

#include <chrono>
#include <csignal>
#include <functional>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#endif

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

const std::string kErrorsWarning =
    "notify: There are Errors in the Absences. Please Correct them before Importing into Corvane. Saving File";

StoredValue Int(const std::string& name, std::int32_t v) { return {name, StoredValue::Type::Integer, v, {}}; }

class Save : public DocumentFlow {
protected:
    Document& openIn(const std::string& folder, const AbsenceTable& table) {
        fs::create_directories(dir.path() / folder);
        return openWith(folder + "/Pilots.box", table);
    }
    std::string backupOf(const std::string& folder, const std::string& date) {
        return dir.file(folder + "/ZoroZod Editor Backup/Backup of ZoroZod File on " + date + ".box");
    }
    // Whether the day's backup beside the file in `folder` is there and holds what `saved` holds.
    testing::AssertionResult backedUp(const std::string& folder, const std::string& date, const std::string& saved) {
        const std::string path = backupOf(folder, date);
        if (!fs::exists(path)) return testing::AssertionFailure() << "there is no " << path;
        if (ReadFile(path) != ReadFile(saved)) return testing::AssertionFailure() << path << " differs from " << saved;
        return testing::AssertionSuccess();
    }
    static std::string LineOf(const std::string& text, std::size_t n) {
        return std::string(SplitLines(text).at(n - 1));
    }
    void at(int day, int hour) { prompts.clock = {2007, 12, day, hour, 0, 0}; }
};

TEST_F(Save, WritesTheFileAndTheDaysBackupWithOneSaveTime) {
    Document& d = openIn("crew", FiveAbsences());
    d.addItem();
    at(9, 10);
    run(&Document::save);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{kErrorsWarning});  // once, though the table has faults
    const std::string saved = ReadFile(d.CurrentFileName());
    EXPECT_EQ(LineOf(saved, 3), "09-12-2007 10:00:00");
    EXPECT_EQ(ReadFile(backupOf("crew", "09-12-2007")), saved);  // byte for byte
    EXPECT_FALSE(d.FileChanged());
    EXPECT_EQ(std::make_tuple(d.LastBackupDay(), d.LastBackupMonth(), d.LastBackupYear()),
              std::make_tuple(9, 12, 2007));
    EXPECT_EQ(storedInt("Last Backup D"), 9);
    EXPECT_EQ(storedInt("Last Backup M"), 12);
    EXPECT_EQ(storedInt("Last Backup Y"), 2007);
}

TEST_F(Save, OneBackupADayInEachBackupFolder) {
    Document& d = openIn("a", FiveAbsences());
    at(9, 10);
    run(&Document::save);
    const std::string morning = ReadFile(backupOf("a", "09-12-2007"));
    d.addItem();
    at(9, 15);
    run(&Document::save);
    EXPECT_EQ(ReadFile(backupOf("a", "09-12-2007")), morning);  // the 10:00 copy stays
    // another file in the same folder the same day: that copy is the folder's for the day
    const std::string a2 = writeBox("a/Cabin.box", FiveAbsences());
    prompts.files.push_back(a2);
    run(&Document::open);
    d.addItem();
    run(&Document::save);
    EXPECT_EQ(ReadFile(backupOf("a", "09-12-2007")), morning);
    // a file in another folder the same day has its own, though the stored date is today's
    EXPECT_EQ(storedInt("Last Backup D"), 9);
    fs::create_directories(dir.path() / "b");
    const std::string b = writeBox("b/Cabin.box", FiveAbsences());
    prompts.files.push_back(b);
    run(&Document::open);
    d.addItem();
    run(&Document::save);
    EXPECT_EQ(ReadFile(backupOf("b", "09-12-2007")), ReadFile(b));
    // the next day, and a clock set back, make one each
    at(10, 9);
    run(&Document::save);
    EXPECT_TRUE(fs::exists(backupOf("b", "10-12-2007")));
    at(1, 9);
    run(&Document::save);
    EXPECT_TRUE(fs::exists(backupOf("b", "01-12-2007")));
    prompts.take();
}

TEST_F(Save, AMidnightSaveHasNoTimeAndAnUntitledSaveAsksForAName) {
    Document& d = start();
    prompts.clock = {2007, 12, 9, 0, 0, 0};
    prompts.files.push_back(kCancel);
    d.addItem();
    run(&Document::save);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{"save"});
    EXPECT_TRUE(d.FileChanged());
    const std::string path = dir.file("untitled.box");
    prompts.files.push_back(path);
    run(&Document::save);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{"save", kErrorsWarning}));
    EXPECT_EQ(LineOf(ReadFile(path), 3), "09-12-2007");
    EXPECT_TRUE(fs::exists(dir.file("ZoroZod Editor Backup/Backup of ZoroZod File on 09-12-2007.box")));
    EXPECT_FALSE(d.FileChanged());
}

TEST_F(Save, AFileThatCannotBeCreatedWritesNothing) {
    Document& d = openIn("crew", FiveAbsences());
    d.addItem();
    for (const std::string& bad : {dir.file("crew/Pilots.box/x.box"), dir.file("vanished/x.box")}) {
        prompts.files.push_back(bad);
        run(&Document::saveAs);  // the name is taken, the file cannot be made
        EXPECT_EQ(prompts.take(),
                  (std::vector<std::string>{"save", kErrorsWarning, "error: Cannot create file " + bad}));
        run(&Document::save);
        EXPECT_EQ(prompts.take(), (std::vector<std::string>{kErrorsWarning, "error: Cannot create file " + bad}));
        EXPECT_TRUE(d.FileChanged());
        EXPECT_EQ(d.LastBackupYear(), 0);
        EXPECT_FALSE(storedInt("Last Backup D"));
    }
    EXPECT_EQ(ReadToolBoxFile(dir.file("crew/Pilots.box")).table, FiveAbsences());
}

#ifndef _WIN32
TEST_F(Save, AWriteThatFailsPartWayKeepsTheOldFile) {
    AbsenceTable big = FiveAbsences();
    for (int i = 0; i < 2000; ++i) big.appendRow(ValidRow("B" + std::to_string(i), "x"));
    Document& d = openIn("crew", big);
    const std::string before = ReadFile(d.CurrentFileName());
    d.addItem();
    // files may grow to 4 KiB only, and a write past that fails as a write
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    run(&Document::save);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, signal);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{kErrorsWarning, "error: Stream write error"}));
    EXPECT_EQ(ReadFile(d.CurrentFileName()), before);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"crew", "store"}));
    EXPECT_EQ(fs::directory_iterator(dir.path() / "crew")->path().filename(), "Pilots.box");
    EXPECT_TRUE(d.FileChanged());
    EXPECT_EQ(d.LastBackupYear(), 0);
}

#endif

TEST_F(Save, ADateStoredAsTodayDoesNotSkipTheBackupOfAFolderWithoutOne) {
    // another planner's editor stored today's date after a backup of its own elsewhere
    storeSettings({Int("X", 30), Int("Y", 30), Int("W", 600), Int("H", 400), Int("Last Backup D", 9),
                   Int("Last Backup M", 12), Int("Last Backup Y", 2007)});
    Document& d = openIn("crew", FiveAbsences());
    EXPECT_EQ(std::make_tuple(d.LastBackupDay(), d.LastBackupMonth(), d.LastBackupYear()),
              std::make_tuple(9, 12, 2007));
    d.addItem();
    at(9, 10);
    run(&Document::save);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{kErrorsWarning});
    EXPECT_TRUE(backedUp("crew", "09-12-2007", d.CurrentFileName()));
}

#ifdef _WIN32
struct FileDescriptor {};  // no lock on Windows' registry to hold
#endif

TEST_F(Save, AStoreThatCannotTakeTheBackupDateDoesNotSkipTheBackup) {
    struct Case {
        std::string name;
        std::function<void(std::vector<FileDescriptor>& held)> spoil;
    };
    const std::vector<Case> cases = {
#ifndef _WIN32
        {"a lock another editor holds",
         [&](std::vector<FileDescriptor>& held) {
             // on the store's folder, and on the lock file that older editors use
             held.emplace_back(::open(dir.file("store").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             held.emplace_back(::open((settingsPath + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0660));
             for (const FileDescriptor& fd : held) ASSERT_EQ(::flock(fd.get(), LOCK_EX | LOCK_NB), 0);
         }},
#endif
        {"a store that cannot be written (last: it stays so)", [&](std::vector<FileDescriptor>&) { breakStore(); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "crew" + std::to_string(++n);
        Document& d = openIn(folder, FiveAbsences());
        d.addItem();
        std::vector<FileDescriptor> held;
        c.spoil(held);
        run(&Document::save);
        held.clear();
        EXPECT_EQ(prompts.take(),
                  (std::vector<std::string>{kErrorsWarning, "error: Failed to set data for 'Last Backup D'"}));
        EXPECT_EQ(ReadToolBoxFile(d.CurrentFileName()).table, d.table());  // the file is written
        EXPECT_TRUE(backedUp(folder, "09-12-2007", d.CurrentFileName()));  // and its backup
        EXPECT_EQ(d.LastBackupYear(), 0);
        EXPECT_TRUE(d.FileChanged());
        // the day's copy is there: the next save makes none and asks nothing of the store
        run(&Document::save);
        EXPECT_EQ(prompts.take(), std::vector<std::string>{kErrorsWarning});
        EXPECT_FALSE(d.FileChanged());
    }
}

TEST_F(Save, ABackupThatCannotBeMadeLeavesTheStoredDateAsItWas) {
    Document& d = openIn("crew", FiveAbsences());
    run(&Document::save);  // the backup of the day before
    EXPECT_EQ(prompts.take(), std::vector<std::string>{});
    EXPECT_EQ(storedInt("Last Backup D"), 9);
    // a file where the next day's backup would go
    fs::remove_all(dir.path() / "crew/ZoroZod Editor Backup");
    WriteFile(dir.file("crew/ZoroZod Editor Backup"), "a file of that name");
    d.addItem();
    at(10, 10);
    run(&Document::save);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{
                                  kErrorsWarning, "error: Cannot create file " + backupOf("crew", "10-12-2007")}));
    EXPECT_EQ(ReadToolBoxFile(d.CurrentFileName()).table, d.table());
    EXPECT_EQ(storedInt("Last Backup D"), 9);  // as it was
    EXPECT_TRUE(d.FileChanged());
    // not tried again by this document that day, so that a save can end the day's changes
    run(&Document::save);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{kErrorsWarning});
    EXPECT_EQ(storedInt("Last Backup D"), 9);
    EXPECT_FALSE(d.FileChanged());
    // the next day it is tried again, and made once the way is clear
    fs::remove(dir.file("crew/ZoroZod Editor Backup"));
    at(11, 9);
    run(&Document::save);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{kErrorsWarning});
    EXPECT_TRUE(backedUp("crew", "11-12-2007", d.CurrentFileName()));
    EXPECT_EQ(storedInt("Last Backup D"), 11);
}

TEST_F(Save, AFileChangedByAnotherProgramIsReplacedOnlyWhenTheUserSaysSo) {
    Document& d = openIn("crew", FiveAbsences());
    const std::string path = d.CurrentFileName();
    // the question names the file found
    const std::string question =
        "yesno: This File has been Changed by another Program since it was Opened. Do you want to Replace it.\n\n" +
        path;
    writeBox("crew/Pilots.box", Table({ValidRow("OTH", "OT")}), "a colleague's save");
    const std::string theirs = ReadFile(path);
    d.addItem();
    at(9, 10);
    prompts.yesNo.push_back(false);
    run(&Document::save);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{question});
    EXPECT_EQ(ReadFile(path), theirs);
    EXPECT_TRUE(d.FileChanged());
    EXPECT_FALSE(fs::exists(backupOf("crew", "09-12-2007")));
    prompts.yesNo.push_back(true);
    run(&Document::save);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{question, kErrorsWarning}));
    EXPECT_EQ(ReadToolBoxFile(path).table, d.table());
    EXPECT_FALSE(d.FileChanged());
    // the file is this editor's own again; touched only, or gone, it is saved without a question
    run(&Document::save);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{kErrorsWarning});
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
    run(&Document::save);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{kErrorsWarning});
    fs::remove(path);
    run(&Document::save);
    EXPECT_EQ(prompts.take(), std::vector<std::string>{kErrorsWarning});
    EXPECT_EQ(ReadToolBoxFile(path).table, d.table());
    // Save As replaces the chosen file without a question
    const std::string other = writeBox("crew/Other.box", FiveAbsences());
    prompts.files.push_back(other);
    run(&Document::saveAs);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{"save", kErrorsWarning}));
    EXPECT_EQ(ReadToolBoxFile(other).table, d.table());
}

}  // namespace
}  // namespace zorozod::test

namespace zorozod::test {
namespace {

TEST_F(Save, AReadOnlyToolboxIsNeitherWrittenNorBackedUp) {
    Document& d = openIn("crew", FiveAbsences());
    const std::string path = d.CurrentFileName();
    const std::string before = ReadFile(path);
    // for the owner and for root alike no write bit at all; on Windows the read-only attribute
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    d.addItem();
    at(9, 10);
    run(&Document::save);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{kErrorsWarning, "error: Cannot create file " + path}));
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(fs::exists(dir.path() / "crew/ZoroZod Editor Backup"));
    EXPECT_TRUE(d.FileChanged());
    // Save As onto it says the same
    prompts.files.push_back(path);
    run(&Document::saveAs);
    EXPECT_EQ(prompts.take(), (std::vector<std::string>{"save", kErrorsWarning, "error: Cannot create file " + path}));
    EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
}  // namespace zorozod::test
