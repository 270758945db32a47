/*
 * Reads toolbox texts in three forms, each through one ScanToolBoxLines pass. ParseToolBoxText
 * packs the rows into an AbsenceTable. ToolBoxValidation checks the rows without building a table.
 * ToolBoxRows keeps the text and gives each row's cells from offsets into it. Rows are gathered as
 * the scan hands them on and are dropped unless the outcome is Loaded; ReadToolBoxFile joins
 * parsing to whole-file reading, and FormatToolBoxFile sizes the output before AppendToolBoxText
 * fills it.
 */
#include "file/ToolBoxFile.h"

#include "base/Error.h"
#include "base/SafeFile.h"
#include "base/TextLines.h"
#include "model/TextNumber.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zorozod {

// The builder records each row as the offset of its first cell in `bytes` and its thirteen cell
// lengths. Only a Loaded outcome lets finish move the cells together inside that same string, so a
// refused or short text leaves the result's table with its headings alone.
ToolBoxReadResult ParseToolBoxText(std::string bytes) {
    ToolBoxReadResult result;
    AbsenceTable::Builder rows;
    const char* const start = bytes.data();
    result.outcome = ScanToolBoxText(
        bytes, [&](std::int64_t count) { rows.reserve(static_cast<std::size_t>(count)); },
        [&](const std::array<std::string_view, kColumnCount>& cells) {
            std::array<std::uint32_t, kColumnCount> lengths;
            for (std::size_t c = 0; c < cells.size(); ++c) lengths[c] = static_cast<std::uint32_t>(cells[c].size());
            // Offsets are taken from `start`, which stays valid because `bytes` is not touched
            // until finish takes it.
            rows.addRow(static_cast<std::uint64_t>(cells[0].data() - start), lengths);
        });
    if (result.outcome == ToolBoxReadOutcome::Loaded) result.table = rows.finish(std::move(bytes));
    return result;
}

std::array<std::string_view, 3> ToolBoxValidation::codesOf(std::size_t r) const {
    std::size_t at = rowStart_[r - 1];
    const std::string_view three = LineReader::LineAt(text_, at), crew = LineReader::LineAt(text_, at);
    return {three, crew, LineReader::LineAt(text_, at)};
}

ToolBoxValidation::ToolBoxValidation(std::string_view bytes)
    : text_(bytes), check_([this](std::size_t r) { return codesOf(r); }) {
    outcome_ = ScanToolBoxText(
        bytes,
        [&](std::int64_t rows) {
            rowStart_.reserve(static_cast<std::size_t>(rows));
            check_.reserve(static_cast<std::size_t>(rows));
        },
        [&](const std::array<std::string_view, kColumnCount>& cells) {
            // Offsets are kept from the start of `bytes`, which the caller must keep alive.
            rowStart_.push_back(static_cast<std::size_t>(cells[0].data() - bytes.data()));
            add(cells);
        });
}

// With no text held whole there is no lookup of codes, so check_ gets nullptr and rowStart_ stays
// empty.
ToolBoxValidation::ToolBoxValidation(FileLines& lines, std::uint64_t textBytes) : check_(nullptr) {
    outcome_ = ScanToolBoxLines(
        lines, textBytes, [&](std::int64_t rows) { check_.reserve(static_cast<std::size_t>(rows)); },
        [&](const std::array<std::string_view, kColumnCount>& cells) { add(cells); });
}

void ToolBoxValidation::add(const std::array<std::string_view, kColumnCount>& cells) {
    // Only the first twelve cells are checked (kErrors is 12); the Errors line read from the file
    // plays no part.
    check_.add(RowCellsView(cells.data(), kErrors));
}

