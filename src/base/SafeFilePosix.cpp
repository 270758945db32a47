#include "base/Descriptor.h"
#include "base/Error.h"
#include "base/FileRead.h"
#include "base/Journal.h"
#include "base/OverwriteInPlace.h"
#include "base/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zorozod {

namespace {

[[noreturn]] void CannotCreate(const std::string& path, std::string reason = SystemReason()) {
    throw ZoroZodError("Cannot create file " + path, std::move(reason));
}
[[noreturn]] void StreamWriteError() { throw ZoroZodError("Stream write error", SystemReason()); }

// Writes what it is given to a descriptor: a piece of kPieceSize or more as
// it comes, smaller ones gathered first; and keeps the digest of it all,
// when asked to. A write that fails is "Stream write error".
class DescriptorSink final : public ByteSink {
public:
    DescriptorSink(int fd, bool digest) : fd_(fd), digesting_(digest) {}
    void write(std::string_view bytes) override {
        if (digesting_) digest_.add(bytes);
        if (buffer_.size() + bytes.size() > kPieceSize) flush();
        if (bytes.size() >= kPieceSize) writeOut(bytes);
        else buffer_.append(bytes);
    }
    // Writes what is gathered.
    void flush() {
        writeOut(buffer_);
        buffer_.clear();
    }
    std::uint64_t digest() const { return digest_.value(); }

private:
    void writeOut(std::string_view bytes) const {
        if (!WriteAll(fd_, bytes)) StreamWriteError();
    }
    int fd_;
    bool digesting_;
    std::string buffer_;
    Digest digest_;
};

constexpr int kMaxLinks = 40;
constexpr const char* kOthersLink = "Permission denied (a link of another user's is not followed)";
constexpr const char* kNameMoved = "The name no longer leads to the file that was checked";

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::deque<std::string> PartsOf(std::string_view path) {
    std::deque<std::string> parts;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at) parts.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// Where a name leads: the folder that holds its last part, held open, and
// what stands there (held open as itself, a link included), if anything.
struct Place {
    FileDescriptor folder;  // O_PATH
    std::string name;       // never empty, "." or ".."
    FileDescriptor entry;   // O_PATH | O_NOFOLLOW; invalid when nothing stands there
    struct stat st {};      // the entry's status
    std::string shown;      // the path as it was followed

    // The folder's path, as it was followed.
    std::string folderPath() const {
        const std::size_t slash = shown.find_last_of('/');
        return slash == std::string::npos ? "." : slash == 0 ? "/" : shown.substr(0, slash);
    }
};

// The name of the folder above the folder `shown` names ("a/b/" gives "a/"):
// the folders named so far are real ones, so their parent is the name before.
void Up(std::string& shown) {
    if (shown == "/") return;  // the root is its own parent
    const bool upAlready = shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "../") == 0 &&
                           (shown.size() == 3 || shown[shown.size() - 4] == '/');
    if (shown.empty() || upAlready) {
        shown += "../";
        return;
    }
    const std::size_t end = shown.find_last_of('/', shown.size() - 2);
    shown.resize(end == std::string::npos ? 0 : end + 1);
}

