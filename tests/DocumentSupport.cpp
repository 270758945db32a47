#include "DocumentSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zorozod::test {

AbsenceTable FiveAbsences() {
    AbsenceTable table;
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        table.appendRow(ValidRow("A0" + n, "B" + n));
    }
    return table;
}

std::vector<std::string> Codes(const AbsenceTable& table) {
    std::vector<std::string> all;
    for (int r = 1; r <= table.absenceCount(); ++r) all.push_back(table.cell(r, kThreeCharCode));
    return all;
}

std::optional<StoredValue> Workspace::stored(const std::string& name) const {
    const auto values = ParseSettingsText(ReadFile(settingsPath));
    if (!values) return std::nullopt;
    for (const StoredValue& v : *values)
        if (v.name == name) return v;
    return std::nullopt;
}

std::optional<int> Workspace::storedInt(const std::string& name) const {
    const auto v = stored(name);
    return v && v->type == StoredValue::Type::Integer ? std::optional<int>(v->integer) : std::nullopt;
}

std::optional<std::string> Workspace::storedText(const std::string& name) const {
    const auto v = stored(name);
    return v && v->type == StoredValue::Type::Text ? std::optional<std::string>(v->text) : std::nullopt;
}

void Workspace::breakStore() {
    std::filesystem::remove_all(dir.path() / "store");
    WriteFile(dir.file("store"), "a file where the store's folder was");
}

std::string Workspace::writeBox(const std::string& name, const AbsenceTable& table, const std::string& dateLine) {
    const std::string path = dir.file(name);
    WriteToolBoxFile(path, table, dateLine);
    return path;
}

std::vector<std::string> ScriptedPrompts::take() {
    std::vector<std::string> all;
    all.swap(shown);
    return all;
}

void ScriptedPrompts::record(std::string_view caption, const std::string& entry) {
    // A caption other than the program's usual one is part of what was shown.
    shown.push_back(caption == kMessageCaption ? entry : "[" + std::string(caption) + "] " + entry);
}

void ScriptedPrompts::notify(std::string_view caption, std::string_view text) {
    record(caption, "notify: " + std::string(text));
}

void ScriptedPrompts::showError(std::string_view text) { shown.push_back("error: " + std::string(text)); }

bool ScriptedPrompts::askYesNo(std::string_view caption, std::string_view text) {
    record(caption, "yesno: " + std::string(text));
    return NextAnswer(yesNo, shown.back(), false);
}

Prompts::Answer ScriptedPrompts::askYesNoCancel(std::string_view caption, std::string_view text) {
    record(caption, "yesnocancel: " + std::string(text));
    return NextAnswer(yesNoCancel, shown.back(), Answer::Cancel);
}

std::optional<std::string> ScriptedPrompts::chooseFileToOpen(const FileChoice& dialog) {
    shown.push_back("open: " + dialog.title);
    dialogs.push_back(dialog);
    std::string file = NextAnswer(files, shown.back(), kCancel);
    return file.empty() ? std::nullopt : std::optional<std::string>(std::move(file));
}

std::optional<std::string> ScriptedPrompts::chooseFileToSave(const FileChoice& dialog) {
    shown.push_back("save");
    dialogs.push_back(dialog);
    std::string file = NextAnswer(files, shown.back(), kCancel);
    return file.empty() ? std::nullopt : std::optional<std::string>(std::move(file));
}

std::optional<AbsenceCells> ScriptedPrompts::editAbsence(int row, const AbsenceCells& cells) {
    shown.push_back("edit: " + std::to_string(row));
    return edit ? edit(cells) : std::nullopt;
}

void ScriptedPrompts::showSyncLog(std::string_view log, std::string_view reportPath) {
    shown.push_back("log");
    logs.emplace_back(log);
    logPaths.emplace_back(reportPath);
}

}  // namespace zorozod::test
