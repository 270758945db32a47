#include "file/CsvFile.h"

#include "TestSupport.h"
#include "base/CodePage.h"
#include "base/FileRead.h"
#include "file/ToolBoxFile.h"
#include "model/Validation.h"

#include <gtest/gtest.h>

#include <random>

namespace zorozod {
namespace {

const std::string kHeadings =
    "3 Char Code,P/C,2 Char Code,Code Description,On Time,Off Time,Credit,Hard Time,Duty,CARs Duty,Inside "
    "Window,Display In ZoroZod,Errors\r\n";

// What import reads of a text: its rows, validated as they are read.
struct Imported {
    RowsValidation check{nullptr};
    std::variant<CsvImportRows, CsvFault> read;

    explicit Imported(std::string_view text) : read(ReadCsvForImport(BytesOf(text), check)) {}
    static FileBytes BytesOf(std::string_view text) {
        FileBytes bytes;
        bytes.resize(text.size());
        if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
        return bytes;
    }
    // The toolbox text that import writes.
    std::string toolBox(std::string_view dateLine) {
        struct Gathered final : ByteSink {
            std::string text;
            void write(std::string_view bytes) override { text += bytes; }
        } sink;
        ProduceImportedToolBox(std::get<CsvImportRows>(read), check, dateLine, sink);
        return sink.text;
    }
};

std::vector<AbsenceCells> Rows(const AbsenceTable& table) {
    std::vector<AbsenceCells> rows;
    for (int r = 1; r <= table.absenceCount(); ++r) rows.push_back(table.row(r));
    return rows;
}

TEST(CsvFile, CellsAreQuotedOnlyWhereTheyMustAndWrittenAsUtf8) {
    AbsenceTable table;
    table.appendRow(test::Row({"ANL", "Pilot", "AL", "Leave, \"annual\"", " 08:00", "", "caf\xE9 \x80", "\x81\x9D"}));
    EXPECT_EQ(
        FormatCsv(table, false),
        kHeadings +
            "ANL,Pilot,AL,\"Leave, \"\"annual\"\"\",\" 08:00\",,caf\xC3\xA9 \xE2\x82\xAC,\xC2\x81\xC2\x9D,,,,,\r\n");
    EXPECT_EQ(FormatCsv(table, true).substr(0, 6),
              "\xEF\xBB\xBF"
              "3 C");
}

// Any table of cells that a toolbox can hold (every byte but CR, LF and
// NUL) comes back from its CSV as it was, byte for byte, with or without the
// byte order mark.
TEST(CsvFile, EveryCellComesBackByteForByte) {
    std::mt19937 rng(1252);
    std::uniform_int_distribution<int> rows(0, 12);
    for (int round = 0; round < 400; ++round) {
        AbsenceTable table;
        for (int r = rows(rng); r > 0; --r) {
            AbsenceCells row;
            for (std::string& cell : row) cell = test::RandomCell(rng, 12);
            table.appendRow(row);
        }
        for (const bool bom : {false, true}) {
            const auto read = ParseCsv(FormatCsv(table, bom));
            ASSERT_TRUE(std::holds_alternative<AbsenceTable>(read))
                << "round " << round << ": " << std::get<CsvFault>(read).what;
            EXPECT_EQ(Rows(std::get<AbsenceTable>(read)), Rows(table)) << "round " << round;
        }
    }
}

TEST(CsvFile, EveryByteHasACharacterAndBack) {
    for (int b = 1; b < 256; ++b) {
        const char32_t c = CharacterOfByte(static_cast<unsigned char>(b));
        EXPECT_EQ(ByteOfCharacter(c), std::optional<char>(static_cast<char>(b))) << "byte " << b;
    }
    EXPECT_EQ(CharacterOfByte(0x80), U'\u20AC');
    EXPECT_EQ(CharacterOfByte(0x9F), U'\u0178');
    EXPECT_EQ(ByteOfCharacter(U'\u0100'), std::nullopt);
    EXPECT_EQ(ByteOfCharacter(U'\u0080'), std::nullopt);  // 0x80 is the euro sign
}

TEST(CsvFile, TheQuickUtf8ReaderReadsWhatTheWholeOneReads) {
    // Every pair of bytes, alone (the second cut short) and before a third,
    // and from a place within a text: the same character, or none, and the
    // same place after it.
    for (int lead = 0; lead < 256; ++lead)
        for (int next = 0; next < 256; ++next)
            for (const std::string& text : {std::string{char(lead), char(next)},
                                            std::string{'a', char(lead), char(next), '\x80'}, std::string{char(lead)}})
                for (std::size_t from = 0; from < text.size(); ++from) {
                    std::size_t quick = from, whole = from;
                    ASSERT_EQ(ReadUtf8Quickly(text, quick), ReadUtf8(text, whole))
                        << lead << " " << next << " at " << from;
                    ASSERT_EQ(quick, whole) << lead << " " << next << " at " << from;
                }
}

TEST(CsvFile, WhatIsMalformedOrCannotBeAToolboxIsRefusedWithItsLine) {
    const std::string row = "ANL,Pilot,AL,Leave,08:00,17:00,07:30,00:00,N,N,Y,Y,\r\n";
    const std::vector<std::tuple<const char*, std::string, std::size_t, std::string>> cases = {
        {"empty", "", 1, "no heading row"},
        {"other headings", "a,b,c\r\n" + row, 1, "the heading row is not the 13 column headings"},
        {"separated by semicolons", "3 Char Code;P/C;2 Char Code\r\n", 1, "the heading row is not"},
        {"too few cells", kHeadings + row + "ANL,Pilot\r\n", 3, "2 cells where an absence has 13"},
        {"too many cells", kHeadings + "ANL,Pilot,AL,Leave,08:00,17:00,07:30,00:00,N,N,Y,Y,,x\r\n", 2,
         "14 cells where an absence has 13"},
        {"a blank line", kHeadings + "\r\n" + row, 2, "1 cell where an absence has 13"},
        {"a quote never closed", kHeadings + row + "ANL,\"Pilot,AL\r\n", 3, "a quote is opened and never closed"},
        {"a line break in a quoted cell", kHeadings + "ANL,Pilot,\"A\r\nL\",Leave,,,,,,,,,\r\n", 2,
         "a line break inside a cell"},
        {"text after a closing quote", kHeadings + "ANL,\"Pilot\"x,AL,,,,,,,,,,\r\n", 2,
         "text after the quote that closes a cell"},
        {"a quote inside an unquoted cell", kHeadings + "AN\"L,Pilot,AL,,,,,,,,,,\r\n", 2,
         "a quote inside a cell that does not begin with one"},
        {"bytes that are not UTF-8", kHeadings + row + "ANL,Pilot,AL,caf\xE9,,,,,,,,,\r\n", 3,
         "absence 2, column \"Code Description\": bytes that are not UTF-8"},
        {"a character Windows-1252 has not", kHeadings + "ANL,Pilot,\xC4\x80L,,,,,,,,,,\n", 2,
         "absence 1, column \"2 Char Code\": the character U+0100 has no byte in Windows-1252"},
        {"a NUL", kHeadings + "ANL,Pi" + std::string(1, '\0') + "lot,AL,,,,,,,,,,\n", 2,
         "absence 1, column \"P/C\": the character U+0000"},
        {"an Errors cell that is not UTF-8", kHeadings + row + "ANL,Pilot,AL,,,,,,,,,,\"x\xE9\"\n", 3,
         "absence 2, column \"Errors\": bytes that are not UTF-8"},
    };
    for (const auto& [name, text, line, what] : cases) {
        const auto read = ParseCsv(text);
        ASSERT_TRUE(std::holds_alternative<CsvFault>(read)) << name;
        EXPECT_EQ(std::get<CsvFault>(read).line, line) << name;
        EXPECT_NE(std::get<CsvFault>(read).what.find(what), std::string::npos)
            << name << ": " << std::get<CsvFault>(read).what;
        // Import finds the same fault, Errors cells and all.
        const Imported imported(text);
        ASSERT_TRUE(std::holds_alternative<CsvFault>(imported.read)) << name;
        EXPECT_EQ(std::get<CsvFault>(imported.read).line, line) << name;
        EXPECT_EQ(std::get<CsvFault>(imported.read).what, std::get<CsvFault>(read).what) << name;
    }
}

// Import writes the toolbox that the table read from the same text would be
// once validated: the cells as they were (of any length, across the 64-byte
// steps of the reading), the Errors cells made anew.
TEST(CsvFile, ImportWritesTheToolboxOfTheTableTheTextHolds) {
    const std::string dateLine = "12-09-07 14:05:33";
    std::vector<std::string> texts;
    std::mt19937 rng(1252);
    std::uniform_int_distribution<int> rows(0, 40), longest(0, 150);
    for (int round = 0; round < 150; ++round) {
        AbsenceTable table;
        const auto maxLength = static_cast<std::size_t>(longest(rng));
        for (int r = rows(rng); r > 0; --r) {
            AbsenceCells row = {"AN" + std::string(1, static_cast<char>('A' + r % 3)), r % 2 ? "Pilot" : "Cabin"};
            for (std::size_t c = 2; c < row.size(); ++c) row[c] = test::RandomCell(rng, maxLength);
            table.appendRow(row);
        }
        texts.push_back(FormatCsv(table, round % 2 == 1));
    }
    const std::string headings = kHeadings.substr(0, kHeadings.size() - 2);
    const std::string cells = "ANL,Pilot,AL,\"a \"\"b\"\"\",08:00,17:00,07:30,00:00,Y,N,Y,Y,\"x\"";
    texts.insert(texts.end(), {headings + "\n" + cells + "\n" + cells, headings + "\r" + cells + "\r" + cells + "\r",
                               headings + "\r\n\xC3\x90K,Cabin,~\xE2\x80\xA6,,,,,,,,,,\r\n", kHeadings});
    for (const std::string& text : texts) {
        auto read = ParseCsv(text);
        ASSERT_TRUE(std::holds_alternative<AbsenceTable>(read)) << std::get<CsvFault>(read).what;
        AbsenceTable& table = std::get<AbsenceTable>(read);
        ValidateAllRows(table);
        Imported imported(text);
        ASSERT_TRUE(std::holds_alternative<CsvImportRows>(imported.read)) << std::get<CsvFault>(imported.read).what;
        EXPECT_EQ(imported.toolBox(dateLine), FormatToolBoxFile(table, dateLine)) << text;
    }
}

TEST(CsvFile, LineEndsAndTheLastLineAreTakenAsSpreadsheetsWriteThem) {
    const std::string cells = "ANL,Pilot,AL,\"a \"\"b\"\"\",,,,,,,,,";
    const std::string headings = kHeadings.substr(0, kHeadings.size() - 2);
    for (const std::string& text : {headings + "\n" + cells + "\n", headings + "\r\n" + cells,
                                    "\xEF\xBB\xBF" + headings + "\r" + cells + "\r\n"}) {
        const auto read = ParseCsv(text);
        ASSERT_TRUE(std::holds_alternative<AbsenceTable>(read)) << std::get<CsvFault>(read).what;
        const AbsenceTable& table = std::get<AbsenceTable>(read);
        ASSERT_EQ(table.absenceCount(), 1);
        EXPECT_EQ(table.cell(1, kDescription), "a \"b\"");
    }
}

// Gathers what a maker hands on.
struct TextSink final : ByteSink {
    std::string text;
    void write(std::string_view piece) override { text.append(piece); }
};

// A toolbox read a piece at a time gives, as its rows come, the CSV that its
// whole text gives, and a text that is not a toolbox the outcome its whole
// text gives, whatever the text (ToolBoxTextsOfEveryShape).
TEST(CsvFile, AToolboxReadInPiecesGivesTheCsvOfItsWholeText) {
    std::mt19937 rng(2812);
    const std::vector<std::string> texts = test::ToolBoxTextsOfEveryShape(rng);
    test::TempDir dir;
    const std::string path = dir.file("list.box");
    const TextRules rules = LinesStartingWith("CVToolBox");
    for (std::size_t t = 0; t < texts.size(); ++t) {
        test::WriteFile(path, texts[t]);
        const ToolBoxRows rows(ReadWholeFileBytes(path, rules));
        const ToolBoxRows kept(ReadWholeFileBytes(path, rules), RowLines::Kept);  // as export to a stream reads
        ASSERT_EQ(kept.outcome(), rows.outcome());
        for (const bool bom : {false, true}) {
            const std::string expected = rows.outcome() == ToolBoxReadOutcome::Loaded ? FormatCsv(rows, bom) : "";
            if (rows.outcome() == ToolBoxReadOutcome::Loaded) {
                ASSERT_EQ(FormatCsv(kept, bom), expected);
            }
            for (const std::size_t piece : {1u, 7u, 64u, 4096u}) {
                FilePieces file(path, rules);
                FileLines lines(file, piece);
                TextSink sink;
                const ToolBoxReadOutcome outcome = ProduceCsv(lines, file.size(), bom, sink);
                ASSERT_EQ(outcome, rows.outcome()) << "text " << t << ", pieces of " << piece;
                if (outcome == ToolBoxReadOutcome::Loaded) {
                    ASSERT_EQ(sink.text, expected) << "text " << t << ", pieces of " << piece;
                }
            }
        }
    }
}

// Import reads a file a piece at a time, and gives the rows that its whole
// text gives: with or without a byte order mark, records ended by CR LF, LF
// or CR, the last with a break or without, cells quoted or not, beyond ASCII,
// longer than a piece; and a text with a fault, or cut anywhere, gives no
// rows at all when its whole text gives a fault (which that reader tells).
TEST(CsvFile, ImportReadInPiecesTakesTheRowsOfTheWholeTextOrNoneWhereItHasAFault) {
    const std::string dateLine = "12-09-07 14:05:33";
    std::mt19937 rng(2046);
    std::vector<std::string> texts;
    const auto breaksAs = [](std::string text, std::string_view lineBreak) {
        std::string changed;
        for (std::size_t at = 0, crlf; at < text.size(); at = crlf + 2) {
            crlf = std::min(text.find("\r\n", at), text.size());
            changed.append(text, at, crlf - at);
            if (crlf < text.size()) changed += lineBreak;
        }
        return changed;
    };
    for (int round = 0; round < 60; ++round) {
        AbsenceTable table;
        const std::size_t longest = round % 10 == 0 ? 5000 : 40;
        for (int r = static_cast<int>(rng() % 30); r > 0; --r) {
            AbsenceCells row = {"AN" + std::string(1, static_cast<char>('A' + r % 3)), r % 2 ? "Pilot" : "Cabin"};
            for (std::size_t c = 2; c < row.size(); ++c) row[c] = test::RandomCell(rng, longest);
            table.appendRow(row);
        }
        std::string text = FormatCsv(table, round % 2 == 1);
        if (round % 3 == 1) text = breaksAs(text, "\n");
        if (round % 3 == 2) text = breaksAs(text, "\r");
        if (round % 4 == 3) text.pop_back();
        texts.push_back(text);
        texts.push_back(text.substr(0, rng() % (text.size() + 1)));  // cut anywhere
        if (text.size() > kHeadings.size()) {
            std::string broken = text;
            broken.insert(kHeadings.size() + rng() % (text.size() - kHeadings.size()), rng() % 2 ? "\"" : "\n");
            texts.push_back(broken);
        }
    }
    texts.insert(texts.end(), {"", "\n", kHeadings, kHeadings + "\r\n", "3 Char Code\r\n" + kHeadings,
                               kHeadings + "\xEF\xBB\xBF" + "ANL,Pilot,AL,,,,,,,,,,\r\n"});
    test::TempDir dir;
    const std::string path = dir.file("list.csv");
    std::size_t withRows = 0;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        test::WriteFile(path, texts[t]);
        Imported whole(texts[t]);
        const bool loaded = std::holds_alternative<CsvImportRows>(whole.read);
        withRows += loaded;
        const std::string expected = loaded ? whole.toolBox(dateLine) : "";
        for (const std::size_t piece : {1u, 7u, 64u, 4096u}) {
            if (piece == 1 && texts[t].size() > 20000) continue;  // a read a byte: slow
            FilePieces file(path, {});
            RowsValidation check(nullptr);
            const std::optional<CsvImportRows> rows = ReadCsvForImport(file, check, piece);
            ASSERT_EQ(rows.has_value(), loaded) << "text " << t << ", pieces of " << piece;
            if (!rows) continue;
            TextSink sink;
            ProduceImportedToolBox(*rows, check, dateLine, sink);
            ASSERT_EQ(sink.text, expected) << "text " << t << ", pieces of " << piece;
        }
    }
    EXPECT_GT(withRows, texts.size() / 3);  // the texts are not all refused
    EXPECT_LT(withRows, texts.size() * 3 / 4);
}

}  // namespace
}  // namespace zorozod
