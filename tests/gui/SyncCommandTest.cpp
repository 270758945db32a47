/*
 * Drives the Sync from Transaction Report command and its Sync Info window. A test queues the
 * report's path on the scripted desktop, calls readSyncInfo to register a handler for the next
 * modal window, then triggers Import1; the handler copies the window's text into shownLog and
 * clicks OK. That handler must be registered before the trigger, since the window is modal. The
 * other tests build the Info window on its own and check how it decodes names, copies its log, is
 * laid out and is closed.
 */
#include "Controls.h"
#include "MainWindowFixture.h"

#include "dialogs/InfoDialog.h"
#include "sync/SyncFromReport.h"

#include <QClipboard>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

// The caption differs from the desktop's expected one, so the recorded entry carries it in
// brackets.
const std::string kError = "[Corvane ZoroZod Edit] notify: Error in LIS File.";

class SyncCommand : public MainWindowTest {
protected:
    const std::string fixture = std::string(ZOROZOD_FIXTURES) + "/sync/merge/";
    std::string report = fixture + "report.LIS";
    // Shared, so the handler can hold the string through its own copy of the pointer rather than
    // capturing the fixture.
    std::shared_ptr<std::string> shownLog = std::make_shared<std::string>();

    TCVToolBoxEdit& openTable() { return openWith("table.box", ReadToolBoxFile(fixture + "table.box").table); }
    // The Sync Info window that comes next: what it shows, then OK.
    void readSyncInfo() {
        auto log = shownLog;
        OnNextModal([log](QWidget* modal) {
            auto* info = qobject_cast<TInfoForm*>(modal);
            // A failed ASSERT here returns from the handler only; Button1 is then not clicked.
            ASSERT_NE(info, nullptr);
            *log = Control<TextView>(info, "RichEdit1")->toPlainText().toStdString();
            Control<QPushButton>(info, "Button1")->click();
        });
    }
};

TEST_F(SyncCommand, ARunThroughTheWindowShowsTheLogInTheSyncInfoWindow) {
    TCVToolBoxEdit& w = openTable();
    desktop.files.push_back(Q(report));
    readSyncInfo();
    Control<QAction>(&w, "Import1")->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{"open: Sync from Transaction Report"});
    std::string expected = ReadFile(fixture + "expected.log");
    // the report named as the system writes names (on Windows with its own separators)
    expected.replace(expected.find("@REPORT@"), 8, QDir::toNativeSeparators(Q(report)).toStdString());
    // Drops the expected log's final character, the line break.
    expected.pop_back();  // the window's last line has no break after it
    EXPECT_EQ(*shownLog, expected);
    EXPECT_EQ(codes(), (std::vector<std::string>{"ANL", "SCK", "SIM"}));
    EXPECT_EQ(w.gridModel().rowCount(), 3);
    EXPECT_EQ(w.selectedRow(), 1);
    // Document row 1 is model row 0.
    EXPECT_EQ(Control<AbsenceGrid>(&w, "AbsGrid")->selectionModel()->currentIndex().row(),
              0);  // the grid shows the document's selection
    // a report that breaks off: the message, then the log so far in the window
    std::string broken = ReadFile(report);
    // The same break before "RSV" as in the soak test makes the report break off part-way.
    broken.insert(broken.find("RSV"), "\r\n");
    WriteFile(dir.file("broken.LIS"), broken);
    desktop.files.push_back(Q(dir.file("broken.LIS")));
    readSyncInfo();
    Control<QAction>(&w, "Import1")->trigger();
    // The open dialog's entry comes first, then the error notice.
    EXPECT_EQ(desktop.take(), (std::vector<std::string>{"open: Sync from Transaction Report", kError}));
    // The log ends at the last code synchronized before the break.
    EXPECT_EQ(*shownLog, "Processing Transaction Codes from " + dir.file("broken.LIS") + "\nSynchronized Code SK");
}

