/*
 * Builds the fixed-size About box: three labels and an OK button that closes the dialog by
 * accepting it. One helper makes every label: it gives the label a sans-serif title font at the
 * point size asked for, places its top-left corner and sizes it to its text.
 */
#include "dialogs/AboutForm.h"

#include "base/Version.h"

#include "widgets/Look.h"
#include "widgets/OnScreen.h"

#include <QLabel>
#include <QPushButton>

namespace zorozod {

namespace {

// The families are tried in the order listed, and the style hint lets Qt fall back to any
// sans-serif font when none of them is installed.
QFont TitleFont(int points) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Franklin Gothic Medium"), QStringLiteral("URW Gothic"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    return font;
}

QLabel* Label(const QString& text, int points, QPoint at, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(TitleFont(points));
    label->move(at);
    // Sizing comes after the font is set, so the label's width is measured in the title font; the
    // move fixes only its top-left corner.
    label->adjustSize();
    return label;
}

}  // namespace

// The version constant is a character view, so its length is passed explicitly and no terminating
// zero is needed.
QString VersionText() {
    return QLatin1Char('v') + QString::fromLatin1(kVersion.data(), static_cast<qsizetype>(kVersion.size()));
}

TAbout::TAbout(QWidget* owner) : OkOnlyDialog(owner) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    setFont(WindowFont());
    setFixedSize(236, 134);
    move(370, 219);
    KeepOnScreen(this);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setGeometry(80, 96, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &TAbout::BitBtn1Click);
    Label1 = Label(QStringLiteral("Corvane - ZoroZod Editor"), 12, {18, 8}, this);
    Label2 = Label(QStringLiteral("Copyright \u00a9 Ostrelle"), 10, {20, 32}, this);
    VersionLabel = Label(VersionText(), 10, {80, 56}, this);
    // With the focus on OK, the button can be pressed from the keyboard as soon as the box opens.
    BitBtn1->setFocus();
    // Each control answers to the name the program's design gives it.
    NameControls({{BitBtn1, "BitBtn1"}, {Label1, "Label1"}, {Label2, "Label2"}, {VersionLabel, "VersionLabel"}});
}

void TAbout::BitBtn1Click() { accept(); }

}  // namespace zorozod
