// The real main window on the offscreen platform, with a scripted desktop,
// a fixed clock and a settings file in a temporary folder.
#pragma once

#include "../DocumentSupport.h"
#include "Controls.h"
#include "ScriptedDesktop.h"
#include "app/CVToolEdit.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zorozod::test {

class MainWindowTest : public testing::Test, public Workspace {
protected:
    ScriptedDesktop desktop;
    std::unique_ptr<TCVToolBoxEdit> window;

    void TearDown() override {
        window.reset();  // a window destroyed asks nothing
        EXPECT_TRUE(desktop.yesNo.empty() && desktop.yesNoCancel.empty() && desktop.files.empty())
            << "answers left unused";
    }

    TCVToolBoxEdit& start() {
        window = std::make_unique<TCVToolBoxEdit>(desktop, settings);
        window->show();
        return *window;
    }

    // The window with this table open, from a file of this name.
    TCVToolBoxEdit& openWith(const std::string& name, const AbsenceTable& table) {
        const std::string path = writeBox(name, table);
        TCVToolBoxEdit& w = start();
        desktop.files.push_back(Q(path));
        Control<QAction>(&w, "Open1")->trigger();
        desktop.take();
        return w;
    }

    static QString Q(const std::string& s) { return QString::fromStdString(s); }

    // The 3-char codes of rows 1..N.
    std::vector<std::string> codes() const { return Codes(window->absences()); }

    // Presses a mouse button over grid row r (1..N), column c of the model.
    void press(int r, Qt::MouseButton button = Qt::LeftButton, int c = 2) {
        const QRect cell = Control<AbsenceGrid>(window, "AbsGrid")->visualRect(window->gridModel().index(r - 1, c));
        QTest::mouseClick(Control<AbsenceGrid>(window, "AbsGrid")->viewport(), button, {}, cell.center());
    }
};

// Runs `action` on the next modal window, once it is open. A modal window
// that does not come within a few seconds is a failure of the test.
inline void OnNextModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (waited->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window opened";
        }
    });
    timer->start(0);
}

}  // namespace zorozod::test
