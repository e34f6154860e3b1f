#pragma once

// The keyboard is never left nowhere inside a window: when the control that has it is disabled or
// hidden (a mode that disables the header field the cursor was in, a lookup taken off the grid) and
// the toolkit finds no other control of that window for it, the keyboard goes to the window's next
// enabled, visible control in the Tab order after it, as Tab would have taken it there (for a
// child window of the main window: a control of that child window, never of the main window or of
// another child window). A window that has nothing else that takes the keyboard keeps it itself, so
// that its letters go on answering.
//
// The control is chosen once the command that disabled or hid the field has run (its mode may
// disable the next fields too, or put the cursor where the mode calls for), and before the next key
// is read: a key typed right after the command goes there, never to the main window.
// A window that becomes active with its keyboard nowhere (a dialog closed after its command
// disabled the field) is given its next control the same way. A window that opens without putting
// the keyboard anywhere itself opens on its first control that takes keys in its mode: where the
// toolkit's first choice is a field shown read-only (a card number no mode lets the user change),
// the keyboard goes on to the first control after it that takes keys.
namespace FocusKeeper {

// The application's one keeper (an event filter of the application and a watcher of the focus),
// made on the first call; every later call does nothing. WindowMnemonics::install calls it.
void install();

} // namespace FocusKeeper
