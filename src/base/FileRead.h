// Reading whole files: regular files only, never a wait, never more than
// memory can hold.
#pragma once

#include "base/FileStamp.h"
#include "base/TextLines.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zorozod {

// The most bytes a file may have to be read whole: the machine's memory and
// swap, or less where this process is limited to less. A larger file cannot
// be held, whatever it holds.
std::uint64_t MemoryForFiles();

// How a reader takes a file's text.
struct TextRules {
    // Tells from a file's first bytes whether the reader needs the rest:
    // true when those bytes already decide what it makes of the file.
    std::function<bool(std::string_view firstBytes)> decide;
    // The text ends at its first NUL byte: nothing after it is read, and a
    // stamp tells of the bytes before it.
    bool endsAtNul = false;
    // A stamp takes the digest of the bytes; a reader that needs it only to
    // tell which file it read (its identity) goes without (a digest of 0).
    bool digest = true;
};

// The rules of a text of lines, which a NUL byte ends, whose first line must
// be `firstLine` (a toolbox, a report): one whose first line is another is
// not read beyond it.
TextRules LinesStartingWith(std::string_view firstLine);

// Reads a whole regular file; `stamp`, when given, receives what the file
// held. A FIFO, a device, a socket or a folder cannot be read, and opening
// one never waits. Throws ZoroZodError "Cannot open file <path>" (with the
// reason "Not a regular file", "Is a directory" or the system's) or "Cannot
// read file <path>", and std::bad_alloc when the file is larger than memory
// can hold (MemoryForFiles): that is no fault of the file's. With a rule
// that decides, the file's first bytes (up to 64 KiB) are read first, and
// when they decide only they are given back, however large the file.
std::string ReadWholeFile(const std::string& path, FileStamp* stamp = nullptr, const TextRules& rules = {});

// Whether the path names a regular file that can be opened for reading (it is
// closed again at once; nothing is read and nothing waits).
bool CanOpenForReading(const std::string& path);

}  // namespace zorozod
