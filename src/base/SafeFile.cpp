#include "base/SafeFile.h"

#include "base/Error.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#ifdef _WIN32
#include "base/WindowsText.h"

#include <windows.h>
#else
#include "base/TextLines.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace zorozod {

namespace {

[[noreturn]] void CannotCreate(const std::string& path, std::string reason = SystemReason()) {
    throw ZoroZodError("Cannot create file " + path, std::move(reason));
}
[[noreturn]] void StreamWriteError() { throw ZoroZodError("Stream write error", SystemReason()); }

// What writing in place needs of an open file.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    // The whole content, from the start.
    virtual bool readAll(std::string& bytes) = 0;
    // Room on disk for `size` bytes from the start; may make the file longer.
    virtual bool reserve(std::size_t size) = 0;
    virtual bool writeFromStart(std::string_view bytes) = 0;
    virtual bool truncate(std::size_t size) = 0;
    virtual bool flush() = 0;
};

// Writes `bytes` over the content of `file`. The old content is read first
// (what cannot be kept is not overwritten), and the room for the new content
// is taken before a byte of the old is touched, so that a full disk or a size
// limit fails with the old file as it was; should the write itself fail, the
// old bytes are put back.
void OverwriteInPlace(OpenFile& file, const std::string& path, std::string_view bytes) {
    std::string old;
    if (!file.readAll(old)) CannotCreate(path);
    if (bytes.size() > old.size() && !file.reserve(bytes.size())) {
        file.truncate(old.size());
        file.flush();
        StreamWriteError();
    }
    if (file.writeFromStart(bytes) && file.truncate(bytes.size()) && file.flush()) return;
    file.writeFromStart(old);
    file.truncate(old.size());
    file.flush();
    StreamWriteError();
}

}  // namespace

#ifdef _WIN32

namespace {

class WindowsFile : public OpenFile {
public:
    explicit WindowsFile(HANDLE handle) : handle_(handle) {}
    ~WindowsFile() override {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return handle_; }

    bool readAll(std::string& bytes) override {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(handle_, &size) || !seek(0)) return false;
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t have = 0;
        while (have < bytes.size()) {
            DWORD got = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, 1u << 30));
            if (!::ReadFile(handle_, bytes.data() + have, chunk, &got, nullptr)) return false;
            if (got == 0) break;
            have += got;
        }
        bytes.resize(have);
        return true;
    }
    bool reserve(std::size_t size) override { return truncate(size); }
    bool writeFromStart(std::string_view bytes) override { return seek(0) && writeAll(bytes); }
    bool truncate(std::size_t size) override { return seek(size) && ::SetEndOfFile(handle_); }
    bool flush() override { return ::FlushFileBuffers(handle_) != 0; }

    bool writeAll(std::string_view bytes) {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
            DWORD wrote = 0;
            if (!::WriteFile(handle_, data, chunk, &wrote, nullptr) || wrote == 0) return false;
            data += wrote;
            left -= wrote;
        }
        return true;
    }

private:
    bool seek(std::size_t offset) {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset);
        return ::SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) != 0;
    }
    HANDLE handle_;
};

FileStamp StampAfterWrite(const std::wstring& target, std::string_view bytes) {
    struct _stat64 st {};
    ::_wstat64(target.c_str(), &st);
    return StampOf(st, DigestOf(bytes));
}

// Writes `bytes` to a new temporary file beside `target`; its name, or
// nothing when it cannot be made. A write that fails removes it.
std::optional<std::wstring> WriteTemporary(const std::string& target, std::string_view bytes) {
    static unsigned counter = 0;
    const std::wstring temp =
        Wide(target) + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
    bool written = false;
    {
        WindowsFile file(
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) return std::nullopt;
        written = file.writeAll(bytes) && file.flush();
    }
    if (!written) {
        ::DeleteFileW(temp.c_str());
        StreamWriteError();
    }
    return temp;
}

}  // namespace

