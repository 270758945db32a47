#include "file/CsvFile.h"

#include "base/CodePage.h"
#include "file/ToolBoxFile.h"
#include "model/Validation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace zorozod {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What bytes of a text a CSV must mind.
struct TextBytes {
    bool special = false;  // a comma or a quote
    // Where the first and the last byte beyond ASCII are; the first is the
    // text's size when there is none.
    std::size_t firstHigh = 0, lastHigh = 0;
};

TextBytes BytesOf(std::string_view text) {
    TextBytes found{false, text.size(), 0};
    const auto high = [&](std::size_t at) {
        found.firstHigh = std::min(found.firstHigh, at);
        found.lastHigh = at;
    };
    std::size_t at = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i commas = _mm_set1_epi8(','), quotes = _mm_set1_epi8('"');
    __m128i specials = _mm_setzero_si128();
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        specials = _mm_or_si128(specials, _mm_or_si128(_mm_cmpeq_epi8(bytes, commas), _mm_cmpeq_epi8(bytes, quotes)));
        if (const auto highs = static_cast<unsigned>(_mm_movemask_epi8(bytes))) {
            high(at + static_cast<std::size_t>(std::countr_zero(highs)));
            high(at + 31 - static_cast<std::size_t>(std::countl_zero(highs)));
        }
    }
    found.special = _mm_movemask_epi8(specials) != 0;
#endif
    for (; at < text.size(); ++at) {
        found.special |= text[at] == ',' || text[at] == '"';
        if (static_cast<unsigned char>(text[at]) >= 0x80) high(at);
    }
    return found;
}

void AppendCsvCell(std::string_view cell, std::string& out) {
    // Most cells are ASCII with nothing to quote: they are copied whole.
    const TextBytes bytes = BytesOf(cell);
    const bool ascii = bytes.firstHigh == cell.size();
    const bool special = bytes.special;
    const bool quote = special && cell.find('"') != std::string_view::npos;
    const auto append = [&](std::string_view part) {
        if (ascii) out += part;
        else AppendCellAsUtf8(part, out);
    };
    if (!special && (cell.empty() || (cell.front() != ' ' && cell.back() != ' '))) {
        append(cell);
        return;
    }
    out += '"';
    for (std::size_t at = 0; at < cell.size();) {
        const std::size_t next = quote ? cell.find('"', at) : std::string_view::npos;
        append(cell.substr(at, next - at));
        if (next == std::string_view::npos) break;
        out += "\"\"";
        at = next + 1;
    }
    out += '"';
}

// A cell of a record as it stands in the text: quoted cells without their
// quotes, a doubled quote still doubled.
struct RawCell {
    std::string_view text;
    bool quoted = false;
    bool plain = false;  // unquoted, of ASCII bytes but NUL only: its own Windows-1252
};

// A comma, a quote or a line break: where an unquoted cell ends (or is malformed).
inline bool EndsUnquotedCell(char c) {
    return static_cast<unsigned char>(c) <= ',' && (c == ',' || c == '"' || c == '\r' || c == '\n');
}

// Which of 64 bytes of a text are those that a record's reader looks for:
// bit i for byte i.
struct CsvMasks {
    std::uint64_t ends = 0;       // a comma, a quote, CR or LF: where an unquoted cell ends
    std::uint64_t quoteEnds = 0;  // a quote, CR or LF: where a quoted cell's text ends
    std::uint64_t special = 0;    // NUL or a byte of 0x80 or more: not its own Windows-1252
};

// The masks of the 64 bytes from `p`, which must all be readable.
inline CsvMasks CsvMasksOf(const char* p) {
    CsvMasks masks;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"'), cr = _mm_set1_epi8('\r'),
                  lf = _mm_set1_epi8('\n'), one = _mm_set1_epi8(1);
    auto mask = [](__m128i hits) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(hits)));
    };
    for (std::ptrdiff_t i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i quoteEnds = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                               _mm_cmpeq_epi8(bytes, quote));
        masks.quoteEnds |= mask(quoteEnds) << (16 * i);
        masks.ends |= mask(_mm_or_si128(quoteEnds, _mm_cmpeq_epi8(bytes, comma))) << (16 * i);
        // Signed, 1 > byte: NUL and the bytes from 0x80 on.
        masks.special |= mask(_mm_cmpgt_epi8(one, bytes)) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const char c = p[i];
        const bool quoteEnd = c == '"' || c == '\r' || c == '\n';
        masks.quoteEnds |= static_cast<std::uint64_t>(quoteEnd) << i;
        masks.ends |= static_cast<std::uint64_t>(quoteEnd || c == ',') << i;
        masks.special |= static_cast<std::uint64_t>(static_cast<unsigned char>(c) - 1u >= 0x7Fu) << i;
    }
