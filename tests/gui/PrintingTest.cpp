/*
 * Tests the print preview window and the About box, each built over a main window from the
 * MainWindowTest fixture. A test builds the report lines from the window's absences with
 * BuildReportLines, constructs the preview with the document's print job title, and triggers its
 * actions by object name through Control. The Printing fixture reads the preview's text back
 * paragraph by paragraph. PrintToPdf prints through the fixture's desktop to the file named in
 * desktop.pdfFile, then reads the PDF back with the host's pdftotext and pdfinfo. The checks cover
 * line layout, window design, which gestures close the window, clipboard copy, PDF content, page
 * count and title, cancel and failure, and opening from the main window.
 */
#include "Controls.h"
#include "MainWindowFixture.h"

#include "dialogs/AboutForm.h"
#include "print/Printing.h"
#include "print/ReportLines.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <set>
#include <sstream>

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

class Printing : public MainWindowTest {
protected:
    // Returns one string per QTextBlock of RichEdit1's document, from begin() until next() gives
    // an invalid block, so each paragraph of the view becomes one entry.
    std::vector<std::string> viewLines(TPrintingForm& form) {
        std::vector<std::string> lines;
        for (QTextBlock b = Control<TextView>(&form, "RichEdit1")->document()->begin(); b.isValid(); b = b.next())
            lines.push_back(b.text().toStdString());
        return lines;
    }
};

// Its files are opened as Pilots.box, so the printed document has a file name, which the PDF title
// must match.
class PrintToPdf : public MainWindowTest {
protected:
    TCVToolBoxEdit& open(const AbsenceTable& rows) { return openWith("Pilots.box", rows); }
    // Runs pdftotext in layout mode with "-" as output, so the page text comes back on standard
    // output rather than in a file.
    static std::string Text(const std::string& pdf) {
        return RunHostProgram({"/usr/bin/pdftotext", "-layout", HostPath(pdf), "-"}).out;
    }
    // One field of pdfinfo's answer, e.g. "Title" or "Pages".
    static std::string Info(const std::string& pdf, const std::string& field) {
        const std::string info = RunHostProgram({"/usr/bin/pdfinfo", HostPath(pdf)}).out;
        // Takes the first occurrence of "field:"; for "Pages:          3\n" and field "Pages" the
        // start skips the spaces after the colon and the result is "3".
        const std::size_t at = info.find(field + ":");
        if (at == std::string::npos) return "";
        const std::size_t start = info.find_first_not_of(' ', at + field.size() + 1);
        return info.substr(start, info.find('\n', start) - start);
    }
};

TEST_F(Printing, TheViewShowsOneReportLinePerRowAndNoErrors) {
    AbsenceTable rows;
    rows.appendRow(ValidRow("ANL", "AL"));
    rows.appendRow(AbsenceCells{});
    rows.appendRow(Row({"ABCDE", "Cabin", "SK", "", "08:00"}));
    TCVToolBoxEdit& w = openWith("rows.box", rows);
    TPrintingForm form(&w, desktop, BuildReportLines(w.absences()), w.document().printJobTitle());
    const auto lines = viewLines(form);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ANL Pilot AL 08:00 17:00 07:30 00:00 N N Y Y Annual Leave");
    EXPECT_EQ(lines[0].substr(4, 6), "Pilot ");
    EXPECT_EQ(lines[1], std::string(45, ' '));
    EXPECT_EQ(lines[2], "ABCDECabin SK 08:00 " + std::string(26, ' '));  // the long code pushes every field along
    // The third row has an error text, yet the view must not show it.
    EXPECT_FALSE(w.absences().cell(3, kErrors).empty());
    EXPECT_EQ(Control<TextView>(&form, "RichEdit1")->toPlainText().indexOf(QStringLiteral("Not")),
              -1);  // the Errors text is never shown
    // the text the view holds: each line, its own line feed, then the view's line break
    EXPECT_EQ(Control<TextView>(&form, "RichEdit1")->heldText().toStdString(),
              lines[0] + "\n\r\n" + lines[1] + "\n\r\n" + lines[2] + "\n\r\n");
}

