#pragma once

class QLineEdit;
class QWidget;

// What the keyboard finds in a field it is moved to, in every window: the field's text selected, so
// that what is typed replaces it, whenever a key or a step of the window moves it there (Tab, an
// Enter step, a pick that moves on, a mode change, a check that puts the cursor back, a window or
// dialog that opens on the field); the caret where it lands on a click; and the caret where the user
// left it when the keyboard comes back to the field it left (from a lookup's popup, a box, another
// window or child window, a window the window manager gives the keyboard again).
//
// Qt selects a line edit's text only on Tab, Shift+Tab and a shortcut; code moving the keyboard gives
// no such reason, nor does a window activated. So the program reads the focus changes itself (an
// event filter of the application):
//  - a field given the keyboard inside its window (Qt::OtherFocusReason from another control of the
//    same window or child window) is selected;
//  - a field given the keyboard as it comes into its window (a window activated, a child window
//    made current, Qt::ActiveWindowFocusReason or Qt::OtherFocusReason) is selected unless it is
//    the field the keyboard left that window from;
//  - a field that has the keyboard and is made editable (a mode change: 修改 with the cursor in the
//    read-only code) is selected, as the keyboard is put there by the window's step;
//  - where the window puts another text into such a field after the step (增加 proposing a code),
//    the first key typed there still replaces it (a click in the field, or the program moving the
//    caret without changing the text, keeps the caret where it is);
//  - keys that reach a window the window manager has not made active yet (a window manager whose
//    keyboard follows the pointer; keys typed on while a popup goes) count as the keyboard coming
//    in: the field they go to is decided on as it would be once the window is active, so that they
//    land as they would have landed had the user waited.
// An editor laid over a cell or a field by the key that opens it (given the keyboard while that key
// is handled, holding just that key) keeps the caret after it, where its opener put it.
// A line edit selects its text (with an input mask: the caret at its start, as Tab puts it), a spin
// box its value, an editable combo box its text; a read-only field (browse mode) is left as it is
// until a mode change makes it editable. Date and time fields are left to themselves: they
// select their first section as Tab does, and the first digit typed starts a new value anyway.
namespace FieldSelection {

// The application's one rule, made on the first call; every later call does nothing.
void install();

// The input line of a typing aid (a lookup's popup), whose text is what is being typed, or an editor
// that puts the caret itself (the sheet's cell editor): the keyboard coming to it never selects it.
void keepCaret(QWidget *field);

// A text the window proposes for the user to complete (the first digits of a code): while the field
// shows just that text, the keyboard coming to it, or its first key, finds the caret at its end, so
// that what is typed is added to it.
void proposeToComplete(QLineEdit *field);

} // namespace FieldSelection
