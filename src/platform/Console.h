// Where the editor's answers to --help and --version go.
#pragma once

namespace zorozod {

// Standard output and error lead where the caller of the editor reads them.
// On Windows the editor is a desktop program without a console of its own:
// started from a console, it writes to that console; started with its output
// redirected (a pipe, a file), it writes there. Elsewhere nothing to do.
void UseCallersConsole();

}  // namespace zorozod
