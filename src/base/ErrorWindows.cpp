/*
 * Maps the last Windows error to a short reason text, and falls back to errno's library message
 * when the error is not one of those listed.
 */
#include "base/Error.h"

#include <cerrno>
#include <cstring>

#include <windows.h>

namespace zorozod {

std::string SystemReason() {
    // The system's reasons in the words the tool uses everywhere; the
    // library's own, where the failure was the library's.
    switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: return "No such file or directory";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return "Permission denied";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "No space left on device";
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return "File exists";
        case ERROR_DIRECTORY: return "Not a directory";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return "Not enough memory";
        case ERROR_FILENAME_EXCED_RANGE: return "File name too long";
        default: break;
    }
    // GetLastError is read first; an unlisted code, zero among them, leaves the reason to errno,
    // which failing C library calls set, and the reason is empty when errno is zero too.
    const int error = errno;
    return error != 0 ? std::strerror(error) : std::string();
}

}  // namespace zorozod
