/*
 * Edits one absence row. The constructor builds crew-type radio buttons, seven labelled edit
 * boxes, four check boxes and OK/Cancel, then FormCreate fills them from the cells it was given.
 * Each box turns yellow while its content is incomplete, and this is worked out again on every
 * change to its text. In the four time boxes each typed character also passes through eventFilter,
 * which asks the time-text rules whether to accept it and stores it in LastKey so EditChange can
 * decide whether to add a colon. done() copies the controls back into a copy of the cells only
 * when the dialog is accepted, so editedCells stays empty on any other way out.
 */
#include "dialogs/EditAbsence.h"

#include "platform/CellText.h"
#include "widgets/Look.h"
#include "widgets/OnScreen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zorozod {

// Shared by every instance; markComplete uses it for any box whose rule says incomplete.
const QColor TEditAbsenceForm::kIncomplete = QColor(255, 255, 0);

namespace {

constexpr QSize kClientSize(177, 363);
constexpr QPoint kPosition(220, 147);

// The box's shown text converted to the cell encoding that the table and the time rules work in.
std::string CellOf(const EditBox* box) { return TextToCell(box->text()); }

}  // namespace

// The window hints give a title bar without Qt's standard close, minimise or maximise buttons.
TEditAbsenceForm::TEditAbsenceForm(QWidget* owner, int row, const AbsenceCells& cells)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), AbsenceRow(row), cells_(cells) {
    setWindowTitle(QStringLiteral("Edit Absence"));
    setObjectName(QStringLiteral("EditAbsenceForm"));
    setFont(WindowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Crew Type"), this);
    PilotRadioButton = new QRadioButton(QStringLiteral("Pilot"), GroupBox1);
    CabinRadioButton = new QRadioButton(QStringLiteral("Cabin"), GroupBox1);
    auto* crew = new QHBoxLayout(GroupBox1);
    crew->setContentsMargins(8, 2, 8, 4);
    crew->addWidget(PilotRadioButton);
    crew->addWidget(CabinRadioButton);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(6);
    // Each call adds one labelled box: the caption in column 0 and the box in column 1 of a new
    // grid row. The input limit and the capitals flag are passed through to the EditBox.
    auto box = [&](const QString& name, const QString& label, int limit, bool capitals) {
        auto* edit = new EditBox(this);
        edit->setObjectName(name);
        edit->setInputLimit(limit);
        edit->setCapitals(capitals);
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        // rowCount() is read before anything is added, so each call takes the row after the last
        // one used and the boxes stack in call order.
        const int row = fields->rowCount();
        fields->addWidget(caption, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    ThreeCharEdit = box(QStringLiteral("ThreeCharEdit"), QStringLiteral("3 Char Code"), 3, true);
    TwoCharEdit = box(QStringLiteral("TwoCharEdit"), QStringLiteral("2 Char Code"), 2, true);
    DescriptionEdit = box(QStringLiteral("DescriptionEdit"), QStringLiteral("Description"), 0, false);
    OnEdit = box(QStringLiteral("OnEdit"), QStringLiteral("On Time"), 0, false);
    OffEdit = box(QStringLiteral("OffEdit"), QStringLiteral("Off Time"), 5, false);
    CreditEdit = box(QStringLiteral("CreditEdit"), QStringLiteral("Credit Time"), 5, false);
    HardEdit = box(QStringLiteral("HardEdit"), QStringLiteral("Hard Time"), 5, false);

    IsDutyCheckBox = new QCheckBox(QStringLiteral("Is Duty"), this);
    IsCarsDutyCheckBox = new QCheckBox(QStringLiteral("Is CARs Duty"), this);
    InsideWindowCheckBox = new QCheckBox(QStringLiteral("Inside Blocking Window"), this);
    DisplayInToolBoxCheckBox = new QCheckBox(QStringLiteral("Display In ZoroZod"), this);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    // A focused push button with autoDefault would take Enter, so turning it off keeps Enter
    // consistent with keyPressEvent.
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);  // Enter presses neither
        button->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(GroupBox1);
    layout->addLayout(fields);
    for (QCheckBox* check : {IsDutyCheckBox, IsCarsDutyCheckBox, InsideWindowCheckBox, DisplayInToolBoxCheckBox})
        layout->addWidget(check);
    layout->addStretch();
    layout->addLayout(buttons);

    // Focus moves from the crew radio button into the first code box, then along the chain built
    // below.
    setTabOrder(PilotRadioButton, ThreeCharEdit);
    QWidget* order[] = {ThreeCharEdit,
                        TwoCharEdit,
                        DescriptionEdit,
                        OnEdit,
                        OffEdit,
                        CreditEdit,
                        HardEdit,
                        IsDutyCheckBox,
                        IsCarsDutyCheckBox,
                        InsideWindowCheckBox,
                        DisplayInToolBoxCheckBox,
                        Button1,
                        Button2};
    // Links each control to the one after it; the 13 controls listed give 12 links, ending at
    // Cancel.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    // The filter checks each key before the box inserts it. The lambda captures the box, so
    // EditChange serves all four boxes.
    for (EditBox* time : {OnEdit, OffEdit, CreditEdit, HardEdit}) {
        time->installEventFilter(this);
        connect(time, &QLineEdit::textChanged, this, [this, time] { EditChange(time); });
    }
    connect(ThreeCharEdit, &QLineEdit::textChanged, this, &TEditAbsenceForm::ThreeCharEditChange);
    connect(TwoCharEdit, &QLineEdit::textChanged, this, &TEditAbsenceForm::TwoCharEditChange);
    connect(DescriptionEdit, &QLineEdit::textChanged, this, &TEditAbsenceForm::DescriptionEditChange);

    setFixedSize(kClientSize);
    move(kPosition);
    KeepOnScreen(this);
    // Runs after the signal connections, so filling the boxes already triggers their change
    // handlers.
    FormCreate();
    (PilotRadioButton->isChecked() ? PilotRadioButton : CabinRadioButton)->setFocus();
    // Each control answers to the name the program's design gives it.
    NameControls({{GroupBox1, "GroupBox1"},
                  {PilotRadioButton, "PilotRadioButton"},
                  {CabinRadioButton, "CabinRadioButton"},
                  {ThreeCharEdit, "ThreeCharEdit"},
                  {TwoCharEdit, "TwoCharEdit"},
                  {DescriptionEdit, "DescriptionEdit"},
                  {OnEdit, "OnEdit"},
                  {OffEdit, "OffEdit"},
                  {CreditEdit, "CreditEdit"},
                  {HardEdit, "HardEdit"},
                  {IsDutyCheckBox, "IsDutyCheckBox"},
                  {IsCarsDutyCheckBox, "IsCarsDutyCheckBox"},
                  {InsideWindowCheckBox, "InsideWindowCheckBox"},
                  {DisplayInToolBoxCheckBox, "DisplayInToolBoxCheckBox"},
                  {Button1, "Button1"},
                  {Button2, "Button2"}});
}

void TEditAbsenceForm::FormCreate() {
    const AbsenceCells& row = cells_;
    (row[kCrewType] == kPilot ? PilotRadioButton : CabinRadioButton)->setChecked(true);
    // Pairs each box with its column in the row; the same table drives the filling here and the
    // cursor reset at the end.
    const std::pair<EditBox*, int> boxes[] = {{ThreeCharEdit, kThreeCharCode},
                                              {TwoCharEdit, kTwoCharCode},
                                              {DescriptionEdit, kDescription},
                                              {OnEdit, kOnTime},
                                              {OffEdit, kOffTime},
                                              {CreditEdit, kCredit},
                                              {HardEdit, kHardTime}};
    // During this filling EditChange runs for the time boxes with whatever LastKey holds, 0 for a
    // new dialog.
    for (const auto& [box, column] : boxes) box->setCellText(CellToText(row[static_cast<std::size_t>(column)]));
    // Every box takes the colour its rule gives, whether or not its text changed.
    ThreeCharEditChange();
    TwoCharEditChange();
    DescriptionEditChange();
    for (EditBox* time : {OnEdit, OffEdit, CreditEdit, HardEdit}) EditChange(time);
    const std::pair<QCheckBox*, int> checks[] = {{IsDutyCheckBox, kDuty},
                                                 {IsCarsDutyCheckBox, kCarsDuty},
                                                 {InsideWindowCheckBox, kInsideWindow},
                                                 {DisplayInToolBoxCheckBox, kDisplayInZoroZod}};
    // A box is ticked only when its cell is exactly "Y"; any other value, the empty one included,
    // leaves it unticked.
    for (const auto& [check, column] : checks) check->setChecked(row[static_cast<std::size_t>(column)] == "Y");
    // Every box shows the start of its text, however long it is.
    for (const auto& [box, column] : boxes) box->setCursorPosition(0);
}

// Returning true swallows the key. Only key presses on an EditBox that type a character reach the
// time rules, and every other event passes through.
bool TEditAbsenceForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* box = qobject_cast<EditBox*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys that type no character (arrows, Delete, Tab between the boxes) are not filtered.
    if (!box || key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        key->key() == Qt::Key_Delete)
        return false;
    // Only the first character of the key's text is tested, in the cell encoding; when the
    // conversion gives nothing, '\0' is tested.
    const std::string typed = TextToCell(key->text().left(1));
    // EditKeyPress answers "accepted", so it is inverted: an accepted key goes on to the box and a
    // refused one never reaches it.
    return !EditKeyPress(box, typed.empty() ? '\0' : typed[0]);
}

// The text tested is the box's content before the key is inserted, because the filter runs first.
// LastKey is stored even for a refused key.
bool TEditAbsenceForm::EditKeyPress(EditBox* box, char key) {
    LastKey = key;
    // On and Off boxes follow one set of time rules; Credit and Hard follow the other.
    const TimeBoxKind kind = (box == OnEdit || box == OffEdit) ? TimeBoxKind::OnOff : TimeBoxKind::CreditHard;
    return TimeKeyAccepted(kind, CellOf(box), key);
}

// A wanted colon is added first, and the box is coloured on the second pass that the added text
// triggers. The first pass returns before colouring.
void TEditAbsenceForm::EditChange(EditBox* box) {
    if (TimeTextWantsColon(CellOf(box), LastKey)) {
        box->setCellText(box->text() + QLatin1Char(':'));  // runs this rule again for the new text
        // Position 3 sits just after the colon when two characters come before it, as when "08"
        // becomes "08:".
        box->setCursorPosition(3);
        return;
    }
    markComplete(box, TimeTextComplete(CellOf(box)));
}

// The three completeness rules count QString characters of the shown text, not cell bytes.
void TEditAbsenceForm::ThreeCharEditChange() { markComplete(ThreeCharEdit, ThreeCharEdit->text().size() >= 3); }
void TEditAbsenceForm::TwoCharEditChange() { markComplete(TwoCharEdit, TwoCharEdit->text().size() >= 2); }
void TEditAbsenceForm::DescriptionEditChange() { markComplete(DescriptionEdit, !DescriptionEdit->text().isEmpty()); }

// A complete box gets the palette's normal edit background, so it returns from yellow to plain
// once its rule is met.
void TEditAbsenceForm::markComplete(EditBox* box, bool complete) {
    box->setBackground(complete ? palette().color(QPalette::Active, QPalette::Base) : kIncomplete);
}

// QDialog would accept on Enter through a default button and reject on Esc. Those keys are ignored
// before it sees them, and every other key reaches it unchanged.
void TEditAbsenceForm::keyPressEvent(QKeyEvent* event) {
    // Neither button is the default or the cancel button: Enter and Esc press neither.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: event->ignore(); return;
        default: QDialog::keyPressEvent(event);
    }
}

