/*
 * Keeps this user's state files in "ZoroZod Editor" under LOCALAPPDATA. A state file is written
 * under a temporary name and moved over the old one. HeldStateFile is a file opened with no
 * sharing that is removed when its handle closes. The write journal calls here keep nothing and
 * finish nothing.
 */
#include "base/Error.h"
#include "base/Journal.h"
#include "base/UserState.h"
#include "base/WindowsText.h"

#include <windows.h>

namespace zorozod {

namespace {

// The folder is made when missing and its failure ignored; the attributes then decide. A missing
// variable, a non-folder or a reparse point all give an empty name.
std::wstring Folder() {
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    if (!local || !*local) return L"";
    const std::wstring folder = std::wstring(local) + L"\\ZoroZod Editor";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return L"";
    return folder;
}

}  // namespace

// The journal: on Windows a file is replaced in one step by the system's own call, which
// leaves the old file or the new one whatever happens, and the temporary
// file beside it carries the writer's process id in its name. Only a file
// with several names is written in place there; that write is not journaled
// (the system's transactional calls that could do it are deprecated).
std::string UserStateFolder(std::string& reason) {
    const std::wstring folder = Folder();
    if (folder.empty()) reason = "LOCALAPPDATA names no folder of this user's";
    return Utf8(folder);
}

bool WriteStateFile(const std::string& name, std::string_view bytes) {
    const std::wstring folder = Folder();
    if (folder.empty()) return false;
    const std::wstring target = folder + L"\\" + Wide(name);
    // The temporary is the target's name plus this process's id, e.g. "settings.4321.tmp";
    // CREATE_ALWAYS empties one a previous process with that id left.
    const std::wstring temp = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD wrote = 0;
    // One WriteFile call must write every byte, and the data is flushed before the move.
    const bool written = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
                         wrote == bytes.size() && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on disk.
    if (!written || !::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> ReadStateFile(const std::string& name) {
    const std::wstring folder = Folder();
    if (folder.empty()) return std::nullopt;
    // Other readers may share the file while it is read; writers may not.
    HANDLE file = ::CreateFileW((folder + L"\\" + Wide(name)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    LARGE_INTEGER size{};
    bool read = ::GetFileSizeEx(file, &size) != 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file needs no ReadFile call.
        read = bytes.empty() ||
               (::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    }
    ::CloseHandle(file);
    if (!read) return std::nullopt;
    return bytes;
}

void RemoveStateFile(const std::string& name) {
    const std::wstring folder = Folder();
    if (!folder.empty()) ::DeleteFileW((folder + L"\\" + Wide(name)).c_str());
}

std::vector<std::string> StateFileNames(const std::string& prefix) {
    std::vector<std::string> names;
    const std::wstring folder = Folder();
    if (folder.empty()) return names;
    WIN32_FIND_DATAW found{};
    // The pattern is the prefix followed by "*"; no match gives no names.
    HANDLE search = ::FindFirstFileW((folder + L"\\" + Wide(prefix) + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(Utf8(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// A file opened without sharing: no other process can open it while this one lives.
struct HeldStateFile::Hold {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring path;
    ~Hold() {
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);  // FILE_FLAG_DELETE_ON_CLOSE removes it
    }
};

HeldStateFile::HeldStateFile() : hold_(std::make_unique<Hold>()) {}
HeldStateFile::HeldStateFile(HeldStateFile&&) noexcept = default;
HeldStateFile& HeldStateFile::operator=(HeldStateFile&&) noexcept = default;
HeldStateFile::~HeldStateFile() = default;

std::optional<HeldStateFile> HeldStateFile::Take(const std::string& name) {
    const std::wstring folder = Folder();
    if (folder.empty()) return std::nullopt;
    HeldStateFile held;
    held.hold_->path = folder + L"\\" + Wide(name);
    // Sharing 0 makes every other open of the path fail until this handle closes; OPEN_ALWAYS
    // makes the file when missing.
    held.hold_->file = ::CreateFileW(held.hold_->path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (held.hold_->file == INVALID_HANDLE_VALUE) return std::nullopt;
    return held;
}

bool HeldStateFile::Held(const std::string& name) {
    const std::wstring folder = Folder();
    if (folder.empty()) return false;
    // Opening with no sharing fails with ERROR_SHARING_VIOLATION while a holder has it open. A
    // successful open means no one holds it; a missing file gives another error and so false.
    HANDLE file = ::CreateFileW((folder + L"\\" + Wide(name)).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Nothing is recorded, so a journal's destruction does nothing.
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

// There are no journals here, so no message.
std::vector<std::string> FinishKilledWrites() { return {}; }

}  // namespace zorozod
