/*
 * Checks how the main window starts, how it is laid out and what it stores at close, using the
 * MainWindowTest fixture. A test stores settings values with storeSettings, calls start(), then
 * reads the window's placement, title, table and the document's state, and the scripted desktop's
 * entries. Settings that are incomplete or wrongly typed leave defaults in place and reopen no
 * file. Two tests check the icon helpers against the icons they stand for. On systems other than
 * Windows, FreeDisplay reserves an X display number that no server uses, so the editor can be
 * launched with no display it can open.
 */
#include "Controls.h"
#include "MainWindowFixture.h"
#include "widgets/Look.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zorozod::test {
namespace {

using V = StoredValue;
// Builds a stored integer value; its text part stays empty.
V Int(const char* name, int v) { return {name, V::Type::Integer, v, {}}; }
// Builds a stored text value; its integer part stays 0.
V Text(const char* name, std::string v) { return {name, V::Type::Text, 0, std::move(v)}; }

// Left and top edges of the window's frame, width and height of the window.
QRect Placement(const QWidget& w) { return QRect(w.pos(), w.size()); }

// The full placement group, in the order Placement(w) reads it: left, top, width, height.
std::vector<V> Placement() { return {Int("X", 100), Int("Y", 250), Int("W", 700), Int("H", 450)}; }
// The full backup group as day, month and year values.
std::vector<V> Backup() { return {Int("Last Backup D", 8), Int("Last Backup M", 12), Int("Last Backup Y", 2007)}; }
// Takes `a` by value, so the caller's vector is left as it was.
std::vector<V> Join(std::vector<V> a, const std::vector<V>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A file whose stored Errors texts differ from what validation gives.
AbsenceTable StaleErrors() {
    // Row 1 holds a valid row whose Errors cell is then overwritten; row 2 has only its first cell
    // set and an empty Errors cell.
    AbsenceTable table;
    table.appendRow(ValidRow("ANL", "AL"));
    table.setCell(1, kErrors, "stored text ");
    table.appendRow(Row({"X"}));
    return table;
}

TEST_F(MainWindowTest, FirstStartCreatesTheKeyAndShowsOneEmptyRow) {
    TCVToolBoxEdit& w = start();
    EXPECT_TRUE(storeExists());
    // With no store to read, the window takes its default placement.
    EXPECT_EQ(Placement(w), QRect(30, 30, 600, 400));
    EXPECT_EQ(w.windowTitle(), "ZoroZod Editor - Untitled");
    EXPECT_EQ(w.absences().absenceCount(), 1);
    // The single row is blank in every cell.
    EXPECT_EQ(w.absences().row(1), AbsenceCells{});
    EXPECT_EQ(w.selectedRow(), 1);
    EXPECT_EQ(w.document().LastClickedRow(), 1);
    EXPECT_FALSE(w.document().FileChanged());
    // No backup values are stored yet, so day, month and year are all 0.
    EXPECT_EQ(
        std::make_tuple(w.document().LastBackupDay(), w.document().LastBackupMonth(), w.document().LastBackupYear()),
        std::make_tuple(0, 0, 0));
    // A first start shows no message and asks nothing.
    EXPECT_TRUE(desktop.take().empty());
}

TEST_F(MainWindowTest, TheWindowIsMadeAsDesigned) {
    TCVToolBoxEdit& w = start();
    // The grid's model gives both the headings and the column count checked below.
    const QAbstractItemModel* model = Control<AbsenceGrid>(&w, "AbsGrid")->model();
    // headings: column 0 in the fixed column, the others above the grid
    QStringList headings;
    for (int c = 0; c < model->columnCount(); ++c) headings << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings.join('|').toStdString(),
              "P/C|2 Char Code|Code Description|On Time|Off Time|Credit|Hard Time|Duty|CARs Duty|Inside Window|"
              "Display In ZoroZod|Errors");
    // The vertical header's width comes first, then one width for each of the 12 columns, 13 in
    // all.
    std::vector<int> widths = {Control<AbsenceGrid>(&w, "AbsGrid")->verticalHeader()->width()};
    for (int c = 0; c < model->columnCount(); ++c)
        widths.push_back(Control<AbsenceGrid>(&w, "AbsGrid")->columnWidth(c));
    EXPECT_EQ(widths, (std::vector<int>{64, 40, 64, 160, 64, 64, 64, 64, 64, 64, 80, 100, 900}));
    EXPECT_EQ(Control<AbsenceGrid>(&w, "AbsGrid")->verticalHeader()->defaultSectionSize(), 20);
    EXPECT_EQ(Control<AbsenceGrid>(&w, "AbsGrid")->horizontalHeader()->height(), 20);
    EXPECT_EQ(Control<AbsenceGrid>(&w, "AbsGrid")->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(Control<AbsenceGrid>(&w, "AbsGrid")->selectionBehavior(), QAbstractItemView::SelectRows);
    // the caption buttons drop down the menu tree
    EXPECT_EQ(Control<QToolButton>(&w, "ToolButton10")->text(), "&File");
    EXPECT_EQ(Control<QToolButton>(&w, "ToolButton11")->text(), "&Edit");
    EXPECT_EQ(Control<QToolButton>(&w, "ToolButton12")->text(), "&Help");
    QStringList file;
    // Separators are written as "-" so the order of groups can be compared in one string.
    for (QAction* a : Control<QToolButton>(&w, "ToolButton10")->menu()->actions())
        file << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(file.join('|').toStdString(),
              "&New|&Open...|&Save|Save&As...|-|S&ync from Transaction Code Report...|-|&Print...|-|E&xit");
    QStringList edit, help;
    for (QAction* a : Control<QToolButton>(&w, "ToolButton11")->menu()->actions())
        edit << (a->isSeparator() ? "-" : a->text());
    for (QAction* a : Control<QToolButton>(&w, "ToolButton12")->menu()->actions()) help << a->text();
    // the design's two items, then Undo and Redo after a separator
    EXPECT_EQ(edit.join('|').toStdString(),
              "Add Item|Delete Item|-|&Undo|&Redo|-|Edit &Absence...|-|&Find...|Find &Next|"
              "Find Pre&vious|-|Next &Error|Previous Err&or");
    EXPECT_EQ(help.join('|').toStdString(), "&About");
    QStringList speed;
    for (QAction* a : Control<QToolBar>(&w, "SpeedButtonsToolBar")->actions())
        speed << (a->isSeparator() ? "-" : a->objectName());
    EXPECT_EQ(speed.join('|').toStdString(), "New1|Open1|Save1|SaveAs1|-|AddItem1|DeleteItem1|-|About1");
    // Every toolbar action except separators must draw a non-null 16 by 16 pixmap; a failure names
    // the action.
    for (QAction* a : Control<QToolBar>(&w, "SpeedButtonsToolBar")->actions()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << a->objectName().toStdString();
        }
    }
    // The status bar's height is fixed and it starts with no message.
    EXPECT_EQ(Control<QStatusBar>(&w, "StatusBar1")->height(), 18);
    EXPECT_TRUE(Control<QStatusBar>(&w, "StatusBar1")->currentMessage().isEmpty());
}

// An icon made only when drawn gives what the icon it makes gives, at
// every size and device pixel ratio, and is made once.
TEST(LazyIconTest, IsMadeWhenFirstDrawnAndDrawsAsTheIconItMakes) {
    // Makes a square pixmap of one colour, so the pixel checked below tells which pixmap an icon
    // drew from.
    auto filled = [](int side, Qt::GlobalColor colour) {
        QPixmap pixmap(side, side);
        pixmap.fill(colour);
        return pixmap;
    };
    QIcon made;
    made.addPixmap(filled(16, Qt::red));
    made.addPixmap(filled(32, Qt::blue));
    int making = 0;
    // The factory counts its calls, so the test can tell when and how often the icon is made.
    const QIcon lazy = LazyIcon([&] {
        ++making;
        return made;
    });
    // Copying the icon and asking whether it is null must not make it: the count is still 0
    // afterwards.
    const QIcon copy = lazy;
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(making, 0);
    // Sizes 24, 20 and 64 are not among the made icon's pixmaps, and ratios 2.0 and 1.5 are
    // included, so scaled drawing is compared as well.
    for (const auto& [side, ratio] : {std::pair{16, 1.0}, {16, 2.0}, {24, 1.0}, {32, 1.0}, {20, 1.5}, {64, 1.0}}) {
        const QPixmap want = made.pixmap(QSize(side, side), ratio), got = lazy.pixmap(QSize(side, side), ratio);
        EXPECT_EQ(got.size(), want.size()) << side << " at " << ratio;
        EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio()) << side << " at " << ratio;
        // The top-left pixel shows whether the red 16 or the blue 32 pixmap was used.
        EXPECT_EQ(got.toImage().pixelColor(0, 0), want.toImage().pixelColor(0, 0)) << side << " at " << ratio;
        EXPECT_EQ(lazy.actualSize(QSize(side, side)), made.actualSize(QSize(side, side))) << side;
    }
    EXPECT_EQ(lazy.availableSizes(), made.availableSizes());
    // All the drawing and size queries above made the icon exactly once.
    EXPECT_EQ(making, 1);
}

