#include "platform/QtDesktop.h"

#include "file/LocaleDates.h"

#include "base/Error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpacerItem>

#include <exception>

namespace zorozod {

namespace {

QWidget* Owner() { return QApplication::activeWindow(); }

// A message box at least as wide as its caption needs on a title bar: the
// caption's text, and room for the window's icon and buttons around it.
void WideEnoughForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int needed =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle()) + 140;
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A message box of the program's own. Given an escape button, Esc and
// closing the box answer with it; without one, only a button answers: Esc
// and the window manager's close do nothing.
class MessageBox : public QMessageBox {
public:
    MessageBox(const QString& caption, const QString& text, StandardButtons buttons, StandardButton escape)
        : QMessageBox(NoIcon, caption, text, buttons, Owner()) {
        WideEnoughForCaption(*this);
        if (escape != NoButton) {
            setEscapeButton(escape);
        } else {
            setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
            answerOnly_ = true;
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (answerOnly_ && event->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (answerOnly_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool answerOnly_ = false;
};

int Ask(const QString& caption, const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton escape) {
    MessageBox box(caption, text, buttons, escape);
    return box.exec();
}

// Where a file dialog starts: a regular file's path selects it in its folder;
// any other path (a folder, a FIFO, a device, a file that is gone) starts in
// the folder that holds it, which is never opened or read.
QString StartPath(const QString& initialPath) {
    if (initialPath.isEmpty()) return initialPath;
    const QFileInfo info(initialPath);
    return info.isFile() ? initialPath : info.absolutePath();
}

// The dialog's filters as Qt reads them: "*.*" lists every file, also one
// whose name has no dot, as on the planners' own system.
QStringList DialogFilters(QStringList filters) {
    for (QString& filter : filters) filter.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
    return filters;
}

}  // namespace

void RunCommand(Desktop& desktop, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::bad_alloc&) {
        desktop.showError(QString::fromLatin1(kNotEnoughMemoryMessage));
    } catch (const std::exception& e) {
        desktop.showError(QString::fromLocal8Bit(e.what()));
    }
}

void QtDesktop::notify(const QString& caption, const QString& text) {
    Ask(caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDesktop::askYesNo(const QString& caption, const QString& text) {
    // Neither answer can be given by Esc or by closing the box.
    return Ask(caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes;
}

Desktop::Answer QtDesktop::askYesNoCancel(const QString& caption, const QString& text) {
    switch (Ask(caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
    }
}

std::optional<QString> QtDesktop::chooseFileToOpen(const FileDialogSetup& setup) {
    QFileDialog dialog(Owner(), setup.title, StartPath(setup.initialPath));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(setup.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(DialogFilters(setup.filters));
    dialog.setDefaultSuffix(setup.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDesktop::chooseFileToSave(const FileDialogSetup& setup) {
    QFileDialog dialog(Owner(), setup.title, StartPath(setup.initialPath));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(DialogFilters(setup.filters));
    dialog.setDefaultSuffix(setup.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtDesktop::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok, Owner());
    WideEnoughForCaption(box);
    box.exec();
}

bool QtDesktop::choosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, Owner());
    return dialog.exec() == QDialog::Accepted;
}

QDateTime QtDesktop::now() { return QDateTime::currentDateTime(); }

// The same patterns as the tool's, from the core: one save time, one date line.
QString QtDesktop::shortDatePattern() { return QString::fromStdString(LocaleDatePatterns().shortDate); }

QString QtDesktop::longTimePattern() { return QString::fromStdString(LocaleDatePatterns().longTime); }

}  // namespace zorozod
