#include "BenchTables.h"

#include <string>

namespace zorozod::bench {

// Digits in base 253 over the bytes 1..255 other than CR and LF, so codes
// stay unique far beyond 100,000 rows.
std::string CodeFor(long index, int width) {
    std::string code(static_cast<std::size_t>(width), ' ');
    for (int i = width - 1; i >= 0; --i) {
        int digit = static_cast<int>(index % 253) + 1;
        if (digit >= '\n') ++digit;
        if (digit >= '\r') ++digit;
        code[static_cast<std::size_t>(i)] = static_cast<char>(digit);
        index /= 253;
    }
    return code;
}

AbsenceTable GenerateTable(int n, int share) {
    AbsenceTable table;
    table.reserve(n + 1);
    table.setRowCount(n + 1);
    for (int r = 1; r <= n; ++r) {
        const long i = (r - 1) / 2;
        AbsenceCells row = {CodeFor(i, 3),
                            r % 2 ? "Pilot" : "Cabin",
                            CodeFor(i / share, 2),
                            "Ground Training Day " + std::to_string(r),
                            "08:00",
                            "17:00",
                            "07:30",
                            "00:00",
                            "Y",
                            "Y",
                            "Y",
                            "Y",
                            ""};
        if (r % 50 == 0) row[kDescription].clear();
        table.setRow(r, row);
    }
    return table;
}

std::string GenerateReport(const AbsenceTable& table) {
    const int rows = table.absenceCount();
    std::string text = "#HEADINGBEGIN#\r\nTRANSACTION CODE REPORT\r\n#\r\n";
    auto record = [&text](std::string_view three, std::string_view two, bool pilot, bool reserve) {
        std::string line(141, ' ');
        line.replace(0, 3, three);
        line[4] = reserve ? 'R' : ' ';
        line[6] = pilot ? 'P' : 'C';
        line.replace(26, 5, "07:30");
        line[42] = 'D';
        line.replace(59, 16, "Ground Training ");
        line.replace(80, 2, two);
        line.replace(130, 5, "08:00");
        line.replace(136, 5, "17:00");
        text += line + "\r\n";
    };
    // Each line keeps its row's own 3-char code: a code shared by many rows
    // would give each of them a message per other row.
    const int matched = rows * 90 / 100, reserved = rows * 5 / 100;
    for (int r = 1; r <= matched + reserved; ++r)
        record(table.view(r, kThreeCharCode), table.view(r, kTwoCharCode), table.view(r, kCrewType) == "Pilot",
               r > matched);
    for (int i = 0; i < rows - matched - reserved; ++i)  // codes no row has, where codes are left
        record(CodeFor(rows + i, 3), CodeFor(rows / 2 + i, 2), i % 2 == 0, false);
    text += "#END\r\n";
    return text;
}

}  // namespace zorozod::bench
