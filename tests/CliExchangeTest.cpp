// zorozod diff, export, import and check --json, run as a program.
#include "TestSupport.h"
#include "file/ToolBoxFile.h"
#include "model/Validation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorozod {
namespace {

using test::RunProgram;

const std::string kExe = ZOROZOD_EXE;
const std::string kSample = std::string(ZOROZOD_EXAMPLES) + "/sample.box";

// The lines of a toolbox file but its date line.
std::string WithoutDateLine(std::string bytes) {
    const std::size_t second = bytes.find("\r\n") + 2;
    const std::size_t third = bytes.find("\r\n", second) + 2;
    return bytes.erase(third, bytes.find("\r\n", third) - third);
}

TEST(CliDiff, PrintsEachDifferenceWithItsCellsAndExitsWithOne) {
    test::TempDir dir;
    AbsenceCells leave = test::ValidRow("ANL", "AL");
    const AbsenceTable before = test::Table({leave, test::ValidRow("SCK", "SK"), test::ValidRow("TRN", "TR"),
                                             test::ValidRow("SIM", "SM"), test::ValidRow("SIM", "SM")});
    leave[kDescription] = "Annual \"Leave\"";
    leave[kOnTime] = "07:00";
    AbsenceCells cabin = test::ValidRow("CRS", "RS", "Cabin");
    const AbsenceTable after = test::Table({test::ValidRow("TRN", "TR"), leave, test::ValidRow("SIM", "SM"), cabin});
    WriteToolBoxFile(dir.file("old.box"), before, "old");
    WriteToolBoxFile(dir.file("new.box"), after, "new");

    const auto result = RunProgram({kExe, "diff", dir.file("old.box"), dir.file("new.box")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "changed Pilot AL: row 2 (was row 1)\n"
              "  Code Description: \"Annual Leave\" -> \"Annual \\\"Leave\\\"\"\n"
              "  On Time: \"08:00\" -> \"07:00\"\n"
              "removed Pilot SK: was row 2\n"
              "removed Pilot SM: was row 5\n"
              "added Cabin RS: row 4\n"
              "note: Pilot SM is the key of 2 absences in the old file and of 1 absence in the new; they are "
              "matched in the order they stand in\n");

    // Only the order: no difference, unless asked for.
    WriteToolBoxFile(dir.file("moved.box"), test::Table({before.row(2), before.row(1)}), "d");
    WriteToolBoxFile(dir.file("two.box"), test::Table({before.row(1), before.row(2)}), "d");
    const auto moved = RunProgram({kExe, "diff", dir.file("two.box"), dir.file("moved.box")});
    EXPECT_EQ(moved.exitCode, 0);
    EXPECT_EQ(moved.out, "");
    const auto ordered = RunProgram({kExe, "diff", "--order", dir.file("two.box"), dir.file("moved.box")});
    EXPECT_EQ(ordered.exitCode, 1);
    EXPECT_EQ(ordered.out, "moved Pilot SK: row 1 (was row 2)\n");
}

TEST(CliDiff, ErrorsAreComparedOnlyWhenAsked) {
    test::TempDir dir;
    AbsenceTable table = test::Table({test::ValidRow("ANL", "AL")});
    WriteToolBoxFile(dir.file("old.box"), table, "d");
    table.setCell(1, kErrors, "Credit Time Invalid. ");  // as a file saved by an older check holds it
    WriteToolBoxFile(dir.file("new.box"), table, "d");
    EXPECT_EQ(RunProgram({kExe, "diff", dir.file("old.box"), dir.file("new.box")}).exitCode, 0);
    const auto result = RunProgram({kExe, "diff", dir.file("old.box"), dir.file("new.box"), "--errors"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "changed Pilot AL: row 1\n  Errors: \"\" -> \"Credit Time Invalid. \"\n");
}

// A colleague's file may hold any byte: what a terminal would act on is shown, not sent.
TEST(CliDiff, ControlBytesAreShownEscaped) {
    test::TempDir dir;
    AbsenceCells row = test::ValidRow("ANL", "A\x1B");
    WriteToolBoxFile(dir.file("old.box"), test::Table({row}), "d");
    row[kDescription] = "\x1B]0;title\x07\\";
    WriteToolBoxFile(dir.file("new.box"), test::Table({row}), "d");
    const auto result = RunProgram({kExe, "diff", dir.file("old.box"), dir.file("new.box")});
    EXPECT_EQ(result.out,
              "changed Pilot A\\x1B: row 1\n  Code Description: \"Annual Leave\" -> \"\\x1B]0;title\\x07\\\\\"\n");
}

TEST(CliDiff, AFileThatIsRefusedOrUnreadableExitsWithTwo) {
    test::TempDir dir;
    test::WriteFile(dir.file("refused.box"), "not a toolbox\r\n");
    for (const auto& [old, changed] :
         {std::pair(dir.file("refused.box"), kSample), std::pair(kSample, dir.file("missing.box"))}) {
        const auto result = RunProgram({kExe, "diff", old, changed});
        EXPECT_EQ(result.exitCode, 2) << old << " " << changed;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("'" + (old == kSample ? changed : old) + "'"), std::string::npos) << result.err;
    }
    const auto same = RunProgram({kExe, "diff", kSample, kSample});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "");
}

// A toolbox saved by the editor (its Errors as validation finds them), sent
// to a spreadsheet and back: the same bytes but the date line.
TEST(CliExchange, ExportThenImportGivesBackTheSameToolbox) {
    test::TempDir dir;
    std::mt19937 rng(7);
    AbsenceTable table = test::Table({test::ValidRow("ANL", "AL"), test::ValidRow("ANL", "AL")});
    for (int r = 0; r < 40; ++r) {
        AbsenceCells row;
        for (std::string& cell : row) cell = test::RandomCell(rng, 8);
        table.appendRow(row);
    }
    table.setCell(3, kDescription, "Leave, \"annual\", caf\xE9 \x80");
    ValidateAllRows(table);
    WriteToolBoxFile(dir.file("list.box"), table, "11-12-2026 09:30:00");
    for (const bool bom : {false, true}) {
        std::vector<std::string> exportCall = {kExe, "export", dir.file("list.box"), "-o", dir.file("list.csv")};
        if (bom) exportCall.push_back("--bom");
        const auto exported = RunProgram(exportCall);
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        EXPECT_EQ(exported.out, "");
        EXPECT_EQ(test::ReadFile(dir.file("list.csv")).rfind("\xEF\xBB\xBF", 0) == 0, bom);
        const auto imported = RunProgram({kExe, "import", dir.file("list.csv"), "-o", dir.file("back.box")});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        EXPECT_EQ(WithoutDateLine(test::ReadFile(dir.file("back.box"))),
                  WithoutDateLine(test::ReadFile(dir.file("list.box"))));
    }
    // Without -o, to standard output.
    const auto toStdout = RunProgram({kExe, "export", dir.file("list.box")});
    EXPECT_EQ(toStdout.out, test::ReadFile(dir.file("list.csv")).substr(3));
}

TEST(CliExchange, ImportRecomputesTheErrorsAndRefusesAMalformedCsvWritingNothing) {
    test::TempDir dir;
    const std::string headings =
        "3 Char Code,P/C,2 Char Code,Code Description,On Time,Off Time,Credit,Hard Time,Duty,CARs Duty,Inside "
        "Window,Display In ZoroZod,Errors\r\n";
    test::WriteFile(dir.file("edited.csv"), headings +
                                                "ANL,Pilot,AL,Leave,08:00,17:00,07:30,00:00,N,N,Y,Y,stale\r\n"
                                                "ANLX,Pilot,AL,Leave,08:00,17:00,07:30,00:00,N,N,Y,Y,\r\n");
    const auto imported = RunProgram({kExe, "import", dir.file("edited.csv")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const ToolBoxReadResult read = ParseToolBoxText(imported.out);
    ASSERT_EQ(read.outcome, ToolBoxReadOutcome::Loaded);
    AbsenceTable expected = test::Table({read.table.row(1), read.table.row(2)});
    ValidateAllRows(expected);
    EXPECT_EQ(read.table.cell(1, kErrors), expected.cell(1, kErrors));
    EXPECT_EQ(read.table.cell(2, kErrors), expected.cell(2, kErrors));
    EXPECT_NE(read.table.cell(1, kErrors), "stale");
    EXPECT_EQ(read.table.cell(2, kErrors).rfind("3 Char Code not 3 Chars. ", 0), 0u);

    test::WriteFile(dir.file("broken.csv"), headings + "ANL,\"Pilot,AL,,,,,,,,,,\r\n");
    test::WriteFile(dir.file("kept.box"), "the file that stays");
    const auto refused = RunProgram({kExe, "import", dir.file("broken.csv"), "-o", dir.file("kept.box")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "zorozod: '" + dir.file("broken.csv") +
                               "', line 2: a quote is opened and never closed; nothing is written\n");
    EXPECT_EQ(test::ReadFile(dir.file("kept.box")), "the file that stays");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"broken.csv", "edited.csv", "kept.box"}));

    const auto missing = RunProgram({kExe, "import", dir.file("none.csv"), "-o", dir.file("new.box")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err, "zorozod: cannot open '" + dir.file("none.csv") + "': No such file or directory\n");
}

// export and import read one kind of file and write another: a result
// written over its own input (by its name, another spelling of it or another
// of its names) would leave neither the list nor its copy.
TEST(CliExchange, AResultIsNeverWrittenOverItsOwnInput) {
    test::TempDir dir;
    const std::string report = std::string(ZOROZOD_FIXTURES) + "/sync/merge/report.LIS";
    // A folder with a toolbox and its CSV, each with a second name where the system has them.
    auto prepare = [&](const std::string& name) {
        const std::filesystem::path folder = dir.path() / name;
        std::filesystem::create_directory(folder);
        WriteToolBoxFile((folder / "list.box").string(),
                         test::Table({test::ValidRow("ANL", "AL"), test::ValidRow("SCK", "SK")}), "d");
        EXPECT_EQ(RunProgram({kExe, "export", "list.box", "-o", "list.csv"}, -1, 0, folder.string()).exitCode, 0);
#ifndef _WIN32
        std::filesystem::create_hard_link(folder / "list.box", folder / "other name.box");
        std::filesystem::create_hard_link(folder / "list.csv", folder / "other name.csv");
#endif
        return folder.string();
    };
    const std::vector<std::vector<std::string>> calls = {
        {"export", "list.box", "-o", "list.box"},       {"import", "list.csv", "-o", "list.csv"},
        {"export", "list.box", "-o", "./list.box"},     {"import", "-o", "./list.csv", "list.csv"},
#ifndef _WIN32
        {"export", "list.box", "-o", "other name.box"}, {"import", "list.csv", "-o", "other name.csv"},
#endif
    };
    int n = 0;
    for (const auto& words : calls) {
        SCOPED_TRACE(words[0] + " " + words[1] + " " + words[2] + " " + words[3]);
        const std::string folder = prepare("case" + std::to_string(++n));
        const std::string input = folder + (words[0] == "export" ? "/list.box" : "/list.csv");
        const std::string before = test::ReadFile(input);
        std::vector<std::string> args = {kExe};
        args.insert(args.end(), words.begin(), words.end());
        const auto result = RunProgram(args, -1, 0, folder);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err, "");
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(test::ReadFile(input) == before) << "the input was overwritten";
    }
    // a sync writes over its own FILE unless told otherwise, and may be told so
    const std::string folder = prepare("sync");
    const auto sync = RunProgram({kExe, "sync", "list.box", report, "-o", "list.box"}, -1, 0, folder);
    EXPECT_EQ(sync.exitCode, 0) << sync.err;
    EXPECT_EQ(ReadToolBoxFile(folder + "/list.box").outcome, ToolBoxReadOutcome::Loaded);
}

// export writes the CSV as it reads the toolbox. A file found, at its end,
// not to be a toolbox leaves nothing written anywhere (no new file, the old
// one as it was, nothing to a FIFO's reader) and is told as when it is read
// whole, before anything that OUT itself would have been told; a write that
// fails part-way is told once the toolbox is known to be good.
TEST(CliExchange, ExportWritesNothingOfAFileFoundNotToBeAToolboxAtItsEnd) {
    test::TempDir dir;
    AbsenceTable table;
    for (int i = 0; i < 5000; ++i) table.appendRow(test::ValidRow("A" + std::to_string(i % 90 + 10), "L"));
    WriteToolBoxFile(dir.file("good.box"), table, "d");
    const std::string good = test::ReadFile(dir.file("good.box"));  // about 250 KB, a CSV of many pieces
    const std::string cut = good.substr(0, good.size() - 200);
    test::WriteFile(dir.file("no end.box"), cut);                       // refused: no end marker
    test::WriteFile(dir.file("short.box"), cut + "\r\nEndOfFile\r\n");  // damaged: fewer rows than counted
    test::WriteFile(dir.file("kept.csv"), "the old list");
    const std::vector<std::string> files = {"good.box", "kept.csv", "no end.box", "short.box"};
    for (const std::string bad : {"no end.box", "short.box"}) {
        SCOPED_TRACE(bad);
        const std::string input = dir.file(bad);
        const auto whole = RunProgram({kExe, "export", input});  // to standard output: read whole first
        ASSERT_EQ(whole.exitCode, 2);
        ASSERT_NE(whole.err, "");
        ASSERT_EQ(whole.out, "");
        struct Case {
            std::string out;
            long fileSizeLimit;
        };
        for (const Case& c : {Case{dir.file("new.csv"), -1}, Case{dir.file("kept.csv"), -1}, Case{input, -1},
                              Case{dir.file("none/new.csv"), -1}, Case{dir.file("new.csv"), 1 << 16}}) {
            const auto result = RunProgram({kExe, "export", input, "-o", c.out}, c.fileSizeLimit);
            EXPECT_EQ(result.exitCode, 2) << c.out;
            EXPECT_EQ(result.err, whole.err) << c.out;
            EXPECT_EQ(dir.entries(), files) << c.out;
            EXPECT_EQ(test::ReadFile(dir.file("kept.csv")), "the old list");
            EXPECT_EQ(test::ReadFile(input), bad == "short.box" ? cut + "\r\nEndOfFile\r\n" : cut);
        }
#ifndef _WIN32
        // A FIFO's reader is given the CSV only once it is whole: here nothing.
        const std::string fifo = dir.file("pipe.csv");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        // (A CSV handed on as it is made fills the FIFO and waits: stopped after 20 s.)
        const auto result = RunProgram({kExe, "export", input, "-o", fifo}, -1, 20);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, whole.err);
        char byte = 0;
        EXPECT_EQ(::read(reader, &byte, 1), 0) << "the reader was given a part of a CSV";
        ::close(reader);
        std::filesystem::remove(fifo);
#endif
    }
#ifndef _WIN32
    // The good file: what stops the write (a limit on the size of files,
    // which Windows has not) is told, and nothing is left of it.
    const auto limited = RunProgram({kExe, "export", dir.file("good.box"), "-o", dir.file("new.csv")}, 1 << 16);
    EXPECT_EQ(limited.exitCode, 1);
    EXPECT_EQ(limited.err.rfind("Stream write error\nzorozod: cannot write '" + dir.file("new.csv") + "': ", 0), 0u)
        << limited.err;
    EXPECT_EQ(dir.entries(), files);
#endif
    const auto written = RunProgram({kExe, "export", dir.file("good.box"), "-o", dir.file("new.csv")});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(test::ReadFile(dir.file("new.csv")), RunProgram({kExe, "export", dir.file("good.box")}).out);
}

