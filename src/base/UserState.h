// The user's own state folder, and the files this program keeps in it: the
// journals of writes under way, unsaved work. Every file there is the user's
// own, with one name, never reached through a link, 0600; anything else
// found there is never read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorozod {

// The folder: on Linux $XDG_STATE_HOME/zorozod-editor, else
// ~/.local/state/zorozod-editor (the home folder as the system knows the
// user); on Windows %LOCALAPPDATA%\ZoroZod Editor. Made when missing (0700);
// it must be the user's own folder, reached through no link. Nothing when it
// cannot be had, and then `reason` says why.
std::string UserStateFolder(std::string& reason);

// Writes `bytes` as the state file `name`, whole or not at all (a temporary
// file flushed and renamed); false when it cannot.
bool WriteStateFile(const std::string& name, std::string_view bytes);
// The state file `name`, when it is the user's own regular file with one name.
std::optional<std::string> ReadStateFile(const std::string& name);
void RemoveStateFile(const std::string& name);
// The names of the state files that begin with `prefix`.
std::vector<std::string> StateFileNames(const std::string& prefix);

// A state file that this process holds for as long as it lives: the system
// lets go of it when the process ends, however it ends. Ending the hold
// removes the file.
class HeldStateFile {
public:
    // Makes and holds `name`; nothing when the folder cannot be had or
    // another process holds it.
    static std::optional<HeldStateFile> Take(const std::string& name);
    // Whether a live process holds `name`.
    static bool Held(const std::string& name);

    HeldStateFile(HeldStateFile&&) noexcept;
    HeldStateFile& operator=(HeldStateFile&&) noexcept;
    ~HeldStateFile();

private:
    HeldStateFile();
    struct Hold;
    std::unique_ptr<Hold> hold_;
};

}  // namespace zorozod
