#include "settings/FileSettingsStore.h"

#include "base/Descriptor.h"
#include "base/Error.h"
#include "base/TextLines.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorozod {

namespace {

std::string KeyLine() { return "[" + std::string(kSettingsRoot) + "\\" + std::string(kSettingsKeyPath) + "]"; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Reads a quoted text at the start of `s` (backslash escapes); advances `s`
// past the closing quote. False when `s` does not start with a whole one.
bool ReadQuoted(std::string_view& s, std::string& out) {
    if (s.empty() || s.front() != '"') return false;
    out.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\' && i + 1 < s.size()) {
            const char e = s[++i];
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else {
            out += c;
        }
    }
    return false;
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out + "\"";
}

std::optional<std::int32_t> ReadDword(std::string_view s) {
    constexpr std::string_view prefix = "dword:";
    if (s.size() != prefix.size() + 8 || !SameName(s.substr(0, prefix.size()), prefix)) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : s.substr(prefix.size())) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

// The largest store file that is read: the key holds a handful of values.
constexpr std::size_t kMaxStoreBytes = std::size_t{1} << 20;
// How long a write waits for another writer's lock before it fails.
constexpr auto kLockWait = std::chrono::seconds(2);
// Every file of the store is read and written by the store's group, whatever
// the umask of the user who made it.
constexpr mode_t kStoreMode = 0660;

// The store file as a read finds it.
struct StoreFile {
    enum class State { Missing, Refused, Read };
    State state = State::Refused;
    std::string text;

    // Whether the file is there to be read but holds no key of ours.
    bool foreign() const { return state == State::Read && !text.empty() && !ParseSettingsText(text); }
};

// Reads the store file. A link, anything but a regular file, a file with
// more than one name (another file of someone's, linked in), a file larger
// than the bound or one that cannot be read is refused; reading never waits.
StoreFile ReadStore(const std::string& path) {
    StoreFile file;
    struct stat st {};
    const FileDescriptor fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW, st);
    if (!fd.valid()) {
        if (errno == ENOENT) file.state = StoreFile::State::Missing;
        return file;
    }
    if (st.st_nlink != 1 || static_cast<std::uintmax_t>(st.st_size) > kMaxStoreBytes ||
        !ReadAll(fd.get(), file.text, static_cast<std::size_t>(st.st_size), kMaxStoreBytes)) {
        file.text.clear();
        return file;
    }
    file.state = StoreFile::State::Read;
    return file;
}

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Gives a file of the store that this user has just made to the folder's
// group, readable and writable by it (best effort: a folder with the
// set-group-ID bit already gives its group to new files). Another user's
// file, or one with another name besides (someone's file linked in), is
// never touched. False when either could not be given.
bool ShareWithGroup(int fd, gid_t group) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || st.st_nlink != 1) return false;
    bool shared = true;
    if (group != static_cast<gid_t>(-1) && st.st_gid != group)
        shared = ::fchown(fd, static_cast<uid_t>(-1), group) == 0;  // fails for a group this user is not in
    if ((st.st_mode & 07777) != kStoreMode) shared = ::fchmod(fd, kStoreMode) == 0 && shared;
    return shared;
}

// Holds an exclusive lock on the store's folder for one write. The folder
// cannot be removed or replaced by the planners, so no one can split the
// lock; the wait for another writer is bounded: after it, the write fails
// like any other.
class WriteLock {
public:
    explicit WriteLock(const std::string& storePath)
        : folder_(::open(FolderOf(storePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        struct stat st {};
        if (!folder_.valid() || ::fstat(folder_.get(), &st) != 0) return;
        group_ = st.st_gid;
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        while (::flock(folder_.get(), LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // often: a writer lets go only briefly
        }
        locked_ = true;
    }
    // Closing the folder releases the lock.
    bool locked() const { return locked_; }
    int folder() const { return folder_.get(); }
    gid_t group() const { return group_; }

private:
    FileDescriptor folder_;
    gid_t group_ = static_cast<gid_t>(-1);
    bool locked_ = false;
};

// Puts `text` in place of the store file, under the write lock: it goes to a
// temporary file beside it, is flushed and renamed over it. Neither name is
// ever followed as a link: whatever stands at the temporary name is removed
// first (only the lock holder uses that name), the temporary file is created
// exclusively, and the rename replaces the store's entry itself.
bool ReplaceStore(const WriteLock& lock, const std::string& path, std::string_view text) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string temp = name + ".tmp";
    const int folder = lock.folder();
    ::unlinkat(folder, temp.c_str(), 0);
    struct stat st {};
    FileDescriptor fd = OpenRegularFileAt(folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, st, kStoreMode);
    if (!fd.valid()) return false;
    ShareWithGroup(fd.get(), lock.group());
    const bool written = WriteAllAndSync(fd.get(), text);
    fd = FileDescriptor();
    if (!written || ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        ::unlinkat(folder, temp.c_str(), 0);
        return false;
    }
    ::fsync(folder);  // so that the rename lasts (best effort)
    return true;
}

}  // namespace

std::optional<std::vector<StoredValue>> ParseSettingsText(std::string_view text) {
    const std::string keyLine = KeyLine();
    std::optional<std::vector<StoredValue>> values;
    bool inKey = false;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);) {
        line = TrimEnd(line);
        if (!line.empty() && line.front() == '[') {
            inKey = SameName(line, keyLine);
            if (inKey && !values) values.emplace();
            continue;
        }
        if (!inKey) continue;
        StoredValue value;
        if (!ReadQuoted(line, value.name) || line.empty() || line.front() != '=') continue;
        line.remove_prefix(1);
        std::string_view rest = line;
        if (const auto dword = ReadDword(line)) {
            value.type = StoredValue::Type::Integer;
            value.integer = *dword;
        } else if (ReadQuoted(rest, value.text) && TrimEnd(rest).empty()) {
            value.type = StoredValue::Type::Text;
        } else {
            value.type = StoredValue::Type::Other;
            value.text.assign(line);
        }
        values->push_back(std::move(value));
    }
    return values;
}