#endif
    return masks;
}

// The masks of a text, 64 bytes at a time, made as they are asked for.
class CsvTextMasks {
public:
    explicit CsvTextMasks(std::string_view text) : text_(text) {}

    // The first byte from `at` on whose bit `kind` sets, or the text's end;
    // `special` is set when a byte before it (from `at` on) is special.
    std::size_t find(std::uint64_t CsvMasks::*kind, std::size_t at, bool& special) {
        while (at < text_.size()) {
            const CsvMasks& masks = block(at / 64);
            const unsigned shift = at % 64;
            const std::uint64_t hits = masks.*kind >> shift, specials = masks.special >> shift;
            if (hits != 0) {
                const int k = std::countr_zero(hits);
                special |= (specials & ((std::uint64_t{1} << k) - 1)) != 0;
                return at + static_cast<std::size_t>(k);
            }
            special |= specials != 0;
            at = (at | 63) + 1;
        }
        return text_.size();
    }

    // The masks of the 64 bytes from 64 x `index` (of bytes after the text's
    // end, clear).
    const CsvMasks& block(std::size_t index) {
        if (index != index_) {
            index_ = index;
            const std::size_t at = index * 64, left = text_.size() - at;
            if (left >= 64) {
                masks_ = CsvMasksOf(text_.data() + at);
            } else {
                // The last bytes, followed by NULs that are no part of the text.
                char tail[64] = {};
                std::memcpy(tail, text_.data() + at, left);
                masks_ = CsvMasksOf(tail);
                masks_.special &= (std::uint64_t{1} << left) - 1;
            }
        }
        return masks_;
    }

private:
    std::string_view text_;
    std::size_t index_ = SIZE_MAX;
    CsvMasks masks_;
};

// Reads the records of a CSV text one by one.
class CsvReader {
public:
    explicit CsvReader(std::string_view text) : text_(text), masks_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    std::size_t line() const { return line_; }

    // The next record, when it is well formed and of 13 cells, into
    // cells[0..12]; false, with nothing read, when it is not. Its cells are
    // what next gives. It is read 64 bytes a step.
    bool nextOfThirteen(RawCell* cells) {
        const char* const text = text_.data();
        const std::size_t size = text_.size();
        std::size_t at = at_;
        std::size_t c = 0;  // the cell that begins at `at`
        // After cell c, which ends at `at`: the next cell, the record's end,
        // or a record that is not what this reads.
        enum class After { NextCell, End, Other };
        auto after = [&]() {
            if (at >= size) {
                if (c + 1 != kColumnHeadings.size()) return After::Other;
                at_ = at;
                return After::End;
            }
            const char separator = text[at];
            if (separator == ',') {
                if (++c == kColumnHeadings.size()) return After::Other;
                ++at;
                return After::NextCell;
            }
            if ((separator != '\r' && separator != '\n') || c + 1 != kColumnHeadings.size()) return After::Other;
            at_ = at;
            endLine();
            return After::End;
        };
        for (;;) {
            bool special = false;
            if (at < size && text[at] == '"') {
                const std::size_t begin = ++at;
                bool doubled = false;
                for (;;) {
                    const std::size_t quote = masks_.find(&CsvMasks::quoteEnds, at, special);
                    if (quote == size || text[quote] != '"') return false;
                    at = quote + 1;
                    if (at < size && text[at] == '"') {
                        doubled = true;
                        ++at;
                        continue;
                    }
                    // Without a doubled quote, of ASCII but NUL, it is its own Windows-1252.
                    cells[c] = {std::string_view(text + begin, quote - begin), true, !special && !doubled};
                    break;
                }
            } else if (at < size) {
                // Unquoted cells, one after another, while they end in the
                // block where they begin: each ends at the next bit of its
                // masks.
                const std::size_t base = at & ~std::size_t{63};
                const CsvMasks masks = masks_.block(base / 64);
                std::uint64_t ends = masks.ends & (~std::uint64_t{0} << (at - base));
                bool ended = false;  // cell c ends at `at`, where no comma is
                bool begun = false;  // cell c begins at `at`, and is read as any
                for (; ends != 0; ends &= ends - 1) {
                    const auto end = static_cast<unsigned>(std::countr_zero(ends));
                    const std::uint64_t bytes =
                        ((std::uint64_t{1} << end) - 1) & ~((std::uint64_t{1} << (at - base)) - 1);
                    cells[c] = {std::string_view(text + at, base + end - at), false, (masks.special & bytes) == 0};
                    at = base + end;
                    if (text[at] != ',') {
                        ended = true;
                        break;
                    }
                    if (c + 1 == kColumnHeadings.size()) return false;
                    ++c;
                    ++at;
                    if (at - base >= 64 || at >= size || text[at] == '"') {
                        begun = true;
                        break;
                    }
                }
                if (begun) continue;
                if (!ended) {
                    // Cell c goes on beyond the block.
                    const std::size_t end = masks_.find(&CsvMasks::ends, at, special);
                    cells[c] = {std::string_view(text + at, end - at), false, !special};
                    at = end;
                }
            } else {
                cells[c] = {text_.substr(size), false, true};  // the empty cell after a comma at the end
            }
            switch (after()) {
                case After::NextCell: continue;
                case After::End: return true;
                case After::Other: return false;
            }
        }
    }

