// The one kind of failure the core raises: it carries the system's own
// message, which the windows show as it stands and the tool prints, and,
// where the operating system gave one, its reason ("No such file or
// directory"), which the tool adds.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace zorozod {

class ZoroZodError : public std::runtime_error {
public:
    explicit ZoroZodError(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason)) {}
    // The operating system's reason; empty when there is none.
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The operating system's reason for the failure that has just happened (from
// errno); empty where the system keeps its reasons elsewhere.
std::string SystemReason();

// Memory that runs out is never a fault of a file's: the core lets
// std::bad_alloc through, and the windows show this message for it.
inline constexpr const char* kNotEnoughMemoryMessage = "There is not enough memory to finish this.";

}  // namespace zorozod
