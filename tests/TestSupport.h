// Small helpers shared by the tests: temporary folders, files, processes.
#pragma once

#include "model/AbsenceTable.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace zorozod::test {

// A path from the program's text of it (UTF-8), and back; on Windows the
// system's own separators.
std::filesystem::path PathOf(const std::string& text);
std::string TextOf(const std::filesystem::path& path);

// The name under which a program of the host reaches `path`: under Wine the
// Unix name of a Windows path (pdftotext reading a PDF that a test wrote);
// elsewhere `path` itself.
std::string HostPath(const std::string& path);

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return TextOf(path_ / PathOf(name)); }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
// Makes the folder that will hold `path`; gives back `path`.
std::string MakeFolderFor(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Joins lines, putting `brk` after each one.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& brk = "\r\n");

// A row from up to 13 cells; missing cells are empty.
AbsenceCells Row(std::initializer_list<std::string> cells);
// A table whose absence rows are `rows`.
AbsenceTable Table(std::initializer_list<AbsenceCells> rows);

// A valid pilot absence with the given codes.
AbsenceCells ValidRow(const std::string& three, const std::string& two, const std::string& crew = "Pilot");

// Random cell text of 0..maxLength bytes, never CR, LF or NUL.
std::string RandomCell(std::mt19937& rng, std::size_t maxLength);

// Toolbox texts of 300 rows of random cells (plain ASCII, spaces at their
// ends too, with a byte or two beyond ASCII and a comma or a quote put
// anywhere in some rows), long and short, with breaks of each kind; and
// texts that are not toolboxes: cut short, their rows fewer than their
// count, cut by a NUL.
std::vector<std::string> ToolBoxTextsOfEveryShape(std::mt19937& rng);

// The next of a script's answers to what was `asked`; a failure of the test,
// and `fallback`, when the script has none left.
template <class T>
T NextAnswer(std::deque<T>& answers, const std::string& asked, T fallback) {
    if (answers.empty()) {
        ADD_FAILURE() << "no scripted answer for " << asked;
        return fallback;
    }
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// The message of the ZoroZodError that `action` throws, or "no failure".
std::string FailureMessage(const std::function<void()>& action);

struct ProcessResult {
    int exitCode = -1;
    bool timedOut = false;  // it was still running at the time limit and was killed
    std::string out;
    std::string err;
};

// Runs a program with arguments, stdin from /dev/null, and collects its
// output. A file size limit (bytes) makes its writes past that size fail; a
// time limit (seconds, 0: none) ends a program that hangs, with all it
// started; a working folder (empty: this one) is where it runs; a memory
// limit (bytes of address space, as ulimit -v sets it) makes allocations past
// it fail.
ProcessResult RunProgram(const std::vector<std::string>& argv, long fileSizeLimit = -1, int timeLimit = 0,
                         const std::string& workingFolder = {}, long memoryLimit = -1);

// A tool of the host (pdftotext, pdfinfo) run on the host, to its end: under
// Wine, where a Unix program started by the Windows side is not waited for,
// through the shell with its output and status in files; elsewhere RunProgram.
ProcessResult RunHostProgram(const std::vector<std::string>& argv);

}  // namespace zorozod::test
