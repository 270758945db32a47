// Open files as the system hands them out (POSIX): a descriptor closed by its
// owner's end, and the few operations on descriptors that the readers and
// writers share.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorozod {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Opens `name` in the folder `folder` (AT_FDCWD: the working folder; or a
// whole path) with `flags` (O_RDONLY, O_NOFOLLOW, O_CREAT...; `mode` for a
// file created) and keeps it only when it is a regular file, whose status
// goes to `st`. The open never waits for a FIFO's writer. On failure the
// descriptor is invalid and errno tells why (EISDIR: a folder; EINVAL:
// something else that is not a regular file).
FileDescriptor OpenRegularFileAt(int folder, const std::string& name, int flags, struct stat& st, mode_t mode = 0);
inline FileDescriptor OpenRegularFile(const std::string& path, int flags, struct stat& st, mode_t mode = 0) {
    return OpenRegularFileAt(AT_FDCWD, path, flags, st, mode);
}

// Reads `fd` to its end into `bytes`, sized first for `sizeHint` bytes; false
// on a read error or as soon as more than `limit` bytes come (errno EFBIG).
// With `stopAtNul`, reading ends at the first NUL byte, which is left out.
// `bytes` is a std::string or any holder with its clear, reserve, resize,
// capacity, size and data.
template <class Bytes>
bool ReadAllInto(int fd, Bytes& bytes, std::size_t sizeHint, std::size_t limit, bool stopAtNul = false) {
    bytes.clear();
    std::size_t have = 0;
    // Room taken once for the file's length, and filled a piece at a time,
    // so that a text that a NUL ends early touches no more memory than it
    // needs; reading goes on to the real end in case the file changed meanwhile.
    bytes.reserve(std::min(sizeHint, limit) + 1);
    for (;;) {
        if (have == bytes.size()) {
            if (have > limit) {
                errno = EFBIG;
                return false;
            }
            constexpr std::size_t kPiece = std::size_t{1} << 20;
            const std::size_t room = bytes.capacity() > have ? bytes.capacity() - have : 0;
            bytes.resize(std::min(have + std::clamp<std::size_t>(room, std::size_t{1} << 16, kPiece), limit + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        if (stopAtNul) {
            if (const void* nul = std::memchr(bytes.data() + have, '\0', static_cast<std::size_t>(got))) {
                bytes.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
                return true;
            }
        }
        have += static_cast<std::size_t>(got);
    }
    if (have > limit) {
        errno = EFBIG;
        return false;
    }
    bytes.resize(have);
    return true;
}
inline bool ReadAll(int fd, std::string& bytes, std::size_t sizeHint, std::size_t limit, bool stopAtNul = false) {
    return ReadAllInto(fd, bytes, sizeHint, limit, stopAtNul);
}

// Writes all of `bytes` to `fd`; false on any failure.
bool WriteAll(int fd, std::string_view bytes);
// Writes all of `bytes` to `fd` and flushes them to disk; false on any failure.
bool WriteAllAndSync(int fd, std::string_view bytes);

// Whether the two statuses are of one file (device and inode).
inline bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace zorozod
