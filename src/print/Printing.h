// The print preview: the absence table as a fixed-pitch text report,
// read-only, with Print, Copy to Clipboard and Close, the only way out. Its
// outer size, frame included, is 870 x 500.
#pragma once

#include "platform/Desktop.h"
#include "widgets/OkOnlyDialog.h"
#include "widgets/TextView.h"

#include <QMargins>

#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace zorozod {

class TPrintingForm : public OkOnlyDialog {
    Q_OBJECT
public:
    // Shows the report's lines (each ended by its line feed); a print job
    // takes `jobTitle` as its title.
    TPrintingForm(QWidget* owner, Desktop& desktop, const std::vector<std::string>& reportLines, std::string jobTitle);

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
    std::string jobTitle_;
    // The frame the window manager gave the window when its size was last set.
    QMargins framed_{-1, -1, -1, -1};
};

}  // namespace zorozod
