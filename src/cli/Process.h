// What the tool's process takes from its platform: its arguments, and
// standard streams and signals set up for writing files byte for byte.
#pragma once

#include <string>
#include <vector>

namespace zorozod::tool {

// The arguments as UTF-8: on Windows from the wide command line, so that
// file names in any script reach the system unchanged.
std::vector<std::string> Arguments(int argc, char** argv);

// A write beyond a file size limit fails as a write rather than ending the
// process; reports and logs go out byte for byte.
void PrepareProcess();

}  // namespace zorozod::tool
