/*
 * Tests the row checks that fill each absence's Errors cell: the message texts and their order,
 * the bounds of each cell, and the Duplicate messages, one per other row with the same crew type
 * and code. ValidateAllRows, a TableValidation kept across edits and a RowsValidation fed rows as
 * they come must all agree with PairwiseValidated, which compares every pair, and FailedRules is
 * checked against the rules read cell by cell. The file ends with a check of FoldedProduct against
 * a 128-bit product.
 */
#include "model/Validation.h"

#include "TestSupport.h"
#include "model/Find.h"
#include "model/FlatIndex.h"
#include "model/TimeText.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace zorozod {
namespace {

using test::Row;
using test::Table;
using test::ValidRow;

// Credit and Hard Time are absent: an empty cell reads as 0 minutes, which is not below 0, while 0
// is below the 00:01 that On and Off Time need.
const std::string kEmptyRowErrors =
    "3 Char Code not 3 Chars. Not Pilot or Cabin. 2 Char Code not 2 Chars. Description Missing. "
    "On Time < 00:01 or > 24:00. Off Time < 00:01 or > 24:00. Is Duty Not Ind. Is CARs Duty Not Ind. "
    "Inside Window Not Ind. Display in ZoroZod Not Ind. ";

// The table is taken by value, so the caller's table keeps its old Errors cells; rows count from
// 1.
std::string ErrorsOf(AbsenceTable table, int r) {
    ValidateAllRows(table);
    return table.cell(r, kErrors);
}

std::string ErrorsOfAlone(const AbsenceCells& row) { return ErrorsOf(Table({row}), 1); }

// The rule as written: every other row is compared with row r.
AbsenceTable PairwiseValidated(AbsenceTable table) {
    // Rows match only on the same crew type text and the same code, byte for byte, and row r never
    // counts itself.
    for (int r = 1; r <= table.absenceCount(); ++r) {
        int same3 = 0, same2 = 0;
        for (int i = 1; i <= table.absenceCount(); ++i) {
            if (i == r) continue;
            const bool sameCrew = table.cell(i, kCrewType) == table.cell(r, kCrewType);
            same3 += sameCrew && table.cell(i, kThreeCharCode) == table.cell(r, kThreeCharCode);
            same2 += sameCrew && table.cell(i, kTwoCharCode) == table.cell(r, kTwoCharCode);
        }
        // The counts go in, not a yes or no, since each matching row adds one Duplicate message.
        table.setCell(r, kErrors, CheckAbsenceRow(table.row(r), same3, same2));
    }
    return table;
}

TEST(RowValidation, ValidRowHasEmptyErrors) {
    EXPECT_EQ(ErrorsOfAlone(ValidRow("ANL", "AL")), "");
    EXPECT_EQ(ErrorsOfAlone(ValidRow("ANL", "AL", "Cabin")), "");
}

TEST(RowValidation, EmptyRowGetsTenMessagesInOrder) { EXPECT_EQ(ErrorsOfAlone(AbsenceCells{}), kEmptyRowErrors); }

// Two empty rows share the empty crew type and empty codes, so each counts the other once; each
// Duplicate message sits right after the length message of its code.
TEST(RowValidation, TwoEmptyRowsAreDuplicatesOfEachOther) {
    const std::string expected =
        "3 Char Code not 3 Chars. Duplicate 3 Char Code. Not Pilot or Cabin. 2 Char Code not 2 Chars. "
        "Duplicate 2 Char Code. Description Missing. On Time < 00:01 or > 24:00. Off Time < 00:01 or > 24:00. "
        "Is Duty Not Ind. Is CARs Duty Not Ind. Inside Window Not Ind. Display in ZoroZod Not Ind. ";
    AbsenceTable table = Table({AbsenceCells{}, AbsenceCells{}});
    ValidateAllRows(table);
    EXPECT_EQ(table.cell(1, kErrors), expected);
    EXPECT_EQ(table.cell(2, kErrors), expected);
}

// Rows 1 to 3 share SIC and one crew type, so each sees two others and gets the message twice. Row
// 4 also shares S1 with row 1 but is Cabin, and row 5 differs only in capitals.
TEST(RowValidation, EachOtherMatchingRowRepeatsTheDuplicateMessage) {
    AbsenceTable table = Table({ValidRow("SIC", "S1"), ValidRow("SIC", "S2"), ValidRow("SIC", "S3"),
                                ValidRow("SIC", "S1", "Cabin"), ValidRow("sic", "S4")});
    ValidateAllRows(table);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(table.cell(r, kErrors), "Duplicate 3 Char Code. Duplicate 3 Char Code. ") << "row " << r;
    // another crew type, or other capitals, is never a duplicate
    EXPECT_EQ(table.cell(4, kErrors), "");
    EXPECT_EQ(table.cell(5, kErrors), "");
}

// X fails the length rule, yet the two X rows with the same crew type still count as duplicates,
// the Duplicate message following the length message.
TEST(RowValidation, TwoCharDuplicatesFollowTheirLengthTest) {
    AbsenceTable table = Table({ValidRow("AAA", "X"), ValidRow("BBB", "X")});
    ValidateAllRows(table);
    EXPECT_EQ(table.cell(1, kErrors), "2 Char Code not 2 Chars. Duplicate 2 Char Code. ");
}

// A crew type need not be valid to be compared: the two pilot rows match, while Pilot with a
// trailing blank does not match pilot.
TEST(RowValidation, RowsWithTheSameInvalidCrewTypeAreCompared) {
    AbsenceCells a = ValidRow("AAA", "AA", "pilot"), b = ValidRow("AAA", "AB", "pilot");
    EXPECT_EQ(ErrorsOf(Table({a, b}), 1), "Duplicate 3 Char Code. Not Pilot or Cabin. ");
    AbsenceCells c = ValidRow("AAA", "AC", "Pilot ");
    EXPECT_EQ(ErrorsOf(Table({a, c}), 2), "Not Pilot or Cabin. ");
}

// Credit -1:00 reads as -60 and fails, Hard Time 00:00 passes, and y and the empty Display cell
// are not Y or N; the messages keep the rule order.
TEST(RowValidation, MixedFaultsKeepTheRuleOrder) {
    const AbsenceCells row = Row({"AB", "Pilot", "X", "", "00:00", "25:00", "-1:00", "00:00", "Y", "N", "y", ""});
    EXPECT_EQ(ErrorsOfAlone(row),
              "3 Char Code not 3 Chars. 2 Char Code not 2 Chars. Description Missing. On Time < 00:01 or > 24:00. "
              "Off Time < 00:01 or > 24:00. Credit Less Than 0. Inside Window Not Ind. Display in ZoroZod Not Ind. ");
}

// A column index, the text put there in an otherwise valid row, and the Errors text expected.
struct CellCase {
    int column;
    std::string text;
    std::string errors;
};

class RowValidationCell : public testing::TestWithParam<CellCase> {};

TEST_P(RowValidationCell, OneCellOnAValidRow) {
    AbsenceCells row = ValidRow("ANL", "AL");
    row[static_cast<std::size_t>(GetParam().column)] = GetParam().text;
    EXPECT_EQ(ErrorsOfAlone(row), GetParam().errors)
        << "column " << GetParam().column << " \"" << GetParam().text << "\"";
}

const std::string kOn = "On Time < 00:01 or > 24:00. ";
const std::string kOff = "Off Time < 00:01 or > 24:00. ";

// Times are in minutes, and 00:01 to 24:00 is 1 to 1440, so 0:90 passes as 90. Signs apply per
// part: -0:30 is +30 and -0:01 is +1, both passing, while -1:59 is -60 + 59 = -1 and fails. A
// blank description is not missing, and AN with a trailing blank has three chars.
INSTANTIATE_TEST_SUITE_P(
    Bounds, RowValidationCell,
    testing::Values(CellCase{kOnTime, "00:00", kOn}, CellCase{kOnTime, "00:01", ""}, CellCase{kOnTime, "24:00", ""},
                    CellCase{kOnTime, "24:01", kOn}, CellCase{kOnTime, "0:90", ""}, CellCase{kOnTime, "", kOn},
                    CellCase{kOffTime, "00:00", kOff}, CellCase{kOffTime, "00:01", ""}, CellCase{kOffTime, "24:00", ""},
                    CellCase{kOffTime, "24:01", kOff}, CellCase{kOffTime, "0:90", ""}, CellCase{kOffTime, "", kOff},
                    CellCase{kCredit, "00:00", ""}, CellCase{kCredit, "", ""},
                    CellCase{kCredit, "-1:00", "Credit Less Than 0. "}, CellCase{kCredit, "-0:30", ""},
                    CellCase{kHardTime, "-0:01", ""}, CellCase{kHardTime, "-1:59", "Hard Time < 0. "},
                    CellCase{kHardTime, "0:-1", "Hard Time < 0. "}, CellCase{kDescription, " ", ""},
                    CellCase{kDescription, "", "Description Missing. "}, CellCase{kThreeCharCode, "AN ", ""},
                    CellCase{kThreeCharCode, "ANLX", "3 Char Code not 3 Chars. "},
                    CellCase{kTwoCharCode, "A", "2 Char Code not 2 Chars. "},
                    CellCase{kCrewType, "PILOT", "Not Pilot or Cabin. "}, CellCase{kDuty, "y", "Is Duty Not Ind. "},
                    CellCase{kCarsDuty, "", "Is CARs Duty Not Ind. "},
                    CellCase{kInsideWindow, "Yes", "Inside Window Not Ind. "},
                    CellCase{kDisplayInZoroZod, "n", "Display in ZoroZod Not Ind. "},
                    // the old Errors text never counts
                    CellCase{kErrors, "Description Missing. ", ""}));

// The rules read cell by cell, as they are written: each time by the
// reader of any time text.
std::uint16_t RulesOneByOne(const RowCells& cells) {
    // Bit n is set when rule n fails, numbered by message order; bits 0, 2 and 5 stay clear, 2 and
    // 5 being the places of the Duplicate messages, which need other rows.
    auto indicator = [](std::string_view s) { return s == "Y" || s == "N"; };
    const int on = TimeToMinutesOfAnyText(cells[kOnTime]), off = TimeToMinutesOfAnyText(cells[kOffTime]);
    const bool failed[15] = {false,
                             cells[kThreeCharCode].size() != 3,
                             false,
                             cells[kCrewType] != "Pilot" && cells[kCrewType] != "Cabin",
                             cells[kTwoCharCode].size() != 2,
                             false,
                             cells[kDescription].empty(),
                             on < 1 || on > 1440,
                             off < 1 || off > 1440,
                             TimeToMinutesOfAnyText(cells[kCredit]) < 0,
                             TimeToMinutesOfAnyText(cells[kHardTime]) < 0,
                             !indicator(cells[kDuty]),
                             !indicator(cells[kCarsDuty]),
                             !indicator(cells[kInsideWindow]),
                             !indicator(cells[kDisplayInZoroZod])};
    std::uint16_t rules = 0;
    // failed[step] is promoted to int before the shift, so bit 14 fits before the result is
    // narrowed back to 16 bits.
    for (int step = 1; step <= 14; ++step) rules = static_cast<std::uint16_t>(rules | failed[step] << step);
    return rules;
}

// Rows of cells of the usual lengths, whose bytes are near what the rules
// look for (digits and the bytes beside them, colons, Y and N and their
// neighbours, bytes of the upper half), and some of other lengths.
TEST(RowValidation, TheRulesOfRowsOfTheUsualShapeAreThoseOfEachCellReadAlone) {
    std::mt19937 random(2812);
    const std::string bytes = "0123456789:/;- +YNXOyn\x80\xb0\xb9\xba\xd9\xce";
    auto text = [&](std::size_t usual, std::string_view likely) {
        std::size_t size = usual;
        // One text in eight gets a random length from 0 to 6 instead of its usual one.
        if (random() % 8 == 0) size = random() % 7;
        std::string t;
        for (std::size_t i = 0; i < size; ++i)
            t += random() % 4 == 0 ? bytes[random() % bytes.size()] : likely[std::min(i, likely.size() - 1)];
        return t;
    };
    for (int n = 0; n < 200000; ++n) {
        // The Description is Leave in 15 rows of 16 and empty otherwise; Crew is Pilot half the
        // time.
        std::array<std::string, 12> texts = {text(3, "ANL"),   random() % 2 ? "Pilot" : text(5, "Cabin"),
                                             text(2, "AL"),    random() % 16 ? "Leave" : "",
                                             text(5, "12:34"), text(5, "24:00"),
                                             text(5, "00:00"), text(5, "07:30"),
                                             text(1, "Y"),     text(1, "N"),
                                             text(1, "Y"),     text(1, "N")};
        if (random() % 2) std::swap(texts[kOnTime][0], texts[kOnTime][1]);
        RowCells cells;
        for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = texts[c];
        // Both are masks of the same bits, so a difference shows which rule the two readings
        // disagree on.
        ASSERT_EQ(FailedRules(cells), RulesOneByOne(cells))
            << texts[kOnTime] << " " << texts[kOffTime] << " " << texts[kCredit] << " " << texts[kHardTime] << " "
            << texts[kDuty] << texts[kCarsDuty] << texts[kInsideWindow] << texts[kDisplayInZoroZod];
    }
}

// Row 1 fails several rules, yet every cell before kErrors, and header row 0, must be left as they
// were.
TEST(RowValidation, OnlyTheErrorsColumnIsWritten) {
    AbsenceTable table = Table({Row({"A", "x"}), ValidRow("ANL", "AL")});
    const AbsenceTable before = table;
    ValidateAllRows(table);
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < kErrors; ++c) EXPECT_EQ(table.cell(r, c), before.cell(r, c));
    EXPECT_EQ(table.row(0), before.row(0));
    EXPECT_TRUE(AnyRowHasErrors(table));
    EXPECT_FALSE(AnyRowHasErrors(Table({ValidRow("ANL", "AL")})));
}

