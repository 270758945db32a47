#include "widgets/AbsenceGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace zorozod {

void AbsenceGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) QTableView::mousePressEvent(event);
    Q_EMIT mouseDown(event->button(), event->position().toPoint());
}

QModelIndex AbsenceGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and the last absence, as the other keys go by rows.
    if ((action == MoveHome || action == MoveEnd) && model() && model()->rowCount() > 0)
        return model()->index(action == MoveHome ? 0 : model()->rowCount() - 1, std::max(currentIndex().column(), 0));
    return QTableView::moveCursor(action, modifiers);
}

void AbsenceGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) QTableView::mousePressEvent(event);
    Q_EMIT mouseDown(event->button(), event->position().toPoint());
}

void AbsenceGrid::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        Q_EMIT editKeyPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace zorozod