TEST_F(SyncCommand, TheSyncInfoWindowNamesTheReportAsTheFileSystemDoes) {
    TInfoForm info(nullptr);
    // The name as UTF-8 bytes.
    const std::string path = "/crew/Zo\xc3\xab/report.LIS";  // "Zoë" as the file system holds the name
    // The path's bytes are UTF-8, while elsewhere a lone \xe9 byte stands; both are shown as é and
    // the final line break is dropped.
    info.setLog("Processing Transaction Codes from " + path + "\nSynchronized Code S\xe9\n", path);
    EXPECT_EQ(Control<TextView>(&info, "RichEdit1")->toPlainText(),
              QString::fromUtf8("Processing Transaction Codes from /crew/Zo\u00eb/report.LIS\n"
                                "Synchronized Code S\u00e9"));
}

TEST_F(SyncCommand, AnEmptyLogCopiesAsNothingAndStaysEmpty) {
    // the window after "Error in LIS File." for a report that could not be read
    TInfoForm info(nullptr);
    // An empty log, as after a report that could not be read.
    info.setLog("");
    QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
    Control<QPushButton>(&info, "CopyButton")->click();
    // Copying an empty log replaces the other program's text with nothing.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    EXPECT_EQ(Control<TextView>(&info, "RichEdit1")->toPlainText(), QString());
}

TEST_F(SyncCommand, TheSyncInfoWindowShowsAndCopiesTheLog) {
    TCVToolBoxEdit& w = start();
    TInfoForm info(&w);
    // 400 characters, too wide for the window, so the no-wrap and scroll checks below have
    // something to check.
    const std::string longLine = "Reserve Code.   Ignoring Line " + std::string(400, 'x');
    info.setLog("first\n" + longLine + "\nlast \xe9\n");
    info.show();
    EXPECT_EQ(info.windowTitle(), "Sync Info");
    EXPECT_EQ(info.size(), QSize(795, 466));
    EXPECT_EQ(info.pos(), QPoint(258, 155));
    EXPECT_FALSE(info.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(Control<TextView>(&info, "RichEdit1")->isReadOnly());
    EXPECT_EQ(Control<TextView>(&info, "RichEdit1")->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(QFontInfo(Control<TextView>(&info, "RichEdit1")->font()).fixedPitch());
    EXPECT_EQ(Control<TextView>(&info, "RichEdit1")->font().pointSize(), 8);
    EXPECT_EQ(Control<TextView>(&info, "RichEdit1")->document()->blockCount(), 3);  // the long line stays one line
    EXPECT_GT(Control<TextView>(&info, "RichEdit1")->horizontalScrollBar()->maximum(), 0);
    const QString shown = Control<TextView>(&info, "RichEdit1")->toPlainText();
    // Copied twice, to check that a copy leaves the view's text, read-only state and cursor as
    // they were.
    for (int copies = 0; copies < 2; ++copies) {
        Control<QPushButton>(&info, "CopyButton")->click();
        // The copy ends each line with CRLF, the last one included, while the view shows no final
        // break.
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  QStringLiteral("first\r\n") + QString::fromLatin1(longLine) + QStringLiteral("\r\nlast \u00e9\r\n"));
        EXPECT_EQ(Control<TextView>(&info, "RichEdit1")->toPlainText(), shown);
        EXPECT_TRUE(Control<TextView>(&info, "RichEdit1")->isReadOnly());
        EXPECT_FALSE(Control<TextView>(&info, "RichEdit1")->textCursor().hasSelection());
        EXPECT_TRUE(Control<TextView>(&info, "RichEdit1")->textCursor().atEnd());
    }
    QTest::keyClick(&info, Qt::Key_Escape);
    info.close();
    // Neither Escape nor close() hides the window.
    EXPECT_TRUE(info.isVisible());  // only OK leaves it
    Control<QPushButton>(&info, "Button1")->click();
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(info.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace zorozod::test
