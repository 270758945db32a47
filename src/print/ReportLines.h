// The absence table as a fixed-pitch text report, one line per absence.
#pragma once

#include "model/AbsenceTable.h"

#include <string>
#include <vector>

namespace zorozod {

// Rows 1..N in order: columns 0, 1, 2, 4 to 11 each padded with spaces to
// 4, 6, 3, 6, 6, 6, 6, 2, 2, 2, 2 characters (a longer text is kept whole),
// then the description unchanged, then a line feed.
std::vector<std::string> BuildReportLines(const AbsenceTable& table);

// The line of row r, appended to `out`.
void AppendReportLine(const AbsenceTable& table, int r, std::string& out);
// The line of a row of these cells (0 to 11), appended to `out`.
void AppendReportLine(const RowCells& cells, std::string& out);

}  // namespace zorozod
