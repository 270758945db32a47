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
//   zorozod_bench_floors sync [--parts] FILE REPORT OUT TEXTFILE
//     reads FILE and the transaction code REPORT so, line by line, and
//     writes each row of FILE with TEXT as its Errors (bench.sh gives it the
//     Errors of the synchronised OUT's first row, so that the result is
//     about as long as sync's) into a new file beside OUT, which is flushed
//     to disk and renamed over OUT: a safe write of the result, without its
//     journal. With --parts it also does the least of sync's own parts,
//     each as sync does it, on the same files: every row of FILE checked
//     by the rules and its pairs counted (RowsValidation, as check does it)
//     and the Errors found of each; every record line's 2-char code and
//     crew type looked up in a table of FILE's by their number (the join
//     of the merge); and a line of the log for each record line, written
//     to standard output. It reads FILE first then, for the join needs
//     FILE's codes before the report's.
//   zorozod_bench_floors pass [--hold] [--csv] BYTES OUT|- FILE...
//     reads each FILE and finds its line ends so, and writes BYTES bytes
//     taken from the lines as they are found (as many for each byte read as
//     the whole asks), to standard output (-) or, safely, over OUT as sync's
//     floor does: what a command that reads those files and writes that much
//     cannot do without. With --hold, each FILE is read whole first, as the
//     commands that hold a file read it (ReadWholeFileBytes), and its lines
//     are found there. With --csv, the files are CSV lists of absences, and
//     it also does the least of import's own parts: the cells 0 to 11 of
//     each record found by their commas, 64 bytes a step (a byte a step in
//     a record with a quote among them), and checked by the rules and
//     their pairs counted (RowsValidation, as check does it), and the
//     Errors found of each row.
#include "base/CodePage.h"
#include "base/FileRead.h"
#include "base/TextLines.h"
#include "model/Rules.h"
#include "model/Validation.h"
#include "sync/TransactionReport.h"

#include <algorithm>
#include <array>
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

// The number of a 2-char code and a crew type (its first letter), below
// 2^17: the join of the merge looks the report's up in a table of FILE's.
std::uint32_t PairNumber(std::string_view code, char crew) {
    const auto byte = [&](std::size_t i) { return i < code.size() ? static_cast<unsigned char>(code[i]) : 0u; };
    return (byte(0) << 8 | byte(1)) << 1 | static_cast<std::uint32_t>(crew == 'P');
}

// The line from `from` to `next` in `data`, without its break.
std::string_view LineOf(const char* data, std::size_t from, std::size_t next) {
    std::size_t end = next;
    if (end > from && data[end - 1] == '\n') --end;
    if (end > from && data[end - 1] == '\r') --end;
    return {data + from, end - from};
}

// The Errors that `check` finds of each of its rows, as the text of each
// is made; their bytes, in all.
std::uint64_t ErrorsOfEveryRow(zorozod::RowsValidation& check) {
    zorozod::RunErrorsText errors;
    std::uint64_t bytes = 0;
    for (std::size_t r = 1; r <= check.rowCount(); ++r) bytes += errors.of(check.errorsOf(r)).size();
    return bytes;
}

// The least of sync's own parts (see --parts): the rules and pairs of
// FILE's rows, the join, the log.
class SyncParts {
public:
    SyncParts() : firstRow_(std::size_t{1} << 17, 0) {}

    // Row rowCount() + 1 of FILE, by its 12 cells.
    void row(const zorozod::RowCells& cells) {
        check_.add(cells);
        const std::uint32_t key = PairNumber(cells[2], cells[1].empty() ? ' ' : cells[1][0]);
        if (firstRow_[key] == 0) firstRow_[key] = static_cast<std::uint32_t>(check_.rowCount());
    }
    // A line of the report: each record line's pair is looked up, and a
    // line of the log written for it.
    void reportLine(std::string_view line, Output& log) {
        if (++lines_ <= 3 || line.empty() || line[0] == '#') return;
        const std::string_view code = zorozod::FieldOf(line, zorozod::report::kTwoCharCode);
        const auto crew = zorozod::CharAt(line, zorozod::report::kCrewMark);
        std::uint32_t& first = firstRow_[PairNumber(code, crew ? *crew : ' ')];
        const std::string_view said = first == 0 ? "Added Code " : "Synchronized Code ";
        if (first == 0) first = ++added_ + static_cast<std::uint32_t>(check_.rowCount());
        char* at = log.room(said.size() + code.size() + 1);
        at = std::copy(said.begin(), said.end(), at);
        at = std::copy(code.begin(), code.end(), at);
        *at++ = '\n';
        log.put(at);
    }
    // The Errors of every row, as the text of each is made; their bytes, in all.
    std::uint64_t errorsOfEveryRow() { return ErrorsOfEveryRow(check_); }

private:
    zorozod::RowsValidation check_{nullptr};
    std::vector<std::uint32_t> firstRow_;  // of each pair's number, the row that has it first
    long lines_ = 0;
    std::uint32_t added_ = 0;
};

