#include "print/Printing.h"

#include "base/Error.h"
#include "platform/CellText.h"
#include "widgets/Look.h"
#include "widgets/OnScreen.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace zorozod {

namespace {

QPixmap Picture(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

// The pictures of the commands: a printer, a red circle with a white cross, a stack of sheets.
QIcon PrinterPicture() {
    return QIcon(Picture([](QPainter& p) {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 6);  // the sheet going in
        p.setBrush(QColor(150, 150, 150));
        p.drawRoundedRect(1, 6, 14, 6, 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 8, 5);  // the sheet coming out
    }));
}

QIcon ClosePicture() {
    return QIcon(Picture([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(5, 5, 11, 11);
        p.drawLine(11, 5, 5, 11);
    }));
}

QIcon SheetsPicture() {
    return QIcon(Picture([](QPainter& p) {
        p.setPen(QColor(60, 60, 60));
        for (int i = 2; i >= 0; --i) {
            p.setBrush(i == 0 ? QColor(Qt::white) : QColor(225, 225, 225));
            p.drawRect(1 + 3 * i, 1 + 2 * (2 - i), 9, 11);
        }
    }));
}

// The view's text: each line without its own line feed, which the view holds
// ahead of each line break.
QString ReportText(const std::vector<std::string>& lines) {
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        if (i > 0) text += QLatin1Char('\n');
        text += CellToText(line);
    }
    return text;
}

// The whole text, in the font it has on screen (its point size taken at the
// printer's own resolution), from the top left corner of the printable page
// onwards, page after page; a line too long for the page goes on below, and
// no line is cut across two pages. Nothing is added.
void PrintText(const QString& text, const QFont& font, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) throw ZoroZodError("The report could not be printed");
    const QFont printed(font, &printer);
    painter.setFont(printed);
    const qreal pageHeight = printer.height();
    qreal y = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(line, printed, &printer);
        layout.beginLayout();
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine())
            part.setLineWidth(printer.width());
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine part = layout.lineAt(i);
            if (y > 0 && y + part.height() > pageHeight) {
                printer.newPage();
                y = 0;
            }
            part.draw(&painter, QPointF(0, y - part.y()));
            y += part.height();
        }
    }
    painter.end();
}

}  // namespace

TPrintingForm::TPrintingForm(QWidget* owner, Desktop& desktop, const std::vector<std::string>& reportLines,
                             std::string jobTitle)
    : OkOnlyDialog(owner, Qt::Window), desktop_(desktop), jobTitle_(std::move(jobTitle)) {
    setObjectName(QStringLiteral("PrintingForm"));
    setWindowTitle(QStringLiteral("ZoroZod Editor - Printing"));
    setFont(WindowFont());
    resize(870, 500);
    move(273, 147);
    KeepOnScreen(this);  // at any scale of the desktop, wholly on a screen

    Print1 = new QAction(PrinterPicture(), QStringLiteral("Print"), this);
    CopytoClipboard1 = new QAction(SheetsPicture(), QStringLiteral("Copy to Clipboard"), this);
    Close1 = new QAction(ClosePicture(), QStringLiteral("Close"), this);
    Print1->setObjectName(QStringLiteral("Print1"));
    CopytoClipboard1->setObjectName(QStringLiteral("CopytoClipboard1"));
    Close1->setObjectName(QStringLiteral("Close1"));
    connect(Print1, &QAction::triggered, this, [this] { RunCommand(desktop_, [this] { Print1Click(); }); });
    connect(CopytoClipboard1, &QAction::triggered, this, &TPrintingForm::CopytoClipboard1Click);
    connect(Close1, &QAction::triggered, this, &TPrintingForm::Close1Click);
    File1 = new QMenu(QStringLiteral("&File"), this);
    File1->addActions({Print1, CopytoClipboard1, Close1});

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(25);
    ToolButton1 = AddMenuCaptionButton(ToolBar1, File1, QStringLiteral("ToolButton1"));

    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setFixedHeight(27);
    ToolBar2->setIconSize(QSize(16, 16));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar2->addActions({Print1, CopytoClipboard1, Close1});
    KeepFocusOffButtons(ToolBar2);

    RichEdit1 = new TextView(QStringLiteral("\n\r\n"), this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setFont(FixedPitchFont(10));
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setPlainText(ReportText(reportLines));
    RichEdit1->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ToolBar2);
    layout->addWidget(RichEdit1);
    // Each control answers to the name the program's design gives it.
    NameControls({{RichEdit1, "RichEdit1"},
                  {ToolBar1, "ToolBar1"},
                  {File1, "File1"},
                  {Print1, "Print1"},
                  {CopytoClipboard1, "CopytoClipboard1"},
                  {Close1, "Close1"},
                  {ToolButton1, "ToolButton1"},
                  {ToolBar2, "ToolBar2"}});
}

bool TPrintingForm::event(QEvent* event) {
    const bool handled = OkOnlyDialog::event(event);
    // The window manager frames the window once it is shown; the frame is part
    // of the 870 x 500. The user may resize the window afterwards.
    const auto type = event->type();
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && windowHandle()) {
        const QMargins frame = windowHandle()->frameMargins();
        if (frame != framed_) {
            framed_ = frame;
            resize(870 - frame.left() - frame.right(), 500 - frame.top() - frame.bottom());
        }
    }
    return handled;
}

void TPrintingForm::Print1Click() {
    QPrinter printer(QPrinter::HighResolution);
    if (!desktop_.choosePrinter(printer)) return;
    printer.setDocName(PathToText(jobTitle_));
    PrintText(RichEdit1->toPlainText(), RichEdit1->font(), printer);
    if (printer.printerState() == QPrinter::Error) throw ZoroZodError("The report could not be printed");
}

void TPrintingForm::CopytoClipboard1Click() { RichEdit1->copyAllToClipboard(); }

void TPrintingForm::Close1Click() { accept(); }

}  // namespace zorozod
