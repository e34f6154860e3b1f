#include "FocusKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace FocusKeeper {

namespace {

bool able(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled();
}

bool isOwnWindow(const QWidget *window)
{
    return window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip &&
           window->windowType() != Qt::Desktop;
}

// The child window of the main window that holds the widget.
QMdiSubWindow *subWindowOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(const_cast<QWidget *>(w)))
            return sub;
    return nullptr;
}

// The window whose controls the keyboard stays among: the child window of the main window that
// holds the widget, else the widget's own window.
QWidget *scopeOf(QWidget *widget)
{
    if (QMdiSubWindow *sub = subWindowOf(widget))
        return sub->widget() ? sub->widget() : sub;
    return widget->window();
}

// The scope of a window as it becomes active: its active child window, if it holds any.
QWidget *scopeOfWindow(QWidget *window)
{
    for (QMdiArea *area : window->findChildren<QMdiArea *>())
        if (QMdiSubWindow *sub = area->activeSubWindow(); sub && sub->isVisible())
            return sub->widget() ? sub->widget() : sub;
    return window;
}

// The next enabled, visible control of the scope after `from` that Tab would stop at (from the
// scope's first when `from` is not in it); the scope itself when it has none.
QWidget *nextControl(QWidget *scope, QWidget *from)
{
    QWidget *start = from && (from == scope || scope->isAncestorOf(from)) ? from : scope;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (scope->isAncestorOf(w) && able(w) && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return scope;
}

class Keeper : public QObject
{
public:
    static void make()
    {
        static QPointer<Keeper> keeper;
        if (keeper || !qApp)
            return;
        keeper = new Keeper(qApp);
        qApp->installEventFilter(keeper);
        connect(qApp, &QApplication::focusChanged, keeper, &Keeper::focusChanged);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // The key is read after the command that left the keyboard nowhere has been finished.
            if (m_timer.isActive())
                placePending();
            break;
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
                activated(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit Keeper(QObject *parent) : QObject(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &Keeper::placePending);
    }

    // The control that had the keyboard was disabled or hidden, and the toolkit gave the keyboard
    // to no control of its window (nowhere, or out of a child window of the main window): the next
    // control is chosen once the command has run.
    void focusChanged(QWidget *old, QWidget *now)
    {
        if (!old || able(old) || !isOwnWindow(old->window()))
            return;
        QWidget *scope = scopeOf(old);
        if (now && (now == scope || scope->isAncestorOf(now)))
            return;
        m_pending.append(Pending{scope, old});
        m_timer.start();
    }

    void placePending()
    {
        m_timer.stop();
        const QList<Pending> pending = std::exchange(m_pending, {});
        for (const Pending &p : pending)
            place(p.scope, p.from);
    }

    // Gives the scope's next control the keyboard after `from`, unless the command put it on a
    // control of the scope itself, or on purpose elsewhere (the child window it opened).
    static void place(QWidget *scope, QWidget *from)
    {
        if (!scope || !able(scope))
            return;
        QWidget *top = scope->window();
        QWidget *focus = top->focusWidget();
        if (focus && focus != top && able(focus)) {
            if (focus == scope || scope->isAncestorOf(focus))
                return;
            // Another child window of the main window that has become the active one took it.
            const QMdiSubWindow *own = subWindowOf(scope);
            if (!own || own->mdiArea()->activeSubWindow() != own)
                return;
        }
        nextControl(scope, from)->setFocus(Qt::TabFocusReason);
    }

    // A window becomes active with its keyboard nowhere (on the window itself while a child
    // window of it is open, or on a control disabled or hidden meanwhile): it goes to the next
    // control as above. A window that has given no control the keyboard yet (a box just shown) is
    // given its first one by the toolkit right after this event: only where that leaves it nowhere
    // is the next control chosen, before the next key is read, so that the field the keyboard
    // comes from is not left as if by Tab.
    void activated(QWidget *window)
    {
        if (!isOwnWindow(window))
            return;
        QWidget *focus = window->focusWidget();
        QWidget *scope = scopeOfWindow(window);
        if (!focus) {
            m_pending.append(Pending{scope, nullptr});
            m_timer.start();
            return;
        }
        if (able(focus) && (focus != window || scope == window))
            return;
        place(scope, focus);
    }

    struct Pending
    {
        QPointer<QWidget> scope;
        QPointer<QWidget> from;
    };
    QList<Pending> m_pending;
    QTimer m_timer;
};

} // namespace

void install()
{
    Keeper::make();
}

} // namespace FocusKeeper
