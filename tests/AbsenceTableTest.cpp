/*
 * Tests of AbsenceTable, whose row 0 holds the headings and rows 1 to absenceCount the absences: a
 * new table has only the headings, and removing, moving, appending and truncating rows are checked
 * by the order of the absences' 3 Char Codes.
 */
#include "model/AbsenceTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zorozod {
namespace {

// The 3 Char Code of each absence in order, starting at row 1 so the headings row is left out.
std::vector<std::string> Codes(const AbsenceTable& table) {
    std::vector<std::string> codes;
    for (int r = 1; r <= table.absenceCount(); ++r) codes.push_back(table.cell(r, kThreeCharCode));
    return codes;
}

AbsenceTable FiveRows() {
    return test::Table({test::Row({"A"}), test::Row({"B"}), test::Row({"C"}), test::Row({"D"}), test::Row({"E"})});
}

TEST(AbsenceTable, StartsWithTheHeadingsOnly) {
    const AbsenceTable table;
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.absenceCount(), 0);
    EXPECT_EQ(table.cell(0, kThreeCharCode), "3 Char Code");
    EXPECT_EQ(table.cell(0, kDisplayInZoroZod), "Display In ZoroZod");
    EXPECT_EQ(table.cell(0, kErrors), "Errors");
}

TEST(AbsenceTable, RowsAreAddedRemovedAndMoved) {
    AbsenceTable table = FiveRows();
    table.removeRow(3);
    EXPECT_EQ(Codes(table), (std::vector<std::string>{"A", "B", "D", "E"}));
    // moveRow takes the row out and puts it at the new index: A B D E becomes B D E A.
    table.moveRow(1, 4);
    EXPECT_EQ(Codes(table), (std::vector<std::string>{"B", "D", "E", "A"}));
    table.moveRow(4, 2);
    EXPECT_EQ(Codes(table), (std::vector<std::string>{"B", "A", "D", "E"}));
    EXPECT_EQ(table.appendRow(), 5);
    EXPECT_EQ(table.row(5), AbsenceCells{});
    // The count includes the headings row, so 2 keeps row 0 and one absence, B.
    table.setRowCount(2);
    EXPECT_EQ(Codes(table), std::vector<std::string>{"B"});
    table.setRowCount(0);  // the headings always stay
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.cell(0, kCrewType), "P/C");
}

}  // namespace
}  // namespace zorozod
