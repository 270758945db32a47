// The editor as a program: the application object, the main window on a
// settings store, the message loop. `zorozod-editor` runs it on the
// machine's store; tests run it on a store of their own.
#pragma once

#include "settings/SettingsStore.h"

#include <functional>

namespace zorozod {

class TCVToolBoxEdit;

// Runs the editor until its main window has closed and returns the program's
// exit status. `shown`, when given, runs once the window is on screen, from
// the message loop.
int RunEditor(int argc, char** argv, SettingsStore& settings, const std::function<void(TCVToolBoxEdit&)>& shown = {});

}  // namespace zorozod
