#include "widgets/OnScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zorozod {

namespace {

ScreenRect Rect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Fits the window once it is shown and each time its frame changes.
class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched != window_ || (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize))
            return false;
        const QMargins frame = window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
        if (type == QEvent::Show || frame != frame_) {
            frame_ = frame;
            // After the window's own answer to the event (a size of its own for
            // its new frame); and again a little later, as a window manager may
            // tell the frame's size only after the window is on the screen.
            for (const int after : {0, 300, 1000})
                QTimer::singleShot(after, window_, [window = QPointer<QWidget>(window_)] {
                    if (window) FitOnItsScreen(window);
                });
        }
        return false;
    }

private:
    QWidget* window_;
    QMargins frame_{-1, -1, -1, -1};
};

}  // namespace

std::vector<ScreenRect> UsableScreens(int inset) {
    std::vector<ScreenRect> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        const ScreenRect area = Rect(screen->availableGeometry().adjusted(inset, inset, -inset, -inset));
        if (screen == QGuiApplication::primaryScreen()) screens.insert(screens.begin(), area);
        else screens.push_back(area);
    }
    return screens;
}

void FitOnItsScreen(QWidget* window) {
    // On a scaled desktop the frame's width is known to a whole scaled pixel
    // only: a pixel of room on each side keeps the frame's edges on the screen.
    const std::vector<ScreenRect> screens = UsableScreens(window->devicePixelRatioF() > 1.0 ? 1 : 0);
    const QRect outer = window->frameGeometry();
    const ScreenRect fit = FitOnScreen(Rect(outer), screens);
    if (fit == Rect(outer)) return;
    const QSize frame = outer.size() - window->size();
    if (fit.width != outer.width() || fit.height != outer.height())
        window->resize(fit.width - frame.width(), fit.height - frame.height());
    window->move(fit.left, fit.top);
}

void KeepOnScreen(QWidget* window) { new OnScreenKeeper(window); }

}  // namespace zorozod
