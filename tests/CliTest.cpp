// The zorozod tool, run as a program on small files.
#include "TestSupport.h"
#include "file/LocaleDates.h"
#include "file/ToolBoxFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#ifndef _WIN32
#include <csignal>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace zorozod {
namespace {

using test::RunProgram;

const std::string kExe = ZOROZOD_EXE;
const std::string kSample = std::string(ZOROZOD_EXAMPLES) + "/sample.box";
const std::string kFixtures = std::string(ZOROZOD_FIXTURES) + "/cli/";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

TEST(Cli, CheckPrintsEachFaultyRowOfTheSample) {
    const auto result = RunProgram({kExe, "check", kSample});
    EXPECT_EQ(result.exitCode, 1);
    // FILE:ROW: TEXT, the path as given and the Errors text without its final space
    const std::string expected = test::ReadFile(kFixtures + "sample.check.out");
    std::string got = result.out;
    const std::string prefix = kSample + ":";
    for (std::size_t at; (at = got.find(prefix)) != std::string::npos;)
        got.replace(at, prefix.size(), "examples/sample.box:");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(result.err, "");
}

TEST(Cli, CheckOfAValidFilePrintsNothing) {
    test::TempDir dir;
    AbsenceTable table;
    table.appendRow(test::ValidRow("ANL", "AL"));
    table.appendRow(test::ValidRow("ANL", "AL", "Cabin"));
    table.setCell(1, kErrors, "stale text from an old save ");  // recomputed, not trusted
    WriteToolBoxFile(dir.file("valid.box"), table, "d");
    const auto result = RunProgram({kExe, "check", dir.file("valid.box")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

TEST(Cli, ReportPrintsTheLinesAsRead) {
    const auto result = RunProgram({kExe, "report", kSample});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, test::ReadFile(kFixtures + "sample.report.out"));
}

TEST(Cli, FilesThatAreNotToolboxesOrCannotBeReadExitWithTwo) {
    test::TempDir dir;
    test::WriteFile(dir.file("refused.box"), "CVToolBox\r\nv001\r\n");
    test::WriteFile(dir.file("huge.box"), "CVToolBox\r\nv001\r\nd\r\nNumItems\r\n99999999999\r\nEndOfFile\r\n");
    test::WriteFile(dir.file("empty.box"), "");
    const std::string refused = std::string(kNotAToolBoxMessage) + "\n";
    const std::string error = std::string(kErrorOpeningFileMessage) + "\n";
    auto damaged = [&](const std::string& name) {
        return error + "zorozod: '" + dir.file(name) +
               "' is damaged: it is empty, or it ends before its last absence\n";
    };
    // the system's own message, then the file and what is wrong with it
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.file("refused.box"), refused + "zorozod: '" + dir.file("refused.box") +
                                      "' is not a toolbox file: its first line is not CVToolBox or its last line "
                                      "is not EndOfFile\n"},
        {dir.file("huge.box"), damaged("huge.box")},
        {dir.file("empty.box"), damaged("empty.box")},
        {dir.file("missing.box"),
         error + "zorozod: cannot open '" + dir.file("missing.box") + "': No such file or directory\n"},
        {dir.path().string(), error + "zorozod: cannot open '" + dir.path().string() + "': Is a directory\n"},
    };
    for (const std::string command : {"check", "report"}) {
        for (const auto& [path, message] : cases) {
            const auto result = RunProgram({kExe, command, path});
            EXPECT_EQ(result.exitCode, 2) << command << " " << path;
            EXPECT_EQ(result.err, message) << command << " " << path;
            EXPECT_EQ(result.out, "") << command << " " << path;
        }
    }
}

TEST(Cli, HelpAndVersionAnswerOnStandardOutput) {
    const auto help = RunProgram({kExe, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: zorozod", 0), 0u);
    EXPECT_EQ(help.err, "");
    for (const std::string status : {"0", "1", "2", "3", "4", "5", "64", "74"})
        EXPECT_NE(help.out.find("\n  " + status + " "), std::string::npos) << "exit status " << status;
    for (const auto& args : std::vector<std::vector<std::string>>{{kExe, "-h"}, {kExe, "check", "x.box", "-h"}}) {
        const auto result = RunProgram(args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, help.out);
    }
    const auto version = RunProgram({kExe, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "zorozod 2007.05.01\n");
}

TEST(Cli, AWrongCallSaysWhatIsWrongThenTheUsage) {
    const std::string usage = RunProgram({kExe, "--help"}).out;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"check"}, "check needs at least one FILE"},
        {{"report", "a.box", "b.box"}, "report takes one FILE"},
        {{"sync", "a.box"}, "sync takes a FILE and a REPORT"},
        {{"check", "a.box", "-o", "x.box"}, "-o is not an option of check"},
        {{"-x", "check", "a.box"}, "unknown option '-x'"},
        {{"sync", "a.box", "r.LIS", "-o"}, "-o needs a file"},
        {{"sync", "a.box", "r.LIS", "-o", "x", "-o", "y"}, "-o is given twice"},
    };
    for (const auto& [words, message] : cases) {
        std::vector<std::string> args = {kExe};
        args.insert(args.end(), words.begin(), words.end());
        const auto result = RunProgram(args);
        EXPECT_EQ(result.exitCode, 64) << message;
        EXPECT_EQ(result.err, "zorozod: " + message + "\n" + usage);
        EXPECT_EQ(result.out, "");
    }
}

TEST(Cli, CheckTakesSeveralFilesAndGoesOnPastOneItCannotRead) {
    test::TempDir dir;
    const std::string faults = Replaced(test::ReadFile(kFixtures + "sample.check.out"), "examples/sample.box", kSample);
    const auto valid = RunProgram({kExe, "check", kSample, kSample});
    EXPECT_EQ(valid.exitCode, 1);
    EXPECT_EQ(valid.out, faults + faults);
    const auto missing = RunProgram({kExe, "check", dir.file("missing.box"), kSample});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, faults);
    // after --, a name that begins with a dash is a file
    test::WriteFile(dir.file("-dash.box"), test::ReadFile(kSample));
    const auto dash = RunProgram({kExe, "check", "--", "-dash.box"}, -1, 0, dir.path().string());
    EXPECT_EQ(dash.exitCode, 1) << dash.err;
    EXPECT_EQ(dash.out, Replaced(faults, kSample, "-dash.box"));
}

