// A planner's first minute, through every kind of window the editor has: the
// main window opens the sample toolbox, the Edit Absence dialog shows a row,
// the print preview copies the list to the clipboard and prints it to a PDF. Run with the other window tests
// without a display, and on its own on a real display (on Windows through the
// system's own windows: `-platform windows`).
#include "Controls.h"
#include "MainWindowFixture.h"
#include "dialogs/EditAbsence.h"
#include "print/Printing.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>

namespace zorozod::test {
namespace {

class RealWindow : public MainWindowTest {};

TEST_F(RealWindow, OpensEditsAndPrintsTheSample) {
    const std::string sample = dir.file("sample.box");
    WriteFile(sample, ReadFile(ZOROZOD_EXAMPLES "/sample.box"));
    TCVToolBoxEdit& w = start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    desktop.files.push_back(Q(sample));
    Control<QAction>(&w, "Open1")->trigger();
    EXPECT_EQ(desktop.take(), std::vector<std::string>{"open: "});
    // the title names the file as the system writes names
    EXPECT_EQ(w.windowTitle(), "ZoroZod Editor - " + QDir::toNativeSeparators(Q(sample)));
    EXPECT_EQ(w.absences().absenceCount(), 12);
    EXPECT_TRUE(w.isVisible());

    auto shown = std::make_shared<std::vector<std::string>>();
    OnNextModal([shown](QWidget* modal) {
        auto* d = qobject_cast<TEditAbsenceForm*>(modal);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        shown->push_back(d->windowTitle().toStdString());
        shown->push_back(Control<EditBox>(d, "ThreeCharEdit")->text().toStdString());
        shown->push_back(Control<EditBox>(d, "DescriptionEdit")->text().toStdString());
        Control<QPushButton>(d, "Button2")->click();  // Cancel
    });
    press(1);  // the row is selected already: this press edits it
    EXPECT_EQ(*shown, (std::vector<std::string>{"Edit Absence", "ANL", "Annual Leave"}));
    EXPECT_EQ(w.absences().cell(1, kThreeCharCode), "ANL");  // Cancel gives nothing back

    auto copied = std::make_shared<QString>();
    OnNextModal([this, copied](QWidget* modal) {
        auto* form = qobject_cast<TPrintingForm*>(modal);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // the system's clipboard gets the preview's whole text
        QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
        Control<QAction>(form, "CopytoClipboard1")->trigger();
        *copied = QGuiApplication::clipboard()->text();
        desktop.pdfFile = dir.file("sample.pdf");
        Control<QAction>(form, "Print1")->trigger();
        Control<QAction>(form, "Close1")->trigger();
    });
    Control<QAction>(&w, "FilePrint")->trigger();
    EXPECT_TRUE(copied->startsWith(QStringLiteral("ANL Pilot AL 08:00 17:00 07:30 00:00"))) << copied->toStdString();
    const QStringList lines = copied->split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 12) << copied->toStdString();  // every row, whatever the line ends
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("PAR Cabin PL"))) << copied->toStdString();
    const std::string text =
        RunHostProgram({"/usr/bin/pdftotext", "-layout", HostPath(dir.file("sample.pdf")), "-"}).out;
    EXPECT_NE(text.find("ANL Pilot AL 08:00 17:00 07:30 00:00"), std::string::npos) << text;
    EXPECT_NE(text.find("Annual Leave"), std::string::npos) << text;
    desktop.take();
}

}  // namespace
}  // namespace zorozod::test
