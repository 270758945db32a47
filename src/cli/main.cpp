// zorozod: the editor's core for batch work on toolbox files.
#include "base/Error.h"
#include "base/TextLines.h"
#include "base/Version.h"
#include "file/DateLine.h"
#include "file/ToolBoxFile.h"
#include "model/RowValidation.h"
#include "print/ReportLines.h"
#include "sync/SyncFromReport.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "base/WindowsText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using namespace zorozod;

constexpr int kExitNotWritten = 1;
constexpr int kExitNotReadable = 2;
constexpr int kExitReportNotValid = 3;
constexpr int kExitReportError = 4;
constexpr int kExitNoMemory = 5;
constexpr int kExitUsage = 64;
constexpr int kExitOutputFailed = 74;

// The date line's patterns of the tool: 09-12-2007 14:05:33.
constexpr std::string_view kShortDatePattern = "dd/MM/yyyy";
constexpr std::string_view kLongTimePattern = "HH:mm:ss";

constexpr std::string_view kUsage =
    "Usage: zorozod check FILE...\n"
    "       zorozod report FILE\n"
    "       zorozod sync FILE REPORT [-o OUT]\n"
    "       zorozod --help | --version\n"
    "\n"
    "Commands:\n"
    "  check FILE...   validate every absence of each toolbox FILE; print one line\n"
    "                  FILE:ROW: ERRORS for each faulty absence, ROW counted from 1\n"
    "  report FILE     print the fixed-pitch report of the toolbox FILE as read\n"
    "  sync FILE REPORT\n"
    "                  synchronise FILE with the transaction code REPORT, print the\n"
    "                  log and write the result over FILE, safely and without a\n"
    "                  backup copy\n"
    "\n"
    "Options (before or after the files; -- ends them):\n"
    "  -o OUT          sync: write the result to OUT instead of FILE; - writes it\n"
    "                  to standard output, and the log to standard error\n"
    "  -h, --help      print this text\n"
    "  --version       print the version\n"
    "\n"
    "Exit status:\n"
    "  0   success; for check, no absence has faults\n"
    "  1   check: some absence has faults; sync: the result could not be written\n"
    "  2   a FILE is not a toolbox file or cannot be read\n"
    "  3   sync: REPORT does not begin with #HEADINGBEGIN#\n"
    "  4   sync: REPORT breaks off, or cannot be read; the log so far is printed\n"
    "  5   not enough memory to finish\n"
    "  64  a wrong call; this text is printed on standard error\n"
    "  74  standard output cannot be written\n"
    "Whenever sync does not exit with 0, nothing has been written.\n";

// Output is gathered into pieces of about this size before it is written.
constexpr std::size_t kWriteChunk = std::size_t{1} << 16;

void Write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

void WriteLine(std::FILE* stream, std::string_view text) {
    Write(stream, text);
    Write(stream, "\n");
}

// "zorozod: " and the message, on standard error.
void Say(const std::string& message) { WriteLine(stderr, "zorozod: " + message); }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Says why FILE was not loaded (the system's own message, then what the
// tool knows of the file); true when it was.
bool LoadedOrSay(const std::string& path, ToolBoxReadOutcome outcome, const std::string& reason) {
    switch (outcome) {
        case ToolBoxReadOutcome::Loaded: return true;
        case ToolBoxReadOutcome::Refused:
            WriteLine(stderr, LoadFailureMessage(outcome));
            Say(Quoted(path) + " is not a toolbox file: its first line is not " + std::string(kToolBoxSignature) +
                " or its last line is not " + std::string(kToolBoxEndMarker));
            break;
        case ToolBoxReadOutcome::Error:
            WriteLine(stderr, LoadFailureMessage(outcome));
            if (!reason.empty()) Say("cannot open " + Quoted(path) + ": " + reason);
            else Say(Quoted(path) + " is damaged: it is empty, or it ends before its last absence");
            break;
    }
    return false;
}

// Reads FILE. When it is refused or cannot be read, says so and gives nothing.
std::optional<AbsenceTable> ReadOrSay(const std::string& path) {
    ToolBoxReadResult read = ReadToolBoxFile(path, FileKinds::Any, false);
    if (!LoadedOrSay(path, read.outcome, read.reason)) return std::nullopt;
    return std::move(read.table);
}

// Checks one file as it is read, without a table of it: the rows' rules
// and pairs are counted in one pass over the bytes, and the Errors of each
// row are written out as they are found.
int CheckFile(const std::string& path) {
    std::string bytes;
    try {
        bytes = ReadWholeFile(path, FileKinds::Any);
    } catch (const ZoroZodError& e) {
        LoadedOrSay(path, ToolBoxReadOutcome::Error, e.reason().empty() ? "cannot be read" : e.reason());
        return kExitNotReadable;
    }
    ToolBoxCheck check(bytes);
    if (!LoadedOrSay(path, check.outcome(), "")) return kExitNotReadable;
    int status = 0;
    std::string out;
    const std::string prefix = path + ":";
    for (std::size_t r = 1; r <= check.rowCount(); ++r) {
        const RowErrors found = check.errorsOf(r);
        if (found.empty()) continue;
        status = 1;
        out += prefix;
        out += std::to_string(r);
        out += ": ";
        AppendErrorsText(found, out);
        out.back() = '\n';  // for the space that ends the last message
        if (out.size() >= kWriteChunk) {
            Write(stdout, out);
            out.clear();
        }
    }
    Write(stdout, out);
    return status;
}

int Check(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        const int file = CheckFile(path);
        if (file == kExitNotReadable || status == 0) status = file;
    }
    return status;
}

