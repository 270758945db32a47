/*
 * Windows process setup: arguments from the wide command line, binary standard streams.
 */
#include "base/SafeFile.h"
#include "base/WindowsText.h"
#include "cli/Process.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

namespace zorozod::tool {

std::vector<std::string> Arguments(int argc, char** argv) {
    (void)argc, (void)argv;
    int count = 0;
    // argv is ignored; the wide command line keeps characters the narrow code page lacks.
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

// Binary mode stops the runtime turning each line feed into CR LF.
void PrepareProcess() {
    LetWritesFailAsWrites();
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace zorozod::tool
