// The toolbox reader on any bytes: one of its three outcomes, and a table it
// loads writes out and reads back as the same table.
#include "FuzzTargets.h"
#include "file/ToolBoxFile.h"
#include "model/Validation.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorozod;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ToolBoxReadResult read = ParseToolBoxText(std::string(bytes));
    // The check that reads rows as they come agrees with the table on the
    // outcome and on every row's Errors.
    ToolBoxValidation check(bytes);
    if (check.outcome() != read.outcome) __builtin_trap();
    if (read.outcome != ToolBoxReadOutcome::Loaded) return 0;
    {
        AbsenceTable validated = read.table;
        ValidateAllRows(validated);
        const std::size_t rows = check.rowCount();
        if (rows != static_cast<std::size_t>(validated.absenceCount())) __builtin_trap();
        for (std::size_t r = 1; r <= rows; ++r) {
            std::string text;
            AppendErrorsText(check.errorsOf(r), text);
            if (text != validated.cell(static_cast<int>(r), kErrors)) __builtin_trap();
        }
    }
    if (static_cast<std::size_t>(read.table.absenceCount()) * kColumnCount > size) __builtin_trap();
    const ToolBoxReadResult again = ParseToolBoxText(FormatToolBoxFile(read.table, "d"));
    if (again.outcome != ToolBoxReadOutcome::Loaded || !(again.table == read.table)) __builtin_trap();
    return 0;
}