// The style's picture drawn from its one pixmap looks as the style's whole
// icon, in every mode and state, at that pixmap's size and at any other.
TEST(StyleIconTest, DrawsAsTheStylesIconInEveryModeAndState) {
    for (const auto which : {QStyle::SP_FileIcon, QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton,
                             QStyle::SP_DriveFDIcon, QStyle::SP_MessageBoxInformation, QStyle::SP_ArrowBack}) {
        // Each of these standard pixmaps is drawn two ways: through the style's whole icon and
        // through StyleIcon.
        const QIcon whole = QApplication::style()->standardIcon(which), drawn = StyleIcon(which);
        for (const auto& [side, ratio] : {std::pair{16, 1.0}, {16, 2.0}, {24, 1.0}, {32, 1.0}}) {
            for (const auto mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                for (const auto state : {QIcon::Off, QIcon::On}) {
                    const QPixmap want = whole.pixmap(QSize(side, side), ratio, mode, state);
                    const QPixmap got = drawn.pixmap(QSize(side, side), ratio, mode, state);
                    EXPECT_FALSE(got.isNull()) << which << ": " << side << " at " << ratio;
                    EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio()) << which << ": " << side;
                    // The whole images must be equal, not only their sizes, for every mode and
                    // state.
                    EXPECT_EQ(got.toImage(), want.toImage())
                        << which << ": " << side << " at " << ratio << ", mode " << mode << ", state " << state;
                }
            }
        }
        // Both icons must list the same sizes as well as draw alike.
        EXPECT_EQ(drawn.availableSizes(), whole.availableSizes()) << which;
    }
}