FileStamp ReplaceFileSafely(const std::string& path, std::string_view bytes, WriteTargets targets) {
    const std::wstring target = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const auto temp = WriteTemporary(path, bytes);
        if (!temp) CannotCreate(path);
        if (!::MoveFileExW(temp->c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            ::DeleteFileW(temp->c_str());
            CannotCreate(path);
        }
        return StampAfterWrite(target, bytes);
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) CannotCreate(path);
    DWORD links = 1;
    {
        WindowsFile existing(::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!existing.valid()) CannotCreate(path);
        if (::GetFileType(existing.handle()) != FILE_TYPE_DISK) {
            if (targets != WriteTargets::StreamsToo) CannotCreate(path);
            WindowsFile stream(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!stream.valid()) CannotCreate(path);
            if (!stream.writeAll(bytes)) StreamWriteError();
            return {};
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(existing.handle(), &info)) links = info.nNumberOfLinks;
    }
    if (links == 1) {
        // The system's own one-step replacement keeps the old file's attributes and access rights.
        if (const auto temp = WriteTemporary(path, bytes)) {
            if (!::ReplaceFileW(target.c_str(), temp->c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                nullptr)) {
                ::DeleteFileW(temp->c_str());
                CannotCreate(path);
            }
            return StampAfterWrite(target, bytes);
        }
    }
    WindowsFile file(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) CannotCreate(path);
    OverwriteInPlace(file, path, bytes);
    return StampAfterWrite(target, bytes);
}

void WriteCopySafely(const std::string& path, std::string_view bytes, const std::string& original) {
    (void)original;  // the copy takes the access rights its folder gives
    const auto temp = WriteTemporary(path, bytes);
    if (!temp) CannotCreate(path);
    if (!::MoveFileExW(temp->c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp->c_str());
        CannotCreate(path);
    }
}

#else

namespace {

// A name for a temporary file beside `target`, short enough for any file
// name that the folder takes.
std::string TemporaryNameFor(const std::filesystem::path& target, std::string_view suffix) {
    std::string base = target.filename().string();
    if (base.size() > 200) base.resize(200);
    std::string folder = target.parent_path().string();
    if (folder.empty()) folder = ".";
    return folder + "/." + base + std::string(suffix);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a write to `path` really writes: links are followed, one after the
// other, to the name they lead to, which need not exist yet.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), to.data(), to.size());
        if (n <= 0) return current;
        to.resize(static_cast<std::size_t>(n));
        if (to.front() != '/') {
            const std::string folder = std::filesystem::path(current).parent_path().string();
            if (!folder.empty()) to.insert(0, folder + "/");
        }
        current = to;
    }
    return current;  // a loop of links: opening it fails
}

// A new, empty file beside the target, created exclusively (never through a
// link) with only this user's access; removed at the end unless put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : name_(TemporaryNameFor(target, ".XXXXXX")) {
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
        made_ = fd_ >= 0;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (made_ && !placed_) ::unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Writes the bytes and flushes them; gives back the file's stamp.
    FileStamp write(std::string_view bytes) {
        struct stat st {};
        if (!WriteAllAndSync(fd_, bytes) || ::fstat(fd_, &st) != 0) StreamWriteError();
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) StreamWriteError();
        return StampOf(st, DigestOf(bytes));
    }
    // Renames the written file to `target`, which is replaced as a name.
    bool placeAt(const std::string& target) {
        if (::rename(name_.c_str(), target.c_str()) != 0) return false;
        placed_ = true;
        SyncFolderOf(target);
        return true;
    }

private:
    std::string name_;
    int fd_ = -1;
    bool made_ = false;
    bool placed_ = false;
};

// Gives the temporary file everything that makes `old` the file it is: owner,
// group, mode, access control list and the other extended attributes. False
// when any of them cannot be given.
bool TakeIdentity(int fd, const std::string& target, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    ssize_t size = ::listxattr(target.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::vector<char> names(static_cast<std::size_t>(size) + 1);
    size = ::listxattr(target.c_str(), names.data(), names.size());
    if (size < 0) return false;
    for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        const ssize_t length = ::getxattr(target.c_str(), name, nullptr, 0);
        if (length < 0) return false;
        std::vector<char> value(static_cast<std::size_t>(length) + 1);
        const ssize_t got = ::getxattr(target.c_str(), name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0) != 0) return false;
    }
    return true;
}

