// The About box: the product title, the maker's notice and the version.
#pragma once

#include "widgets/OkOnlyDialog.h"

class QLabel;
class QPushButton;

namespace zorozod {

// "v" and the program's version: v2007.05.01.
QString VersionText();

class TAbout : public OkOnlyDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* owner);

    QPushButton* BitBtn1 = nullptr;  // OK
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* VersionLabel = nullptr;

    void BitBtn1Click();
};

}  // namespace zorozod
