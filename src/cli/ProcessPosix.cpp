/*
 * The arguments are taken as given, and file-size-limit writes fail as writes.
 */
#include "base/SafeFile.h"
#include "cli/Process.h"

namespace zorozod::tool {

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void PrepareProcess() { LetWritesFailAsWrites(); }

}  // namespace zorozod::tool
