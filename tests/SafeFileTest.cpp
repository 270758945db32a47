/*
 * Tests the file-writing layer. ReplaceFileSafely writes a whole content, or a ByteProducer's
 * pieces, so that the name holds either the old file or the complete new one, and the folder keeps
 * no other entry. WriteTarget resolves the name once, through links, and its replace writes only
 * to the file it found, failing if another file has since taken that name. The FileStamp a write
 * or read returns (digest and size) lets changedFrom and isFile tell a replaced file from changed
 * bytes. Checks of modes, links, FIFOs, sockets and size limits run only off Windows.
 */
#include "base/SafeFile.h"

#include "TestSupport.h"
#include "base/Error.h"
#include "base/FileRead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace zorozod {
namespace {

namespace fs = std::filesystem;

// Gives the message of the failure that ReplaceFileSafely throws for this path and content.
std::string MessageOf(const std::string& path, const std::string& bytes) {
    return test::FailureMessage([&] { ReplaceFileSafely(path, bytes); });
}

TEST(Digest, PiecesAddedInOrderGiveTheDigestOfTheirWhole) {
    std::string whole;
    // The bytes i*7+1 wrap around in a char, so the 300 bytes are not all alike.
    for (int i = 0; i < 300; ++i) whole += static_cast<char>(i * 7 + 1);
    // Piece sizes just below, at and above 32 and 64, as well as ones that do not divide 300, must
    // all give the same digest as the whole.
    for (const std::size_t piece : {1, 5, 31, 32, 33, 64, 100, 300}) {
        Digest digest;
        for (std::size_t at = 0; at < whole.size(); at += piece) digest.add(std::string_view(whole).substr(at, piece));
        EXPECT_EQ(digest.value(), DigestOf(whole)) << piece;
    }
    EXPECT_NE(DigestOf(whole), DigestOf(whole.substr(1)));
    // A Digest with nothing added agrees with the digest of the empty string.
    EXPECT_EQ(Digest().value(), DigestOf(""));
}

#ifndef _WIN32
// Only the permission bits; a stat that fails leaves st zeroed and gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(ReplaceFileSafely, CreatesANewFileWithTheUsualPermissions) {
    test::TempDir dir;
    const std::string path = dir.file("new.box");
    ReplaceFileSafely(path, "hello\r\n");
    EXPECT_EQ(test::ReadFile(path), "hello\r\n");
    // The umask can only be read by setting it, so it is set to 0 and put straight back; with
    // umask 022 the new file must be 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(path), 0666 & ~mask);
    // No temporary file is left beside the written one.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"new.box"});
}

#endif

TEST(ReplaceFileSafely, ReplacesTheContentWholeAndLeavesNothingElse) {
    test::TempDir dir;
    const std::string path = dir.file("old.box");
    // The old content is longer than the new, so any old bytes left past the new end would show in
    // the read.
    test::WriteFile(path, "a much longer old content than the new one");
    ReplaceFileSafely(path, "new");
    EXPECT_EQ(test::ReadFile(path), "new");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.box"});
}

TEST(ReplaceFileSafely, AFileWithTwoNamesStaysOneFile) {
    test::TempDir dir;
    test::WriteFile(dir.file("Pilots.box"), "old");
    fs::create_hard_link(dir.path() / "Pilots.box", dir.path() / "Pilots copy.box");
    // With a second name, the file is written in place rather than replaced, so the other name
    // sees the new bytes too.
    ReplaceFileSafely(dir.file("Pilots.box"), "the new content");
    EXPECT_EQ(test::ReadFile(dir.file("Pilots copy.box")), "the new content");
#ifndef _WIN32
    EXPECT_EQ(fs::hard_link_count(dir.path() / "Pilots.box"), 2u);  // the C runtime there always says 1
#endif
    ReplaceFileSafely(dir.file("Pilots copy.box"), "new");  // shorter: the rest is cut off
    EXPECT_EQ(test::ReadFile(dir.file("Pilots.box")), "new");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"Pilots copy.box", "Pilots.box"}));
}

