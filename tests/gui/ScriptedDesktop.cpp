/*
 * Stands in for the desktop in GUI tests, recording each thing shown and answering as a scripted
 * user would. Every call appends one text entry to `shown`. The question and file calls then take
 * their answer from the matching queue through NextAnswer, passing the entry just recorded and a
 * fallback value. The file dialogs also keep their setup in `dialogs`. A test queues answers
 * before the command that asks, then reads and clears the entries with take().
 */
#include "ScriptedDesktop.h"

#include "../TestSupport.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace zorozod::test {

// Swapping moves the entries out and leaves `shown` empty, so the next call returns only what came
// after this one.
std::vector<std::string> ScriptedDesktop::take() {
    std::vector<std::string> all;
    all.swap(shown);
    return all;
}

void ScriptedDesktop::record(const QString& caption, const std::string& entry) {
    // A caption other than the program's usual one is part of what was shown.
    shown.push_back(caption == expectedCaption ? entry : "[" + caption.toStdString() + "] " + entry);
}

void ScriptedDesktop::notify(const QString& caption, const QString& text) {
    record(caption, "notify: " + text.toStdString());
}

bool ScriptedDesktop::askYesNo(const QString& caption, const QString& text) {
    record(caption, "yesno: " + text.toStdString());
    // shown.back() is the entry just recorded, caption prefix included, so NextAnswer receives the
    // exact question being answered.
    return NextAnswer(yesNo, shown.back(), false);
}

Desktop::Answer ScriptedDesktop::askYesNoCancel(const QString& caption, const QString& text) {
    record(caption, "yesnocancel: " + text.toStdString());
    return NextAnswer(yesNoCancel, shown.back(), Answer::Cancel);
}

std::optional<QString> ScriptedDesktop::chooseFileToOpen(const FileDialogSetup& setup) {
    shown.push_back("open: " + setup.title.toStdString());
    dialogs.push_back(setup);
    const QString file = NextAnswer(files, shown.back(), kCancelled);
    // An empty name, as kCancelled is, comes back as nullopt, the same result a cancelled dialog
    // gives.
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

std::optional<QString> ScriptedDesktop::chooseFileToSave(const FileDialogSetup& setup) {
    // Unlike the open dialog, the save entry carries no title.
    shown.push_back("save");
    dialogs.push_back(setup);
    const QString file = NextAnswer(files, shown.back(), kCancelled);
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

void ScriptedDesktop::showError(const QString& text) { shown.push_back("error: " + text.toStdString()); }

bool ScriptedDesktop::choosePrinter(QPrinter& printer) {
    shown.push_back("printer");
    // With no PDF file set, the printer is left untouched and false reports a cancelled setup
    // dialog.
    if (pdfFile.empty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfFile));
    return true;
}

}  // namespace zorozod::test