TEST_F(MainWindowTest, AFullStoreReopensTheLastFileWithoutValidating) {
    const std::string path = writeBox("Pilots.box", StaleErrors());
    // Placement, backup date and last file all stored, so every group is read whole.
    storeSettings(Join(Join(Placement(), Backup()), {Text("Last Dir", path)}));
    TCVToolBoxEdit& w = start();
    EXPECT_EQ(Placement(w), QRect(100, 250, 700, 450));
    EXPECT_EQ(
        std::make_tuple(w.document().LastBackupDay(), w.document().LastBackupMonth(), w.document().LastBackupYear()),
        std::make_tuple(8, 12, 2007));
    EXPECT_EQ(w.document().CurrentFileName(), path);
    EXPECT_EQ(w.windowTitle().toStdString(), "ZoroZod Editor - " + path);
    // The stored Errors texts are kept as written, trailing space included.
    EXPECT_EQ(w.absences().cell(1, kErrors), "stored text ");
    EXPECT_EQ(w.absences().cell(2, kErrors), "");
    EXPECT_FALSE(w.document().FileChanged());
    EXPECT_EQ(w.selectedRow(), 1);
}

// One partial store: a name used in the test's name, the values stored before the last file, the
// expected placement, and whether the backup year 2007 should be read.
struct PartialStore {
    std::string name;
    std::vector<V> values;
    QRect geometry;
    bool backupRead;
};

class PartialStoreTest : public MainWindowTest, public testing::WithParamInterface<PartialStore> {};