// Checks the preview's outer frame, missing close button and system menu, a read-only unwrapped
// 10-point fixed-pitch view, the File menu's three items, and the toolbar's three icons.
TEST_F(Printing, TheWindowIsMadeAsDesigned) {
    TCVToolBoxEdit& w = start();
    TPrintingForm form(&w, desktop, BuildReportLines(w.absences()), w.document().printJobTitle());
    form.show();
    EXPECT_EQ(form.windowTitle(), "ZoroZod Editor - Printing");
    EXPECT_EQ(form.frameGeometry(), QRect(273, 147, 870, 500));  // the outer size, frame included
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(Control<TextView>(&form, "RichEdit1")->isReadOnly());
    EXPECT_EQ(Control<TextView>(&form, "RichEdit1")->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(QFontInfo(Control<TextView>(&form, "RichEdit1")->font()).fixedPitch());
    EXPECT_EQ(Control<TextView>(&form, "RichEdit1")->font().pointSize(), 10);
    EXPECT_EQ(Control<QToolButton>(&form, "ToolButton1")->text(), "&File");
    QStringList items;
    for (QAction* a : Control<QToolButton>(&form, "ToolButton1")->menu()->actions()) items << a->text();
    EXPECT_EQ(items.join('|').toStdString(), "Print|Copy to Clipboard|Close");
    EXPECT_EQ(Control<QToolBar>(&form, "ToolBar2")->actions().size(), 3);
    for (QAction* a : Control<QToolBar>(&form, "ToolBar2")->actions()) EXPECT_FALSE(a->icon().isNull());
    Control<QAction>(&form, "Close1")->trigger();
    EXPECT_FALSE(form.isVisible());
}

// Escape and a close request must both leave the preview up. close() returning false shows the
// request was refused, and only Close1 ends the dialog, with Accepted.
TEST_F(Printing, OnlyItsCloseCommandEndsThePreview) {
    TCVToolBoxEdit& w = start();
    TPrintingForm form(&w, desktop, BuildReportLines(w.absences()), w.document().printJobTitle());
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.close());  // the window manager's close button, or Alt+F4
    EXPECT_TRUE(form.isVisible());
    Control<QAction>(&form, "Close1")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// The clipboard must get heldText, with its "\n\r\n" line ends, not the plain text. Copying twice
// shows a copy leaves no selection or moved cursor that would change the next copy.
TEST_F(Printing, CopyToClipboardCopiesTheWholeTextAndLeavesTheViewAsItWas) {
    TCVToolBoxEdit& w = openWith("rows.box", test::Table({ValidRow("ANL", "AL"), ValidRow("SCK", "SK", "Cabin")}));
    TPrintingForm form(&w, desktop, BuildReportLines(w.absences()), w.document().printJobTitle());
    const QString shown = Control<TextView>(&form, "RichEdit1")->toPlainText();
    const QString held = Control<TextView>(&form, "RichEdit1")->heldText();
    for (int copies = 0; copies < 2; ++copies) {
        Control<QAction>(&form, "CopytoClipboard1")->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), held);
        EXPECT_EQ(Control<TextView>(&form, "RichEdit1")->toPlainText(), shown);
        EXPECT_TRUE(Control<TextView>(&form, "RichEdit1")->isReadOnly());
        EXPECT_FALSE(Control<TextView>(&form, "RichEdit1")->textCursor().hasSelection());
        EXPECT_TRUE(Control<TextView>(&form, "RichEdit1")->textCursor().atEnd());
    }
    // a report without a line: another program's text on the clipboard is neither pasted nor kept
    TPrintingForm empty(&w, desktop, {}, w.document().printJobTitle());
    // Another program's text is put there first, so an empty result proves the copy replaced it.
    QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
    Control<QAction>(&empty, "CopytoClipboard1")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    EXPECT_EQ(Control<TextView>(&empty, "RichEdit1")->toPlainText(), QString());
}