ToolBoxRows::ToolBoxRows(FileBytes bytes, RowLines lines) : text_(std::move(bytes)) {
    const bool keepLines = lines == RowLines::Kept;
    const char* const start = text_.data();
    outcome_ = ScanToolBoxText(
        text_,
        [&](std::int64_t rows) {
            rows_.reserve(static_cast<std::size_t>(rows));
            keyWords_.reserve(static_cast<std::size_t>(rows));
            if (keepLines) lines_.reserve(static_cast<std::size_t>(rows));
        },
        [&](const std::array<std::string_view, kColumnCount>& cells) {
            // Each row keeps where its first line and its Errors line begin, relative to text_,
            // which owns the bytes.
            rows_.push_back({static_cast<std::size_t>(cells[0].data() - start),
                             static_cast<std::size_t>(cells[kErrors].data() - start)});
            keyWords_.push_back(KeyWordOf(cells[kCrewType], cells[kTwoCharCode]));
            if (!keepLines) return;
            // With lines kept, every row gets an entry, so lines_[r - 1] matches rows_[r - 1]. A
            // row of more than 255 bytes keeps breaks 0, because its uint8 offsets could not hold
            // its starts.
            Lines& kept = lines_.emplace_back();
            const auto size = static_cast<std::size_t>(cells[kErrors].data() - cells[0].data());
            if (size > 255) return;
            // cellBytes sums the twelve cells: cell 11 here and cells 0 to 10 in the loop, while
            // kept.start[i] records where line i + 1 begins.
            std::size_t cellBytes = cells[11].size();
            for (std::size_t i = 0; i < kept.start.size(); ++i) {
                kept.start[i] = static_cast<std::uint8_t>(cells[i + 1].data() - cells[0].data());
                cellBytes += cells[i].size();
            }
            constexpr std::size_t kCrLfs = 24;  // a CR LF after each of cells 0 to 11
            // Example: twelve one-byte cells with CR LF breaks take 12 + 24 = 36 bytes, so breaks
            // is 2. If any break is a lone LF, the sum falls short and breaks is 1, which makes
            // LineBefore look at each line's own end.
            kept.breaks = cellBytes + kCrLfs == size ? 2 : 1;
        });
    // A failed scan keeps no rows, so absenceCount is 0.
    if (outcome_ != ToolBoxReadOutcome::Loaded) rows_ = {}, keyWords_ = {}, lines_ = {};
}

ToolBoxRows ToolBoxRows::WithoutErrors(FileLines& lines, std::uint64_t textBytes) {
    ToolBoxRows rows;
    // Room for the whole text at once, made only as the rows are written to it.
    FileBytes& text = rows.text_;
    // The cap keeps the cast to size_t from wrapping where size_t is narrower than 64 bits.
    text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(textBytes, SIZE_MAX / 2)));
    rows.outcome_ = ScanToolBoxLines(
        lines, textBytes,
        [&rows](std::int64_t n) {
            rows.rows_.reserve(static_cast<std::size_t>(n));
            rows.keyWords_.reserve(static_cast<std::size_t>(n));
        },
        [&](const std::array<std::string_view, kColumnCount>& cells) {
            // Cells 0 to 11 with their breaks, as they stand in the text,
            // and an empty line: no more than the row took.
            const std::string_view cellLines(cells[0].data(),
                                             static_cast<std::size_t>(cells[kErrors].data() - cells[0].data()));
            const std::size_t start = text.size();
            text.resize(start + cellLines.size() + 1);
            std::memcpy(text.data() + start, cellLines.data(), cellLines.size());
            text.data()[start + cellLines.size()] = '\n';
            // The row's Errors offset points at the added LF, so view finds an empty Errors line:
            // LineBefore over a one-byte span gives length 0.
            rows.rows_.push_back({start, start + cellLines.size()});
            rows.keyWords_.push_back(KeyWordOf(cells[kCrewType], cells[kTwoCharCode]));
        });
    if (rows.outcome_ != ToolBoxReadOutcome::Loaded) rows.rows_ = {}, rows.keyWords_ = {}, rows.text_ = {};
    return rows;
}

namespace {

// Line `from`..`next` of a row's text, without its break: a CR LF where
// every break of the row is one (`breaks` 2), else a CR LF, CR or LF just
// before `next` (a line holds no CR or LF, so a CR before the LF is the
// break's).
std::string_view LineBefore(const char* text, std::size_t from, std::size_t next, std::uint8_t breaks) {
    // With breaks 0 or 1, only the one or two bytes before `next` are looked at. Example: from 0
    // and next 5 over "ABC\r\n" gives "ABC"; over "ABCD\n" it gives "ABCD".
    const bool crlf = breaks == 2 || (next - from >= 2 && text[next - 1] == '\n' && text[next - 2] == '\r');
    return {text + from, next - from - (crlf ? 2 : 1)};
}

}  // namespace

std::string_view ToolBoxRows::view(int r, int c) const {
    const Row& row = rows_[static_cast<std::size_t>(r) - 1];
    // For every row but the last, the next row's start bounds the Errors line. The last row's
    // Errors line is read with LineAt from row.errors.
    if (c == kErrors && static_cast<std::size_t>(r) < rows_.size()) {
        // The Errors line is all that stands before the next row but its
        // line break: no need to look for its end.
        return LineBefore(text_.view().data(), row.errors, rows_[static_cast<std::size_t>(r)].start, 0);
    }
    std::size_t at = c == kErrors ? row.errors : row.start;
    std::string_view line;
    // Reading starts at row.start for cells 0 to 11, or at row.errors for the Errors cell. LineAt
    // is called once per line up to c, and the last line read is kept.
    for (int i = c == kErrors ? kErrors : 0; i <= c; ++i) line = LineReader::LineAt(text_, at);
    return line;
}

