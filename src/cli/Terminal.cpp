/*
 * Prepares text for a terminal: AppendShown walks it a character at a time, escaping what a
 * terminal would act on or cannot show, and ForStream does so only for a terminal.
 */
#include "cli/Terminal.h"

#include "base/CodePage.h"

namespace zorozod::tool {

namespace {

// C0 (tab included), DEL and C1 codes.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

void AppendHexEscape(unsigned code, std::string& out) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[(code >> 4) & 0xF];
    out += kHex[code & 0xF];
}

void AppendShown(std::string_view text, TextKind kind, std::string& out) {
    out.reserve(out.size() + text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // A carriage return is kept only before a line feed; a lone one becomes \x0D.
        if (byte == '\n' || (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
            out += text[at++];
            continue;
        }
        if (byte < 0x80) {
            if (IsControl(byte)) AppendHexEscape(byte, out);
            else out += text[at];
            ++at;
            continue;
        }
        // A character beyond ASCII: its bytes, and what it is.
        const std::size_t start = at;
        char32_t c = 0;
        if (kind == TextKind::Cells) {
            // Each cell byte is one character, so at advances by exactly one.
            c = CharacterOfByte(byte);
            ++at;
        } else if (const auto read = ReadUtf8(text, at)) {
            c = *read;
        } else {
            AppendHexEscape(byte, out);  // not UTF-8: the byte itself
            ++at;
            continue;
        }
        if (IsControl(c)) {
            // A C1 character read from UTF-8, such as C2 85, is escaped by its code as \x85.
            AppendHexEscape(static_cast<unsigned>(c), out);
        } else if (!AppendInTerminalCharset(c, out)) {
            // With no terminal byte for it, each source byte is escaped: UTF-8 C3 A9 gives
            // \xC3\xA9.
            for (std::size_t b = start; b < at; ++b) AppendHexEscape(static_cast<unsigned char>(text[b]), out);
        }
    }
}

std::string ForStream(std::FILE* stream, std::string_view text, TextKind kind) {
    if (!IsTerminal(stream)) return std::string(text);
    std::string shown;
    AppendShown(text, kind, shown);
    return shown;
}

}  // namespace zorozod::tool
