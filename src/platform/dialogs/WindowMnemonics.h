#pragma once

class QAction;
class QMenuBar;
class QWidget;

// Alt and a letter in every window of the program: the one place that decides what the letter of a
// caption ("保存(&S)") does when the window holds more than one claim to it.
//
// A window is a dialog or window of its own, or a child window of the main window (whose menu bar
// claims its letters in the same window). Its visible, enabled controls claim a letter by kind:
//   1. a button (push or tool button) is pressed: a command wins over anything else;
//   2. a group's caption puts the cursor in the group's first field, a label's in its field;
//   3. an entry of the window's menu bar opens its menu;
//   4. a check box, a radio button or a group with a check box is ticked or chosen.
// The first kind that has the letter acts; of two buttons of one letter the first in the window's
// order (top to bottom, left to right) is pressed. Two claims of a later kind are left to Qt, which
// moves the cursor between them and ticks nothing. So the first press of a letter always does what
// its button or menu says, and never silently ticks a check box beside them.
namespace WindowMnemonics {

// What a letter does in a window: one of these is set when the window has a claim that acts.
struct Choice
{
    QWidget *control = nullptr; // a button to press, a caption's field to go to, a box to tick
    QAction *menu = nullptr;    // a menu bar entry to open
    QMenuBar *menuBar = nullptr;

    explicit operator bool() const { return control || menu; }
};

// The application's one handler of Alt+letter (an event filter of the application), made on the
// first call; every later call does nothing. The main window and the modal dialog routine call it.
void install();

// What Alt and the key (Qt::Key_A ... Qt::Key_Z, Qt::Key_0 ... Qt::Key_9) does in the window of
// `focus`, the widget that has the keyboard; nothing when no claim acts.
Choice choose(QWidget *focus, int key);

// Does what the choice says.
void trigger(const Choice &choice);

} // namespace WindowMnemonics