    // The next record's cells, read a byte a step; false with `fault` set
    // when it is malformed.
    bool next(std::vector<RawCell>& cells, CsvFault& fault) {
        cells.clear();
        for (;;) {
            RawCell& cell = cells.emplace_back();
            if (at_ < text_.size() && text_[at_] == '"') {
                if (!quoted(cell, fault)) return false;
            } else {
                std::size_t end = at_;
                bool plain = true;  // while every byte is ASCII but NUL
                for (; end < text_.size() && !EndsUnquotedCell(text_[end]); ++end)
                    plain &= static_cast<unsigned char>(text_[end]) - 1u < 0x7Fu;
                cell.text = text_.substr(at_, end - at_);
                cell.plain = plain;
                at_ = end;
                if (at_ < text_.size() && text_[at_] == '"')
                    return fail(fault, line_, "a quote inside a cell that does not begin with one");
            }
            if (at_ >= text_.size()) return true;
            if (text_[at_] == ',') {
                ++at_;
                continue;
            }
            endLine();
            return true;
        }
    }

private:
    bool quoted(RawCell& cell, CsvFault& fault) {
        const std::size_t opened = line_, begin = ++at_;
        for (;;) {
            const std::size_t quote = text_.find('"', at_);
            if (quote == std::string_view::npos) return fail(fault, opened, "a quote is opened and never closed");
            const std::string_view part = text_.substr(at_, quote - at_);
            if (std::any_of(part.begin(), part.end(), [](char c) { return c == '\r' || c == '\n'; }))
                return fail(fault, opened,
                            "a line break inside a cell: a toolbox holds each cell on a line of its own");
            at_ = quote + 1;
            if (at_ < text_.size() && text_[at_] == '"') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n')
                return fail(fault, line_, "text after the quote that closes a cell");
            cell = {text_.substr(begin, quote - begin), true};
            return true;
        }
    }

    void endLine() {
        if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
        ++at_;
        ++line_;
    }

    static bool fail(CsvFault& fault, std::size_t line, std::string what) {
        fault = {line, std::move(what)};
        return false;
    }

    std::string_view text_;
    CsvTextMasks masks_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

// How many line feeds a text holds.
std::size_t CountLineFeeds(std::string_view text) {
    std::size_t count = 0, at = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Counted in the bytes of a register, up to 255 blocks of 16 bytes, then summed.
    const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    while (text.size() - at >= 16) {
        const std::size_t blocks = std::min<std::size_t>((text.size() - at) / 16, 255);
        __m128i counts = zero;
        for (std::size_t i = 0; i < blocks; ++i, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, lf));
        }
        alignas(16) std::uint64_t sums[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_sad_epu8(counts, zero));
        count += static_cast<std::size_t>(sums[0] + sums[1]);
    }
