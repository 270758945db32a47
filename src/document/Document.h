// The document: the absence table, what the editor keeps about it, and every
// command that changes it. Questions, file choices and the secondary windows
// go through Prompts, the settings through the settings store, and views
// hear of every change as observers. Standard C++ only: the windows show,
// ask and forward.
#pragma once

#include "base/FileStamp.h"
#include "document/Prompts.h"
#include "document/UnsavedWork.h"
#include "file/DailyBackup.h"
#include "model/AbsenceTable.h"
#include "model/Validation.h"
#include "settings/SettingsStore.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorozod {

// The captions and titles of the editor.
inline constexpr std::string_view kMessageCaption = "Corvane";
inline constexpr std::string_view kSyncCaption = "Corvane ZoroZod Edit";
inline constexpr std::string_view kUntitledTitle = "ZoroZod Editor - Untitled";
inline constexpr std::string_view kTitlePrefix = "ZoroZod Editor - ";

// The questions and notices of the commands.
inline constexpr std::string_view kSaveChangesQuestion = "Do you want to Save the Changes made to this File.";
inline constexpr std::string_view kSaveBeforeOpenQuestion =
    "Do you want to Save the Changes made to this File before Opening Another File";
inline constexpr std::string_view kNewFileQuestion = "Do you want to Create a New File.";
inline constexpr std::string_view kChangedOnDiskQuestion =
    "This File has been Changed by another Program since it was Opened. Do you want to Replace it.";
// The question above, naming the file that Save has found at the name.
std::string ChangedOnDiskQuestion(std::string_view foundPath);
inline constexpr std::string_view kErrorsWarning =
    "There are Errors in the Absences. Please Correct them before Importing into Corvane. Saving File";
// The question at start-up about work an editor left unsaved, naming the
// document's file ("Untitled" for an untitled document).
std::string UnsavedWorkQuestion(std::string_view file);
inline constexpr std::string_view kSelectRowFirst = "You Need to Select a Row to Delete First";
inline constexpr std::string_view kKeepOneAbsence = "You Must Have at least One Absence";

// A change of the table, told to the observers before it is made (so that a
// view can get ready for it) and after.
struct TableChange {
    enum class Kind {
        Reset,   // any change at all: a new table, a synchronisation
        Insert,  // one row inserted as row `row` (appended, or put back where it stood)
        Remove,  // row `row` removed
        Move,    // row `row` moved to position `to`
        Cells,   // the cells of row `row`
        Errors,  // the Errors cells of every row
    };
    Kind kind = Kind::Reset;
    int row = 0;
    int to = 0;
};

class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void tableChanging(const TableChange&) {}
    virtual void tableChanged(const TableChange&) {}
    virtual void titleChanged() {}
    virtual void selectionChanged() {}
    // What Undo and Redo can do has changed.
    virtual void historyChanged() {}
};

class Document {
public:
    Document(Prompts& prompts, SettingsStore& settings);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void addObserver(DocumentObserver* observer);
    void removeObserver(DocumentObserver* observer);

    // Row 0 the headings, rows 1 to N the absences.
    const AbsenceTable& table() const { return table_; }
    // How many absence rows have an Errors cell that is not empty.
    int rowsWithErrors() const;

    // The state, under the names the program's design gives it.
    const std::string& CurrentFileName() const { return currentFileName_; }  // empty while untitled
    bool FileChanged() const { return fileChanged_; }
    int LastClickedRow() const { return lastClickedRow_; }
    int EditRow() const { return editRow_; }
    int LastBackupDay() const { return backup_.day; }
    int LastBackupMonth() const { return backup_.month; }
    int LastBackupYear() const { return backup_.year; }

    // The window's title: it names the file last loaded or saved under a new name.
    const std::string& title() const { return title_; }
    // The title of a print job: the file's path, or "Untitled".
    std::string printJobTitle() const;

    // The selected row, 1 to N, or 0 when there is none. The view selects as
    // the user moves; commands select too, and the view follows.
    int selectedRow() const { return selectedRow_; }
    void select(int row);

    // The dialogs the commands show, as they were last set up.
    FileChoice OpenDialog1;
    FileChoice SaveDialog1;
    FileChoice OpenDialog2;

    // Start-up: the settings read in one guarded sequence and the last file
    // reopened (not validated); then, where an editor of this user left work
    // of that file (or of an untitled document) unsaved, the question whether
    // to recover it: Yes makes it the document, changed and not yet saved.
    // Gives the window's placement as stored.
    ScreenRect readStartupSettings();

    // Keeps the document's unsaved state where a crash, a killed session or a
    // power cut cannot take it (the user's own state folder), written in the
    // background; nothing when nothing changed since the last time. The
    // editor calls it every few seconds.
    void keepUnsavedWork();

