/*
 * Test helpers that convert between UTF-8 text and paths, make temporary folders that are removed
 * when the object is destroyed, read and write files, build absence rows and tables, and generate
 * random toolbox texts. They also run child processes with stdin empty and stdout and stderr
 * captured in temporary files. When Wine's kernel32 export is present, host tools are started
 * through /bin/sh, which writes their output and exit status into a TempDir. RunHostProgram then
 * polls that folder until the status file appears.
 */
#include "TestSupport.h"

#include "base/Error.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include "base/WindowsText.h"

#include <windows.h>

#include <random>
#else
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zorozod::test {

std::filesystem::path PathOf(const std::string& text) {
    // The bytes are taken as UTF-8 one for one, whatever the locale. make_preferred turns '/' into
    // '\' on Windows.
    return std::filesystem::path(std::u8string(text.begin(), text.end())).make_preferred();
}

std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32
std::string HostPath(const std::string& path) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return path;
    char* name = unixName(Wide(path).c_str());
    if (!name) return path;
    // The name is copied before its buffer is freed on the process heap.
    std::string found = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return found;
}

ProcessResult RunHostProgram(const std::vector<std::string>& argv) {
    // Without the Wine export a host tool is just a local program.
    if (!::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")) return RunProgram(argv);
    const TempDir dir;
    const auto quoted = [](const std::string& text) {
        // Each argument is wrapped in single quotes, and each embedded quote becomes '\'' so the
        // shell rejoins it. For example, it's becomes 'it'\''s'.
        std::string q = "'";
        for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string command;
    for (const std::string& arg : argv) command += quoted(arg) + " ";
    const std::string host = HostPath(TextOf(dir.path()));
    // The status goes to status.tmp and is then renamed. So "status" exists only once the whole
    // number is written, and the polling below never reads half of it.
    command += ">" + quoted(host + "/out") + " 2>" + quoted(host + "/err") + "; echo $? >" +
               quoted(host + "/status.tmp") + " && mv " + quoted(host + "/status.tmp") + " " + quoted(host + "/status");
    RunProgram({"/bin/sh", "-c", command});
    ProcessResult result;
    // Polls every 10 ms for about 60 s. On timeout, exitCode stays -1 and out and err stay empty.
    for (int waited = 0; !std::filesystem::exists(dir.path() / "status"); waited += 10) {
        if (waited > 60000) {
            result.timedOut = true;
            return result;
        }
        ::Sleep(10);
    }
    // stoi skips the newline that echo leaves after the number.
    result.exitCode = std::stoi(ReadFile(dir.file("status")));
    result.out = ReadFile(dir.file("out"));
    result.err = ReadFile(dir.file("err"));
    return result;
}
#else
std::string HostPath(const std::string& path) { return path; }

ProcessResult RunHostProgram(const std::vector<std::string>& argv) { return RunProgram(argv); }
#endif

TempDir::TempDir() {
#ifdef _WIN32
    std::random_device seed;
    for (;;) {
        // create_directory returns false when the name already exists, so random names are drawn
        // until a new folder is made.
        path_ = std::filesystem::temp_directory_path() / ("zorozod-test-" + std::to_string(seed()));
        if (std::filesystem::create_directory(path_)) break;
    }
#else
    std::string templ = (std::filesystem::temp_directory_path() / "zorozod-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so templ then holds the created name.
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
#endif
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner rights are added back first, so a test that made the folder unreadable or unwritable
    // does not block its removal. The error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(TextOf(entry.path().filename()));
    // Sorted because directory_iteration order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

std::string MakeFolderFor(const std::string& path) {
    std::filesystem::create_directories(PathOf(path).parent_path());
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& brk) {
    std::string text;
    for (const std::string& line : lines) text += line + brk;
    return text;
}

AbsenceCells Row(std::initializer_list<std::string> cells) {
    // Cells after the given ones keep their default empty value. More than kColumnCount throws.
    if (cells.size() > kColumnCount) throw std::invalid_argument("too many cells");
    AbsenceCells row;
    std::copy(cells.begin(), cells.end(), row.begin());
    return row;
}

AbsenceTable Table(std::initializer_list<AbsenceCells> rows) {
    AbsenceTable table;
    for (const AbsenceCells& row : rows) table.appendRow(row);
    return table;
}

AbsenceCells ValidRow(const std::string& three, const std::string& two, const std::string& crew) {
    // The crew goes in the second cell and `two` in the third, an order that differs from the
    // parameters.
    return Row({three, crew, two, "Annual Leave", "08:00", "17:00", "07:30", "00:00", "N", "N", "Y", "Y"});
}

std::string FailureMessage(const std::function<void()>& action) {
    try {
        // Only ZoroZodError is caught; any other exception propagates to the test.
        action();
    } catch (const ZoroZodError& e) {
        return e.what();
    }
    return "no failure";
}

std::string RandomCell(std::mt19937& rng, std::size_t maxLength) {
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    // Drawing from 1 keeps NUL out. The loop below redraws CR and LF.
    std::uniform_int_distribution<int> byte(1, 255);
    std::string cell(length(rng), ' ');
    for (char& c : cell) {
        int b;
        do b = byte(rng);
        while (b == '\r' || b == '\n');
        c = static_cast<char>(b);
    }
    return cell;
}

std::vector<std::string> ToolBoxTextsOfEveryShape(std::mt19937& rng) {
    const std::string letters = "abcdefghij0123456789:. ";
    auto row = [&] {
        std::vector<std::string> cells(kColumnCount);
        for (std::string& cell : cells) {
            // Each cell gets 0..40 characters from `letters`.
            cell.resize(rng() % 41);
            for (char& c : cell) c = letters[rng() % letters.size()];
        }
        auto put = [&](char c) {
            std::string& cell = cells[rng() % cells.size()];
            cell.insert(cell.begin() + static_cast<std::ptrdiff_t>(rng() % (cell.size() + 1)), c);
        };
        // `high` is 0..3 and the loop runs high-1 times. So a row gets 0, 0, 1 or 2 bytes in
        // 0x80..0xFF, each at a random place in a random cell.
        for (unsigned high = rng() % 4; high-- > 1;) put(static_cast<char>(0x80 + rng() % 128));
        // About one row in three gets a single comma or quote.
        if (rng() % 3 == 0) put(rng() % 2 ? ',' : '"');
        return cells;
    };
    std::vector<std::string> texts;
    for (const std::string brk : {"\r\n", "\n", "\r"}) {
        // The count line says 300, matching the 300 rows written below.
        std::string text = "CVToolBox" + brk + "v001" + brk + "d" + brk + "NumItems" + brk + "300" + brk;
        for (int r = 0; r < 300; ++r) {
            for (const std::string& cell : row()) text += cell + brk;
        }
        texts.push_back(text + "EndOfFile" + brk);
    }
    // The last text built is the one with "\r" breaks.
    const std::string whole = texts.back();
    texts.push_back(whole.substr(0, whole.size() / 2));                    // no end marker
    // Half the rows, then a proper end marker, so the declared count of 300 is not met.
    texts.push_back(whole.substr(0, whole.size() / 2) + "\rEndOfFile\r");  // fewer rows than counted
    // A whole valid text follows the NUL, so a reader that goes past the NUL would see a toolbox.
    texts.push_back(whole.substr(0, whole.size() / 3) + '\0' + whole);     // a NUL ends the text
    return texts;
}

#ifdef _WIN32

namespace {

std::wstring Quoted(const std::string& arg) {
    std::wstring out = L"\"";
    for (const wchar_t c : Wide(arg)) {
        // An embedded double quote gets a backslash before it.
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

std::string ReadBack(HANDLE file) {
    ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    std::string data;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) data.append(buffer, got);
    return data;
}

HANDLE TemporaryHandle() {
    wchar_t folder[MAX_PATH], name[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    ::GetTempFileNameW(folder, L"zzo", 0, name);
    // Inheritable so the child can write to it. FILE_FLAG_DELETE_ON_CLOSE removes the file once
    // its last handle is closed.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

}  // namespace

ProcessResult RunProgram(const std::vector<std::string>& argv, long fileSizeLimit, int timeLimit,
                         const std::string& workingFolder, long memoryLimit) {
    (void)fileSizeLimit, (void)memoryLimit;  // no such limits on this system
    std::wstring command;
    for (const std::string& arg : argv) command += (command.empty() ? L"" : L" ") + Quoted(arg);
    const HANDLE out = TemporaryHandle(), err = TemporaryHandle();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE in = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    ProcessResult result;
    const std::wstring folder = Wide(workingFolder);
    // If CreateProcessW fails, exitCode stays -1 and out and err are read back empty.
    if (::CreateProcessW(Wide(argv[0]).c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         workingFolder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        // The time limit is converted from seconds to milliseconds; 0 or less waits forever.
        if (::WaitForSingleObject(process.hProcess, timeLimit > 0 ? static_cast<DWORD>(timeLimit) * 1000 : INFINITE) ==
            WAIT_TIMEOUT) {
            result.timedOut = true;
            ::TerminateProcess(process.hProcess, 1);
            ::WaitForSingleObject(process.hProcess, INFINITE);
        }
        // After TerminateProcess the exit code read here is 1.
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    result.out = ReadBack(out);
    result.err = ReadBack(err);
    ::CloseHandle(in);
    ::CloseHandle(out);
    ::CloseHandle(err);
    return result;
}

#else

namespace {

std::string Drain(int fd) {
    std::string data;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(got));
    return data;
}

}  // namespace

ProcessResult RunProgram(const std::vector<std::string>& argv, long fileSizeLimit, int timeLimit,
                         const std::string& workingFolder, long memoryLimit) {
    char outName[] = "/tmp/zorozod-out-XXXXXX";
    char errName[] = "/tmp/zorozod-err-XXXXXX";
    // Each file is unlinked right away and lives on only through its descriptor. The forked child
    // inherits that descriptor and writes into it.
    const int outFd = ::mkstemp(outName);
    const int errFd = ::mkstemp(errName);
    ::unlink(outName);
    ::unlink(errName);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        // Exit 126 means the folder could not be entered; 127 below means execv failed.
        if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0) ::_exit(126);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        if (fileSizeLimit >= 0) {
            // Soft and hard limits are set to the same value, so the child cannot raise them
            // again.
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (memoryLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(memoryLimit), static_cast<rlim_t>(memoryLimit)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char*> args;
        // execv takes argv[0] as the program's path, without searching PATH.
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ProcessResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit);
    // With a time limit, waitpid polls without blocking every 10 ms until the child ends or the
    // deadline passes.
    while (timeLimit > 0 && ::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            ::kill(-pid, SIGKILL);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Blocks when there is no limit, or after SIGKILL to reap the child. If the child already
    // ended inside the loop, its status is already in `status`.
    if (timeLimit <= 0 || result.timedOut) ::waitpid(pid, &status, 0);
    // A child ended by a signal reports 128 plus its number. For example, SIGKILL (9) gives 137
    // after a timeout.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::lseek(outFd, 0, SEEK_SET);
    ::lseek(errFd, 0, SEEK_SET);
    // Both files were rewound, since the child's writes left the shared offsets at their ends.
    result.out = Drain(outFd);
    result.err = Drain(errFd);
    ::close(outFd);
    ::close(errFd);
    return result;
}

#endif

}  // namespace zorozod::test
