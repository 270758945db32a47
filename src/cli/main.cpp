// zorozod: the editor's core for batch work on toolbox files.
#include "base/CodePage.h"
#include "base/Error.h"
#include "base/Journal.h"
#include "base/TextLines.h"
#include "base/Version.h"
#include "cli/Process.h"
#include "cli/Tool.h"
#include "file/ToolBoxFile.h"
#include "model/Validation.h"
#include "print/ReportLines.h"
#include "sync/SyncFromReport.h"
#include "usecases/SyncRun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zorozod;
using namespace zorozod::tool;

constexpr std::string_view kUsage =
    "Usage: zorozod check [--json] FILE...\n"
    "       zorozod report FILE\n"
    "       zorozod sync FILE REPORT [-o OUT]\n"
    "       zorozod diff [--errors] [--order] OLD NEW\n"
    "       zorozod export [--bom] FILE [-o CSV]\n"
    "       zorozod import CSV [-o OUT]\n"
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
    "  diff OLD NEW    print what changed from toolbox OLD to toolbox NEW, in NEW's\n"
    "                  order: absences added, removed and changed, matched by crew\n"
    "                  type and 2-char code, each changed cell with its old and new\n"
    "                  text\n"
    "  export FILE     write the toolbox FILE as CSV (UTF-8, a heading row, then one\n"
    "                  row per absence), to standard output or CSV\n"
    "  import CSV      read a CSV as export writes it, validate every absence and\n"
    "                  write the toolbox, to standard output or OUT\n"
    "\n"
    "Options (before or after the files; -- ends them):\n"
    "  -o OUT          sync: write the result to OUT instead of FILE; - writes it\n"
    "                  to standard output, and the log to standard error;\n"
    "                  export, import: write to OUT, safely, instead of standard output\n"
    "  --json          check: print one JSON object a line for each faulty absence:\n"
    "                  file, row, threeCharCode, crewType, twoCharCode, messages\n"
    "  --errors        diff: compare the Errors cells too\n"
    "  --order         diff: also print the absences that only moved\n"
    "  --bom           export: begin with the byte order mark some spreadsheets need\n"
    "  -h, --help      print this text\n"
    "  --version       print the version\n"
    "\n"
    "Exit status:\n"
    "  0   success; for check, no absence has faults; for diff, no difference to\n"
    "      print\n"
    "  1   check: some absence has faults; diff: a difference is printed; sync,\n"
    "      export, import: the result could not be written (export and import\n"
    "      never write over their input)\n"
    "  2   a FILE is not a toolbox file or cannot be read (only regular files\n"
    "      are read); import: the CSV cannot be read or is malformed (the line\n"
    "      is named)\n"
    "  3   sync: REPORT does not begin with #HEADINGBEGIN#\n"
    "  4   sync: REPORT breaks off, or cannot be read; the log so far is printed\n"
    "  5   not enough memory to finish (check: to check one of the files)\n"
    "  64  a wrong call; this text is printed on standard error\n"
    "  74  standard output cannot be written\n"
    "Whenever sync, export or import does not exit with 0, nothing has been written.\n"
    "On a terminal, cells are shown in its character set, control characters as \\xNN.\n";

// One faulty row of check --json: {"file":...,"row":...,"threeCharCode":...,
// "crewType":...,"twoCharCode":...,"messages":[...]}, its texts as UTF-8.
void AppendJsonString(std::string_view text, bool cell, std::string& out) {
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        // A cell's bytes are Windows-1252; a path's are UTF-8 where they can be.
        char32_t c;
        if (cell) {
            c = CharacterOfByte(static_cast<unsigned char>(text[at++]));
        } else {
            const std::optional<char32_t> read = ReadUtf8(text, at);
            c = read ? *read : (++at, U'\uFFFD');
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        } else {
            AppendUtf8(c, out);
        }
    }
    out += '"';
}

void AppendJsonRow(const std::string& path, std::size_t r, const std::array<std::string_view, 3>& codes,
                   const RowErrors& found, std::string& out) {
    out += "{\"file\":";
    AppendJsonString(path, false, out);
    out += ",\"row\":" + std::to_string(r) + ",\"threeCharCode\":";
    AppendJsonString(codes[0], true, out);
    out += ",\"crewType\":";
    AppendJsonString(codes[1], true, out);
    out += ",\"twoCharCode\":";
    AppendJsonString(codes[2], true, out);
    out += ",\"messages\":[";
    bool first = true;
    EachErrorMessage(found, [&](std::string_view message) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(message.substr(0, message.size() - 1), true, out);  // without its closing space
    });
    out += "]}\n";
}

