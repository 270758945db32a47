// How the windows look: their fonts (with the nearest font at hand of the
// same metrics where the designed one is missing) and their menu bars made
// of caption buttons.
#pragma once

#include <QFont>
#include <QObject>
#include <QStringList>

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

// MS Sans Serif, the font of every window.
QFont WindowFont(int points = 8);

// Gives each control its name (the object name), by which the window's
// tests and the desktop's tools reach it.
void NameControls(std::initializer_list<std::pair<QObject*, const char*>> controls);
// Courier New, the font of the report and the log.
QFont FixedPitchFont(int points);

}  // namespace zorozod
