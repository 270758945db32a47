#include "cli/Tool.h"

#include "base/Error.h"
#include "base/FileRead.h"
#include "base/SafeFile.h"
#include "base/TextLines.h"
#include "cli/Terminal.h"
#include "file/DateLine.h"
#include "file/LocaleDates.h"
#include "usecases/SaveRun.h"

#include <exception>
#include <optional>

namespace zorozod::tool {

void Write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

void WriteLine(std::FILE* stream, std::string_view text) {
    Write(stream, text);
    Write(stream, "\n");
}

void Say(const std::string& message) { WriteLine(stderr, ForStream(stderr, "zorozod: " + message, TextKind::Utf8)); }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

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

namespace {

// Why a file could not be read, as the tool says it.
std::string ReasonNotRead(const ZoroZodError& e) { return e.reason().empty() ? "cannot be read" : e.reason(); }

// What `read` gives of FILE; when it cannot be read, says so and gives nothing.
template <class Read>
auto ReadOrSayWhy(const std::string& path, Read&& read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const ZoroZodError& e) {
        LoadedOrSay(path, ToolBoxReadOutcome::Error, ReasonNotRead(e));
        return std::nullopt;
    }
}

// How the tool reads a toolbox: its stamps tell only which file was read.
TextRules ToolBoxRules() {
    TextRules rules = LinesStartingWith(kToolBoxSignature);
    rules.digest = false;
    return rules;
}

}  // namespace

std::optional<FileBytes> ReadTextOrSay(const std::string& path, FileStamp* stamp) {
    return ReadOrSayWhy(path, [&] { return ReadWholeFileBytes(path, ToolBoxRules(), stamp); });
}

bool ReadCheckOrSay(const std::string& path, std::optional<ToolBoxValidation>& check) {
    const auto read = [&] {
        FilePieces file(path, ToolBoxRules());
        FileLines lines(file);
        check.emplace(lines, file.size());
        return true;
    };
    return ReadOrSayWhy(path, read).has_value();
}

std::optional<ToolBoxRows> ReadRowsOrSay(const std::string& path, FileStamp* stamp, RowLines lines) {
    std::optional<FileBytes> bytes = ReadTextOrSay(path, stamp);
    if (!bytes) return std::nullopt;
    ToolBoxRows rows(std::move(*bytes), lines);
    if (!LoadedOrSay(path, rows.outcome(), "")) return std::nullopt;
    return rows;
}

std::optional<ToolBoxRows> ReadRowsWithoutErrorsOrSay(const std::string& path) {
    std::optional<ToolBoxRows> rows = ReadOrSayWhy(path, [&] {
        FilePieces file(path, ToolBoxRules());
        FileLines lines(file);
        return ToolBoxRows::WithoutErrors(lines, file.size());
    });
    if (!rows || !LoadedOrSay(path, rows->outcome(), "")) return std::nullopt;
    return rows;
}

namespace {

// Hands each piece on to standard output as it is made.
class StandardOutputSink final : public ByteSink {
public:
    explicit StandardOutputSink(TextKind kind) : kind_(kind), terminal_(IsTerminal(stdout)) {}
    void write(std::string_view piece) override {
        if (terminal_) Write(stdout, ForStream(stdout, piece, kind_));
        else Write(stdout, piece);
    }

private:
    TextKind kind_;
    bool terminal_;
};

// Writes to standard output what `produce` makes, in pieces of whole lines;
// false, after saying why, when it cannot be written.
bool WriteToStandardOutput(const ByteProducer& produce, TextKind kind) {
    StandardOutputSink sink(kind);
    produce(sink);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const std::string reason = SystemReason();
    std::clearerr(stdout);
    WriteLine(stderr, "Stream write error");
    Say("cannot write to standard output" + (reason.empty() ? "" : ": " + reason));
    return false;
}

// Whether the input has a fault, which is then said.
bool InputFaultSaid(const OutputCheck& check) { return check.inputFault && (*check.inputFault)(); }

// Makes `check` on the file found at OUT; false, after saying why, when OUT
// is not to be written.
bool CheckOutput(WriteTarget& target, const std::string& out, const OutputCheck& check) {
    if (check.mustNotBe && target.isFile(*check.mustNotBe)) {
        if (!InputFaultSaid(check))
            Say(Quoted(out) + " is the input file; the result is written to another file or to -");
        return false;
    }
    if (check.mustBe && target.exists() && !target.isFile(*check.mustBe))
        throw ZoroZodError("Cannot create file " + out, "another file has taken its name since it was read");
    return true;
}

// Runs a write of OUT; false, after the system's message and the reason,
// when it fails.
template <class Writing>
bool Written(const std::string& out, const OutputCheck& check, Writing&& writing) {
    try {
        return writing();
    } catch (const ZoroZodError& e) {
        if (InputFaultSaid(check)) return false;
        WriteLine(stderr, e.what());
        if (!e.reason().empty()) Say("cannot write " + Quoted(out) + ": " + e.reason());
        return false;
    }
}

}  // namespace