TEST(CliCheck, JsonGivesOneObjectForEachFaultyRow) {
    test::TempDir dir;
    AbsenceCells odd = test::ValidRow("CAF\xC9", "AL", "Pi\"lot\t");
    const AbsenceTable table = test::Table({test::ValidRow("ANL", "SK"), odd});
    WriteToolBoxFile(dir.file("list.box"), table, "d");
    const auto result = RunProgram({kExe, "check", "--json", dir.file("list.box")});
    EXPECT_EQ(result.exitCode, 1);
    std::string path;  // as a JSON string holds it: a backslash of a Windows path doubled
    for (const char c : dir.file("list.box")) path += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_EQ(result.out, "{\"file\":\"" + path +
                              "\",\"row\":2,\"threeCharCode\":\"CAF\xC3\x89\",\"crewType\":\"Pi\\\"lot\\u0009\","
                              "\"twoCharCode\":\"AL\",\"messages\":[\"3 Char Code not 3 Chars.\",\"Not Pilot or "
                              "Cabin.\"]}\n");

    // As many objects as check prints lines, for the sample.
    const auto lines = RunProgram({kExe, "check", kSample});
    const auto objects = RunProgram({kExe, "check", kSample, "--json"});
    EXPECT_EQ(std::count(objects.out.begin(), objects.out.end(), '\n'),
              std::count(lines.out.begin(), lines.out.end(), '\n'));
    EXPECT_EQ(objects.exitCode, lines.exitCode);
}

}  // namespace
}  // namespace zorozod
