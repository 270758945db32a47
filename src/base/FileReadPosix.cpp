#include "base/Descriptor.h"
#include "base/Error.h"
#include "base/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace zorozod {

namespace {

constexpr std::size_t kFirstBytes = std::size_t{1} << 16;

}  // namespace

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

std::string ReadWholeFile(const std::string& path, FileStamp* stamp, const TextRules& rules) {
    struct stat st {};
    const FileDescriptor file = OpenRegularFile(path, O_RDONLY, st);
    if (!file.valid()) {
        const std::string reason = errno == EINVAL   ? "Not a regular file"
                                   : errno == EISDIR ? "Is a directory"
                                                     : SystemReason();
        throw ZoroZodError("Cannot open file " + path, reason);
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::string bytes;
    if (rules.decide && size > kFirstBytes) {
        // The first bytes may tell all: a file that is not what the reader
        // wants is refused without reading the rest, however large it is.
        bytes.resize(kFirstBytes);
        std::size_t have = 0;
        while (have < bytes.size()) {
            const ssize_t got = ::read(file.get(), bytes.data() + have, bytes.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw ZoroZodError("Cannot read file " + path, SystemReason());
            if (got == 0) break;
            have += static_cast<std::size_t>(got);
        }
        bytes.resize(have);
        if (rules.decide(bytes)) return bytes;
        if (::lseek(file.get(), 0, SEEK_SET) != 0) throw ZoroZodError("Cannot read file " + path, SystemReason());
    }
    const std::uint64_t memory = MemoryForFiles();
    if (size > memory) throw std::bad_alloc();
    const auto limit = static_cast<std::size_t>(std::min<std::uint64_t>(memory, bytes.max_size() - 1));
    if (!ReadAll(file.get(), bytes, static_cast<std::size_t>(size), limit, rules.endsAtNul)) {
        if (errno == EFBIG) throw std::bad_alloc();  // it grew beyond memory while it was read
        throw ZoroZodError("Cannot read file " + path, SystemReason());
    }
    if (stamp) {
        ::fstat(file.get(), &st);  // the time after the read, should the file change meanwhile
        *stamp = StampOf(st, rules.digest ? DigestOf(bytes) : 0);
        stamp->upToNul = rules.endsAtNul;
    }
    return bytes;
}

}  // namespace zorozod
