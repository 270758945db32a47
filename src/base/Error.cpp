/*
 * Turns errno into a reason string; on Windows the reason stays empty.
 */
#include "base/Error.h"

#include <cerrno>
#include <cstring>

namespace zorozod {

std::string SystemReason() {
#ifdef _WIN32
    return {};
#else
    const int error = errno;
    return error != 0 ? std::strerror(error) : std::string();
#endif
}

}  // namespace zorozod