TEST(RowValidation, CountedPassEqualsThePairwiseRuleOnRandomTables) {
    std::mt19937 rng(20071209);
    const std::vector<std::string> codes3 = {"", "ANL", "SIC", "sic", "AN", "ANL "};
    const std::vector<std::string> codes2 = {"", "AL", "SK", "sk", "A", "1"};
    const std::vector<std::string> crews = {"Pilot", "Cabin", "", "pilot", "Pilot "};
    auto pick = [&rng](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    for (int round = 0; round < 200; ++round) {
        AbsenceTable table;
        const int n = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int i = 0; i < n; ++i) {
            AbsenceCells row = ValidRow(pick(codes3), pick(codes2), pick(crews));
            row[kOnTime] = test::RandomCell(rng, 4);
            row[kErrors] = test::RandomCell(rng, 6);
            table.appendRow(row);
        }
        // counted is the table validated and then edited; table stays as first filled for the
        // first comparison.
        AbsenceTable counted = table;
        TableValidation validation(counted);
        validation.validateAllRows();
        ASSERT_EQ(counted, PairwiseValidated(table)) << "round " << round;
        // A few rows appended, removed or set after a pass, and rows moved,
        // are counted on their own; more, or any other change in between,
        // count every row again. Either way the pass gives what comparing
        // every pair gives, round after round, and the rows with errors are
        // counted as the cells stand, between passes too.
        for (int pass = 0; pass < 6; ++pass) {
            std::string changes;
            for (int step = std::uniform_int_distribution<int>(0, 6)(rng); step > 0; --step) {
                const int n = counted.absenceCount();
                // what picks the edit: 0 to 3 append, 4 and 5 remove, 6 and 7 move, 8 sets one
                // code cell, 9 a whole row, 10 clears a description through setCells, 11
                // overwrites the Errors cell.
                const int what = std::uniform_int_distribution<int>(0, 11)(rng);
                const int r = n > 0 ? std::uniform_int_distribution<int>(1, n)(rng) : 0;
                // With fewer than two rows the step always appends, so every other edit has a row
                // r between 1 and n.
                if (what < 4 || n < 2) {
                    counted.appendRow(ValidRow(pick(codes3), pick(codes2), pick(crews)));
                    changes += " append";
                } else if (what < 6) {
                    counted.removeRow(r);
                    changes += " remove " + std::to_string(r);
                } else if (what < 8) {
                    counted.moveRow(r, std::uniform_int_distribution<int>(1, n)(rng));
                    changes += " move " + std::to_string(r);
                } else if (what < 9) {
                    counted.setCell(r, what % 2 ? kTwoCharCode : kThreeCharCode, pick(codes2));
                    changes += " set " + std::to_string(r);
                } else if (what < 10) {
                    AbsenceCells row = ValidRow(pick(codes3), pick(codes2), pick(crews));
                    row[kErrors] = test::RandomCell(rng, 6);
                    counted.setRow(r, row);
                    changes += " set row " + std::to_string(r);
                } else if (what < 11) {
                    RowCells cells = counted.cells(r);
                    cells[kDescription] = "";
                    counted.setCells(r, cells);
                    changes += " set cells " + std::to_string(r);
                } else {
                    counted.setCell(r, kErrors, "Errors as text");
                    changes += " set errors " + std::to_string(r);
                }
                // rowsWithErrors may hold no value between passes; when it holds one, it must
                // equal a count from the cells as they stand.
                if (const auto known = validation.rowsWithErrors()) {
                    ASSERT_EQ(*known, RowsWithErrors(counted)) << "round " << round << ":" << changes;
                }
            }
            validation.validateAllRows();
            ASSERT_EQ(counted, PairwiseValidated(counted)) << "round " << round << ", pass " << pass << ":" << changes;
            // Right after a pass rowsWithErrors must hold a value, and it must match.
            ASSERT_EQ(validation.rowsWithErrors(), RowsWithErrors(counted)) << "round " << round << ":" << changes;
        }
    }
}

