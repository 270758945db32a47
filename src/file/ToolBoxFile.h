// The toolbox file (*.box): reading, with its acceptance test, and writing.
#pragma once

#include "base/FileRead.h"
#include "base/SafeFile.h"
#include "base/TextLines.h"
#include "model/AbsenceTable.h"
#include "model/TableDiff.h"
#include "model/TextNumber.h"
#include "model/Validation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include <string>
#include <string_view>

namespace zorozod {

inline constexpr std::string_view kToolBoxSignature = "CVToolBox";
inline constexpr std::string_view kToolBoxVersion = "v001";
inline constexpr std::string_view kToolBoxCountHeading = "NumItems";
inline constexpr std::string_view kToolBoxEndMarker = "EndOfFile";

inline constexpr std::string_view kNotAToolBoxMessage =
    "This is not a Valid Corvane ZoroZod File. Suggest that you Open a Backup Copy in the ZoroZod Editor "
    "Backup Folder";
inline constexpr std::string_view kErrorOpeningFileMessage =
    "Error Opening File. Suggest that you Open a Backup Copy in the ZoroZod Editor Backup Folder";

enum class ToolBoxReadOutcome {
    Loaded,   // `table` holds the file's absences
    Refused,  // wrong signature or end marker
    Error,    // unreadable, empty, no count line, or fewer cell lines than the count needs
};

// The message a reader of toolbox files shows for an outcome other than Loaded.
std::string_view LoadFailureMessage(ToolBoxReadOutcome outcome);

struct ToolBoxReadResult {
    ToolBoxReadOutcome outcome = ToolBoxReadOutcome::Error;
    AbsenceTable table;  // headings plus the absences; only meaningful when Loaded
    FileStamp stamp;     // what the file held when it was read
    std::string reason;  // why a file that could not be read could not (Error), where the system said
};

// Reads the lines of a toolbox file in one pass, from `lines` (a LineReader
// or a FileLines: its take gives up to a count of next lines) of a text of
// `textBytes` bytes: `rows(n)` is told how many absence rows there can be
// (the count line's number, bounded by what the text can hold), then
// `row(cells)` is given each absence row's 13 lines, in order, before the
// outcome is known: a caller keeps what it builds of them only when the
// outcome is Loaded. The cells last until `row` returns.
template <class Lines, class Rows, class Row>
ToolBoxReadOutcome ScanToolBoxLines(Lines& lines, std::uint64_t textBytes, Rows&& rows, Row&& row) {
    std::array<std::string_view, kColumnCount> cells;  // the first five lines, then each row's
    std::size_t taken = lines.take(cells.data(), 5);
    auto lineCount = static_cast<std::int64_t>(taken);
    const bool signature = taken > 0 && cells[0] == kToolBoxSignature;
    bool endMarkerLast = taken > 0 && cells[taken - 1] == kToolBoxEndMarker;
    std::int64_t count = 0;  // the rows that the count line announces
    if (taken == 5) {
        count = std::max<std::int64_t>(ReadLeadingInteger(cells[4]), 0);
        // Each row takes at least 13 bytes: a count beyond that sizes nothing.
        rows(std::min<std::int64_t>(count, static_cast<std::int64_t>(textBytes / kColumnCount)));
        for (std::int64_t r = 0; r < count; ++r) {
            taken = lines.take(cells.data(), cells.size());
            lineCount += static_cast<std::int64_t>(taken);
            if (taken > 0) endMarkerLast = cells[taken - 1] == kToolBoxEndMarker;
            if (taken < cells.size()) break;  // the text ends before the row does
            row(cells);
        }
    }
    while ((taken = lines.take(cells.data(), cells.size())) > 0) {
        lineCount += static_cast<std::int64_t>(taken);
        endMarkerLast = cells[taken - 1] == kToolBoxEndMarker;
    }
    if (lineCount == 0) return ToolBoxReadOutcome::Error;  // an empty file cannot be read
    if (!signature || !endMarkerLast) return ToolBoxReadOutcome::Refused;
    if (lineCount < 5) return ToolBoxReadOutcome::Error;  // no count line
    // The cells are lines 6 .. 5 + 13 x N.
    if (5 + 13 * count > lineCount) return ToolBoxReadOutcome::Error;
    return ToolBoxReadOutcome::Loaded;
}

// ScanToolBoxLines of a text held whole; the cells are views of `bytes`.
template <class Rows, class Row>
ToolBoxReadOutcome ScanToolBoxText(std::string_view bytes, Rows&& rows, Row&& row) {
    LineReader lines(bytes);
    return ScanToolBoxLines(lines, bytes.size(), rows, row);
}

// The check of a toolbox text's absence rows, read without a table: the
// text is read once, and each row costs a few words besides its bytes. The
// text must last as long as the check.
class ToolBoxValidation {
public:
    explicit ToolBoxValidation(std::string_view bytes);
    // The check of a file's text as it is read, never held whole: the rows'
    // codes cannot be told afterwards.
    ToolBoxValidation(FileLines& lines, std::uint64_t textBytes);
    ToolBoxValidation(const ToolBoxValidation&) = delete;
    ToolBoxValidation& operator=(const ToolBoxValidation&) = delete;