#endif
    for (; at < text.size(); ++at) count += text[at] == '\n';
    return count;
}

// Where a cell's bytes go: the end of a text, or a place in the text being
// read, which they never overtake.
struct InPlace {
    char* data;
    std::size_t at;
    std::size_t readable;  // the bytes from `data` that may be read, the text's and any after it
    // Where the cells come from a text of their own (read a piece at a time)
    // instead: the end of the bytes of that text that may be read.
    const char* apart = nullptr;
    bool bySixteen = false;

    // Whether the cells from `from` to `end` (a record's), to be moved here
    // in turn, may be moved 16 bytes a step, the last step whole: so they
    // may when this place is 16 bytes or more behind the first, for then
    // the bytes a step writes after a cell's are in the cell's separator or
    // behind what is read, never in a cell still to move (each cell and its
    // line feed take no more room than the cell and its separator did), and
    // when the 15 bytes after the last may be read. From a text apart, when
    // the 15 bytes after its last may be read and those after its place
    // written.
    void movingCells(const char* from, const char* end) {
        const auto bytes = static_cast<std::size_t>(end - from);
        bySixteen = apart ? end + 15 <= apart && at + bytes + 15 <= readable
                          : from - (data + at) >= 16 && static_cast<std::size_t>(end - data) + 15 <= readable;
    }
    void append(const char* from, std::size_t n) {
#if defined(__SSE2__) || defined(_M_X64)
        if (bySixteen) {
            for (std::size_t i = 0; i < n; i += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(data + at + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
            at += n;
            return;
        }
#endif
        std::memmove(data + at, from, n);
        at += n;
    }
    void push_back(char c) { data[at++] = c; }
};

// Appends a cell's UTF-8 text as Windows-1252 bytes (a doubled quote of a
// quoted cell as one); false when it cannot be, with `fault` set.
template <class Out>
bool AppendCellBytes(const RawCell& raw, Out& out, std::size_t line, int row, int column, CsvFault& fault) {
    const std::string_view text = raw.text;
    if (raw.plain) {
        out.append(text.data(), text.size());
        return true;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        // A run of ASCII bytes but NUL and the quote is its own Windows-1252.
        std::size_t end = at;
        while (end < text.size() && static_cast<unsigned char>(text[end]) - 1u < 0x7Fu && text[end] != '"') ++end;
        out.append(text.data() + at, end - at);
        at = end;
        if (at == text.size()) break;
        if (text[at] == '"') {  // doubled: the reader let no other quote through
            out.push_back('"');
            at += 2;
            continue;
        }
        const std::optional<char32_t> c = ReadUtf8Quickly(text, at);
        const std::optional<char> byte = !c || *c == 0              ? std::nullopt
                                         : *c >= 0xA0 && *c <= 0xFF ? std::optional<char>(static_cast<char>(*c))
                                                                    : ByteOfCharacter(*c);
        if (!byte) {
            std::string what = "absence " + std::to_string(row) + ", column \"" +
                               std::string(kColumnHeadings[static_cast<std::size_t>(column)]) + "\": ";
            if (!c) {
                what += "bytes that are not UTF-8";
            } else {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
                what += std::string("the character ") + code + " has no byte in Windows-1252, the toolbox's code page";
            }
            fault = {line, std::move(what)};
            return false;
        }
        out.push_back(*byte);
    }
    return true;
}

void AppendHeadingRecord(bool bom, std::string& out) {
    if (bom) out += kByteOrderMark;
    for (std::size_t c = 0; c < kColumnHeadings.size(); ++c) {
        AppendCsvCell(kColumnHeadings[c], out);
        out += c + 1 < kColumnHeadings.size() ? "," : "\r\n";
    }
}

// An absence's record: its cells 0 to 11, then its Errors.
void AppendRecord(const std::string_view* cells, std::string_view errors, std::string& out) {
    for (std::size_t c = 0; c < kErrors; ++c) {
        AppendCsvCell(cells[c], out);
        out += ',';
    }
    AppendCsvCell(errors, out);
    out += "\r\n";
}

// Appends the CSV text of the rows to `out`, calling `full` after each row,
// so that a caller may hand on what `out` holds.
template <class Rows, class Full>
void AppendRows(const Rows& rows, bool bom, std::string& out, Full&& full) {
    AppendHeadingRecord(bom, out);
    std::string errors;
    for (int r = 1; r <= rows.absenceCount(); ++r) {
        errors.clear();
        rows.appendErrors(r, errors);
        const RowCells cells = rows.cells(r);
        AppendRecord(cells.data(), errors, out);
        full();
    }
}

template <class Rows>
std::string FormatRows(const Rows& rows, bool bom) {
    std::string out;
    // About what the cells take, with a separator each and room for some quotes.
    const std::size_t cells = rows.cellBytes() + static_cast<std::size_t>(rows.absenceCount() + 1) * kColumnCount;
    out.reserve(cells + cells / 16 + kByteOrderMark.size());
    AppendRows(rows, bom, out, [] {});
    return out;
}

}  // namespace

std::string FormatCsv(const AbsenceTable& table, bool bom) { return FormatRows(table, bom); }
std::string FormatCsv(const ToolBoxRows& rows, bool bom) { return FormatRows(rows, bom); }

void ProduceCsv(const ToolBoxRows& rows, bool bom, ByteSink& sink) {
    Pieces pieces(sink);
    AppendRows(rows, bom, pieces.text(), [&] { pieces.handOnWhenFull(); });
    pieces.handOn();
}

// The record of a toolbox row's 13 lines, which stand in one text: a row
// without a comma or a quote (nearly every row) is looked at once, not
// cell by cell.
void AppendRecordOfLines(const std::array<std::string_view, kColumnCount>& cells, std::string& out) {
    const char* const start = cells[0].data();
    const std::string_view& last = cells[kErrors];
    const std::string_view text(start, static_cast<std::size_t>(last.data() + last.size() - start));
    const TextBytes row = BytesOf(text);
    if (row.special) {
        AppendRecord(cells.data(), last, out);
        return;
    }
    // In room made at once: each cell and its comma take no more than the
    // cell and its line break, a cell's quotes two bytes more, and each byte
    // beyond ASCII up to two more as UTF-8 (they all stand between the first
    // and the last of them).
    const bool high = row.firstHigh < text.size();
    const std::size_t highBytes = high ? row.lastHigh - row.firstHigh + 1 : 0;
    const std::size_t at = out.size();
    out.resize(at + text.size() + (kMostUtf8OfAByte - 1) * highBytes + 2 * cells.size() + 2);
    char* to = out.data() + at;
    for (const std::string_view cell : cells) {
        const bool spaced = !cell.empty() && (cell.front() == ' ' || cell.back() == ' ');  // which is quoted
        if (spaced) *to++ = '"';
        const auto from = static_cast<std::size_t>(cell.data() - start);
        if (!high || from + cell.size() <= row.firstHigh || from > row.lastHigh) to = PutText(to, cell);
        else to = PutCellAsUtf8(to, cell);
        if (spaced) *to++ = '"';
        *to++ = ',';
    }
    to[-1] = '\r';
    *to++ = '\n';
    out.resize(static_cast<std::size_t>(to - out.data()));
}

ToolBoxReadOutcome ProduceCsv(FileLines& lines, std::uint64_t textBytes, bool bom, ByteSink& sink) {
    Pieces pieces(sink);
    AppendHeadingRecord(bom, pieces.text());
    const ToolBoxReadOutcome outcome = ScanToolBoxLines(
        lines, textBytes, [](std::int64_t) {},
        [&](const std::array<std::string_view, kColumnCount>& cells) {
            AppendRecordOfLines(cells, pieces.text());
            pieces.handOnWhenFull();
        });
    if (outcome == ToolBoxReadOutcome::Loaded) pieces.handOn();
    return outcome;
}

namespace {

// Where the bytes of a cell that is read and not kept go: only counted.
struct Counted {
    std::size_t at = 0;
    void append(const char*, std::size_t n) { at += n; }
    void push_back(char) { ++at; }
};

// Reads a CSV text's records one by one: a record of 13 cells, well
// formed, 64 bytes a step; any other again, a byte a step, for what is
// wrong with it.
struct Records {
    explicit Records(std::string_view text) : reader(text) {}
    // The next record into cells[0, count); false with `fault` set when it
    // is malformed.
    bool next() {
        if (reader.nextOfThirteen(thirteen.data())) {
            cells = thirteen.data();
            count = thirteen.size();
            return true;
        }
        if (!reader.next(other, fault)) return false;
        cells = other.data();
        count = other.size();
        return true;
    }

