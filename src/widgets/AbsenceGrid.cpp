#include "widgets/AbsenceGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace zorozod {

namespace {

// The view asks its headings for their size hint only for their breadth,
// which it keeps between their least and greatest; QHeaderView's hint
// measures the text of up to 200 headings, in bold, loading a bold font
// besides that of the window. Of fixed breadth, that is the hint.
class FixedBreadthHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    QSize sizeHint() const override {
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {defaultSectionSize(), maximumHeight()};
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {maximumWidth(), defaultSectionSize()};
        return QHeaderView::sizeHint();
    }
};

}  // namespace

AbsenceGrid::AbsenceGrid(QWidget* parent) : QTableView(parent) {
    // The headings the view makes itself, but for their size hint.
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        auto* headings = new FixedBreadthHeader(orientation, this);
        headings->setSectionsClickable(true);
        headings->setHighlightSections(true);
        if (orientation == Qt::Horizontal) setHorizontalHeader(headings);
        else setVerticalHeader(headings);
    }
}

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
