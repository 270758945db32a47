// Reading whole files and cutting text into lines.
#pragma once

#include "base/FileStamp.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zorozod {

// Takes the lines of a text one after another. Lines end at CR LF, at a lone
// CR and at a lone LF; the breaks are not part of the lines. A break at the
// very end adds no empty line, and a NUL byte ends the text. The views point
// into the text.
class LineReader {
public:
    explicit LineReader(std::string_view text);
    // The next line, or false when the text is used up.
    bool next(std::string_view& line) {
        if (start_ >= text_.size()) return false;
        line = LineAt(text_, start_);
        return true;
    }

    // The line that begins at `start` of a text that has no NUL byte there,
    // by the rules above; `start` moves to the next line's beginning.
    static std::string_view LineAt(std::string_view text, std::size_t& start) {
        const std::size_t n = text.size();
        const char* const data = text.data();
        std::size_t end = start;
        // One comparison a byte: only a byte up to CR can end the line.
        while (end < n && (static_cast<unsigned char>(data[end]) > '\r' || (data[end] != '\r' && data[end] != '\n')))
            ++end;
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (end < n && data[end] == '\r' && start < n && data[start] == '\n') ++start;
        return line;
    }

private:
    std::string_view text_;
    std::size_t start_ = 0;
};

// All lines of a text, by the rules of LineReader.
std::vector<std::string_view> SplitLines(std::string_view text);

// What a read accepts. The editor reads regular files only: a FIFO, a
// device or a folder is a file that cannot be opened, and opening it never
// waits. The tool reads whatever its user names, a pipe included.
enum class FileKinds { RegularOnly, Any };

// Reads a whole file, opened for reading only; `stamp`, when given, receives
// what the file held. Throws ZoroZodError when the file cannot be opened or
// read (a folder cannot be read either), and std::bad_alloc when its bytes
// do not fit in memory: that is no fault of the file's.
std::string ReadWholeFile(const std::string& path, FileKinds kinds = FileKinds::RegularOnly,
                          FileStamp* stamp = nullptr);

// Whether the path names a regular file that can be opened for reading (it is
// closed again at once; nothing is read and nothing waits).
bool CanOpenForReading(const std::string& path);

#ifndef _WIN32
// An open file descriptor, closed by its owner's end.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor();
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// Opens `path` with `flags` (O_RDONLY, O_NOFOLLOW, O_CREAT...; `mode` for a
// file created) and keeps it only when it is a regular file, whose status goes
// to `st`. The open never waits for a FIFO's writer. On failure the
// descriptor is -1 and errno tells why (EISDIR: a folder; EINVAL: something
// else that is not a regular file).
FileDescriptor OpenRegularFile(const std::string& path, int flags, struct stat& st, mode_t mode = 0);

// Reads `fd` to its end into `bytes`, sized first for `sizeHint` bytes; false
// on a read error or as soon as more than `limit` bytes come.
bool ReadAll(int fd, std::string& bytes, std::size_t sizeHint, std::size_t limit);
#endif

}  // namespace zorozod
