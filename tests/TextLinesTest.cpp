#include "base/TextLines.h"

#include "TestSupport.h"
#include "base/Error.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zorozod {
namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, CutsAtEveryKindOfBreak) {
    std::vector<std::string> got;
    for (std::string_view line : SplitLines(GetParam().text)) got.emplace_back(line);
    EXPECT_EQ(got, GetParam().lines);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(Texts, SplitLinesTest,
                         testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a\r\nb", {"a", "b"}},
                                         SplitCase{"a\rb\nc\r\n", {"a", "b", "c"}}, SplitCase{"a\n", {"a"}},
                                         SplitCase{"a\n\n", {"a", ""}}, SplitCase{"\r\n", {""}},
                                         SplitCase{"\n\r", {"", ""}}, SplitCase{"a\r\r\nb", {"a", "", "b"}},
                                         SplitCase{"a\n\r\nb\r", {"a", "", "b"}},
                                         // a NUL ends the text, break or not
                                         SplitCase{"a\nb\0c\nd"s, {"a", "b"}}, SplitCase{"\0abc"s, {}},
                                         SplitCase{"a\r\0\nb"s, {"a"}}));

TEST(SplitLines, LongLinesAndManyBreaksAreKeptWhole) {
    const std::string longLine(1 << 20, 'x');
    const std::string text = longLine + "\r" + longLine + "\r" + std::string(100000, '\r');
    const auto lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 100002u);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], longLine);
    EXPECT_EQ(lines[100001], "");
}

TEST(ReadWholeFile, ReadsBytesAndFailsOnMissingFilesAndFolders) {
    test::TempDir dir;
    const std::string bytes("a\0\xff\r\n"s);
    test::WriteFile(dir.file("f"), bytes);
    EXPECT_EQ(ReadWholeFile(dir.file("f")), bytes);
    EXPECT_THROW(ReadWholeFile(dir.file("missing")), ZoroZodError);
    EXPECT_THROW(ReadWholeFile(dir.path().string()), ZoroZodError);
}

#ifndef _WIN32
TEST(ReadWholeFile, TheEditorReadsRegularFilesOnlyAndNeverWaits) {
    test::TempDir dir;
    const std::string fifo = dir.file("report.LIS");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test::WriteFile(dir.file("Pilots.box"), "CVToolBox");
    ASSERT_EQ(::symlink(dir.file("Pilots.box").c_str(), dir.file("link.box").c_str()), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path().string(), dir.file("gone")}) {
        EXPECT_FALSE(CanOpenForReading(path)) << path;
        EXPECT_EQ(test::FailureMessage([&] { ReadWholeFile(path); }), "Cannot open file " + path);
    }
    EXPECT_TRUE(CanOpenForReading(dir.file("link.box")));  // a link to a file is that file
    EXPECT_EQ(ReadWholeFile(dir.file("link.box")), "CVToolBox");
    // the tool reads what its user names, a pipe included
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        const bool wrote = fd >= 0 && ::write(fd, "CVToolBox\r\n", 11) == 11;
        ::_exit(wrote ? 0 : 1);
    }
    EXPECT_EQ(ReadWholeFile(fifo, FileKinds::Any), "CVToolBox\r\n");
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_THROW(ReadWholeFile(dir.path().string(), FileKinds::Any), ZoroZodError);
}
#endif

}  // namespace
}  // namespace zorozod