    CsvReader reader;
    CsvFault fault;
    std::array<RawCell, kColumnCount> thirteen;
    std::vector<RawCell> other;
    const RawCell* cells = thirteen.data();
    std::size_t count = thirteen.size();
};

// The heading record, which `records` is at: a fault when there is none or
// it is not the 13 column headings.
std::optional<CsvFault> ReadHeadings(Records& records) {
    if (records.reader.atEnd()) return CsvFault{1, "no heading row"};
    if (!records.next()) return records.fault;
    bool headings = records.count == kColumnHeadings.size();
    std::string heading;
    for (std::size_t c = 0; headings && c < records.count; ++c) {
        heading.clear();
        headings = AppendCellBytes(records.cells[c], heading, 1, 0, static_cast<int>(c), records.fault) &&
                   heading == kColumnHeadings[c];
    }
    if (!headings) return CsvFault{1, "the heading row is not the 13 column headings, \"3 Char Code\" to \"Errors\""};
    return std::nullopt;
}

// How many rows a text of `size` bytes that begins with `text` likely
// holds: as many as the first MiB's line feeds tell of, and a quarter
// more, should the rows to come be shorter than those (room that no row
// takes is never touched, and costs no memory); no more than the text can
// hold: a row takes 13 bytes at the least.
std::size_t LikelyRows(std::string_view text, std::size_t size) {
    constexpr std::size_t kSample = std::size_t{1} << 20;
    const std::size_t sample = std::min(text.size(), kSample);
    const std::size_t feeds = CountLineFeeds(text.substr(0, sample));
    if (sample == size) return feeds + 1;
    const double rowsPerByte = static_cast<double>(feeds) / static_cast<double>(std::max<std::size_t>(sample, 1));
    const auto likely = static_cast<std::size_t>(rowsPerByte * static_cast<double>(size) * 1.25) + 64;
    return std::min(likely, size / kColumnHeadings.size() + 1);
}

// Reads the absence records after the headings, from row `r` on, each
// written to `out` as its cells (0 to 11, and the Errors when
// `keepErrors`), each with a line feed, and told to `rows.row(start,
// lengths)`: where its cells begin in `out` and their lengths (without the
// line feed). The Errors cells left out are read, and their faults found,
// all the same.
template <class Rows>
std::optional<CsvFault> ReadAbsences(Records& records, InPlace& out, bool keepErrors, Rows& rows, int& r) {
    std::array<std::uint32_t, kColumnCount> lengths{};
    for (; !records.reader.atEnd(); ++r) {
        const std::size_t line = records.reader.line();
        if (!records.next()) return records.fault;
        const std::size_t count = records.count;
        const RawCell* const cells = records.cells;
        CsvFault& fault = records.fault;
        if (count != kColumnHeadings.size())
            return CsvFault{line,
                            std::to_string(count) + (count == 1 ? " cell" : " cells") + " where an absence has 13"};
        const std::size_t start = out.at;
        out.movingCells(cells[0].text.data(), cells[count - 1].text.data() + cells[count - 1].text.size());
        for (std::size_t c = 0; c < count; ++c) {
            std::size_t length = 0;
            if (c == kErrors && !keepErrors) {
                Counted counted{cells[c].text.size()};
                if (!cells[c].plain) {
                    counted.at = 0;
                    if (!AppendCellBytes(cells[c], counted, line, r, static_cast<int>(c), fault)) return fault;
                }
                length = counted.at;
            } else {
                const std::size_t before = out.at;
                if (cells[c].plain) out.append(cells[c].text.data(), cells[c].text.size());
                else if (!AppendCellBytes(cells[c], out, line, r, static_cast<int>(c), fault)) return fault;
                length = out.at - before;
            }
            if (length > UINT32_MAX) return CsvFault{line, "a cell of more than 4 GB"};
            lengths[c] = static_cast<std::uint32_t>(length);
            if (c != kErrors || keepErrors) out.push_back('\n');
        }
        if (!keepErrors) lengths[kErrors] = 0;
        rows.row(start, lengths);
    }
    return std::nullopt;
}

// Reads the rows of the CSV text data[0, size) in place (see CsvImportRows;
// the bytes up to data[readable] may be read), as ParseCsv reads them, the
// Errors cells left out unless `keepErrors`. `rows.reserve(n)` is told how
// many rows there may be, then `rows.row(start, lengths)` of each row read
// (see ReadAbsences). `written` receives the length of the cells written.
template <class Rows>
std::optional<CsvFault> ReadInPlace(char* data, std::size_t size, std::size_t readable, bool keepErrors, Rows& rows,
                                    std::size_t& written) {
    std::string_view text(data, size);
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    Records records(text);
    if (std::optional<CsvFault> fault = ReadHeadings(records)) return fault;
    if constexpr (Rows::counted()) rows.reserve(CountLineFeeds(text) + 1);
    else rows.reserve(LikelyRows(text, text.size()));  // a row takes a few words: estimated
    // Each cell and its line feed take no more room than it took with its
    // separator: written from the start of the text, they never overtake
    // what is still to be read.
    InPlace out{data, 0, readable};
    int r = 1;
    if (std::optional<CsvFault> fault = ReadAbsences(records, out, keepErrors, rows, r)) return fault;
    written = out.at;
    return std::nullopt;
}

// The cells 0 to 11 of a row that begins at `start`, each ended by a line feed.
RowCells CellsOf(const char* data, std::size_t start, const std::array<std::uint32_t, kColumnCount>& lengths) {
    RowCells cells;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        cells[c] = {data + start, lengths[c]};
        start += lengths[c] + 1;
    }
    return cells;
}

// The rows import reads: where each begins, and each added to `check`.
struct Checked {
    static constexpr bool counted() { return false; }  // estimated: a row takes a few words
    const char* data;
    std::vector<std::size_t>& starts;
    RowsValidation& check;
    void reserve(std::size_t n) {
        starts.reserve(n + 1);
        check.reserve(n);
    }
    void row(std::size_t start, const std::array<std::uint32_t, kColumnCount>& lengths) {
        starts.push_back(start);
        check.add(CellsOf(data, start, lengths));
    }
};

}  // namespace

