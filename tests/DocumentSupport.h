// What tests of the document and of the windows share: a workspace (a
// temporary folder with a settings store in it, toolbox files, the stored
// values read back) and scripted prompts that answer as a user would and
// record what they were asked.
#pragma once

#include "TestSupport.h"
#include "document/Document.h"
#include "file/ToolBoxFile.h"
#include "settings/FileSettingsStore.h"  // the values as stored, on every platform
#ifdef _WIN32
#include "settings/RegistrySettingsStore.h"
#endif

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorozod::test {

// Five valid absences with the 3-char codes A01..A05.
AbsenceTable FiveAbsences();

// The 3-char codes of rows 1..N.
std::vector<std::string> Codes(const AbsenceTable& table);

class Workspace {
public:
    TempDir dir;
#ifdef _WIN32
    // A registry key of this workspace's own, removed with it.
    std::string settingsKey = NewTestKey();
    RegistrySettingsStore settings{settingsKey + "\\store"};
    ~Workspace();
#else
    // The store's folder is the installation's; the store makes only its files.
    std::string settingsPath = MakeFolderFor(dir.file("store/settings.reg"));
    FileSettingsStore settings{settingsPath};
#endif

    // Whether the store's file (or key) is there.
    bool storeExists() const;
    // The store holds these values and nothing else.
    void storeSettings(const std::vector<StoredValue>& values);
    // A value as the settings file holds it now.
    std::optional<StoredValue> stored(const std::string& name) const;
    std::optional<int> storedInt(const std::string& name) const;
    std::optional<std::string> storedText(const std::string& name) const;
    // Makes the store unusable, so that no setting can be read or written.
    void breakStore();

    std::string writeBox(const std::string& name, const AbsenceTable& table, const std::string& dateLine = "d");

private:
#ifdef _WIN32
    static std::string NewTestKey();
#endif
};

// The answer of a file dialog that was cancelled.
inline const std::string kCancel;

class ScriptedPrompts : public Prompts {
public:
    // What was shown, one entry each: "notify: TEXT", "yesno: TEXT",
    // "yesnocancel: TEXT", "open: TITLE", "save", "edit: ROW", "log",
    // "error: TEXT" (a failure the command ended with, see Perform); a caption
    // other than "Corvane" stands in front: "[CAPTION] notify: TEXT".
    std::vector<std::string> shown;
    std::vector<FileChoice> dialogs;  // the open and save dialogs, as asked
    std::vector<std::string> logs;    // the logs shown, as given
    std::vector<std::string> logPaths;

    std::deque<bool> yesNo;
    std::deque<Answer> yesNoCancel;
    std::deque<std::string> files;  // for open and save dialogs alike; kCancel cancels
    // The Edit Absence dialog: what the user does to the cells it shows; nothing is Cancel.
    std::function<std::optional<AbsenceCells>(const AbsenceCells&)> edit;

    SaveTime clock{2007, 12, 9, 14, 5, 33};
    DatePatterns patterns{"dd/MM/yyyy", "HH:mm:ss"};

    // Everything shown since the last call, and forgets it.
    std::vector<std::string> take();
    bool answered() const { return yesNo.empty() && yesNoCancel.empty() && files.empty(); }

    void notify(std::string_view caption, std::string_view text) override;
    void showError(std::string_view text) override;
    bool askYesNo(std::string_view caption, std::string_view text) override;
    Answer askYesNoCancel(std::string_view caption, std::string_view text) override;
    std::optional<std::string> chooseFileToOpen(const FileChoice& dialog) override;
    std::optional<std::string> chooseFileToSave(const FileChoice& dialog) override;
    std::optional<AbsenceCells> editAbsence(int row, const AbsenceCells& cells) override;
    void showSyncLog(std::string_view log, std::string_view reportPath) override;
    SaveTime now() override { return clock; }
    DatePatterns datePatterns() override { return patterns; }

private:
    void record(std::string_view caption, const std::string& entry);
};

// Runs a command as the editor does: a failure it ends with is shown as
// "error: TEXT" among what the prompts showed. Gives what the command gave.
template <class Command>
auto Perform(ScriptedPrompts& prompts, Command&& command) -> decltype(command()) {
    try {
        return command();
    } catch (const std::exception& e) {
        prompts.shown.push_back(std::string("error: ") + e.what());
        return decltype(command())();
    }
}

}  // namespace zorozod::test
