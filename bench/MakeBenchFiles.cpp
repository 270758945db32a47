// Writes the toolboxes and reports that the command-line benchmarks use:
//   zorozod_bench_files FOLDER ROWS...
// gives, for each ROWS, FOLDER/dup8-ROWS.box (3-char codes unique, every
// 2-char code shared by 8 rows of its crew type: 7 duplicates a row whatever
// ROWS is), FOLDER/unique-ROWS.box (every code unique; up to 90,000 rows)
// and FOLDER/report-ROWS.LIS, a transaction code report for the dup8 table.
// The Errors cells are empty, as a generator that does not validate leaves
// them: a row is about 85 bytes.
#include "BenchTables.h"
#include "file/ToolBoxFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    using namespace zorozod;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER ROWS...\n", argv[0]);
        return 64;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (int i = 2; i < argc; ++i) {
        const int rows = std::atoi(argv[i]);
        const std::string n = std::to_string(rows);
        WriteToolBoxFile((folder / ("dup8-" + n + ".box")).string(), bench::GenerateTable(rows, 8),
                         "09-12-2007 14:05:33");
        if (rows <= 90000)
            WriteToolBoxFile((folder / ("unique-" + n + ".box")).string(), bench::GenerateTable(rows, 1),
                             "09-12-2007 14:05:33");
        std::ofstream((folder / ("report-" + n + ".LIS")).string(), std::ios::binary)
            << bench::GenerateReport(bench::GenerateTable(rows, 8));
    }
    return 0;
}
