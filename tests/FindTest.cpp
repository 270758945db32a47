// Finding rows: a text in any cell, in either case; the rows with errors;
// forward and backward, on from the other end.
#include "TestSupport.h"
#include "model/Find.h"
#include "model/Validation.h"

#include <gtest/gtest.h>

namespace zorozod::test {
namespace {

// Rows 1..5; row 2 and row 4 have the text "Sick"; row 5 a fault of its own.
AbsenceTable Rows() {
    AbsenceTable table;
    table.appendRow(ValidRow("ANL", "AL"));
    table.appendRow(ValidRow("SCK", "SK"));
    table.appendRow(ValidRow("\xC9TE", "ET"));  // "ÉTE", the code page's capital E with acute
    table.appendRow(ValidRow("sck", "S2"));
    AbsenceCells faulty = ValidRow("OFF", "OF");
    faulty[kOnTime] = "25:99";
    table.appendRow(faulty);
    table.setCell(2, kDescription, "Sick Leave");
    table.setCell(4, kDescription, "sick leave, long");
    ValidateAllRows(table);
    return table;
}

struct FindCase {
    std::string text;
    int from;
    Direction direction;
    std::optional<FoundRow> found;
};

TEST(Find, TheNextRowHoldingTheTextInAnyCellInEitherCase) {
    const AbsenceTable table = Rows();
    const std::vector<FindCase> cases = {
        {"SICK", 0, Direction::Forward, FoundRow{2, false}},  // before the first row
        {"sick", 2, Direction::Forward, FoundRow{4, false}},  // after the row given
        {"Sick", 4, Direction::Forward, FoundRow{2, true}},   // on from the first
        {"sick", 4, Direction::Backward, FoundRow{2, false}},
        {"sick", 2, Direction::Backward, FoundRow{4, true}},  // on from the last
        {"sick", 0, Direction::Backward, FoundRow{4, false}},
        {"\xE9t", 1, Direction::Forward, FoundRow{3, false}},  // "ét" finds "ÉT"
        {"leave, LONG", 1, Direction::Forward, FoundRow{4, false}},
        {"on time", 1, Direction::Forward, FoundRow{5, false}},  // the Errors cell's text
        {"anl", 1, Direction::Forward, FoundRow{1, true}},       // the row given, last of all
        {"Parental", 1, Direction::Forward, std::nullopt},
        {"LPilot", 1, Direction::Forward, std::nullopt},  // "ANL" then "Pilot": two cells, not one
        {"", 1, Direction::Forward, std::nullopt},
        {"Annual Leave and a good deal more", 1, Direction::Forward, std::nullopt},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.text + " from " + std::to_string(c.from));
        EXPECT_EQ(FindRow(table, TextToFind(c.text), c.from, c.direction), c.found);
    }
    EXPECT_EQ(FindRow(AbsenceTable(), TextToFind("x"), 0, Direction::Forward), std::nullopt);
}

TEST(Find, TheRowsWithErrorsOneAfterAnotherAndTheirCount) {
    AbsenceTable table = Rows();
    table.setRow(2, table.row(1));  // row 2 a copy of row 1: both are duplicates
    ValidateAllRows(table);
    EXPECT_EQ(RowsWithErrors(table), 3);
    EXPECT_EQ(NextRowWithErrors(table, 0, Direction::Forward), (FoundRow{1, false}));
    EXPECT_EQ(NextRowWithErrors(table, 1, Direction::Forward), (FoundRow{2, false}));
    EXPECT_EQ(NextRowWithErrors(table, 2, Direction::Forward), (FoundRow{5, false}));
    EXPECT_EQ(NextRowWithErrors(table, 5, Direction::Forward), (FoundRow{1, true}));
    EXPECT_EQ(NextRowWithErrors(table, 1, Direction::Backward), (FoundRow{5, true}));
    const AbsenceTable clean = test::Table({ValidRow("ANL", "AL")});
    EXPECT_EQ(RowsWithErrors(clean), 0);
    EXPECT_EQ(NextRowWithErrors(clean, 1, Direction::Forward), std::nullopt);
}

}  // namespace
}  // namespace zorozod::test