TEST_P(PartialStoreTest, GroupsNotReadWholeTakeDefaultsAndNothingIsReopened) {
    const std::string path = writeBox("Pilots.box", StaleErrors());
    std::vector<V> values = GetParam().values;
    values.push_back(Text("Last Dir", path));
    storeSettings(values);
    TCVToolBoxEdit& w = start();
    EXPECT_EQ(Placement(w), GetParam().geometry);
    // When the backup group is not read, the year stays 0.
    EXPECT_EQ(w.document().LastBackupYear(), GetParam().backupRead ? 2007 : 0);
    // The last file is stored in every case, yet none of these stores reopens it.
    EXPECT_EQ(w.document().CurrentFileName(), "");
    EXPECT_EQ(w.windowTitle(), "ZoroZod Editor - Untitled");
    EXPECT_TRUE(desktop.take().empty());
}

// The first and third cases store the whole backup group yet expect it unread; only the case with
// the whole placement expects the stored geometry.
INSTANTIATE_TEST_SUITE_P(
    Stores, PartialStoreTest,
    testing::Values(
        PartialStore{"OnlyXAndY", Join({Int("X", 100), Int("Y", 250)}, Backup()), {30, 30, 600, 400}, false},
        PartialStore{"PlacementWithoutBackup", Placement(), {100, 250, 700, 450}, false},
        PartialStore{"XStoredAsText",
                     Join({Text("X", "100"), Int("Y", 250), Int("W", 700), Int("H", 450)}, Backup()),
                     {30, 30, 600, 400},
                     false}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainWindowTest, ALastFileThatCannotBeReadOpensUntitled) {
    TempDir other;
    test::WriteFile(other.file("refused.box"), "not a toolbox\r\n");
    // A file that declares three items but ends at once.
    test::WriteFile(other.file("broken.box"), "CVToolBox\r\nv001\r\nd\r\nNumItems\r\n3\r\nEndOfFile\r\n");
    // Each last file paired with the entries the desktop should have recorded while trying to
    // reopen it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {other.file("gone.box"), {}},
        {other.path().string(), {}},  // a folder is a file that cannot be opened: nothing said
        {"/dev/null", {}},
        {other.file("refused.box"), {"notify: " + std::string(kNotAToolBoxMessage)}},
        {other.file("broken.box"), {"notify: " + std::string(kErrorOpeningFileMessage)}},
    };
    // Each case stores its path and starts a fresh window against the same settings.
    for (const auto& [path, messages] : cases) {
        storeSettings(Join(Join(Placement(), Backup()), {Text("Last Dir", path)}));
        TCVToolBoxEdit& w = start();
        EXPECT_EQ(desktop.take(), messages) << path;
        EXPECT_EQ(w.document().CurrentFileName(), "") << path;
        EXPECT_EQ(w.windowTitle(), "ZoroZod Editor - Untitled") << path;
        EXPECT_EQ(w.absences().absenceCount(), 1) << path;
        EXPECT_EQ(w.absences().row(1), AbsenceCells{}) << path;
        EXPECT_EQ(w.document().LastClickedRow(), 1) << path;
        // The failed reopening leaves the placement read from the store.
        EXPECT_EQ(Placement(w), QRect(100, 250, 700, 450)) << path;
    }
}

TEST_F(MainWindowTest, ThePlacementGoesRoundAtClose) {
    TCVToolBoxEdit& w = start();
    w.move(100, 250);
    w.resize(640, 480);
    // Closing an unchanged window asks nothing and writes the placement values.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(storedInt("X"), 100);
    EXPECT_EQ(storedInt("Y"), 250);
    EXPECT_EQ(storedInt("W"), 640);
    EXPECT_EQ(storedInt("H"), 480);
    // A second start reads back what the close wrote.
    TCVToolBoxEdit& again = start();
    EXPECT_EQ(Placement(again), QRect(100, 250, 640, 480));
}

