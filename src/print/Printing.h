// The print preview: the absence table as a fixed-pitch text report,
// read-only, with Print, Copy to Clipboard and Close, the only way out. Its
// outer size, frame included, is 870 x 500.
#pragma once

#include "widgets/OkOnlyDialog.h"
#include "widgets/TextView.h"
#include "platform/Desktop.h"

#include <QMargins>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace zorozod {

class TPrintingForm : public OkOnlyDialog {
    Q_OBJECT
public:
    // Builds the report once from the main window's table.
    TPrintingForm(QWidget* owner, Desktop& desktop);

    TextView* RichEdit1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* CopytoClipboard1 = nullptr;
    QAction* Close1 = nullptr;
    QToolButton* ToolButton1 = nullptr;  // "&File"
    QToolBar* ToolBar2 = nullptr;

    void Print1Click();
    void CopytoClipboard1Click();
    void Close1Click();

protected:
    bool event(QEvent* event) override;

private:
    Desktop& desktop_;
    // The frame the window manager gave the window when its size was last set.
    QMargins framed_{-1, -1, -1, -1};
};

}  // namespace zorozod
