#pragma once

// How the window tests wait for what the window system and the program do, however long a busy
// machine takes: a window shown and on the screen, active and (on a display, the display lane) given
// the X server's keyboard; a popup open. Each wait runs the program's events until what it waits
// for holds, and gives up only at a ceiling far above what any machine needs, saying what it waited
// for and what it saw instead. No key is sent before its target is ready, and no test waits a fixed
// time: that nothing more comes of a key is `settle()`. A box or dialog that comes up meanwhile is
// answered as it comes (whenModalTakesKeys), never waited for.
#include <QString>
#include <QtTest>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace WindowWait {

// No wait of a test goes on longer: reached only when what it waits for never comes (a window the
// window manager never shows, a key lost), never by a slow machine.
constexpr int kCeilingMs = 120 * 1000;

// Runs the program's events until done() holds; `again` (a request asked again) runs every tenth
// of a second meanwhile. False, with a warning naming what was waited for, at the ceiling.
bool until(const std::function<bool()> &done, const QString &what, const std::function<void()> &again = {});

// A box or dialog that comes up while a test waits runs its own loop inside the wait, where the
// wait's check does not run again until it is closed: a test answers every box it can open, whenever
// it opens (a script's answer, a dialog handler, or a watch of its own that answers it as it comes),
// and never waits for one to be answered. Should none answer it, the ceiling answers it as Escape
// does, names it and fails the test, instead of the test hanging. Every wait of the toolkit holds
// one of these while it runs the program's events, and says when its own check ran.
class UnansweredBoxes
{
public:
    explicit UnansweredBoxes(const QString &what);
    ~UnansweredBoxes();
    UnansweredBoxes(const UnansweredBoxes &) = delete;
    UnansweredBoxes &operator=(const UnansweredBoxes &) = delete;
    // A wait's own check ran: no box holds the waits up.
    static void checked();
};

// Answers a box or dialog the program shows for real, whenever it comes up and inside whatever runs
// then (the test's wait, a key's delivery): once a modal window that `which` takes (every one when
// none is given) has the keyboard, `answer` is called with it, from its own loop. Until then it is
// asked for the keyboard again every tenth of a second, as a click on it would (a request the window
// system refused is never granted later by itself). Once, or for every such window with `everyOne`;
// for as long as the caller keeps what it returns.
[[nodiscard]] std::unique_ptr<QTimer> whenModalTakesKeys(const std::function<void(QWidget *)> &answer,
                                                         const std::function<bool(QWidget *)> &which = {},
                                                         bool everyOne = false);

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
