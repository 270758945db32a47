/*
 * Keeps this user's state files and write journals in a folder under XDG_STATE_HOME or
 * ~/.local/state, each opened through descriptors whose owner and mode are checked. State files
 * and journals are written under a temporary name, flushed, renamed and the folder flushed, so a
 * reader sees the old file or the new one whole. HeldStateFile marks a live holder with an
 * exclusive flock. A WriteJournal keeps, for as long as it lives, a record of an in-place write or
 * of a temporary file. FinishKilledWrites, at a later start, reads the records whose writer is
 * gone, puts back old bytes or removes stray temporaries, and returns what the user should be
 * told.
 */
#include "base/Descriptor.h"
#include "base/Error.h"
#include "base/FileRead.h"
#include "base/FileStamp.h"
#include "base/Journal.h"
#include "base/SafeFile.h"
#include "base/UserState.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorozod {

namespace {

// First line of every journal; Parse rejects any text that does not start with it.
constexpr std::string_view kMagic = "zorozod write journal 1";
// A finished journal's name ends with this; FinishKilledWrites reads only names with it and a
// "write-" start.
constexpr std::string_view kSuffix = ".journal";

// Opens a folder of this user's own, reached through no link, that no one
// else may write; makes it (0700) when `make` and it is missing.
FileDescriptor OpenOwnFolder(int parent, const std::string& name, bool make, std::string& reason) {
    // EEXIST is accepted so that an existing folder is opened and checked below like a new one.
    if (make && ::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = SystemReason();
        return {};
    }
    // O_NOFOLLOW makes the open fail when the last part is a symbolic link.
    FileDescriptor folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder.valid() || ::fstat(folder.get(), &st) != 0) {
        reason = SystemReason();
        return {};
    }
    if (st.st_uid != ::geteuid()) {
        reason = "it is not this user's own folder";
        return {};
    }
    // Only the group and other write bits are dropped: 0775 becomes 0755, 0700 is left alone.
    if ((st.st_mode & 022) != 0 && ::fchmod(folder.get(), st.st_mode & 0755) != 0) {
        reason = SystemReason();
        return {};
    }
    return folder;
}

// The home folder as the system knows this user (not $HOME, which another
// user's shell may have handed on).
std::string HomeFolder() {
    // A null entry or home gives an empty string, which OpenStateFolder reports as no home folder.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// The state folder, opened: each part below the base made when missing.
FileDescriptor OpenStateFolder(std::string& path, std::string& reason) {
    std::string base;
    std::vector<std::string> parts;
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored. Example: with it unset and the home /home/u, the parts
    // are .local, state, zorozod-editor and the path ends /home/u/.local/state/zorozod-editor.
    if (state && state[0] == '/') {
        base = state;
    } else {
        base = HomeFolder();
        parts = {".local", "state"};
    }
    if (base.empty()) {
        reason = "this user has no home folder";
        return {};
    }
    parts.emplace_back("zorozod-editor");
    // The base is made when missing, as the state folders' convention asks.
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = SystemReason();
        return {};
    }
    FileDescriptor folder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        reason = SystemReason();
        return {};
    }
    path = base;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only the last part goes through OpenOwnFolder's link, owner and mode checks; the parts
        // between are made 0700 when missing and opened as they are.
        const bool last = i + 1 == parts.size();
        if (last) {
            folder = OpenOwnFolder(folder.get(), parts[i], true, reason);
        } else {
            if (::mkdirat(folder.get(), parts[i].c_str(), 0700) != 0 && errno != EEXIST) {
                reason = SystemReason();
                return {};
            }
            folder = FileDescriptor(::openat(folder.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        if (!folder.valid()) {
            // OpenOwnFolder may already have set a reason; otherwise errno gives it.
            if (reason.empty()) reason = SystemReason();
            return {};
        }
        // The path grows only after a part is open, so it always names the folder reached.
        path += "/" + parts[i];
    }
    return folder;
}

// When this process started, as the system counts it: with the process id,
// it tells this process from a later one given the same id.
std::string StartTimeOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold spaces or ')', so fields are counted from
    // the last ')'; close + 2 skips it and the space after it.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return "";
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the command: state is field 3, the start time field 22.
    for (int n = 3; n <= 22 && (fields >> field); ++n) {
        // An empty string comes back when the file can't be read or has too few fields.
        if (n == 22) return field;
    }
    return "";
}

// True when a process with this id exists and started at the recorded time, so a later process
// given the same id does not count. EPERM means the process exists but belongs to another user.
bool WriterAlive(pid_t pid, const std::string& started) {
    if (pid <= 0) return false;
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    return StartTimeOf(pid) == started;
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    // When getcwd fails, for instance on a longer path, the relative path comes back unchanged.
    std::string here(4096, '\0');
    if (!::getcwd(here.data(), here.size())) return path;
    here.resize(std::strlen(here.c_str()));
    return here + "/" + path;
}

