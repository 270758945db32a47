#include "base/TextLines.h"

#include "TestSupport.h"
#include "base/Error.h"
#include "base/FileRead.h"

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

TEST(ReadWholeFile, AFileWhoseFirstLineDecidesIsNotReadBeyondIt) {
    test::TempDir dir;
    const std::string path = dir.file("big.box");
    // a first line that is not the one wanted, then 4 GiB of nothing (a sparse file)
    test::WriteFile(path, "#HEADINGBEGIN#\r\nthe rest is never read");
    std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
    const TextRules toolbox = LinesStartingWith("CVToolBox");
    const std::string bytes = ReadWholeFile(path, nullptr, toolbox);
    EXPECT_LE(bytes.size(), std::size_t{1} << 16);
    EXPECT_EQ(bytes.substr(0, 16), "#HEADINGBEGIN#\r\n");
    // the same with a first line that does not end within the first bytes, or ends at a NUL
    struct Case {
        std::string first;
        bool decides;
    };
    for (const Case& c : std::vector<Case>{{"CVToolBox\r\n", false},
                                           {"CVToolBox", false},
                                           {"CVToolBoxes\n", true},
                                           {"\r\nCVToolBox", true},
                                           {std::string("CV\0ToolBox", 10), true},
                                           {std::string(70000, 'x'), false}}) {
        SCOPED_TRACE(c.first.substr(0, 20));
        EXPECT_EQ(FirstLineIsNot(c.first, "CVToolBox"), c.decides);
    }
    // a file that is what the reader wants is read whole
    test::WriteFile(path, "CVToolBox\r\n" + std::string(100000, 'a'));
    EXPECT_EQ(ReadWholeFile(path, nullptr, toolbox).size(), 11u + 100000u);
    // up to the NUL that ends its text: 4 GiB of NULs after it are never read
    test::WriteFile(path, "CVToolBox\r\n" + std::string(100000, 'a'));
    std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
    FileStamp stamp;
    EXPECT_EQ(ReadWholeFile(path, &stamp, toolbox), "CVToolBox\r\n" + std::string(100000, 'a'));
    EXPECT_TRUE(stamp.upToNul);
    EXPECT_EQ(stamp.size, std::uint64_t{4} << 30);
    EXPECT_EQ(stamp.digest, DigestOf("CVToolBox\r\n" + std::string(100000, 'a')));
    // a stamp that only tells which file was read goes without the digest
    TextRules identity = toolbox;
    identity.digest = false;
    FileStamp which;
    EXPECT_EQ(ReadWholeFile(path, &which, identity).size(), 11u + 100000u);
    EXPECT_EQ(which.digest, 0u);
    which.digest = stamp.digest;
    EXPECT_EQ(which, stamp);
}

#ifndef _WIN32
TEST(ReadWholeFile, OnlyRegularFilesAreReadAndOpeningNeverWaits) {
    test::TempDir dir;
    const std::string fifo = dir.file("report.LIS");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test::WriteFile(dir.file("Pilots.box"), "CVToolBox");
    ASSERT_EQ(::symlink(dir.file("Pilots.box").c_str(), dir.file("link.box").c_str()), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{{fifo, "Not a regular file"},
                                           {"/dev/zero", "Not a regular file"},
                                           {dir.path().string(), "Is a directory"},
                                           {dir.file("gone"), "No such file or directory"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(CanOpenForReading(c.path));
        try {
            ReadWholeFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const ZoroZodError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + c.path);
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
    EXPECT_TRUE(CanOpenForReading(dir.file("link.box")));  // a link to a file is that file
    EXPECT_EQ(ReadWholeFile(dir.file("link.box")), "CVToolBox");
}

TEST(ReadWholeFile, AFileLargerThanMemoryCanHoldIsNotReadAtAll) {
    test::TempDir dir;
    const std::string path = dir.file("huge.box");
    test::WriteFile(path, "CVToolBox\r\n");
    std::filesystem::resize_file(path, std::uintmax_t{1} << 40);  // 1 TiB, sparse
    ASSERT_LT(MemoryForFiles(), std::uint64_t{1} << 40);
    EXPECT_THROW(ReadWholeFile(path), std::bad_alloc);
    EXPECT_THROW(ReadWholeFile(path, nullptr, LinesStartingWith("CVToolBox")), std::bad_alloc);
}
#endif

}  // namespace
}  // namespace zorozod
