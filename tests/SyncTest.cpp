/*
 * Tests the sync of an absence table from a transaction code report. Record lays out one record
 * line by fixed columns, and Report wraps record lines between the heading markers with an
 * optional end marker. Sync runs SyncFromReport on a copy of a table and returns the outcome, the
 * resulting table and the log lines. The tests check which rows are added, synchronized or
 * deleted, the rule for each cell, reports that break off and leave the table as it was, and that
 * the plan-then-apply and streamed paths give the same table and log as the run in memory.
 */
#include "sync/SyncFromReport.h"

#include "TestSupport.h"
#include "base/TextLines.h"
#include "file/ToolBoxFile.h"
#include "model/Validation.h"
#include "sync/TransactionReport.h"
#include "usecases/SyncRun.h"

#include <gtest/gtest.h>

#include <random>

namespace zorozod {
namespace {

using test::Row;
using test::Table;
using test::ValidRow;

// A record line of the report's layout, cut to `length` characters.
struct Record {
    std::string three = "ANL";
    char reserve = ' ';
    char crew = 'P';
    std::string credit = "07:30";
    char duty = ' ';
    std::string description = "Annual Leave";
    std::string code = "AL";
    std::string on = "08:00";
    std::string off = "17:00";
    std::size_t length = 141;

    // Each field is put at its 1-based column: three at 1, reserve at 5, crew at 7, credit at 27,
    // duty at 43, description at 60, code at 81, on at 131 and off at 137. The line is then cut or
    // padded to `length`. With a length of 81, only the code's first character is left.
    std::string text() const {
        // The line is always built at the full 141 characters, whose last field (off, columns 137
        // to 141) just fits, and only then cut to `length`.
        std::string line(141, ' ');
        auto put = [&line](std::size_t position, const std::string& value) {
            line.replace(position - 1, value.size(), value);
        };
        put(1, three);
        line[4] = reserve;
        line[6] = crew;
        put(27, credit);
        line[42] = duty;
        put(60, description);
        put(81, code);
        put(131, on);
        put(137, off);
        line.resize(length, ' ');
        return line;
    }
};

// Heading lines, then the records. With `recordEnd`, an end marker follows and then a trailer line
// that must never be read as a record. All lines are joined with `brk`.
std::string Report(const std::vector<std::string>& records, bool recordEnd = true, const std::string& brk = "\r\n") {
    std::vector<std::string> lines = {"#HEADINGBEGIN#", "TRANSACTION CODE REPORT", "", "#HEADINGEND"};
    lines.insert(lines.end(), records.begin(), records.end());
    if (recordEnd) lines.insert(lines.end(), {"#END OF REPORT", "trailer: anything at all"});
    return test::JoinLines(lines, brk);
}

struct TableRun {
    SyncOutcome outcome;
    AbsenceTable table;
    std::vector<std::string> log;
};

// The table is taken by value, so the caller's table stays as it was for comparison. The log holds
// no closing notes unless they are added.
TableRun Sync(const std::string& report, AbsenceTable table) {
    SyncLog log;
    const SyncOutcome outcome = SyncFromReport(SplitLines(report), "C:\\crew\\codes.LIS", table, log);
    return {outcome, std::move(table), log.lines()};
}

AbsenceCells Pilot(const std::string& three, const std::string& code) { return ValidRow(three, code, "Pilot"); }
AbsenceCells Cabin(const std::string& three, const std::string& code) { return ValidRow(three, code, "Cabin"); }

// The first log line of every report that passes the heading-begin check; the path is the one Sync
// passes in.
const std::string kProcessing = "Processing Transaction Codes from C:\\crew\\codes.LIS";

TEST(Sync, AddsUpdatesDeletesAndLogsInTheirOrder) {
    const AbsenceTable table = Table({Pilot("OLD", "O1"), Pilot("ANL", "AL"), Cabin("OLC", "O2"), Cabin("SCK", "SK")});
    // SCK matches the cabin row, RSV is a reserve line and is ignored, SIM is a new duty code, and
    // ANX matches the AL row with a blank credit, an on time of 00:00 and a blank off time.
    const std::string report = Report({
        Record{.three = "SCK", .crew = 'C', .description = "Sick Leave", .code = "SK"}.text(),
        Record{.three = "RSV", .reserve = 'R', .code = "RV"}.text(),
        Record{.three = "SIM", .duty = 'D', .description = "Simulator", .code = "SM"}.text(),
        Record{.three = "ANX",
               .credit = "     ",
               .description = "Leave Outside Window",
               .code = "AL",
               .on = "00:00",
               .off = "     "}
            .text(),
    });
    SyncLog log;
    AbsenceTable result = table;
    ASSERT_EQ(SyncFromReport(SplitLines(report), "C:\\crew\\codes.LIS", result, log), SyncOutcome::Done);
    log.addClosingNotes();
    const std::vector<std::string> lines = log.lines();
    std::vector<std::string> expected = ClosingNotes();
    // The closing notes come first and then the processing line. Deletions follow in table order,
    // then additions, then synchronizations in report order, and ignored lines last.
    expected.insert(expected.end(),
                    {kProcessing, "Deleted Code O1", "Deleted Code O2", "Added Code SM", "Synchronized Code SK",
                     "Synchronized Code AL",
                     "Reserve Code.   Ignoring Line " + Record{.three = "RSV", .reserve = 'R', .code = "RV"}.text()});
    EXPECT_EQ(lines, expected);
    // Thirteen lines: six closing notes and seven lines of the run. Index 5 is the last note, a
    // line of 90 dashes.
    EXPECT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[5], std::string(90, '-'));

