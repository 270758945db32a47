#include "widgets/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocumentFragment>

namespace zorozod {

TextView::TextView(QString lineEnding, QWidget* parent) : QPlainTextEdit(parent), lineEnding_(std::move(lineEnding)) {}

QString TextView::held(QString text) const {
    if (text.isEmpty()) return text;
    text.replace(QLatin1Char('\n'), lineEnding_);
    return text + lineEnding_;
}

QString TextView::heldText() const { return held(toPlainText()); }

void TextView::copyAllToClipboard() {
    // What select all, cut and paste back leave: the clipboard holds the whole
    // text (nothing, when the window shows nothing: never what another
    // program put there), the window the same text, the caret at its end.
    QGuiApplication::clipboard()->setText(heldText());
    moveCursor(QTextCursor::End);
}

QMimeData* TextView::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(held(textCursor().selection().toPlainText()));
    return data;
}

void TextView::insertFromMimeData(const QMimeData* source) {
    QString text = source->text();
    text.replace(lineEnding_, QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    textCursor().insertText(text);
}

}  // namespace zorozod