// Checks one file as it is read, without a table of it: the rows' rules
// and pairs are counted in one pass over the bytes, and the Errors of each
// row are written out as they are found. The file is read a piece at a
// time, unless the rows' codes are wanted (JSON): then it is held whole.
int CheckFile(const std::string& path, bool json) {
    std::optional<FileBytes> bytes;
    std::optional<ToolBoxValidation> found;
    try {
        if (json) {
            bytes = ReadTextOrSay(path);
            if (bytes) found.emplace(bytes->view());
        } else {
            ReadCheckOrSay(path, found);
        }
    } catch (const std::bad_alloc&) {
        Say("not enough memory to check " + Quoted(path));
        return kExitNoMemory;
    }
    if (!found) return kExitNotReadable;
    ToolBoxValidation& check = *found;
    if (!LoadedOrSay(path, check.outcome(), "")) return kExitNotReadable;
    int status = 0;
    // The lines are gathered in `out` up to `used`, and written a chunk at a time.
    std::string out(2 * kWriteChunk, '\0');
    std::size_t used = 0;
    const bool terminal = IsTerminal(stdout);
    auto flush = [&out, &used, terminal] {
        const std::string_view lines(out.data(), used);
        if (terminal) Write(stdout, ForStream(stdout, lines, TextKind::Utf8));
        else Write(stdout, lines);
        used = 0;
    };
    // Room for `bytes` more, the lines gathered written first when it is short.
    auto room = [&](std::size_t bytes) {
        if (used + bytes <= out.size()) return;
        flush();
        if (bytes > out.size()) out.resize(bytes);
    };
    auto put = [&out, &used](std::string_view text) {
        std::memcpy(out.data() + used, text.data(), text.size());
        used += text.size();
    };
    // Each faulty row's line, PATH:ROW: FAULTS: its number counts up with
    // the rows in place, and the faults after it are made again only when
    // they differ from the last row's (rows in a row often have the same).
    std::string line = path + ":1";
    const std::size_t numberAt = path.size() + 1;
    std::size_t numberEnd = line.size();
    auto nextNumber = [&line, numberAt, &numberEnd] {
        std::size_t at = numberEnd;
        while (at > numberAt && line[at - 1] == '9') line[--at] = '0';
        if (at > numberAt) {
            ++line[at - 1];
        } else {
            line.insert(numberAt, 1, '1');  // one digit more
            ++numberEnd;
        }
    };
    RowErrors last;
    bool lineMade = false;
    std::string jsonRow;
    for (std::size_t r = 1; r <= check.rowCount(); ++r) {
        if (r > 1) nextNumber();
        const RowErrors found = check.errorsOf(r);
        if (found.empty()) continue;
        status = 1;
        if (json) {
            jsonRow.clear();
            AppendJsonRow(path, r, check.codesOf(r), found, jsonRow);
            room(jsonRow.size());
            put(jsonRow);
        } else {
            if (!lineMade || !(found == last)) {
                line.resize(numberEnd);
                line += ": ";
                AppendErrorsText(found, line);
                line.back() = '\n';  // for the space that ends the last message
                last = found;
                lineMade = true;
            }
            room(line.size());
            put(line);
        }
        if (used >= kWriteChunk) flush();
    }
    flush();
    return status;
}

// Each file is checked whatever became of the ones before it; the status is
// the gravest of theirs: faults (1), a file not read (2), memory (5).
int Check(const std::vector<std::string>& paths, bool json) {
    int status = 0;
    for (const std::string& path : paths) status = std::max(status, CheckFile(path, json));
    return status;
}

// The rows are read in place: the text is held once, and a few words a row.
int Report(const std::string& path) {
    const std::optional<ToolBoxRows> rows = ReadRowsOrSay(path, nullptr, RowLines::Kept);
    if (!rows) return kExitNotReadable;
    std::string lines;
    for (int r = 1; r <= rows->absenceCount(); ++r) {
        AppendReportLine(rows->cells(r), lines);
        if (lines.size() >= kWriteChunk) {
            Write(stdout, ForStream(stdout, lines, TextKind::Cells));
            lines.clear();
        }
    }
    Write(stdout, ForStream(stdout, lines, TextKind::Cells));
    return 0;
}

// A sync log, or a piece of it of whole lines: its codes are cells, the
// report's path is as the file system names it.
void WriteLog(std::FILE* stream, std::string_view log) {
    if (!IsTerminal(stream)) return Write(stream, log);
    std::string shown;
    LineReader lines(log);
    for (std::string_view line; lines.next(line);) {
        const bool processing = line.substr(0, kProcessingHeading.size()) == kProcessingHeading;
        AppendShown(line, processing ? TextKind::Utf8 : TextKind::Cells, shown);
        shown += '\n';
    }
    Write(stream, shown);
}

