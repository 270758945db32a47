#include "base/Descriptor.h"
#include "base/FileStamp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace zorozod {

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
        return FileDescriptor();
    }
    // Reads and writes of a regular file wait as they always do.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

bool ReadAll(int fd, std::string& bytes, std::size_t sizeHint, std::size_t limit, bool stopAtNul) {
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

bool WriteAllAndSync(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, left);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    return ::fsync(fd) == 0;
}

}  // namespace zorozod
