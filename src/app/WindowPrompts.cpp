/*
 * Answers each Prompts call by forwarding it to the Desktop, or by opening a dialog owned by
 * `owner_`, with no state beyond those two references. Core strings (std::string_view bytes)
 * become QString through PathToText on the way out, and chosen file names come back through
 * TextToPath. Setup turns a FileChoice into the desktop's FileDialogSetup, and Chosen turns the
 * desktop's optional answer back into an optional path.
 */
#include "app/WindowPrompts.h"

#include "dialogs/EditAbsence.h"
#include "dialogs/InfoDialog.h"
#include "platform/CellText.h"

namespace zorozod {

namespace {

// The system's own texts hold nothing but ASCII and file names.
QString Text(std::string_view text) { return PathToText(std::string(text)); }

// Title, filters and suffix go through Text, and the initial path through PathToText, so both take
// the same byte-to-text conversion; mustExist is copied as is.
FileDialogSetup Setup(const FileChoice& dialog) {
    FileDialogSetup setup;
    setup.title = Text(dialog.title);
    for (const std::string& filter : dialog.filters) setup.filters << Text(filter);
    setup.defaultSuffix = Text(dialog.defaultSuffix);
    setup.initialPath = PathToText(dialog.initialPath);
    setup.mustExist = dialog.mustExist;
    return setup;
}

// A dismissed dialog (nullopt) stays nullopt; a chosen name is turned back into bytes by
// TextToPath, the inverse of the conversion Setup applied.
std::optional<std::string> Chosen(const std::optional<QString>& chosen) {
    if (!chosen) return std::nullopt;
    return TextToPath(*chosen);
}

}  // namespace

void WindowPrompts::notify(std::string_view caption, std::string_view text) {
    desktop_.notify(Text(caption), Text(text));
}

void WindowPrompts::showError(std::string_view text) { desktop_.showError(Text(text)); }

bool WindowPrompts::askYesNo(std::string_view caption, std::string_view text) {
    return desktop_.askYesNo(Text(caption), Text(text));
}

// Yes and No map one to one; Cancel breaks out to the final return, which therefore also answers
// any Desktop value outside the three cases.
Prompts::Answer WindowPrompts::askYesNoCancel(std::string_view caption, std::string_view text) {
    switch (desktop_.askYesNoCancel(Text(caption), Text(text))) {
        case Desktop::Answer::Yes: return Answer::Yes;
        case Desktop::Answer::No: return Answer::No;
        case Desktop::Answer::Cancel: break;
    }
    return Answer::Cancel;
}

std::optional<std::string> WindowPrompts::chooseFileToOpen(const FileChoice& dialog) {
    return Chosen(desktop_.chooseFileToOpen(Setup(dialog)));
}

std::optional<std::string> WindowPrompts::chooseFileToSave(const FileChoice& dialog) {
    return Chosen(desktop_.chooseFileToSave(Setup(dialog)));
}

// The result comes from editedCells() alone; exec()'s return code is not looked at.
std::optional<AbsenceCells> WindowPrompts::editAbsence(int row, const AbsenceCells& cells) {
    TEditAbsenceForm dialog(owner_, row, cells);
    dialog.exec();
    return dialog.editedCells();
}

void WindowPrompts::showSyncLog(std::string_view log, std::string_view reportPath) {
    TInfoForm info(owner_);
    info.setLog(log, reportPath);
    info.exec();
}

// Milliseconds are dropped: 14:05:09.750 gives hour 14, minute 5, second 9.
SaveTime WindowPrompts::now() {
    const QDateTime when = desktop_.now();
    const QDate d = when.date();
    const QTime t = when.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

DatePatterns WindowPrompts::datePatterns() {
    return {desktop_.shortDatePattern().toStdString(), desktop_.longTimePattern().toStdString()};
}

}  // namespace zorozod
