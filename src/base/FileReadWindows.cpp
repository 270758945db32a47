#include "base/Error.h"
#include "base/FileRead.h"
#include "base/WindowsText.h"

#include <io.h>
#include <cstdio>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <windows.h>

namespace zorozod {

namespace {

constexpr std::size_t kFirstBytes = std::size_t{1} << 16;

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using File = std::unique_ptr<std::FILE, Closer>;

File OpenForReading(const std::string& path) {
    File file(::_wfopen(Wide(path).c_str(), L"rb"));
    struct _stat64 st {};
    if (file && (::_fstat64(::_fileno(file.get()), &st) != 0 || !(st.st_mode & _S_IFREG))) file.reset();
    return file;
}

// Reads on to the file's end after `have` bytes.
bool ReadRest(std::FILE* file, std::string& bytes, std::size_t have) {
    for (;;) {
        if (have == bytes.size()) bytes.resize(have + (1 << 16));
        const std::size_t got = std::fread(bytes.data() + have, 1, bytes.size() - have, file);
        have += got;
        if (got == 0) break;
    }
    bytes.resize(have);
    return !std::ferror(file);
}

}  // namespace

std::uint64_t MemoryForFiles() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // The commit limit: the memory and the page files.
    return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPageFile : ~std::uint64_t{0};
}

bool CanOpenForReading(const std::string& path) { return OpenForReading(path) != nullptr; }

std::string ReadWholeFile(const std::string& path, FileStamp* stamp, const FirstBytesDecide& decide) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw ZoroZodError("Cannot open file " + path, "Is a directory");
    const File file = OpenForReading(path);
    if (!file) throw ZoroZodError("Cannot open file " + path, SystemReason());
    struct _stat64 st {};
    ::_fstat64(::_fileno(file.get()), &st);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::string bytes;
    if (decide && size > kFirstBytes) {
        bytes.resize(kFirstBytes);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
        if (std::ferror(file.get())) throw ZoroZodError("Cannot read file " + path, SystemReason());
        if (decide(bytes)) return bytes;
    }
    if (size > MemoryForFiles()) throw std::bad_alloc();
    // Sized once from the file's length; reading goes on to the real end in
    // case the file changed meanwhile.
    const std::size_t have = bytes.size();
    bytes.resize(static_cast<std::size_t>(size));
    if (!ReadRest(file.get(), bytes, have)) throw ZoroZodError("Cannot read file " + path, SystemReason());
    if (stamp) {
        ::_fstat64(::_fileno(file.get()), &st);
        *stamp = StampOf(st, DigestOf(bytes));
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file.get()))), &info)) {
            stamp->device = info.dwVolumeSerialNumber;
            stamp->inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        }
    }
    return bytes;
}

}  // namespace zorozod