// Codes 100 to 249 make 150 rows, more than one page holds.
TEST_F(PrintToPdf, PrintWritesTheWholeReportUnderTheFilesName) {
    AbsenceTable rows;
    for (int i = 100; i < 250; ++i) rows.appendRow(ValidRow(std::to_string(i), "X"));
    TCVToolBoxEdit& w = open(rows);
    TPrintingForm form(&w, desktop, BuildReportLines(w.absences()), w.document().printJobTitle());
    desktop.pdfFile = dir.file("report.pdf");
    Control<QAction>(&form, "Print1")->trigger();
    ASSERT_TRUE(fs::exists(desktop.pdfFile));
    const std::string text = Text(desktop.pdfFile);
    // Samples 100, 137, 174, 211 and 248; the step never reaches 249, so the last row is checked
    // on its own below.
    for (int i = 100; i < 250; i += 37) EXPECT_NE(text.find(std::to_string(i) + " Pilot X"), std::string::npos) << i;
    EXPECT_NE(text.find("249 Pilot X"), std::string::npos);
    EXPECT_EQ(text.find("Page"), std::string::npos);  // no heading, footer or page number
    EXPECT_EQ(text.find("Untitled"), std::string::npos);
    EXPECT_EQ(Info(desktop.pdfFile, "Title"), w.document().CurrentFileName());
    EXPECT_EQ(Info(desktop.pdfFile, "Pages"), "3");  // 150 lines: as many pages as it takes
}

// The words of a PDF with their boxes, as pdftotext -bbox gives them.
struct PdfWord {
    // Counts the "<page " tags seen so far, so the first page is 1.
    int page;
    double xMin, yMin, xMax;
    std::string text;
};

// Reads pdftotext's -bbox HTML one line at a time, keeping only lines where sscanf fills all five
// fields. The text is cut at the first '<' and at 255 characters.
std::vector<PdfWord> Words(const std::string& pdf) {
    const std::string html = RunHostProgram({"/usr/bin/pdftotext", "-bbox", HostPath(pdf), "-"}).out;
    std::vector<PdfWord> words;
    int page = 0;
    std::istringstream in(html);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) ++page;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        char text[256] = {};
        if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]", &xMin,
                        &yMin, &xMax, &yMax, text) == 5)
            words.push_back({page, xMin, yMin, xMax, text});
    }
    return words;
}

// Every row's description is "Recurrent training, simulator", 29 characters, so each line is 45 +
// 29 = 74 columns.
TEST_F(PrintToPdf, PrintIsAtTenPointOnThePrintersOwnResolution) {
    AbsenceTable rows;
    for (int i = 100; i < 250; ++i) {
        AbsenceCells row = ValidRow(std::to_string(i), "X");
        row[kDescription] = "Recurrent training, simulator";  // a description of the usual length
        rows.appendRow(row);
    }
    TCVToolBoxEdit& w = open(rows);
    TPrintingForm form(&w, desktop, BuildReportLines(w.absences()), w.document().printJobTitle());
    desktop.pdfFile = dir.file("report.pdf");
    Control<QAction>(&form, "Print1")->trigger();
    const std::vector<PdfWord> words = Words(desktop.pdfFile);
    ASSERT_FALSE(words.empty());
    // Courier New and Liberation Mono advance 0.6 em: 6.0 pt a character at 10 point
    for (const PdfWord& word : words) EXPECT_NEAR((word.xMax - word.xMin) / word.text.size(), 6.0, 0.05) << word.text;
    // every report line on a line of its own: a row's code starts a line, its description ends it
    std::set<std::pair<int, long>> lines;
    // Words on one printed line share a top edge. Rounding yMin to tenths of a point keys them
    // together, and gives one key per line.
    for (const PdfWord& word : words) lines.insert({word.page, std::lround(word.yMin * 10)});
    EXPECT_EQ(lines.size(), 150u);
    int codes = 0;
    for (const PdfWord& word : words)
        if (word.text == "simulator") EXPECT_NEAR(word.xMax - words.front().xMin, (45 + 29) * 6.0, 1.0);
        else if (word.text.size() == 3 && std::isdigit(static_cast<unsigned char>(word.text[0]))) ++codes;
    EXPECT_EQ(codes, 150);
    // an A4 page holds 72 lines of 10 point: 150 lines fill three pages
    EXPECT_EQ(words.back().page, 3);
    EXPECT_EQ(std::count_if(words.begin(), words.end(),
                            [](const PdfWord& word) { return word.page == 1 && word.text == "X"; }),
              72);
}

