#pragma once

// What the X server says about the windows on the screen, for the tests of the display lane: which
// window is in front of which (as the window manager stacks them, frames and all) and which window
// a dialog is transient for. Offscreen there is no such order: available() is false there.
#include <QtGlobal>

class QWidget;

namespace WindowStacking {

// True on the X window system (Qt's xcb platform).
bool available();
// True when the window of `front` is stacked above the window of `behind` on the screen.
bool inFront(const QWidget *front, const QWidget *behind);
// The X window the window of `widget` is transient for (WM_TRANSIENT_FOR); 0 when none.
quint32 transientFor(const QWidget *widget);
// The X window of the widget's window.
quint32 xWindow(const QWidget *widget);

} // namespace WindowStacking
