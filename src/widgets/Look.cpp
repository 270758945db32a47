#include "widgets/Look.h"

#include <QApplication>
#include <QIconEngine>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <vector>

namespace zorozod {

namespace {

// Left and Right in an open menu of a caption button open the menu of the
// neighbouring caption button on the same tool bar, round at either end, as
// in a menu bar.
class CaptionMenuKeys : public QObject {
public:
    CaptionMenuKeys(QToolBar* bar, QMenu* menu) : QObject(menu), bar_(bar), menu_(menu) {
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != menu_ || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
        std::vector<QToolButton*> captions;
        for (QAction* action : bar_->actions())
            if (auto* button = qobject_cast<QToolButton*>(bar_->widgetForAction(action)); button && button->menu())
                captions.push_back(button);
        const auto at =
            std::find_if(captions.begin(), captions.end(), [&](QToolButton* b) { return b->menu() == menu_; });
        if (at == captions.end() || captions.size() < 2) return false;
        const auto n = static_cast<std::ptrdiff_t>(captions.size());
        const std::ptrdiff_t next = ((at - captions.begin()) + (key == Qt::Key_Right ? 1 : n - 1)) % n;
        QToolButton* neighbour = captions[static_cast<std::size_t>(next)];
        menu_->close();
        QTimer::singleShot(0, neighbour, [neighbour] { neighbour->showMenu(); });
        return true;
    }

private:
    QToolBar* bar_;
    QMenu* menu_;
};

}  // namespace

QToolButton* AddMenuCaptionButton(QToolBar* bar, QMenu* menu, const QString& name) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the window's content
    new CaptionMenuKeys(bar, menu);
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    bar->addWidget(button);
    return button;
}

void KeepFocusOffButtons(QToolBar* bar) {
    for (QAction* action : bar->actions())
        if (QWidget* button = bar->widgetForAction(action)) button->setFocusPolicy(Qt::NoFocus);
}

namespace {

class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    // What the engine is asked is in device pixels; the icon made is asked
    // the same at a device pixel ratio of 1, or of `scale`.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Not made yet, it is not null: it is made of pictures that are there.
    bool isNull() override { return icon_ ? icon_->isNull() : false; }
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }

private:
    const QIcon& icon() {
        if (!icon_) icon_ = make_();
        return *icon_;
    }
    std::function<QIcon()> make_;
    std::optional<QIcon> icon_;
};

// The style's whole icon, made only when it is asked for a size other than
// that of the style's one picture at a device pixel ratio of 1.
class StyleIconEngine : public LazyIconEngine {
public:
    explicit StyleIconEngine(QStyle::StandardPixmap which)
        : LazyIconEngine([which] { return QApplication::style()->standardIcon(which); }), which_(which) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (const QIcon* one = picture(size)) return one->pixmap(size, 1.0, mode, state);
        return LazyIconEngine::pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (qFuzzyCompare(scale, 1.0)) return pixmap(size, mode, state);
        return LazyIconEngine::scaledPixmap(size, mode, state, scale);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return picture(size) ? size : LazyIconEngine::actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new StyleIconEngine(*this); }

private:
    // The style's one picture as an icon where it has `size`, else none.
    const QIcon* picture(const QSize& size) {
        if (!picture_) {
            const QPixmap one = QApplication::style()->standardPixmap(which_);
            pictureSize_ = one.size();
            picture_ = qFuzzyCompare(one.devicePixelRatio(), 1.0) ? QIcon(one) : QIcon();
        }
        return !picture_->isNull() && size == pictureSize_ ? &*picture_ : nullptr;
    }
    QStyle::StandardPixmap which_;
    std::optional<QIcon> picture_;
    QSize pictureSize_;
};

}  // namespace

QIcon LazyIcon(std::function<QIcon()> make) { return QIcon(new LazyIconEngine(std::move(make))); }

QIcon StyleIcon(QStyle::StandardPixmap which) { return QIcon(new StyleIconEngine(which)); }

QFont WindowFont(int points) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    return font;
}

QFont FixedPitchFont(int points) {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(points);
    return font;
}

void NameControls(std::initializer_list<std::pair<QObject*, const char*>> controls) {
    for (const auto& [control, name] : controls)
        if (control) control->setObjectName(QString::fromLatin1(name));
}

}  // namespace zorozod
