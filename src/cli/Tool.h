// What the commands of the zorozod tool share: the exit statuses, writing to
// the standard streams, saying why a file was not read, writing a result.
#pragma once

#include "cli/Terminal.h"
#include "file/ToolBoxFile.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorozod::tool {

constexpr int kExitNotWritten = 1;
constexpr int kExitNotReadable = 2;
constexpr int kExitReportNotValid = 3;
constexpr int kExitReportError = 4;
constexpr int kExitNoMemory = 5;
constexpr int kExitUsage = 64;
constexpr int kExitOutputFailed = 74;

// Output is gathered into pieces of about this size before it is written.
constexpr std::size_t kWriteChunk = std::size_t{1} << 16;

void Write(std::FILE* stream, std::string_view text);
void WriteLine(std::FILE* stream, std::string_view text);
// "zorozod: " and the message, on standard error.
void Say(const std::string& message);
std::string Quoted(const std::string& path);

// Says why FILE was not loaded (the system's own message, then what the
// tool knows of the file); true when it was.
bool LoadedOrSay(const std::string& path, ToolBoxReadOutcome outcome, const std::string& reason);
// The bytes of the toolbox FILE, in memory not filled first; when it cannot
// be read, says so and gives nothing. A file whose first line is not the
// signature is not read beyond it: the bytes then give the Refused outcome.
// Lets std::bad_alloc through for a file larger than memory can hold.
std::optional<FileBytes> ReadTextOrSay(const std::string& path, FileStamp* stamp = nullptr);
// Checks the toolbox FILE as it reads it a piece at a time, into `check`;
// when it cannot be read, says so and gives false.
bool ReadCheckOrSay(const std::string& path, std::optional<ToolBoxValidation>& check);
// The rows of the toolbox FILE, read in place; when it is refused or cannot
// be read, says so and gives nothing.
std::optional<ToolBoxRows> ReadRowsOrSay(const std::string& path, FileStamp* stamp = nullptr,
                                         RowLines lines = RowLines::FoundWhenAsked);
// The same rows without their Errors cells (ToolBoxRows::WithoutErrors):
// the file is read a piece at a time and never held.
std::optional<ToolBoxRows> ReadRowsWithoutErrorsOrSay(const std::string& path);

// What a result's OUT must be, or must not be, besides a file to write.
struct OutputCheck {
    const FileStamp* mustBe = nullptr;     // the file read (gone is fine too): the name still leads to it
    const FileStamp* mustNotBe = nullptr;  // the input, which a result never replaces
    // For a result made as its input is read: says the input's fault, when
    // it has one, and gives true. It is asked before a failure to write is
    // said, which is then left unsaid: the input's fault is told first, as
    // when the input is read before the write begins.
    const std::function<bool()>* inputFault = nullptr;
};

// Writes a command's result to OUT whole or not at all (- is standard
// output); when it cannot, says why and gives false. OUT is found once, and
// `check` is made on what was found, which is then what is written.
// On a terminal, the result is shown as text of `kind` (see AppendShown).
// The result is what `produce` makes piece by piece, in pieces of whole
// lines: each is written as it is made (to a file under its temporary name,
// see WriteTarget::replace), so that the result is never held whole.
bool WriteResult(const std::string& out, const ByteProducer& produce, TextKind kind, const OutputCheck& check = {});

// Makes a result from a toolbox file read a piece at a time, into a sink,
// as the file's rows come; gives the read's outcome: what was made is the
// result only when Loaded. Throws ZoroZodError when the file cannot be read.
using ProducerOfToolBox = std::function<ToolBoxReadOutcome(FileLines& lines, std::uint64_t textBytes, ByteSink& sink)>;

// Writes to OUT (a file, not -), as WriteResult does, the result that
// `produce` makes as it reads the toolbox FILE a piece at a time, so that
// neither is held whole: OUT is written only when FILE turns out to be a
// toolbox that can be read (a stream is given the result once it is whole),
// and OUT is never FILE. Says why when it is not written; gives the exit
// status: 0, kExitNotReadable (FILE's fault, said first) or kExitNotWritten.
int WriteFromToolBox(const std::string& path, const std::string& out, const ProducerOfToolBox& produce, TextKind kind);

// Writes the toolbox `table` as a command's result, as WriteResult writes
// bytes: saved now, its date line in the user's patterns as the editor takes
// them (12-09-07 14:05:33 under LANG=C.UTF-8).
bool WriteToolBoxResult(const std::string& out, const AbsenceTable& table, const OutputCheck& check = {});
// The same of the toolbox text that `produce` makes with the date line.
bool WriteToolBoxResult(const std::string& out, const ToolBoxProducer& produce, const OutputCheck& check = {});

// The commands besides check, report and sync; each returns its exit status.
int Diff(const std::string& before, const std::string& after, bool errors, bool order);
int Export(const std::string& path, const std::string& out, bool bom);
int Import(const std::string& path, const std::string& out);

}  // namespace zorozod::tool
