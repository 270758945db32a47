// Cutting text into lines, and putting short texts together.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace zorozod {

// Which of 64 bytes from `p` are CR, LF and NUL: bit i for p[i]. All 64
// bytes must be readable.
struct ByteMasks {
    std::uint64_t cr = 0, lf = 0, nul = 0;
};

// Which of the `n` (up to 64) bytes at `p` are CR, LF and NUL, one byte at
// a time, as if NULs followed them: MasksOf64 of a text's last bytes, which
// are all that may be read.
inline ByteMasks MasksOfFew(const char* p, std::size_t n) {
    ByteMasks masks;
    masks.nul = n < 64 ? ~std::uint64_t{0} << n : 0;
    for (std::size_t i = 0; i < n; ++i) {
        masks.cr |= static_cast<std::uint64_t>(p[i] == '\r') << i;
        masks.lf |= static_cast<std::uint64_t>(p[i] == '\n') << i;
        masks.nul |= static_cast<std::uint64_t>(p[i] == '\0') << i;
    }
    return masks;
}

// MasksOf64 itself, 16 bytes at a time where the machine can.
inline ByteMasks MasksOf64(const char* p) {
    ByteMasks masks;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    auto mask = [](__m128i hits) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(hits)));
    };
    __m128i least = _mm_set1_epi8(-1);  // the least byte, 0 when there is any NUL at all, which is rare
    for (std::ptrdiff_t i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        masks.cr |= mask(_mm_cmpeq_epi8(bytes, cr)) << (16 * i);
        masks.lf |= mask(_mm_cmpeq_epi8(bytes, lf)) << (16 * i);
        least = _mm_min_epu8(least, bytes);
    }
    if (mask(_mm_cmpeq_epi8(least, zero)) != 0) {
        for (std::ptrdiff_t i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            masks.nul |= mask(_mm_cmpeq_epi8(bytes, zero)) << (16 * i);
        }
    }
    return masks;
#else
    return MasksOfFew(p, 64);
#endif
}

// Takes the lines of a text one after another. Lines end at CR LF, at a lone
// CR and at a lone LF; the breaks are not part of the lines. A break at the
// very end adds no empty line, and a NUL byte ends the text. The views point
// into the text.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {
        if (!text_.empty()) load();
    }
    // The lines from `start` on, where a line of the text begins.
    LineReader(std::string_view text, std::size_t start) : text_(text), start_(start), block_(start) {
        if (start_ < text_.size()) load();
    }
    // Where the next line begins.
    std::size_t position() const { return start_; }
    // The next line, or false when the text is used up.
    bool next(std::string_view& line) { return take(&line, 1) == 1; }

    // Up to `count` next lines into `lines`; how many there were.
    std::size_t take(std::string_view* lines, std::size_t count) {
        // The text is looked at 64 bytes at a time: the lines' ends among
        // them are known at once, and taken one after another. The reader's
        // state is kept in locals, which the lines cannot alias, and goes
        // back to the members only to look at the next 64 bytes.
        const char* const data = text_.data();
        const char* start = data + start_;
        const char* block = data + block_;
        std::uint64_t ends = ends_, crlf = crlf_;
        std::string_view* line = lines;
        std::string_view* const stop = lines + count;
        for (;;) {
            // The lines that end among these bytes.
            if ((ends & ~crlf) == 0) {
                // Each of their breaks is a CR LF, as nearly every break of
                // a file is: no need to tell each one's length.
                for (; ends != 0 && line != stop; ends &= ends - 1) {
                    const char* const end = block + static_cast<std::size_t>(std::countr_zero(ends));
                    *line++ = std::string_view(start, static_cast<std::size_t>(end - start));
                    start = end + 2;
                }
            } else {
                for (; ends != 0 && line != stop; ends &= ends - 1) {
                    const auto bit = static_cast<unsigned>(std::countr_zero(ends));
                    const char* const end = block + bit;
                    *line++ = std::string_view(start, static_cast<std::size_t>(end - start));
                    start = end + 1 + ((crlf >> bit) & 1);
                }
            }
            if (line == stop) break;
            // The next bytes that hold a line's end.
            ends_ = 0;
            nextEnds();
            block = data + block_;
            ends = ends_;
            crlf = crlf_;
            if (ends == 0) {
                // No break left: what is left of the text, if anything, is its last line.
                const char* const end = data + text_.size();
                if (start < end) *line++ = std::string_view(start, static_cast<std::size_t>(end - start));
                start = std::max(start, end);
                break;
            }
        }
        start_ = static_cast<std::size_t>(start - data);
        ends_ = ends;
        return static_cast<std::size_t>(line - lines);
    }

    // The line that begins at `start` of a text that has no NUL byte there,
    // by the rules above; `start` moves to the next line's beginning.
    static std::string_view LineAt(std::string_view text, std::size_t& start) {
        const std::size_t n = text.size();
        const char* const data = text.data();
        std::size_t end = start;
#if defined(__SSE2__) || defined(_M_X64)
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
        for (; end + 16 <= n; end += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end));
            const auto hits = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
            if (hits != 0) return Ending(text, start, end + static_cast<std::size_t>(std::countr_zero(hits)));
        }