std::string UniqueName() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    // Example: "1234-1-482913". The process id comes first, which FinishKilledWrites relies on
    // when it reads the writer's id from a ".write-" name.
    return std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + std::to_string(seed() % 1000000);
}

// A journal's header as Parse reads it; `old` views into the text given to Parse, so it is valid
// only while that string lives.
struct Fields {
    std::string kind, path, folder, name, started;
    pid_t pid = 0;
    std::uint64_t device = 0, inode = 0, oldSize = 0, oldDigest = 0, newSize = 0, newDigest = 0;
    std::string_view old;
};

// The header ends at the first "\n--\n" and the old bytes follow it. Each line is "key value"; an
// unknown key is ignored, and a missing number stays 0.
std::optional<Fields> Parse(const std::string& text) {
    const std::size_t end = text.find("\n--\n");
    if (end == std::string::npos || text.compare(0, kMagic.size(), kMagic) != 0) return std::nullopt;
    Fields f;
    std::istringstream lines(text.substr(0, end));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        std::istringstream in(value);
        if (key == "kind") f.kind = value;
        else if (key == "writer") in >> f.pid >> f.started;
        else if (key == "path") f.path = value;
        else if (key == "folder") f.folder = value;
        else if (key == "name") f.name = value;
        else if (key == "file") in >> f.device >> f.inode;
        else if (key == "old") in >> f.oldSize >> f.oldDigest;
        else if (key == "new") in >> f.newSize >> f.newDigest;
    }
    f.old = std::string_view(text).substr(end + 4);
    if (f.kind == "in-place" && f.old.size() != f.oldSize) return std::nullopt;  // cut off: never acted on
    return f;
}

}  // namespace

// The record lasts as long as its WriteJournal: destruction removes the journal and flushes the
// folder. An invalid folder means no journal was kept and nothing is removed.
struct WriteJournal::Record {
    FileDescriptor folder;
    std::string name;
    ~Record() {
        if (!folder.valid()) return;
        ::unlinkat(folder.get(), name.c_str(), 0);
        ::fsync(folder.get());
    }
};

// The folder is opened only to check it and closed again; an empty path comes back with the reason
// set.
std::string UserStateFolder(std::string& reason) {
    std::string path;
    const FileDescriptor folder = OpenStateFolder(path, reason);
    return folder.valid() ? path : "";
}

namespace {

// Puts the record in the state folder: written under a temporary name,
// flushed, renamed, and the folder flushed, so that it lasts whatever comes.
bool Keep(const std::string& header, std::string_view old, std::string& reason, FileDescriptor& folder,
          std::string& name) {
    std::string where;
    // The folder is handed back so that Record can later remove the journal from the same folder.
    folder = OpenStateFolder(where, reason);
    if (!folder.valid()) return false;
    const std::string unique = UniqueName();
    const std::string temp = ".write-" + unique + ".tmp";
    // The journal gets its final name only by the rename, so a "write-" name never holds a
    // half-written journal; a ".write-" name may.
    name = "write-" + unique + std::string(kSuffix);
    struct stat st {};
    FileDescriptor file = OpenRegularFileAt(folder.get(), temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, st, 0600);
    if (!file.valid()) {
        reason = SystemReason();
        return false;
    }
    std::string text = header + "--\n";
    const bool written = WriteAllAndSync(file.get(), text) && WriteAllAndSync(file.get(), old);
    file = FileDescriptor();
    // The file is closed before the rename. On failure the temporary is removed, and the folder
    // flush after success makes the rename itself last.
    if (!written || ::renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0) {
        reason = SystemReason();
        ::unlinkat(folder.get(), temp.c_str(), 0);
        return false;
    }
    ::fsync(folder.get());
    return true;
}

// The magic line, the kind, and the writer's id and start time, which WriterAlive later compares.
std::string Header(const std::string& kind) {
    return std::string(kMagic) + "\nkind " + kind + "\nwriter " + std::to_string(::getpid()) + " " +
           StartTimeOf(::getpid()) + "\n";
}

}  // namespace

bool WriteStateFile(const std::string& name, std::string_view bytes) {
    std::string where, reason;
    const FileDescriptor folder = OpenStateFolder(where, reason);
    if (!folder.valid()) return false;
    // A hidden temporary name such as ".name.1234-1-482913.tmp"; the rename replaces the old file
    // in one step. Failures give false without a reason.
    const std::string temp = "." + name + "." + UniqueName() + ".tmp";
    struct stat st {};
    FileDescriptor file = OpenRegularFileAt(folder.get(), temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, st, 0600);
    if (!file.valid()) return false;
    const bool written = WriteAllAndSync(file.get(), bytes);
    file = FileDescriptor();
    if (!written || ::renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0) {
        ::unlinkat(folder.get(), temp.c_str(), 0);
        return false;
    }
    ::fsync(folder.get());
    return true;
}

