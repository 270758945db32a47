#include "base/Journal.h"

namespace zorozod {

// On Windows a file is replaced in one step by the system's own call, which
// leaves the old file or the new one whatever happens, and the temporary
// file beside it carries the writer's process id in its name. Only a file
// with several names is written in place there; that write is not journaled
// (the system's transactional calls that could do it are deprecated).
std::string UserStateFolder(std::string& reason) {
    reason = "no journal is kept on this system";
    return "";
}

struct WriteJournal::Record {};

WriteJournal::WriteJournal() = default;
WriteJournal::WriteJournal(WriteJournal&&) noexcept = default;
WriteJournal& WriteJournal::operator=(WriteJournal&&) noexcept = default;
WriteJournal::~WriteJournal() = default;

WriteJournal WriteJournal::InPlace(const std::string&, std::uint64_t, std::uint64_t, std::string_view,
                                   std::string_view) {
    return {};
}

WriteJournal WriteJournal::Temporary(const std::string&, const std::string&) { return {}; }

std::vector<std::string> FinishKilledWrites() { return {}; }

}  // namespace zorozod
