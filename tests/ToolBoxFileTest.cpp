/*
 * Tests reading and writing toolbox files: a signature line, three free header lines, a count
 * line, 13 cell lines per absence and an end marker. ParseToolBoxText and ReadToolBoxFile sort
 * each text into one of three outcomes, Loaded, Refused or Error, with a table only when loaded.
 * ToolBoxValidation and ToolBoxRows, fed by FileLines over FilePieces in pieces of several sizes,
 * must find what the whole text gives. FormatToolBoxFile and WriteToolBoxFile must write CRLF
 * lines that read back cell for cell.
 */
#include "file/ToolBoxFile.h"

#include "TestSupport.h"
#include "model/Validation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zorozod {
namespace {

using namespace std::string_literals;
using test::JoinLines;
using test::Row;
using test::Table;
using test::ValidRow;

using Outcome = ToolBoxReadOutcome;

// The lines of a toolbox file with `count` on line 5 and the given cell lines.
std::vector<std::string> ToolBoxLines(const std::string& count, const std::vector<std::string>& cells) {
    std::vector<std::string> lines = {"CVToolBox", "v001", "09-12-2007 14:05:33", "NumItems", count};
    lines.insert(lines.end(), cells.begin(), cells.end());
    lines.push_back("EndOfFile");
    return lines;
}

// Cells are named c0, c1 and so on in file order, kColumnCount per row, so row 2 of Cells(2) runs
// from c13 to c25.
std::vector<std::string> Cells(int rows) {
    std::vector<std::string> cells;
    for (int i = 0; i < rows * kColumnCount; ++i) cells.push_back("c" + std::to_string(i));
    return cells;
}

// One text to parse, the outcome it must give and, only for Loaded, how many absences the table
// must hold.
struct ReadCase {
    std::string name;
    std::string text;
    Outcome outcome;
    int absences;  // when loaded
};

class ToolBoxRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ToolBoxRead, GivesOneOfThreeOutcomes) {
    const ToolBoxReadResult result = ParseToolBoxText(GetParam().text);
    EXPECT_EQ(result.outcome, GetParam().outcome);
    if (GetParam().outcome == Outcome::Loaded) {
        EXPECT_EQ(result.table.absenceCount(), GetParam().absences);
    }
}

// The count is read as atol reads it: " +3x" is 3, while "-5" and "many" give no rows;
// "99999999999" gives Error, as does a count whose rows run past the text. Signature and end
// marker must match exactly, with no trailing blank, no other capitals and no empty line after the
// marker. A NUL acts as the end of the text: first it gives Error like an empty text, before the
// marker it refuses, after the marker it is ignored.
std::vector<ReadCase> ReadCases() {
    std::vector<std::string> fourLines = {"CVToolBox", "v001", "date", "EndOfFile"};
    std::vector<std::string> extra = ToolBoxLines("1", Cells(1));
    // Inserted just before the end marker, after the one row the count asks for; the file must
    // still load with one absence.
    extra.insert(extra.end() - 1, {"stray", "", "lines"});
    std::vector<std::string> anyHeader = ToolBoxLines("1", Cells(1));
    // A bad byte, an empty line and other text in the free header lines; the file must still load.
    anyHeader[1] = "v999 \xff";
    anyHeader[2] = "";
    anyHeader[3] = "Whatever";
    return {
        {"OneRow", JoinLines(ToolBoxLines("1", Cells(1))), Outcome::Loaded, 1},
        {"LfOnly", JoinLines(ToolBoxLines("2", Cells(2)), "\n"), Outcome::Loaded, 2},
        {"CrOnlyNoFinalBreak", "CVToolBox\rv\rd\rN\r0\rEndOfFile", Outcome::Loaded, 0},
        {"SignatureCase", JoinLines({"cvtoolbox", "v001", "d", "NumItems", "0", "EndOfFile"}), Outcome::Refused, 0},
        {"SignatureTrailingBlank", JoinLines({"CVToolBox ", "v001", "d", "NumItems", "0", "EndOfFile"}),
         Outcome::Refused, 0},
        {"EndMarkerThenEmptyLine", JoinLines(ToolBoxLines("0", {})) + "\r\n", Outcome::Refused, 0},
        {"EndMarkerCase", JoinLines({"CVToolBox", "v001", "d", "NumItems", "0", "endoffile"}), Outcome::Refused, 0},
        {"JustTheSignature", "CVToolBox", Outcome::Refused, 0},
        {"Junk", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, Outcome::Refused, 0},
        {"Empty", "", Outcome::Error, 0},
        {"OnlyABreak", "\r\n", Outcome::Refused, 0},
        {"NulFirst", "\0CVToolBox\r\n"s, Outcome::Error, 0},
        {"NoLineFive", JoinLines(fourLines), Outcome::Error, 0},
        {"FiveLinesEndMarkerIsCount", JoinLines({"CVToolBox", "v001", "d", "NumItems", "EndOfFile"}), Outcome::Loaded,
         0},
        {"CountTwoTwentyCells", JoinLines(ToolBoxLines("2", std::vector<std::string>(20, "x"))), Outcome::Error, 0},
        {"CountZero", JoinLines(ToolBoxLines("0", {})), Outcome::Loaded, 0},
        {"CountNegative", JoinLines(ToolBoxLines("-5", Cells(1))), Outcome::Loaded, 0},
        {"CountSignedWithJunk", JoinLines(ToolBoxLines(" +3x", Cells(3))), Outcome::Loaded, 3},
        {"CountSignedWithJunkShort", JoinLines(ToolBoxLines(" +3x", Cells(2))), Outcome::Error, 0},
        {"CountHuge", JoinLines(ToolBoxLines("99999999999", Cells(1))), Outcome::Error, 0},
        {"CountNoDigits", JoinLines(ToolBoxLines("many", Cells(1))), Outcome::Loaded, 0},
        {"ExtraLinesBeforeEnd", JoinLines(extra), Outcome::Loaded, 1},
        {"AnyHeaderLines", JoinLines(anyHeader), Outcome::Loaded, 1},
        // the last cell may be the end marker itself: 12 cells, then "EndOfFile"
        {"EndMarkerAsLastCell", JoinLines(ToolBoxLines("1", std::vector<std::string>(12, "x"))), Outcome::Loaded, 1},
        {"NulAfterEndMarker", JoinLines(ToolBoxLines("0", {})) + "\0junk"s, Outcome::Loaded, 0},
        {"NulBeforeEndMarker", "CVToolBox\r\nv\r\nd\r\nN\r\n0\0\r\nEndOfFile\r\n"s, Outcome::Refused, 0},
    };
}

