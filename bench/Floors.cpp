// zorozod_bench_floors: the least that zorozod's commands must do on the
// generated files, whose rows all have faults, without the rules, the
// pairs and the plan; what is left between these and the commands is those
// (scripts/bench.sh measures both).
//   zorozod_bench_floors check FILE TEXTFILE
//     reads FILE a piece at a time (256 KiB into one buffer, as check
//     reads), finds every line end 64 bytes at a time by the toolbox's rules
//     (with check's masks: a line ends at CR LF, CR or LF, and a NUL ends the
//     text), takes each row's 13 lines and writes for each row the
//     line check writes, FILE:ROW: TEXT, where TEXT (the one line of
//     TEXTFILE) stands for every row's faults (bench.sh gives it the text of
//     check's first line, so that the output is about as long as check's).
//   zorozod_bench_floors sync FILE REPORT OUT TEXTFILE
//     reads FILE and the transaction code REPORT so, line by line, and
//     writes each row of FILE with TEXT as its Errors (bench.sh gives it the
//     Errors of the synchronised OUT's first row, so that the result is
//     about as long as sync's) into a new file beside OUT, which is flushed
//     to disk and renamed over OUT: a safe write of the result, without its
//     journal.
//   zorozod_bench_floors pass [--hold] BYTES OUT|- FILE...
//     reads each FILE and finds its line ends so, and writes BYTES bytes
//     taken from the lines as they are found (as many for each byte read as
//     the whole asks), to standard output (-) or, safely, over OUT as sync's
//     floor does: what a command that reads those files and writes that much
//     cannot do without. With --hold, each FILE is read whole first, as the
//     commands that hold a file read it (ReadWholeFileBytes), and its lines
//     are found there.
#include "base/FileRead.h"
#include "base/TextLines.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 18;
constexpr std::size_t kWrite = std::size_t{1} << 16;
constexpr int kHeaderLines = 5;
constexpr int kRowLines = 13;

// Finds a text's line ends 64 bytes at a time, as the toolbox's reader
// does; what it knows of the blocks before goes on from one call to the next.
struct LineEnds {
    std::uint64_t crBefore = 0;  // the last block scanned ended with a CR
    bool ended = false;          // by a NUL

    // Scans bytes [scanned, held) in whole blocks, and the block the byte
    // after them (when `last`, all of them), telling `line(next)` of each
    // line end by the offset of the byte after its break; the 64 bytes after
    // `held` can be read.
    template <class Line>
    void scan(const char* bytes, std::size_t& scanned, std::size_t held, bool last, Line&& line) {
        for (; (last ? scanned < held : scanned + 64 < held) && !ended; scanned += 64) {
            zorozod::ByteMasks masks = zorozod::MasksOf64(bytes + scanned);
            if (masks.nul != 0) {
                const std::uint64_t before = (std::uint64_t{1} << std::countr_zero(masks.nul)) - 1;
                masks.cr &= before;
                masks.lf &= before;
                ended = true;
            }
            const std::uint64_t pairedLf = masks.lf & (masks.cr << 1 | crBefore);
            crBefore = masks.cr >> 63;
            // A CR LF across two blocks is told by the byte after the block.
            const std::uint64_t crlf = masks.cr & (pairedLf >> 1 | std::uint64_t{bytes[scanned + 64] == '\n'} << 63);
            for (std::uint64_t ends = (masks.cr | masks.lf) & ~pairedLf; ends != 0; ends &= ends - 1) {
                const int bit = std::countr_zero(ends);
                const std::size_t end = scanned + static_cast<std::size_t>(bit);
                if (end >= held) break;
                line(end + 1 + ((crlf >> bit) & 1));
            }
        }
    }
};

// Reads `fd` a piece at a time and tells `line(data, next)` where each line
// ends, by the byte after its break (`next`, an offset in the file; the
// bytes at data + offset are there from `keep` on, which the caller moves
// on as it is done with them). False when the file cannot be read.
template <class Line>
bool EachLine(int fd, const std::size_t& keep, Line&& line) {
    std::vector<char> buffer(2 * kPiece + 64);
    std::size_t base = 0;  // the file's offset of buffer[0]
    std::size_t held = 0, scanned = 0;
    LineEnds ends;
    for (bool last = false; !last && !ends.ended;) {
        if (held + kPiece + 64 > buffer.size()) buffer.resize(held + kPiece + 64);
        const ssize_t n = ::read(fd, buffer.data() + held, kPiece);
        if (n < 0) return false;
        last = n == 0;
        held += static_cast<std::size_t>(n);
        std::memset(buffer.data() + held, 'x', 64);
        const char* const data = buffer.data() - base;
        // Whole blocks, and the byte after them, are scanned; the rest waits for the next piece.
        ends.scan(buffer.data(), scanned, held, last, [&](std::size_t next) { line(data, base + next); });
        // What the caller still needs goes to the front.
        const std::size_t drop = std::min(keep - base, scanned);
        std::memmove(buffer.data(), buffer.data() + drop, held - drop);
        base += drop;
        held -= drop;
        scanned -= drop;
    }
    return true;
}

