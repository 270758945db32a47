// CSV texts and tables of any bytes: a CSV is read or refused, never
// misread, and what export writes, import reads back byte for byte; what
// diff finds between two tables accounts for every row of both.
#include "FuzzTargets.h"
#include "file/CsvFile.h"
#include "model/TableDiff.h"

#include <string_view>
#include <variant>

namespace {

using namespace zorozod;

bool SameRows(const AbsenceTable& a, const AbsenceTable& b) {
    if (a.absenceCount() != b.absenceCount()) return false;
    for (int r = 1; r <= a.absenceCount(); ++r)
        if (a.row(r) != b.row(r)) return false;
    return true;
}

// Writes and reads back a table; it must come back as it was.
void RoundTrip(const AbsenceTable& table, bool bom) {
    const std::string text = FormatCsv(table, bom);
    const auto read = ParseCsv(text);
    if (!std::holds_alternative<AbsenceTable>(read) || !SameRows(std::get<AbsenceTable>(read), table)) __builtin_trap();
}

// The rows' keys are matched once each: as many rows are added, removed or
// matched as the tables have.
void Diffed(const AbsenceTable& before, const AbsenceTable& after) {
    if (!DiffTables(before, before, {true, true}).differences.empty()) __builtin_trap();
    const TableDiff diff = DiffTables(before, after, {true, true});
    int added = 0, removed = 0;
    for (const TableDifference& d : diff.differences) {
        added += d.kind == TableDifference::Kind::Added;
        removed += d.kind == TableDifference::Kind::Removed;
    }
    if (before.absenceCount() - removed != after.absenceCount() - added) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bytes as a CSV text: read, it must write and read back the same.
    const auto read = ParseCsv(bytes);
    if (const AbsenceTable* table = std::get_if<AbsenceTable>(&read)) RoundTrip(*table, size % 2 == 1);

    // The bytes as cells, cut at each 0x1F byte, CR, LF and NUL left out (a
    // toolbox cell holds none); every 13 cells make a row.
    AbsenceTable table;
    AbsenceCells row;
    std::size_t cell = 0;
    for (std::size_t at = 0; at <= size; ++at) {
        const char c = at < size ? bytes[at] : '\x1f';
        if (c != '\x1f') {
            if (c != '\r' && c != '\n' && c != '\0') row[cell] += c;
            continue;
        }
        if (++cell == kColumnCount || at == size) {
            table.appendRow(row);
            row = AbsenceCells{};
            cell = 0;
        }
    }
    RoundTrip(table, size % 2 == 0);
    if (const AbsenceTable* csv = std::get_if<AbsenceTable>(&read)) Diffed(*csv, table);
    else Diffed(table, AbsenceTable());
    return 0;
}