int Sync(bool parts, const char* path, const char* report, const std::string& outPath, const std::string& text) {
    const int fd = Open(path), reportFd = Open(report);
    if (fd < 0 || reportFd < 0) return 2;
    const int outFd = OpenTemporary(outPath);
    if (outFd < 0) return 1;
    const std::string errors = text + "\r\n";
    Output out(outFd);
    SyncParts sync;
    Output log(STDOUT_FILENO);
    // The report's lines are only found, or with --parts, joined and logged
    // (after FILE's rows are read).
    std::size_t reportKeep = 0;
    long reportLines = 0;
    const auto readReport = [&] {
        return EachLine(reportFd, reportKeep, [&](const char* data, std::size_t next) {
            ++reportLines;
            if (parts) sync.reportLine(LineOf(data, reportKeep, next), log);
            reportKeep = next;
        });
    };
    bool read = parts || readReport();
    std::array<std::size_t, kRowLines> starts{};  // of the row's lines, with --parts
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
                        if (parts && inRow != 0) starts[static_cast<std::size_t>(inRow)] = next;
                        if (inRow != 0) return;
                        if (parts) {
                            zorozod::RowCells cells;
                            starts[0] = keep;
                            for (std::size_t c = 0; c < cells.size(); ++c)
                                cells[c] = LineOf(data, starts[c], starts[c + 1]);
                            sync.row(cells);
                        }
                        char* at = out.room(errorsAt - keep + errors.size());
                        at = std::copy(data + keep, data + errorsAt, at);
                        out.put(std::copy(errors.begin(), errors.end(), at));
                        keep = next;
                    }) &&
           read;
    std::uint64_t errorBytes = 0;
    if (parts) {
        read = readReport() && read;
        errorBytes = sync.errorsOfEveryRow();
    }
    ::close(fd);
    ::close(reportFd);
    const bool written = PutInPlace(out, outFd, outPath);
    log.flush();
    std::fprintf(stderr, "%ld report lines, %llu bytes of Errors found\n", reportLines,
                 static_cast<unsigned long long>(errorBytes));
    return read && written ? 0 : 1;
}

// The commas, the quotes and the bytes beyond ASCII of the 64 bytes at
// `p`, bit i for byte i.
struct CsvBits {
    std::uint64_t commas = 0, quotes = 0, high = 0;
};
CsvBits CsvBitsOf(const char* p) {
    CsvBits bits;
    const auto mask = [](auto hits) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(hits)); };
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        bits.commas |= mask(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma))) << (16 * i);
        bits.quotes |= mask(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote))) << (16 * i);
        bits.high |= mask(_mm_movemask_epi8(bytes)) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        bits.commas |= mask(p[i] == ',') << i;
        bits.quotes |= mask(p[i] == '"') << i;
        bits.high |= mask(static_cast<unsigned char>(p[i]) >= 0x80) << i;
    }
#endif
    return bits;
}

// Cells 0 to 11 of the record from `p` to `end`, a byte a step: a quoted
// one without its quotes (a doubled quote left as it is).
bool QuotedCells(const char* p, const char* end, zorozod::RowCells& cells) {
    for (std::string_view& cell : cells) {
        if (p < end && *p == '"') {
            const char* const begin = ++p;
            while (p < end && !(*p == '"' && (p + 1 == end || p[1] != '"'))) p += *p == '"' ? 2 : 1;
            if (p >= end) return false;
            cell = {begin, static_cast<std::size_t>(p - begin)};
            ++p;
        } else {
            const char* const begin = p;
            while (p < end && *p != ',') ++p;
            cell = {begin, static_cast<std::size_t>(p - begin)};
        }
        if (p >= end || *p != ',') return false;
        ++p;
    }
    return true;
}

