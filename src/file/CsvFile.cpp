#include "file/CsvFile.h"

#include "base/CodePage.h"
#include "file/ToolBoxFile.h"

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

// Reads the records of a CSV text one by one.
class CsvReader {
public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    std::size_t line() const { return line_; }

    // The next record's cells; false with `fault` set when it is malformed.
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
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

// Where a cell's bytes go: the end of a text, or a place in the text being
// read, which they never overtake.
struct InPlace {
    char* data;
    std::size_t at;
    void append(const char* from, std::size_t n) {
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
        const std::optional<char32_t> c = ReadUtf8(text, at);
        const std::optional<char> byte = !c || *c == 0 ? std::nullopt : ByteOfCharacter(*c);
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

// The cell that begins at `at` of a text of cells each ended by a line feed;
// `at` moves to the next one.
std::string_view CellAt(std::string_view text, std::size_t& at) {
    // Cells are short: a byte at a time costs less than a call.
    const char* const start = text.data() + at;
    const char* end = start;
    while (*end != '\n') ++end;
    const auto length = static_cast<std::size_t>(end - start);
    at += length + 1;
    return {start, length};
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
    const TextBytes row = BytesOf({start, static_cast<std::size_t>(last.data() + last.size() - start)});
    if (row.special) {
        AppendRecord(cells.data(), last, out);
        return;
    }
    for (const std::string_view cell : cells) {
        const bool spaced = !cell.empty() && (cell.front() == ' ' || cell.back() == ' ');  // which is quoted
        if (spaced) out += '"';
        const auto at = static_cast<std::size_t>(cell.data() - start);
        if (at + cell.size() <= row.firstHigh || at > row.lastHigh) out += cell;
        else AppendCellAsUtf8(cell, out);
        if (spaced) out += '"';
        out += ',';
    }
    out.back() = '\r';
    out += '\n';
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

std::variant<CsvRows, CsvFault> ReadCsvRows(std::string whole) {
    std::string_view text = whole;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    CsvReader reader(text);
    CsvFault fault;
    std::vector<RawCell> cells;
    if (reader.atEnd()) return CsvFault{1, "no heading row"};
    if (!reader.next(cells, fault)) return fault;
    bool headings = cells.size() == kColumnHeadings.size();
    std::string heading;
    for (std::size_t c = 0; headings && c < cells.size(); ++c) {
        heading.clear();
        headings =
            AppendCellBytes(cells[c], heading, 1, 0, static_cast<int>(c), fault) && heading == kColumnHeadings[c];
    }
    if (!headings) return CsvFault{1, "the heading row is not the 13 column headings, \"3 Char Code\" to \"Errors\""};
    // Each cell and its line feed take no more room than it took with its
    // separator: written from the start of the text, they never overtake
    // what is still to be read.
    CsvRows rows;
    rows.rows_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    InPlace out{whole.data(), 0};
    for (int r = 1; !reader.atEnd(); ++r) {
        const std::size_t line = reader.line();
        if (!reader.next(cells, fault)) return fault;
        if (cells.size() != kColumnHeadings.size())
            return CsvFault{line, std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells") +
                                      " where an absence has 13"};
        rows.rows_.push_back(out.at);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::size_t before = out.at;
            if (!AppendCellBytes(cells[c], out, line, r, static_cast<int>(c), fault)) return fault;
            if (out.at - before > UINT32_MAX) return CsvFault{line, "a cell of more than 4 GB"};
            out.push_back('\n');
        }
    }
    whole.resize(out.at);
    rows.text_ = std::move(whole);
    return rows;
}

std::variant<AbsenceTable, CsvFault> ParseCsv(std::string_view text) {
    std::variant<CsvRows, CsvFault> read = ReadCsvRows(std::string(text));
    if (CsvFault* fault = std::get_if<CsvFault>(&read)) return std::move(*fault);
    CsvRows& rows = std::get<CsvRows>(read);
    AbsenceTable::Builder builder;
    builder.reserve(rows.rows_.size());
    std::array<std::uint32_t, kColumnCount> lengths{};
    for (const std::size_t start : rows.rows_) {
        std::size_t at = start;
        for (std::uint32_t& length : lengths) length = static_cast<std::uint32_t>(CellAt(rows.text_, at).size());
        builder.addRow(start, lengths);
    }
    return builder.finish(std::move(rows.text_));
}

std::string_view CsvRows::view(int r, int c) const {
    std::size_t at = rows_[static_cast<std::size_t>(r) - 1];
    std::string_view cell;
    for (int i = 0; i <= c; ++i) cell = CellAt(text_, at);
    return cell;
}

RowCells CsvRows::cells(int r) const {
    std::size_t at = rows_[static_cast<std::size_t>(r) - 1];
    RowCells cells;
    for (std::string_view& cell : cells) cell = CellAt(text_, at);
    return cells;
}

std::array<std::string_view, 3> CsvRows::codesOf(std::size_t r) const {
    std::size_t at = rows_[r - 1];
    const std::string_view three = CellAt(text_, at), crew = CellAt(text_, at);
    return {three, crew, CellAt(text_, at)};
}

}  // namespace zorozod
