/*
 * Replaces a file's whole content so that the target holds either the old bytes or all of the new
 * ones. The bytes go to a temporary file in the target's folder and are flushed to disk, and the
 * temporary file is then put in the target's place in one step. On Windows the system's replace
 * call makes the swap; elsewhere rename does, after the temporary file has taken the old file's
 * mode, and the folder is synced afterwards. Failures throw ZoroZodError, and the temporary file
 * is removed on the way out.
 */
#include "file/SafeFile.h"

#include "model/Error.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include "file/WindowsText.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorozod {

namespace {

[[noreturn]] void CannotCreate(const std::string& path) { throw ZoroZodError("Cannot create file " + path); }
[[noreturn]] void StreamWriteError() { throw ZoroZodError("Stream write error"); }

}  // namespace

#ifdef _WIN32

void ReplaceFileSafely(const std::string& path, std::string_view bytes) {
    const std::wstring target = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A folder or a read-only file at the path is refused before anything is written.
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) CannotCreate(path);
    // The temporary file stands beside the target, so that it replaces it in one step.
    static unsigned counter = 0;
    // The process id and a counter keep temporary names apart between processes and between calls;
    // CREATE_NEW fails rather than overwrite a file of that name.
    const std::wstring temp = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++counter) + L".tmp";
    const HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) CannotCreate(path);
    auto discard = [&] { ::DeleteFileW(temp.c_str()); };
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // WriteFile takes a DWORD count, so large content is written in chunks of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(left > (1u << 30) ? (1u << 30) : left);
        DWORD wrote = 0;
        // A write of zero bytes counts as a failure, so the loop cannot spin without progress.
        if (!::WriteFile(file, data, chunk, &wrote, nullptr) || wrote == 0) {
            ::CloseHandle(file);
            discard();
            StreamWriteError();
        }
        data += wrote;
        left -= wrote;
    }
    // The bytes are flushed before the swap so that the name does not point at content still
    // unwritten.
    const bool flushed = ::FlushFileBuffers(file) != 0;
    if (!::CloseHandle(file) || !flushed) {
        discard();
        StreamWriteError();
    }
    // The system's own one-step replacement keeps the old file's attributes and access rights.
    const bool placed = exists ? ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                                nullptr, nullptr) != 0
                               : ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!placed) {
        discard();
        CannotCreate(path);
    }
}

#else

namespace {

mode_t NewFileMode() {
    // umask can be read only by setting it, so it is set to 0 and put back at once; a new file
    // then gets 0666 less the mask, so a mask of 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a write to `path` really replaces: a link is followed to the file it names.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    // Replacing a link itself would cut it, so the file it names is replaced instead; a link that
    // cannot be resolved is treated as the path given.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const auto resolved = std::filesystem::canonical(path, ec);
        if (!ec) return resolved.string();
    }
    return path;
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        const std::filesystem::path t(target);
        std::string folder = t.parent_path().string();
        if (folder.empty()) folder = ".";
        // The hidden name beside the target keeps it on the same file system, so rename is one
        // step; mkstemp fills in the six Xs and creates the file.
        name_ = folder + "/." + t.filename().string() + ".XXXXXX";
        fd_ = ::mkstemp(name_.data());
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        // Until commit is called, the destructor removes the temporary file, so a throw after it
        // was created leaves no stray file.
        if (!committed_) ::unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    bool close() {
        const int fd = fd_;
        // fd_ is cleared before closing, so the destructor never closes it a second time, even
        // when close fails.
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void commit() { committed_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace

bool WriteAllAndSync(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, left);
        // A write interrupted by a signal is retried; a short write advances the data and goes on.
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

void ReplaceFileSafely(const std::string& path, std::string_view bytes) {
    const std::string target = ResolveTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // The target is refused when the user cannot write it, so a read-only file is not replaced
    // through its folder.
    if (exists && (S_ISDIR(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) CannotCreate(path);

    TemporaryFile temp(target);
    if (!temp.created()) CannotCreate(path);
    // mkstemp makes the file 0600, so it takes the old file's permission bits (07777 keeps setuid,
    // setgid and sticky) or, for a new file, what the umask allows.
    if (::fchmod(temp.fd(), exists ? (old.st_mode & 07777) : NewFileMode()) != 0) CannotCreate(path);

    if (!WriteAllAndSync(temp.fd(), bytes) || !temp.close()) StreamWriteError();
    // A failed rename leaves the old file in place, and the destructor removes the temporary one.
    if (::rename(temp.name().c_str(), target.c_str()) != 0) CannotCreate(path);
    // This is marked before the folder sync so that the destructor does not unlink the name the
    // target now holds.
    temp.commit();
    SyncFolderOf(target);
}

#endif

}  // namespace zorozod
