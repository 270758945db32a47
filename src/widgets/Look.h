// How the windows look: their fonts (with the nearest font at hand of the
// same metrics where the designed one is missing) and their menu bars made
// of caption buttons.
#pragma once

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <initializer_list>
#include <utility>

class QMenu;
class QToolBar;
class QToolButton;

namespace zorozod {

// A caption button on a tool bar that drops down `menu`, as a menu bar's item
// would: it never takes the keyboard's focus, and Left and Right in its open
// menu go on to the menus of the caption buttons beside it.
QToolButton* AddMenuCaptionButton(QToolBar* bar, QMenu* menu, const QString& name);

// The buttons of a tool bar never take the keyboard's focus.
void KeepFocusOffButtons(QToolBar* bar);

// An icon made by `make` only once it is first drawn or asked for its
// pictures: reading an icon's pictures from their files costs more than
// anything else before a window is first painted, and most icons (a menu's,
// the window's on platforms that ask for it late or never) are not needed then.
QIcon LazyIcon(std::function<QIcon()> make);

// The style's standard picture `which`: the style reads every size it has of
// it from its files to make its icon, where a tool bar's button or a menu's
// item needs one, the size of the style's own pixmap of it (at a device pixel
// ratio of 1, the same picture); the icon is made only for the other sizes.
QIcon StyleIcon(QStyle::StandardPixmap which);

// MS Sans Serif, the font of every window.
QFont WindowFont(int points = 8);

// Gives each control its name (the object name), by which the window's
// tests and the desktop's tools reach it.
void NameControls(std::initializer_list<std::pair<QObject*, const char*>> controls);
// Courier New, the font of the report and the log.
QFont FixedPitchFont(int points);

}  // namespace zorozod
