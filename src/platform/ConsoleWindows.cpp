/*
 * Points stdout and stderr at the parent's console, leaving any stream the caller already
 * redirected untouched.
 */
#include "platform/Console.h"

#include <cstdio>

#include <windows.h>

namespace zorozod {

void UseCallersConsole() {
    // Output already redirected by the caller stays where it goes.
    const auto redirected = [](DWORD which) {
        const HANDLE handle = ::GetStdHandle(which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
    };
    const bool out = redirected(STD_OUTPUT_HANDLE), err = redirected(STD_ERROR_HANDLE);
    // There is nothing to do when both streams already go elsewhere or no parent console can be
    // attached.
    if ((out && err) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // Only a stream without a target of its own is reopened on the attached console.
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace zorozod
