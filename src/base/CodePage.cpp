/*
 * Converts between a cell's single bytes and Unicode code points, and between code points and
 * UTF-8. One 32-entry table covers bytes 0x80 to 0x9F, and every other byte is its own code point,
 * so CharacterOfByte and ByteOfCharacter are inverses. PutCellAsUtf8 walks a cell, copying ASCII
 * runs untouched and encoding each other byte through CharacterOfByte and PutUtf8.
 * AppendCellAsUtf8 sizes its output for the worst case first, and ReadUtf8 decodes one strict
 * character at a time.
 */
#include "base/CodePage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zorozod {

namespace {

// Bytes 0x80 to 0x9F; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// A byte in 0x80..0x9F indexes the table at byte − 0x80; for example 0x8A reads entry 10.
char32_t CharacterOfByte(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t{byte};
}

// Bytes of the table are found by a linear scan, where index + 0x80 gives the byte; the undefined
// bytes stored as themselves are found the same way, so they round-trip.
std::optional<char> ByteOfCharacter(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<char>(character);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == character) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// The length comes from the range: one byte below 0x80, two below 0x800, three below 0x10000,
// otherwise four. For example, 0xE9 gives 0xC3 0xA9.
char* PutUtf8(char* to, char32_t c) {
    if (c < 0x80) {
        *to++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *to++ = static_cast<char>(0xC0 | (c >> 6));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *to++ = static_cast<char>(0xE0 | (c >> 12));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *to++ = static_cast<char>(0xF0 | (c >> 18));
        *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return to;
}

void AppendUtf8(char32_t c, std::string& out) {
    // Four bytes hold the longest form PutUtf8 writes.
    char bytes[4];
    out.append(bytes, PutUtf8(bytes, c));
}

char* PutCellAsUtf8(char* to, std::string_view cell) {
    std::size_t at = 0;
    while (at < cell.size()) {
        // A run of ASCII bytes is its own UTF-8.
        std::size_t end = at;
        // A set high bit in any of the eight bytes stops the word loop; the byte loop below then
        // resumes at that word's start. For "abcdefgh\xE9", end reaches 8 here, and the byte loop
        // stops there on 0xE9.
        for (std::uint64_t word = 0; end + 8 <= cell.size(); end += 8) {  // eight bytes a step
            std::memcpy(&word, cell.data() + end, 8);
            if (word & 0x8080808080808080ULL) break;
        }
        while (end < cell.size() && static_cast<unsigned char>(cell[end]) < 0x80) ++end;
        std::memcpy(to, cell.data() + at, end - at);
        to += end - at;
        if (end == cell.size()) break;
        // One non-ASCII byte is encoded, and the scan restarts just after it.
        to = PutUtf8(to, CharacterOfByte(static_cast<unsigned char>(cell[end])));
        at = end + 1;
    }
    return to;
}

void AppendCellAsUtf8(std::string_view cell, std::string& out) {
    const std::size_t at = out.size();
    // Grows by the worst case (a 10-byte cell adds 30), then shrinks to where writing stopped; the
    // shrink cannot reallocate, so the pointer arithmetic stays valid.
    out.resize(at + kMostUtf8OfAByte * cell.size());
    out.resize(static_cast<std::size_t>(PutCellAsUtf8(out.data() + at, cell) - out.data()));
}

// `at` moves only on success, so every nullopt leaves it where it was.
std::optional<char32_t> ReadUtf8(std::string_view text, std::size_t& at) {
    if (at >= text.size()) return std::nullopt;
    const auto first = static_cast<unsigned char>(text[at]);
    if (first < 0x80) return text[at++];
    std::size_t length = 0;
    char32_t c = 0, least = 0;
    // The lead byte fixes the length, its payload bits and the smallest code point that length may
    // carry; a stray continuation byte or a lead of 0xF8 or above is rejected.
    if ((first & 0xE0) == 0xC0) length = 2, c = first & 0x1F, least = 0x80;
    else if ((first & 0xF0) == 0xE0) length = 3, c = first & 0x0F, least = 0x800;
    else if ((first & 0xF8) == 0xF0) length = 4, c = first & 0x07, least = 0x10000;
    else return std::nullopt;
    if (text.size() - at < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms fail here: C0 80 decodes to 0, below least 0x80. Surrogates and values beyond
    // 0x10FFFF fail as well.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    at += length;
    return c;
}

}  // namespace zorozod
