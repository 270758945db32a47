#include "cli/Terminal.h"

#include "base/CodePage.h"

#include <io.h>

namespace zorozod::tool {

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

// The planners' consoles read the cells' own code page.
bool AppendInTerminalCharset(char32_t c, std::string& out) {
    const auto byte = ByteOfCharacter(c);
    if (!byte) return false;
    out += *byte;
    return true;
}

}  // namespace zorozod::tool
