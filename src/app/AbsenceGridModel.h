// The grid's view of the document's absence table, which stays the single
// source of truth: the model observes the document and tells the grid of
// every change. Grid row r (1..N) is model row r - 1. Column 0, the fixed
// first column, is shown by the vertical header; model column c is table
// column c + 1.
#pragma once

#include "document/Document.h"

#include <QAbstractTableModel>

#include <string>

namespace zorozod {

class AbsenceGridModel : public QAbstractTableModel, private DocumentObserver {
    Q_OBJECT
public:
    explicit AbsenceGridModel(Document& document, QObject* parent = nullptr);
    ~AbsenceGridModel() override;

    static int tableColumn(int modelColumn) { return modelColumn + 1; }
    static int gridRow(int modelRow) { return modelRow + 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A row dragged in the grid: the document moves it.
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

private:
    void tableChanging(const TableChange& change) override;
    void tableChanged(const TableChange& change) override;

    Document& document_;
    const AbsenceTable& table_;
    mutable std::string errorsText_;
};

}  // namespace zorozod