// The name reaches the system in its native encoding through a char8_t path, and the second write
// goes over the file the first one made.
TEST(ReplaceFileSafely, FileNamesOfAnyScriptReachTheSystem) {
    test::TempDir dir;
    const std::string name = "Pilotes \xc3\xa9t\xc3\xa9 \xe5\x8f\xb0.box";  // UTF-8
    const fs::path native = dir.path() / fs::path(reinterpret_cast<const char8_t*>(name.c_str()));
    const std::u8string utf8 = native.u8string();
    const std::string path(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    ReplaceFileSafely(path, "first");
    ReplaceFileSafely(path, "second");
    EXPECT_TRUE(fs::exists(native));
    std::ifstream in(native, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "second");
    EXPECT_EQ(dir.entries().size(), 1u);
}

#ifndef _WIN32
// A replaced file keeps the mode it had (0640), not the one the umask would give a new file.
TEST(ReplaceFileSafely, ReplacesContentAndKeepsTheOldPermissions) {
    test::TempDir dir;
    const std::string path = dir.file("old.box");
    test::WriteFile(path, "a much longer old content than the new one");
    ::chmod(path.c_str(), 0640);
    ReplaceFileSafely(path, "new");
    EXPECT_EQ(test::ReadFile(path), "new");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.box"});
}

TEST(ReplaceFileSafely, WritesThroughTheSaversOwnLinksToTheFileTheyName) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "crew/2026");
    test::WriteFile(dir.file("crew/2026/real.box"), "old");
    // relative links, a link to a link, a folder link and ".." on the way
    fs::create_symlink("crew/2026/real.box", dir.path() / "link.box");
    fs::create_symlink("link.box", dir.path() / "link2.box");
    fs::create_symlink("crew", dir.path() / "team");
    fs::create_symlink("../2026/real.box", dir.path() / "crew/2026/up.box");
    struct Case {
        std::string path, found;
    };
    for (const Case& c : std::vector<Case>{{"link.box", "crew/2026/real.box"},
                                           {"link2.box", "crew/2026/real.box"},
                                           {"team/2026/real.box", "crew/2026/real.box"},
                                           {"team/2026/../2026/./real.box", "crew/2026/real.box"},
                                           {"crew/2026/up.box", "crew/2026/real.box"}}) {
        SCOPED_TRACE(c.path);
        // The target is resolved when it is made; foundPath is the real file after every link and
        // ".." on the way.
        WriteTarget target(dir.file(c.path));
        EXPECT_TRUE(target.exists());
        EXPECT_EQ(target.foundPath(), dir.file(c.found));
        target.replace("new " + c.path);
        EXPECT_EQ(test::ReadFile(dir.file("crew/2026/real.box")), "new " + c.path);
        // Only the file behind the links changes; the link itself is never replaced by a regular
        // file.
        EXPECT_TRUE(fs::is_symlink(dir.path() / "link.box"));
    }
    // a link to a name that is not there yet makes the file there
    fs::create_symlink("crew/new.box", dir.path() / "ahead.box");
    ReplaceFileSafely(dir.file("ahead.box"), "made");
    EXPECT_EQ(test::ReadFile(dir.file("crew/new.box")), "made");
    // a loop of links, a link into a file, and a link to a folder write nothing
    fs::create_symlink("loop2.box", dir.path() / "loop1.box");
    fs::create_symlink("loop1.box", dir.path() / "loop2.box");
    fs::create_symlink("crew/2026/real.box/x", dir.path() / "into.box");
    fs::create_symlink("crew", dir.path() / "folder.box");
    for (const std::string name : {"loop1.box", "into.box", "folder.box"})
        EXPECT_EQ(MessageOf(dir.file(name), "data"), "Cannot create file " + dir.file(name)) << name;
    // The refused names left the last content written, from the up.box case, untouched.
    EXPECT_EQ(test::ReadFile(dir.file("crew/2026/real.box")), "new crew/2026/up.box");
}