// The third argument names each generated test after its case, so a failure shows which text
// failed.
INSTANTIATE_TEST_SUITE_P(Files, ToolBoxRead, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Row 0 is the header row of column names; the 26 cells of the file fill rows 1 and 2, 13 apiece,
// in file order.
TEST(ToolBoxRead, CellsComeInColumnOrderRowAfterRow) {
    const ToolBoxReadResult result = ParseToolBoxText(JoinLines(ToolBoxLines("2", Cells(2)), "\n"));
    ASSERT_EQ(result.outcome, Outcome::Loaded);
    EXPECT_EQ(result.table.row(0)[kThreeCharCode], "3 Char Code");
    EXPECT_EQ(result.table.cell(1, 0), "c0");
    EXPECT_EQ(result.table.cell(1, 12), "c12");
    EXPECT_EQ(result.table.cell(2, 0), "c13");
    EXPECT_EQ(result.table.cell(2, 12), "c25");
}

// A missing file and a directory both take the Error outcome; the same call on a written file
// loads.
TEST(ToolBoxRead, FilesThatCannotBeReadTakeTheErrorPath) {
    test::TempDir dir;
    EXPECT_EQ(ReadToolBoxFile(dir.file("missing.box")).outcome, Outcome::Error);
    EXPECT_EQ(ReadToolBoxFile(dir.path().string()).outcome, Outcome::Error);
    test::WriteFile(dir.file("ok.box"), JoinLines(ToolBoxLines("1", Cells(1))));
    EXPECT_EQ(ReadToolBoxFile(dir.file("ok.box")).outcome, Outcome::Loaded);
}

// Random mixes of the pieces that steer the reader, long runs and stray bytes must each end in
// some outcome; seed 3 keeps the 3000 rounds repeatable.
TEST(ToolBoxRead, AnyBytesGiveAnOutcome) {
    std::mt19937 rng(3);
    const std::vector<std::string> pieces = {"CVToolBox", "EndOfFile", "\r\n",        "\r",
                                             "\n",        "\0"s,       "99999999999", "-5",
                                             " +3x",      "NumItems",  "x",           std::string(5000, 'y')};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int parts = std::uniform_int_distribution<int>(0, 30)(rng);
        for (int i = 0; i < parts; ++i) {
            if (rng() % 3 == 0) text += test::RandomCell(rng, 20) + static_cast<char>(rng() % 256);
            else text += pieces[rng() % pieces.size()];
        }
        const ToolBoxReadResult result = ParseToolBoxText(text);
        if (result.outcome == Outcome::Loaded) {
            // whatever loaded fits in the text: 13 lines per absence
            EXPECT_LE(static_cast<std::size_t>(result.table.absenceCount()) * kColumnCount, text.size());
        }
    }
}

