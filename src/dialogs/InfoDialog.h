// The Sync Info window: the log of a synchronisation run, read-only, with
// Copy to Clipboard and OK.
#pragma once

#include "widgets/TextView.h"

#include "widgets/OkOnlyDialog.h"

#include <string_view>

class QPushButton;
class QFrame;

namespace zorozod {

class TInfoForm : public OkOnlyDialog {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* owner);

    TextView* RichEdit1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;     // OK
    QPushButton* CopyButton = nullptr;  // Copy to Clipboard

    // The log: its lines top to bottom, each followed by a line feed, in the
    // code page of the report's codes; the report's path in its heading line
    // is shown as the file system names it.
    void setLog(std::string_view text, std::string_view reportPath = {});
    void CopyButtonClick();
};

}  // namespace zorozod
