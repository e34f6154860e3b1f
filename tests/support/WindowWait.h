#pragma once

// How the window tests wait for what the window system and the program do, however long a busy
// machine takes: a window shown and on the screen, active and (on a display, the display lane) given
// the X server's keyboard; a popup open; a box or dialog up with the keyboard. Each wait runs the
// program's events until what it waits for holds, and gives up only at a ceiling far above what any
// machine needs, saying what it waited for and what it saw instead. No key is sent before its
// target is ready, and no test waits a fixed time: that nothing more comes of a key is `settle()`.
#include <QString>
#include <QtTest>

#include <functional>

class QWidget;

namespace WindowWait {

// No wait of a test goes on longer: reached only when what it waits for never comes (a window the
// window manager never shows, a key lost), never by a slow machine.
constexpr int kCeilingMs = 120 * 1000;

// Runs the program's events until done() holds; `again` (a request asked again) runs every tenth
// of a second meanwhile. False, with a warning naming what was waited for, at the ceiling.
bool until(const std::function<bool()> &done, const QString &what, const std::function<void()> &again = {});

// Whether the window has, now, what a key needs: it is the active window and, on a display, the X
// server gives it the keys.
bool takesKeys(QWidget *window);

// Whether a window of the program is shown that kept keys could go to (a window, not a popup): with
// none, as when the key that closed the test's last window is let go there, nothing takes them.
bool windowForKeys();

// The window is shown and on the screen.
bool exposed(QWidget *window);
// The window is asked for the keyboard, and asked again while it has not got
// it (a request the window system refused is never granted later by itself), until it is the
// program's active window and, on a display, the X server gives it the keys: what a user's click
// on it does.
bool activate(QWidget *window);
// The same without asking: the program is to give the window the keyboard itself (a window
// given the keyboard back when the one in front of it closed).
bool hasKeyboard(QWidget *window);
// The popup is shown and takes the keys (the toolkit's active popup).
bool popupOpen(QWidget *popup);
// A modal box or dialog is up and has the keyboard (given by the program, not asked for); nullptr
// at the ceiling.
QWidget *modalUp();
// Everything the keys and clicks so far set off has run: on a display the X server has handed on
// every key and the program has taken those it kept; the events they posted have run.
void settle();

} // namespace WindowWait

// QTRY_VERIFY and QTRY_COMPARE without their five seconds: the condition is waited for up to the
// ceiling, and what was waited for is named when it never comes.
#define WAIT_VERIFY2(expr, message)                                                                          \
    do {                                                                                                     \
        if (!WindowWait::until([&]() -> bool { return bool(expr); }, QStringLiteral(#expr)))                 \
            QVERIFY2(expr, message);                                                                         \
    } while (false)
#define WAIT_VERIFY(expr) WAIT_VERIFY2(expr, "waited in vain for " #expr)
#define WAIT_COMPARE(actual, expected)                                                                       \
    do {                                                                                                     \
        (void)WindowWait::until([&]() -> bool { return (actual) == (expected); },                            \
                                QStringLiteral(#actual " to be " #expected));                                \
        QCOMPARE(actual, expected);                                                                          \
    } while (false)
