#include "base/Error.h"
#include "base/FileRead.h"
#include "base/WindowsText.h"

#include <io.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <windows.h>

namespace zorozod {

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using File = std::unique_ptr<std::FILE, Closer>;

File OpenForReading(const std::string& path) {
    File file(::_wfopen(Wide(path).c_str(), L"rb"));
    struct _stat64 st {};
    if (file && (::_fstat64(::_fileno(file.get()), &st) != 0 || !(st.st_mode & _S_IFREG))) file.reset();
    return file;
}

// Reads the file to its end (or to its first NUL), in the room taken for it,
// into a std::string or FileBytes.
template <class Bytes>
bool ReadAll(std::FILE* file, Bytes& bytes, bool stopAtNul) {
    std::size_t have = 0;
    bytes.clear();
    for (;;) {
        if (have == bytes.size()) {
            const std::size_t room = bytes.capacity() > have ? bytes.capacity() - have : 0;
            bytes.resize(have + std::clamp<std::size_t>(room, std::size_t{1} << 16, std::size_t{1} << 20));
        }
        const std::size_t got = std::fread(bytes.data() + have, 1, bytes.size() - have, file);
        if (stopAtNul) {
            if (const void* nul = std::memchr(bytes.data() + have, '\0', got)) {
                bytes.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
                return true;
            }
        }
        have += got;
        if (got == 0) break;
    }
    bytes.resize(have);
    return !std::ferror(file);
}

}  // namespace

FileStamp StampOf(const struct _stat64& st, std::uint64_t digest) {
    return {static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtime) * 1000000000, digest};
}

std::uint64_t MemoryForFiles() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // The commit limit: the memory and the page files.
    return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPageFile : ~std::uint64_t{0};
}

bool CanOpenForReading(const std::string& path) { return OpenForReading(path) != nullptr; }

TextRules LinesStartingWith(std::string_view firstLine) {
    return {[firstLine](std::string_view first) { return FirstLineIsNot(first, firstLine); }, true};
}

namespace {

// Opens a regular file to read it; throws ZoroZodError "Cannot open file <path>".
File OpenOrThrow(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw ZoroZodError("Cannot open file " + path, "Is a directory");
    File file = OpenForReading(path);
    if (!file) throw ZoroZodError("Cannot open file " + path, SystemReason());
    return file;
}

// Which file an open file is: its volume and its index on the volume.
void TakeIdentity(std::FILE* file, FileStamp& stamp) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file))), &info)) {
        stamp.device = info.dwVolumeSerialNumber;
        stamp.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    }
}

// ReadWholeFile into a std::string or FileBytes.
template <class Bytes>
Bytes ReadWhole(const std::string& path, FileStamp* stamp, const TextRules& rules) {
    const File file = OpenOrThrow(path);
    struct _stat64 st {};
    ::_fstat64(::_fileno(file.get()), &st);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    Bytes bytes;
    if (rules.decide && size > kDecidingBytes) {
        bytes.resize(kDecidingBytes);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
        if (std::ferror(file.get())) throw ZoroZodError("Cannot read file " + path, SystemReason());
        if (rules.decide(std::string_view(bytes))) return bytes;
    }
    if (size > MemoryForFiles()) throw std::bad_alloc();
    // Room taken once for the file's length; reading goes on to the real end
    // in case the file changed meanwhile.
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(size) + 1);
    if (::_fseeki64(file.get(), 0, SEEK_SET) != 0 || !ReadAll(file.get(), bytes, rules.endsAtNul))
        throw ZoroZodError("Cannot read file " + path, SystemReason());
    if (stamp) {
        ::_fstat64(::_fileno(file.get()), &st);
        *stamp = StampOf(st, rules.digest ? DigestOf(std::string_view(bytes)) : 0);
        stamp->upToNul = rules.endsAtNul;
        TakeIdentity(file.get(), *stamp);
    }
    return bytes;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, FileStamp* stamp, const TextRules& rules) {
    return ReadWhole<std::string>(path, stamp, rules);
}

// Read straight into its room: a file is never held twice.
FileBytes ReadWholeFileBytes(const std::string& path, const TextRules& rules, FileStamp* stamp) {
    return ReadWhole<FileBytes>(path, stamp, rules);
}

struct FilePieces::Open {
    File file;
};

FilePieces::FilePieces(const std::string& path, const TextRules& rules)
    : file_(new Open{OpenOrThrow(path)}), path_(path) {
    struct _stat64 st {};
    ::_fstat64(::_fileno(file_->file.get()), &st);
    identity_ = StampOf(st, 0);
    TakeIdentity(file_->file.get(), identity_);
    start(rules);
}

FilePieces::~FilePieces() = default;

std::size_t FilePieces::readFile(char* to, std::size_t room) {
    const std::size_t got = std::fread(to, 1, room, file_->file.get());
    if (got == 0 && std::ferror(file_->file.get())) throw ZoroZodError("Cannot read file " + path_, SystemReason());
    return got;
}

FileBytes::~FileBytes() { std::free(taken_); }

void FileBytes::reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    const std::size_t room = std::max(bytes, capacity_ + capacity_ / 2);
    void* const taken = std::realloc(taken_, room);
    if (!taken) throw std::bad_alloc();
    taken_ = taken;
    takenSize_ = room;
    data_ = static_cast<char*>(taken);
    capacity_ = room;
}

// The bytes come from the C heap, which takes no part of a block back.
void FileBytes::release(std::size_t) {}

}  // namespace zorozod