// The least of import's own parts (see --csv): each record's cells 0 to
// 11 found and checked, the Errors of every row found at the end.
class CsvRows {
public:
    // The line from `from` to `next` (the 64 bytes after `next` may be
    // read); false when it has no 12 cells before its last.
    bool line(const char* data, std::size_t from, std::size_t next) {
        if (++lines_ == 1) return true;  // the headings
        zorozod::RowCells cells;
        std::uint32_t high = 0;  // bit c for a cell c with a byte beyond ASCII
        std::size_t c = 0, start = from;
        bool quoted = false, spanHigh = false;  // the cell begun in a block before has such a byte there
        for (std::size_t base = from; c < cells.size() && base < next && !quoted; base += 64) {
            CsvBits bits = CsvBitsOf(data + base);
            if (next - base < 64) bits.commas &= (std::uint64_t{1} << (next - base)) - 1;
            for (; bits.commas != 0 && c < cells.size(); bits.commas &= bits.commas - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(bits.commas));
                const std::uint64_t below = (std::uint64_t{1} << bit) - 1;
                if ((bits.quotes & below) != 0) {
                    quoted = true;
                    break;
                }
                const std::uint64_t after = start > base ? ~((std::uint64_t{1} << (start - base)) - 1) : ~0ull;
                high |= static_cast<std::uint32_t>(spanHigh || (bits.high & below & after) != 0) << c;
                spanHigh = false;
                cells[c++] = {data + start, base + bit - start};
                start = base + bit + 1;
            }
            quoted = quoted || (c < cells.size() && bits.quotes != 0);
            if (start - base < 64)
                spanHigh = spanHigh || (bits.high & ~((std::uint64_t{1} << (start - base)) - 1)) != 0;
        }
        if (quoted) {
            if (!QuotedCells(data + from, data + next, cells)) return false;
            high = (1u << cells.size()) - 1;  // looked at a byte at a time
        }
        if (!quoted && c < cells.size()) return false;
        // Bytes beyond ASCII are UTF-8, of the Windows-1252 bytes of the cells.
        if (high != 0) {
            bytes_.resize(static_cast<std::size_t>(cells.back().data() + cells.back().size() - cells[0].data()));
            char* to = bytes_.data();
            for (; high != 0; high &= high - 1) {
                std::string_view& cell = cells[static_cast<std::size_t>(std::countr_zero(high))];
                char* const begin = to;
                for (std::size_t i = 0; i < cell.size();) {
                    if (static_cast<unsigned char>(cell[i]) < 0x80) {
                        *to++ = cell[i++];
                        continue;
                    }
                    // As import reads them: bytes that are not UTF-8, or a
                    // character without a byte, end the read.
                    const std::optional<char32_t> character = zorozod::ReadUtf8Quickly(cell, i);
                    const std::optional<char> byte = character ? zorozod::ByteOfCharacter(*character) : std::nullopt;
                    if (!byte) return false;
                    *to++ = *byte;
                }
                cell = {begin, static_cast<std::size_t>(to - begin)};
            }
        }
        check_.add(cells);
        return true;
    }
    // The Errors of every row, as the text of each is made; their bytes, in all.
    std::uint64_t errorsOfEveryRow() { return ErrorsOfEveryRow(check_); }

private:
    zorozod::RowsValidation check_{nullptr};
    std::string bytes_;  // the cells of a row as Windows-1252 bytes, where they are not as they stand
    long lines_ = 0;
};

// Reads the files, finds their lines and writes `bytes` bytes taken from
// them as they come: over `outPath` safely, or to standard output ("-").
// With `csv`, each line is a CSV record, read as CsvRows does.
int Pass(bool hold, bool csv, std::uint64_t bytes, const std::string& outPath, const std::vector<const char*>& paths) {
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
    CsvRows rows;
    bool plain = true;  // every record read
    const auto line = [&](const char* data, std::size_t next) {
        if (csv && plain) plain = rows.line(data, keep, next);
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
    if (csv) {
        if (!plain) {
            std::fprintf(stderr, "a record without 13 cells\n");
            return 1;
        }
        std::fprintf(stderr, "%llu bytes of Errors found\n", static_cast<unsigned long long>(rows.errorsOfEveryRow()));
    }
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
    if (command == "sync" && (argc == 6 || (argc == 7 && std::string_view(argv[2]) == "--parts"))) {
        const int at = argc - 4;
        return ReadText(argv[at + 3], text) ? Sync(argc == 7, argv[at], argv[at + 1], argv[at + 2], text) : 2;
    }
    if (command == "pass") {
        int at = 2;
        const bool hold = argc > at && std::string_view(argv[at]) == "--hold";
        at += hold ? 1 : 0;
        const bool csv = argc > at && std::string_view(argv[at]) == "--csv";
        at += csv ? 1 : 0;
        std::uint64_t bytes = 0;
        if (argc >= at + 3 && std::from_chars(argv[at], argv[at] + std::strlen(argv[at]), bytes).ec == std::errc())
            return Pass(hold, csv, bytes, argv[at + 1], std::vector<const char*>(argv + at + 2, argv + argc));
    }
    std::fprintf(stderr,
                 "usage: %s check FILE TEXTFILE | sync [--parts] FILE REPORT OUT TEXTFILE | pass [--hold] [--csv] "
                 "BYTES OUT|- FILE...\n",
                 argv[0]);
    return 64;
}
