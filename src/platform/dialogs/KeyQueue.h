#pragma once

class QWidget;

// The keys a quick typist types ahead, kept in the order typed until a window can take them. On the
// X window system (Qt's xcb platform) every key of the server passes here before the toolkit reads
// it:
// - A key that the toolkit would drop is held: one for a window that a modal window now blocks (the
//   window under a dialog that a key opened, before the window system has given the dialog the
//   keyboard), or for a window that is gone or hidden (a box closed by the Enter before it, a menu
//   whose window the toolkit destroyed as the Enter before it closed the menu). So is
//   every key while a window just shown waits for the keyboard (`holdFor`), and every key after one
//   that is held, so that none overtakes another. Once a window that can take them has the keyboard
//   they go to it, through the window system and the toolkit as typed keys go, in the order typed:
//   they land in the field the window starts in, as if the typist had waited.
// - A key let go and pressed again within 10 ms is the keyboard's own repeat to the toolkit. A key
//   let go sooner after its press than any keyboard repeats it was let go by the typist (a quick
//   typist's, a scanner's or a pasted Enter Enter): it is read as two keys, never as one held down.
// - A keyboard grab (a popup of the program holds one while it is open) moves no focus: the window
//   system's notices of a grab and of its end, which come behind the keys typed before them, are
//   passed over, so that keys typed ahead never go to a popup that has closed meanwhile.
// Elsewhere (offscreen, where every window shown is active at once) nothing is held.
namespace KeyQueue {

// Installs the queue for the program (once; does nothing off the xcb platform): every window of the
// program that is shown modal from now on has the keys typed after it came, once it has the keyboard.
void install();

// The window has just been shown and will be given the keyboard: the keys typed from now on go to
// it once the window system has given it the keyboard (or after a few seconds without it, to the
// window that has the keyboard then).
void holdFor(QWidget *window);

// Keys held or on their way to the window that takes them.
bool holding();

} // namespace KeyQueue