TEST(RowValidation, ACheckOfRowsAsTheyComeGivesWhatThePassOverTheTableGives) {
    // Many rows, few codes: the counts grow past the room first made for them.
    std::mt19937 rng(1209);
    AbsenceTable table;
    // C and up to four digits give three-char codes of 2 to 5 chars over about 2500 values, and
    // two-char codes of 1 or 2 digits, so most codes repeat many times in 5000 rows.
    for (int i = 0; i < 5000; ++i) {
        const int code = std::uniform_int_distribution<int>(0, 2500)(rng);
        table.appendRow(ValidRow("C" + std::to_string(code), std::to_string(code % 97), i % 3 ? "Pilot" : "Cabin"));
    }
    // The callback gives the three-char code, crew type and two-char code of row r, counted from
    // 1, as views into the table, which must outlive the check.
    RowsValidation check([&table](std::size_t r) {  // no room made
        const int row = static_cast<int>(r);
        return std::array<std::string_view, 3>{table.view(row, kThreeCharCode), table.view(row, kCrewType),
                                               table.view(row, kTwoCharCode)};
    });
    // Rows go in one at a time, in table order, before ValidateAllRows writes the Errors cells the
    // check is compared with.
    for (int r = 1; r <= table.absenceCount(); ++r) check.add(table.cells(r));
    ValidateAllRows(table);
    ASSERT_EQ(check.rowCount(), 5000u);
    for (int r = 1; r <= table.absenceCount(); ++r) {
        std::string text;
        AppendErrorsText(check.errorsOf(static_cast<std::size_t>(r)), text);
        ASSERT_EQ(text, table.cell(r, kErrors)) << "row " << r;
    }
}