#endif
        while (end < n && data[end] != '\r' && data[end] != '\n') ++end;
        return Ending(text, start, end);
    }

private:
    // The line from `start` to the break at `end` (or the text's end);
    // `start` moves beyond the break.
    static std::string_view Ending(std::string_view text, std::size_t& start, std::size_t end) {
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
        return line;
    }
    // The next 64 bytes from block_ on that hold a line's end, while there
    // are more; ends_ is then not 0.
    void nextEnds() {
        while (ends_ == 0 && block_ + 64 < text_.size()) {
            block_ += 64;
            load();
        }
    }
    // The ends of the lines among the 64 bytes from block_, and which are a
    // CR that an LF follows. A NUL among them ends the text there.
    void load() {
        const char* const bytes = text_.data() + block_;
        const std::size_t rest = text_.size() - block_;
        // The text's last bytes are looked at one by one: what follows them
        // may not be read. A NUL at the text's end ends nothing more.
        ByteMasks masks = rest >= 64 ? MasksOf64(bytes) : MasksOfFew(bytes, rest);
        if (masks.nul != 0) {
            const int at = std::countr_zero(masks.nul);
            text_ = text_.substr(0, block_ + static_cast<std::size_t>(at));
            const std::uint64_t before = (std::uint64_t{1} << at) - 1;  // at < 64
            masks.cr &= before;
            masks.lf &= before;
        }
        // An LF right after a CR (the last one before these bytes too) ends no line of its own.
        const std::uint64_t pairedLf = masks.lf & (masks.cr << 1 | crBefore_);
        crBefore_ = masks.cr >> 63;
        crlf_ = masks.cr & (pairedLf >> 1);
        if (crBefore_ != 0 && block_ + 64 < text_.size() && text_[block_ + 64] == '\n') crlf_ |= std::uint64_t{1} << 63;
        ends_ = (masks.cr | masks.lf) & ~pairedLf;
    }

    std::string_view text_;
    std::size_t start_ = 0;
    std::size_t block_ = 0;       // where the 64 bytes looked at begin
    std::uint64_t ends_ = 0;      // bit i: a line ends at block_ + i, of the lines not yet taken
    std::uint64_t crlf_ = 0;      // bit i: block_ + i is a CR that an LF follows
    std::uint64_t crBefore_ = 0;  // 1 when the byte before block_ is a CR
};

// Whether the first bytes of a text hold its whole first line (ended by a
// line break or a NUL, by the rules of LineReader) and that line is not
// `line`: what a reader that wants `line` first needs to know of the rest.
bool FirstLineIsNot(std::string_view firstBytes, std::string_view line);

// All lines of a text, by the rules of LineReader.
std::vector<std::string_view> SplitLines(std::string_view text);

// Writes `text` at `to` and gives the byte after it; nothing beyond is
// written. Most texts a line holds are a few bytes: they are copied in a
// word or two rather than by a call that must first look at their size.
inline char* PutText(char* to, std::string_view text) {
    const char* from = text.data();
    const std::size_t size = text.size();
    auto copy = [&]<class Word>(Word) {
        Word head, tail;  // the first and the last bytes of the text, which may overlap
        std::memcpy(&head, from, sizeof(Word));
        std::memcpy(&tail, from + size - sizeof(Word), sizeof(Word));
        std::memcpy(to, &head, sizeof(Word));
        std::memcpy(to + size - sizeof(Word), &tail, sizeof(Word));
    };
    if (size >= 8 && size <= 16) copy(std::uint64_t{});
    else if (size >= 4 && size < 8) copy(std::uint32_t{});
    else if (size < 4)
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    else std::memcpy(to, from, size);
    return to + size;
}

}  // namespace zorozod
