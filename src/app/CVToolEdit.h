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
    QAction* About1 = nullptr;

    QToolBar* MenuToolBar = nullptr;
    QToolButton* ToolButton10 = nullptr;  // "&File"
    QToolButton* ToolButton11 = nullptr;  // "&Edit"
    QToolButton* ToolButton12 = nullptr;  // "&Help"
    QToolBar* SpeedButtonsToolBar = nullptr;
    AbsenceGrid* AbsGrid = nullptr;
    QStatusBar* StatusBar1 = nullptr;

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
    void About1Click();
    void AbsGridMouseDown(Qt::MouseButton button, const QPoint& position);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    QAction* action(const QString& caption, const QString& name, const QIcon& icon, void (TCVToolBoxEdit::*handler)());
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
    // Before the document goes, the model that observes it.
    std::unique_ptr<AbsenceGridModel> model_;
};

}  // namespace zorozod