class PosixFile : public OpenFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    bool readAll(std::string& bytes) override {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 &&
               ReadAll(fd_, bytes, static_cast<std::size_t>(st.st_size), bytes.max_size() - 1);
    }
    bool reserve(std::size_t size) override {
        const int result = ::posix_fallocate(fd_, 0, static_cast<off_t>(size));
        if (result != 0 && result != EOPNOTSUPP) errno = result;  // the reason of the failure
        return result == 0 || result == EOPNOTSUPP;
    }
    bool writeFromStart(std::string_view bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            done += static_cast<std::size_t>(wrote);
        }
        return true;
    }
    bool truncate(std::size_t size) override { return ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }
    bool flush() override { return ::fsync(fd_) == 0; }

private:
    int fd_;
};

// Replaces the regular file `target` by a temporary file renamed over it,
// when that keeps the file's identity; nothing when it cannot (the file is
// then written in place).
std::optional<FileStamp> ReplaceByRename(const std::string& target, const std::string& path, std::string_view bytes,
                                         const struct stat& old) {
    if (old.st_nlink != 1 || (::geteuid() != 0 && ::geteuid() != old.st_uid)) return std::nullopt;
    TemporaryFile temp(target);
    if (!temp.created() || !TakeIdentity(temp.fd(), target, old)) return std::nullopt;
    const FileStamp stamp = temp.write(bytes);
    if (!temp.placeAt(target)) CannotCreate(path);
    return stamp;
}

FileStamp WriteInPlace(const std::string& target, const std::string& path, std::string_view bytes) {
    struct stat st {};
    const FileDescriptor fd = OpenRegularFile(target, O_RDWR, st);
    if (fd.get() < 0) CannotCreate(path);
    PosixFile file(fd.get());
    OverwriteInPlace(file, path, bytes);
    ::fstat(fd.get(), &st);
    return StampOf(st, DigestOf(bytes));
}

// A character device or a FIFO, written as a stream: every failed write is told.
void WriteStream(const std::string& target, const std::string& path, std::string_view bytes) {
    const FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
        CannotCreate(path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) StreamWriteError();
        done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace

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

void SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);  // best effort: the rename itself has already happened
        ::close(fd);
    }
}

FileStamp ReplaceFileSafely(const std::string& path, std::string_view bytes, WriteTargets targets) {
    const std::string target = ResolveLinks(path);
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) CannotCreate(path);
        TemporaryFile temp(target);
        if (!temp.created() || ::fchmod(temp.fd(), NewFileMode()) != 0) CannotCreate(path);
        const FileStamp stamp = temp.write(bytes);
        if (!temp.placeAt(target)) CannotCreate(path);
        return stamp;
    }
    if (S_ISREG(old.st_mode)) {
        if (const auto stamp = ReplaceByRename(target, path, bytes, old)) return *stamp;
        return WriteInPlace(target, path, bytes);
    }
    if (targets == WriteTargets::StreamsToo && (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode))) {
        WriteStream(target, path, bytes);
        return {};
    }
    CannotCreate(path, S_ISDIR(old.st_mode) ? "Is a directory" : "Not a regular file");
}

void WriteCopySafely(const std::string& path, std::string_view bytes, const std::string& original) {
    struct stat from {};
    const bool known = ::stat(original.c_str(), &from) == 0;
    TemporaryFile temp(path);
    if (!temp.created()) CannotCreate(path);
    mode_t mode = known ? (from.st_mode & 0666) : NewFileMode();
    struct stat now {};
    if (known && ::fstat(temp.fd(), &now) == 0 && now.st_gid != from.st_gid &&
        ::fchown(temp.fd(), static_cast<uid_t>(-1), from.st_gid) != 0)
        mode &= ~static_cast<mode_t>(0070);  // another group must not read what the original's may
    if (::fchmod(temp.fd(), mode) != 0) CannotCreate(path);
    temp.write(bytes);
    if (!temp.placeAt(path)) CannotCreate(path);
}

#endif

}  // namespace zorozod
