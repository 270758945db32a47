// Windows-1252, the code page of the cells, and UTF-8, the text of the
// world outside: spreadsheets, monitoring scripts, the windows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorozod {

// The character of a cell's byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own code points, so
// that every byte comes back.
char32_t CharacterOfByte(unsigned char byte);
// The byte of a character; nothing when the code page has none for it.
std::optional<char> ByteOfCharacter(char32_t character);

// Appends the UTF-8 of a character; PutUtf8 writes it at `to` (up to 4
// bytes) and gives the byte after it.
void AppendUtf8(char32_t character, std::string& out);
char* PutUtf8(char* to, char32_t character);
// The most bytes of UTF-8 that a cell's byte becomes.
inline constexpr std::size_t kMostUtf8OfAByte = 3;
// Appends the UTF-8 of a cell's bytes, each read as its character;
// PutCellAsUtf8 writes it at `to` (up to kMostUtf8OfAByte bytes a byte,
// an ASCII byte one) and gives the byte after it.
void AppendCellAsUtf8(std::string_view cell, std::string& out);
char* PutCellAsUtf8(char* to, std::string_view cell);
// The character whose UTF-8 begins at `at`, which moves past it; nothing
// when the bytes there are not UTF-8 (too long a form, a surrogate, a
// sequence cut short), and `at` stays.
std::optional<char32_t> ReadUtf8(std::string_view text, std::size_t& at);
// ReadUtf8, with the two bytes of the characters U+0080 to U+00FF (those
// of nearly every byte of a cell beyond ASCII) read here, without a call.
inline std::optional<char32_t> ReadUtf8Quickly(std::string_view text, std::size_t& at) {
    const auto lead = at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
    if ((lead == 0xC2 || lead == 0xC3) && at + 1 < text.size() &&
        (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80) {
        const auto c = static_cast<char32_t>((lead & 0x1Fu) << 6 | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu));
        at += 2;
        return c;
    }
    return ReadUtf8(text, at);
}

}  // namespace zorozod