// Follows `path` one part at a time from the root or the working folder.
// A link is followed only when this user or root owns it; with `followLast`
// false a link as the last part is the place itself. Nothing when the walk
// cannot go on, and then `reason` says why.
std::optional<Place> Walk(const std::string& path, bool followLast, std::string& reason) {
    auto refuse = [&reason](std::string why) -> std::optional<Place> {
        reason = std::move(why);
        return std::nullopt;
    };
    auto system = [&refuse](int error) {
        errno = error;
        return refuse(SystemReason());
    };
    if (path.empty()) return system(ENOENT);
    if (path.back() == '/') return refuse("Is a directory");
    std::deque<std::string> parts = PartsOf(path);
    const bool absolute = path.front() == '/';
    FileDescriptor folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return refuse(SystemReason());
    std::string shown = absolute ? "/" : "";
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        if (part == "." || part == "..") {
            if (last) return refuse("Is a directory");
            if (part == "..") {
                folder = FileDescriptor(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!folder.valid()) return refuse(SystemReason());
                Up(shown);
            }
            continue;
        }
        Place place;
        place.entry = FileDescriptor(::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!place.entry.valid() && !(errno == ENOENT && last)) return refuse(SystemReason());
        if (place.entry.valid() && ::fstat(place.entry.get(), &place.st) != 0) return refuse(SystemReason());
        if (place.entry.valid() && S_ISLNK(place.st.st_mode) && (followLast || !last)) {
            if (++links > kMaxLinks) return system(ELOOP);
            // Another user's link could be pointed anywhere at any moment.
            if (place.st.st_uid != ::geteuid() && place.st.st_uid != 0) return refuse(kOthersLink);
            std::string to(PATH_MAX, '\0');
            const ssize_t n = ::readlinkat(place.entry.get(), "", to.data(), to.size());
            if (n < 0) return refuse(SystemReason());
            if (n == 0) return system(ENOENT);
            to.resize(static_cast<std::size_t>(n));
            if (to.back() == '/' && last) return refuse("Is a directory");
            const std::deque<std::string> more = PartsOf(to);
            parts.insert(parts.begin(), more.begin(), more.end());
            if (to.front() == '/') {
                folder = FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!folder.valid()) return refuse(SystemReason());
                shown = "/";
            }
            if (parts.empty()) return refuse("Is a directory");  // a link to the root
            continue;
        }
        if (last) {
            place.folder = std::move(folder);
            place.name = part;
            place.shown = shown + part;
            return place;
        }
        if (!S_ISDIR(place.st.st_mode)) return system(ENOTDIR);
        folder = std::move(place.entry);
        shown += part + "/";
    }
    return refuse("Is a directory");
}

// The path of an open descriptor, for the calls that take only paths.
std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Flushes the folder, so that a rename in it lasts (best effort: the
// rename itself has already happened).
void SyncFolder(int folder) {
    const FileDescriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

// A new, empty file in `folder` (named `folderPath`) beside `target`, created
// exclusively (never through a link) with only this user's access; removed
// at the end unless put in place. A journal names it while it lives, so
// that a killed write leaves nothing behind for long.
class TemporaryFile {
public:
    TemporaryFile(int folder, const std::string& folderPath, const std::string& target) : folder_(folder) {
        // Short enough for any name that the folder takes.
        const std::string base = "." + target.substr(0, 200) + ".";
        std::random_device seed;
        std::mt19937_64 random(seed());
        constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100 && !fd_.valid(); ++attempt) {
            name_ = base;
            for (int i = 0; i < 6; ++i) name_ += kLetters[random() % kLetters.size()];
            journal_ = WriteJournal::Temporary(folderPath, name_);
            fd_ = FileDescriptor(
                ::openat(folder, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!fd_.valid() && errno != EEXIST) break;
        }
        made_ = fd_.valid();
    }
    ~TemporaryFile() {
        if (made_ && !placed_) ::unlinkat(folder_, name_.c_str(), 0);
        fd_ = FileDescriptor();
        journal_ = WriteJournal();  // the temporary file is gone or in place: nothing is left to finish
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }

    // Writes the content and flushes it; gives back the file's stamp, and its status in `st`.
    FileStamp write(const WriteContent& content, struct stat& st) {
        DescriptorSink sink(fd_.get(), content.digest);
        content.into(sink);
        sink.flush();
        if (::fsync(fd_.get()) != 0 || ::fstat(fd_.get(), &st) != 0) StreamWriteError();
        return StampOf(st, content.digest ? sink.digest() : 0);
    }
    // How a written file takes its name.
    enum class Naming {
        New,       // only where nothing has come to stand at the name
        Over,      // only while the name still leads to the file `over`, which is replaced as a name
        Whatever,  // whatever stands at the name is replaced as a name
    };
    // Renames the written file to `target` in the folder.
    bool placeAt(const std::string& target, Naming naming, const struct stat* over = nullptr) {
        if (naming == Naming::Over) {
            struct stat now {};
            if (::fstatat(folder_, target.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, *over)) {
                errno = 0;
                return false;
            }
        }
        if (naming != Naming::New) {
            if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return false;
        } else if (::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS) return false;
            // A file system that cannot refuse to replace: a link, then the temporary name removed.
            if (::linkat(folder_, name_.c_str(), folder_, target.c_str(), 0) != 0) return false;
            ::unlinkat(folder_, name_.c_str(), 0);
        }
        placed_ = true;
        SyncFolder(folder_);
        return true;
    }

private:
    int folder_;
    std::string name_;
    WriteJournal journal_;
    FileDescriptor fd_;
    bool made_ = false;
    bool placed_ = false;
};

// Gives the temporary file everything that makes the file `old` (held open
// as `entry`) the file it is: owner, group, mode, access control list and
// the other extended attributes. False when any of them cannot be given.
bool TakeIdentity(int fd, int entry, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    // The attributes of the file itself, through its descriptor, whatever its permissions.
    const std::string file = ProcPath(entry);
    ssize_t size = ::listxattr(file.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::vector<char> names(static_cast<std::size_t>(size) + 1);
    size = ::listxattr(file.c_str(), names.data(), names.size());
    if (size < 0) return false;
    for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        const ssize_t length = ::getxattr(file.c_str(), name, nullptr, 0);
        if (length < 0) return false;
        std::vector<char> value(static_cast<std::size_t>(length) + 1);
        const ssize_t got = ::getxattr(file.c_str(), name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0) != 0) return false;
    }
    return true;
}

