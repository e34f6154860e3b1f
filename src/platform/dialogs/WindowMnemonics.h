#pragma once

class QAction;
class QMenuBar;
class QWidget;

// Alt and a letter in every window of the program: the one place that decides what the letter of a
// caption ("保存(&S)") does when the window holds more than one claim to it.
//
// A window is a dialog or window of its own, or a child window of the main window (whose menu bar
// claims its letters in the same window). Its visible, enabled controls claim a letter by kind:
//   1. a button (push or tool button) is pressed: a command wins over anything else; of two
//      buttons of one letter the first in the window's order (top to bottom, left to right);
//   2. a group's caption puts the cursor in the group's first field, a label's in its field, a
//      check box or a radio button is ticked or chosen; where several of these show the letter,
//      each press moves the cursor to the next of them, in the window's order, and ticks none;
//   3. an entry of the window's menu bar opens its menu.
// So a letter that a control of the window shows does what that control says, before the main
// menu's entry of the same letter, and a box is never ticked in passing.
namespace WindowMnemonics {

// What a letter does in a window: one of these is set when the window has a claim that acts.
struct Choice
{
    QWidget *control = nullptr; // a button to press, a caption's field to go to, a box to tick
    QAction *menu = nullptr;    // a menu bar entry to open
    QMenuBar *menuBar = nullptr;
    bool moveOnly = false; // one of several claims of kind 2: the cursor only moves to it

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
