/*
 * Implements the shared test fixtures: table builders, a Workspace and ScriptedPrompts. On Windows
 * the Workspace keeps its settings store in a registry key of its own under HKEY_LOCAL_MACHINE;
 * elsewhere it keeps a settings file in a temporary folder. Workspace reads values back beneath
 * the store, so tests can compare them with what the editor wrote; storedInt and storedText narrow
 * stored to one type. ScriptedPrompts answers from queued replies and records every prompt, in
 * call order, in shown, dialogs, logs and logPaths.
 */
#include "DocumentSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include "base/WindowsText.h"

#include <windows.h>
#endif

namespace zorozod::test {

// Row i gets the codes "A0i" and "Bi", so the rows run from "A01"/"B1" to "A05"/"B5".
AbsenceTable FiveAbsences() {
    AbsenceTable table;
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        table.appendRow(ValidRow("A0" + n, "B" + n));
    }
    return table;
}

// Rows are counted from 1 through absenceCount inclusive; an empty table gives an empty vector.
std::vector<std::string> Codes(const AbsenceTable& table) {
    std::vector<std::string> all;
    for (int r = 1; r <= table.absenceCount(); ++r) all.push_back(table.cell(r, kThreeCharCode));
    return all;
}

#ifdef _WIN32
namespace {

// The parent key that holds every workspace's own key.
const std::wstring kTestKeys = L"SOFTWARE\\ZoroZod Editor Tests";

}  // namespace

// Joins the process id with a per-process counter, so that no two workspaces share a key; for
// example, the second workspace in process 4242 gets "...\\4242-2".
std::string Workspace::NewTestKey() {
    static int made = 0;
    return Utf8(kTestKeys) + "\\" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++made);
}

// The store's handle is closed first, then this workspace's tree is deleted, and the shared parent
// is deleted last.
Workspace::~Workspace() {
    settings.closeKey();
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(settingsKey).c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTestKeys.c_str());  // only once no other workspace's key is in it
}

// The key is opened only to test whether it exists, and is closed at once.
bool Workspace::storeExists() const {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(settingsKey + "\\store").c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// Deleting the whole tree first leaves only the given values. An ASSERT in this void function
// returns early if the key cannot be made.
void Workspace::storeSettings(const std::vector<StoredValue>& values) {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(settingsKey).c_str());
    RegistrySettingsStore store(settingsKey + "\\store");
    ASSERT_TRUE(store.openKey());
    for (const StoredValue& v : values) {
        if (v.type == StoredValue::Type::Integer) store.writeInteger(v.name, v.integer);
        else store.writeText(v.name, v.text);
    }
}

// The registry type is read directly before the store reads the value. REG_DWORD becomes Integer
// and REG_SZ becomes Text; any other type, or a missing key or value, gives nullopt.
std::optional<StoredValue> Workspace::stored(const std::string& name) const {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(settingsKey + "\\store").c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    const bool found = ::RegQueryValueExW(key, Wide(name).c_str(), nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    if (!found) return std::nullopt;
    RegistrySettingsStore store(settingsKey + "\\store");
    if (!store.openKey()) return std::nullopt;
    if (type == REG_DWORD) return StoredValue{name, StoredValue::Type::Integer, store.readInteger(name), {}};
    if (type == REG_SZ) return StoredValue{name, StoredValue::Type::Text, 0, store.readText(name)};
    return std::nullopt;
}

void Workspace::breakStore() {
    // A key that keeps no values on disk cannot hold one that does: the store's key cannot be made.
    settings.closeKey();
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(settingsKey).c_str());
    HKEY volatileKey = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(settingsKey).c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &volatileKey, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(volatileKey);
    // Confirms here that the store really cannot open its key, so that the setup fails now rather
    // than the test later.
    RegistrySettingsStore probe(settingsKey + "\\store");
    ASSERT_FALSE(probe.openKey());
}
#else
bool Workspace::storeExists() const { return std::filesystem::exists(settingsPath); }

// Rewrites the whole file, so the values given are all it holds.
void Workspace::storeSettings(const std::vector<StoredValue>& values) {
    WriteFile(settingsPath, FormatSettingsText(values));
}