    // Four rows, less the two deleted (O1 and O2), plus the one added (SM), give 3.
    ASSERT_EQ(result.absenceCount(), 3);
    // the matched rows: columns 0, 3 to 6, 8 to 10 from the report; 1, 2, 7, 11 and 12 as they were
    EXPECT_EQ(result.row(1), (AbsenceCells{"ANX", "Pilot", "AL", "Leave Outside Window", "12:00", "12:01", "00:00",
                                           "00:00", "N", "N", "N", "Y", ""}));
    EXPECT_EQ(result.row(2), (AbsenceCells{"SCK", "Cabin", "SK", "Sick Leave", "08:00", "17:00", "07:30", "00:00", "N",
                                           "N", "Y", "Y", ""}));
    // the added row
    EXPECT_EQ(result.row(3), (AbsenceCells{"SIM", "Pilot", "SM", "Simulator", "08:00", "17:00", "07:30", "00:00", "Y",
                                           "Y", "Y", "Y", ""}));
}

TEST(Sync, TheSameCodeTwiceInTheReportAddsThenSynchronizes) {
    const std::string report = Report(
        {Record{.three = "AAA", .code = "XY"}.text(), Record{.three = "BBB", .credit = "01:00", .code = "XY"}.text()});
    // KEP is absent from the report and is deleted. The first XY line adds a row, and the second
    // then synchronizes that same row.
    const TableRun run = Sync(report, Table({Pilot("KEP", "KP")}));
    ASSERT_EQ(run.outcome, SyncOutcome::Done);
    EXPECT_EQ(run.log,
              (std::vector<std::string>{kProcessing, "Deleted Code KP", "Added Code XY", "Synchronized Code XY"}));
    ASSERT_EQ(run.table.absenceCount(), 1);
    EXPECT_EQ(run.table.cell(1, kThreeCharCode), "BBB");  // the second line's values win
    EXPECT_EQ(run.table.cell(1, kCredit), "01:00");
    EXPECT_EQ(run.table.cell(1, kHardTime), "00:00");  // while the add's stay
    EXPECT_EQ(run.table.cell(1, kDisplayInZoroZod), "Y");
}

TEST(Sync, ARowThatSeveralLinesWriteEndsAsTheLastOfThemLeavesIt) {
    // An existing row and an added one, each written three times, the lines
    // between them longer or shorter than the last: the table is the one
    // that the last lines alone give.
    const AbsenceTable table = Table({Pilot("ANL", "AL"), Cabin("SCK", "SK")});
    const std::vector<std::string> last = {
        Record{.three = "LST", .description = "Short", .code = "AL", .on = " 8:30"}.text(),
        Record{.three = "NW3", .crew = 'C', .credit = "     ", .code = "NW"}.text(),
        Record{.three = "SCK", .crew = 'C', .code = "SK"}.text(),
    };
    const std::vector<std::string> all = {
        Record{.three = "AL1", .credit = "01:00", .duty = 'D', .description = "A much longer text", .code = "AL"}
            .text(),
        Record{.three = "NW1", .crew = 'C', .description = "Outside the window", .code = "NW", .off = "     "}.text(),
        Record{.three = "AL2", .description = "Leave Outside", .code = "AL", .on = "00:00"}.text(),
        Record{.three = "NW2", .crew = 'C', .duty = 'D', .code = "NW"}.text(),
        last[0],
        last[1],
        last[2],
    };
    // The same starting table synced with only the last three lines and with all seven must give
    // equal tables.
    const TableRun once = Sync(Report(last), table), many = Sync(Report(all), table);
    ASSERT_EQ(many.outcome, SyncOutcome::Done);
    ASSERT_EQ(once.outcome, SyncOutcome::Done);
    EXPECT_EQ(many.table, once.table);
    ASSERT_EQ(many.table.absenceCount(), 3);
    EXPECT_EQ(many.table.cell(1, kThreeCharCode), "LST");
    EXPECT_EQ(many.table.cell(3, kThreeCharCode), "NW3");
    EXPECT_EQ(many.table.cell(3, kCrewType), "Cabin");
}

TEST(Sync, OnlyTheUpperOfTwoEqualRowsIsUpdatedAndNeitherRemoved) {
    // Both rows are Pilot rows with code AL. The one report line updates row 1 only, and neither
    // row is deleted because AL is in the report.
    const TableRun run =
        Sync(Report({Record{.three = "NEW", .code = "AL"}.text()}), Table({Pilot("ONE", "AL"), Pilot("TWO", "AL")}));
    ASSERT_EQ(run.outcome, SyncOutcome::Done);
    ASSERT_EQ(run.table.absenceCount(), 2);
    EXPECT_EQ(run.table.cell(1, kThreeCharCode), "NEW");
    EXPECT_EQ(run.table.cell(2, kThreeCharCode), "TWO");
}

TEST(Sync, ACrewMarkThatIsNeitherLetterAddsACabinRowThatIsThenDeleted) {
    // The line with crew mark X logs XX as both deleted and synchronized, and only one row
    // remains.
    const TableRun run = Sync(Report({Record{.crew = 'X', .code = "XX"}.text(), Record{.code = "AL"}.text()}),
                              Table({Pilot("ANL", "AL"), Cabin("OXX", "XX")}));
    ASSERT_EQ(run.outcome, SyncOutcome::Done);
    EXPECT_EQ(run.log, (std::vector<std::string>{kProcessing, "Deleted Code XX", "Synchronized Code XX",
                                                 "Synchronized Code AL"}));
    EXPECT_EQ(run.table.absenceCount(), 1);
    // and a row whose crew type is not exactly a crew type is never matched
    const TableRun loose = Sync(Report({Record{.code = "AL"}.text()}), Table({ValidRow("ANL", "AL", "pilot")}));
    EXPECT_EQ(loose.log, (std::vector<std::string>{kProcessing, "Deleted Code AL", "Added Code AL"}));
    EXPECT_EQ(loose.table.cell(1, kCrewType), "Pilot");
}

TEST(Sync, LinesThatAreNotLoadedStillKeepTheirRows) {
    // Both lines have a reserve mark, and the second also has a blank code. Neither is loaded, and
    // the log gives each its own reason.
    const std::string reserve = Record{.reserve = 'R', .code = "RS"}.text();
    const std::string noCode = Record{.reserve = 'R', .crew = 'C', .code = "  "}.text();
    const TableRun run =
        Sync(Report({reserve, noCode}), Table({Pilot("RES", "RS"), Cabin("NOC", "  "), Cabin("GON", "GN")}));
    ASSERT_EQ(run.outcome, SyncOutcome::Done);
    EXPECT_EQ(run.log,
              (std::vector<std::string>{kProcessing, "Deleted Code GN", "Reserve Code.   Ignoring Line " + reserve,
                                        "No 2 Char Code. Ignoring Line " + noCode}));
    EXPECT_EQ(run.table.absenceCount(), 2);
}

TEST(Sync, AnEmptyRecordBlockRemovesAllButTheLastRowWhichIsEmptied) {
    // Every row but the last is deleted and logged. The last row stays, with every cell emptied,
    // and its deletion is not logged.
    const TableRun run = Sync(Report({}), Table({Pilot("A", "A1"), Pilot("B", "B1"), Cabin("C", "C1")}));
    ASSERT_EQ(run.outcome, SyncOutcome::Done);
    EXPECT_EQ(run.log, (std::vector<std::string>{kProcessing, "Deleted Code A1", "Deleted Code B1"}));
    ASSERT_EQ(run.table.absenceCount(), 1);
    EXPECT_EQ(run.table.row(1), AbsenceCells{});
    // With a record the old row is deleted and logged, since the added row means it is not the
    // last one left.
    const TableRun only = Sync(Report({Record{.code = "ZZ"}.text()}), Table({Cabin("ONE", "O1")}));
    // a row added in the same run counts: the old row is not the only one left
    EXPECT_EQ(only.log, (std::vector<std::string>{kProcessing, "Deleted Code O1", "Added Code ZZ"}));
    EXPECT_EQ(only.table.absenceCount(), 1);
    const TableRun alone = Sync(Report({}), Table({Cabin("ONE", "O1")}));
    EXPECT_EQ(alone.log, std::vector<std::string>{kProcessing});
    EXPECT_EQ(alone.table.row(1), AbsenceCells{});
}

TEST(Sync, WithoutARecordEndTheRecordsRunToTheEnd) {
    // With no end marker, every line after the heading end is a record up to the text's end.
    const std::string report = Report({Record{.code = "AL"}.text(), Record{.crew = 'C', .code = "SK"}.text()}, false);
    const TableRun run = Sync(report, Table({Pilot("ANL", "AL"), Cabin("SCK", "SK"), Pilot("DEL", "DL")}));
    ASSERT_EQ(run.outcome, SyncOutcome::Done);
    EXPECT_EQ(run.log, (std::vector<std::string>{kProcessing, "Deleted Code DL", "Synchronized Code AL",
                                                 "Synchronized Code SK"}));
}

TEST(Sync, EveryKindOfLineBreakReadsTheSame) {
    const std::vector<std::string> records = {Record{.code = "AL"}.text(), Record{.code = "NW"}.text()};
    const AbsenceTable table = Table({Pilot("ANL", "AL"), Cabin("OLD", "OL")});
    // The CR LF run is the reference; LF-only and CR-only reports must give the same log and
    // table. Its four lines are the processing line, one deletion and two codes.
    const TableRun crlf = Sync(Report(records, true, "\r\n"), table);
    for (const std::string brk : {"\n", "\r"}) {
        const TableRun other = Sync(Report(records, true, brk), table);
        EXPECT_EQ(other.log, crlf.log);
        EXPECT_EQ(other.table, crlf.table);
    }
    EXPECT_EQ(crlf.log.size(), 4u);
}

struct CellCase {
    Record record;
    int column;
    std::string cell;
};

class SyncCells : public testing::TestWithParam<CellCase> {};

TEST_P(SyncCells, TheCellsFollowTheirRules) {
    // Every case syncs one record against a single Pilot AL row, so the last row is the one the
    // record updated or added.
    const TableRun run = Sync(Report({GetParam().record.text()}), Table({Pilot("KEP", "AL")}));
    ASSERT_EQ(run.outcome, SyncOutcome::Done);
    const int row = run.table.absenceCount();  // the updated or the added row
    EXPECT_EQ(run.table.cell(row, GetParam().column), GetParam().cell) << GetParam().record.text();
}

// Times: "00:00" or blank becomes "12:00" for on and "12:01" for off, spaces inside a time become
// zeros (" 8:30" → "08:30", "2 :05" → "20:05"), and "-1:00" also gives "12:00". A credit of "  -1
// " becomes "00-1 ". Only an upper-case 'D' sets duty. Only the exact cases "Outside" and "OutWin"
// mark a line outside the window. A description loses its trailing whitespace but keeps its
// leading spaces. A code of two digits is not displayed.
INSTANTIATE_TEST_SUITE_P(
    Rules, SyncCells,
    testing::Values(CellCase{{.on = "00:00"}, kOnTime, "12:00"}, CellCase{{.on = "     "}, kOnTime, "12:00"},
                    CellCase{{.off = "00:00"}, kOffTime, "12:01"}, CellCase{{.off = "     "}, kOffTime, "12:01"},
                    CellCase{{.on = " 8:30"}, kOnTime, "08:30"}, CellCase{{.off = "2 :05"}, kOffTime, "20:05"},
                    CellCase{{.on = "  :30"}, kOnTime, "00:30"}, CellCase{{.on = "-1:00"}, kOnTime, "12:00"},
                    CellCase{{.credit = "     "}, kCredit, "00:00"}, CellCase{{.credit = "00:00"}, kCredit, "00:00"},
                    CellCase{{.credit = " 7:30"}, kCredit, "07:30"}, CellCase{{.credit = "  -1 "}, kCredit, "00-1 "},
                    CellCase{{.duty = 'D'}, kDuty, "Y"}, CellCase{{.duty = 'D'}, kCarsDuty, "Y"},
                    CellCase{{.duty = 'd'}, kDuty, "N"}, CellCase{{.description = "Day Outside"}, kInsideWindow, "N"},
                    CellCase{{.description = "OutWin"}, kInsideWindow, "N"},
                    CellCase{{.description = "day outside"}, kInsideWindow, "Y"},
                    CellCase{{.description = "OUTWIN"}, kInsideWindow, "Y"},
                    CellCase{{.description = "  Leave \t  "}, kDescription, "  Leave"},
                    CellCase{{.three = "A b"}, kThreeCharCode, "A b"}, CellCase{{.code = "12"}, kDisplayInZoroZod, "N"},
                    CellCase{{.code = "1A"}, kDisplayInZoroZod, "Y"}, CellCase{{.code = "A1"}, kDisplayInZoroZod, "Y"},
                    CellCase{{.code = "AB"}, kDisplayInZoroZod, "Y"},
                    CellCase{{.crew = 'C', .code = "AL"}, kCrewType, "Cabin"},
                    // a line of 81 characters has a code of one character, which is not "no code"
                    CellCase{{.code = "X", .length = 81}, kTwoCharCode, "X"},
                    CellCase{{.code = "X", .length = 81}, kOnTime, "12:00"}));

struct ErrorCase {
    std::string name;
    std::string report;
    std::vector<std::string> log;
};

class SyncErrors : public testing::TestWithParam<ErrorCase> {};

// Whatever the report, an Error outcome leaves the table equal to the one passed in. The log still
// holds whatever was logged before the break.
TEST_P(SyncErrors, BreakOffAndLeaveTheTableAsItWas) {
    const AbsenceTable table = Table({Pilot("ANL", "AL"), Cabin("SCK", "SK")});
    const TableRun run = Sync(GetParam().report, table);
    EXPECT_EQ(run.outcome, SyncOutcome::Error);
    EXPECT_EQ(run.table, table);
    EXPECT_EQ(run.log, GetParam().log);
}

// A default record with code NW: in SyncErrors it is added against a table that holds no NW row.
const std::string kGood = Record{.code = "NW"}.text();

// An empty report logs nothing at all, and each other case logs the processing line first. A line
// cut before its reserve or crew mark breaks off without logging itself. A loaded line that is too
// short for a later field logs its add or sync and then breaks off. The case names serve as the
// test names.
INSTANTIATE_TEST_SUITE_P(
    Reports, SyncErrors,
    testing::Values(
        ErrorCase{"Empty", "", {}}, ErrorCase{"NoHeadingEnd", "#HEADINGBEGIN#\r\nheading\r\n\r\n", {kProcessing}},
        ErrorCase{"MarkerIsNoHeadingEnd", "#HEADINGBEGIN#\r\n", {kProcessing}},
        ErrorCase{"HeadingEndIsLast", "#HEADINGBEGIN#\r\n\r\n#\r\n", {kProcessing}},
        ErrorCase{"EmptyLineInRecords", Report({kGood, "", kGood}), {kProcessing, "Added Code NW"}},
        ErrorCase{"ShortBeforeReserveMark", Report({"ABCD"}), {kProcessing}},
        ErrorCase{"ShortBeforeCrewMark", Report({"ABC  "}), {kProcessing}},
        // a line that short has no 2-char code either: it is loaded for the empty code
        ErrorCase{"LoadedButShorterThan43",
                  Report({kGood, Record{.length = 42}.text()}),
                  {kProcessing, "Added Code NW", "Added Code "}},
        ErrorCase{
            "ShorterThanTheCredit", Report({Record{.crew = 'C', .length = 27}.text()}), {kProcessing, "Added Code "}},
        ErrorCase{
            "OneDigitOnTime", Report({Record{.on = "5", .length = 131}.text()}), {kProcessing, "Synchronized Code AL"}},
        ErrorCase{
            "NewCodeOfOneDigit", Report({Record{.code = "5", .length = 81}.text()}), {kProcessing, "Added Code 5"}},
        ErrorCase{"LaterLineBreaksOff",
                  Report({Record{.code = "AL"}.text(), Record{.length = 60}.text()}),
                  {kProcessing, "Added Code ", "Synchronized Code AL"}}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST(Sync, AShortLoadedLineLogsItsCodeBeforeBreakingOff) {
    // a row with an empty 2-char code: the short line matches it
    const TableRun run = Sync(Report({Record{.length = 42}.text()}), Table({Pilot("ANL", "")}));
    EXPECT_EQ(run.outcome, SyncOutcome::Error);
    EXPECT_EQ(run.log, (std::vector<std::string>{kProcessing, "Synchronized Code "}));
}

TEST(Sync, AReportThatDoesNotBeginWithTheMarkerChangesNothing) {
    const AbsenceTable table = Table({Pilot("ANL", "AL")});
    // Only an exact first line counts: a trailing or leading space, lower case or another
    // signature gives NotValid, with nothing logged.
    for (const std::string first : {"#HEADINGBEGIN# ", "#headingbegin#", " #HEADINGBEGIN#", "CVToolBox"}) {
        const TableRun run = Sync(first + "\r\n#\r\n" + kGood + "\r\n", table);
        EXPECT_EQ(run.outcome, SyncOutcome::NotValid) << first;
        EXPECT_EQ(run.table, table);
        EXPECT_TRUE(run.log.empty());
    }
}

TEST(Sync, TheHeadingEndsAtAnyLineStartingWithAHash) {
    // The heading ends at the first line that begins with '#'. A later '#' line ends the records,
    // so "not a record" is never read.
    const std::string report = "#HEADINGBEGIN#\r\n\r\nheading\r\n\r\n#\r\n" + kGood + "\r\n#\r\nnot a record\r\n\r\n";
    const TableRun run = Sync(report, Table({Pilot("ANL", "AL")}));
    ASSERT_EQ(run.outcome, SyncOutcome::Done);
    EXPECT_EQ(run.log, (std::vector<std::string>{kProcessing, "Deleted Code AL", "Added Code NW"}));
}

TEST(Sync, MissingCharactersOutsideTheMergeAreNoMatch) {
    // a reserve line of 6 characters has no crew mark; a row with no crew type has no first letter
    const TableRun run =
        Sync(Report({"ABC R ", Record{.code = "AL"}.text()}), Table({Pilot("EMP", ""), ValidRow("NOC", "AL", "")}));
    ASSERT_EQ(run.outcome, SyncOutcome::Done);
    EXPECT_EQ(run.log, (std::vector<std::string>{kProcessing, "Deleted Code ", "Deleted Code AL", "Added Code AL",
                                                 "Reserve Code.   Ignoring Line ABC R "}));
    EXPECT_EQ(run.table.absenceCount(), 1);
}

TEST(Sync, ATableWithoutAbsencesRunsNormally) {
    // With no rows, there is nothing to match or delete, and the record is added as the table's
    // only row.
    const TableRun none = Sync(Report({}), AbsenceTable{});
    EXPECT_EQ(none.outcome, SyncOutcome::Done);
    EXPECT_EQ(none.table.absenceCount(), 0);
    const TableRun some = Sync(Report({kGood}), AbsenceTable{});
    EXPECT_EQ(some.table.absenceCount(), 1);
}

TEST(Sync, APlanOverTheReportReadAPieceAtATimeIsThePlanOverItsWholeText) {
    // Long lines, across many pieces of a few bytes, each of its own code:
    // every line leaves its mark on the result.
    std::vector<std::string> records;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t i = 0; i < 3600; ++i) {
        // Codes pair two alphabet characters chosen by i % 62 and i / 62 % 62, so most lines have
        // a code of their own. Every 11th line has a blank code.
        const std::string code = i % 11 == 0 ? "  " : std::string{alphabet[i % 62], alphabet[i / 62 % 62]};
        records.push_back(Record{.three = std::to_string(100 + i % 97),
                                 .reserve = i % 13 == 0 ? 'R' : ' ',
                                 .crew = "PCX"[i % 3],
                                 .credit = i % 5 == 0 ? "     " : "07:30",
                                 .duty = i % 2 == 0 ? 'D' : ' ',
                                 .description = i % 7 == 0 ? "Outside Window" : std::to_string(1000000 + i),
                                 .code = code,
                                 .on = i % 3 == 0 ? "     " : " 8:00",
                                 .length = 1200}
                              .text());
    }
    const std::string report = Report(records);
    const AbsenceTable table = Table({Pilot("OLD", "O1"), Pilot("ANL", "AL"), Cabin("SCK", "SK"), Pilot("SCP", "SK")});
    const TableRun whole = Sync(report, table);
    ASSERT_EQ(whole.outcome, SyncOutcome::Done);

    test::TempDir dir;
    const std::string path = dir.file("codes.LIS");
    test::WriteFile(path, report);
    // Pieces of 7 bytes, of 1000 bytes and of the default size. The 1200-character lines cross
    // many pieces at 7 and at 1000.
    for (const std::size_t piece : {std::size_t{7}, std::size_t{1000}, FileLines::kPiece}) {
        FilePieces file(path, LinesStartingWith(kReportMarker));
        FileLines lines(file, piece);
        // The plan is made from the row count and the codes alone. Applying it to a copy of the
        // table must give the same table and log as the whole-text run.
        SyncPlan plan = PlanSync(lines, "C:\\crew\\codes.LIS", table.absenceCount(), TableCodes(table));
        ASSERT_EQ(plan.outcome, SyncOutcome::Done);
        AbsenceTable result = table;
        ApplySync(plan, result);
        EXPECT_EQ(result, whole.table) << piece;
        EXPECT_EQ(plan.log.lines(), whole.log) << piece;
    }
}

}  // namespace
}  // namespace zorozod

