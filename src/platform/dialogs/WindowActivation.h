#pragma once

class QWidget;

// Brings a window just shown forward and asks the window system to give it the keyboard, and asks
// again while it is shown without it: a window manager that puts a new window on the screen only
// after the program has shown it refuses the first request (the window cannot take the keyboard
// yet), and the keys typed next would reach no window of the program.
void ActivateShownWindow(QWidget *window);

// Gives the keyboard back to a window when a window in front of it (a box, a dialog, a lookup's
// popup: `closing`) closes, unless another window of the program took it meanwhile, and asks again
// for a moment while no window of the program has it, unless another window came up since. A
// window manager whose keyboard follows the pointer leaves the keyboard nowhere when the window
// that had it goes away, and may do so after the program's request: its own request carries the
// server's time, the program's the time of the last key, so the program's is refused until the
// program has learned a later time. Without asking again no key would reach the program (not even
// the menus' letters) until the user clicked a window.
void GiveKeyboardBack(QWidget *window, const QWidget *closing);

// Watches the program's windows from now on: when a window that has the keyboard closes, the
// keyboard goes to the next window of the program (the one it belongs to, else the one that had
// the keyboard before it), through GiveKeyboardBack, unless its own hand-back was asked already.
// A window manager whose keyboard follows the pointer leaves it nowhere otherwise. Such a window
// manager also gives a window the keys without making it active (the pointer moved onto it): the
// window is then asked to become the active one, and the keys it gets meanwhile are not lost.
void WatchWindows();

// Watches the program's popups from now on (menus, combo boxes' lists, lookups' lists;
// WatchWindows and WindowMnemonics::install call it): when no window of the program has the
// keyboard any more, the toolkit closes them, but they stay open while the keys still come to them
// (a window manager whose keyboard follows the pointer left it to the pointer, which rests on one:
// the menu a letter opened under it), and their window asks for the keyboard again; they close
// when the keyboard went elsewhere. When the last one goes, the window they belong to asks for the
// keyboard back through GiveKeyboardBack.
void WatchPopups();

// A window is about to come up (a box or dialog asked for): a window given the keyboard back
// earlier is not asked again for it.
void WindowComing();

// The window the window system gives the keys to is made the program's active window again when the
// toolkit passed over the change (it leaves the active window as it was while a popup is open,
// however the keyboard moves meanwhile), so that its focused field has the keyboard. The watch of
// the popups calls it as the last one closes.
void CatchUpActiveWindow();