// Files read whole, as the commands that hold a file read them
// (ReadWholeFileBytes); each is held until the last is done with.
class Held {
public:
    // Reads the file at `path` whole and tells `line(data, next)` where each
    // of its lines ends, as EachLine tells them. False when it cannot be read.
    template <class Line>
    bool eachLine(const char* path, Line&& line) {
        try {
            held_.push_back(zorozod::ReadWholeFileBytes(path));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", path, e.what());
            return false;
        }
        zorozod::FileBytes& bytes = held_.back();
        const std::size_t size = bytes.size();
        bytes.reserve(size + 64);  // the block after the text's last is read too
        std::memset(bytes.data() + size, 'x', 64);
        std::size_t scanned = 0;
        LineEnds ends;
        const char* const data = bytes.data();
        ends.scan(data, scanned, size, true, [&](std::size_t next) { line(data, next); });
        return true;
    }

private:
    std::vector<zorozod::FileBytes> held_;
};

// Gathers output and writes it a chunk at a time.
class Output {
public:
    explicit Output(int fd) : fd_(fd), out_(2 * kWrite + 4096, '\0') {}
    char* room(std::size_t bytes) {
        if (used_ + bytes > out_.size()) {
            flush();
            if (bytes > out_.size()) out_.resize(bytes);
        }
        return out_.data() + used_;
    }
    void put(const char* end) {
        used_ = static_cast<std::size_t>(end - out_.data());
        if (used_ >= kWrite) flush();
    }
    bool flush() {
        for (std::size_t done = 0; done < used_ && ok_;) {
            const ssize_t n = ::write(fd_, out_.data() + done, used_ - done);
            ok_ = n > 0;
            done += static_cast<std::size_t>(std::max<ssize_t>(n, 0));
        }
        used_ = 0;
        return ok_;
    }

private:
    int fd_;
    std::string out_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

int Open(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::perror(path);
    return fd;
}

int Check(const char* path, const std::string& text) {
    const int fd = Open(path);
    if (fd < 0) return 2;
    const std::string prefix = std::string(path) + ":";
    const std::string tail = ": " + text + "\n";
    Output out(STDOUT_FILENO);
    std::size_t keep = 0;  // where the row being taken begins
    long line = 0, row = 0;
    const bool read = EachLine(fd, keep, [&](const char*, std::size_t next) {
        if (++line <= kHeaderLines || (line - kHeaderLines) % kRowLines != 0) {
            if (line <= kHeaderLines) keep = next;
            return;
        }
        // A row's 13 lines are taken: its line.
        keep = next;
        char* at = out.room(prefix.size() + 20 + tail.size());
        at = std::copy(prefix.begin(), prefix.end(), at);
        at = std::to_chars(at, at + 20, ++row).ptr;
        out.put(std::copy(tail.begin(), tail.end(), at));
    });
    ::close(fd);
    return read && out.flush() ? 0 : 74;
}

// The new file beside `outPath` that a safe write fills, or -1.
int OpenTemporary(const std::string& outPath) {
    const std::string temporary = outPath + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::perror(temporary.c_str());
    return fd;
}

// Ends a safe write: the rest written, the file flushed to disk, closed and
// renamed over `outPath`.
bool PutInPlace(Output& out, int fd, const std::string& outPath) {
    const std::string temporary = outPath + ".floor";
    return out.flush() && ::fsync(fd) == 0 && ::close(fd) == 0 && ::rename(temporary.c_str(), outPath.c_str()) == 0;
}

int Sync(const char* path, const char* report, const std::string& outPath, const std::string& text) {
    const int fd = Open(path), reportFd = Open(report);
    if (fd < 0 || reportFd < 0) return 2;
    const int outFd = OpenTemporary(outPath);
    if (outFd < 0) return 1;
    const std::string errors = text + "\r\n";
    Output out(outFd);
    // The report's lines are only found.
    std::size_t reportKeep = 0;
    long reportLines = 0;
    bool read = EachLine(reportFd, reportKeep, [&](const char*, std::size_t next) {
        ++reportLines;
        reportKeep = next;
    });
    // FILE's rows are copied, cells 0 to 11, then their Errors.
    std::size_t keep = 0, errorsAt = 0;  // where the row being taken begins, and its Errors line
    long line = 0;
    read = EachLine(fd, keep,
                    [&](const char* data, std::size_t next) {
                        if (++line <= kHeaderLines) {
                            out.put(std::copy(data + keep, data + next, out.room(next - keep)));
                            keep = next;
                            return;
                        }
                        const long inRow = (line - kHeaderLines) % kRowLines;
                        if (inRow == kRowLines - 1) errorsAt = next;
                        if (inRow != 0) return;
                        char* at = out.room(errorsAt - keep + errors.size());
                        at = std::copy(data + keep, data + errorsAt, at);
                        out.put(std::copy(errors.begin(), errors.end(), at));
                        keep = next;
                    }) &&
           read;
    ::close(fd);
    ::close(reportFd);
    const bool written = PutInPlace(out, outFd, outPath);
    std::printf("%ld report lines\n", reportLines);
    return read && written ? 0 : 1;
}

// Reads the files, finds their lines and writes `bytes` bytes taken from
// them as they come: over `outPath` safely, or to standard output ("-").
int Pass(bool hold, std::uint64_t bytes, const std::string& outPath, const std::vector<const char*>& paths) {
    std::vector<int> fds;
    std::uint64_t total = 0;
    for (const char* path : paths) {
        fds.push_back(Open(path));
        struct stat st {};
        if (fds.back() < 0 || ::fstat(fds.back(), &st) != 0) return 2;
        total += static_cast<std::uint64_t>(st.st_size);
    }
    const bool toFile = outPath != "-";
    const int outFd = toFile ? OpenTemporary(outPath) : STDOUT_FILENO;
    if (outFd < 0) return 1;
    Output out(outFd);
    std::uint64_t before = 0, written = 0;  // the bytes of the files before this one; the bytes written
    std::size_t keep = 0;                   // where the line being taken begins
    // Each line found pays what the bytes read so far owe, in copies of
    // itself: bytes / total of them, as a fraction of 2^32 (no division a line).
    const auto share =
        total == 0 ? 0 : static_cast<std::uint64_t>((static_cast<unsigned __int128>(bytes) << 32) / total);
    const auto line = [&](const char* data, std::size_t next) {
        const auto owed =
            static_cast<std::uint64_t>((static_cast<unsigned __int128>(before + next) * share) >> 32) - written;
        const std::size_t length = next - keep;
        char* at = out.room(owed);
        for (std::uint64_t left = owed; left > 0;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, length));
            at = std::copy(data + next - n, data + next, at);
            left -= n;
        }
        out.put(at);
        written += owed;
        keep = next;
    };
    Held held;
    bool read = true;
    for (std::size_t f = 0; f < fds.size(); ++f) {
        keep = 0;
        read = (hold ? held.eachLine(paths[f], line) : EachLine(fds[f], keep, line)) && read;
        struct stat st {};
        ::fstat(fds[f], &st);
        before += static_cast<std::uint64_t>(st.st_size);
        ::close(fds[f]);
    }
    if (written < bytes) {  // what the rounding of the shares left
        char* at = out.room(bytes - written);
        out.put(std::fill_n(at, bytes - written, 'x'));
    }
    const bool put = toFile ? PutInPlace(out, outFd, outPath) : out.flush();
    return read && put ? 0 : 1;
}

// The first line of `path`, without its line break.
bool ReadText(const char* path, std::string& text) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::perror(path);
        return false;
    }
    char line[4096];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    text = read ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return read;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    std::string text;
    if (command == "check" && argc == 4) return ReadText(argv[3], text) ? Check(argv[2], text) : 2;
    if (command == "sync" && argc == 6) return ReadText(argv[5], text) ? Sync(argv[2], argv[3], argv[4], text) : 2;
    if (command == "pass") {
        const bool hold = argc > 2 && std::string_view(argv[2]) == "--hold";
        const int at = hold ? 3 : 2;
        std::uint64_t bytes = 0;
        if (argc >= at + 3 && std::from_chars(argv[at], argv[at] + std::strlen(argv[at]), bytes).ec == std::errc())
            return Pass(hold, bytes, argv[at + 1], std::vector<const char*>(argv + at + 2, argv + argc));
    }
    std::fprintf(stderr,
                 "usage: %s check FILE TEXTFILE | sync FILE REPORT OUT TEXTFILE | pass [--hold] BYTES OUT|- FILE...\n",
                 argv[0]);
    return 64;
}
