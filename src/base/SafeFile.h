// Writing a file whole or not at all, so that it stays the same file, and
// the file written is the file checked.
#pragma once

#include "base/FileStamp.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zorozod {

// What a write takes at its path besides a regular file or nothing.
// The tool keeps no stamp of what it writes: with StreamsToo and
// StreamsWhole the stamp given back has no digest of the content (0), which
// spares it a pass over every byte written.
enum class WriteTargets {
    RegularOnly,  // the editor: anything else is "Cannot create file"
    StreamsToo,   // the tool: a character device or a FIFO is written as a stream
    // The same, but a stream is given the content only once it is made
    // whole: a content whose making may fail at its end (it throws) then
    // leaves nothing anywhere, as in a file.
    StreamsWhole,
};

// Who may reach a file: enough to give a copy no more access than it.
struct FileAccess {
    unsigned mode = 0666;  // permission bits
    long group = -1;       // the group's id; -1 where the system has none
};

// Where a content made piece by piece goes: each piece is taken in order.
class ByteSink {
public:
    virtual void write(std::string_view bytes) = 0;

protected:
    ~ByteSink() = default;
};

// Hands a whole content to a sink, piece by piece, as it makes it.
using ByteProducer = std::function<void(ByteSink& sink)>;

// About how much a maker of content gathers before it hands a piece on.
inline constexpr std::size_t kPieceSize = std::size_t{1} << 16;

// Gathers a content made bit by bit into pieces of about kPieceSize, each
// handed on to a sink.
class Pieces {
public:
    explicit Pieces(ByteSink& sink) : sink_(sink) { text_.reserve(kPieceSize + kPieceSize / 4); }
    // Where the content is appended.
    std::string& text() { return text_; }
    // Hands on what is gathered once it fills a piece.
    void handOnWhenFull() {
        if (text_.size() >= kPieceSize) handOn();
    }
    // Hands on what is gathered: at the end, whatever it holds.
    void handOn() {
        sink_.write(text_);
        text_.clear();
    }

private:
    ByteSink& sink_;
    std::string text_;
};

// A content to write: bytes at hand, or made as it is written.
struct WriteContent {
    std::string_view bytes;
    const ByteProducer* produce = nullptr;
    bool digest = true;  // whether the stamp of the file written tells the digest of the content

    // Hands the whole content to `sink`.
    void into(ByteSink& sink) const;
    // The whole content at hand: the bytes, or what is made, kept in `held`.
    std::string_view whole(std::string& held) const;
};

// The file a write is to replace, found once: its name is resolved when the
// target is made, the folder that holds it and the file found there are held
// open, and from then on every check and the write itself work on those,
// never on the name again, whatever another user does to the name meanwhile.
//
// A symbolic link on the way is followed only where no other user could
// have placed it: a link that this user or root owns. A link of anyone
// else's (in a team folder, say) is never followed.
class WriteTarget {
public:
    // Throws ZoroZodError "Cannot create file <path>" when a folder on the
    // way cannot be reached or a link on the way is another user's.
    explicit WriteTarget(const std::string& path);
    ~WriteTarget();
    WriteTarget(WriteTarget&&) noexcept;
    WriteTarget& operator=(WriteTarget&&) noexcept;

    // Whether anything stands at the name: a file, or something else.
    bool exists() const;
    // The file found, as the file system names it: the links on the way followed.
    const std::string& foundPath() const;
    // Whether the file found is not the one `stamp` describes: another file
    // (device and inode), or another content. Nothing found has not changed:
    // it is simply written again.
    bool changedFrom(const FileStamp& stamp);
    // Whether the file found is the one `stamp` describes (device and inode).
    bool isFile(const FileStamp& stamp) const;
    // Whether the file found is a regular file that holds `size` bytes of this digest.
    bool holds(std::uint64_t size, std::uint64_t digest);

    // Writes `bytes` as the whole content of the file found, and gives back
    // its stamp (an empty one for a stream). The file stays the same file:
    // - a new file is made under a temporary name in the folder and renamed
    //   into place;
    // - an existing regular file is replaced by a temporary file renamed
    //   over it only where that keeps its identity: this user owns it (or is
    //   root), it has one link, the temporary file can be made beside it, and
    //   its owner, group, mode, access control list and extended attributes
    //   can all be given to the new file;
    // - otherwise (a writable file in a folder this user cannot write,
    //   another user's file, a file with several links) it is written in
    //   place: the old content is read first, room for the new one is taken
    //   before a byte of it is overwritten, and any failure puts the old bytes
    //   back.
    // A folder, a socket or a block device is never written; neither is a
    // character device or a FIFO unless `targets` takes streams. Should the
    // name no longer lead to the file found, nothing is written. On failure
    // the old file is as it was, no temporary file is left, and ZoroZodError
    // is thrown with "Cannot create file <path>" (the file or its temporary
    // cannot be made, opened or put in place) or "Stream write error"
    // (writing failed part-way).
    FileStamp replace(std::string_view bytes, WriteTargets targets = WriteTargets::RegularOnly);
    // The same of the content that `produce` makes, written as it is made
    // wherever the file is written under a temporary name or as a stream,
    // so that it need not be held whole; a file written in place takes it
    // whole first. Whatever `produce` throws ends the write as a failure does
    // (the old file as it was, no temporary file left) and is let through.
    FileStamp replace(const ByteProducer& produce, WriteTargets targets = WriteTargets::RegularOnly);

    // Who may reach the file as last written or found.
    FileAccess access() const;

private:
    struct Found;
    std::unique_ptr<Found> found_;
    // The platform's own: the write of either kind of content.
    FileStamp replaceWith(const WriteContent& content, WriteTargets targets);
};

// Writes `bytes` as the whole content of the file at `path` (see WriteTarget).
FileStamp ReplaceFileSafely(const std::string& path, std::string_view bytes,
                            WriteTargets targets = WriteTargets::RegularOnly);

// Makes a write beyond the process's file size limit fail as a write (an
// error the caller reports) rather than end the process. Once, at start.
void LetWritesFailAsWrites();

// Whether a regular file stands at `path` (a link at its name is not followed).
bool RegularFileAt(const std::string& path);

// Makes the folder `path` where nothing stands at its name (one level: the
// folder that holds it must exist), never through a link. It gets the group
// `like` has, and, where the folder that holds it gives its group write
// access (a team folder), the same access for the group and its sticky bit,
// so that every planner of the team can make copies in it. A failure is not
// reported: it shows when a copy cannot be made in it.
void MakeFolder(const std::string& path, const FileAccess& like);

// Writes `bytes` as a copy at `path` of a file that `original` may reach:
// always a new file of this program's, made under a temporary name and
// renamed into place, so that whatever stood at `path` (a link, another
// user's file, a FIFO) is replaced as a name, never followed or written into;
// a folder there fails with "Cannot create file <path>". The copy never
// grants more access than the original: its permission bits are the
// original's (without execute), and it takes the original's group, or no
// group access where that group cannot be given.
void WriteCopySafely(const std::string& path, std::string_view bytes, const FileAccess& original);

}  // namespace zorozod
