// Unsaved work kept against a crash: an editor killed with changes offers
// them back at the next start; a normal close leaves nothing; an editor that
// is still running keeps its own work; what another user planted in the
// state folder is never offered.
#include "DocumentFixture.h"
#include "base/UserState.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

class UnsavedWorkFlow : public DocumentFlow {
protected:
    // A state folder for this test alone: no other test's editors in it.
    std::string state = dir.file("state");
    std::string savedState;

    void SetUp() override {
        fs::create_directory(state);
        const char* before = std::getenv("XDG_STATE_HOME");
        savedState = before ? before : "";
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    void TearDown() override {
        DocumentFlow::TearDown();
        doc.reset();
        if (savedState.empty()) ::unsetenv("XDG_STATE_HOME");
        else ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    }

    std::vector<std::string> kept() const { return StateFileNames("unsaved-"); }

    // The settings of an editor that last had `path` open.
    void lastHad(const std::string& path) {
        auto number = [](const char* name, std::int32_t v) {
            return StoredValue{name, StoredValue::Type::Integer, v, {}};
        };
        storeSettings({number("X", 30),
                       number("Y", 30),
                       number("W", 600),
                       number("H", 400),
                       number("Last Backup D", 0),
                       number("Last Backup M", 0),
                       number("Last Backup Y", 0),
                       {"Last Dir", StoredValue::Type::Text, 0, path}});
    }

    // Waits (up to a bound only a hang reaches) until `done`.
    static bool Eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    // An editor, in a process of its own, that opens `path`, adds an absence
    // and edits row 2 through the dialog, keeps its unsaved work, and is
    // killed as a crash or a logged-out session would end it.
    void EditAndBeKilled(const std::string& path) {
        const pid_t editor = ::fork();
        if (editor == 0) {
            ScriptedPrompts mine;
            Document d(mine, settings);
            mine.files.push_back(path);
            d.open();
            d.addItem();
            d.select(2);
            mine.edit = [](const AbsenceCells& cells) {
                AbsenceCells edited = cells;
                edited[kDescription] = "Edited before the crash";
                return std::optional<AbsenceCells>(edited);
            };
            d.press(2);
            d.press(2);
            d.keepUnsavedWork();
            if (!Eventually([&] {
                    for (const std::string& name : StateFileNames("unsaved-"))
                        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".work") == 0) return true;
                    return false;
                }))
                ::_exit(3);
            ::raise(SIGKILL);
        }
        int status = 0;
        ::waitpid(editor, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the editor ended otherwise: " << status;
    }
};

TEST_F(UnsavedWorkFlow, AKilledEditorsChangesAreOfferedAtTheNextStartAndSavedOnlyBySave) {
    const std::string path = writeBox("Pilots.box", FiveAbsences());
    const std::string onDisk = ReadFile(path);
    lastHad(path);
    EditAndBeKilled(path);
    ASSERT_EQ(ReadFile(path), onDisk);  // nothing was saved

    // Yes: the recovered list, changed, of that file; the file itself as it was until Save
    prompts.yesNo.push_back(true);
    Document& d = start();
    EXPECT_EQ(prompts.take(), std::vector<std::string>{"yesno: " + UnsavedWorkQuestion(path)});
    EXPECT_EQ(d.CurrentFileName(), path);
    EXPECT_TRUE(d.FileChanged());
    ASSERT_EQ(d.table().absenceCount(), 6);
    EXPECT_EQ(d.table().cell(2, kDescription), "Edited before the crash");
    EXPECT_EQ(ReadFile(path), onDisk);
    run(&Document::save);
    prompts.take();
    EXPECT_FALSE(d.FileChanged());
    const ToolBoxReadResult saved = ReadToolBoxFile(path);
    ASSERT_EQ(saved.outcome, ToolBoxReadOutcome::Loaded);
    EXPECT_EQ(saved.table.cell(2, kDescription), "Edited before the crash");
    EXPECT_EQ(saved.table.absenceCount(), 6);
    // saved: nothing is kept any more, nor offered again
    doc.reset();
    EXPECT_TRUE(Eventually([&] { return kept().empty(); })) << kept().front();
    start();
    EXPECT_EQ(prompts.take(), std::vector<std::string>{});
}

