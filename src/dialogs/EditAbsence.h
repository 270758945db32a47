// The Edit Absence dialog: the cells of one absence row in editing controls.
// OK gives back every field as edited (the Errors cell as it came); Cancel,
// or any other way out, gives back nothing.
#pragma once

#include "model/AbsenceTable.h"
#include "model/TimeText.h"
#include "widgets/EditBox.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zorozod {

class TEditAbsenceForm : public QDialog {
    Q_OBJECT
public:
    // Edits the cells of absence row `row`.
    TEditAbsenceForm(QWidget* owner, int row, const AbsenceCells& cells);

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* PilotRadioButton = nullptr;
    QRadioButton* CabinRadioButton = nullptr;
    EditBox* ThreeCharEdit = nullptr;
    EditBox* TwoCharEdit = nullptr;
    EditBox* DescriptionEdit = nullptr;
    EditBox* OnEdit = nullptr;
    EditBox* OffEdit = nullptr;
    EditBox* CreditEdit = nullptr;
    EditBox* HardEdit = nullptr;
    QCheckBox* IsDutyCheckBox = nullptr;
    QCheckBox* IsCarsDutyCheckBox = nullptr;
    QCheckBox* InsideWindowCheckBox = nullptr;
    QCheckBox* DisplayInToolBoxCheckBox = nullptr;
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // Cancel

    // The row this dialog edits, and the last character typed into any time box.
    int AbsenceRow = 0;
    char LastKey = 0;

    // The yellow of a box whose content is incomplete.
    static const QColor kIncomplete;

    void done(int result) override;  // closing: the cells are taken on OK only

    // The cells as OK left them; nothing when the dialog was left another way.
    const std::optional<AbsenceCells>& editedCells() const { return edited_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    bool EditKeyPress(EditBox* box, char key);
    void EditChange(EditBox* box);
    void ThreeCharEditChange();
    void TwoCharEditChange();
    void DescriptionEditChange();
    void markComplete(EditBox* box, bool complete);
    void FormCloseQuery();

    AbsenceCells cells_;
    std::optional<AbsenceCells> edited_;
};

}  // namespace zorozod