std::variant<CsvImportRows, CsvFault> ReadCsvForImport(FileBytes text, RowsValidation& check) {
    CsvImportRows rows;
    Checked checked{text.data(), rows.rows_, check};
    std::size_t written = 0;
    if (std::optional<CsvFault> fault = ReadInPlace(text.data(), text.size(), text.capacity(), false, checked, written))
        return std::move(*fault);
    rows.rows_.push_back(written);  // where a row after the last would begin
    text.resize(written);
    rows.text_ = std::move(text);
    return rows;
}

std::optional<CsvImportRows> ReadCsvForImport(FilePieces& file, RowsValidation& check, std::size_t piece) {
    // The cells go to memory of their own, room for the whole file's taken
    // at once but made only as they are written; the records are read from
    // pieces of whole lines (a record ends where a line feed does, which
    // no well-formed cell holds).
    FileBytes cells;
    cells.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), SIZE_MAX / 2)) + 64);
    std::vector<char> bytes(2 * piece + 64);
    std::size_t held = 0, written = 0;
    CsvImportRows rows;
    Checked checked{cells.data(), rows.rows_, check};  // its data moves with the cells' memory
    int r = 1;
    bool first = true;  // until the piece with the headings is read
    for (bool ended = false; !ended;) {
        if (held + piece + 64 > bytes.size()) bytes.resize(held + piece + 64);  // a line longer than a piece
        const std::size_t got = file.read(bytes.data() + held, piece);
        ended = got == 0;
        held += got;
        // The bytes of whole lines, all of them at the end; the bytes held
        // before these were read hold no line feed.
        std::size_t lines = held;
        if (!ended) {
            while (lines > held - got && bytes[lines - 1] != '\n') --lines;
            if (lines == held - got) continue;
        }
        std::string_view text(bytes.data(), lines);
        if (first && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
        Records records(text);
        if (first) {
            if (ReadHeadings(records)) return std::nullopt;
            checked.reserve(LikelyRows(text, static_cast<std::size_t>(file.size())));
            first = false;
        }
        // Each cell and its line feed take no more room than it took with its separator.
        cells.resize(written);
        cells.reserve(written + lines + 64);
        InPlace out{cells.data(), written, cells.capacity(), bytes.data() + bytes.size()};
        checked.data = cells.data();
        if (ReadAbsences(records, out, false, checked, r)) return std::nullopt;
        written = out.at;
        std::memmove(bytes.data(), bytes.data() + lines, held - lines);
        held -= lines;
    }
    rows.rows_.push_back(written);  // where a row after the last would begin
    cells.resize(written);
    rows.text_ = std::move(cells);
    return rows;
}