TEST_F(UnsavedWorkFlow, NoDiscardsTheKilledEditorsChanges) {
    const std::string path = writeBox("Pilots.box", FiveAbsences());
    lastHad(path);
    EditAndBeKilled(path);
    prompts.yesNo.push_back(false);
    Document& d = start();
    EXPECT_EQ(prompts.take(), std::vector<std::string>{"yesno: " + UnsavedWorkQuestion(path)});
    EXPECT_EQ(d.table(), ReadToolBoxFile(path).table);  // the file as it was
    EXPECT_FALSE(d.FileChanged());
    doc.reset();
    EXPECT_TRUE(kept().empty());
    start();
    EXPECT_EQ(prompts.take(), std::vector<std::string>{});  // not offered again
}

TEST_F(UnsavedWorkFlow, ANormalCloseLeavesNothingAndARunningEditorKeepsItsOwnWork) {
    Document& d = openWith("Pilots.box", FiveAbsences());
    d.addItem();
    d.keepUnsavedWork();
    ASSERT_TRUE(Eventually([&] { return kept().size() == 2; }));  // the work and this editor's hold on it
    // a second editor of the same user, on the same file, while the first runs: not offered
    ScriptedPrompts other;
    lastHad(d.CurrentFileName());
    Document second(other, settings);
    second.readStartupSettings();
    EXPECT_EQ(other.take(), std::vector<std::string>{});
    // closed with No to saving: nothing is left behind
    prompts.yesNoCancel.push_back(Prompts::Answer::No);
    EXPECT_TRUE(run(&Document::close, ScreenRect{30, 30, 600, 400}));
    prompts.take();
    EXPECT_TRUE(Eventually([&] {
        for (const std::string& name : kept())
            if (name.find(".work") != std::string::npos) return false;
        return true;
    }));
    doc.reset();
    EXPECT_TRUE(kept().empty());
}

TEST_F(UnsavedWorkFlow, WorkPlantedAsALinkOrOfAnotherUsersIsNeverOffered) {
    const std::string path = writeBox("Pilots.box", FiveAbsences());
    lastHad(path);
    EditAndBeKilled(path);
    std::vector<std::string> work;
    for (const std::string& name : kept())
        if (name.find(".work") != std::string::npos) work.push_back(name);
    ASSERT_EQ(work.size(), 1u);
    const fs::path left = fs::path(state) / "zorozod-editor" / work.front();
    const fs::path elsewhere = dir.file("elsewhere.work");
    struct Case {
        std::string name;
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"another user's file", [&] { ASSERT_EQ(::chown(left.c_str(), 65534, 65534), 0); }},
        {"a link",
         [&] {
             fs::rename(left, elsewhere);
             fs::create_symlink(elsewhere, left);
         }},
        {"a file with a second name", [&] { fs::create_hard_link(left, fs::path(state) / "zorozod-editor" / "more"); }},
    };
    const std::string bytes = ReadFile(left.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        start();
        EXPECT_EQ(prompts.take(), std::vector<std::string>{});
        doc.reset();
        // as the crash left it, for the next case
        fs::remove(left);
        fs::remove(fs::path(state) / "zorozod-editor" / "more");
        WriteFile(left.string(), bytes);
        ::chmod(left.c_str(), 0600);
    }
    // the work as the crash left it is offered
    prompts.yesNo.push_back(false);
    start();
    EXPECT_EQ(prompts.take(), std::vector<std::string>{"yesno: " + UnsavedWorkQuestion(path)});
}

}  // namespace
}  // namespace zorozod::test
