// Undo and Redo: every change of the table taken back and made again, the
// rows exactly (their Errors as validation gives them), the selection with
// them, and the document unchanged again where it was last saved or opened.
#include "DocumentFixture.h"
#include "model/Validation.h"

namespace zorozod::test {
namespace {

// What the document shows after a command: the rows, their Errors as
// validation gives them, the selection, whether it is changed.
struct Shown {
    AbsenceTable table;
    int selected = 0;
    bool changed = false;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    out << "selected " << s.selected << (s.changed ? ", changed" : ", unchanged") << ", rows:";
    for (const std::string& code : Codes(s.table)) out << " " << code;
    return out;
}

Shown ShownBy(const Document& d) {
    AbsenceTable table = d.table();
    ValidateAllRows(table);
    return {std::move(table), d.selectedRow(), d.FileChanged()};
}

class Undo : public DocumentFlow {
protected:
    const std::string fixture = std::string(ZOROZOD_FIXTURES) + "/sync/merge/";

    // The commands of a working session, each as the editor runs it, after
    // the planner has selected what it acts on.
    struct Command {
        std::string name;
        int select;  // the row selected first; 0: as it is
        std::function<void(Document&)> run;
    };
    std::vector<Command> session() {
        return {
            {"the dialog's OK on row 2", 2,
             [this](Document& d) {
                 prompts.edit = [](const AbsenceCells& cells) {
                     AbsenceCells edited = cells;
                     edited[kDescription] = "Edited";
                     edited[kTwoCharCode] = "A1";  // the 2-char code of row 1: both get a duplicate
                     return std::optional<AbsenceCells>(edited);
                 };
                 d.press(2);
                 d.press(2);
             }},
            {"Add Item", 0, [](Document& d) { d.addItem(); }},
            {"Delete Item of row 3", 3, [](Document& d) { d.deleteItem(); }},
            {"row 1 dragged to row 4", 0, [](Document& d) { d.moveRow(1, 4); }},
            {"a synchronisation", 0,
             [this](Document& d) {
                 prompts.files.push_back(fixture + "report.LIS");
                 d.sync();
             }},
        };
    }
};

TEST_F(Undo, EveryCommandIsTakenBackAndMadeAgainExactly) {
    Document& d = openWith("Pilots.box", FiveAbsences());
    // the state before each command (its row selected), and after it
    const std::vector<Command> commands = session();
    std::vector<Shown> before, after;
    for (const Command& c : commands) {
        if (c.select) d.select(c.select);
        before.push_back(ShownBy(d));
        Perform(prompts, [&] { c.run(d); });
        after.push_back(ShownBy(d));
        EXPECT_TRUE(d.canUndo()) << c.name;
        EXPECT_FALSE(d.canRedo()) << c.name;
    }
    prompts.take();
    ASSERT_FALSE(before.front().table == after.back().table);
    // back to the file as opened: unchanged again
    for (std::size_t i = commands.size(); i-- > 0;) {
        SCOPED_TRACE("undoing " + commands[i].name);
        d.undo();
        EXPECT_EQ(ShownBy(d), before[i]);
    }
    EXPECT_FALSE(d.canUndo());
    EXPECT_FALSE(d.FileChanged());
    // and forward again to the end
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE("redoing " + commands[i].name);
        d.redo();
        EXPECT_EQ(ShownBy(d), after[i]);
    }
    EXPECT_FALSE(d.canRedo());
    EXPECT_EQ(prompts.take(), std::vector<std::string>{});  // neither asks anything
}

TEST_F(Undo, TheSavedStateIsUnchangedAndANewChangeEndsTheRedos) {
    Document& d = openWith("Pilots.box", FiveAbsences());
    d.addItem();
    d.addItem();
    run(&Document::save);
    prompts.take();
    EXPECT_FALSE(d.FileChanged());
    d.undo();
    EXPECT_TRUE(d.FileChanged());  // one step before the save
    d.redo();
    EXPECT_FALSE(d.FileChanged());  // back at the save
    d.undo();
    d.undo();
    EXPECT_TRUE(d.FileChanged());  // the state opened is no longer the file's
    d.select(1);
    d.deleteItem();  // a change after undoing: the steps undone are gone
    EXPECT_FALSE(d.canRedo());
    // Open and New start a new history
    const std::string other = writeBox("Other.box", FiveAbsences());
    prompts.yesNo.push_back(false);  // not saving the changes
    prompts.files.push_back(other);
    run(&Document::open);
    prompts.take();
    EXPECT_FALSE(d.canUndo());
    d.addItem();
    prompts.yesNo.push_back(true);
    prompts.yesNoCancel.push_back(Prompts::Answer::No);
    run(&Document::newDocument);
    prompts.take();
    EXPECT_FALSE(d.canUndo());
    EXPECT_FALSE(d.canRedo());
}

TEST_F(Undo, TheHistoryIsBoundedInStepsAndWholeTables) {
    Document& d = openWith("Pilots.box", FiveAbsences());
    for (std::size_t i = 0; i < Document::kHistorySteps + 20; ++i) d.addItem();
    int undone = 0;
    while (d.canUndo()) {
        d.undo();
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(Document::kHistorySteps));
    EXPECT_EQ(d.table().absenceCount(), 5 + 20);
    EXPECT_TRUE(d.FileChanged());  // the oldest steps are gone: the file's state cannot come back
    // synchronisations: only so many whole tables
    const std::string report = std::string(ZOROZOD_FIXTURES) + "/sync/merge/report.LIS";
    for (int i = 0; i < Document::kHistoryTables + 2; ++i) {
        prompts.files.push_back(report);
        run(&Document::sync);
    }
    prompts.take();
    undone = 0;
    while (d.canUndo()) {
        d.undo();
        ++undone;
    }
    EXPECT_EQ(undone, Document::kHistoryTables);
}

}  // namespace
}  // namespace zorozod::test