namespace zorozod {
namespace {

// Random tables against random reports: whatever the run does, the table it
// leaves is one that a toolbox file holds as it stands.
TEST(SyncProperties, TheResultWrittenAndReadBackIsTheTableInMemory) {
    // A fixed seed, so every run sees the same tables and reports.
    std::mt19937 rng(5);
    // One of the listed strings, chosen uniformly.
    auto pick = [&rng](std::initializer_list<const char*> from) {
        return std::string(from.begin()[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)]);
    };
    test::TempDir dir;
    int done = 0;
    for (int round = 0; round < 300; ++round) {
        AbsenceTable table;
        for (int i = std::uniform_int_distribution<int>(0, 8)(rng); i > 0; --i) {
            AbsenceCells row;
            for (std::string& cell : row) cell = test::RandomCell(rng, 6);
            // Crew types and codes come from small sets that include "pilot", "" and "A", so lines
            // match rows, miss them, or are added.
            row[kCrewType] = pick({"Pilot", "Cabin", "", "pilot"});
            row[kTwoCharCode] = pick({"AL", "SK", "12", "", "A"});
            table.appendRow(row);
        }
        std::vector<std::string> records;
        for (int i = std::uniform_int_distribution<int>(0, 10)(rng); i > 0; --i) {
            Record r{.three = test::RandomCell(rng, 3),
                     .reserve = pick({" ", "R"})[0],
                     .crew = pick({"P", "C", "X"})[0],
                     .credit = pick({"07:30", "     ", " 1:0"}),
                     .duty = pick({"D", " "})[0],
                     .description = test::RandomCell(rng, 21),
                     .code = pick({"AL", "SK", "12", "  ", "7A"}),
                     .on = pick({"08:00", "00:00", " 8:30", "     "}),
                     .off = pick({"17:00", "     "}),
                     .length = std::uniform_int_distribution<std::size_t>(40, 141)(rng)};
            // A '#' at the start of a record line would end the records, so none may appear in the
            // three-character field.
            for (char& c : r.three) c = c == '#' ? 'x' : c;
            // RandomCell's length may differ from 3, so the field is made exactly three
            // characters, padded with 'Z'.
            r.three.resize(3, 'Z');
            std::string line = r.text();
            for (char& c : line) c = c == '\0' ? ' ' : c;
            records.push_back(line);
        }
        TableRun run = Sync(Report(records), table);
        // A run that did not complete must leave the table exactly as it was.
        if (run.outcome != SyncOutcome::Done) {
            EXPECT_EQ(run.table, table) << "round " << round;
            continue;
        }
        ++done;
        // A completed table is validated, written as a toolbox file and read back, and must load
        // as the same table.
        ValidateAllRows(run.table);
        WriteToolBoxFile(dir.file("out.box"), run.table, "d");
        const ToolBoxReadResult back = ReadToolBoxFile(dir.file("out.box"));
        ASSERT_EQ(back.outcome, ToolBoxReadOutcome::Loaded);
        ASSERT_EQ(back.table, run.table) << "round " << round;
    }
    // Most of the 300 rounds must complete, so the write-and-read check is not carried by a few
    // cases.
    EXPECT_GT(done, 100);  // most runs complete, so the property is really exercised
}

TEST(Sync, ALongLogIsToldInPiecesOfWholeLines) {
    // The tool writes a log of a million lines piece by piece, and shows a
    // terminal each piece line by line: no line may be cut between two.
    SyncLog log;
    log.setProcessing(kProcessing);
    std::string expected = kProcessing + "\n";
    std::string ignored;
    for (int i = 0; i < 200000; ++i) {
        const std::string code = std::to_string(i % 100);
        log.addSynchronized("Synchronized Code ", code);
        expected += "Synchronized Code " + code + "\n";
        // Every 1000th line adds an ignored line of i % 5000 'x's, so lengths run 0, 1000, …, 4000
        // and then start again.
        if (i % 1000 == 0) {
            const std::string line(static_cast<std::size_t>(i % 5000), 'x');  // up to a few KiB
            log.addIgnored("Reserve Code.   Ignoring Line ", line);
            ignored += "Reserve Code.   Ignoring Line " + line + "\n";
        }
    }
    // Ignored lines come after all the synchronized lines in the text the log tells.
    expected += ignored;
    log.addClosingNotes();
    std::string notes;
    // The closing notes are told before everything else.
    for (const std::string& note : ClosingNotes()) notes += note + "\n";
    std::string told;
    int pieces = 0;
    // Every piece must be non-empty and end with a newline, so no line is split between two
    // pieces.
    log.eachPiece([&](std::string_view piece) {
        ASSERT_FALSE(piece.empty());
        ASSERT_EQ(piece.back(), '\n');
        told += piece;
        ++pieces;
    });
    EXPECT_EQ(told, notes + expected);
    EXPECT_EQ(log.text(), told);
    // More than four pieces, so the telling is really split.
    EXPECT_GT(pieces, 4);
}

// A toolbox text of random rows, over a few codes so that reports match,
// add to and delete them, and with cells long enough to cross the 64-byte
// blocks its lines are read by.
std::string RandomToolBox(std::mt19937& rng, int rows, const std::vector<std::string>& codes) {
    const auto pick = [&rng](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    // The toolbox heading lines, then the row count, then each row's cells one per line, and
    // "EndOfFile" at the end.
    std::vector<std::string> lines = {"CVToolBox", "v001", "09-12-2007 14:05:33", "NumItems", std::to_string(rows)};
    for (int r = 0; r < rows; ++r) {
        // The three-character codes include "AB" and "ANLX", which are not three characters, and
        // the crew types include "pilot", "" and "Crew". These keep some rows from ever matching.
        AbsenceCells row = ValidRow(pick({"ANL", "SCK", "NWX", "AB", "ANLX"}), pick(codes),
                                    pick({"Pilot", "Cabin", "Pilot", "Cabin", "pilot", "", "Crew"}));
        for (const int c : {kDescription, kHardTime, kErrors})
            if (rng() % 3 == 0) row[static_cast<std::size_t>(c)] = test::RandomCell(rng, rng() % 4 == 0 ? 150 : 12);
        lines.insert(lines.end(), row.begin(), row.end());
    }
    lines.push_back("EndOfFile");
    // Lone CRs throughout, CR LF throughout, or CR LF and LF mixed (a lone
    // CR before an empty line would join them).
    const unsigned breaks = rng() % 4;
    std::string text;
    for (const std::string& line : lines)
        text += line + (breaks == 0 ? "\r" : breaks == 1 ? "\r\n" : pick({"\r\n", "\r\n", "\n"}));
    return text;
}

// A report of random record lines over the same codes; some lines are cut
// short, which may break the run off.
std::string RandomReport(std::mt19937& rng, const std::vector<std::string>& codes) {
    const auto pick = [&rng](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    std::vector<std::string> records;
    // Between 0 and 8 records.
    for (int count = static_cast<int>(rng() % 9); count > 0; --count) {
        std::string code = pick(codes);
        // An empty code is written as two spaces, the width of the code field.
        if (code.empty()) code = "  ";
        records.push_back(Record{.three = pick({"ANL", "SCK", "NWX", "A b"}),
                                 .reserve = rng() % 8 == 0 ? 'R' : ' ',
                                 .crew = pick({"P", "C", "P", "C", "X"})[0],
                                 .credit = pick({"07:30", "     ", " 7:30", "00:00"}),
                                 .duty = rng() % 2 == 0 ? 'D' : ' ',
                                 .description = pick({"Annual Leave", "Day Outside", "OutWin", "Sim"}),
                                 .code = code,
                                 .on = pick({"08:00", "00:00", "     ", " 8:30"}),
                                 .off = pick({"17:00", "00:00", "     "}),
                                 .length = rng() % 12 == 0 ? std::size_t{60} + rng() % 82 : std::size_t{141}}
                              .text());
    }
    // The end marker is left out one time in four, and the breaks are CR LF or LF.
    return Report(records, rng() % 4 != 0, pick({"\r\n", "\n"}));
}

TEST(Sync, RowsMadeAsTheyAreReadAreThoseTheTableRunLeaves) {
    // `zorozod sync` plans against the rows of a file read in place and
    // makes the rows the run leaves as it writes them, with a whole
    // validation of them: the same text and log as a run on the table,
    // validated and saved, in every outcome, however the rows' lines end.
    std::mt19937 rng(2026);
    test::TempDir dir;
    const std::string reportPath = dir.file("codes.LIS"), boxPath = dir.file("list.box");
    const std::vector<std::string> codes = {"AL", "SK", "NW", "12", "X", "", "A1"};
    int done = 0;
    for (int run = 0; run < 400; ++run) {
        const std::string box = RandomToolBox(rng, static_cast<int>(rng() % 10), codes);
        const std::string report = RandomReport(rng, codes);
        test::WriteFile(reportPath, report);
        test::WriteFile(boxPath, box);

        // The reference: the box parsed in memory and synced as a table.
        ToolBoxReadResult read = ParseToolBoxText(box);
        ASSERT_EQ(read.outcome, ToolBoxReadOutcome::Loaded);
        AbsenceTable table = std::move(read.table);
        SyncLog log;
        const SyncOutcome outcome = SyncFromReport(SplitLines(report), reportPath, table, log);

        // The rows' lines found when asked for, or kept as they are read
        // (for rows of up to 255 bytes), in turn.
        const ToolBoxRows rows(ReadWholeFileBytes(boxPath, LinesStartingWith(kToolBoxSignature)),
                               run % 2 == 0 ? RowLines::FoundWhenAsked : RowLines::Kept);
        ASSERT_EQ(rows.outcome(), ToolBoxReadOutcome::Loaded);
        const RowCodes codes = [&rows](std::size_t r) { return rows.codes(static_cast<int>(r)); };
        // The streamed run sees only the report path, the row count and each row's codes, and must
        // reach the reference's outcome.
        SyncRun streamed(reportPath, rows.absenceCount(), codes);
        ASSERT_EQ(streamed.outcome(), outcome) << report;
        // A run that did not complete has no rows to compare, only its log.
        if (outcome != SyncOutcome::Done) {
            EXPECT_EQ(streamed.log(), log.text()) << report;
            continue;
        }
        ++done;
        // The reference is validated and given its closing notes, as a saved run would be.
        ValidateAllRows(table);
        log.addClosingNotes();
        const SyncedRows synced = streamed.completeOver(
            rows.absenceCount(), [&rows](int r) { return rows.cells(r); }, codes);
        std::string text;
        // Gather appends each piece the producer writes, building the whole file text in `text`.
        struct Gather final : ByteSink {
            std::string& into;
            explicit Gather(std::string& to) : into(to) {}
            void write(std::string_view piece) override { into.append(piece); }
        } gather(text);
        ProduceToolBoxFile(ValidatedRows<SyncedRows>(synced), "D", gather);
        // The streamed rows, validated and produced, must give exactly the text that the reference
        // table formats to.
        ASSERT_EQ(text, FormatToolBoxFile(table, "D")) << box << "\n" << report;
        EXPECT_EQ(streamed.log(), log.text());
    }
    EXPECT_GT(done, 200);  // most runs complete, so that their rows are compared
}

}  // namespace
}  // namespace zorozod