std::optional<std::string> ReadStateFile(const std::string& name) {
    std::string where, reason;
    const FileDescriptor folder = OpenStateFolder(where, reason);
    if (!folder.valid()) return std::nullopt;
    struct stat st {};
    const FileDescriptor file = OpenRegularFileAt(folder.get(), name, O_RDONLY | O_NOFOLLOW, st);
    // Only a regular file of this user's with a single link is read. A size above MemoryForFiles
    // throws bad_alloc instead of giving nullopt.
    if (!file.valid() || st.st_uid != ::geteuid() || st.st_nlink != 1) return std::nullopt;
    if (static_cast<std::uint64_t>(st.st_size) > MemoryForFiles()) throw std::bad_alloc();
    std::string bytes;
    if (!ReadAll(file.get(), bytes, static_cast<std::size_t>(st.st_size), static_cast<std::size_t>(st.st_size)))
        return std::nullopt;
    return bytes;
}

void RemoveStateFile(const std::string& name) {
    std::string where, reason;
    const FileDescriptor folder = OpenStateFolder(where, reason);
    // The folder is flushed only when a file was removed; a missing name is ignored.
    if (folder.valid() && ::unlinkat(folder.get(), name.c_str(), 0) == 0) ::fsync(folder.get());
}

std::vector<std::string> StateFileNames(const std::string& prefix) {
    std::vector<std::string> names;
    std::string where, reason;
    const FileDescriptor folder = OpenStateFolder(where, reason);
    if (!folder.valid()) return names;
    // The descriptor is duplicated because closedir closes the one it was given, and `folder`
    // closes its own.
    DIR* list = ::fdopendir(::dup(folder.get()));
    if (!list) return names;
    for (const dirent* entry; (entry = ::readdir(list));)
        if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix) names.emplace_back(entry->d_name);
    ::closedir(list);
    return names;
}

struct HeldStateFile::Hold {
    FileDescriptor folder;
    FileDescriptor file;
    std::string name;
    // The name is removed only by the holder that took the lock. The unlink runs before the
    // members close, so the file is still locked when it goes.
    ~Hold() {
        if (folder.valid() && file.valid()) ::unlinkat(folder.get(), name.c_str(), 0);
    }
};

HeldStateFile::HeldStateFile() : hold_(std::make_unique<Hold>()) {}
HeldStateFile::HeldStateFile(HeldStateFile&&) noexcept = default;
HeldStateFile& HeldStateFile::operator=(HeldStateFile&&) noexcept = default;
HeldStateFile::~HeldStateFile() = default;

std::optional<HeldStateFile> HeldStateFile::Take(const std::string& name) {
    HeldStateFile held;
    std::string where, reason;
    held.hold_->folder = OpenStateFolder(where, reason);
    if (!held.hold_->folder.valid()) return std::nullopt;
    struct stat st {};
    // The file is made (0600) when missing. LOCK_NB makes a lock held elsewhere fail at once.
    held.hold_->file = OpenRegularFileAt(held.hold_->folder.get(), name, O_RDONLY | O_CREAT | O_NOFOLLOW, st, 0600);
    if (!held.hold_->file.valid() || st.st_uid != ::geteuid() ||
        ::flock(held.hold_->file.get(), LOCK_EX | LOCK_NB) != 0) {
        // Resetting the file keeps the Hold destructor from unlinking a file another process
        // holds.
        held.hold_->file = FileDescriptor();
        return std::nullopt;
    }
    held.hold_->name = name;
    return held;
}

bool HeldStateFile::Held(const std::string& name) {
    std::string where, reason;
    const FileDescriptor folder = OpenStateFolder(where, reason);
    if (!folder.valid()) return false;
    struct stat st {};
    const FileDescriptor file = OpenRegularFileAt(folder.get(), name, O_RDONLY | O_NOFOLLOW, st);
    if (!file.valid()) return false;
    // A shared lock fails with EWOULDBLOCK only while someone holds the exclusive one. When it
    // succeeds, no one holds the file, and it is released again. A missing file gives false.
    if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    ::flock(file.get(), LOCK_UN);
    return false;
}

WriteJournal::WriteJournal() = default;
WriteJournal::WriteJournal(WriteJournal&&) noexcept = default;
WriteJournal& WriteJournal::operator=(WriteJournal&&) noexcept = default;
WriteJournal::~WriteJournal() = default;