bool WriteResult(const std::string& out, const ByteProducer& produce, TextKind kind, const OutputCheck& check) {
    if (out == "-") return WriteToStandardOutput(produce, kind);
    return Written(out, check, [&] {
        WriteTarget target(out);
        if (!CheckOutput(target, out, check)) return false;
        target.replace(produce, check.inputFault ? WriteTargets::StreamsWhole : WriteTargets::StreamsToo);
        return true;
    });
}

bool WriteToolBoxResult(const std::string& out, const AbsenceTable& table, const OutputCheck& check) {
    return WriteToolBoxResult(
        out, [&](std::string_view dateLine, ByteSink& sink) { ProduceToolBoxFile(table, dateLine, sink); }, check);
}

bool WriteToolBoxResult(const std::string& out, const ToolBoxProducer& produce, const OutputCheck& check) {
    // The save time now, in the user's patterns, as the editor takes them.
    const SaveTime time = LocalTimeNow();
    const DatePatterns patterns = LocaleDatePatterns();
    if (out == "-") {
        const std::string dateLine = FormatDateLine(time, patterns.shortDate, patterns.longTime);
        return WriteToStandardOutput([&](ByteSink& sink) { produce(dateLine, sink); }, TextKind::Cells);
    }
    return Written(out, check, [&] {
        SaveRun run(out);
        if (!CheckOutput(run.target(), out, check)) return false;
        run.writeStreamed(produce, time, patterns, WriteTargets::StreamsToo);
        return true;
    });
}

namespace {

// Thrown through a write when its input turns out to give no result.
struct NoResult {};

// Hands pieces on until one cannot be written; that failure is kept, and
// the pieces after it are dropped, so that the input is still read to its
// end and its own fault, if any, told first.
class SinkKeepingFault final : public ByteSink {
public:
    explicit SinkKeepingFault(ByteSink& to) : to_(to) {}
    void write(std::string_view piece) override {
        if (fault_) return;
        try {
            to_.write(piece);
        } catch (const ZoroZodError&) {
            fault_ = std::current_exception();
        }
    }
    void rethrow() const {
        if (fault_) std::rethrow_exception(fault_);
    }

private:
    ByteSink& to_;
    std::exception_ptr fault_;
};

}  // namespace

int WriteFromToolBox(const std::string& path, const std::string& out, const ProducerOfToolBox& produce, TextKind kind) {
    std::optional<FilePieces> file;
    if (!ReadOrSayWhy(path, [&] { return &file.emplace(path, ToolBoxRules()); })) return kExitNotReadable;
    FileLines lines(*file);
    std::optional<ToolBoxReadOutcome> outcome;  // once the file is read to its end
    std::string reason;                         // why it could not be
    const auto readToEnd = [&](const std::function<ToolBoxReadOutcome()>& read) {
        try {
            outcome = read();
        } catch (const ZoroZodError& e) {
            outcome = ToolBoxReadOutcome::Error;
            reason = ReasonNotRead(e);
        }
    };
    const std::function<bool()> sayInputFault = [&] {
        if (!outcome) {
            const auto none = [](auto&&...) {};
            readToEnd([&] { return ScanToolBoxLines(lines, file->size(), none, none); });
        }
        return !LoadedOrSay(path, *outcome, reason);
    };
    const ByteProducer result = [&](ByteSink& sink) {
        SinkKeepingFault kept(sink);
        readToEnd([&] { return produce(lines, file->size(), kept); });
        if (*outcome != ToolBoxReadOutcome::Loaded) throw NoResult{};
        kept.rethrow();
    };
    try {
        if (WriteResult(out, result, kind, {nullptr, &file->identity(), &sayInputFault})) return 0;
    } catch (const NoResult&) {
        sayInputFault();
    }
    // Whenever the input turned out not to be a toolbox, that was said.
    return outcome && *outcome != ToolBoxReadOutcome::Loaded ? kExitNotReadable : kExitNotWritten;
}

}  // namespace zorozod::tool