int Sync(const std::string& path, const std::string& reportPath, const std::string& out) {
    FileStamp read;
    // FILE's rows are read in place, and the rows the run leaves are made
    // from them as they are written: no table is built.
    std::optional<ToolBoxRows> rows = ReadRowsOrSay(path, &read, RowLines::Kept);
    if (!rows) return kExitNotReadable;
    const int count = rows->absenceCount();
    const RowCodes codes = [&rows](std::size_t r) { return rows->codes(static_cast<int>(r)); };
    SyncRun run(reportPath, count, codes);
    // With the result on standard output, the log goes to standard error.
    std::FILE* log = out == "-" ? stderr : stdout;
    if (run.outcome() == SyncOutcome::NotValid) {
        WriteLine(stderr, kReportNotValidMessage);
        Say(Quoted(reportPath) + " is not a transaction code report");
        return kExitReportNotValid;
    }
    if (run.outcome() == SyncOutcome::Error) {
        WriteLine(stderr, kReportErrorMessage);
        if (!run.unreadable().empty()) Say("cannot open " + Quoted(reportPath) + ": " + run.unreadable());
        else Say(Quoted(reportPath) + " breaks off before its last record line");
        run.eachLogPiece([log](std::string_view piece) { WriteLog(log, piece); });
        return kExitReportError;
    }
    const SyncedRows synced = run.completeOver(
        count, [&rows](int r) { return rows->cells(r); }, codes);
    const ValidatedRows<SyncedRows> result(synced);
    // Over FILE, only while its name still leads to the file that was read.
    const OutputCheck check{out == path ? &read : nullptr, nullptr};
    const ToolBoxProducer produce = [&result](std::string_view dateLine, ByteSink& sink) {
        ProduceToolBoxFile(result, dateLine, sink);
    };
    if (!WriteToolBoxResult(out, produce, check)) return kExitNotWritten;
    run.eachLogPiece([log](std::string_view piece) { WriteLog(log, piece); });
    return 0;
}

// What a call asks for: the options, wherever they stand, and the command
// with its files.
struct Call {
    bool help = false;
    bool version = false;
    std::optional<std::string> out;
    std::vector<std::string> flags;  // --json, --errors, --order, --bom, as given
    std::vector<std::string> words;  // the command, then its files
    std::string wrong;               // what makes the call wrong; empty when it is right

    bool has(std::string_view flag) const {
        for (const std::string& f : flags)
            if (f == flag) return true;
        return false;
    }
};

// The options each command takes besides -h, --help and --version.
bool CommandTakes(const std::string& command, std::string_view option) {
    if (option == "-o") return command == "sync" || command == "export" || command == "import";
    if (option == "--json") return command == "check";
    if (option == "--errors" || option == "--order") return command == "diff";
    if (option == "--bom") return command == "export";
    return false;
}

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
        } else if (options && (a == "--json" || a == "--errors" || a == "--order" || a == "--bom")) {
            if (call.has(a)) call.wrong = a + " is given twice";
            call.flags.push_back(a);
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
    const bool known = command == "check" || command == "report" || command == "sync" || command == "diff" ||
                       command == "export" || command == "import";
    std::string misplaced;
    if (call.out && !CommandTakes(command, "-o")) misplaced = "-o";
    for (const std::string& flag : call.flags)
        if (misplaced.empty() && !CommandTakes(command, flag)) misplaced = flag;
    // A command that writes a file first finishes what a killed write of this user left.
    const bool writes =
        command == "sync" || ((command == "export" || command == "import") && call.out && *call.out != "-");
    if (known && misplaced.empty() && writes)
        for (const std::string& told : FinishKilledWrites()) Say(told);
    if (known && misplaced.empty()) {
        if (command == "check" && !files.empty()) return Check(files, call.has("--json"));
        if (command == "report" && files.size() == 1) return Report(files[0]);
        if (command == "sync" && files.size() == 2) return Sync(files[0], files[1], call.out.value_or(files[0]));
        if (command == "diff" && files.size() == 2)
            return Diff(files[0], files[1], call.has("--errors"), call.has("--order"));
        if (command == "export" && files.size() == 1)
            return Export(files[0], call.out.value_or("-"), call.has("--bom"));
        if (command == "import" && files.size() == 1) return Import(files[0], call.out.value_or("-"));
    }
    if (command.empty()) Say("no command given");
    else if (!known) Say("unknown command " + Quoted(command));
    else if (!misplaced.empty()) Say(misplaced + " is not an option of " + command);
    else if (command == "check") Say("check needs at least one FILE");
    else if (command == "sync") Say("sync takes a FILE and a REPORT");
    else if (command == "diff") Say("diff takes an OLD and a NEW file");
    else Say(command + " takes one FILE");
    Write(stderr, kUsage);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareProcess();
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
