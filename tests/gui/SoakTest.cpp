// Many random commands on one document in the real window: edits through the
// dialog, adds, deletes, saves and syncs. Afterwards the file on disk holds
// exactly the table in memory.
#include "Controls.h"
#include "MainWindowFixture.h"

#include "dialogs/EditAbsence.h"
#include "dialogs/InfoDialog.h"

#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <random>

namespace zorozod::test {
namespace {

// The number of random commands: ZOROZOD_SOAK_CYCLES, or 10,000 (as in CI).
int Cycles() {
    // atoi gives 0 for text that is not a number, so such a value, zero or a negative one all fall
    // back to 10000: "abc" gives 10000, "50" gives 50.
    const char* set = std::getenv("ZOROZOD_SOAK_CYCLES");
    return set && std::atoi(set) > 0 ? std::atoi(set) : 10000;
}

class Soak : public MainWindowTest {
protected:
    // A fixed seed replays the same command sequence on every run, so a cycle number named in a
    // failure can be reproduced.
    std::mt19937 rng{20071209};
    // Uniform over 0..n-1; n must be at least 1, or the distribution's bounds are reversed.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Types a few random keys into random boxes of the dialog, then OK or Cancel.
    void editInDialog(TEditAbsenceForm* dialog) {
        EditBox* boxes[] = {Control<EditBox>(dialog, "ThreeCharEdit"),   Control<EditBox>(dialog, "TwoCharEdit"),
                            Control<EditBox>(dialog, "DescriptionEdit"), Control<EditBox>(dialog, "OnEdit"),
                            Control<EditBox>(dialog, "OffEdit"),         Control<EditBox>(dialog, "CreditEdit"),
                            Control<EditBox>(dialog, "HardEdit")};
        // Each keystroke that is not a backspace types one character picked from this string.
        static const QString keys = QStringLiteral("0123456789:aZ -");
        // Zero to five keystrokes; when below(6) gives 0 the dialog is closed without anything
        // typed.
        for (int k = below(6); k > 0; --k) {
            EditBox* box = boxes[below(7)];
            // One keystroke in four is a backspace.
            if (below(4) == 0) QTest::keyClick(box, Qt::Key_Backspace);
            else QTest::keyClicks(box, QString(keys[below(static_cast<int>(keys.size()))]));
        }
        // One time in three one of the two radio buttons is checked, each with even odds; then
        // Button1 is clicked three times in four, Button2 once.
        if (below(3) == 0)
            (below(2) ? Control<QRadioButton>(dialog, "PilotRadioButton")
                      : Control<QRadioButton>(dialog, "CabinRadioButton"))
                ->setChecked(true);
        (below(4) ? Control<QPushButton>(dialog, "Button1") : Control<QPushButton>(dialog, "Button2"))->click();
    }

    void closeNextModal() {
        // Registered before the click or trigger that opens the modal window, because that call
        // does not return until the window is closed.
        OnNextModal([this](QWidget* modal) {
            // An edit brings up the edit dialog and a sync the info window; any other window fails
            // the test without stopping it.
            if (auto* dialog = qobject_cast<TEditAbsenceForm*>(modal)) editInDialog(dialog);
            else if (auto* info = qobject_cast<TInfoForm*>(modal)) Control<QPushButton>(info, "Button1")->click();
            else ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
        });
    }
};

TEST_F(Soak, RandomCommandsEndWithTheFileEqualToTheTable) {
    const std::string fixture = std::string(ZOROZOD_FIXTURES) + "/sync/merge/";
    const std::string path = writeBox("soak.box", FiveAbsences());
    std::string broken = ReadFile(fixture + "report.LIS");
    // A line break inserted before the first "RSV" makes a second report that breaks off part-way;
    // insert throws if "RSV" is absent.
    broken.insert(broken.find("RSV"), "\r\n");
    WriteFile(dir.file("broken.LIS"), broken);
    // The third report is never written, so its file does not exist.
    const std::vector<std::string> reports = {fixture + "report.LIS", dir.file("broken.LIS"), dir.file("missing.LIS")};

    TCVToolBoxEdit& w = start();
    // The queued path answers the Open dialog that the trigger below brings up.
    desktop.files.push_back(Q(path));
    Control<QAction>(&w, "Open1")->trigger();
    int edits = 0, syncs = 0, saves = 0;
    const int kCycles = Cycles();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // Read each cycle, since adds, deletes and syncs change the count.
        const int rows = w.absences().absenceCount();
        switch (below(10)) {
            case 0:
            case 1:
            case 2:
            case 3: {  // edit a row through the dialog
                if (rows == 0) break;
                // Document rows count from 1 and model rows from 0, hence r - 1; the column is any
                // of the 12.
                const int r = 1 + below(rows);
                const QModelIndex cell = w.gridModel().index(r - 1, below(12));
                Control<AbsenceGrid>(&w, "AbsGrid")->scrollTo(cell);
                const QPoint at = Control<AbsenceGrid>(&w, "AbsGrid")->visualRect(cell).center();
                // If row 3 is chosen and row 1 was last clicked, this click selects row 3 and the
                // click below opens the dialog; if row 3 was last clicked, only the click below is
                // made.
                if (w.document().LastClickedRow() != r)  // the first press selects the row
                    QTest::mouseClick(Control<AbsenceGrid>(&w, "AbsGrid")->viewport(), Qt::LeftButton, {}, at);
                closeNextModal();
                QTest::mouseClick(Control<AbsenceGrid>(&w, "AbsGrid")->viewport(), Qt::LeftButton, {}, at);
                ++edits;
                break;
            }
            case 4:
            case 5: Control<QAction>(&w, "AddItem1")->trigger(); break;
            case 6:
            case 7:
                // max keeps below's range non-empty when the table has no rows, and row 1 is then
                // selected.
                w.selectRow(1 + below(std::max(rows, 1)));
                Control<QAction>(&w, "DeleteItem1")->trigger();
                break;
            case 8:
                Control<QAction>(&w, "Save1")->trigger();
                ++saves;
                break;
            case 9:
                desktop.files.push_back(Q(reports[static_cast<std::size_t>(below(3))]));
                closeNextModal();
                Control<QAction>(&w, "Import1")->trigger();
                ++syncs;
                break;
        }
        // The entries are not checked here; clearing them each cycle keeps `shown` from growing
        // over thousands of cycles.
        desktop.take();
        // Stops at the first cycle where the grid and the table disagree, naming it.
        ASSERT_EQ(w.gridModel().rowCount(), w.absences().absenceCount()) << "cycle " << cycle;
    }
    // A last save, so the file on disk can be compared with the table in memory.
    Control<QAction>(&w, "Save1")->trigger();
    EXPECT_FALSE(w.document().FileChanged());
    EXPECT_EQ(ReadToolBoxFile(path).table, w.absences());
    // Edits are picked with odds 4 in 10, syncs and saves 1 in 10 each; at 10000 cycles about 4000
    // edits are drawn, fewer when the table is empty, against a bound of 2000.
    EXPECT_GT(edits, kCycles / 5);
    EXPECT_GT(syncs, kCycles / 20);
    EXPECT_GT(saves, kCycles / 20);
}

}  // namespace
}  // namespace zorozod::test
