/*
 * Implements the POSIX side of descriptors and file stamps: a stamp built from stat, a closing
 * destructor, a guarded open, and write loops.
 */
#include "base/Descriptor.h"
#include "base/FileStamp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace zorozod {

// The modification time is kept as nanoseconds: 2 s and 5 ns give 2000000005.
FileStamp StampOf(const struct stat& st, std::uint64_t digest) {
    return {static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, digest,
            static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor OpenRegularFileAt(int folder, const std::string& name, int flags, struct stat& st, mode_t mode) {
    // Non-blocking, so that a FIFO without a writer does not hold the open.
    FileDescriptor file(::openat(folder, name.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (!file.valid()) return file;
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        // The descriptor opened above closes as `file` leaves scope.
        return FileDescriptor();
    }
    // Reads and writes of a regular file wait as they always do.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, left);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of zero bytes also counts as failure, so the loop cannot spin forever.
        if (wrote <= 0) return false;
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// fsync runs only once every byte has been written.
bool WriteAllAndSync(int fd, std::string_view bytes) { return WriteAll(fd, bytes) && ::fsync(fd) == 0; }

}  // namespace zorozod
