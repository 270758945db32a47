// The editor as a program: the application object, the main window on a
// settings store, the message loop. `zorozod-editor` runs it on the
// machine's store; tests run it on a store of their own.
#pragma once

#include "settings/SettingsStore.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace zorozod {

class TCVToolBoxEdit;

// What the editor's command line asks for.
struct EditorCall {
    bool help = false;
    bool version = false;
    std::optional<std::string> file;  // a file to open, with its full path
    QString wrong;                    // what makes the call wrong; empty when it is right
};

// The editor's arguments, the program's name first and the platform's own
// options already taken out.
EditorCall ParseEditorArguments(const QStringList& arguments);

// Runs the editor until its main window has closed and returns the program's
// exit status: `--help` and `--version` answer without a window, a FILE is
// opened once the window is on screen, as Open opens a file. `shown`, when
// given, runs once the window is on screen, from the message loop.
int RunEditor(int argc, char** argv, SettingsStore& settings, const std::function<void(TCVToolBoxEdit&)>& shown = {});

}  // namespace zorozod