    // Reads a toolbox file into the table; false, after its message, when the
    // file is refused or cannot be read, and then nothing has changed.
    bool LoadToolBoxFile(const std::string& path);
    // CheckAbsenceRow for rows 1 to N.
    void validateAllRows();

    // The commands of the File and Edit menus.
    void newDocument();
    void open();
    // Open after its dialog: reads `path`, and on success makes it the
    // document's file, validated and unchanged; "Last Dir" := `path` either way.
    void openFile(const std::string& path);
    // Save and Save As: true when the file was written.
    bool save();
    bool saveAs();
    void addItem();
    void deleteItem();
    void sync();
    // A press of a mouse button on grid row `row` (1..N): the second press on
    // the row pressed before edits the selected row.
    void press(int row);
    // F2 and Return: the selected row is edited as the second press edits it.
    void editSelectedRow();
    // A file dropped on the window: opened as Open opens the file its dialog
    // gives, after the same question about the changes.
    void openDropped(const std::string& path);
    // A row dragged to another place: `from` ends up at `to` (both 1..N).
    bool moveRow(int from, int to);
    // Puts one absence's cells in place, as the Edit Absence dialog's OK does.
    void setRow(int row, const AbsenceCells& cells);
    // The window is to close: the question about changes, then the placement
    // stored. False when the window stays open.
    bool close(const ScreenRect& placement);

    // Undo and Redo of every change of the table: the Edit Absence dialog's
    // OK, Add Item, Delete Item, a row moved, a whole synchronisation. The
    // rows come back exactly, their Errors as validation gives them, and the
    // selection with them; back at the state last saved or opened the
    // document is unchanged again. Open, New and a load start a new history.
    // It keeps at most kHistorySteps steps and kHistoryTables whole tables
    // (a synchronisation's), the oldest going first: a step costs a row's
    // cells, a synchronisation the table before it.
    static constexpr std::size_t kHistorySteps = 100;
    static constexpr int kHistoryTables = 3;
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();
    // The bytes the history holds.
    std::size_t historyBytes() const;

private:
    template <class Change>
    void changeTable(const TableChange& change, Change&& apply);
    void replaceTable(AbsenceTable table);
    void setTitle(std::string title);
    void setChanged(bool changed);
    void offerLeftWork();

    // One change of the table, as Undo and Redo take it back and make it again.
    struct Step {
        enum class Kind { Cells, Appended, Removed, Moved, Table };
        Kind kind = Kind::Cells;
        int row = 0, to = 0;
        AbsenceCells cells;                   // the row's other cells; or the row, while out of the table
        std::unique_ptr<AbsenceTable> table;  // the other table
        int selectedBefore = 0, selectedAfter = 0;
        std::uint64_t state = 0;  // the state the step leads to
        std::size_t bytes() const;
    };
    // A change just made, with what undoes it; the redo steps go.
    void record(Step step);
    void startHistory(bool saved);
    // Takes a step back (undoing) or makes it again.
    void apply(Step& step, bool undoing);
    // After an undo or a redo: the rows validated, `selected` selected, the
    // document changed unless back at the state last saved.
    void stepped(int selected);
    std::uint64_t currentState() const { return undo_.empty() ? baseState_ : undo_.back().state; }
    // The question about saving the changes; false when the command is to stop.
    bool saveChangesFirst(std::string_view question, bool yesNoCancel);
    void readLastDir(FileChoice& dialog, std::string_view name);

    Prompts& prompts_;
    SettingsStore& settings_;
    std::vector<DocumentObserver*> observers_;

    AbsenceTable table_;
    TableValidation validation_{table_};  // watches the table: a pass counts only what changed since the last
    std::string currentFileName_;
    bool fileChanged_ = false;
    int lastClickedRow_ = 1;
    int editRow_ = 0;
    BackupDate backup_;
    std::string title_{kUntitledTitle};
    int selectedRow_ = 0;
    // What the file held when this document last read or wrote it.
    std::optional<FileStamp> diskStamp_;
    // The unsaved state kept against a crash, made on first need; the count
    // of changes made, and how many of them the kept state holds.
    std::unique_ptr<UnsavedWork> unsaved_;
    std::uint64_t changes_ = 0, keptChanges_ = 0;
    // The history: the steps to undo (the latest last) and to redo; the state
    // before the oldest step kept, and the state last saved or opened.
    std::deque<Step> undo_;
    std::vector<Step> redo_;
    std::uint64_t nextState_ = 1, baseState_ = 0, savedState_ = 0;
    // The last day's backup this document tried to make: the day and the copy's path.
    std::optional<std::pair<BackupDate, std::string>> backupTried_;
};

}  // namespace zorozod