WriteJournal WriteJournal::InPlace(const std::string& path, std::uint64_t device, std::uint64_t inode,
                                   std::string_view old, std::string_view replacement) {
    // The absolute path, the file's device and inode, and the size and digest of both the old and
    // the new bytes; the old bytes themselves follow the separator.
    const std::string header = Header("in-place") + "path " + Absolute(path) + "\nfile " + std::to_string(device) +
                               " " + std::to_string(inode) + "\nold " + std::to_string(old.size()) + " " +
                               std::to_string(DigestOf(old)) + "\nnew " + std::to_string(replacement.size()) + " " +
                               std::to_string(DigestOf(replacement)) + "\n";
    std::string reason;
    WriteJournal journal;
    journal.record_ = std::make_unique<Record>();
    if (!Keep(header, old, reason, journal.record_->folder, journal.record_->name)) {
        // With the folder reset, the Record removes nothing, and the caller gets an error instead
        // of a journal.
        journal.record_->folder = FileDescriptor();
        throw ZoroZodError("Cannot create file " + path, "the journal of the write cannot be kept: " + reason);
    }
    return journal;
}

WriteJournal WriteJournal::Temporary(const std::string& folder, const std::string& name) {
    const std::string header = Header("temporary") + "folder " + Absolute(folder) + "\nname " + name + "\n";
    std::string reason;
    WriteJournal journal;
    journal.record_ = std::make_unique<Record>();
    // Without one, a temporary file that a kill leaves stays until the user removes it.
    if (!Keep(header, {}, reason, journal.record_->folder, journal.record_->name))
        journal.record_->folder = FileDescriptor();
    return journal;
}

std::vector<std::string> FinishKilledWrites() {
    std::vector<std::string> told;
    std::string where, reason;
    const FileDescriptor folder = OpenStateFolder(where, reason);
    if (!folder.valid()) return told;
    DIR* list = ::fdopendir(::dup(folder.get()));
    if (!list) return told;
    std::vector<std::string> names;
    // All names are read and the listing closed before any entry is removed.
    for (const dirent* entry; (entry = ::readdir(list));) names.emplace_back(entry->d_name);
    ::closedir(list);
    for (const std::string& name : names) {
        const bool journal = name.size() > kSuffix.size() && name.compare(0, 6, "write-") == 0 &&
                             name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
        const bool half = name.compare(0, 7, ".write-") == 0;  // a journal its writer was killed making
        if (!journal && !half) continue;
        struct stat st {};
        FileDescriptor file = OpenRegularFileAt(folder.get(), name, O_RDONLY | O_NOFOLLOW, st);
        // Only the user's own journals, with one name, are ever read.
        if (!file.valid() || st.st_uid != ::geteuid() || st.st_nlink != 1) continue;
        if (static_cast<std::uint64_t>(st.st_size) > MemoryForFiles()) continue;
        std::string text;
        if (!ReadAll(file.get(), text, static_cast<std::size_t>(st.st_size), static_cast<std::size_t>(st.st_size)))
            continue;
        file = FileDescriptor();
        if (half) {
            // atol stops at the '-' after the id: ".write-1234-1-482913.tmp" gives 1234. The file
            // is removed only when no process has that id.
            const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + 7));
            if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(folder.get(), name.c_str(), 0);
            continue;
        }
        // A journal that doesn't parse, or an in-place one cut off, takes neither branch below and
        // is removed.
        const std::optional<Fields> f = Parse(text);
        if (f && WriterAlive(f->pid, f->started)) continue;  // another process of this user is writing
        if (f && f->kind == "temporary") {
            // The temporary file, where it is still this user's regular file.
            FileDescriptor at(::open(f->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            struct stat temp {};
            if (at.valid() && ::fstatat(at.get(), f->name.c_str(), &temp, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(temp.st_mode) && temp.st_uid == ::geteuid())
                ::unlinkat(at.get(), f->name.c_str(), 0);
        } else if (f && f->kind == "in-place") {
            try {
                WriteTarget target(f->path);
                FileStamp identity;
                identity.device = f->device;
                identity.inode = f->inode;
                // The very file that was written, and neither as it was nor as it was to be.
                if (target.isFile(identity) && !target.holds(f->oldSize, f->oldDigest) &&
                    !target.holds(f->newSize, f->newDigest)) {
                    // When the file holds the old or the new bytes, or is another file, nothing is
                    // put back and only the journal goes.
                    target.replace(f->old);
                    told.push_back("The writing of " + f->path +
                                   " was cut off; the file holds again what it held before.");
                }
            } catch (const ZoroZodError&) {
                continue;  // the journal stays for a start that can finish it
            } catch (const std::bad_alloc&) {
                continue;
            }
        }
        ::unlinkat(folder.get(), name.c_str(), 0);
        ::fsync(folder.get());
    }
    return told;
}

}  // namespace zorozod
