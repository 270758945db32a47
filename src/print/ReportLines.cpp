#include "print/ReportLines.h"

#include <array>
#include <utility>

namespace zorozod {

namespace {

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
    for (const auto& [column, width] : kPaddedFields) {
        const std::string_view cell = cells[static_cast<std::size_t>(column)];
        out += cell;
        if (cell.size() < width) out.append(width - cell.size(), ' ');
    }
    out += cells[kDescription];
    out += '\n';
}

std::vector<std::string> BuildReportLines(const AbsenceTable& table) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(table.absenceCount()));
    for (int r = 1; r <= table.absenceCount(); ++r) {
        std::string line;
        line.reserve(46 + table.view(r, kDescription).size());
        AppendReportLine(table, r, line);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace zorozod
