// What the document asks of its user and of the desktop, in standard types.
// The editor answers with its message boxes, file dialogs and secondary
// windows; tests answer from a script.
#pragma once

#include "file/DateLine.h"
#include "model/AbsenceTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorozod {

// A file dialog: what it shows and where it starts.
struct FileChoice {
    std::string title;                 // empty: the platform's own
    std::vector<std::string> filters;  // "Name (*.ext)" entries, the first one selected
    std::string defaultSuffix;         // added to a name typed without one
    std::string initialPath;           // a file or a folder, as the file system names it; empty: the dialog's own
    bool mustExist = true;             // open dialogs: only an existing file can be chosen
};

class Prompts {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompts() = default;

    // Texts are the system's own; a path in them is as the file system names it.
    // A modal notice without icon, with an OK button.
    virtual void notify(std::string_view caption, std::string_view text) = 0;
    // The standard error box: a failure that ended what the document was doing.
    virtual void showError(std::string_view text) = 0;
    // A question with Yes and No; it cannot be dismissed otherwise.
    virtual bool askYesNo(std::string_view caption, std::string_view text) = 0;
    // A question with Yes, No and Cancel; closing the box counts as Cancel.
    virtual Answer askYesNoCancel(std::string_view caption, std::string_view text) = 0;
    // The chosen file's path, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> chooseFileToOpen(const FileChoice& dialog) = 0;
    // As above; an existing file is replaced without a question.
    virtual std::optional<std::string> chooseFileToSave(const FileChoice& dialog) = 0;

    // The Edit Absence dialog on the cells of absence row `row`: the cells as
    // OK leaves them, or nothing when it was left any other way.
    virtual std::optional<AbsenceCells> editAbsence(int row, const AbsenceCells& cells) = 0;
    // The Sync Info window with a run's log (its lines, each ended by a line
    // feed); `reportPath` is the report the log names.
    virtual void showSyncLog(std::string_view log, std::string_view reportPath) = 0;

    // The local date and time now, and the user's short date and long time patterns.
    virtual SaveTime now() = 0;
    virtual DatePatterns datePatterns() = 0;
};

}  // namespace zorozod