TEST(Cli, TheSampleIsInTheWritersOwnForm) {
    const std::string bytes = test::ReadFile(kSample);
    const ToolBoxReadResult read = ParseToolBoxText(bytes);
    ASSERT_EQ(read.outcome, ToolBoxReadOutcome::Loaded);
    EXPECT_EQ(read.table.absenceCount(), 12);
    EXPECT_EQ(FormatToolBoxFile(read.table, "11-12-2026 09:30:00"), bytes);
}

}  // namespace
}  // namespace zorozod

namespace zorozod {
namespace {

class CliSync : public testing::Test {
protected:
    test::TempDir dir;
    const std::string fixture = kFixtures + "../sync/merge/";
    std::string table = dir.file("table.box");
    void SetUp() override { test::WriteFile(table, test::ReadFile(fixture + "table.box")); }
};

#ifndef _WIN32
// The tool writes the date line in the user's patterns, taken from the
// locale as the editor takes them, so one save time gives one date line and
// one backup name from either.
TEST_F(CliSync, TheDateLineFollowsTheUsersLocaleAsTheEditorsDoes) {
    for (const std::string locale : {"C.UTF-8", "POSIX"}) {
        SCOPED_TRACE(locale);
        const auto sync = test::RunProgram({"/usr/bin/env", "LC_ALL=" + locale, kExe, "sync", table,
                                            fixture + "report.LIS", "-o", dir.file("out.box")});
        ASSERT_EQ(sync.exitCode, 0) << sync.err;
        const std::string line = std::string(SplitLines(test::ReadFile(dir.file("out.box"))).at(2));
        const char* before = std::getenv("LC_ALL");
        const std::string saved = before ? before : "";
        ::setenv("LC_ALL", locale.c_str(), 1);
        const DatePatterns patterns = LocaleDatePatterns();
        if (before) ::setenv("LC_ALL", saved.c_str(), 1);
        else ::unsetenv("LC_ALL");
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        const SaveTime today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 12, 0, 0};
        EXPECT_EQ(line.substr(0, line.find(' ')), FormatShortDate(today, patterns.shortDate));
        EXPECT_EQ(patterns.shortDate, "MM/dd/yy");  // the C library's own for these locales
    }
}
#endif

TEST_F(CliSync, WritesTheMergedTableAndPrintsTheLogNotesFirst) {
    const std::string out = dir.file("out.box");
    const auto result = RunProgram({kExe, "sync", table, fixture + "report.LIS", "-o", out});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, Replaced(test::ReadFile(fixture + "expected.log"), "@REPORT@", fixture + "report.LIS"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(RunProgram({kExe, "report", out}).out, test::ReadFile(fixture + "expected.report"));
    // every row validated: the Errors cells are what a check finds
    const ToolBoxReadResult read = ReadToolBoxFile(out);
    ASSERT_EQ(read.outcome, ToolBoxReadOutcome::Loaded);
    for (int r = 1; r <= read.table.absenceCount(); ++r) EXPECT_EQ(read.table.cell(r, kErrors), "");
    EXPECT_EQ(test::ReadFile(table), test::ReadFile(fixture + "table.box"));  // -o leaves FILE alone
    // without -o the result replaces FILE, and no backup is made
    EXPECT_EQ(RunProgram({kExe, "sync", table, fixture + "report.LIS"}).exitCode, 0);
    EXPECT_EQ(ReadToolBoxFile(table).table, read.table);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.box", "table.box"}));
}

TEST_F(CliSync, AReportThatIsNotValidOrBreaksOffWritesNothing) {
    test::WriteFile(dir.file("not.LIS"), "#HEADINGBEGIN# \r\n#\r\n");
    const auto notValid = RunProgram({kExe, "sync", table, dir.file("not.LIS")});
    EXPECT_EQ(notValid.exitCode, 3);
    EXPECT_EQ(notValid.err, "File Not Valid. Transaction Reports must begin with #HEADINGBEGIN#\nzorozod: '" +
                                dir.file("not.LIS") + "' is not a transaction code report\n");
    EXPECT_EQ(notValid.out, "");

    std::string broken = test::ReadFile(fixture + "report.LIS");
    broken.insert(broken.find("RSV"), "\r\n");  // an empty line in the record block
    test::WriteFile(dir.file("broken.LIS"), broken);
    const auto error = RunProgram({kExe, "sync", table, dir.file("broken.LIS"), "-o", dir.file("out.box")});
    EXPECT_EQ(error.exitCode, 4);
    EXPECT_EQ(error.err,
              "Error in LIS File.\nzorozod: '" + dir.file("broken.LIS") + "' breaks off before its last record line\n");
    EXPECT_EQ(error.out, "Processing Transaction Codes from " + dir.file("broken.LIS") + "\nSynchronized Code SK\n");

    const auto missing = RunProgram({kExe, "sync", table, dir.file("missing.LIS")});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_EQ(missing.err, "Error in LIS File.\nzorozod: cannot open '" + dir.file("missing.LIS") +
                               "': No such file or directory\n");
    EXPECT_EQ(missing.out, "");

    test::WriteFile(dir.file("refused.box"), "not a toolbox\r\n");
    const auto refused = RunProgram({kExe, "sync", dir.file("refused.box"), fixture + "report.LIS"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(
        refused.err.rfind(
            std::string(kNotAToolBoxMessage) + "\nzorozod: '" + dir.file("refused.box") + "' is not a toolbox file", 0),
        0u);

    const auto unwritable = RunProgram({kExe, "sync", table, fixture + "report.LIS", "-o", dir.file("gone/out.box")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err, "Cannot create file " + dir.file("gone/out.box") + "\nzorozod: cannot write '" +
                                  dir.file("gone/out.box") + "': No such file or directory\n");

    EXPECT_EQ(test::ReadFile(table), test::ReadFile(fixture + "table.box"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"broken.LIS", "not.LIS", "refused.box", "table.box"}));
}

TEST_F(CliSync, OptionsStandBeforeOrAfterTheFiles) {
    for (const auto& order :
         std::vector<std::vector<std::string>>{{"sync", table, fixture + "report.LIS", "-o", dir.file("a.box")},
                                               {"-o", dir.file("b.box"), "sync", table, fixture + "report.LIS"},
                                               {"sync", "-o", dir.file("c.box"), table, fixture + "report.LIS"}}) {
        std::vector<std::string> args = {kExe};
        args.insert(args.end(), order.begin(), order.end());
        const auto result = RunProgram(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    const std::string a = RunProgram({kExe, "report", dir.file("a.box")}).out;
    EXPECT_EQ(a, test::ReadFile(fixture + "expected.report"));
    EXPECT_EQ(RunProgram({kExe, "report", dir.file("b.box")}).out, a);
    EXPECT_EQ(RunProgram({kExe, "report", dir.file("c.box")}).out, a);
}

TEST_F(CliSync, DashWritesTheResultToStandardOutputAndTheLogToStandardError) {
    const auto result =
        RunProgram({kExe, "sync", table, fixture + "report.LIS", "-o", "-"}, -1, 0, dir.path().string());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const ToolBoxReadResult read = ParseToolBoxText(result.out);
    ASSERT_EQ(read.outcome, ToolBoxReadOutcome::Loaded);
    EXPECT_EQ(read.table.absenceCount(), 3);
    EXPECT_EQ(result.err, Replaced(test::ReadFile(fixture + "expected.log"), "@REPORT@", fixture + "report.LIS"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"table.box"});  // no file named "-"
    EXPECT_EQ(test::ReadFile(table), test::ReadFile(fixture + "table.box"));
}

}  // namespace
}  // namespace zorozod

namespace zorozod {
namespace {

// Faults while the tool writes its result: the old file stays as it was, the
// tool says what failed and its exit status tells the truth.
#ifndef _WIN32
TEST(CliFaults, AWriteThatFailsPartWayKeepsTheOldFile) {
    test::TempDir dir;
    const std::string fixture = kFixtures + "../sync/merge/";
    const std::string table = dir.file("table.box");
    test::WriteFile(table, test::ReadFile(fixture + "table.box"));
    // Results of some hundred KiB, written as they are made: the write fails
    // after the first pieces have gone into the temporary file.
    AbsenceTable many;
    for (int r = 0; r < 3000; ++r) many.appendRow(test::ValidRow("A" + std::to_string(r % 100), std::to_string(r)));
    WriteToolBoxFile(dir.file("many.box"), many, "d");
    ASSERT_EQ(RunProgram({kExe, "export", dir.file("many.box"), "-o", dir.file("many.csv")}).exitCode, 0);
    test::WriteFile(dir.file("list.csv"), "the old list");
    test::WriteFile(dir.file("back.box"), "the old toolbox");
    struct Case {
        std::vector<std::string> call;
        std::string out;
        long limit;
    };
    const std::vector<Case> cases = {
        {{kExe, "sync", table, fixture + "report.LIS"}, table, 200},
        {{kExe, "export", dir.file("many.box"), "-o", dir.file("list.csv")}, dir.file("list.csv"), 100000},
        {{kExe, "import", dir.file("many.csv"), "-o", dir.file("back.box")}, dir.file("back.box"), 100000},
    };
    const std::vector<std::string> entries = dir.entries();
    for (const Case& c : cases) {
        const std::string before = test::ReadFile(c.out);
        const auto result = RunProgram(c.call, c.limit);
        EXPECT_EQ(result.exitCode, 1) << c.call[1];
        EXPECT_EQ(result.err, "Stream write error\nzorozod: cannot write '" + c.out + "': File too large\n");
        EXPECT_EQ(result.out, "") << c.call[1];
        EXPECT_EQ(test::ReadFile(c.out), before) << c.call[1];
        EXPECT_EQ(dir.entries(), entries) << c.call[1];  // no temporary file left
    }
    EXPECT_GT(test::ReadFile(dir.file("many.csv")).size(), 100000u);
}

TEST(CliFaults, ADeviceOrAFifoIsWrittenAsAStreamAndNeverReplaced) {
    const std::string fixture = kFixtures + "../sync/merge/";
    const std::string table = fixture + "table.box";
    const auto null = RunProgram({kExe, "sync", table, fixture + "report.LIS", "-o", "/dev/null"});
    EXPECT_EQ(null.exitCode, 0) << null.err;
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    const auto full = RunProgram({kExe, "sync", table, fixture + "report.LIS", "-o", "/dev/full"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "Stream write error\nzorozod: cannot write '/dev/full': No space left on device\n");
    EXPECT_EQ(full.out, "");
    // a FIFO with a reader at its other end: the reader gets the toolbox
    test::TempDir dir;
    const std::string fifo = dir.file("pipe.box");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        std::ifstream in(fifo, std::ios::binary);
        std::ofstream(dir.file("received.box"), std::ios::binary) << in.rdbuf();
        ::_exit(0);
    }
    EXPECT_EQ(RunProgram({kExe, "sync", table, fixture + "report.LIS", "-o", fifo}).exitCode, 0);
    ::waitpid(reader, nullptr, 0);
    EXPECT_EQ(ReadToolBoxFile(dir.file("received.box")).outcome, ToolBoxReadOutcome::Loaded);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// (A sanitizer reserves more address space than any limit here leaves.)
TEST(CliFaults, MemoryGrowsWithTheFileAndRunningOutOfItIsAnErrorNotAnAbort) {
    test::TempDir dir;
    // 1,200 identical absences: each one's Errors text names the 1,199
    // others twice, 66 MB of text in all from a file of 79 KB.
    constexpr int kRows = 1200;
    AbsenceTable table;
    for (int i = 0; i < kRows; ++i) table.appendRow(test::ValidRow("ANL", "AL"));
    const std::string box = dir.file("same.box");
    WriteToolBoxFile(box, table, "d");
    const std::string before = test::ReadFile(box);
    constexpr long kLimit = 48L << 20;  // ulimit -v 49152

    // check writes each row's text as it finds it: what it holds stays
    // proportional to the file.
    const auto check = RunProgram({kExe, "check", box}, -1, 0, {}, kLimit);
    EXPECT_EQ(check.exitCode, 1) << check.err;
    std::string messages;
    for (int i = 1; i < kRows; ++i) messages += "Duplicate 3 Char Code. ";
    for (int i = 1; i < kRows; ++i) messages += "Duplicate 2 Char Code. ";
    messages.pop_back();
    std::string expected;
    for (int r = 1; r <= kRows; ++r) expected += box + ":" + std::to_string(r) + ": " + messages + "\n";
    EXPECT_TRUE(check.out == expected) << "check printed " << check.out.size() << " bytes, not " << expected.size();

    // sync writes the 66 MB as it makes them, under the same limit.
    std::string record(141, ' ');
    record.replace(0, 3, "ANL");
    record[6] = 'P';
    record.replace(26, 5, "07:30");
    record.replace(59, 12, "Annual Leave");
    record.replace(80, 2, "AL");
    record.replace(130, 5, "08:00");
    record.replace(136, 5, "17:00");
    test::WriteFile(dir.file("keep.LIS"), "#HEADINGBEGIN#\r\nREPORT\r\n#\r\n" + record + "\r\n#END\r\n");
    const auto streamed =
        RunProgram({kExe, "sync", box, dir.file("keep.LIS"), "-o", dir.file("out.box")}, -1, 0, {}, kLimit);
    EXPECT_EQ(streamed.exitCode, 0) << streamed.err;
    EXPECT_GT(test::ReadFile(dir.file("out.box")).size(), expected.size());
    std::filesystem::remove(dir.file("out.box"));

    // A file with a second link is written in place, so sync must hold the
    // 66 MB it writes: it says so, writes nothing, and blames neither file.
    ASSERT_EQ(::link(box.c_str(), dir.file("same-link.box").c_str()), 0);
    const auto sync = RunProgram({kExe, "sync", box, dir.file("keep.LIS")}, -1, 0, {}, kLimit);
    EXPECT_EQ(sync.exitCode, 5);
    EXPECT_EQ(sync.err, "zorozod: not enough memory to finish\n");
    EXPECT_EQ(sync.out, "");
    EXPECT_EQ(test::ReadFile(box), before);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3u) << "no temporary file is left";

    // Without the limit the same sync goes through.
    const auto free = RunProgram({kExe, "sync", box, dir.file("keep.LIS")});
    EXPECT_EQ(free.exitCode, 0) << free.err;
    EXPECT_GT(test::ReadFile(dir.file("same-link.box")).size(), expected.size());
}
#endif

// Among the files of a check, one that no one writes to (a FIFO), one that
// never ends (a device) and one larger than memory: the check says so of
// that file at once and goes on with the next.
TEST(CliFaults, CheckGoesOnPastAFileItMustNotReadWhole) {
    test::TempDir dir;
    WriteToolBoxFile(dir.file("a.box"), test::Table({test::ValidRow("AN", "AL")}), "d");
    WriteToolBoxFile(dir.file("z.box"), test::Table({test::ValidRow("ZZZ", "Z")}), "d");
    const std::string faults = "a.box:1: 3 Char Code not 3 Chars.\nz.box:1: 2 Char Code not 2 Chars.\n";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool kLimited = false;  // a sanitizer reserves more address space than any limit here leaves
#else
    constexpr bool kLimited = true;
#endif
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string said;  // on standard error
        int status;
        bool needsLimit;  // without a memory limit a fault would take the machine's memory
    };
    const std::vector<Case> cases = {
        {"fifo.box", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "zorozod: cannot open 'fifo.box': Not a regular file\n", 2, false},
        {"zero.box", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
         "zorozod: cannot open 'zero.box': Not a regular file\n", 2, true},
        {"huge.box",
         [](const std::string& p) {
             test::WriteFile(p, "CVToolBox\r\nv001\r\n");
             std::filesystem::resize_file(p, std::uintmax_t{1} << 30);  // takes no room on the disk
         },
         "not enough memory", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsLimit && !kLimited) continue;
        c.make(dir.file(c.name));
        // a time limit only a hang reaches
        const auto result = RunProgram({kExe, "check", "a.box", c.name, "z.box"}, -1, 30, dir.path().string(),
                                       kLimited ? 64L << 20 : -1);
        if (result.timedOut) {
            ADD_FAILURE() << "check waited for " << c.name << " until it was ended";
            continue;
        }
        EXPECT_EQ(result.exitCode, c.status) << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_EQ(result.out, faults) << "the files after it are checked";
    }
}
#endif

TEST(CliFaults, AFolderThatVanishedOrIsAFileWritesNothing) {
    test::TempDir dir;
    const std::string fixture = kFixtures + "../sync/merge/";
    std::filesystem::create_directory(dir.path() / "gone");
    test::WriteFile(dir.file("gone/table.box"), test::ReadFile(fixture + "table.box"));
    const std::string table = dir.file("gone/table.box");
    const std::string copy = test::ReadFile(table);
    test::WriteFile(dir.file("plain"), "a file");
    for (const auto& [out, reason] : std::vector<std::pair<std::string, std::string>>{
#ifdef _WIN32
             {dir.file("plain/out.box"), "No such file or directory"},  // the system tells no more
#else
             {dir.file("plain/out.box"), "Not a directory"},
#endif
             {dir.file("vanished/out.box"), "No such file or directory"}}) {
        const auto result = RunProgram({kExe, "sync", table, fixture + "report.LIS", "-o", out});
        EXPECT_EQ(result.exitCode, 1) << out;
        EXPECT_EQ(result.err, "Cannot create file " + out + "\nzorozod: cannot write '" + out + "': " + reason + "\n");
    }
    std::filesystem::remove_all(dir.path() / "gone");
    const auto result = RunProgram({kExe, "sync", table, fixture + "report.LIS"});
    EXPECT_EQ(result.exitCode, 2);  // the file itself has gone
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"plain"});
}

}  // namespace
}  // namespace zorozod

namespace zorozod {
namespace {

TEST(CliExamples, TheSampleReportAddsUpdatesAndDeletesCodesOfTheSample) {
    test::TempDir dir;
    const std::string out = dir.file("synced.box");
    const auto result = RunProgram({kExe, "sync", kSample, std::string(ZOROZOD_EXAMPLES) + "/sample.LIS", "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const std::string line : {"Deleted Code SB\n", "Added Code LC\n", "Added Code FA\n", "Synchronized Code TR\n",
                                   "Reserve Code.   Ignoring Line RES", "No 2 Char Code. Ignoring Line MED"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line;
    // the report mends the sample's two faulty rows
    const auto check = RunProgram({kExe, "check", out});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(ReadToolBoxFile(out).table.absenceCount(), 13);
}

}  // namespace
}  // namespace zorozod

namespace zorozod {
namespace {

TEST(CliNames, AFileNameInAnyScriptReachesTheSystem) {
    test::TempDir dir;
    const std::string name = "Pilotes \xc3\xa9t\xc3\xa9 \xe5\x8f\xb0.box";  // UTF-8
    const std::filesystem::path native =
        dir.path() / std::filesystem::path(reinterpret_cast<const char8_t*>(name.c_str()));
    const std::u8string utf8 = native.u8string();
    const std::string path(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    AbsenceTable table;
    table.appendRow(test::ValidRow("AN", "AL"));
    WriteToolBoxFile(path, table, "d");
    const auto result = RunProgram({kExe, "check", path});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, path + ":1: 3 Char Code not 3 Chars.\n");
    const auto synced = RunProgram({kExe, "sync", path, kFixtures + "../sync/merge/report.LIS"});
    EXPECT_EQ(synced.exitCode, 0) << synced.err;
    EXPECT_TRUE(std::filesystem::exists(native));
    EXPECT_EQ(dir.entries().size(), 1u);
}

}  // namespace
}  // namespace zorozod

#ifndef _WIN32
namespace zorozod {
namespace {

// Runs a program as RunProgram does, but with its standard output on a
// terminal of its own (a new pseudo-terminal that passes bytes as they are)
// and with only `environment`; `out` is what the terminal received.
test::ProcessResult RunOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                  const std::string& workingFolder) {
    test::ProcessResult result;
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    int err[2];
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("no terminal");
    const std::string name = ::ptsname(terminal);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int tty = ::open(name.c_str(), O_RDWR);  // the program's controlling terminal
        termios raw{};
        ::tcgetattr(tty, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(tty, TCSANOW, &raw);
        ::dup2(::open("/dev/null", O_RDONLY), 0);
        ::dup2(tty, 1);
        ::dup2(err[1], 2);
        if (::chdir(workingFolder.c_str()) != 0) ::_exit(126);
        std::vector<char*> args, env;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        env.push_back(nullptr);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
    ::close(err[1]);
    // Both until the program's side is closed; a time limit that only a hang reaches.
    pollfd ends[2] = {{terminal, POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    for (int open = 2; open > 0;) {
        if (::poll(ends, 2, 60000) <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || !ends[i].revents) continue;
            char buffer[4096];
            const ssize_t n = ::read(ends[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ends[i].fd = -1;  // the end of the pipe, or EIO once the terminal has no program left
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::close(terminal);
    ::close(err[0]);
    return result;
}

// Cells come from files that anyone may have written. On a terminal they are
// shown as its text (Windows-1252 converted to the terminal's UTF-8) with the
// control characters escaped, so that no byte of a cell acts on the
// terminal; to a file or a pipe, report and the sync log give the cells'
// bytes as they are, and diff escapes the control bytes and 0x80-0x9F.
TEST(CliTerminal, ACellReachesATerminalAsTextWithItsControlsEscaped) {
    test::TempDir dir;
    // e acute, an OSC 52 (clipboard) sequence, BEL, a C0 byte, DEL, the five bytes the code page leaves
    // undefined, and three it defines among 0x80-0x9F (euro sign, single right angle quote, Y diaeresis)
    const std::string raw = "caf\xE9 \x1B]52;c;cm0gLXJmIH4=\x07 \x01 \x7F \x81\x8D\x8F\x90\x9D \x80\x9B\x9F";
    const std::string shown =
        "caf\xC3\xA9 \\x1B]52;c;cm0gLXJmIH4=\\x07 \\x01 \\x7F \\x81\\x8D\\x8F\\x90\\x9D "
        "\xE2\x82\xAC\xE2\x80\xBA\xC5\xB8";
    const std::string escaped =
        "caf\xE9 \\x1B]52;c;cm0gLXJmIH4=\\x07 \\x01 \\x7F \\x81\\x8D\\x8F\\x90\\x9D \\x80\\x9B\\x9F";
    const std::string placeholder = "PLACEHOLDER";
    const std::string report = std::string(ZOROZOD_FIXTURES) + "/sync/merge/report.LIS";
    WriteToolBoxFile(dir.file("old.box"), test::Table({test::ValidRow("ANL", "AL")}), "d");
    for (const auto& [name, text] : {std::pair<std::string, std::string>("plain", placeholder), {"odd", raw}}) {
        AbsenceCells described = test::ValidRow("ANL", "AL");
        described[kDescription] = text;
        WriteToolBoxFile(dir.file(name + "-description.box"), test::Table({described}), "d");
        // a code the report does not have: the sync deletes it and says so
        WriteToolBoxFile(dir.file(name + "-code.box"), test::Table({test::ValidRow("OLD", text)}), "d");
    }
    struct Case {
        std::string name;
        std::vector<std::string> words;  // PLACEHOLDER in a file's name: plain or odd
        std::string toFile, toTerminal;
    };
    const std::vector<Case> cases = {
        {"report", {"report", "PLACEHOLDER-description.box"}, raw, shown},
        {"the sync log", {"sync", "PLACEHOLDER-code.box", report, "-o", "out.box"}, raw, shown},
        {"diff", {"diff", "old.box", "PLACEHOLDER-description.box"}, escaped, shown},
    };
    auto call = [&](const Case& c, const std::string& which) {
        std::vector<std::string> argv = {kExe};
        for (const std::string& w : c.words) argv.push_back(Replaced(w, placeholder, which));
        return argv;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProcessResult plain = RunProgram(call(c, "plain"), -1, 60, dir.path().string());
        ASSERT_NE(plain.out.find(placeholder), std::string::npos) << plain.out << plain.err;
        // to a file
        const test::ProcessResult file = RunProgram(call(c, "odd"), -1, 60, dir.path().string());
        EXPECT_EQ(file.exitCode, plain.exitCode);
        EXPECT_EQ(file.out, Replaced(plain.out, placeholder, c.toFile));
        // to a pipe
        std::vector<std::string> piped = {"/bin/sh", "-c", "\"$@\" | cat", "sh"};
        for (const std::string& a : call(c, "odd")) piped.push_back(a);
        EXPECT_EQ(RunProgram(piped, -1, 60, dir.path().string()).out, Replaced(plain.out, placeholder, c.toFile));
        // to a terminal
        const test::ProcessResult terminal =
            RunOnTerminal(call(c, "odd"), {"LC_ALL=C.UTF-8", "TERM=xterm", "XDG_STATE_HOME=" + dir.file("state")},
                          dir.path().string());
        ASSERT_FALSE(terminal.timedOut);
        EXPECT_EQ(terminal.exitCode, plain.exitCode) << terminal.err;
        EXPECT_EQ(terminal.out, Replaced(plain.out, placeholder, c.toTerminal));
        EXPECT_EQ(terminal.out.find('\x1B'), std::string::npos) << "an escape reached the terminal";
    }
}

}  // namespace
}  // namespace zorozod
#endif
