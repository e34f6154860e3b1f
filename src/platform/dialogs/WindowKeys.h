#pragma once

// Keys that every window of the program answers alike, beside Alt and a letter (WindowMnemonics):
// Enter on a focused button presses it, as Space does; Esc presses a window's cancel button. A window that
// takes Enter itself (to move on, to choose a row) keeps it: only an Enter given to the focused button that
// nothing took on its way up to the window presses it. A dialog's default button loses Enter to the button
// the user moved to; Enter in a field that moves the cursor to a button presses nothing.
class QAbstractButton;
class QWidget;

namespace WindowKeys {

// The application's one handler of these keys (an event filter of the application), made on the
// first call; every later call does nothing. WindowMnemonics::install calls it.
void install();

// The window's cancel button (its 取消 or 退出), for a child window of the main window that is a
// dialog in all but name: Esc that nothing inside the window took presses it, as Esc closes a
// dialog.
void setCancelButton(QWidget *window, QAbstractButton *button);

} // namespace WindowKeys
