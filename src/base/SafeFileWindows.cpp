/*
 * Writes files on Windows so that a reader never sees half the new bytes, and tells whether a file
 * changed since it was read. WriteTarget resolves a path to a full wide path when it is built, and
 * records the file's attributes and a stamp of size, time, volume and file index. changedFrom and
 * holds check a stamp against the name by size and time, or by reading the file and comparing its
 * digest. replaceWith picks a way to write: a new name gets a temporary file moved into place; a
 * pipe or device is written straight through; a file with one name is swapped by the system's
 * replacement; anything else is overwritten in place. WindowsFile owns each handle and closes it
 * when it goes out of scope.
 */
#include "base/Error.h"
#include "base/OverwriteInPlace.h"
#include "base/SafeFile.h"
#include "base/WindowsText.h"

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <windows.h>

namespace zorozod {

namespace {

// The default reason is evaluated at each call, so it takes the system's last error at the moment
// of the throw.
[[noreturn]] void CannotCreate(const std::string& path, std::string reason = SystemReason()) {
    throw ZoroZodError("Cannot create file " + path, std::move(reason));
}
[[noreturn]] void StreamWriteError() { throw ZoroZodError("Stream write error", SystemReason()); }

class WindowsFile : public OpenFile {
public:
    explicit WindowsFile(HANDLE handle) : handle_(handle) {}
    ~WindowsFile() override {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return handle_; }

    // Sizes the buffer from the file's size, rewinds, then reads in pieces of at most 1 GiB
    // because ReadFile takes a DWORD count; a 3 GiB file takes three reads. A zero-byte read ends
    // the loop early, and the buffer is trimmed to what was actually read.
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
    // Sets the file's length to exactly `size`, longer or shorter, and leaves the file pointer
    // there.
    bool reserve(std::size_t size) override { return truncate(size); }
    // Does not shorten the file: a caller writing fewer bytes than the file held must truncate
    // afterwards.
    bool writeFromStart(std::string_view bytes) override { return seek(0) && writeAll(bytes); }
    bool truncate(std::size_t size) override { return seek(size) && ::SetEndOfFile(handle_); }
    bool flush() override { return ::FlushFileBuffers(handle_) != 0; }