// Every way of closing ends here: OK, Cancel and closing from outside alike.
void TEditAbsenceForm::done(int result) {
    // The cells are taken before QDialog::done, so editedCells() is already set when exec()
    // returns or finished() is emitted.
    if (result == QDialog::Accepted) FormCloseQuery();
    QDialog::done(result);
}

void TEditAbsenceForm::FormCloseQuery() {
    // Starting from the original cells keeps every column not written below as it came in.
    AbsenceCells row = cells_;  // column 12 stays as it is
    // FormCreate ticks Cabin for any crew value other than kPilot, so an unrecognised value comes
    // back as kCabin.
    row[kCrewType] = std::string(PilotRadioButton->isChecked() ? kPilot : kCabin);
    row[kThreeCharCode] = CellOf(ThreeCharEdit);
    row[kTwoCharCode] = CellOf(TwoCharEdit);
    row[kDescription] = CellOf(DescriptionEdit);
    row[kOnTime] = CellOf(OnEdit);
    row[kOffTime] = CellOf(OffEdit);
    row[kCredit] = CellOf(CreditEdit);
    row[kHardTime] = CellOf(HardEdit);
    // Each flag is written back as "Y" or "N", so an unticked cell that held any other text
    // becomes "N".
    row[kDuty] = IsDutyCheckBox->isChecked() ? "Y" : "N";
    row[kCarsDuty] = IsCarsDutyCheckBox->isChecked() ? "Y" : "N";
    row[kInsideWindow] = InsideWindowCheckBox->isChecked() ? "Y" : "N";
    row[kDisplayInZoroZod] = DisplayInToolBoxCheckBox->isChecked() ? "Y" : "N";
    // The only place edited_ is set, so it stays empty unless the dialog was accepted.
    edited_ = row;
}

}  // namespace zorozod
