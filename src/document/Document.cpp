/*
 * Holds the open absence table together with its file name, change counter, undo history and
 * file-dialog settings, and carries out the editor's commands on it. Every table edit goes through
 * changeTable, which brackets it with tableChanging/tableChanged to every observer; if the edit
 * throws, the views are told to reset and the selection is cleared. Editing commands then record a
 * Step for undo and call setChanged. keepUnsavedWork writes a crash copy only when changes_ has
 * moved past keptChanges_, and setChanged(false) forgets that copy. Undo and redo swap a Step's
 * stored content with the table's, then compare history state numbers with savedState_ to decide
 * whether the file counts as changed.
 */
#include "document/Document.h"

#include "base/Error.h"
#include "base/FileRead.h"
#include "base/Journal.h"
#include "file/ToolBoxFile.h"
#include "model/Find.h"
#include "model/Validation.h"
#include "usecases/SaveRun.h"
#include "usecases/SyncRun.h"

#include <algorithm>
#include <exception>
#include <new>

namespace zorozod {

// A new document starts with two table rows and row 1 selected, as newDocument also does.
Document::Document(Prompts& prompts, SettingsStore& settings) : prompts_(prompts), settings_(settings) {
    table_.setRowCount(2);
    selectedRow_ = 1;
    OpenDialog1.filters = {"Corvane Tool Box Absences (*.box)", "All Files (*.*)"};
    OpenDialog1.defaultSuffix = "box";
    SaveDialog1.filters = {"Corvane Toolbox Absences (*.box)"};
    SaveDialog1.defaultSuffix = "box";
    OpenDialog2.title = "Sync from Transaction Report";
    OpenDialog2.filters = {"Transaction Code Report (*.LIS)", "All Files (*.*)"};
    OpenDialog2.defaultSuffix = "LIS";
    // The sync dialog does not insist that the chosen name exists.
    OpenDialog2.mustExist = false;
}

void Document::addObserver(DocumentObserver* observer) { observers_.push_back(observer); }

// Erase-remove takes out every registration of this observer, so one added twice goes with a
// single call.
void Document::removeObserver(DocumentObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// Observers always see a matching tableChanged for each tableChanging, on success and on failure
// alike.
template <class Change>
void Document::changeTable(const TableChange& change, Change&& apply) {
    for (DocumentObserver* o : observers_) o->tableChanging(change);
    try {
        apply();
    } catch (...) {
        // A change that failed part-way (memory ran out) may have changed
        // anything: the views read the whole table again.
        for (DocumentObserver* o : observers_) o->tableChanged(change);
        // After the failed change is closed, a full Reset is announced so each view rebuilds from
        // whatever the table now holds.
        const TableChange reset{TableChange::Kind::Reset};
        for (DocumentObserver* o : observers_) o->tableChanging(reset);
        selectedRow_ = 0;
        for (DocumentObserver* o : observers_) o->tableChanged(reset);
        throw;
    }
    // Insert, Remove, Move, Cells and Errors keep the selection; only Reset clears it.
    if (change.kind == TableChange::Kind::Reset) selectedRow_ = 0;  // a new table has no selection yet
    // Counts each successful change; keepUnsavedWork compares this with keptChanges_.
    ++changes_;
    for (DocumentObserver* o : observers_) o->tableChanged(change);
}

// Uses the validator's count when it has one; otherwise counts directly from the table.
int Document::rowsWithErrors() const {
    if (const std::optional<int> known = validation_.rowsWithErrors()) return *known;
    return RowsWithErrors(table_);
}

void Document::replaceTable(AbsenceTable table) {
    changeTable({TableChange::Kind::Reset}, [&] { table_ = std::move(table); });
}

void Document::setTitle(std::string title) {
    title_ = std::move(title);
    for (DocumentObserver* o : observers_) o->titleChanged();
}

std::string ChangedOnDiskQuestion(std::string_view foundPath) {
    return std::string(kChangedOnDiskQuestion) + "\n\n" + std::string(foundPath);
}

std::string UnsavedWorkQuestion(std::string_view file) {
    return "The Changes made to " + std::string(file) +
           " were not Saved when the ZoroZod Editor last closed. Do you want to Recover them.";
}

// Marking the document saved also increments changes_, then sets keptChanges_ to match, so
// keepUnsavedWork finds nothing new to write.
void Document::setChanged(bool changed) {
    fileChanged_ = changed;
    ++changes_;
    if (changed) return;
    // Nothing unsaved: what was kept goes.
    keptChanges_ = changes_;
    if (unsaved_) unsaved_->forget();
}

void Document::keepUnsavedWork() {
    // Nothing is written for an unchanged document or when the last kept copy is already current.
    if (!fileChanged_ || keptChanges_ == changes_) return;
    if (!unsaved_) unsaved_ = std::make_unique<UnsavedWork>();
    unsaved_->keep(currentFileName_, table_);  // a copy: the writing goes on beside the editing
    keptChanges_ = changes_;
}

// Declining throws the left copy away. Accepting loads it as an unsaved document whose history has
// no saved state.
void Document::offerLeftWork() {
    std::optional<LeftWork> left = UnsavedWork::left(currentFileName_);
    if (!left) return;
    if (!prompts_.askYesNo(kMessageCaption,
                           UnsavedWorkQuestion(currentFileName_.empty() ? "Untitled" : currentFileName_))) {
        UnsavedWork::discard(*left);
        return;
    }
    replaceTable(std::move(left->table));
    // With saved false, savedState_ is 0, so no undo position ever counts as matching the disk.
    startHistory(false);
    select(1);
    lastClickedRow_ = 1;
    setChanged(true);
    // setChanged(true) has just moved changes_, so this write happens, and it is flushed before
    // the older copy is discarded.
    keepUnsavedWork();  // this editor's own now, before the left copy goes
    unsaved_->flush();
    UnsavedWork::discard(*left);
}

std::string Document::printJobTitle() const { return currentFileName_.empty() ? "Untitled" : currentFileName_; }

// An out-of-range row keeps the previous selection, but observers are told in every case.
void Document::select(int row) {
    if (row >= 1 && row <= table_.absenceCount()) selectedRow_ = row;
    for (DocumentObserver* o : observers_) o->selectionChanged();
}

// Returns the stored window placement for the caller to apply.
ScreenRect Document::readStartupSettings() {
    // What a killed write of this user left is finished first.
    for (const std::string& told : FinishKilledWrites()) prompts_.notify(kMessageCaption, told);
    const StartupSettings stored = ReadStartupSettings(settings_);
    backup_ = {stored.backupDay, stored.backupMonth, stored.backupYear};
    // The last file is reopened only when it can be opened for reading; one
    // too large for memory is told, and the window starts untitled.
    try {
        // The checks short-circuit in order: an empty name is never tested, and one that cannot be
        // read is never loaded.
        if (!stored.lastDir.empty() && CanOpenForReading(stored.lastDir) && LoadToolBoxFile(stored.lastDir))
            currentFileName_ = stored.lastDir;
    } catch (const std::bad_alloc&) {
        prompts_.showError(kNotEnoughMemoryMessage);
    }
    try {
        offerLeftWork();
    } catch (const std::bad_alloc&) {
        prompts_.showError(kNotEnoughMemoryMessage);
    }
    return {stored.x, stored.y, stored.w, stored.h};
}

// Loading sets the table, the disk stamp, a saved history and the title, but not currentFileName_;
// the callers set it.
bool Document::LoadToolBoxFile(const std::string& path) {
    ToolBoxReadResult read = ReadToolBoxFile(path);
    if (read.outcome != ToolBoxReadOutcome::Loaded) {
        prompts_.notify(kMessageCaption, LoadFailureMessage(read.outcome));
        return false;
    }
    replaceTable(std::move(read.table));
    // The stamp of the file as read; save compares against it to spot a later change on disk.
    diskStamp_ = read.stamp;
    startHistory(true);
    select(1);
    setTitle(std::string(kTitlePrefix) + path);
    return true;
}

void Document::validateAllRows() {
    changeTable({TableChange::Kind::Errors}, [&] { validation_.validateAllRows(); });
}

bool Document::save() {
    if (currentFileName_.empty()) return saveAs();
    // The file is found once: the file checked here is the file written,
    // whatever becomes of its name meanwhile.
    std::optional<SaveRun> run;
    // Holds a failure to locate the file, so the changed-on-disk question and the errors warning
    // still come first and the error is thrown after them.
    std::exception_ptr unreachable;
    try {
        run.emplace(currentFileName_);
    } catch (const ZoroZodError&) {
        unreachable = std::current_exception();  // told after the warning, as any failure to write is
    }
    // Another program (or another planner's editor) saved the file since it
    // was read or saved here, or another file now stands at its name.
    if (run && diskStamp_ && run->target().changedFrom(*diskStamp_) &&
        !prompts_.askYesNo(kMessageCaption, ChangedOnDiskQuestion(run->target().foundPath())))
        return false;
    // Rows with errors only bring a warning; the save goes ahead.
    if (AnyRowHasErrors(table_)) prompts_.notify(kMessageCaption, kErrorsWarning);
    if (unreachable) std::rethrow_exception(unreachable);
    const SaveTime time = prompts_.now();
    // The new stamp is that of this write, so the next save asks only if the file changes after
    // it.
    diskStamp_ = run->write(table_, time, prompts_.datePatterns());

    // The day's backup, once a day in each backup folder, whoever saves there
    // first; a failed one is not tried again by this document that day.
    const BackupDate today{time.day, time.month, time.year};
    const std::string backup = run->backupPath();
    // backupTried_ remembers the date and folder of the last attempt. A new day, or another backup
    // folder, makes a backup possible again.
    if (run->backupDue() && !(backupTried_ && backupTried_->first == today && backupTried_->second == backup)) {
        backupTried_.emplace(today, backup);
        const BackupDate made = run->backUp();
        // Stored once the copy is made.
        SettingsKey key(settings_);
        key->writeInteger(setting::kLastBackupDay, made.day);
        key->writeInteger(setting::kLastBackupMonth, made.month);
        key->writeInteger(setting::kLastBackupYear, made.year);
        backup_ = made;
    }
    // Records the saved position in the history, so undoing past it later marks the document
    // changed again.
    savedState_ = currentState();
    setChanged(false);
    return true;
}

bool Document::saveAs() {
    const auto chosen = prompts_.chooseFileToSave(SaveDialog1);
    if (!chosen) return false;
    currentFileName_ = *chosen;
    diskStamp_.reset();  // the chosen file is replaced without a question
    save();
    setTitle(std::string(kTitlePrefix) + currentFileName_);
    Guarded([&] {
        SettingsKey key(settings_);
        key->writeText(setting::kLastDir, currentFileName_);
    });
    return true;
}

// Returns true when the caller may go on: nothing is unsaved, the answer was No, or the save
// succeeded. Cancel, or a failed or declined save, returns false.
bool Document::saveChangesFirst(std::string_view question, bool yesNoCancel) {
    if (!fileChanged_) return true;
    // In the two-way form a No answer goes on without saving, and Yes saves.
    if (!yesNoCancel) return !prompts_.askYesNo(kMessageCaption, question) || save();
    const Prompts::Answer answer = prompts_.askYesNoCancel(kMessageCaption, question);
    if (answer == Prompts::Answer::Cancel) return false;
    return answer == Prompts::Answer::No || save();
}

// First confirms the new document, then offers to save the current one; either refusal leaves
// everything as it is.
void Document::newDocument() {
    if (!prompts_.askYesNo(kMessageCaption, kNewFileQuestion)) return;
    if (!saveChangesFirst(kSaveChangesQuestion, true)) return;
    AbsenceTable empty;
    empty.setRowCount(2);
    replaceTable(std::move(empty));
    startHistory(true);
    select(1);
    currentFileName_.clear();
    diskStamp_.reset();
    setTitle(std::string(kUntitledTitle));
    setChanged(false);
}

void Document::readLastDir(FileChoice& dialog, std::string_view name) {
    // A failed read, or an empty text, leaves the dialog's folder as it was.
    Guarded([&] {
        SettingsKey key(settings_);
        std::string last = key->readText(name);
        if (!last.empty()) dialog.initialPath = std::move(last);
    });
}

void Document::open() {
    if (!saveChangesFirst(kSaveBeforeOpenQuestion, false)) return;
    readLastDir(OpenDialog1, setting::kLastDir);
    const auto chosen = prompts_.chooseFileToOpen(OpenDialog1);
    if (chosen) openFile(*chosen);
}

void Document::openDropped(const std::string& path) {
    if (!saveChangesFirst(kSaveBeforeOpenQuestion, false)) return;
    openFile(path);
}

// The list state is changed only on a successful load; a failed load keeps the current table and
// name.
void Document::openFile(const std::string& path) {
    if (LoadToolBoxFile(path)) {
        currentFileName_ = path;
        validateAllRows();
        setChanged(false);
        select(1);
        lastClickedRow_ = 1;
    }
    // The chosen path is stored as the last folder even when loading failed.
    SettingsKey key(settings_);
    key->writeText(setting::kLastDir, path);  // whatever the load gave; a failure is reported
}

void Document::addItem() {
    // The new absence's index, one past the current last, recorded so undo can take that row out.
    const int row = table_.absenceCount() + 1;
    const int selected = selectedRow_;
    changeTable({TableChange::Kind::Insert, row}, [&] { table_.appendRow(); });
    validateAllRows();
    record({Step::Kind::Appended, row, 0, {}, nullptr, selected, selectedRow_});
    setChanged(true);
}

void Document::deleteItem() {
    const int row = selectedRow_;
    if (row < 1) {
        prompts_.notify(kMessageCaption, kSelectRowFirst);
        return;
    }
    if (table_.rowCount() < 3) {
        prompts_.notify(kMessageCaption, kKeepOneAbsence);
        return;
    }
    // A copy of the cells, kept in the undo step so the row can be put back.
    const AbsenceCells removed = table_.row(row);
    changeTable({TableChange::Kind::Remove, row}, [&] { table_.removeRow(row); });
    // Clamping keeps a selection after deleting the last row: deleting row 5 of 5 selects row 4.
    select(std::min(row, table_.absenceCount()));
    record({Step::Kind::Removed, row, 0, removed, nullptr, row, selectedRow_});
    setChanged(true);
}

void Document::sync() {
    readLastDir(OpenDialog2, setting::kLastSyncDir);
    const auto chosen = prompts_.chooseFileToOpen(OpenDialog2);
    if (!chosen) return;
    const std::string& path = *chosen;
    SyncRun run(path, table_);
    switch (run.outcome()) {
        case SyncOutcome::NotValid: prompts_.notify(kSyncCaption, kReportNotValidMessage); return;
        case SyncOutcome::Error:
            // The table, the document's state and the setting stay as they were.
            prompts_.notify(kSyncCaption, kReportErrorMessage);
            prompts_.showSyncLog(run.log(), path);
            return;
        case SyncOutcome::Done: break;
    }
    // A whole copy of the table is kept for undo; it counts against kHistoryTables in record.
    auto before = std::make_unique<AbsenceTable>(table_);
    const int selected = selectedRow_;
    try {
        // The merge and its validation run inside one Reset change, so observers rebuild once.
        changeTable({TableChange::Kind::Reset}, [&] { run.complete(table_, [&] { validation_.validateAllRows(); }); });
    } catch (...) {
        // A partial merge still marks the document changed before the failure travels on.
        setChanged(true);  // partly merged: closing asks before the list is lost or saved
        throw;
    }
    setChanged(true);
    if (table_.absenceCount() >= 1) {
        select(1);
        lastClickedRow_ = 1;
    }
    record({Step::Kind::Table, 0, 0, {}, std::move(before), selected, selectedRow_});
    {
        SettingsKey key(settings_);
        key->writeText(setting::kLastSyncDir, path);
    }
    prompts_.showSyncLog(run.log(), path);
}

// A second press on the row pressed last opens the editor for the selected row.
void Document::press(int row) {
    if (row == lastClickedRow_) editSelectedRow();
    lastClickedRow_ = row;
}

// Validation runs and the document is marked changed even when no row is selected or the dialog is
// cancelled.
void Document::editSelectedRow() {
    editRow_ = selectedRow_;
    if (editRow_ >= 1 && editRow_ <= table_.absenceCount()) {  // else no row is selected to edit
        if (const auto edited = prompts_.editAbsence(editRow_, table_.row(editRow_))) setRow(editRow_, *edited);
    }
    // Checks every row after the edit, since one row's cells may affect how others are judged.
    validateAllRows();
    setChanged(true);
}

// Out-of-range rows or an unchanged position change nothing and return false.
bool Document::moveRow(int from, int to) {
    const int n = table_.absenceCount();
    if (from < 1 || from > n || to < 1 || to > n || from == to) return false;
    const int before = selectedRow_;
    changeTable({TableChange::Kind::Move, from, to}, [&] { table_.moveRow(from, to); });
    // The selection goes with the row it was on.
    int selected = selectedRow_;
    // For example, a move from 2 to 5 with row 4 selected shifts that row up, so the selection
    // becomes 3.
    if (selected == from) selected = to;
    else if (from < selected && selected <= to) --selected;
    else if (to <= selected && selected < from) ++selected;
    select(selected);
    record({Step::Kind::Moved, from, to, {}, nullptr, before, selectedRow_});
    setChanged(true);  // a moved row changes the document; nothing is validated
    return true;
}

void Document::setRow(int row, const AbsenceCells& cells) {
    if (row < 1 || row > table_.absenceCount()) return;
    const AbsenceCells before = table_.row(row);
    changeTable({TableChange::Kind::Cells, row}, [&] { table_.setRow(row, cells); });
    record({Step::Kind::Cells, row, 0, before, nullptr, selectedRow_, selectedRow_});
}

// An estimate: the step itself, each stored cell's capacity and, for a whole table, its cell bytes
// plus a fixed allowance per row.
std::size_t Document::Step::bytes() const {
    std::size_t size = sizeof(Step);
    for (const std::string& cell : cells) size += cell.capacity();
    if (table) size += table->cellBytes() + static_cast<std::size_t>(table->rowCount()) * 72;
    return size;
}

std::size_t Document::historyBytes() const {
    std::size_t size = 0;
    for (const Step& step : undo_) size += step.bytes();
    for (const Step& step : redo_) size += step.bytes();
    return size;
}

// Each history gets a fresh state number from nextState_, so states from an earlier history never
// match savedState_.
void Document::startHistory(bool saved) {
    undo_.clear();
    redo_.clear();
    baseState_ = nextState_++;
    // No state number is 0, so no state of this history matches the disk.
    savedState_ = saved ? baseState_ : 0;  // 0: no state of this history is on disk
    for (DocumentObserver* o : observers_) o->historyChanged();
}

void Document::record(Step step) {
    // Numbers the state this step leads to; undo and redo compare these numbers with savedState_.
    step.state = nextState_++;
    undo_.push_back(std::move(step));
    redo_.clear();
    // Bounded: so many steps, so many whole tables; the oldest go first.
    auto tables = [this] {
        int n = 0;
        for (const Step& s : undo_) n += s.table != nullptr;
        return n;
    };
    // Dropping the oldest step moves baseState_ to the state that step led to, the oldest state
    // still reachable by undo.
    while (undo_.size() > kHistorySteps || tables() > kHistoryTables) {
        baseState_ = undo_.front().state;
        undo_.pop_front();
    }
    for (DocumentObserver* o : observers_) o->historyChanged();
}

// Each kind swaps or reverses its change, so the same Step serves both undo and redo afterwards.
void Document::apply(Step& step, bool undoing) {
    switch (step.kind) {
        case Step::Kind::Cells:
            changeTable({TableChange::Kind::Cells, step.row}, [&] {
                AbsenceCells now = table_.row(step.row);
                table_.setRow(step.row, step.cells);
                step.cells = std::move(now);
            });
            break;
        case Step::Kind::Appended:
        case Step::Kind::Removed: {
            // Undoing an added row and making a deletion again take a row out;
            // the others put one back where it stood.
            const bool takeOut = (step.kind == Step::Kind::Appended) == undoing;
            if (takeOut) {
                step.cells = table_.row(step.row);
                changeTable({TableChange::Kind::Remove, step.row}, [&] { table_.removeRow(step.row); });
            } else {
                // Re-inserting appends the row and then moves it into place when it did not stand
                // last.
                changeTable({TableChange::Kind::Insert, step.row}, [&] {
                    table_.appendRow(step.cells);
                    if (step.row != table_.absenceCount()) table_.moveRow(table_.absenceCount(), step.row);
                });
            }
            break;
        }
        case Step::Kind::Moved: {
            const int from = undoing ? step.to : step.row, to = undoing ? step.row : step.to;
            changeTable({TableChange::Kind::Move, from, to}, [&] { table_.moveRow(from, to); });
            break;
        }
        // After the swap the step holds the table that was just replaced, ready for the opposite
        // direction.
        case Step::Kind::Table: changeTable({TableChange::Kind::Reset}, [&] { std::swap(table_, *step.table); }); break;
    }
}

// The step moves to the redo list, and the selection returns to where it was before the step.
void Document::undo() {
    if (undo_.empty()) return;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    apply(step, true);
    const int selected = step.selectedBefore;
    redo_.push_back(std::move(step));
    stepped(selected);
}

void Document::redo() {
    if (redo_.empty()) return;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    apply(step, false);
    const int selected = step.selectedAfter;
    undo_.push_back(std::move(step));
    stepped(selected);
}

void Document::stepped(int selected) {
    validateAllRows();
    select(selected);
    // For example, one edit after a save and then an undo lands back on the saved state, so the
    // file is unchanged.
    fileChanged_ = currentState() != savedState_;
    ++changes_;
    for (DocumentObserver* o : observers_) o->historyChanged();
}

// Returns false when the user cancels, or a wanted save fails, so the window stays open.
bool Document::close(const ScreenRect& placement) {
    if (!saveChangesFirst(kSaveChangesQuestion, true)) return false;
    // Closed as the user said: nothing unsaved is kept against a crash.
    if (unsaved_) {
        unsaved_->forget();
        unsaved_->flush();
    }
    Guarded([&] {
        SettingsKey key(settings_);
        key->writeInteger(setting::kX, placement.left);
        key->writeInteger(setting::kY, placement.top);
        key->writeInteger(setting::kW, placement.width);
        key->writeInteger(setting::kH, placement.height);
    });
    return true;
}

}  // namespace zorozod
