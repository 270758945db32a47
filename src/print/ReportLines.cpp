/*
 * Lays out each absence row as one text line: eleven fields padded with spaces, then the
 * description and a line feed. BuildReportLines makes one string per row through AppendReportLine,
 * which sizes its output once and writes the fields in place.
 */
#include "print/ReportLines.h"

#include "base/TextLines.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zorozod {

namespace {

// Column and minimum width, in output order; the widths sum to 45.
constexpr std::array<std::pair<int, std::size_t>, 11> kPaddedFields = {{
    {kThreeCharCode, 4},
    {kCrewType, 6},
    {kTwoCharCode, 3},
    {kOnTime, 6},
    {kOffTime, 6},
    {kCredit, 6},
    {kHardTime, 6},
    {kDuty, 2},
    {kCarsDuty, 2},
    {kInsideWindow, 2},
    {kDisplayInZoroZod, 2},
}};

}  // namespace

void AppendReportLine(const AbsenceTable& table, int r, std::string& out) { AppendReportLine(table.cells(r), out); }

void AppendReportLine(const RowCells& cells, std::string& out) {
    // Room for the whole line at once, then its fields written in place.
    std::size_t bytes = cells[kDescription].size() + 1;
    // For example, a four-wide field holding "AB" takes 4 bytes, while "ABCDE" takes 5, because a
    // longer text is kept whole.
    for (const auto& [column, width] : kPaddedFields)
        bytes += std::max(cells[static_cast<std::size_t>(column)].size(), width);
    const std::size_t at = out.size();
    out.resize(at + bytes);
    char* to = out.data() + at;
    for (const auto& [column, width] : kPaddedFields) {
        const std::string_view cell = cells[static_cast<std::size_t>(column)];
        to = PutText(to, cell);
        for (std::size_t padded = cell.size(); padded < width; ++padded) *to++ = ' ';
    }
    to = PutText(to, cells[kDescription]);
    *to = '\n';
}

std::vector<std::string> BuildReportLines(const AbsenceTable& table) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(table.absenceCount()));
    for (int r = 1; r <= table.absenceCount(); ++r) {
        std::string line;
        // The 45 padded bytes plus the line feed make 46, which is enough unless a field overflows
        // its width.
        line.reserve(46 + table.view(r, kDescription).size());
        AppendReportLine(table, r, line);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace zorozod