TEST_F(MainWindowTest, TheGridModelKeepsTheRulesOfItsKind) {
    const std::string path = writeBox("five.box", FiveAbsences());
    TCVToolBoxEdit& w = start();
    // Static, because the handler must be a lambda without captures to convert to a
    // QtMessageHandler pointer.
    static std::vector<std::string> warnings;
    warnings.clear();
    // Installed before the tester is made, so warnings raised while it checks the model land here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            // Debug and info messages are ignored; warnings and worse are collected.
            if (type != QtDebugMsg && type != QtInfoMsg) warnings.push_back(m.toStdString());
        });
    // In Warning mode the tester reports broken model rules as warnings rather than aborting.
    QAbstractItemModelTester tester(&w.gridModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    desktop.files.push_back(Q(path));
    Control<QAction>(&w, "Open1")->trigger();
    Control<QAction>(&w, "AddItem1")->trigger();
    w.selectRow(2);
    Control<QAction>(&w, "DeleteItem1")->trigger();
    // After open, add and delete the rows are A01, A03, A04, A05 and an empty row; moving row 0 to
    // before row 3 gives A03, A04, A01, A05, empty.
    EXPECT_TRUE(w.gridModel().moveRows({}, 0, 1, {}, 3));
    EXPECT_EQ(codes(), (std::vector<std::string>{"A03", "A04", "A01", "A05", ""}));
    // The vertical header shows each row's code.
    EXPECT_EQ(w.gridModel().headerData(0, Qt::Vertical).toString(), "A03");
    EXPECT_EQ(w.gridModel().data(w.gridModel().index(0, 0)).toString(), "Pilot");
    // The previous handler is restored before the collected warnings are compared.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

}  // namespace
}  // namespace zorozod::test

namespace zorozod::test {
namespace {

#ifndef _WIN32
// A display number that no X server has, kept so while it lives: the lock
// file an X server would take is this process's, so none starts on it.
class FreeDisplay {
public:
    // Scans numbers 200 to 999 and stops at the first one with no X socket whose lock file this
    // process can create.
    FreeDisplay() {
        for (int n = 200; n < 1000 && number_ < 0; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            // Assigned on every attempt; since the loop stops once a number is found, it then
            // names that number's lock.
            lock_ = "/tmp/.X" + std::to_string(n) + "-lock";
            if (std::filesystem::exists(socket)) continue;
            // O_EXCL makes creation fail when the lock file already exists, so a number another
            // process holds is skipped.
            const int fd = ::open(lock_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
            if (fd < 0) continue;
            char pid[16];
            // The process id right-aligned in ten characters and a newline: 11 bytes.
            const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
            // A short or failed write removes the lock file and the scan goes on.
            const bool written = ::write(fd, pid, static_cast<std::size_t>(length)) == length;
            ::close(fd);
            if (written) number_ = n;
            else ::unlink(lock_.c_str());
        }
    }
    // Removes the lock file only when one was made; copying is deleted, so it is removed once.
    ~FreeDisplay() {
        if (number_ >= 0) ::unlink(lock_.c_str());
    }
    FreeDisplay(const FreeDisplay&) = delete;
    FreeDisplay& operator=(const FreeDisplay&) = delete;
    // Display names take the form ":N", for example ":200".
    std::string name() const { return ":" + std::to_string(number_); }
    bool found() const { return number_ >= 0; }

private:
    int number_ = -1;
    std::string lock_;
};

TEST(Editor, WithoutADisplayItSaysSoInOneLineNamingTheDisplay) {
    // Both display variables are removed and the platform is set to xcb, so the editor tries an X
    // display and finds none named.
    const auto unset = RunProgram(
        {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", ZOROZOD_EDITOR_EXE});
    // The editor exits with 1 and a single line on stderr naming the missing variable.
    EXPECT_EQ(unset.exitCode, 1);
    EXPECT_EQ(unset.err, "zorozod-editor: cannot open a display (DISPLAY is not set)\n");
    EXPECT_EQ(unset.out, "");
    // The lock file is held until the end of the test, so no server can start on this number
    // meanwhile.
    const FreeDisplay free;
    ASSERT_TRUE(free.found());
    const auto absent = RunProgram(
        {"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "DISPLAY=" + free.name(), "QT_QPA_PLATFORM=xcb", ZOROZOD_EDITOR_EXE},
        -1, 60);
    EXPECT_EQ(absent.exitCode, 1);
    // rfind from position 0 checks only the prefix; the reason that follows the parenthesis is not
    // fixed.
    EXPECT_EQ(absent.err.rfind("zorozod-editor: cannot open the display \"" + free.name() + "\" (", 0), 0u)
        << absent.err;
    // Exactly one newline: the whole message is one line.
    EXPECT_EQ(std::count(absent.err.begin(), absent.err.end(), '\n'), 1) << absent.err;
}

#endif

}  // namespace
}  // namespace zorozod::test