// Rows to add and the row after which counts are checked once midway; 0 means only at the end,
// since rows count from 1.
struct PairMixCase {
    const char* name;
    std::size_t rows;
    std::size_t askAfter;  // errors asked for after this many rows, then more rows come
};

class RowsValidationPairs : public testing::TestWithParam<PairMixCase> {};

// Short pairs (a code of the usual length, crew type Pilot or Cabin), known
// by their bytes, mixed with long ones of the same bytes and more, of other
// crew types, of bytes above 127 and NUL: each row's count is that of a map
// of its texts, whether few rows are counted by sorting or many by a table
// of every short word.
TEST_P(RowsValidationPairs, CountsEqualAMapOfTheTexts) {
    const PairMixCase c = GetParam();
    std::mt19937 rng(static_cast<unsigned>(c.rows));
    // The length is given because the text holds a NUL; one byte is above 127.
    const std::string bytes("AB\xff\0z", 5);
    auto code = [&](std::size_t usual) {
        const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
        // Kind 0 makes the code one longer, 1 one shorter, 2 empty; the other 17 kinds keep the
        // usual length.
        const std::size_t length = kind == 0 ? usual + 1 : kind == 1 ? usual - 1 : kind == 2 ? 0 : usual;
        std::string text(length, 'A');
        for (char& ch : text) ch = bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng)];
        return text;
    };
    // Pilot and Cabin appear twice each, so valid crews are most common, beside crews that are
    // empty or differ in a blank or in capitals.
    const std::vector<std::string> crews = {"Pilot", "Cabin", "Pilot", "Cabin", "", "Pilot ", "cabin"};
    AbsenceTable table;
    for (std::size_t i = 0; i < c.rows; ++i) {
        AbsenceCells row = ValidRow(code(3), code(2), crews[std::uniform_int_distribution<std::size_t>(0, 6)(rng)]);
        table.appendRow(row);
    }
    std::map<std::pair<std::string, std::string>, std::uint32_t> threes, twos;
    RowsValidation check([&table](std::size_t r) {
        const int row = static_cast<int>(r);
        return std::array<std::string_view, 3>{table.view(row, kThreeCharCode), table.view(row, kCrewType),
                                               table.view(row, kTwoCharCode)};
    });
    auto expectCounts = [&](std::size_t rows) {
        for (std::size_t r = 1; r <= rows; ++r) {
            const int row = static_cast<int>(r);
            const std::string crew(table.view(row, kCrewType));
            const RowErrors found = check.errorsOf(r);
            const std::uint32_t three = threes[{std::string(table.view(row, kThreeCharCode)), crew}];
            const std::uint32_t two = twos[{std::string(table.view(row, kTwoCharCode)), crew}];
            // The map counts the row itself, so the number of other matching rows is one less.
            ASSERT_EQ(found.sameThree, three - 1) << r;
            ASSERT_EQ(found.sameTwo, two - 1) << r;
        }
    };
    for (std::size_t r = 1; r <= c.rows; ++r) {
        const int row = static_cast<int>(r);
        check.add(table.cells(row));
        const std::string crew(table.view(row, kCrewType));
        ++threes[{std::string(table.view(row, kThreeCharCode)), crew}];
        ++twos[{std::string(table.view(row, kTwoCharCode)), crew}];
        if (r == c.askAfter) expectCounts(r);
    }
    expectCounts(c.rows);
}