// A check's outcome and, when loaded, each row's Errors.
std::pair<Outcome, std::vector<std::string>> Found(ToolBoxValidation& check) {
    // Rows are numbered from 1, and each row's Errors text is built by AppendErrorsText into a new
    // string; the list stays empty unless loaded.
    std::vector<std::string> rows;
    if (check.outcome() == Outcome::Loaded) {
        for (std::size_t r = 1; r <= check.rowCount(); ++r) AppendErrorsText(check.errorsOf(r), rows.emplace_back());
    }
    return {check.outcome(), rows};
}

// A file checked as it is read, a few bytes at a time, is found as its whole
// text is: every outcome of a read, rows with breaks of each kind, codes of
// the usual lengths and others (whose pairs are compared by their texts,
// which the pieces no longer hold), rows cut off by a NUL.
// Texts of every outcome (ReadCases), one refused on its first bytes, rows
// of the usual keys and others, with breaks of each kind, one cut by a NUL.
std::vector<std::string> TextsOfEveryOutcome() {
    std::vector<std::string> texts;
    for (const ReadCase& c : ReadCases()) texts.push_back(c.text);
    // Large enough to span many pieces of every size used below.
    texts.push_back("#HEADINGBEGIN#\r\n" + std::string(100000, 'b'));  // refused on its first bytes
    std::mt19937 rng(28);
    const std::vector<std::string> threes = {"ANL", "SIC", "AN", "ANLX", ""}, twos = {"AL", "SI", "A", "ALX"},
                                   crews = {"Pilot", "Cabin", "Pilot", "Cabin", "", "Engineer"};
    auto pick = [&rng](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    for (const std::string brk : {"\r\n", "\n", "\r"}) {
        std::vector<std::string> cells;
        for (int i = 0; i < 400; ++i) {
            // Codes and crews come from short lists, so equal pairs are frequent, and the lists
            // include codes of other lengths and an unknown crew type.
            AbsenceCells row = ValidRow(pick(threes), pick(twos), pick(crews));
            // One row in four gets random bytes in one cell before Errors, so rows fail a varied
            // set of rules.
            if (rng() % 4 == 0) row[rng() % kErrors] = test::RandomCell(rng, 8);
            cells.insert(cells.end(), row.begin(), row.end());
        }
        texts.push_back(JoinLines(ToolBoxLines("400", cells), brk));
    }
    // The first half of the last text, a NUL, then that whole text, so the NUL falls inside its
    // rows.
    texts.push_back(texts.back().substr(0, texts.back().size() / 2) + '\0' + texts.back());
    return texts;
}

// Each text is written to a file and checked through FilePieces and FileLines in pieces of 1, 5,
// 64 and 4096; the piece size must change neither the outcome nor any row's errors.
TEST(ToolBoxCheck, AFileReadInPiecesIsFoundAsItsWholeText) {
    const std::vector<std::string> texts = TextsOfEveryOutcome();
    test::TempDir dir;
    const std::string path = dir.file("check.box");
    for (std::size_t t = 0; t < texts.size(); ++t) {
        test::WriteFile(path, texts[t]);
        ToolBoxValidation whole(texts[t]);
        const auto expected = Found(whole);
        for (const std::size_t piece : {1u, 5u, 64u, 4096u}) {
            FilePieces file(path, LinesStartingWith(kToolBoxSignature));
            FileLines lines(file, piece);
            ToolBoxValidation check(lines, file.size());
            ASSERT_EQ(Found(check), expected) << "text " << t << ", pieces of " << piece;
        }
    }
}

// The rows that diff reads a piece at a time, without their Errors cells,
// are those of the whole text, with the same outcome: their cells, codes,
// keys and lines, and an empty Errors cell.
TEST(ToolBoxRows, RowsWithoutErrorsReadInPiecesAreThoseOfTheWholeText) {
    // ToolBoxTextsOfEveryShape adds more texts from seed 1607; the reference is ToolBoxRows over
    // ReadWholeFileBytes under the same TextRules that each FilePieces gets.
    std::vector<std::string> texts = TextsOfEveryOutcome();
    std::mt19937 rng(1607);
    for (std::string& text : test::ToolBoxTextsOfEveryShape(rng)) texts.push_back(std::move(text));
    test::TempDir dir;
    const std::string path = dir.file("rows.box");
    const TextRules rules = LinesStartingWith(kToolBoxSignature);
    std::size_t loaded = 0;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        test::WriteFile(path, texts[t]);
        const ToolBoxRows whole(ReadWholeFileBytes(path, rules));
        loaded += whole.outcome() == ToolBoxReadOutcome::Loaded;
        for (const std::size_t piece : {1u, 7u, 64u, 4096u}) {
            FilePieces file(path, rules);
            FileLines lines(file, piece);
            // WithoutErrors must leave every row's Errors cell empty, while every other cell, the
            // codes, the key word and the cells text match the whole read.
            const ToolBoxRows rows = ToolBoxRows::WithoutErrors(lines, file.size());
            ASSERT_EQ(rows.outcome(), whole.outcome()) << "text " << t << ", pieces of " << piece;
            if (rows.outcome() != ToolBoxReadOutcome::Loaded) continue;
            ASSERT_EQ(rows.absenceCount(), whole.absenceCount()) << "text " << t;
            for (int r = 1; r <= rows.absenceCount(); ++r) {
                ASSERT_EQ(rows.cells(r), whole.cells(r)) << "text " << t << ", row " << r << ", pieces of " << piece;
                ASSERT_EQ(rows.codes(r), whole.codes(r)) << "text " << t << ", row " << r;
                ASSERT_EQ(rows.keyWord(r), whole.keyWord(r)) << "text " << t << ", row " << r;
                ASSERT_EQ(rows.cellsText(r), whole.cellsText(r)) << "text " << t << ", row " << r;
                ASSERT_EQ(rows.view(r, kErrors), "") << "text " << t << ", row " << r;
            }
        }
    }
    // Guards against a set of texts that all fail to load, which would leave the loop comparing
    // outcomes only.
    EXPECT_GE(loaded, 6u);  // rows of each break, and more
}

