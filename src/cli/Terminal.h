// What the tool shows on a terminal. A cell may hold any byte, and a colleague's
// toolbox or a report could hold what a terminal takes as a command (a title,
// a clear screen, the clipboard written); so on a terminal every character is
// shown in the terminal's own character set, and every control character
// (C0, DEL, C1) as \xNN. To a file or a pipe the bytes go as they are.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zorozod::tool {

// How the bytes of a text are to be read.
enum class TextKind {
    Cells,  // Windows-1252: cells, reports, toolboxes
    Utf8,   // UTF-8 where it is: paths, messages, CSV
};

// Whether `stream` is a terminal.
bool IsTerminal(std::FILE* stream);

// Appends `text` as a terminal is to show it: each character in the
// terminal's character set (\xNN for a byte without a character there), each
// control character as \xNN of its code. A line feed is kept, and so is a
// carriage return before one.
void AppendShown(std::string_view text, TextKind kind, std::string& out);

// The text as `stream` is to get it: shown (see AppendShown) on a terminal,
// the bytes as they are otherwise.
std::string ForStream(std::FILE* stream, std::string_view text, TextKind kind);

// Appends \xNN, in capitals.
void AppendHexEscape(unsigned code, std::string& out);

// The terminal's own character set, where the platform has one: appends the
// character `c` (0xA0 and above) in it, or gives false when it has none for it.
bool AppendInTerminalCharset(char32_t c, std::string& out);

}  // namespace zorozod::tool