// Few stays under kDenseFrom; ManyAfterFew is checked 7 rows below it and then grows 5000 past it;
// Many, at twice kDenseFrom, is checked only at the end.
INSTANTIATE_TEST_SUITE_P(Sizes, RowsValidationPairs,
                         testing::Values(PairMixCase{"Few", 3000, 1000},
                                         PairMixCase{"ManyAfterFew", RowsValidation::kDenseFrom + 5000,
                                                     RowsValidation::kDenseFrom - 7},
                                         PairMixCase{"Many", RowsValidation::kDenseFrom * 2, 0}),
                         [](const testing::TestParamInfo<PairMixCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorozod

namespace zorozod {
namespace {

#if defined(__SIZEOF_INT128__)
// FoldedProduct must give the low and high 64 bits of the full 128-bit product XORed: for 1 << 63
// times 2 the product is 2^64, low 0 and high 1, so the result is 1.
TEST(FlatIndexHash, TheProductWithoutA128BitIntegerIsTheSame) {
    std::mt19937_64 rng(2007);
    // Edge pairs first: zero, all ones squared, all ones times one (high half 0) and a product of
    // exactly 2^64.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs = {{0, 0}, {~0ULL, ~0ULL}, {~0ULL, 1}, {1ULL << 63, 2}};
    for (int i = 0; i < 1000; ++i) pairs.emplace_back(rng(), rng());
    for (const auto& [a, b] : pairs) {
        const unsigned __int128 m = static_cast<unsigned __int128>(a) * b;
        EXPECT_EQ(FoldedProduct(a, b), static_cast<std::uint64_t>(m) ^ static_cast<std::uint64_t>(m >> 64))
            << a << " " << b;
    }
}
#endif

}  // namespace
}  // namespace zorozod