// Every line ends in CRLF, the end marker included; the date is written as given, the count
// follows the table's rows, and an empty Errors cell is still a line of its own.
TEST(ToolBoxWrite, WritesTheHeaderTheCellsAndTheEndMarkerWithCrLf) {
    const AbsenceTable table = Table(
        {Row({"ANL", "Pilot", "AL", "Annual Leave", "08:00", "17:00", "07:30", "00:00", "N", "N", "Y", "Y", ""})});
    EXPECT_EQ(FormatToolBoxFile(table, "09-12-2007 14:05:33"),
              "CVToolBox\r\nv001\r\n09-12-2007 14:05:33\r\nNumItems\r\n1\r\n"
              "ANL\r\nPilot\r\nAL\r\nAnnual Leave\r\n08:00\r\n17:00\r\n07:30\r\n00:00\r\nN\r\nN\r\nY\r\nY\r\n\r\n"
              "EndOfFile\r\n");
    EXPECT_EQ(FormatToolBoxFile(AbsenceTable{}, "d"), "CVToolBox\r\nv001\r\nd\r\nNumItems\r\n0\r\nEndOfFile\r\n");
}

// Tables of 0 to 30 rows of random cells must read back equal to what was written; on even rounds
// the Errors cells hold validation text instead of random bytes.
TEST(ToolBoxWrite, WriteThenReadKeepsEveryCellByteForByte) {
    std::mt19937 rng(1209);
    test::TempDir dir;
    for (int round = 0; round < 50; ++round) {
        AbsenceTable table;
        const int n = std::uniform_int_distribution<int>(0, 30)(rng);
        for (int i = 0; i < n; ++i) {
            AbsenceCells row;
            for (std::string& cell : row) cell = test::RandomCell(rng, 12);
            table.appendRow(row);
        }
        if (round % 2 == 0) ValidateAllRows(table);  // Errors texts go along too
        const std::string path = dir.file("round.box");
        WriteToolBoxFile(path, table, "date");
        const ToolBoxReadResult back = ReadToolBoxFile(path);
        ASSERT_EQ(back.outcome, Outcome::Loaded) << "round " << round;
        ASSERT_EQ(back.table, table) << "round " << round;
        const std::string bytes = test::ReadFile(path);
        // Five header lines, 13 per row and the end marker: 3 rows give 5 + 39 + 1 = 45 line
        // feeds.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 5 + 13 * n + 1);
    }
    // Only the written file remains in the directory, so writing leaves no other file behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"round.box"});
}

}  // namespace
}  // namespace zorozod