TEST(WriteTarget, WritesTheFileItFoundOrNothing) {
    test::TempDir dir;
    const std::string path = dir.file("Pilots.box"), copy = dir.file("copy.box");
    // one name: replaced by a new file; two names: written in place
    for (const bool twoNames : {false, true}) {
        SCOPED_TRACE(twoNames ? "two names" : "one name");
        test::WriteFile(path, "checked");
        if (twoNames) {
            ASSERT_EQ(::link(path.c_str(), dir.file("other name.box").c_str()), 0);
        }
        WriteTarget target(path);
        // another file comes to stand at the name after the check
        test::WriteFile(copy, "swapped in");
        // A different file now stands at the name that was checked.
        ASSERT_EQ(::rename(copy.c_str(), path.c_str()), 0);
        EXPECT_EQ(test::FailureMessage([&] { target.replace("new"); }), "Cannot create file " + path);
        // The file swapped in is left as it is.
        EXPECT_EQ(test::ReadFile(path), "swapped in");
        if (twoNames) {
            // The original file, still reachable by its second name, was not written either.
            EXPECT_EQ(test::ReadFile(dir.file("other name.box")), "checked");
        }
        // After the first pass there is no such name, and fs::remove then only returns false.
        fs::remove(dir.file("other name.box"));
    }
    // a name that something took after it was found empty
    const std::string fresh = dir.file("fresh.box");
    WriteTarget target(fresh);
    EXPECT_FALSE(target.exists());
    test::WriteFile(fresh, "someone else's");
    // A name found empty is not written over once another file has taken it.
    EXPECT_EQ(test::FailureMessage([&] { target.replace("new"); }), "Cannot create file " + fresh);
    EXPECT_EQ(test::ReadFile(fresh), "someone else's");
    // copy.box was renamed away in each pass, so only these two names remain.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"Pilots.box", "fresh.box"}));
}

TEST(WriteTarget, TellsAnotherFileOrAnotherContentFromTheFileItWrote) {
    test::TempDir dir;
    const std::string path = dir.file("Pilots.box");
    const FileStamp written = ReplaceFileSafely(path, "CVToolBox mine");
    EXPECT_FALSE(WriteTarget(path).changedFrom(written));
    EXPECT_TRUE(WriteTarget(path).isFile(written));
    // touched only: the same file, the same bytes
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
    EXPECT_FALSE(WriteTarget(path).changedFrom(written));
    // a byte-identical copy in its place is another file
    test::WriteFile(dir.file("copy.box"), "CVToolBox mine");
    // The same bytes in another file count as a change, and isFile tells it is not the file that
    // was written.
    fs::rename(dir.file("copy.box"), path);
    {
        WriteTarget target(path);
        EXPECT_TRUE(target.changedFrom(written));
        EXPECT_FALSE(target.isFile(written));
    }
    // the same file with other bytes of the same size
    const FileStamp again = ReplaceFileSafely(path, "CVToolBox mine");
    {
        // Same size and same file, but other bytes: changedFrom compares the content, not only the
        // identity.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file << "CVToolBox MINE";
    }
    EXPECT_TRUE(WriteTarget(path).isFile(again));
    EXPECT_TRUE(WriteTarget(path).changedFrom(again));
    // gone: simply written again
    fs::remove(path);
    // A file that is no longer there counts as unchanged, so a save simply makes it again.
    EXPECT_FALSE(WriteTarget(path).changedFrom(again));
    // a text that a NUL ends is compared up to the NUL, as it was read
    test::WriteFile(path, std::string("CVToolBox text\0padding", 23));
    FileStamp read;
    ReadWholeFile(path, &read, LinesStartingWith("CVToolBox"));
    // Zeros added past the NUL lie outside what was read, so they change nothing.
    fs::resize_file(path, 1000);
    EXPECT_FALSE(WriteTarget(path).changedFrom(read));
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file << "CVToolBox TEXT";
    }
    // A change before the NUL is a change.
    EXPECT_TRUE(WriteTarget(path).changedFrom(read));
}