std::variant<AbsenceTable, CsvFault> ParseCsv(std::string_view text) {
    struct Table {
        static constexpr bool counted() { return true; }  // a row of a table takes many words
        AbsenceTable::Builder& builder;
        void reserve(std::size_t n) { builder.reserve(n); }
        void row(std::size_t start, const std::array<std::uint32_t, kColumnCount>& lengths) {
            builder.addRow(start, lengths);
        }
    };
    std::string whole(text);
    AbsenceTable::Builder builder;
    Table table{builder};
    std::size_t written = 0;
    if (std::optional<CsvFault> fault = ReadInPlace(whole.data(), whole.size(), whole.size(), true, table, written))
        return std::move(*fault);
    whole.resize(written);
    return builder.finish(std::move(whole));
}

char* CsvImportRows::copyCellLines(int r, char* to) const {
    const char* const data = text_.view().data();
    const char* from = data + rows_[static_cast<std::size_t>(r) - 1];
    const char* const end = data + rows_[static_cast<std::size_t>(r)];
#if defined(__SSE2__) || defined(_M_X64)
    // The line feeds of 64 bytes at a time, and each cell moved to its place
    // with its line feed, 16 bytes a step: the bytes after its place are
    // written over by the next cell's. The places are known from the line
    // feeds alone, not from what was written, so that cell after cell can
    // be moved at once.
    const auto size = static_cast<std::size_t>(end - from);
    if (static_cast<std::size_t>(from - data) + size + 64 <= text_.capacity()) {
        const __m128i lf = _mm_set1_epi8('\n');
        std::size_t start = 0, feeds = 0;  // where the next cell begins; the line feeds before it
        for (std::size_t base = 0; base < size; base += 64) {
            std::uint64_t bits = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + base + 16 * i));
                bits |=
                    static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))))
                    << (16 * i);
            }
            if (size - base < 64) bits &= (std::uint64_t{1} << (size - base)) - 1;
            for (; bits != 0; bits &= bits - 1) {
                const std::size_t feed = base + static_cast<std::size_t>(std::countr_zero(bits));
                char* const place = to + start + feeds;
                for (std::size_t i = 0; i <= feed - start; i += 16)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(place + i),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + start + i)));
                place[feed - start] = '\r';
                place[feed - start + 1] = '\n';
                start = feed + 1;
                ++feeds;
            }
        }
        return to + size + feeds;
    }
#endif
    while (from < end) {
        const auto* feed = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
        const auto length = static_cast<std::size_t>(feed - from);
        std::memcpy(to, from, length);
        to[length] = '\r';
        to[length + 1] = '\n';
        to += length + 2;
        from = feed + 1;
    }
    return to;
}

void ProduceImportedToolBox(const CsvImportRows& rows, RowsValidation& check, std::string_view dateLine,
                            ByteSink& sink) {
    Pieces pieces(sink);
    std::string& out = pieces.text();
    const int n = rows.absenceCount();
    AppendToolBoxHead(n, dateLine, out);
    RunErrorsText errors;
    for (int r = 1; r <= n; ++r) {
        // The row's 12 cells, each with a line feed; as lines, a CR more
        // each; 16 bytes to spare for copyCellLines.
        const std::size_t at = out.size();
        out.resize(at + rows.cellBytes(r) + kErrors + 16);
        out.resize(static_cast<std::size_t>(rows.copyCellLines(r, out.data() + at) - out.data()));
        out += errors.of(check.errorsOf(static_cast<std::size_t>(r)));
        out += "\r\n";
        pieces.handOnWhenFull();
    }
    AppendToolBoxEnd(out);
    pieces.handOn();
}

}  // namespace zorozod
