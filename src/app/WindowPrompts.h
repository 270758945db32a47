// The document's prompts as the editor answers them: the desktop's message
// boxes and file dialogs, the Edit Absence dialog and the Sync Info window,
// the clock and the locale. The core's bytes become text here only.
#pragma once

#include "document/Prompts.h"
#include "platform/Desktop.h"

class QWidget;

namespace zorozod {

class WindowPrompts : public Prompts {
public:
    // `owner`: the window that owns the secondary windows.
    WindowPrompts(Desktop& desktop, QWidget* owner) : desktop_(desktop), owner_(owner) {}

    void notify(std::string_view caption, std::string_view text) override;
    void showError(std::string_view text) override;
    bool askYesNo(std::string_view caption, std::string_view text) override;
    Answer askYesNoCancel(std::string_view caption, std::string_view text) override;
    std::optional<std::string> chooseFileToOpen(const FileChoice& dialog) override;
    std::optional<std::string> chooseFileToSave(const FileChoice& dialog) override;
    std::optional<AbsenceCells> editAbsence(int row, const AbsenceCells& cells) override;
    void showSyncLog(std::string_view log, std::string_view reportPath) override;
    SaveTime now() override;
    DatePatterns datePatterns() override;

private:
    Desktop& desktop_;
    QWidget* owner_;
};

}  // namespace zorozod
