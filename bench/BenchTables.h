// Generated absence tables and transaction code reports for the benchmarks.
#pragma once

#include "model/AbsenceTable.h"

#include <string>

namespace zorozod::bench {

// `n` absences of realistic shape: pilot and cabin rows in turn, 3-char codes
// unique within their crew type, one row in fifty with a fault. Each 2-char
// code is shared by `share` rows of its crew type, so that every row has
// share - 1 duplicates whatever `n` is (1: unique up to 128,000 rows; 8: up
// to 1,024,000 rows). The Errors cells are empty, as nothing has validated
// the rows yet.
AbsenceTable GenerateTable(int n, int share = 1);

// A transaction code report for a generated table: 90% of its lines update a
// row, 5% add one, 5% are reserve lines that keep a row without loading it;
// the last 5% of the rows are carried by no line; each line has its row's
// own 3-char code. No 3-char code of it begins with "#", which would end its
// record block (the generated codes of up to 16 million rows begin with a
// byte below 9).
std::string GenerateReport(const AbsenceTable& table);

// The code of `width` bytes that the generated tables give index `index`.
std::string CodeFor(long index, int width);

}  // namespace zorozod::bench