// Parses the file afresh on each call; a file that does not parse gives nullopt, and the first
// value with the name is returned.
std::optional<StoredValue> Workspace::stored(const std::string& name) const {
    const auto values = ParseSettingsText(ReadFile(settingsPath));
    if (!values) return std::nullopt;
    for (const StoredValue& v : *values)
        if (v.name == name) return v;
    return std::nullopt;
}

// A plain file at the folder's path keeps the store from making its folder or its settings file
// there.
void Workspace::breakStore() {
    std::filesystem::remove_all(dir.path() / "store");
    WriteFile(dir.file("store"), "a file where the store's folder was");
}
#endif

// A value of the other type also gives nullopt.
std::optional<int> Workspace::storedInt(const std::string& name) const {
    const auto v = stored(name);
    return v && v->type == StoredValue::Type::Integer ? std::optional<int>(v->integer) : std::nullopt;
}

std::optional<std::string> Workspace::storedText(const std::string& name) const {
    const auto v = stored(name);
    return v && v->type == StoredValue::Type::Text ? std::optional<std::string>(v->text) : std::nullopt;
}

// Writes the toolbox file into the temporary folder and returns its path for opening.
std::string Workspace::writeBox(const std::string& name, const AbsenceTable& table, const std::string& dateLine) {
    const std::string path = dir.file(name);
    WriteToolBoxFile(path, table, dateLine);
    return path;
}

// Swapping leaves shown empty for the next step.
std::vector<std::string> ScriptedPrompts::take() {
    std::vector<std::string> all;
    all.swap(shown);
    return all;
}

// Entries under the program's usual caption stay bare; any other caption is prefixed as "[CAPTION]
// ".
void ScriptedPrompts::record(std::string_view caption, const std::string& entry) {
    // A caption other than the program's usual one is part of what was shown.
    shown.push_back(caption == kMessageCaption ? entry : "[" + std::string(caption) + "] " + entry);
}

void ScriptedPrompts::notify(std::string_view caption, std::string_view text) {
    record(caption, "notify: " + std::string(text));
}

// Errors carry no caption, so they bypass record.
void ScriptedPrompts::showError(std::string_view text) { shown.push_back("error: " + std::string(text)); }

bool ScriptedPrompts::askYesNo(std::string_view caption, std::string_view text) {
    record(caption, "yesno: " + std::string(text));
    // NextAnswer is given the queued replies, the entry just recorded and false.
    return NextAnswer(yesNo, shown.back(), false);
}

Prompts::Answer ScriptedPrompts::askYesNoCancel(std::string_view caption, std::string_view text) {
    record(caption, "yesnocancel: " + std::string(text));
    return NextAnswer(yesNoCancel, shown.back(), Answer::Cancel);
}

std::optional<std::string> ScriptedPrompts::chooseFileToOpen(const FileChoice& dialog) {
    shown.push_back("open: " + dialog.title);
    dialogs.push_back(dialog);
    // An empty file name comes back as nullopt, as a cancelled dialog would.
    std::string file = NextAnswer(files, shown.back(), kCancel);
    return file.empty() ? std::nullopt : std::optional<std::string>(std::move(file));
}

std::optional<std::string> ScriptedPrompts::chooseFileToSave(const FileChoice& dialog) {
    // The save entry carries no title; the dialog itself is kept in dialogs.
    shown.push_back("save");
    dialogs.push_back(dialog);
    std::string file = NextAnswer(files, shown.back(), kCancel);
    return file.empty() ? std::nullopt : std::optional<std::string>(std::move(file));
}

std::optional<AbsenceCells> ScriptedPrompts::editAbsence(int row, const AbsenceCells& cells) {
    shown.push_back("edit: " + std::to_string(row));
    // When no edit function is set, the edit counts as Cancel.
    return edit ? edit(cells) : std::nullopt;
}

// Each log and its report path go into two vectors at the same index.
void ScriptedPrompts::showSyncLog(std::string_view log, std::string_view reportPath) {
    shown.push_back("log");
    logs.emplace_back(log);
    logPaths.emplace_back(reportPath);
}

}  // namespace zorozod::test
