#include "base/TextLines.h"

#include "base/Error.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#ifdef _WIN32
#include "base/WindowsText.h"

#include <sys/stat.h>
#include <windows.h>
#else
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace zorozod {

namespace {

std::string_view UpToNul(std::string_view text) {
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

LineReader::LineReader(std::string_view text) : text_(UpToNul(text)) {}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);) lines.push_back(line);
    return lines;
}

#ifdef _WIN32

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using File = std::unique_ptr<std::FILE, Closer>;

File OpenForReading(const std::string& path, FileKinds kinds) {
    File file(::_wfopen(Wide(path).c_str(), L"rb"));
    struct _stat64 st {};
    if (file && kinds == FileKinds::RegularOnly &&
        (::_fstat64(::_fileno(file.get()), &st) != 0 || !(st.st_mode & _S_IFREG)))
        file.reset();
    return file;
}

}  // namespace

bool CanOpenForReading(const std::string& path) { return OpenForReading(path, FileKinds::RegularOnly) != nullptr; }

std::string ReadWholeFile(const std::string& path, FileKinds kinds, FileStamp* stamp) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw ZoroZodError("Cannot open file " + path, "Is a directory");
    const File file = OpenForReading(path, kinds);
    if (!file) throw ZoroZodError("Cannot open file " + path, SystemReason());
    std::string bytes;
    std::size_t have = 0;
    {
        // Sized once from the file's length; reading goes on to the real end
        // in case the file changed meanwhile.
        struct _stat64 st {};
        if (::_fstat64(::_fileno(file.get()), &st) == 0 && (st.st_mode & _S_IFREG) && st.st_size > 0)
            bytes.resize(static_cast<std::size_t>(st.st_size));
        for (;;) {
            if (have == bytes.size()) bytes.resize(have + (1 << 16));
            const std::size_t got = std::fread(bytes.data() + have, 1, bytes.size() - have, file.get());
            have += got;
            if (got == 0) break;
        }
    }
    bytes.resize(have);
    if (std::ferror(file.get())) throw ZoroZodError("Cannot read file " + path, SystemReason());
    if (stamp) {
        struct _stat64 st {};
        ::_fstat64(::_fileno(file.get()), &st);
        *stamp = StampOf(st, DigestOf(bytes));
    }
    return bytes;
}

#else

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor OpenRegularFile(const std::string& path, int flags, struct stat& st, mode_t mode) {
    // Non-blocking, so that a FIFO without a writer does not hold the open.
    FileDescriptor file(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (file.get() < 0) return file;
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return FileDescriptor();
    }
    return file;
}

bool ReadAll(int fd, std::string& bytes, std::size_t sizeHint, std::size_t limit) {
    bytes.clear();
    std::size_t have = 0;
    // Sized once from the file's length; reading goes on to the real end in
    // case the file changed meanwhile.
    bytes.resize(std::min(sizeHint, limit) + 1);
    for (;;) {
        if (have == bytes.size()) {
            if (have > limit) return false;
            bytes.resize(std::min(have + (std::size_t{1} << 16), limit + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    if (have > limit) return false;
    bytes.resize(have);
    return true;
}

bool CanOpenForReading(const std::string& path) {
    struct stat st {};
    return OpenRegularFile(path, O_RDONLY, st).get() >= 0;
}

std::string ReadWholeFile(const std::string& path, FileKinds kinds, FileStamp* stamp) {
    struct stat st {};
    FileDescriptor file = kinds == FileKinds::RegularOnly
                              ? OpenRegularFile(path, O_RDONLY, st)
                              : FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        throw ZoroZodError("Cannot open file " + path, errno == EINVAL ? "Not a regular file" : SystemReason());
    if (kinds == FileKinds::Any && ::fstat(file.get(), &st) != 0)
        throw ZoroZodError("Cannot open file " + path, SystemReason());
    if (S_ISDIR(st.st_mode)) throw ZoroZodError("Cannot open file " + path, "Is a directory");
    std::string bytes;
    const std::size_t hint = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    if (!ReadAll(file.get(), bytes, hint, bytes.max_size() - 1))
        throw ZoroZodError("Cannot read file " + path, SystemReason());
    if (stamp) {
        ::fstat(file.get(), &st);  // the time after the read, should the file change meanwhile
        *stamp = StampOf(st, DigestOf(bytes));
    }
    return bytes;
}

#endif

}  // namespace zorozod
