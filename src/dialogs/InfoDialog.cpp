/*
 * Shows the log of a synchronisation run in a read-only, non-wrapping, fixed-pitch text view,
 * above a panel holding OK and Copy to Clipboard. setLog converts the log from the cell encoding
 * to display text. When it is given a report path, it rewrites only the heading line naming that
 * path so that the path reads as the file system names it. The copy button copies the view's whole
 * text.
 */
#include "dialogs/InfoDialog.h"

#include "platform/CellText.h"
#include "sync/SyncFromReport.h"
#include "widgets/Look.h"
#include "widgets/OnScreen.h"

#include <QFrame>
#include <QPushButton>

namespace zorozod {

TInfoForm::TInfoForm(QWidget* owner) : OkOnlyDialog(owner) {
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("Sync Info"));
    setFont(WindowFont());
    setFixedSize(795, 466);
    move(258, 155);
    KeepOnScreen(this);

    // A placeholder until setLog replaces the text.
    RichEdit1 = new TextView(QStringLiteral("\r\n"), this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(0, 0, 795, 424);
    RichEdit1->setFont(FixedPitchFont(8));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 424, 795, 42);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Button1 = new QPushButton(QStringLiteral("OK"), Panel1);
    Button1->setGeometry(711, 8, 75, 25);
    CopyButton = new QPushButton(QStringLiteral("Copy to Clipboard"), Panel1);
    CopyButton->setGeometry(8, 8, 113, 25);
    // Neither button takes Enter just because it has focus.
    for (QPushButton* button : {Button1, CopyButton}) button->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(CopyButton, &QPushButton::clicked, this, &TInfoForm::CopyButtonClick);
    setTabOrder(RichEdit1, Button1);
    setTabOrder(Button1, CopyButton);
    // Each control answers to the name the program's design gives it.
    NameControls({{RichEdit1, "RichEdit1"}, {Panel1, "Panel1"}, {Button1, "Button1"}, {CopyButton, "CopyButton"}});
}

void TInfoForm::setLog(std::string_view text, std::string_view reportPath) {
    // Drops a single trailing line feed, so "a\nb\n" shows two lines and not a blank third.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);  // the view breaks lines itself
    QString shown = CellToText(text);
    if (!reportPath.empty()) {
        const QString heading = CellToText(kProcessingHeading);
        QStringList lines = shown.split(QLatin1Char('\n'));
        // A line is rewritten only when it equals the heading followed by the path in the same
        // cell conversion as the log; every other line stays as it was.
        for (QString& line : lines)
            if (line == heading + CellToText(reportPath)) line = heading + PathToText(std::string(reportPath));
        shown = lines.join(QLatin1Char('\n'));
    }
    RichEdit1->setPlainText(shown);
}

void TInfoForm::CopyButtonClick() { RichEdit1->copyAllToClipboard(); }

}  // namespace zorozod