// The window is made without opening a file, so the document is untitled.
TEST_F(PrintToPdf, AnUntitledDocumentPrintsAsUntitledAndACancelPrintsNothing) {
    window = std::make_unique<TCVToolBoxEdit>(desktop, settings);
    TPrintingForm form(window.get(), desktop, BuildReportLines(window->absences()), window->document().printJobTitle());
    Control<QAction>(&form, "Print1")->trigger();  // the setup dialog cancelled
    // take() returns and clears the recorded desktop calls. Here only the printer dialog was asked
    // for, and no PDF was written.
    EXPECT_EQ(desktop.take(), std::vector<std::string>{"printer"});
    for (const std::string& name : dir.entries()) EXPECT_EQ(name.find(".pdf"), std::string::npos) << name;
    desktop.pdfFile = dir.file("untitled.pdf");
    Control<QAction>(&form, "Print1")->trigger();
    EXPECT_EQ(Info(desktop.pdfFile, "Title"), "Untitled");
    // a print job that fails is reported, and the window stays
    desktop.pdfFile = dir.file("no/such/folder/x.pdf");
    Control<QAction>(&form, "Print1")->trigger();
    // These are the two print attempts since the last take(): the untitled print, then the one
    // whose folder does not exist, which adds the error.
    EXPECT_EQ(desktop.take(),
              (std::vector<std::string>{"printer", "printer", "error: The report could not be printed"}));
}

// OnNextModal runs its callback on the next modal window. The shared string is where the callback
// leaves what it saw, for the checks after the trigger returns.
TEST_F(Printing, PrintAndAboutOpenFromTheMainWindowAndChangeNothing) {
    TCVToolBoxEdit& w = openWith("rows.box", test::Table({ValidRow("ANL", "AL")}));
    std::shared_ptr<std::string> seen = std::make_shared<std::string>();
    OnNextModal([seen](QWidget* modal) {
        auto* form = qobject_cast<TPrintingForm*>(modal);
        ASSERT_NE(form, nullptr);
        *seen = Control<TextView>(form, "RichEdit1")->toPlainText().toStdString();
        Control<QAction>(form, "Close1")->trigger();
    });
    Control<QAction>(&w, "FilePrint")->trigger();
    EXPECT_EQ(*seen, "ANL Pilot AL 08:00 17:00 07:30 00:00 N N Y Y Annual Leave");
    OnNextModal([seen](QWidget* modal) {
        auto* about = qobject_cast<TAbout*>(modal);
        ASSERT_NE(about, nullptr);
        *seen = Control<QLabel>(about, "VersionLabel")->text().toStdString();
        Control<QPushButton>(about, "BitBtn1")->click();
    });
    Control<QAction>(&w, "About1")->trigger();
    EXPECT_EQ(*seen, "v2007.05.01");
    // Neither dialog may mark the document as changed.
    EXPECT_FALSE(w.document().FileChanged());
}

// As with the preview, Escape and close() leave the About box up, and only BitBtn1 hides it.
TEST_F(Printing, TheAboutBoxShowsTheVersionAndClosesWithOkOnly) {
    TCVToolBoxEdit& w = start();
    TAbout about(&w);
    about.show();
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(236, 134));
    EXPECT_EQ(about.pos(), QPoint(370, 219));
    EXPECT_EQ(Control<QLabel>(&about, "Label1")->text(), "Corvane - ZoroZod Editor");
    EXPECT_FALSE(Control<QLabel>(&about, "Label2")->text().isEmpty());
    EXPECT_EQ(Control<QLabel>(&about, "VersionLabel")->text(), "v2007.05.01");
    EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
    QTest::keyClick(&about, Qt::Key_Escape);
    about.close();
    EXPECT_TRUE(about.isVisible());
    Control<QPushButton>(&about, "BitBtn1")->click();
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace zorozod::test
