#include "base/TextLines.h"

#include "TestSupport.h"
#include "base/Error.h"
#include "base/FileRead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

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

// The rules as written, a byte at a time: what the reader that finds the
// breaks 64 bytes at a time must give.
std::vector<std::string> LinesByteByByte(const std::string& text) {
    std::vector<std::string> lines;
    const std::size_t n = std::min(text.find('\0'), text.size());
    for (std::size_t start = 0; start < n;) {
        std::size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (end < n && text[end] == '\r' && start < n && text[start] == '\n') ++start;
    }
    return lines;
}

TEST(SplitLines, BreaksAndNulsAtTheEdgesOf64BytesAreCutAsElsewhere) {
    // Each kind of break and a NUL put just before, at and after every
    // 64th byte, in texts that end there or go on.
    const std::vector<std::string> marks = {"\r", "\n", "\r\n", "\n\r", "\r\r\n", std::string(1, '\0'), "\r\0"s};
    int cases = 0;
    for (const std::size_t length : {62u, 63u, 64u, 65u, 127u, 128u, 129u, 200u})
        for (const std::size_t at : {0u, 1u, 62u, 63u, 64u, 65u, 126u, 127u, 128u})
            for (const std::string& mark : marks) {
                if (at > length) continue;
                std::string text(length, 'x');
                text.replace(at, std::min(mark.size(), length - at), mark.substr(0, length - at));
                if (at >= 3) text[at - 3] = '\n';  // a short line before
                std::vector<std::string> got;
                for (const std::string_view line : SplitLines(text)) got.emplace_back(line);
                ASSERT_EQ(got, LinesByteByByte(text)) << "length " << length << ", at " << at;
                // LineAt, from each line's start, agrees on a text without a NUL
                std::size_t start = 0;
                if (text.find('\0') == std::string::npos) {
                    for (const std::string& line : got) ASSERT_EQ(LineReader::LineAt(text, start), line);
                }
                ++cases;
            }
    EXPECT_GT(cases, 300);  // the loops above ran
}

// A text of up to `maxLength` letters and breaks of every kind, and NULs
// among them when `nuls`.
std::string RandomBreaks(std::mt19937& rng, std::size_t maxLength, bool nuls) {
    const std::string alphabet("ab\r\n\r\n\0", 7);
    std::string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), 'a');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<int>(0, nuls ? 6 : 5)(rng)];
    return text;
}

TEST(SplitLines, RandomTextsOfBreaksAndNulsAreCutByTheRules) {
    std::mt19937 rng(2809);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomBreaks(rng, 300, round % 3 == 0);  // a third of them with NULs
        std::vector<std::string> got;
        for (const std::string_view line : SplitLines(text)) got.emplace_back(line);
        ASSERT_EQ(got, LinesByteByByte(text)) << "round " << round;
    }
}

TEST(ReadWholeFileBytes, GivesWhatReadWholeFileGives) {
    test::TempDir dir;
    const std::string path = dir.file("f.box");
    const TextRules toolbox = LinesStartingWith("CVToolBox");
    const std::vector<std::string> contents = {
        "",
        "CVToolBox\r\nv001",
        "a\0\xff\r\n"s,
        "CVToolBox\r\n" + std::string(100000, 'a') + "\0rest"s,
        "#HEADINGBEGIN#\r\n" + std::string(100000, 'b'),    // refused on its first bytes
        "CVToolBox\r\n" + std::string((3 << 20) + 5, 'c'),  // beyond a huge page
    };
    for (const std::string& content : contents) {
        test::WriteFile(path, content);
        for (const TextRules& rules : {TextRules{}, toolbox}) {
            EXPECT_EQ(ReadWholeFileBytes(path, rules).view(), ReadWholeFile(path, nullptr, rules))
                << content.substr(0, 20);
        }
    }
    EXPECT_THROW(ReadWholeFileBytes(dir.file("missing")), ZoroZodError);
    EXPECT_THROW(ReadWholeFileBytes(dir.path().string()), ZoroZodError);
}

// All of a file's text in pieces of up to `piece` bytes.
std::string Pieces(const std::string& path, const TextRules& rules, std::size_t piece) {
    FilePieces file(path, rules);
    std::string text, buffer(piece, '\0');
    while (const std::size_t got = file.read(buffer.data(), piece)) text.append(buffer, 0, got);
    return text;
}

