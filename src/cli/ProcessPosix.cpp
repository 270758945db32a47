#include "cli/Process.h"

#include <csignal>

namespace zorozod::tool {

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void PrepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace zorozod::tool
