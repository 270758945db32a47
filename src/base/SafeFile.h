// Writing a file whole or not at all, so that it stays the same file.
#pragma once

#include "base/FileStamp.h"

#include <string>
#include <string_view>

namespace zorozod {

// What a write takes at its path besides a regular file or nothing.
enum class WriteTargets {
    RegularOnly,  // the editor: anything else is "Cannot create file"
    StreamsToo,   // the tool: a character device or a FIFO is written as a stream
};

// Writes `bytes` as the whole content of the file at `path` and gives back
// its stamp (an empty one for a stream). A link is followed and the file it
// names is written. The file stays the same file:
// - a new file is made under a temporary name beside it and renamed into place;
// - an existing regular file is replaced by a temporary file renamed over it
//   only where that keeps its identity: this user owns it (or is root), it
//   has one link, the temporary file can be made beside it, and its owner,
//   group, mode, access control list and extended attributes can all be
//   given to the new file;
// - otherwise (a writable file in a folder this user cannot write, another
//   user's file, a file with several links) it is written in place: the old
//   content is read first, room for the new one is taken before a byte of it
//   is overwritten, and any failure puts the old bytes back.
// A folder, a socket or a block device is never written; neither is a
// character device or a FIFO unless `targets` takes streams. On failure the
// old file is as it was, no temporary file is left, and ZoroZodError is
// thrown with "Cannot create file <path>" (the file or its temporary cannot
// be made, opened or put in place) or "Stream write error" (writing failed
// part-way).
FileStamp ReplaceFileSafely(const std::string& path, std::string_view bytes,
                            WriteTargets targets = WriteTargets::RegularOnly);

// Writes `bytes` as a copy of the file `original` at `path`: always a new
// file of this program's, made under a temporary name and renamed into
// place, so that whatever stood at `path` (a link, another user's file, a
// FIFO) is replaced as a name, never followed or written into; a folder there
// fails with "Cannot create file <path>". The copy never grants more access
// than `original`: its permission bits are the original's (without execute),
// and it takes the original's group, or no group access where that group
// cannot be given.
void WriteCopySafely(const std::string& path, std::string_view bytes, const std::string& original);

#ifndef _WIN32
// Writes all of `bytes` to `fd` and flushes them to disk; false on any failure.
bool WriteAllAndSync(int fd, std::string_view bytes);

// Flushes the folder holding `path`, so that a rename in it lasts (best effort).
void SyncFolderOf(const std::string& path);
#endif

}  // namespace zorozod
