// The main window: the adapter of the document. It shows the document's
// table in its grid and its name in its title, and its commands, named as
// the program's design names them, forward to the document's flows.
#pragma once

#include "app/AbsenceGridModel.h"
#include "app/WindowPrompts.h"
#include "document/Document.h"
#include "platform/Desktop.h"
#include "settings/SettingsStore.h"
#include "widgets/AbsenceGrid.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace zorozod {

// How often the main window keeps the document's unsaved changes, in milliseconds.
inline constexpr int kKeepUnsavedWorkEvery = 2000;

class TCVToolBoxEdit : public QMainWindow, private DocumentObserver {
    Q_OBJECT
public:
    TCVToolBoxEdit(Desktop& desktop, SettingsStore& settings, QWidget* parent = nullptr);
    ~TCVToolBoxEdit() override;

    // Menus and their items, reached through the caption buttons of MenuToolBar.
    QMenu* FileSync = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Import1 = nullptr;
    QAction* FilePrint = nullptr;
    QAction* Exit1 = nullptr;
    QAction* AddItem1 = nullptr;
    QAction* DeleteItem1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* EditRow1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* FindNext1 = nullptr;
    QAction* FindPrevious1 = nullptr;
    QAction* NextError1 = nullptr;
    QAction* PreviousError1 = nullptr;
    QAction* About1 = nullptr;

    QToolBar* MenuToolBar = nullptr;
    QToolButton* ToolButton10 = nullptr;  // "&File"
    QToolButton* ToolButton11 = nullptr;  // "&Edit"
    QToolButton* ToolButton12 = nullptr;  // "&Help"
    QToolBar* SpeedButtonsToolBar = nullptr;
    AbsenceGrid* AbsGrid = nullptr;
    // Find: a bar above the status bar, shown by Find... and hidden by Esc.
    QToolBar* FindBar = nullptr;
    QLineEdit* FindEdit = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // On the status bar's right: how many absences have errors, when any do.
    QLabel* ErrorsCount = nullptr;

    Document& document() { return document_; }
    const Document& document() const { return document_; }
    const AbsenceTable& absences() const { return document_.table(); }
    AbsenceGridModel& gridModel() { return *model_; }
    // The selected row (1..N), or 0 when there is none.
    int selectedRow() const { return document_.selectedRow(); }
    void selectRow(int row) { document_.select(row); }

    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Import1Click();
    void FilePrintClick();
    void Exit1Click();
    void AddItem1Click();
    void DeleteItem1Click();
    void Undo1Click();
    void Redo1Click();
    void EditRow1Click();
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    void NextError1Click();
    void PreviousError1Click();
    void About1Click();
    void AbsGridMouseDown(Qt::MouseButton button, const QPoint& position);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildWindow();
    void buildFindBar();
    // A command of the window; after it the grid has the keyboard again,
    // unless `keepFocus` (Find's commands: the keyboard stays where it is).
    QAction* action(const QString& caption, const QString& name, const QIcon& icon, void (TCVToolBoxEdit::*handler)(),
                    bool keepFocus = false);
    // Find Next and Find Previous, Next Error and Previous Error.
    void findText(bool forward);
    void findErrors(bool forward);
    // A row found: selected and in view; the status bar says when the search went on from the other end.
    void showFound(int row, bool wrapped, bool forward);
    void tableChanged(const TableChange& change) override;
    void countErrors();
    // The close question and the placement; false when the window stays open.
    bool FormClose();
    void titleChanged() override;
    void selectionChanged() override;
    void historyChanged() override;

    Desktop& desktop_;
    WindowPrompts prompts_;
    Document document_;
    // Every few seconds the document's unsaved state is kept against a crash.
    QTimer* keepTimer_ = nullptr;
    // The count of absences with errors follows every change, once the change is done.
    QTimer* countTimer_ = nullptr;
    // Before the document goes, the model that observes it.
    std::unique_ptr<AbsenceGridModel> model_;
};

}  // namespace zorozod
