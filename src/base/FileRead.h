// Reading whole files: regular files only, never a wait, never more than
// memory can hold.
#pragma once

#include "base/FileStamp.h"
#include "base/TextLines.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace zorozod {

// The most bytes a file may have to be read whole: the machine's memory and
// swap, or less where this process is limited to less. A larger file cannot
// be held, whatever it holds.
std::uint64_t MemoryForFiles();

// The first bytes of a file that a reader's rule may decide on (TextRules).
inline constexpr std::size_t kDecidingBytes = std::size_t{1} << 16;

// How a reader takes a file's text.
struct TextRules {
    // Tells from a file's first bytes whether the reader needs the rest:
    // true when those bytes already decide what it makes of the file.
    std::function<bool(std::string_view firstBytes)> decide;
    // The text ends at its first NUL byte: nothing after it is read, and a
    // stamp tells of the bytes before it.
    bool endsAtNul = false;
    // A stamp takes the digest of the bytes; a reader that needs it only to
    // tell which file it read (its identity) goes without (a digest of 0).
    bool digest = true;
};

// The rules of a text of lines, which a NUL byte ends, whose first line must
// be `firstLine` (a toolbox, a report): one whose first line is another is
// not read beyond it.
TextRules LinesStartingWith(std::string_view firstLine);

// Reads a whole regular file; `stamp`, when given, receives what the file
// held. A FIFO, a device, a socket or a folder cannot be read, and opening
// one never waits. Throws ZoroZodError "Cannot open file <path>" (with the
// reason "Not a regular file", "Is a directory" or the system's) or "Cannot
// read file <path>", and std::bad_alloc when the file is larger than memory
// can hold (MemoryForFiles): that is no fault of the file's. With a rule
// that decides, the file's first bytes (up to 64 KiB) are read first, and
// when they decide only they are given back, however large the file.
std::string ReadWholeFile(const std::string& path, FileStamp* stamp = nullptr, const TextRules& rules = {});

// Bytes in memory taken from the system as it is and never filled first:
// what a file is read into when only its text is wanted. The bytes beyond
// size() are undefined until written.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept { swap(other); }
    FileBytes& operator=(FileBytes&& other) noexcept {
        swap(other);
        return *this;
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    char* data() { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // Room for `bytes` bytes, the bytes held kept.
    void reserve(std::size_t bytes);
    // Keeps the first `bytes` bytes, or adds undefined ones.
    void resize(std::size_t bytes) {
        reserve(bytes);
        size_ = bytes;
    }
    void clear() {
        size_ = 0;
        released_ = 0;
    }
    // Gives the memory of the first `bytes` bytes back to the system, in
    // whole pages and where the system allows: those bytes are undefined
    // from then on, the others kept.
    void release(std::size_t bytes);
    std::size_t max_size() const { return std::numeric_limits<std::ptrdiff_t>::max(); }

private:
    void swap(FileBytes& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(taken_, other.taken_);
        std::swap(takenSize_, other.takenSize_);
        std::swap(released_, other.released_);
    }
    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
    void* taken_ = nullptr;  // the memory as the system gave it
    std::size_t takenSize_ = 0;
    std::size_t released_ = 0;  // the first bytes given back
};

// Reads a whole file as ReadWholeFile does, into memory that is not filled
// first.
FileBytes ReadWholeFileBytes(const std::string& path, const TextRules& rules = {}, FileStamp* stamp = nullptr);

// A regular file read a piece at a time, by the rules of ReadWholeFile:
// the same refusals and errors when it is opened, a file larger than memory
// refused as well (std::bad_alloc), and with a rule that decides, the first
// bytes alone when they decide. The pieces end where the file ends, or
// where its text ends (`endsAtNul`).
class FilePieces {
public:
    FilePieces(const std::string& path, const TextRules& rules);
    ~FilePieces();
    FilePieces(const FilePieces&) = delete;
    FilePieces& operator=(const FilePieces&) = delete;

    // The file's length when it was opened.
    std::uint64_t size() const { return identity_.size; }
    // Which file it is, as it was opened: its identity, size and time,
    // without a digest of its bytes.
    const FileStamp& identity() const { return identity_; }
    // Up to `room` next bytes into `to`; 0 once the text has ended. Throws
    // ZoroZodError "Cannot read file <path>".
    std::size_t read(char* to, std::size_t room);

private:
    struct Open;  // the file as the system has it open
    // Reads the first bytes when the rules have them decide, and refuses a
    // file larger than memory; the platform's open calls it.
    void start(const TextRules& rules);
    // Up to `room` bytes as the file has them; 0 at its end.
    std::size_t readFile(char* to, std::size_t room);

    std::unique_ptr<Open> file_;
    std::string path_;
    FileStamp identity_;
    std::string first_;  // bytes read to decide, handed out before the rest
    std::size_t firstTaken_ = 0;
    bool endsAtNul_ = false;
    bool decided_ = false;  // the first bytes are the whole text
    bool ended_ = false;
};

// The lines of a file read a piece at a time (FilePieces), by the rules of
// LineReader: the file is never held whole, only the lines being taken. The
// views of lines that take gives last until the next take.
class FileLines {
public:
    // Bytes read at a time.
    static constexpr std::size_t kPiece = std::size_t{1} << 18;

    explicit FileLines(FilePieces& file, std::size_t piece = kPiece);
    // Up to `count` next lines into `lines`; fewer only at the end of the text.
    std::size_t take(std::string_view* lines, std::size_t count) {
        const std::size_t from = reader_.position();
        const std::size_t got = reader_.take(lines, count);
        return got == count || ended_ ? got : takeAgain(from, lines, count);
    }

private:
    // take, where the bytes read so far end before the `count` lines from
    // `from` do: more are read, and the lines taken again.
    std::size_t takeAgain(std::size_t from, std::string_view* lines, std::size_t count);
    // Keeps the bytes from `from` on, moved to the front, and reads more;
    // the lines that the reader may take are those whose end is known.
    void more(std::size_t from);

    FilePieces& file_;
    std::size_t piece_;
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0, filled_ = 0;
    bool ended_ = false;  // the text's last bytes are in
    LineReader reader_{std::string_view()};
};

// Whether the path names a regular file that can be opened for reading (it is
// closed again at once; nothing is read and nothing waits).
bool CanOpenForReading(const std::string& path);

}  // namespace zorozod
