#include "base/FileRead.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zorozod {

void FilePieces::start(const TextRules& rules) {
    endsAtNul_ = rules.endsAtNul;
    if (rules.decide && size() > kDecidingBytes) {
        // As a whole read: a file that is not what the reader wants is
        // refused on its first bytes, however large it is.
        first_.resize(kDecidingBytes);
        std::size_t have = 0;
        while (have < first_.size()) {
            const std::size_t got = readFile(first_.data() + have, first_.size() - have);
            if (got == 0) break;
            have += got;
        }
        first_.resize(have);
        decided_ = rules.decide(first_);
    }
    if (!decided_ && size() > MemoryForFiles()) throw std::bad_alloc();
}

std::size_t FilePieces::read(char* to, std::size_t room) {
    if (ended_ || room == 0) return 0;
    std::size_t got = 0;
    if (firstTaken_ < first_.size()) {
        got = std::min(room, first_.size() - firstTaken_);
        std::memcpy(to, first_.data() + firstTaken_, got);
        firstTaken_ += got;
    } else if (!decided_) {
        got = readFile(to, room);
    }
    if (got == 0) ended_ = true;
    if (endsAtNul_) {
        if (const void* nul = std::memchr(to, '\0', got)) {
            got = static_cast<std::size_t>(static_cast<const char*>(nul) - to);
            ended_ = true;
        }
    }
    return got;
}

FileLines::FileLines(FilePieces& file, std::size_t piece) : file_(file), piece_(std::max<std::size_t>(piece, 1)) {
    more(0);
}

std::size_t FileLines::takeAgain(std::size_t from, std::string_view* lines, std::size_t count) {
    for (;;) {
        more(from);  // and the lines are taken again from the first of them
        from = reader_.position();
        const std::size_t got = reader_.take(lines, count);
        if (got == count || ended_) return got;
    }
}

namespace {

// How many of the `n` bytes at `p` make lines whose end is known while more
// bytes may follow: up to the last LF, or the last CR that is not the last
// byte (it may be the first of a CR LF).
std::size_t KnownLines(const char* p, std::size_t n) {
    for (std::size_t i = n; i-- > 0;) {
        if (p[i] == '\n' || (p[i] == '\r' && i + 1 < n)) return i + 1;
    }
    return 0;
}

}  // namespace

void FileLines::more(std::size_t from) {
    const std::size_t kept = filled_ - from;
    if (from > 0 && kept > 0) std::memmove(bytes_.get(), bytes_.get() + from, kept);
    filled_ = kept;
    if (capacity_ - filled_ < (piece_ + 1) / 2) {
        // A line longer than the room read so far: the room grows to hold it.
        const std::size_t capacity = std::max(2 * capacity_, filled_ + piece_);
        std::unique_ptr<char[]> bytes(new char[capacity]);
        if (filled_ > 0) std::memcpy(bytes.get(), bytes_.get(), filled_);
        bytes_ = std::move(bytes);
        capacity_ = capacity;
    }
    while (!ended_ && filled_ < capacity_) {
        const std::size_t got = file_.read(bytes_.get() + filled_, capacity_ - filled_);
        if (got == 0) ended_ = true;
        filled_ += got;
    }
    reader_ = LineReader(std::string_view(bytes_.get(), ended_ ? filled_ : KnownLines(bytes_.get(), filled_)));
}

}  // namespace zorozod
