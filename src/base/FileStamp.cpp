#include "base/FileStamp.h"

#include "base/Error.h"
#include "base/TextLines.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "base/WindowsText.h"
#endif

namespace zorozod {

namespace {

std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

}  // namespace

std::uint64_t DigestOf(std::string_view bytes) {
    // Eight bytes a step, four lanes: the digest costs little beside reading the file.
    std::uint64_t lanes[4] = {0x9e3779b97f4a7c15ULL, 0xbf58476d1ce4e5b9ULL, 0x94d049bb133111ebULL,
                              0x2545f4914f6cdd1dULL};
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left >= 32) {
        for (std::uint64_t& lane : lanes) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            lane = (lane ^ word) * 0x100000001b3ULL;
            lane = (lane << 31) | (lane >> 33);
            p += 8;
        }
        left -= 32;
    }
    std::uint64_t h = bytes.size();
    for (const std::uint64_t lane : lanes) h = Mix(h ^ lane);
    for (; left > 0; --left, ++p) h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001b3ULL;
    return Mix(h);
}

#ifdef _WIN32

FileStamp StampOf(const struct _stat64& st, std::uint64_t digest) {
    return {static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtime) * 1000000000, digest};
}

#else

FileStamp StampOf(const struct stat& st, std::uint64_t digest) {
    return {static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, digest};
}

#endif

bool ChangedOnDisk(const std::string& path, const FileStamp& stamp) {
#ifdef _WIN32
    struct _stat64 st {};
    if (::_wstat64(Wide(path).c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;  // gone: simply written
#endif
    const FileStamp now = StampOf(st, stamp.digest);
    if (now == stamp) return false;  // same size, same time: not looked into
    FileStamp read;
    try {
        ReadWholeFile(path, FileKinds::RegularOnly, &read);
    } catch (const ZoroZodError&) {
        return true;  // something that cannot be read stands where the file was
    }
    return read.size != stamp.size || read.digest != stamp.digest;
}

}  // namespace zorozod
