// Unsaved work kept in the user's own state folder while a document has
// changes, so that a crash, a killed session or a power cut loses nothing:
// the next start offers it back. Never in the shared settings, never beside
// the toolbox in a team folder.
#pragma once

#include "model/AbsenceTable.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zorozod {

// Work that an editor of this user left when it ended without closing.
struct LeftWork {
    std::string path;  // the document's file; empty for an untitled document
    AbsenceTable table;
    std::string name;  // the state file it was kept in
};

class UnsavedWork {
public:
    // This editor's own place in the state folder, held while it lives, so
    // that no other editor of the user takes its work for left.
    UnsavedWork();
    // A normal end: what was kept goes, and nothing is left behind.
    ~UnsavedWork();
    UnsavedWork(const UnsavedWork&) = delete;
    UnsavedWork& operator=(const UnsavedWork&) = delete;

    // Keeps `table`, the unsaved state of the document of the file `path`
    // (empty: untitled): written in the background, so that the caller
    // waits only for a copy, into memory that earlier copies took already.
    void keep(std::string path, const AbsenceTable& table);
    // The document has nothing unsaved any more: what was kept goes.
    void forget();
    // Waits until everything handed over is written or gone.
    void flush();

    // The work left for the document of `path` (empty: untitled) by an
    // editor of this user that is no longer running; the latest, when
    // several left some.
    static std::optional<LeftWork> left(const std::string& path);
    // Removes what an editor left.
    static void discard(const LeftWork& work);

private:
    void run();

    std::string name_;  // of the state file the work is kept in
    struct Held;
    std::unique_ptr<Held> held_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    // What is still to be written, and the memory of a table written before.
    std::string pendingPath_;
    std::unique_ptr<AbsenceTable> pending_, spare_;
    bool forget_ = false;
    bool busy_ = false;
    bool stop_ = false;
    std::thread writer_;
};

}  // namespace zorozod
