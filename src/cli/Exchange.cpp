// zorozod diff, export and import: what changed between two toolboxes, and a
// toolbox to a spreadsheet and back.
#include "base/Error.h"
#include "base/FileRead.h"
#include "cli/Tool.h"
#include "file/CsvFile.h"
#include "model/TableDiff.h"
#include "model/Validation.h"

#include <variant>

namespace zorozod::tool {

namespace {

// A cell's bytes in a diff: a quote and a backslash escaped as \" \\, and
// the bytes that a terminal could take as a command (C0, DEL and 0x80 to
// 0x9F, which an 8-bit terminal reads as C1) as \xNN; the other bytes as they
// are, as check and report print them. On a terminal the characters are
// shown in its own character set, the control characters as \xNN.
void AppendEscaped(std::string_view cell, bool terminal, std::string& out) {
    for (std::size_t at = 0; at < cell.size(); ++at) {
        const char c = cell[at];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (terminal) {
            AppendShown(cell.substr(at, 1), TextKind::Cells, out);
        } else if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
            AppendHexEscape(byte, out);
        } else {
            out += c;
        }
    }
}

// "Pilot AL": how a diff names an absence.
std::string KeyOf(const ToolBoxRows& rows, int r, bool terminal) {
    const auto [crew, two] = rows.key(r);
    std::string key;
    AppendEscaped(crew, terminal, key);
    key += ' ';
    AppendEscaped(two, terminal, key);
    return key;
}

}  // namespace

int Diff(const std::string& beforePath, const std::string& afterPath, bool errors, bool order) {
    // Two files at once: each is held as its bytes and a word a row, and
    // without its Errors cells unless they are compared.
    const auto read = [errors](const std::string& path) {
        return errors ? ReadRowsOrSay(path) : ReadRowsWithoutErrorsOrSay(path);
    };
    const std::optional<ToolBoxRows> before = read(beforePath);
    if (!before) return kExitNotReadable;
    const std::optional<ToolBoxRows> after = read(afterPath);
    if (!after) return kExitNotReadable;
    const bool terminal = IsTerminal(stdout);
    const TableDiff diff =
        DiffTables(DiffSourceOf<ToolBoxRows>(*before), DiffSourceOf<ToolBoxRows>(*after), {errors, order});
    std::string out;
    for (const TableDifference& d : diff.differences) {
        const std::string rows =
            d.oldRow == d.newRow ? "row " + std::to_string(d.newRow)
                                 : "row " + std::to_string(d.newRow) + " (was row " + std::to_string(d.oldRow) + ")";
        switch (d.kind) {
            case TableDifference::Kind::Added:
                out += "added " + KeyOf(*after, d.newRow, terminal) + ": row " + std::to_string(d.newRow) + "\n";
                break;
            case TableDifference::Kind::Removed:
                out += "removed " + KeyOf(*before, d.oldRow, terminal) + ": was row " + std::to_string(d.oldRow) + "\n";
                break;
            case TableDifference::Kind::Moved:
                out += "moved " + KeyOf(*after, d.newRow, terminal) + ": " + rows + "\n";
                break;
            case TableDifference::Kind::Changed:
                out += "changed " + KeyOf(*after, d.newRow, terminal) + ": " + rows + "\n";
                for (const int c : d.columns) {
                    out += "  ";
                    out += kColumnHeadings[static_cast<std::size_t>(c)];
                    out += ": ";
                    out += '"';
                    AppendEscaped(before->view(d.oldRow, c), terminal, out);
                    out += "\" -> \"";
                    AppendEscaped(after->view(d.newRow, c), terminal, out);
                    out += "\"\n";
                }
                break;
        }
        if (out.size() >= kWriteChunk) {
            Write(stdout, out);
            out.clear();
        }
    }
    auto absences = [](int n) {
        return n == 0 ? std::string("no absence") : std::to_string(n) + (n == 1 ? " absence" : " absences");
    };
    for (const SharedKey& key : diff.sharedKeys) {
        out += "note: ";
        AppendEscaped(key.crewType, terminal, out);
        out += ' ';
        AppendEscaped(key.twoCharCode, terminal, out);
        out += " is the key of " + absences(key.oldCount) + " in the old file and of " + absences(key.newCount) +
               " in the new; they are matched in the order they stand in\n";
    }
    Write(stdout, out);
    return diff.differences.empty() ? 0 : 1;
}

int Export(const std::string& path, const std::string& out, bool bom) {
    // A file is written as the toolbox is read; standard output, which
    // cannot take back what it is given, once the toolbox is read whole.
    if (out != "-") {
        return WriteFromToolBox(
            path, out,
            [bom](FileLines& lines, std::uint64_t textBytes, ByteSink& sink) {
                return ProduceCsv(lines, textBytes, bom, sink);
            },
            TextKind::Utf8);
    }
    FileStamp input;
    const std::optional<ToolBoxRows> rows = ReadRowsOrSay(path, &input, RowLines::Kept);
    if (!rows) return kExitNotReadable;
    return WriteResult(out, [&](ByteSink& sink) { ProduceCsv(*rows, bom, sink); }, TextKind::Utf8, {nullptr, &input})
               ? 0
               : kExitNotWritten;
}

int Import(const std::string& path, const std::string& out) {
    TextRules rules;
    rules.digest = false;  // the stamp tells only which file was read
    // The rows are read without a table, and the text is never held: the
    // CSV is read a piece at a time and only the cells that are written are
    // kept. The Errors cells are what they would be on Open: every row
    // counted as it is read, then each row's found as it is written.
    std::optional<RowsValidation> check;
    std::optional<CsvImportRows> rows;
    FileStamp input;
    const auto cannotOpen = [&path](const ZoroZodError& e) {
        Say("cannot open " + Quoted(path) + (e.reason().empty() ? "" : ": " + e.reason()));
        return kExitNotReadable;
    };
    try {
        FilePieces file(path, rules);
        input = file.identity();
        rows = ReadCsvForImport(file, check.emplace(nullptr));
    } catch (const ZoroZodError& e) {
        return cannotOpen(e);
    }
    if (!rows) {
        // Not a well-formed list of absences: its text is read whole again,
        // by the reader that tells what is wrong and on which line.
        FileBytes text;
        try {
            text = ReadWholeFileBytes(path, rules, &input);
        } catch (const ZoroZodError& e) {
            return cannotOpen(e);
        }
        // The rows counted so far are dropped, and counted again from the first.
        std::variant<CsvImportRows, CsvFault> read = ReadCsvForImport(std::move(text), check.emplace(nullptr));
        if (const CsvFault* fault = std::get_if<CsvFault>(&read)) {
            Say(Quoted(path) + ", line " + std::to_string(fault->line) + ": " + fault->what + "; nothing is written");
            return kExitNotReadable;
        }
        rows = std::move(std::get<CsvImportRows>(read));  // it changed meanwhile, and is one now
    }
    return WriteToolBoxResult(out,
                              [&](std::string_view dateLine, ByteSink& sink) {
                                  ProduceImportedToolBox(*rows, *check, dateLine, sink);
                              },
                              {nullptr, &input})
               ? 0
               : kExitNotWritten;
}

}  // namespace zorozod::tool
