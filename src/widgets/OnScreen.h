// Every window wholly on a screen, whatever was stored or designed and
// whatever the desktop's scale.
#pragma once

#include "base/ScreenRect.h"

#include <vector>

class QWidget;

namespace zorozod {

// The usable area of each screen, the primary one first (where FitOnScreen
// puts a window that lies on none), each less `inset` pixels on every side.
std::vector<ScreenRect> UsableScreens(int inset = 0);

// Brings the window (a top-level one), its frame included, wholly onto the
// screen that holds the most of it, shrinking it to that screen's usable
// area if it is larger. A window wholly on a screen stays where it is.
void FitOnItsScreen(QWidget* window);

// Keeps `window` on a screen as it is shown and framed: after its first
// show, and each time the window manager gives it another frame, it is
// fitted (FitOnItsScreen). Where the user moves it afterwards is the user's.
void KeepOnScreen(QWidget* window);

}  // namespace zorozod