#endif

TEST(ReplaceFileSafely, FilesThatCannotBeCreatedLeaveEverythingAsItWas) {
    test::TempDir dir;
    test::WriteFile(dir.file("plain"), "keep");
    fs::create_directory(dir.path() / "folder");
    // A missing folder, a file used as a folder, and a folder used as the file all fail with the
    // same message.
    for (const std::string& path : {dir.file("gone/x.box"), dir.file("plain/x.box"), dir.file("folder")}) {
        EXPECT_EQ(MessageOf(path, "data"), "Cannot create file " + path);
    }
    EXPECT_EQ(test::ReadFile(dir.file("plain")), "keep");
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
    // Nothing was made, not even a temporary file.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "plain"}));
}

#ifndef _WIN32
TEST(ReplaceFileSafely, WhatIsNoRegularFileIsNeverReplaced) {
    test::TempDir dir;
    const std::string fifo = dir.file("pipe.box");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.file("socket.box");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directory(dir.path() / "folder.box");
    struct Case {
        std::string path;
        WriteTargets targets;
        std::string outcome;
    };
    // RegularOnly refuses anything that is not a regular file. StreamsToo also lets character
    // devices through: /dev/null takes the bytes, /dev/full fails on the write, and sockets and
    // folders are still refused.
    const std::vector<Case> cases = {
        {"/dev/null", WriteTargets::RegularOnly, "Cannot create file /dev/null"},
        {fifo, WriteTargets::RegularOnly, "Cannot create file " + fifo},
        {socketPath, WriteTargets::RegularOnly, "Cannot create file " + socketPath},
        {dir.file("folder.box"), WriteTargets::RegularOnly, "Cannot create file " + dir.file("folder.box")},
        {"/dev/null", WriteTargets::StreamsToo, "written"},
        {"/dev/full", WriteTargets::StreamsToo, "Stream write error"},
        {socketPath, WriteTargets::StreamsToo, "Cannot create file " + socketPath},
        {dir.file("folder.box"), WriteTargets::StreamsToo, "Cannot create file " + dir.file("folder.box")},
    };
    for (const Case& c : cases) {
        struct stat before {};
        ASSERT_EQ(::lstat(c.path.c_str(), &before), 0);
        // A success throws nothing, so throwing "written" after the call turns it into a message
        // the table can match.
        EXPECT_EQ(test::FailureMessage([&] {
                      ReplaceFileSafely(c.path, "CVToolBox\r\n", c.targets);
                      throw ZoroZodError("written");
                  }),
                  c.outcome)
            << c.path;
        struct stat after {};
        ASSERT_EQ(::lstat(c.path.c_str(), &after), 0);
        // The same mode and inode show that nothing was put in place of the path.
        EXPECT_EQ(after.st_mode, before.st_mode) << c.path;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.path;
    }
    ::close(sock);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder.box", "pipe.box", "socket.box"}));
}

