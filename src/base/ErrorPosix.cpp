/*
 * Turns errno into its library message, or empty when errno is zero.
 */
#include "base/Error.h"

#include <cerrno>
#include <cstring>

namespace zorozod {

std::string SystemReason() {
    const int error = errno;
    return error != 0 ? std::strerror(error) : std::string();
}

}  // namespace zorozod