class PosixFile : public OpenFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    bool readAll(std::string& bytes) override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
        if (static_cast<std::uint64_t>(st.st_size) > MemoryForFiles()) throw std::bad_alloc();
        return ReadAll(fd_, bytes, static_cast<std::size_t>(st.st_size), bytes.max_size() - 1);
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

}  // namespace

struct WriteTarget::Found {
    std::string path;  // as given, for the messages
    Place place;
    std::optional<struct stat> written;  // the file as last written

    // Opens the file found again with `flags`, and keeps it only while the
    // name still leads to that very file.
    FileDescriptor reopen(int flags) const {
        FileDescriptor fd(::openat(place.folder.get(), place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        struct stat now {};
        if (!fd.valid()) return fd;
        if (::fstat(fd.get(), &now) != 0 || !SameFile(now, place.st)) {
            errno = 0;
            return FileDescriptor();
        }
        return fd;
    }

    std::optional<FileStamp> replaceByRename(const WriteContent& content) {
        const struct stat& old = place.st;
        if (old.st_nlink != 1 || (::geteuid() != 0 && ::geteuid() != old.st_uid)) return std::nullopt;
        TemporaryFile temp(place.folder.get(), place.folderPath(), place.name);
        if (!temp.created() || !TakeIdentity(temp.fd(), place.entry.get(), old)) return std::nullopt;
        struct stat st {};
        const FileStamp stamp = temp.write(content, st);
        if (!temp.placeAt(place.name, TemporaryFile::Naming::Over, &old))
            CannotCreate(path, errno == 0 ? kNameMoved : SystemReason());
        written = st;
        return stamp;
    }

    FileStamp writeInPlace(const WriteContent& content) {
        // The new content is made whole before a byte of the old is touched.
        std::string held;
        const std::string_view bytes = content.whole(held);
        const FileDescriptor fd = reopen(O_RDWR);
        if (!fd.valid()) CannotCreate(path, errno == 0 ? kNameMoved : SystemReason());
        PosixFile file(fd.get());
        // The old bytes are kept in the saver's journal before one of them is
        // overwritten: should this process be killed, its next start puts them back.
        WriteJournal journal;
        OverwriteInPlace(file, path, bytes, [&](std::string_view old) {
            journal = WriteJournal::InPlace(place.shown, place.st.st_dev, place.st.st_ino, old, bytes);
        });
        struct stat st {};
        ::fstat(fd.get(), &st);
        written = st;
        return StampOf(st, content.digest ? DigestOf(bytes) : 0);
    }

    // A character device or a FIFO, written as a stream: every failed write is told.
    void writeStream(const WriteContent& content) const {
        const FileDescriptor fd = reopen(O_WRONLY);
        if (!fd.valid()) CannotCreate(path, errno == 0 ? kNameMoved : SystemReason());
        DescriptorSink sink(fd.get(), false);  // a stream has no stamp
        content.into(sink);
        sink.flush();
    }
};

WriteTarget::WriteTarget(const std::string& path) : found_(std::make_unique<Found>()) {
    found_->path = path;
    std::string reason;
    std::optional<Place> place = Walk(path, true, reason);
    if (!place) CannotCreate(path, reason);
    found_->place = std::move(*place);
}

WriteTarget::~WriteTarget() = default;
WriteTarget::WriteTarget(WriteTarget&&) noexcept = default;
WriteTarget& WriteTarget::operator=(WriteTarget&&) noexcept = default;

bool WriteTarget::exists() const { return found_->place.entry.valid(); }

const std::string& WriteTarget::foundPath() const { return found_->place.shown; }

bool WriteTarget::isFile(const FileStamp& stamp) const {
    const struct stat& st = found_->place.st;
    return exists() && stamp.device == static_cast<std::uint64_t>(st.st_dev) &&
           stamp.inode == static_cast<std::uint64_t>(st.st_ino);
}

bool WriteTarget::changedFrom(const FileStamp& stamp) {
    if (!exists()) return false;
    const struct stat& st = found_->place.st;
    if (stamp.inode != 0 && !isFile(stamp)) return true;   // another file stands at the name
    if (StampOf(st, stamp.digest) == stamp) return false;  // same size, same time: not looked into
    const FileDescriptor fd = found_->reopen(O_RDONLY | O_NONBLOCK);
    struct stat now {};
    if (!fd.valid() || ::fstat(fd.get(), &now) != 0 || !S_ISREG(now.st_mode)) return true;
    const auto size = static_cast<std::uint64_t>(now.st_size);
    std::string bytes;
    if (stamp.upToNul) {
        // Its text, as it was read: up to its first NUL.
        if (size > MemoryForFiles()) throw std::bad_alloc();
        if (!ReadAll(fd.get(), bytes, static_cast<std::size_t>(size), static_cast<std::size_t>(size), true))
            return true;
        return DigestOf(bytes) != stamp.digest;
    }
    if (size != stamp.size ||
        !ReadAll(fd.get(), bytes, static_cast<std::size_t>(size), static_cast<std::size_t>(stamp.size)))
        return true;
    return bytes.size() != stamp.size || DigestOf(bytes) != stamp.digest;
}

bool WriteTarget::holds(std::uint64_t size, std::uint64_t digest) {
    if (!exists()) return false;
    const FileDescriptor fd = found_->reopen(O_RDONLY | O_NONBLOCK);
    struct stat now {};
    if (!fd.valid() || ::fstat(fd.get(), &now) != 0 || !S_ISREG(now.st_mode)) return false;
    if (static_cast<std::uint64_t>(now.st_size) != size) return false;
    std::string bytes;
    if (!ReadAll(fd.get(), bytes, static_cast<std::size_t>(size), static_cast<std::size_t>(size))) return false;
    return bytes.size() == size && DigestOf(bytes) == digest;
}

FileStamp WriteTarget::replaceWith(const WriteContent& content, WriteTargets targets) {
    Found& f = *found_;
    if (!exists()) {
        TemporaryFile temp(f.place.folder.get(), f.place.folderPath(), f.place.name);
        if (!temp.created() || ::fchmod(temp.fd(), NewFileMode()) != 0) CannotCreate(f.path);
        struct stat st {};
        const FileStamp stamp = temp.write(content, st);
        if (!temp.placeAt(f.place.name, TemporaryFile::Naming::New)) CannotCreate(f.path);
        f.written = st;
        return stamp;
    }
    const struct stat& st = f.place.st;
    if (S_ISREG(st.st_mode)) {
        // A file the saver may not write stays as it is, even where its folder
        // would let a new file take its name: its mode bits or its access
        // control list deny the write; for root, a file without a write bit
        // is read-only, as such a file is on Windows for an administrator.
        const bool writable = ::geteuid() == 0 ? (st.st_mode & 0222) != 0
                                               : ::faccessat(f.place.folder.get(), f.place.name.c_str(), W_OK,
                                                             AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
        if (!writable) {
            errno = EACCES;
            CannotCreate(f.path);
        }
        if (const auto stamp = f.replaceByRename(content)) return *stamp;
        return f.writeInPlace(content);
    }
    if (targets != WriteTargets::RegularOnly && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        std::string held;
        f.writeStream(targets == WriteTargets::StreamsWhole ? WriteContent{content.whole(held)} : content);
        return {};
    }
    CannotCreate(f.path, S_ISDIR(st.st_mode) ? "Is a directory" : "Not a regular file");
}

FileAccess WriteTarget::access() const {
    const struct stat& st = found_->written ? *found_->written : found_->place.st;
    if (!found_->written && !exists()) return {};
    return {static_cast<unsigned>(st.st_mode & 07777), static_cast<long>(st.st_gid)};
}

void LetWritesFailAsWrites() { std::signal(SIGXFSZ, SIG_IGN); }

bool RegularFileAt(const std::string& path) {
    std::string reason;
    const std::optional<Place> place = Walk(path, false, reason);
    return place && place->entry.valid() && S_ISREG(place->st.st_mode);
}

void MakeFolder(const std::string& path, const FileAccess& like) {
    std::string reason;
    const std::optional<Place> place = Walk(path, false, reason);
    if (!place || place->entry.valid()) return;  // something stands there already: a copy into it will tell
    const int folder = place->folder.get();
    if (::mkdirat(folder, place->name.c_str(), 0777) != 0) return;
    const FileDescriptor made(::openat(folder, place->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {
    }, parent{};
    if (!made.valid() || ::fstat(made.get(), &st) != 0 || st.st_uid != ::geteuid() || ::fstat(folder, &parent) != 0)
        return;
    // Best effort: a group that this user is not in cannot be given.
    if (like.group >= 0 && st.st_gid != static_cast<gid_t>(like.group) &&
        ::fchown(made.get(), static_cast<uid_t>(-1), static_cast<gid_t>(like.group)) == 0)
        st.st_mode &= ~static_cast<mode_t>(S_ISGID);  // the group given is not the one the folder hands down
    if (parent.st_mode & S_IWGRP) {
        // A team folder: the team makes its copies here too, and none removes another's.
        ::fchmod(made.get(), (st.st_mode & 07777) | (parent.st_mode & (S_IRWXG | S_ISVTX)));
    }
}

void WriteCopySafely(const std::string& path, std::string_view bytes, const FileAccess& original) {
    std::string reason;
    const std::optional<Place> place = Walk(path, false, reason);
    if (!place) CannotCreate(path, reason);
    TemporaryFile temp(place->folder.get(), place->folderPath(), place->name);
    if (!temp.created()) CannotCreate(path);
    auto mode = static_cast<mode_t>(original.mode & 0666);
    struct stat now {};
    if (original.group >= 0 && ::fstat(temp.fd(), &now) == 0 && now.st_gid != static_cast<gid_t>(original.group) &&
        ::fchown(temp.fd(), static_cast<uid_t>(-1), static_cast<gid_t>(original.group)) != 0)
        mode &= ~static_cast<mode_t>(0070);  // another group must not read what the original's may
    if (::fchmod(temp.fd(), mode) != 0) CannotCreate(path);
    struct stat st {};
    temp.write(WriteContent{bytes, nullptr, false}, st);  // a copy keeps no stamp
    // The name is replaced, whatever stood there: never followed, never written into.
    if (!temp.placeAt(place->name, TemporaryFile::Naming::Whatever)) CannotCreate(path);
}

}  // namespace zorozod
