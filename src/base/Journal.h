// What a write under way has to leave behind should it be killed, kept in
// the saver's own state folder, so that the saver's next start finishes it:
// the old bytes of a file written in place (put back where the file is left
// neither old nor new), and the name of a temporary file (removed).
#pragma once

#include "base/UserState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorozod {

// The record of one write under way: made (and flushed to disk) before the
// write touches anything, removed once it is done or undone.
class WriteJournal {
public:
    // A file of `identity` (device, inode) at `path` is about to be written
    // in place: its old bytes `old` are kept until the journal ends. Throws
    // ZoroZodError "Cannot create file <path>" when the journal cannot be
    // kept: no byte of the file is written then.
    static WriteJournal InPlace(const std::string& path, std::uint64_t device, std::uint64_t inode,
                                std::string_view old, std::string_view replacement);
    // A temporary file `name` is about to be made in the folder `folder`.
    static WriteJournal Temporary(const std::string& folder, const std::string& name);

    WriteJournal();
    WriteJournal(WriteJournal&&) noexcept;
    WriteJournal& operator=(WriteJournal&&) noexcept;
    ~WriteJournal();  // ends it: the write is done, or was undone by its writer

private:
    struct Record;
    std::unique_ptr<Record> record_;
};

// Finishes what killed writes of this user left: for each of the user's
// journals whose writer is gone, a file left neither old nor new gets its old
// bytes back (journaled again, so that being killed meanwhile is safe too),
// and a temporary file left behind is removed. Journals that are links, or
// not the user's own, are left alone and never read. Gives one line for each
// file put back, naming it.
std::vector<std::string> FinishKilledWrites();

}  // namespace zorozod