    // Writes in pieces of at most 1 GiB; a write that moves no bytes counts as failure, so the
    // loop cannot spin forever.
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

// The volume and the file index of the file at `target`: which file it is.
void TakeIdentity(const std::wstring& target, FileStamp& stamp) {
    // Access 0 asks for metadata only, and every sharing mode is allowed so that other open
    // handles do not block it; on failure the stamp keeps the identity it had.
    WindowsFile file(::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.valid() && ::GetFileInformationByHandle(file.handle(), &info)) {
        stamp.device = info.dwVolumeSerialNumber;
        // The file index comes in two 32-bit halves: high 1 and low 5 give 0x100000005.
        stamp.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    }
}

// Stamps what now stands at `target`; the digest of the written bytes is taken only when asked
// for, else it is 0.
FileStamp StampAfterWrite(const std::wstring& target, std::string_view bytes, bool digest) {
    struct _stat64 st {};
    ::_wstat64(target.c_str(), &st);
    FileStamp stamp = StampOf(st, digest ? DigestOf(bytes) : 0);
    TakeIdentity(target, stamp);
    return stamp;
}

// Writes `bytes` to a new temporary file beside `target`; its name, or
// nothing when it cannot be made. A write that fails removes it.
std::optional<std::wstring> WriteTemporary(const std::wstring& target, std::string_view bytes) {
    // Names look like "a.txt.4120-1.tmp"; CREATE_NEW refuses a name that already exists, so an
    // existing file is never overwritten and the result is then nothing.
    static unsigned counter = 0;
    const std::wstring temp =
        target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
    bool written = false;
    {
        // Share mode 0 keeps other openers out while the bytes go in.
        WindowsFile file(
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) return std::nullopt;
        // Flushed before any rename, so the bytes reach the disk before a name points at them; the
        // handle closes at the end of this block, because the delete and the later move would fail
        // while it is held with no sharing.
        written = file.writeAll(bytes) && file.flush();
    }
    if (!written) {
        ::DeleteFileW(temp.c_str());
        StreamWriteError();
    }
    return temp;
}

}  // namespace

// Windows gives its links to administrators only: the name is the file.
struct WriteTarget::Found {
    std::string path;
    std::wstring target;
    // INVALID_FILE_ATTRIBUTES here means nothing stood at the name when the target was built.
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    FileStamp stamp;  // what stood at the name when it was found
};

WriteTarget::WriteTarget(const std::string& path) : found_(std::make_unique<Found>()) {
    found_->path = path;
    // The full path: the system's one-step replacement needs the folder named.
    const std::wstring given = Wide(path);
    // Asked with no buffer, the call gives the length including the terminator; the second call
    // gives it without, so length - 1 shows the path fitted. Otherwise the path is kept as given.
    const DWORD length = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    if (length > 0 && ::GetFullPathNameW(given.c_str(), length, full.data(), nullptr) == length - 1) {
        full.resize(length - 1);
        found_->target = full;
    } else {
        found_->target = given;
    }
    // The stamp stays default, with inode 0, when nothing is at the name or stat fails.
    found_->attributes = ::GetFileAttributesW(found_->target.c_str());
    struct _stat64 st {};
    if (found_->attributes != INVALID_FILE_ATTRIBUTES && ::_wstat64(found_->target.c_str(), &st) == 0) {
        found_->stamp = StampOf(st, 0);
        TakeIdentity(found_->target, found_->stamp);
    }
}

WriteTarget::~WriteTarget() = default;
WriteTarget::WriteTarget(WriteTarget&&) noexcept = default;
WriteTarget& WriteTarget::operator=(WriteTarget&&) noexcept = default;

// Reflects the name as it was when the target was built, not now.
bool WriteTarget::exists() const { return found_->attributes != INVALID_FILE_ATTRIBUTES; }

const std::string& WriteTarget::foundPath() const { return found_->path; }

// An inode of 0 means no identity was taken, so such a stamp never matches.
bool WriteTarget::isFile(const FileStamp& stamp) const {
    return exists() && stamp.inode != 0 && stamp.device == found_->stamp.device && stamp.inode == found_->stamp.inode;
}

bool WriteTarget::changedFrom(const FileStamp& stamp) {
    if (!exists()) return false;
    if (stamp.inode != 0 && !isFile(stamp)) return true;  // another file stands at the name
    // Only the size and modified time come from the file; the other fields are copied from
    // `stamp`, so this compares just those two.
    const FileStamp now{found_->stamp.size, found_->stamp.modified, stamp.digest, stamp.device, stamp.inode};
    if (now == stamp) return false;  // same size, same time: not looked into
    // A stamp cut at its first NUL may be shorter than the file, so a size difference proves a
    // change only when it was not cut.
    if (found_->stamp.size != stamp.size && !stamp.upToNul) return true;
    WindowsFile file(::CreateFileW(found_->target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    // A file that cannot be opened or read, or is not a disk file, counts as changed.
    if (!file.valid() || ::GetFileType(file.handle()) != FILE_TYPE_DISK || !file.readAll(bytes)) return true;
    // A file holding "ab\0cd" is compared as "ab".
    if (stamp.upToNul) bytes.resize(std::min(bytes.size(), bytes.find('\0')));  // its text, as it was read
    else if (bytes.size() != stamp.size) return true;
    return DigestOf(bytes) != stamp.digest;
}

// True only when the file reads whole with exactly `size` bytes and the same digest; any failure
// gives false.
bool WriteTarget::holds(std::uint64_t size, std::uint64_t digest) {
    WindowsFile file(::CreateFileW(found_->target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    return file.valid() && ::GetFileType(file.handle()) == FILE_TYPE_DISK && file.readAll(bytes) &&
           bytes.size() == size && DigestOf(bytes) == digest;
}

FileStamp WriteTarget::replaceWith(const WriteContent& content, WriteTargets targets) {
    // Made whole first: each of the ways below takes the bytes in one piece.
    std::string held;
    const std::string_view bytes = content.whole(held);
    const std::string& path = found_->path;
    const std::wstring& target = found_->target;
    // Read again now, since the name may have changed since the target was built.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const auto temp = WriteTemporary(target, bytes);
        if (!temp) CannotCreate(path);
        // Without MOVEFILE_REPLACE_EXISTING the move fails if something appeared at the name
        // meanwhile, and the temporary file is then removed.
        if (!::MoveFileExW(temp->c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            ::DeleteFileW(temp->c_str());
            CannotCreate(path);
        }
        return StampAfterWrite(target, bytes, content.digest);
    }
    // Directories and read-only files are refused.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) CannotCreate(path);
    DWORD links = 1;
    {
        // Opened with no access, only to learn the file's type and how many names it has.
        WindowsFile existing(::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!existing.valid()) CannotCreate(path);
        // Pipes, consoles and devices are written straight through, with no temporary file, and
        // give an empty stamp.
        if (::GetFileType(existing.handle()) != FILE_TYPE_DISK) {
            if (targets == WriteTargets::RegularOnly) CannotCreate(path);
            WindowsFile stream(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!stream.valid()) CannotCreate(path);
            if (!stream.writeAll(bytes)) StreamWriteError();
            return {};
        }
        BY_HANDLE_FILE_INFORMATION info{};
        // When the information cannot be had, the file is taken as having one name.
        if (::GetFileInformationByHandle(existing.handle(), &info)) links = info.nNumberOfLinks;
    }
    // Replacing a file with several names would leave the other names on the old bytes, so such a
    // file is overwritten in place instead; so is a single-name file when no temporary file can be
    // made beside it.
    if (links == 1) {
        // The system's own one-step replacement keeps the old file's attributes and access rights.
        if (const auto temp = WriteTemporary(target, bytes)) {
            if (!::ReplaceFileW(target.c_str(), temp->c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                nullptr)) {
                ::DeleteFileW(temp->c_str());
                CannotCreate(path);
            }
            return StampAfterWrite(target, bytes, content.digest);
        }
    }
    // Others may read but not write while the bytes are overwritten.
    WindowsFile file(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) CannotCreate(path);
    OverwriteInPlace(file, path, bytes);
    return StampAfterWrite(target, bytes, content.digest);
}

// Gives an empty FileAccess.
FileAccess WriteTarget::access() const { return {}; }  // a copy takes the access rights its folder gives

// Windows has no file size limit that ends a process.
void LetWritesFailAsWrites() {}

// Directories, reparse points (links and junctions) and devices do not count as regular files.
bool RegularFileAt(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

void MakeFolder(const std::string& path, const FileAccess&) {
    ::CreateDirectoryW(Wide(path).c_str(), nullptr);  // a failure shows when the copy cannot be written
}

// Unlike a new name in replaceWith, the move here replaces whatever stands at `path`; the access
// argument is not used.
void WriteCopySafely(const std::string& path, std::string_view bytes, const FileAccess&) {
    const auto temp = WriteTemporary(Wide(path), bytes);
    if (!temp) CannotCreate(path);
    if (!::MoveFileExW(temp->c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp->c_str());
        CannotCreate(path);
    }
}

}  // namespace zorozod