    // The rows' Errors are meaningful only when Loaded.
    ToolBoxReadOutcome outcome() const { return outcome_; }
    std::size_t rowCount() const { return check_.rowCount(); }
    RowErrors errorsOf(std::size_t r) { return check_.errorsOf(r); }
    // Row r's 3-char code, crew type and 2-char code, of a text held whole.
    std::array<std::string_view, 3> codesOf(std::size_t r) const;

private:
    void add(const std::array<std::string_view, kColumnCount>& cells);

    std::string_view text_;              // when held whole
    std::vector<std::size_t> rowStart_;  // where each row's first line begins, when held whole
    RowsValidation check_;
    ToolBoxReadOutcome outcome_;
};

// Whether a ToolBoxRows keeps where each row's lines begin as the rows are
// read (12 bytes a row), so that its cells and codes need not find them
// again: for the commands that ask for every row's cells.
enum class RowLines { FoundWhenAsked, Kept };

// The absence rows of a toolbox text read in place, without a table: the
// text is held once, and each row costs a few words besides its bytes.
class ToolBoxRows {
public:
    explicit ToolBoxRows(FileBytes bytes, RowLines lines = RowLines::FoundWhenAsked);
    // The rows of a toolbox text read a piece at a time (FileLines of a text
    // of `textBytes` bytes), with the outcome of its whole text, but without
    // their Errors cells: each row's lines of cells 0 to 11 are kept as the
    // text has them, and its Errors cell is empty. What the text holds
    // besides them is never held.
    static ToolBoxRows WithoutErrors(FileLines& lines, std::uint64_t textBytes);

