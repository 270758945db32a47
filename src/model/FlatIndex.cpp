#include "model/FlatIndex.h"

#include <cstring>

namespace zorozod {

namespace {

std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    a ^= 0xa0761d6478bd642fULL;
    b ^= 0xe7037ed1a0b428dbULL;
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 m = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(m) ^ static_cast<std::uint64_t>(m >> 64);
#else
    return FoldedProduct(a, b);
#endif
}

std::uint64_t HashBytes(std::string_view s, std::uint64_t seed) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, s.data() + i, 8);
        seed = Mix(seed ^ chunk, 0x8ebc6af09c88c6e3ULL);
    }
    std::uint64_t tail = 0;
    if (i < s.size()) std::memcpy(&tail, s.data() + i, s.size() - i);
    return Mix(seed ^ tail, 0x589965cc75374cc3ULL ^ s.size());
}

// The bytes of a text of up to 8 bytes as one word, without a loop: two
// 4-byte reads that may overlap, or three single bytes. Texts of one length
// that differ give different words.
std::uint64_t ShortWord(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    if (n >= 4) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        return (static_cast<std::uint64_t>(hi) << 32) | lo;
    }
    if (n == 0) return 0;
    return (static_cast<std::uint64_t>(p[0]) << 16) | (static_cast<std::uint64_t>(p[n / 2]) << 8) | p[n - 1];
}

}  // namespace

std::uint64_t FoldedProduct(std::uint64_t a, std::uint64_t b) {
    // The 128-bit product from 32-bit halves.
    const std::uint64_t aLo = a & 0xffffffffULL, aHi = a >> 32, bLo = b & 0xffffffffULL, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t mid = (ll >> 32) + (lh & 0xffffffffULL) + (hl & 0xffffffffULL);
    const std::uint64_t low = (mid << 32) | (ll & 0xffffffffULL);
    const std::uint64_t high = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
    return low ^ high;
}

std::uint64_t HashPair(std::string_view first, std::string_view second) {
    if (first.size() <= 8 && second.size() <= 8) {
        // Codes and crew types: one mix for both.
        return Mix(ShortWord(first) ^ (first.size() * 0x9e3779b97f4a7c15ULL),
                   ShortWord(second) ^ (second.size() * 0xc2b2ae3d27d4eb4fULL));
    }
    return HashBytes(second, HashBytes(first, 0));
}

}  // namespace zorozod
