#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

// A modal loop (a box, a dialog, a file dialog, the column chooser) runs the program's events
// while it waits, and keys typed ahead may close the window whose handler opened it. So, while
// any modal loop of the message routine runs, no widget is freed: a window closed meanwhile is
// freed once the outermost loop has ended, and every box or dialog opened from it (its child, or
// opened while the keyboard was in it) is closed with it, as Escape closes it. A handler that
// works on its window after the loop asks its guard first:
//
//     const ModalGuard guard(this);
//     MessageDialogs::execDialog(dialog);
//     if (!guard)
//         return; // the window was closed meanwhile
class ModalGuard
{
public:
    // Watches the widgets (a window, its grid) and the windows they lie in.
    explicit ModalGuard(std::initializer_list<const QWidget *> widgets);
    explicit ModalGuard(const QWidget *widget) : ModalGuard({widget}) {}

    // Every watched widget is still there: neither freed nor closed to be freed.
    bool stillThere() const;
    explicit operator bool() const { return stillThere(); }

private:
    QList<QPointer<const QWidget>> m_widgets;
};

namespace ModalLoops {

struct Loop;

// Kept by the message routine around each modal loop it runs: `shown` is the box or dialog,
// `opener` the widget that had the keyboard as it was asked for, `worksOn` the widget it works on
// (a grid), when it names one.
class Scope
{
public:
    Scope(QWidget &shown, QWidget *opener, const QWidget *worksOn = nullptr);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // The box or dialog was closed because the window it was opened from went away.
    bool closedWithItsWindow() const;

private:
    std::shared_ptr<Loop> m_loop;
};

// Whether the widget, or a widget it lies in, was closed during a modal loop and waits to be freed.
bool goingAway(const QWidget *widget);

} // namespace ModalLoops