RowCells ToolBoxRows::cells(int r) const {
    const Row& row = rows_[static_cast<std::size_t>(r) - 1];
    // lines_ is empty unless lines were kept; breaks 0 then sends every row to the slower path
    // below.
    const std::uint8_t breaks = lines_.empty() ? 0 : lines_[static_cast<std::size_t>(r) - 1].breaks;
    RowCells cells;
    if (breaks != 0) {
        const std::array<std::uint8_t, 11>& start = lines_[static_cast<std::size_t>(r) - 1].start;
        const char* const text = text_.view().data() + row.start;
        std::size_t from = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Cell 11 ends where the Errors line begins.
            const std::size_t next = i < start.size() ? start[i] : row.errors - row.start;
            cells[i] = LineBefore(text, from, next, breaks);
            from = next;
        }
        return cells;
    }
    // Its twelve lines, their ends found 64 bytes at a time from where it begins.
    LineReader lines(text_.view(), row.start);
    lines.take(cells.data(), cells.size());
    return cells;
}

std::pair<std::string_view, std::string_view> ToolBoxRows::key(int r) const {
    const std::array<std::string_view, 3> row = codes(r);
    return {row[1], row[2]};
}

std::array<std::string_view, 3> ToolBoxRows::codes(int r) const {
    std::size_t at = rows_[static_cast<std::size_t>(r) - 1].start;
    // Kept starts give the three lines directly. Otherwise three LineAt calls read them from the
    // row's start, as codesOf does.
    if (!lines_.empty() && lines_[static_cast<std::size_t>(r) - 1].breaks != 0) {
        const Lines& kept = lines_[static_cast<std::size_t>(r) - 1];
        const char* const text = text_.view().data() + at;
        return {LineBefore(text, 0, kept.start[0], kept.breaks),
                LineBefore(text, kept.start[0], kept.start[1], kept.breaks),
                LineBefore(text, kept.start[1], kept.start[2], kept.breaks)};
    }
    const std::string_view three = LineReader::LineAt(text_, at);
    const std::string_view crew = LineReader::LineAt(text_, at);
    return {three, crew, LineReader::LineAt(text_, at)};
}

std::string_view LoadFailureMessage(ToolBoxReadOutcome outcome) {
    switch (outcome) {
        case ToolBoxReadOutcome::Refused: return kNotAToolBoxMessage;
        case ToolBoxReadOutcome::Error: return kErrorOpeningFileMessage;
        case ToolBoxReadOutcome::Loaded: break;
    }
    // Loaded has no message, so it gives an empty view.
    return {};
}

ToolBoxReadResult ReadToolBoxFile(const std::string& path) {
    std::string bytes;
    FileStamp stamp;
    try {
        // A text whose first line is not the signature is refused, whatever follows it.
        bytes = ReadWholeFile(path, &stamp, LinesStartingWith(kToolBoxSignature));
    } catch (const ZoroZodError& e) {
        ToolBoxReadResult unreadable;
        // An empty reason from the thrown error is replaced with a general one. The outcome stays
        // Error, which is the default of ToolBoxReadResult.
        unreadable.reason = e.reason().empty() ? "cannot be read" : e.reason();
        return unreadable;
    }
    ToolBoxReadResult result = ParseToolBoxText(std::move(bytes));
    // The stamp is set whatever the outcome of parsing.
    result.stamp = stamp;
    return result;
}

std::string FormatToolBoxFile(const AbsenceTable& table, std::string_view dateLine) {
    const int n = table.absenceCount();
    // The 64 bytes cover the other head lines and the end marker with their CR LFs: 11 + 6 + 2 +
    // 10 + (up to 10 digits + 2) + 11 = 52 at most for any non-negative int count.
    std::size_t size = 64 + dateLine.size();
    for (int r = 1; r <= n; ++r) {
        // Each of cells 0 to 11 and the Errors text takes 2 more bytes for its CR LF, so the
        // reserve covers what AppendToolBoxText writes.
        for (const std::string_view cell : table.cells(r)) size += cell.size() + 2;
        size += table.errorsSize(r) + 2;
    }
    std::string out;
    out.reserve(size);
    // The callback does nothing, because the whole text stays in `out`.
    AppendToolBoxText(table, dateLine, out, [] {});
    return out;
}

FileStamp WriteToolBoxFile(const std::string& path, const AbsenceTable& table, std::string_view dateLine,
                           WriteTargets targets) {
    // The whole text is made in memory before ReplaceFileSafely is called.
    return ReplaceFileSafely(path, FormatToolBoxFile(table, dateLine), targets);
}

}  // namespace zorozod