TEST(FilePieces, GiveTheTextThatReadWholeFileGives) {
    test::TempDir dir;
    const std::string path = dir.file("f.box");
    const TextRules toolbox = LinesStartingWith("CVToolBox");
    struct Case {
        std::string content;
        std::uintmax_t sparseTo;  // NULs added to this length, taking no room on the disk
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"CVToolBox\r\nv001", 0},
        {"a\0\xff\r\n"s, 0},
        {"CVToolBox\r\n" + std::string(100000, 'a') + "\0rest"s, 0},
        {"#HEADINGBEGIN#\r\n" + std::string(100000, 'b'), 0},                  // refused on its first bytes
        {"#HEADINGBEGIN#\r\n\0"s, std::uintmax_t{4} << 30},                    // the same, never read beyond them
        {"CVToolBox\r\n" + std::string(70000, 'c'), std::uintmax_t{4} << 30},  // read to the NUL that ends it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 20));
        test::WriteFile(path, c.content);
        if (c.sparseTo > 0) std::filesystem::resize_file(path, c.sparseTo);
        for (const TextRules& rules : {TextRules{}, toolbox}) {
            if (c.sparseTo > 0 && !rules.endsAtNul) continue;  // 4 GiB of NULs
            std::string whole = ReadWholeFile(path, nullptr, rules);
            if (rules.endsAtNul) whole = whole.substr(0, whole.find('\0'));
            for (const std::size_t piece : {std::size_t{1} << 16, std::size_t{4093}}) {
                ASSERT_EQ(Pieces(path, rules, piece), whole) << piece;
            }
        }
    }
}

// The lines of a file taken `count` at a time, its bytes read `piece` at a time.
std::vector<std::string> LinesInPieces(const std::string& path, std::size_t piece, std::size_t count) {
    TextRules text;
    text.endsAtNul = true;
    FilePieces file(path, text);
    FileLines reader(file, piece);
    std::vector<std::string> lines;
    std::vector<std::string_view> taken(count);
    for (;;) {
        const std::size_t got = reader.take(taken.data(), count);
        lines.insert(lines.end(), taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < count) return lines;
    }
}

TEST(FileLines, TakeTheLinesOfTheWholeTextWhateverThePieces) {
    // Breaks of every kind and NULs, in texts whose lines may be longer
    // than a piece; CR LF cut between two pieces among them.
    test::TempDir dir;
    const std::string path = dir.file("lines.box");
    std::mt19937 rng(1312);
    for (int round = 0; round < 400; ++round) {
        std::string text = RandomBreaks(rng, 400, round % 4 == 0);  // a quarter of them with NULs
        if (round % 10 == 0) text.insert(text.size() / 2, std::string(3000, 'x'));
        test::WriteFile(path, text);
        const std::vector<std::string> expected = LinesByteByByte(text);
        for (const std::size_t piece : {1u, 2u, 3u, 7u, 64u, 100u, 5000u})
            for (const std::size_t count : {1u, 5u, 13u})
                ASSERT_EQ(LinesInPieces(path, piece, count), expected)
                    << "round " << round << ", pieces of " << piece << ", " << count << " at a time";
    }
}

TEST(FileBytes, GrowsKeepingItsBytes) {
    FileBytes bytes;
    bytes.resize(5);
    std::memcpy(bytes.data(), "abcde", 5);
    bytes.resize(std::size_t{5} << 20);
    bytes.data()[(std::size_t{5} << 20) - 1] = 'z';
    EXPECT_EQ(bytes.view().substr(0, 5), "abcde");
    EXPECT_EQ(bytes.view().back(), 'z');
    bytes.resize(6);
    EXPECT_EQ(bytes.view().substr(0, 5), "abcde");
    FileBytes moved = std::move(bytes);
    EXPECT_EQ(moved.view().substr(0, 5), "abcde");
    EXPECT_EQ(bytes.size(), 0u);
}

TEST(FileBytes, GivesBackItsFirstBytesKeepingTheOthers) {
    const std::size_t size = std::size_t{5} << 20, given = (std::size_t{3} << 20) + 100;
    FileBytes bytes;
    bytes.resize(size);
    for (std::size_t i = 0; i < size; ++i) bytes.data()[i] = static_cast<char>('a' + i % 26);
    const std::string kept(bytes.view().substr(given));
    bytes.release(given);
    EXPECT_EQ(bytes.view().substr(given), kept);
    bytes.release(4096);  // fewer: nothing more goes
    EXPECT_EQ(bytes.view().substr(given), kept);
    // All of them, past the end too; they can be written again, and grown.
    bytes.release(size + 1);
    EXPECT_EQ(bytes.size(), size);
    std::memcpy(bytes.data() + size - 5, "again", 5);
    bytes.resize(size * 2);
    EXPECT_EQ(bytes.view().substr(size - 5, 5), "again");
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
        const std::vector<std::function<void()>> readers = {[&] { ReadWholeFile(c.path); },
                                                            [&] { FilePieces pieces(c.path, {}); }};
        for (const auto& read : readers) {
            try {
                read();
                ADD_FAILURE() << "read";
            } catch (const ZoroZodError& e) {
                EXPECT_EQ(std::string(e.what()), "Cannot open file " + c.path);
                EXPECT_EQ(e.reason(), c.reason);
            }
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
    EXPECT_THROW(FilePieces(path, LinesStartingWith("CVToolBox")), std::bad_alloc);
}
#endif

}  // namespace
}  // namespace zorozod