int Report(const std::string& path) {
    const std::optional<AbsenceTable> table = ReadOrSay(path);
    if (!table) return kExitNotReadable;
    std::string lines;
    for (int r = 1; r <= table->absenceCount(); ++r) {
        AppendReportLine(*table, r, lines);
        if (lines.size() >= kWriteChunk) {
            Write(stdout, lines);
            lines.clear();
        }
    }
    Write(stdout, lines);
    return 0;
}

SaveTime Now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    ::localtime_s(&local, &now);
#else
    ::localtime_r(&now, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int Sync(const std::string& path, const std::string& reportPath, const std::string& out) {
    std::optional<AbsenceTable> table = ReadOrSay(path);
    if (!table) return kExitNotReadable;
    ReportRun run(reportPath, *table, FileKinds::Any);
    // With the result on standard output, the log goes to standard error.
    std::FILE* log = out == "-" ? stderr : stdout;
    if (run.plan.outcome == SyncOutcome::NotValid) {
        WriteLine(stderr, kReportNotValidMessage);
        Say(Quoted(reportPath) + " is not a transaction code report");
        return kExitReportNotValid;
    }
    if (run.plan.outcome == SyncOutcome::Error) {
        WriteLine(stderr, kReportErrorMessage);
        if (!run.unreadable.empty()) Say("cannot open " + Quoted(reportPath) + ": " + run.unreadable);
        else Say(Quoted(reportPath) + " breaks off before its last record line");
        Write(log, run.plan.log.text());
        return kExitReportError;
    }
    ApplySync(run.plan, *table);
    ValidateAllRows(*table);
    const std::string dateLine = FormatDateLine(Now(), kShortDatePattern, kLongTimePattern);
    if (out == "-") {
        Write(stdout, FormatToolBoxFile(*table, dateLine));
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            const std::string reason = SystemReason();
            std::clearerr(stdout);
            WriteLine(stderr, "Stream write error");
            Say("cannot write to standard output" + (reason.empty() ? "" : ": " + reason));
            return kExitNotWritten;
        }
    } else {
        try {
            WriteToolBoxFile(out, *table, dateLine, WriteTargets::StreamsToo);
        } catch (const ZoroZodError& e) {
            WriteLine(stderr, e.what());
            if (!e.reason().empty()) Say("cannot write " + Quoted(out) + ": " + e.reason());
            return kExitNotWritten;
        }
    }
    run.plan.log.addClosingNotes();
    Write(log, run.plan.log.text());
    return 0;
}

// The arguments as UTF-8: on Windows from the wide command line, so that
// file names in any script reach the system unchanged.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc, (void)argv;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

// What a call asks for: the options, wherever they stand, and the command
// with its files.
struct Call {
    bool help = false;
    bool version = false;
    std::optional<std::string> out;
    std::vector<std::string> words;  // the command, then its files
    std::string wrong;               // what makes the call wrong; empty when it is right
};

Call Parse(const std::vector<std::string>& args) {
    Call call;
    bool options = true;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "-h" || a == "--help")) {
            call.help = true;
        } else if (options && a == "--version") {
            call.version = true;
        } else if (options && a == "-o") {
            if (i + 1 >= args.size()) call.wrong = "-o needs a file";
            else if (call.out) call.wrong = "-o is given twice";
            else call.out = args[++i];
        } else if (options && a.size() > 1 && a[0] == '-') {
            call.wrong = "unknown option " + Quoted(a);
        } else {
            call.words.push_back(a);
        }
    }
    return call;
}

int Run(const Call& call) {
    if (!call.wrong.empty()) {
        Say(call.wrong);
        Write(stderr, kUsage);
        return kExitUsage;
    }
    if (call.help) {
        Write(stdout, kUsage);
        return 0;
    }
    if (call.version) {
        WriteLine(stdout, "zorozod " + std::string(kVersion));
        return 0;
    }
    const std::string command = call.words.empty() ? "" : call.words[0];
    const std::vector<std::string> files(call.words.begin() + (call.words.empty() ? 0 : 1), call.words.end());
    if (command == "check" && !files.empty() && !call.out) return Check(files);
    if (command == "report" && files.size() == 1 && !call.out) return Report(files[0]);
    if (command == "sync" && files.size() == 2) return Sync(files[0], files[1], call.out.value_or(files[0]));
    if (command.empty()) Say("no command given");
    else if (command != "check" && command != "report" && command != "sync") Say("unknown command " + Quoted(command));
    else if (call.out && command != "sync") Say("-o is an option of sync only");
    else if (command == "check") Say("check needs at least one FILE");
    else if (command == "report") Say("report takes one FILE");
    else Say("sync takes a FILE and a REPORT");
    Write(stderr, kUsage);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A write beyond the file size limit must fail as a write, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef _WIN32
    // Reports and logs are written byte for byte.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
    int status = 0;
    try {
        status = Run(Parse(Arguments(argc, argv)));
    } catch (const std::bad_alloc&) {
        // Whatever was being built is given up; a result file is written
        // whole or not at all, and only after everything is built.
        std::fflush(stdout);
        Say("not enough memory to finish");
        status = kExitNoMemory;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Say("cannot write to standard output");
        if (status == 0) status = kExitOutputFailed;
    }
    return status;
}
