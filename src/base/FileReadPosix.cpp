#include "base/Descriptor.h"
#include "base/Error.h"
#include "base/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace zorozod {

std::uint64_t MemoryForFiles() {
    std::uint64_t bound = std::numeric_limits<std::uint64_t>::max();
    struct sysinfo info {};
    if (::sysinfo(&info) == 0)
        bound = (static_cast<std::uint64_t>(info.totalram) + info.totalswap) * std::max<unsigned>(info.mem_unit, 1);
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            bound = std::min<std::uint64_t>(bound, limit.rlim_cur);
    }
    return bound;
}

bool CanOpenForReading(const std::string& path) {
    struct stat st {};
    return OpenRegularFile(path, O_RDONLY, st).valid();
}

TextRules LinesStartingWith(std::string_view firstLine) {
    return {[firstLine](std::string_view first) { return FirstLineIsNot(first, firstLine); }, true};
}

namespace {

// Opens a regular file to read it; throws ZoroZodError "Cannot open file <path>".
FileDescriptor OpenForReading(const std::string& path, struct stat& st) {
    FileDescriptor file = OpenRegularFile(path, O_RDONLY, st);
    if (!file.valid()) {
        const std::string reason = errno == EINVAL   ? "Not a regular file"
                                   : errno == EISDIR ? "Is a directory"
                                                     : SystemReason();
        throw ZoroZodError("Cannot open file " + path, reason);
    }
    return file;
}

// ReadWholeFile into a std::string or FileBytes.
template <class Bytes>
Bytes ReadWhole(const std::string& path, FileStamp* stamp, const TextRules& rules) {
    struct stat st {};
    const FileDescriptor file = OpenForReading(path, st);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    Bytes bytes;
    if (rules.decide && size > kDecidingBytes) {
        // The first bytes may tell all: a file that is not what the reader
        // wants is refused without reading the rest, however large it is.
        bytes.resize(kDecidingBytes);
        std::size_t have = 0;
        while (have < bytes.size()) {
            const ssize_t got = ::read(file.get(), bytes.data() + have, bytes.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw ZoroZodError("Cannot read file " + path, SystemReason());
            if (got == 0) break;
            have += static_cast<std::size_t>(got);
        }
        bytes.resize(have);
        if (rules.decide(std::string_view(bytes))) return bytes;
        if (::lseek(file.get(), 0, SEEK_SET) != 0) throw ZoroZodError("Cannot read file " + path, SystemReason());
    }
    const std::uint64_t memory = MemoryForFiles();
    if (size > memory) throw std::bad_alloc();
    const auto limit = static_cast<std::size_t>(std::min<std::uint64_t>(memory, bytes.max_size() - 1));
    if (!ReadAllInto(file.get(), bytes, static_cast<std::size_t>(size), limit, rules.endsAtNul)) {
        if (errno == EFBIG) throw std::bad_alloc();  // it grew beyond memory while it was read
        throw ZoroZodError("Cannot read file " + path, SystemReason());
    }
    if (stamp) {
        ::fstat(file.get(), &st);  // the time after the read, should the file change meanwhile
        *stamp = StampOf(st, rules.digest ? DigestOf(std::string_view(bytes)) : 0);
        stamp->upToNul = rules.endsAtNul;
    }
    return bytes;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, FileStamp* stamp, const TextRules& rules) {
    return ReadWhole<std::string>(path, stamp, rules);
}

FileBytes ReadWholeFileBytes(const std::string& path, const TextRules& rules, FileStamp* stamp) {
    return ReadWhole<FileBytes>(path, stamp, rules);
}

struct FilePieces::Open {
    FileDescriptor file;
};

FilePieces::FilePieces(const std::string& path, const TextRules& rules) : file_(new Open), path_(path) {
    struct stat st {};
    file_->file = OpenForReading(path, st);
    identity_ = StampOf(st, 0);
    start(rules);
}

FilePieces::~FilePieces() = default;

std::size_t FilePieces::readFile(char* to, std::size_t room) {
    for (;;) {
        const ssize_t got = ::read(file_->file.get(), to, room);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw ZoroZodError("Cannot read file " + path_, SystemReason());
    }
}

FileBytes::~FileBytes() {
    if (taken_) ::munmap(taken_, takenSize_);
}

void FileBytes::reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    // The memory comes zeroed from the system and is written once, by the
    // reads. It starts on a huge page's boundary, for a system that gives
    // huge pages to all memory to give them where it has them free; it is
    // not asked for them (MADV_HUGEPAGE), for then the system makes them
    // when it has none free, by moving other pages about first: at a
    // million rows that made diff 0.77 to 1.08 s and sync 0.56 to 0.69 s
    // (medians, up to 1.43 s for diff), where small pages cost the same
    // every time.
    constexpr std::size_t kHuge = std::size_t{1} << 21;
    const std::size_t room = (std::max(bytes, capacity_ + capacity_ / 2) + kHuge - 1) & ~(kHuge - 1);
    const std::size_t size = room + kHuge;  // for the start to be put on a huge page's boundary
    void* taken = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (taken == MAP_FAILED) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(taken);
    char* const data = static_cast<char*>(taken) + (kHuge - address % kHuge) % kHuge;
    if (size_ > 0) std::memcpy(data, data_, size_);
    if (taken_) ::munmap(taken_, takenSize_);
    taken_ = taken;
    takenSize_ = size;
    data_ = data;
    capacity_ = room;
    released_ = 0;
}

void FileBytes::release(std::size_t bytes) {
    // The bytes start on a huge page's boundary, and so on a page's.
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(bytes, size_) / page * page;
    if (end <= released_) return;
    ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

}  // namespace zorozod
