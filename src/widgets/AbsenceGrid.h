// The absence grid's view. A press of any mouse button over a cell reaches
// `mouseDown`; the main button first moves the selection as usual, the
// other buttons leave it alone. A double click counts as a second press.
// Home and End go to the first and the last row, as the other keys go by rows;
// Return and Enter reach `editKeyPressed`.
// A heading row or column given a fixed breadth (setFixedHeight of the
// headings, setFixedWidth of the fixed first column) is that broad without
// measuring its headings' texts.
#pragma once

#include <QTableView>

namespace zorozod {

class AbsenceGrid : public QTableView {
    Q_OBJECT
public:
    explicit AbsenceGrid(QWidget* parent = nullptr);

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button, const QPoint& position);
    void editKeyPressed();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zorozod
