#pragma once

// Keys typed through the X server, as a keyboard types them: on Qt's xcb platform (the display
// lane) a key goes down and up in the server (its XTEST extension), which sends it to the window
// that has the keyboard there — the one the window manager made active or a program gave the
// focus to — and Qt then to that window's focus widget. A key typed while no window of the program
// has the keyboard is lost, as it is for the user. Each call returns once the server has handed
// the key on (the program's own windows have then taken it).
#include <QKeyCombination>
#include <QTimer>
#include <QList>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>

class QFileDialog;

class QWidget;

namespace WindowSystemKeys {

// True on the xcb platform when the X server has the XTEST extension; the keys then go through it.
bool available();

// Presses or lets go of the key, and with wait returns once the program has taken it; false when
// the keyboard has no key for it.
bool send(Qt::Key key, bool press, bool wait = true);
// Returns once the server has handed on every key sent so far and the program has taken them (those
// it kept for a window that was not given the keyboard yet, once it has given them to it).
void waitForKeys();
// Types the character (a key, with Shift where the keyboard needs it: down and up together, as a
// finger types it) and returns once the program has taken it. A character no key of the keyboard
// has (中, é) is given a spare key code first, as a typing tool types it: a key press with its text,
// as an input method's is. False when the keyboard has no key for it and none to spare.
bool typeChar(QChar c);
// Types the text ("\r": Enter, "\t": Tab) as fast as the server takes the keys, without waiting for
// the program or the window manager between them, as a quick typist, a scanner or a pasted text does
// (a key typed twice goes down again in the same moment it came up). Returns at once, as keyAhead does:
// waitForKeys waits for them.
bool typeAhead(const QString &text);
// Types a whole path ("/tmp/x/报表.pdf" in ASCII, "\r" for Enter) into the name field of a file
// dialog that has the keyboard, as a quick typist does: Ctrl+A and the path with no pause, the name
// completer's list coming up somewhere among the keys. Returns at once, as typeAhead does.
bool typePathAhead(const QString &path);
// Once a file dialog runs modally and has the keyboard, calls type with it from the dialog's own
// loop (a modal dialog's keys are typed from within it); looks every hundredth of a second until
// then, for as long as the caller keeps what it returns.
[[nodiscard]] std::unique_ptr<QTimer> whenAFileDialogTakesKeys(std::function<void(QFileDialog *)> type);
// Presses and lets go of the key with its modifiers held (Alt+A, Down) without waiting, as
// typeAhead types its characters: the next key goes straight after it. False when the keyboard has
// no key for one of them.
bool keyAhead(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

// Types the keys as another program on the display types them (xdotool): through a connection of its
// own to the X server, so that it may run in a thread of its own while the program is busy (in a
// statement the server holds); each key down and up with its modifiers held. Returns once the
// server has taken every key: the program reads them after whatever the server sent it before.
// False off the xcb platform or when the keyboard lacks a key.
bool typeAsAnotherProgram(const QList<QKeyCombination> &keys);
// The keys that type the text: its characters, "\r" Enter, "\t" Tab.
QList<QKeyCombination> keysOf(const QString &text);

// Gives the keyboard to whichever window is under the pointer, at the X server's own time, as a
// window manager whose keyboard follows the pointer does when the window that had it goes away: a
// request of the program's made just before (it carries the time of the last key) is overruled, and
// one made after with that old time is refused. False off the xcb platform.
bool dropKeyboard();
// True when the X server gives the keys to the window itself.
bool hasKeyboard(const QWidget *window);

} // namespace WindowSystemKeys