    // The rows are meaningful only when Loaded.
    ToolBoxReadOutcome outcome() const { return outcome_; }
    int absenceCount() const { return static_cast<int>(rows_.size()); }
    // The bytes of the text, which its cells take with their line breaks.
    std::size_t cellBytes() const { return text_.size(); }
    // Cell c (0 to 12) of absence row r (1..N), and cells 0 to 11.
    std::string_view view(int r, int c) const;
    RowCells cells(int r) const;
    // Its crew type and 2-char code, and those as a number (KeyWordOf).
    std::pair<std::string_view, std::string_view> key(int r) const;
    // Its 3-char code, crew type and 2-char code.
    std::array<std::string_view, 3> codes(int r) const;
    std::uint32_t keyWord(int r) const { return keyWords_[static_cast<std::size_t>(r) - 1]; }
    void appendErrors(int r, std::string& out) const { out += view(r, kErrors); }
    // Its lines of cells 0 to 11, line breaks included.
    std::string_view cellsText(int r) const {
        const Row& row = rows_[static_cast<std::size_t>(r) - 1];
        return std::string_view(text_).substr(row.start, row.errors - row.start);
    }

private:
    ToolBoxRows() = default;
    struct Row {
        std::size_t start, errors;  // where its first line and its Errors line begin
    };
    FileBytes text_;
    std::vector<Row> rows_;
    std::vector<std::uint32_t> keyWords_;  // taken as the rows are read, while their lines are at hand
    // Where lines 1 to 11 of a row begin, from where the row begins, when
    // its cells take up to 255 bytes with their line breaks; `breaks` tells
    // 2 when each of those breaks is a CR LF, 1 when one is a lone CR or LF
    // (each line's break is then looked at), 0 when the lines were not kept
    // or the row is longer: its lines are then found again when asked for.
    struct Lines {
        std::array<std::uint8_t, 11> start{};
        std::uint8_t breaks = 0;
    };
    std::vector<Lines> lines_;  // empty unless kept
    ToolBoxReadOutcome outcome_ = ToolBoxReadOutcome::Error;
};

// Reads the text of a toolbox file. Any byte sequence gives one of the three
// outcomes; the count line never sizes an allocation beyond what the text holds.
ToolBoxReadResult ParseToolBoxText(std::string bytes);

// Reads the file at `path`, with its stamp; a file that cannot be read, or
// is not a regular file, is the Error outcome. A file whose first line is
// not the signature is refused without reading the rest of it. Throws
// std::bad_alloc for a file larger than memory can hold.
ToolBoxReadResult ReadToolBoxFile(const std::string& path);

// The bytes of a toolbox file holding rows 1..N of `table`: 5 + 13 x N + 1
// lines, each ending in CR LF.
std::string FormatToolBoxFile(const AbsenceTable& table, std::string_view dateLine);

// Appends the first five lines of a toolbox text of `n` absences, and its
// last line: what stands around the absences' lines.
inline void AppendToolBoxHead(int n, std::string_view dateLine, std::string& out) {
    const std::string count = std::to_string(n);
    for (const std::string_view text :
         {kToolBoxSignature, kToolBoxVersion, dateLine, kToolBoxCountHeading, std::string_view(count)}) {
        out.append(text);
        out.append("\r\n");
    }
}
inline void AppendToolBoxEnd(std::string& out) {
    out.append(kToolBoxEndMarker);
    out.append("\r\n");
}

// Writes `cell` and a CR LF at `to`, and gives the byte after them.
inline char* PutCellLine(char* to, std::string_view cell) {
    to = PutText(to, cell);
    to[0] = '\r';
    to[1] = '\n';
    return to + 2;
}

// Appends the text of FormatToolBoxFile of `rows` (anything with
// absenceCount(), cells(r) and appendErrors(r, out) as a table has them) to
// `out`, calling `full` after each row, so that a caller may hand on what
// `out` holds.
template <class Rows, class Full>
void AppendToolBoxText(const Rows& rows, std::string_view dateLine, std::string& out, Full&& full) {
    const int n = rows.absenceCount();
    AppendToolBoxHead(n, dateLine, out);
    for (int r = 1; r <= n; ++r) {
        // The row's twelve lines, made room for at once.
        const RowCells cells = rows.cells(r);
        std::size_t size = 0;
        for (const std::string_view cell : cells) size += cell.size() + 2;
        const std::size_t at = out.size();
        out.resize(at + size);
        char* to = out.data() + at;
        for (const std::string_view cell : cells) to = PutCellLine(to, cell);
        rows.appendErrors(r, out);
        out.append("\r\n");
        full();
    }
    AppendToolBoxEnd(out);
}

// The same bytes handed to `sink` as they are made, in pieces of whole rows
// of about kPieceSize bytes.
template <class Rows>
void ProduceToolBoxFile(const Rows& rows, std::string_view dateLine, ByteSink& sink) {
    Pieces pieces(sink);
    AppendToolBoxText(rows, dateLine, pieces.text(), [&] { pieces.handOnWhenFull(); });
    pieces.handOn();
}

// Makes a toolbox text with the date line it is given, into a sink.
using ToolBoxProducer = std::function<void(std::string_view dateLine, ByteSink& sink)>;

// Writes `table` to `path`, whole or not at all, and gives back the written
// file's stamp (see ReplaceFileSafely).
FileStamp WriteToolBoxFile(const std::string& path, const AbsenceTable& table, std::string_view dateLine,
                           WriteTargets targets = WriteTargets::RegularOnly);

}  // namespace zorozod