TEST(ReplaceFileSafely, AWriteThatFailsPartWayKeepsTheOldFile) {
    test::TempDir dir;
    const std::string path = dir.file("big.box");
    const std::string old(3000, 'o');
    // 1 MiB whole, or made in pieces of 4 KiB and written as they come; over
    // an old file or where none stood; a write that fails part-way, or a
    // maker that gives up part-way.
    const std::string whole(1 << 20, 'n');
    // 256 pieces of 4 KiB make the same 1 MiB as the whole.
    const ByteProducer inPieces = [](ByteSink& sink) {
        for (int i = 0; i < 256; ++i) sink.write(std::string(4096, 'n'));
    };
    const ByteProducer givingUp = [](ByteSink& sink) {
        sink.write(std::string(1 << 16, 'n'));  // as much as the limit lets through, written at once
        sink.write(std::string(4096, 'n'));
        throw std::bad_alloc();
    };
    struct Case {
        const char* name;
        bool oldFile;
        const ByteProducer* produce;  // nullptr: the whole bytes
        const char* outcome;
    };
    const std::vector<Case> cases = {
        {"whole over a file", true, nullptr, "Stream write error"},
        {"whole, a new file", false, nullptr, "Stream write error"},
        {"in pieces over a file", true, &inPieces, "Stream write error"},
        {"in pieces, a new file", false, &inPieces, "Stream write error"},
        {"given up over a file", true, &givingUp, "std::bad_alloc"},
        {"given up, a new file", false, &givingUp, "std::bad_alloc"},
    };
    for (const Case& c : cases) {
        if (c.oldFile) test::WriteFile(path, old);
        else fs::remove(path);
        // In a child process: files may grow to 64 KiB only, so writing 1 MiB fails part-way.
        auto writeTooMuch = [&] {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the process, and the file size is capped at 64 KiB.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{1 << 16, 1 << 16};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::string message;
            try {
                message = c.produce ? test::FailureMessage([&] { WriteTarget(path).replace(*c.produce); })
                                    : MessageOf(path, whole);
            } catch (const std::bad_alloc& e) {
                message = e.what();
            }
            const bool oldKept = c.oldFile ? test::ReadFile(path) == old : !fs::exists(path);
            const std::vector<std::string> left = dir.entries();
            const bool noTemp = left == (c.oldFile ? std::vector<std::string>{"big.box"} : std::vector<std::string>{});
            // The child can only report back through its exit code, so all three checks go into
            // it: the expected failure, the old file kept (or still absent), and no temporary file
            // left.
            std::exit(message == c.outcome && oldKept && noTemp ? 0 : 1);
        };
        // EXPECT_EXIT runs the lambda in a child process, so the size limit never reaches the test
        // process.
        EXPECT_EXIT(writeTooMuch(), testing::ExitedWithCode(0), "") << c.name;
        // Checked again from the parent, where no limit applies.
        if (c.oldFile) {
            EXPECT_EQ(test::ReadFile(path), old) << c.name;
        }
    }
}

#endif

TEST(ReplaceFileSafely, AContentMadeInPiecesIsWrittenAsTheWholeOfItWouldBe) {
    test::TempDir dir;
    // Pieces of every size around the ones the writer gathers or writes as they come.
    std::string whole;
    // Blocks of 0 to 200000 bytes, each of one letter chosen by the length so far, make 400807
    // bytes in all.
    for (std::size_t size : {0, 1, 31, 32, 33, 4095, 65535, 65536, 65537, 200000, 7})
        whole += std::string(size, static_cast<char>('a' + whole.size() % 26));
    const ByteProducer produce = [&](ByteSink& sink) {
        // Pieces are 0, 1, 4, 13, 40, 121 bytes and so on (size*3+1), so the first write is empty
        // and later pieces cross the block edges.
        for (std::size_t at = 0, size = 0; at < whole.size(); at += size, size = size * 3 + 1)
            sink.write(std::string_view(whole).substr(at, size));
    };
    for (const bool oldFile : {false, true}) {
        const std::string path = dir.file(oldFile ? "old.box" : "new.box");
        if (oldFile) test::WriteFile(path, "the old content");
        WriteTarget target(path);
        // The stamp returned describes the whole content, as a single write of all of it would.
        const FileStamp stamp = target.replace(produce);
        EXPECT_EQ(test::ReadFile(path), whole) << oldFile;
        EXPECT_EQ(stamp.digest, DigestOf(whole)) << oldFile;
        EXPECT_EQ(stamp.size, whole.size()) << oldFile;
    }
}

}  // namespace
}  // namespace zorozod
