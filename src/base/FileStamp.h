// What a file held when this program last read or wrote it: enough to tell,
// when the document is saved again, whether another program changed it since.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace zorozod {

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // modification time, nanoseconds since the epoch
    std::uint64_t digest = 0;   // DigestOf the bytes
    bool operator==(const FileStamp&) const = default;
};

// A 64-bit digest of the bytes, to tell one content from another (not a
// defence against someone who crafts a collision).
std::uint64_t DigestOf(std::string_view bytes);

// The stamp of a file of this status and digest.
#ifdef _WIN32
FileStamp StampOf(const struct _stat64& st, std::uint64_t digest);
#else
FileStamp StampOf(const struct stat& st, std::uint64_t digest);
#endif

// Whether the file at `path` is no longer the one `stamp` describes: its
// size or modification time differ, and so do its bytes (a file only touched
// has not changed). A file that is gone has not changed either: it is simply
// written again.
bool ChangedOnDisk(const std::string& path, const FileStamp& stamp);

}  // namespace zorozod
