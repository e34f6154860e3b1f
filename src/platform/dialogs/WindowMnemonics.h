#pragma once

class QAction;
class QMenuBar;
class QWidget;

// Alt and a letter in every window of the program: the one place that decides what the letter of a
// caption ("保存(&S)") does when the window holds more than one claim to it.
//
// A window is a dialog or window of its own, or a child window of the main window (whose menu bar
// claims its letters in the same window). Its visible, enabled controls claim a letter: a button
// (push or tool button) to be pressed, a group's caption or a label to put the cursor in its field,
// a check box, a radio button or a group with a check box to be ticked or chosen.
//   - A letter that one control shows acts at once, before the menu bar's entry of that letter.
//   - A letter that several controls show acts on none: each press moves the keyboard to the next
//     of them (the fields and boxes in the window's order, top to bottom and left to right, then the
//     buttons in that order), and Space or Enter then acts on the one the user has reached.
//   - A letter that no control shows is the menu bar's: its menu opens, or an entry of the bar
//     without a menu is carried out.
// So a letter never presses a command or ticks a box that the user did not choose.
namespace WindowMnemonics {

// What a letter does in a window: one of these is set when the window has a claim that acts.
struct Choice
{
    QWidget *control = nullptr; // a button to press, a caption's field to go to, a box to tick
    QAction *menu = nullptr;    // a menu bar entry to open or carry out
    QMenuBar *menuBar = nullptr;
    bool moveOnly = false; // one of several controls of the letter: the keyboard only moves to it

    explicit operator bool() const { return control || menu; }
};

// The application's one handler of Alt+letter (an event filter of the application), made on the
// first call; every later call does nothing. The main window and the modal dialog routine call it;
// it installs WindowKeys, FieldSelection and FocusKeeper as well.
void install();

// What Alt and the key (Qt::Key_A ... Qt::Key_Z, Qt::Key_0 ... Qt::Key_9) does in the window of
// `focus`, the widget that has the keyboard; nothing when no claim acts.
Choice choose(QWidget *focus, int key);

// Does what the choice says.
void trigger(const Choice &choice);

} // namespace WindowMnemonics
