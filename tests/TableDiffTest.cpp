/*
 * Tests DiffTables, which compares an old and a new AbsenceTable by matching rows on crew type and
 * two-char code, and returns the differences and the keys that several rows share. Fixed cases
 * check each kind of difference, the columns a changed row names, and what the two options change.
 * Seeded random tables check that every row is accounted for once and that the number of matched
 * rows per key follows the table with fewer of them. A DiffSource adapter that also gives numeric
 * key words checks that matching by those words gives the same result as matching by the key
 * texts.
 */
#include "model/TableDiff.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <tuple>

namespace zorozod {
namespace {

// An absence of crew type and 2-char code `key` ("Pilot AL"), its description `text`.
AbsenceCells Absence(const std::string& key, const std::string& text = "x") {
    // The key is split at its first space: "Pilot AL" gives crew type "Pilot" and code "AL", " AL"
    // gives an empty crew type, and "Pilot " gives an empty code.
    const std::size_t space = key.find(' ');
    // The first cell, "THR", is the same in every row built here.
    return test::Row({"THR", key.substr(0, space), key.substr(space + 1), text});
}

// The differences as short lines: "changed 1->2: 3 4", "added 3", "removed 2", "moved 5->1".
std::vector<std::string> Lines(const TableDiff& diff) {
    std::vector<std::string> lines;
    // Differences are rendered in the order DiffTables returns them, with the row numbers they
    // carry; the cases show that these numbers start at 1.
    for (const TableDifference& d : diff.differences) {
        switch (d.kind) {
            case TableDifference::Kind::Added: lines.push_back("added " + std::to_string(d.newRow)); break;
            case TableDifference::Kind::Removed: lines.push_back("removed " + std::to_string(d.oldRow)); break;
            case TableDifference::Kind::Moved:
                lines.push_back("moved " + std::to_string(d.oldRow) + "->" + std::to_string(d.newRow));
                break;
            case TableDifference::Kind::Changed: {
                std::string line = "changed " + std::to_string(d.oldRow) + "->" + std::to_string(d.newRow) + ":";
                // Columns are listed as stored, each after a space, so columns 0 and 4 of old row
                // 1 and new row 1 give "changed 1->1: 0 4".
                for (const int c : d.columns) line += " " + std::to_string(c);
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

struct DiffCase {
    const char* name;
    std::vector<AbsenceCells> before, after;
    // Brace-initialised in the cases: the first flag makes the Errors column compared, and the
    // second reports rows whose relative order changed as moves.
    TableDiffOptions options;
    // Rendered as Lines gives them, in the expected order; an empty list means no difference.
    std::vector<std::string> expected;
};

AbsenceTable TableOf(const std::vector<AbsenceCells>& rows) {
    AbsenceTable table;
    // Rows keep the vector's order, so element i becomes row i+1 in the diff's numbering.
    for (const AbsenceCells& row : rows) table.appendRow(row);
    return table;
}

TEST(TableDiff, ReportsWhatChangedInTheNewOrder) {
    AbsenceCells withErrors = Absence("Pilot AL");
    // Only the Errors cell differs from a plain row, so whether a difference is seen depends on
    // the first option alone.
    withErrors[kErrors] = "Credit Time Invalid. ";
    AbsenceCells otherCodeAndTimes = Absence("Pilot AL");
    // The three-char and on-time cells change but the key does not, so the row is still matched
    // and is reported with columns 0 and 4.
    otherCodeAndTimes[kThreeCharCode] = "ANL";
    otherCodeAndTimes[kOnTime] = "08:00";
    // Traces: with order asked for, AL SK TR becoming TR AL SK keeps AL and SK in order, so only
    // TR is moved (3->1). In the next case SK is gone, AL and TR keep their order and RS moves
    // 4->1, and the removal is listed at the place where its row stood. Two old Pilot AL rows meet
    // the single new one in order of appearance, so old row 1 is matched and reported changed,
    // although old row 2 has the same text.
    const std::vector<DiffCase> cases = {
        {"equal", {Absence("Pilot AL"), Absence("Cabin AL")}, {Absence("Pilot AL"), Absence("Cabin AL")}, {}, {}},
        {"both empty", {}, {}, {}, {}},
        {"added in the middle and at the end",
         {Absence("Pilot AL"), Absence("Pilot SK")},
         {Absence("Pilot AL"), Absence("Pilot TR"), Absence("Pilot SK"), Absence("Cabin TR")},
         {},
         {"added 2", "added 4"}},
        {"removed where it stood",
         {Absence("Pilot AL"), Absence("Pilot SK"), Absence("Pilot TR")},
         {Absence("Pilot AL"), Absence("Pilot TR")},
         {},
         {"removed 2"}},
        {"every row removed", {Absence("Pilot AL"), Absence("Pilot SK")}, {}, {}, {"removed 1", "removed 2"}},
        {"the crew type is part of the key",
         {Absence("Pilot AL")},
         {Absence("Cabin AL")},
         {},
         {"removed 1", "added 1"}},
        {"the 3-char code is not: it is a changed cell",
         {Absence("Pilot AL")},
         {otherCodeAndTimes},
         {},
         {"changed 1->1: 0 4"}},
        {"changed and moved: one line, the rows both named",
         {Absence("Pilot AL"), Absence("Pilot SK")},
         {Absence("Pilot SK", "new"), Absence("Pilot AL")},
         {},
         {"changed 2->1: 3"}},
        {"Errors are not compared by default", {Absence("Pilot AL")}, {withErrors}, {}, {}},
        {"Errors are compared when asked", {Absence("Pilot AL")}, {withErrors}, {true, false}, {"changed 1->1: 12"}},
        {"a row that only moved is not a difference",
         {Absence("Pilot AL"), Absence("Pilot SK"), Absence("Pilot TR")},
         {Absence("Pilot TR"), Absence("Pilot AL"), Absence("Pilot SK")},
         {},
         {}},
        {"unless the order is asked for: the fewest rows moved",
         {Absence("Pilot AL"), Absence("Pilot SK"), Absence("Pilot TR")},
         {Absence("Pilot TR"), Absence("Pilot AL"), Absence("Pilot SK")},
         {false, true},
         {"moved 3->1"}},
        {"a removed row stands among the rows that kept their order",
         {Absence("Pilot AL"), Absence("Pilot SK"), Absence("Pilot TR"), Absence("Pilot RS")},
         {Absence("Pilot RS"), Absence("Pilot AL"), Absence("Pilot TR")},
         {false, true},
         {"moved 4->1", "removed 2"}},
        {"a shared key is matched in the order of appearance",
         {Absence("Pilot AL", "first"), Absence("Pilot AL", "second")},
         {Absence("Pilot AL", "second")},
         {},
         {"changed 1->1: 3", "removed 2"}},
        {"more rows of a shared key in the new table are added",
         {Absence("Pilot AL", "first")},
         {Absence("Pilot AL", "first"), Absence("Pilot SK"), Absence("Pilot AL", "first")},
         {},
         {"added 2", "added 3"}},
    };
    // Each case gets fresh tables and tags a failure with its name, so one failing case does not
    // hide the rest.
    for (const DiffCase& c : cases) {
        const TableDiff diff = DiffTables(TableOf(c.before), TableOf(c.after), c.options);
        EXPECT_EQ(Lines(diff), c.expected) << c.name;
    }
}

TEST(TableDiff, SaysWhichKeysSeveralAbsencesShare) {
    // Each of the three keys has two rows in one of the tables, and the expected list gives both
    // counts, even where a table has none of that key.
    const AbsenceTable before = TableOf(
        {Absence("Pilot AL"), Absence("Pilot AL"), Absence("Cabin SK"), Absence("Cabin SK"), Absence("Pilot TR")});
    const AbsenceTable after = TableOf({Absence("Pilot TR"), Absence("Pilot TR"), Absence("Pilot AL")});
    const TableDiff diff = DiffTables(before, after, {});
    std::vector<std::string> shared;
    for (const SharedKey& key : diff.sharedKeys)
        shared.push_back(key.crewType + " " + key.twoCharCode + " " + std::to_string(key.oldCount) + "/" +
                         std::to_string(key.newCount));
    // in the order first met in the new table, then the old
    EXPECT_EQ(shared, (std::vector<std::string>{"Pilot TR 1/2", "Pilot AL 2/1", "Cabin SK 2/0"}));
}

// On random tables with many shared keys: every row of either table is
// accounted for once, a table compared with itself has no difference, and
// each changed row's columns are exactly the cells that differ.
TEST(TableDiff, EveryRowIsMatchedAddedOrRemovedOnce) {
    // The fixed seed makes every round reproducible, so a round number reported in a failure can
    // be run again.
    std::mt19937 rng(18);
    // With six keys and three description texts over up to 30 rows, most keys repeat and many
    // matched rows are equal; " AL" adds an empty crew type.
    const std::vector<std::string> keys = {"Pilot AL", "Pilot SK", "Cabin AL", "Cabin TR", "Pilot TR", " AL"};
    auto randomTable = [&](int rows) {
        AbsenceTable table;
        std::uniform_int_distribution<std::size_t> key(0, keys.size() - 1);
        std::uniform_int_distribution<int> text(0, 2);
        for (int r = 0; r < rows; ++r) table.appendRow(Absence(keys[key(rng)], std::to_string(text(rng))));
        return table;
    };
    std::uniform_int_distribution<int> size(0, 30);
    for (int round = 0; round < 300; ++round) {
        const AbsenceTable before = randomTable(size(rng)), after = randomTable(size(rng));
        // With both options on, a table compared with itself must show neither changed cells nor
        // moves.
        EXPECT_TRUE(DiffTables(before, before, {true, true}).differences.empty());
        // Errors are left out here, in line with the column check below, which covers only columns
        // below kErrors.
        const TableDiff diff = DiffTables(before, after, {false, true});
        // One slot per row plus an unused slot 0, since rows are numbered from 1; each slot counts
        // how often its row was reported added or removed.
        std::vector<int> oldSeen(static_cast<std::size_t>(before.absenceCount()) + 1, 0);
        std::vector<int> newSeen(static_cast<std::size_t>(after.absenceCount()) + 1, 0);
        for (const TableDifference& d : diff.differences) {
            if (d.kind == TableDifference::Kind::Added) ++newSeen[static_cast<std::size_t>(d.newRow)];
            if (d.kind == TableDifference::Kind::Removed) ++oldSeen[static_cast<std::size_t>(d.oldRow)];
            // Moved rows are matched rows, so they add nothing to the added or removed counts.
            if (d.kind != TableDifference::Kind::Changed) continue;
            std::vector<int> differing;
            for (int c = 0; c < kErrors; ++c)
                if (before.view(d.oldRow, c) != after.view(d.newRow, c)) differing.push_back(c);
            EXPECT_EQ(d.columns, differing);
        }
        // Of each key, as many rows are matched as the table with fewer of them has.
        std::map<std::string, std::array<int, 4>> byKey;  // rows old, new; removed, added
        auto key = [](const AbsenceTable& t, int r) {
            return std::string(t.view(r, kCrewType)) + "|" + std::string(t.view(r, kTwoCharCode));
        };
        for (int r = 1; r <= before.absenceCount(); ++r) {
            // A count above 1 would mean a row was reported more than once.
            EXPECT_LE(oldSeen[static_cast<std::size_t>(r)], 1);
            byKey[key(before, r)][0]++;
            byKey[key(before, r)][2] += oldSeen[static_cast<std::size_t>(r)];
        }
        for (int r = 1; r <= after.absenceCount(); ++r) {
            EXPECT_LE(newSeen[static_cast<std::size_t>(r)], 1);
            byKey[key(after, r)][1]++;
            byKey[key(after, r)][3] += newSeen[static_cast<std::size_t>(r)];
        }
        for (const auto& [k, n] : byKey) {
            // For example, three old rows of a key and one new row leave two removed and none
            // added.
            EXPECT_EQ(n[2], std::max(0, n[0] - n[1])) << k << " removed, round " << round;
            EXPECT_EQ(n[3], std::max(0, n[1] - n[0])) << k << " added, round " << round;
        }
    }
}

// A table that gives its rows' keys as numbers too, as a file's rows do.
class WithKeyWords final : public DiffSource {
public:
    // Keeps a reference to the table, so the table must outlive this object; in the test both stay
    // alive for the whole DiffTables call.
    explicit WithKeyWords(const AbsenceTable& table) : table_(table), plain_(table) {}
    int absenceCount() const override { return plain_.absenceCount(); }
    RowCells cells(int r) const override { return plain_.cells(r); }
    std::pair<std::string_view, std::string_view> key(int r) const override { return plain_.key(r); }
    // The only member not passed on to plain_: the number comes from KeyWordOf applied to the
    // row's crew type and two-char code cells.
    std::uint32_t keyWord(int r) const override {
        return KeyWordOf(table_.view(r, kCrewType), table_.view(r, kTwoCharCode));
    }
    void appendErrors(int r, std::string& out) const override { plain_.appendErrors(r, out); }

private:
    const AbsenceTable& table_;
    DiffSourceOf<AbsenceTable> plain_;
};

// Rows whose keys are numbered by their words are matched as by their texts,
// among keys that have no word (other lengths, other crew types) and keys
// whose words differ in one bit.
TEST(TableDiff, KeysNumberedByTheirWordsAreMatchedAsByTheirTexts) {
    std::mt19937 rng(2813);
    const std::vector<std::string> keys = {
        "Pilot AL",    "Cabin AL", "Pilot LA", "Pilot AM",       "Pilot A",        "Pilot ALX",      "pilot AL",
        "Engineer AL", " AL",      "Pilot ",   "Pilot \xFF\xFF", "Cabin \xFF\xFF", "Pilot \x01\xFF", "Pilot \xFF\x01"};
    auto randomTable = [&](int rows) {
        AbsenceTable table;
        // rng() % 40 gives tables of 0 to 39 rows drawn from the fourteen keys, so most keys occur
        // in both tables and many occur more than once.
        for (int r = 0; r < rows; ++r) table.appendRow(Absence(keys[rng() % keys.size()], std::to_string(rng() % 3)));
        return table;
    };
    for (int round = 0; round < 300; ++round) {
        const AbsenceTable before = randomTable(static_cast<int>(rng() % 40)),
                           after = randomTable(static_cast<int>(rng() % 40));
        const TableDiff byTexts = DiffTables(before, after, {true, true});
        const TableDiff byWords = DiffTables(WithKeyWords(before), WithKeyWords(after), {true, true});
        // ASSERT ends the test at the first round that differs, so one mismatch is not reported
        // again for the rest of the 300 rounds.
        ASSERT_EQ(Lines(byWords), Lines(byTexts)) << "round " << round;
        ASSERT_EQ(byWords.sharedKeys.size(), byTexts.sharedKeys.size()) << "round " << round;
        for (std::size_t k = 0; k < byTexts.sharedKeys.size(); ++k) {
            const SharedKey &words = byWords.sharedKeys[k], &texts = byTexts.sharedKeys[k];
            // std::tie puts the four fields into one tuple each, so a mismatch in any field fails
            // a single check that prints both sets.
            EXPECT_EQ(std::tie(words.crewType, words.twoCharCode, words.oldCount, words.newCount),
                      std::tie(texts.crewType, texts.twoCharCode, texts.oldCount, texts.newCount));
        }
    }
}

}  // namespace
}  // namespace zorozod
