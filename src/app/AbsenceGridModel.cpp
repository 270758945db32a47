/*
 * Presents the document's absence table to the grid as a Qt table model and relays the document's
 * change notices to the grid. The model is registered as a document observer for its whole life;
 * tableChanging opens and tableChanged closes each Qt begin/end pair, so the two must arrive in
 * that order around every change. Reads go straight to the shared table reference, shifting rows
 * and columns by one between model and table. A row dragged in the grid is passed to the document,
 * and the structural notice of the move comes back through the same observer pair.
 */
#include "app/AbsenceGridModel.h"

#include "platform/CellText.h"

namespace zorozod {

AbsenceGridModel::AbsenceGridModel(Document& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), table_(document.table()) {
    document_.addObserver(this);
}

AbsenceGridModel::~AbsenceGridModel() { document_.removeObserver(this); }

int AbsenceGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : table_.absenceCount(); }

// The table's column 0 is drawn by the vertical header, so the model has one column fewer than the
// table.
int AbsenceGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount - 1; }

QVariant AbsenceGridModel::data(const QModelIndex& index, int role) const {
    const bool tip = role == Qt::ToolTipRole;
    // Only display and tooltip roles carry data; any other role or an invalid index gives an empty
    // QVariant.
    if ((role != Qt::DisplayRole && !tip) || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const int r = gridRow(index.row()), c = tableColumn(index.column());
    // Cells other than Errors give no tooltip; their text is read through a view into the table.
    if (c != kErrors) return tip ? QVariant() : CellToText(table_.view(r, c));
    // The Errors cell's whole text is its tooltip too: the column shows only its start.
    if (tip && table_.errorsEmpty(r)) return {};
    // errorsText_ is mutable so this const method can reuse it; it is cleared first because
    // appendErrors adds to what is there.
    std::string& errors = errorsText_;  // one buffer for every Errors cell shown
    errors.clear();
    table_.appendErrors(r, errors);
    return CellToText(errors);
}

QVariant AbsenceGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0) return {};
    // Horizontal headings come from table row 0, shifted by tableColumn; a section past the last
    // column gives nothing.
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? CellToText(table_.view(0, tableColumn(section))) : QVariant();
    // The vertical header shows each row's 3-char code, so section 0 shows table row 1's code.
    return section < rowCount() ? CellToText(table_.view(gridRow(section), kThreeCharCode)) : QVariant();
}

Qt::ItemFlags AbsenceGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // No ItemIsEditable: rows change only through the document's commands, never by typing in a
    // cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool AbsenceGridModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                const QModelIndex& destinationParent, int destinationChild) {
    // Only one top-level row moves at a time; destinationChild may equal rowCount, meaning a drop
    // after the last row.
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceRow < 0 ||
        sourceRow >= rowCount() || destinationChild < 0 || destinationChild > rowCount())
        return false;
    // A drop just before or just after the row itself leaves the order as it is, so the document
    // is not asked.
    if (destinationChild == sourceRow || destinationChild == sourceRow + 1) return false;
    // Qt counts destinationChild before the source row is taken out, the document wants the final
    // place: moving model row 1 to destinationChild 4 gives to = 3, so moveRow(2, 4) in table
    // rows.
    const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
    // No beginMoveRows here; that is done in tableChanging when the document's Move notice
    // arrives.
    return document_.moveRow(gridRow(sourceRow), gridRow(to));
}

void AbsenceGridModel::tableChanging(const TableChange& change) {
    // Table rows count from 1, model rows from 0.
    const int r = change.row - 1;
    switch (change.kind) {
        case TableChange::Kind::Reset: beginResetModel(); break;
        case TableChange::Kind::Insert: beginInsertRows({}, r, r); break;
        case TableChange::Kind::Remove: beginRemoveRows({}, r, r); break;
        case TableChange::Kind::Move: {
            const int to = change.to - 1;
            // Qt wants the destination as counted before removal, so a move downwards adds one:
            // table row 2 to row 4 gives r = 1, to = 3, destination 4.
            beginMoveRows({}, r, r, {}, to > r ? to + 1 : to);
            break;
        }
        case TableChange::Kind::Cells:
        // Cell and error changes alter no structure, so nothing is announced beforehand.
        case TableChange::Kind::Errors: break;
    }
}

void AbsenceGridModel::tableChanged(const TableChange& change) {
    const int r = change.row - 1;
    switch (change.kind) {
        case TableChange::Kind::Reset: endResetModel(); break;
        case TableChange::Kind::Insert: endInsertRows(); break;
        case TableChange::Kind::Remove: endRemoveRows(); break;
        case TableChange::Kind::Move: endMoveRows(); break;
        case TableChange::Kind::Cells:
            Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
            // The vertical header shows the row's 3-char code, which may be among the changed
            // cells.
            Q_EMIT headerDataChanged(Qt::Vertical, r, r);
            break;
        case TableChange::Kind::Errors:
            // With no rows, index(0, errors) would be invalid, so nothing is signalled.
            if (rowCount() > 0) {
                const int errors = kErrors - 1;  // the model column of the Errors cells
                // The whole Errors column is refreshed, since an Errors notice is not tied to one
                // row.
                Q_EMIT dataChanged(index(0, errors), index(rowCount() - 1, errors), {Qt::DisplayRole});
            }
            break;
    }
}

}  // namespace zorozod
