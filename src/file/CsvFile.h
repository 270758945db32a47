// The absence table as CSV (RFC 4180), for spreadsheets: a heading row of
// the 13 column headings, then one row per absence; cells in UTF-8.
#pragma once

#include "base/FileRead.h"
#include "base/SafeFile.h"
#include "model/AbsenceTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorozod {

class FileLines;
class ToolBoxRows;
enum class ToolBoxReadOutcome;

// The CSV text of rows 1..N: every cell read as Windows-1252 and written as
// UTF-8 (see CharacterOfByte: every byte comes back), quoted where it holds
// a comma, a quote or begins or ends with a space; records end in CR LF.
// With `bom`, the text begins with the UTF-8 byte order mark that some
// spreadsheets need to read it as UTF-8.
std::string FormatCsv(const AbsenceTable& table, bool bom);
// The same of a toolbox file's rows, read in place.
std::string FormatCsv(const ToolBoxRows& rows, bool bom);
// The same text handed to `sink` as it is made, in pieces of whole records
// of about kPieceSize bytes.
void ProduceCsv(const ToolBoxRows& rows, bool bom, ByteSink& sink);
// The same of a toolbox file read a piece at a time (see ScanToolBoxLines)
// as its rows come: the outcome of the read tells whether what the sink
// was given is the CSV of a toolbox (Loaded) or to be thrown away.
ToolBoxReadOutcome ProduceCsv(FileLines& lines, std::uint64_t textBytes, bool bom, ByteSink& sink);

// What is wrong with a CSV text: where (its line, from 1) and what.
struct CsvFault {
    std::size_t line = 0;
    std::string what;
};

// The table a CSV text holds, or the first fault found in it: quotes left
// open, text after a closing quote, a quote in an unquoted cell, a line
// break inside a cell (a toolbox holds a cell per line), a record of other
// than 13 cells, other headings, bytes that are not UTF-8, a character that
// Windows-1252 cannot hold (with the absence row and the column). A byte
// order mark and one line break at the end are taken; records may end in
// CR LF or LF. The Errors cells are kept as the text gives them.
std::variant<AbsenceTable, CsvFault> ParseCsv(std::string_view text);

class RowsValidation;

// The absence rows of a CSV text as import takes them, read in place,
// without a table: cells 0 to 11 of each row are moved towards the start of
// the text, over what has been read, as their Windows-1252 bytes and a line
// feed each (no cell holds one), so that the text is held once, in memory
// not filled first, and a row costs a word besides its bytes. The Errors
// cells are read (their faults found) and left: validation makes them anew.
class CsvImportRows {
public:
    int absenceCount() const { return static_cast<int>(rows_.size()) - 1; }
    // The bytes of cells 0 to 11 of absence row r (1..N), each with a line feed.
    std::size_t cellBytes(int r) const {
        return rows_[static_cast<std::size_t>(r)] - rows_[static_cast<std::size_t>(r) - 1];
    }
    // Writes those cells at `to` as lines of a toolbox, each ended by CR LF,
    // and gives the end of what it wrote; it may write up to 16 bytes more
    // after that end.
    char* copyCellLines(int r, char* to) const;

private:
    friend std::variant<CsvImportRows, CsvFault> ReadCsvForImport(FileBytes text, RowsValidation& check);
    friend std::optional<CsvImportRows> ReadCsvForImport(FilePieces& file, RowsValidation& check, std::size_t piece);
    FileBytes text_;
    std::vector<std::size_t> rows_;  // where each row's first cell begins, and where a row after the last would
};

// The rows of a CSV text, or the first fault found in it, as ParseCsv finds
// them; each row is added to `check` as it is read.
std::variant<CsvImportRows, CsvFault> ReadCsvForImport(FileBytes text, RowsValidation& check);
// The same rows of a CSV file read `piece` bytes at a time, its text never
// held, as the rows come; nothing when the text has a fault or is no list
// of absences: the reader that holds the text then tells what and where.
// Throws what FilePieces::read throws.
std::optional<CsvImportRows> ReadCsvForImport(FilePieces& file, RowsValidation& check,
                                              std::size_t piece = FileLines::kPiece);
// The toolbox text of the rows, with the Errors that `check` finds, as
// ProduceToolBoxFile makes it, handed to `sink` in pieces of whole rows of
// about kPieceSize bytes.
void ProduceImportedToolBox(const CsvImportRows& rows, RowsValidation& check, std::string_view dateLine,
                            ByteSink& sink);

}  // namespace zorozod
