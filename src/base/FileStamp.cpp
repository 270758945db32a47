#include "base/FileStamp.h"

#include <cstring>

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

}  // namespace zorozod
