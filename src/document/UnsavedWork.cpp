/*
 * Keeps a document's unsaved table in a per-editor state file and finds work left by editors that
 * are no longer running. keep hands a copy of the table to a background writer thread under the
 * mutex; run writes it, or removes the file after forget. flush waits until the writer has nothing
 * left to do, and the destructor asks for removal and then joins the thread. Each editor holds a
 * ".held" file with the same id as its ".work" file, so left skips work whose editor still holds
 * its place, and discard removes an unheld ".held" file as well.
 */
#include "document/UnsavedWork.h"

#include "base/UserState.h"
#include "file/ToolBoxFile.h"

#include <chrono>
#include <random>

namespace zorozod {

namespace {

constexpr std::string_view kPrefix = "unsaved-";
constexpr std::string_view kWork = ".work";
constexpr std::string_view kHeld = ".held";
constexpr std::string_view kMagic = "zorozod unsaved work 1";

// A steady-clock count joined with a random_device draw gives the id, so editors started together
// get different names for both files.
std::string UniqueId() {
    std::random_device seed;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::to_string(now) + "-" + std::to_string(seed());
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The header names the document's file and when the work was kept; the
// work follows as a toolbox file holds it.
std::string Format(const std::string& path, const AbsenceTable& table) {
    // Parse splits at the first "\n--\n", so the header lines must all come before that marker and
    // the work text.
    return std::string(kMagic) + "\npath " + path + "\nkept " + std::to_string(Now()) + "\n--\n" +
           FormatToolBoxFile(table, "unsaved work");
}

struct Parsed {
    std::string path;
    std::int64_t kept = 0;
    std::string_view work;
};

std::optional<Parsed> Parse(const std::string& text) {
    const std::size_t end = text.find("\n--\n");
    // Text without the marker, or not starting with the magic line, is refused; header lines other
    // than "path " and "kept " are ignored.
    if (end == std::string::npos || text.compare(0, kMagic.size(), kMagic) != 0) return std::nullopt;
    Parsed parsed;
    // Reading starts after the magic line's newline: "…1\npath a\nkept 5\n--\n" gives path "a" and
    // kept 5.
    std::size_t at = kMagic.size() + 1;
    while (at < end) {
        const std::size_t next = text.find('\n', at);
        const std::string_view line(text.data() + at, (next == std::string::npos ? end : next) - at);
        if (line.substr(0, 5) == "path ") parsed.path = std::string(line.substr(5));
        else if (line.substr(0, 5) == "kept ") parsed.kept = std::atoll(std::string(line.substr(5)).c_str());
        at = next == std::string::npos ? end : next + 1;
    }
    // The view points into the caller's string, so it is valid only while that string lives.
    parsed.work = std::string_view(text).substr(end + 4);
    return parsed;
}

}  // namespace

struct UnsavedWork::Held {
    std::optional<HeldStateFile> file;
};

UnsavedWork::UnsavedWork() : held_(std::make_unique<Held>()) {
    const std::string id = UniqueId();
    name_ = std::string(kPrefix) + id + std::string(kWork);
    // If the held file cannot be taken, `file` stays empty and run then writes nothing.
    held_->file = HeldStateFile::Take(std::string(kPrefix) + id + std::string(kHeld));
    writer_ = std::thread([this] { run(); });
}

UnsavedWork::~UnsavedWork() {
    {
        std::lock_guard lock(mutex_);
        pending_.reset();
        forget_ = true;
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void UnsavedWork::keep(std::string path, const AbsenceTable& table) {
    std::unique_ptr<AbsenceTable> copy;
    {
        std::lock_guard lock(mutex_);
        // The writer owns neither the pending table nor the spare here, so the copy below can be
        // made outside the lock.
        copy = pending_ ? std::move(pending_) : std::move(spare_);  // neither is being written
    }
    if (!copy) copy = std::make_unique<AbsenceTable>();
    *copy = table;  // into the memory the earlier copy took: no page of it is new
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(copy);
        pendingPath_ = std::move(path);
        // A new keep cancels a removal that forget asked for and the writer has not done yet.
        forget_ = false;
    }
    wake_.notify_all();
}

void UnsavedWork::forget() {
    {
        std::lock_guard lock(mutex_);
        pending_.reset();
        forget_ = true;
    }
    wake_.notify_all();
}

void UnsavedWork::flush() {
    std::unique_lock lock(mutex_);
    // Returns only when nothing is pending, no removal is waiting and no write or removal is under
    // way.
    idle_.wait(lock, [this] { return !pending_ && !forget_ && !busy_; });
}

void UnsavedWork::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // keep clears forget_ and forget clears pending_, so at most one of the two is set when
        // the writer wakes.
        wake_.wait(lock, [this] { return stop_ || pending_ || forget_; });
        if (pending_) {
            std::unique_ptr<AbsenceTable> table = std::move(pending_);
            const std::string path = pendingPath_;
            busy_ = true;
            lock.unlock();
            // Only while this editor holds its place: another would take the work for left.
            if (held_->file) WriteStateFile(name_, Format(path, *table));
            lock.lock();
            busy_ = false;
            // The written table's memory becomes the spare that the next keep copies into.
            if (!spare_) spare_ = std::move(table);
        } else if (forget_) {
            forget_ = false;
            busy_ = true;
            lock.unlock();
            RemoveStateFile(name_);
            lock.lock();
            busy_ = false;
        }
        if (!pending_ && !forget_) idle_.notify_all();
        // On stop, the removal the destructor asked for is carried out before the thread returns.
        if (stop_ && !pending_ && !forget_) return;
    }
}

std::optional<LeftWork> UnsavedWork::left(const std::string& path) {
    std::optional<LeftWork> latest;
    // Starting at -1 lets a file whose kept value reads as 0 still be taken.
    std::int64_t latestKept = -1;
    for (const std::string& name : StateFileNames(std::string(kPrefix))) {
        if (name.size() <= kPrefix.size() + kWork.size() ||
            name.compare(name.size() - kWork.size(), kWork.size(), kWork) != 0)
            continue;
        const std::string id = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kWork.size());
        if (HeldStateFile::Held(std::string(kPrefix) + id + std::string(kHeld))) continue;  // a running editor's
        const std::optional<std::string> text = ReadStateFile(name);
        if (!text) continue;
        const std::optional<Parsed> parsed = Parse(*text);
        // Among files for the same path, only one kept later than the best so far replaces it.
        if (!parsed || parsed->path != path || parsed->kept <= latestKept) continue;
        ToolBoxReadResult read = ParseToolBoxText(std::string(parsed->work));
        if (read.outcome != ToolBoxReadOutcome::Loaded) continue;
        latest = LeftWork{parsed->path, std::move(read.table), name};
        latestKept = parsed->kept;
    }
    return latest;
}

void UnsavedWork::discard(const LeftWork& work) {
    RemoveStateFile(work.name);
    // Its place, where the editor that held it left it behind.
    const std::string id = work.name.substr(kPrefix.size(), work.name.size() - kPrefix.size() - kWork.size());
    if (!HeldStateFile::Held(std::string(kPrefix) + id + std::string(kHeld)))
        RemoveStateFile(std::string(kPrefix) + id + std::string(kHeld));
}

}  // namespace zorozod
