// Open files as the system hands them out (POSIX): a descriptor closed by its
// owner's end, and the few operations on descriptors that the readers and
// writers share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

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
bool ReadAll(int fd, std::string& bytes, std::size_t sizeHint, std::size_t limit, bool stopAtNul = false);

// Writes all of `bytes` to `fd` and flushes them to disk; false on any failure.
bool WriteAllAndSync(int fd, std::string_view bytes);

// Whether the two statuses are of one file (device and inode).
inline bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace zorozod