std::string FormatSettingsText(const std::vector<StoredValue>& values) {
    std::string text = "Windows Registry Editor Version 5.00\n\n" + KeyLine() + "\n";
    for (const StoredValue& v : values) {
        text += Quoted(v.name) + "=";
        switch (v.type) {
            case StoredValue::Type::Integer: {
                char hex[9];
                std::snprintf(hex, sizeof hex, "%08x", static_cast<std::uint32_t>(v.integer));
                text += "dword:" + std::string(hex);
                break;
            }
            case StoredValue::Type::Text: text += Quoted(v.text); break;
            case StoredValue::Type::Other: text += v.text; break;
        }
        text += "\n";
    }
    return text;
}

std::unique_ptr<SettingsStore> MachineSettingsStore() { return std::make_unique<FileSettingsStore>(); }

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {}

bool FileSettingsStore::openKey() {
    open_ = false;
    StoreFile file = ReadStore(path_);
    if (file.state == StoreFile::State::Read && ParseSettingsText(file.text)) return open_ = true;
    if (file.state == StoreFile::State::Refused || file.foreign()) return false;
    // Create the key (the file) when it is missing; the folder is the installation's.
    WriteLock lock(path_);
    if (!lock.locked()) return false;
    file = ReadStore(path_);
    if (file.state == StoreFile::State::Read && ParseSettingsText(file.text)) return open_ = true;
    if (file.state == StoreFile::State::Refused || file.foreign()) return false;  // never overwritten
    return open_ = ReplaceStore(lock, path_, FormatSettingsText({}));
}

std::optional<StoredValue> FileSettingsStore::find(std::string_view name) const {
    if (!open_) throw ZoroZodError(FailedToGetData(name));
    const StoreFile file = ReadStore(path_);
    if (file.state != StoreFile::State::Read) throw ZoroZodError(FailedToGetData(name));
    const auto values = ParseSettingsText(file.text);
    if (!values) throw ZoroZodError(FailedToGetData(name));
    std::optional<StoredValue> found;
    for (const StoredValue& v : *values)
        if (SameName(v.name, name)) found = v;  // a later line wins, as on import
    return found;
}

std::int32_t FileSettingsStore::readInteger(std::string_view name) {
    const auto value = find(name);
    if (!value) throw ZoroZodError(FailedToGetData(name));
    if (value->type != StoredValue::Type::Integer) throw ZoroZodError(InvalidDataType(name));
    return value->integer;
}

std::string FileSettingsStore::readText(std::string_view name) {
    const auto value = find(name);
    if (!value) return "";
    if (value->type != StoredValue::Type::Text) throw ZoroZodError(InvalidDataType(name));
    return value->text;
}

void FileSettingsStore::write(const StoredValue& value) {
    if (!open_) throw ZoroZodError(FailedToSetData(value.name));
    WriteLock lock(path_);
    if (!lock.locked()) throw ZoroZodError(FailedToSetData(value.name));
    const StoreFile file = ReadStore(path_);
    if (file.state == StoreFile::State::Refused || file.foreign()) throw ZoroZodError(FailedToSetData(value.name));
    auto values = ParseSettingsText(file.text);
    if (!values) values.emplace();
    bool replaced = false;
    for (auto it = values->begin(); it != values->end();) {
        if (!SameName(it->name, value.name)) {
            ++it;
        } else if (!replaced) {
            *it++ = value;
            replaced = true;
        } else {
            it = values->erase(it);
        }
    }
    if (!replaced) values->push_back(value);
    if (!ReplaceStore(lock, path_, FormatSettingsText(*values))) throw ZoroZodError(FailedToSetData(value.name));
}

void FileSettingsStore::writeInteger(std::string_view name, std::int32_t value) {
    write({std::string(name), StoredValue::Type::Integer, value, {}});
}

void FileSettingsStore::writeText(std::string_view name, std::string_view value) {
    write({std::string(name), StoredValue::Type::Text, 0, std::string(value)});
}

void FileSettingsStore::closeKey() { open_ = false; }

}  // namespace zorozod
