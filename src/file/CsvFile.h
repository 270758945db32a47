// The absence table as CSV (RFC 4180), for spreadsheets: a heading row of
// the 13 column headings, then one row per absence; cells in UTF-8.
#pragma once

#include "base/SafeFile.h"
#include "model/AbsenceTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace zorozod {

class ToolBoxRows;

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

}  // namespace zorozod
