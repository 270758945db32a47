// What a file held when this program last read or wrote it: enough to tell,
// when the document is saved again, whether the file found is still that
// file, with that content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <sys/stat.h>

namespace zorozod {

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // modification time, nanoseconds since the epoch
    std::uint64_t digest = 0;   // DigestOf the bytes (with upToNul, of those before the first NUL)
    std::uint64_t device = 0;   // which file it was: its device (volume) and its inode (file index)
    std::uint64_t inode = 0;
    bool upToNul = false;  // the file was read as a text that its first NUL byte ends
    bool operator==(const FileStamp&) const = default;
};

// A 64-bit digest of the bytes, to tell one content from another (not a
// defence against someone who crafts a collision).
std::uint64_t DigestOf(std::string_view bytes);

// The same digest of bytes that come piece by piece: the pieces added in
// order give DigestOf their whole.
class Digest {
public:
    void add(std::string_view bytes);
    std::uint64_t value() const;

private:
    // Whole steps of 32 bytes go into the lanes; the rest waits for more.
    void step(const char* p);
    std::uint64_t lanes_[4] = {0x9e3779b97f4a7c15ULL, 0xbf58476d1ce4e5b9ULL, 0x94d049bb133111ebULL,
                               0x2545f4914f6cdd1dULL};
    char pending_[32] = {};
    std::size_t pendingSize_ = 0;
    std::uint64_t size_ = 0;
};

// The stamp of a file of this status and digest.
#ifdef _WIN32
FileStamp StampOf(const struct _stat64& st, std::uint64_t digest);
#else
FileStamp StampOf(const struct stat& st, std::uint64_t digest);
#endif

}  // namespace zorozod
