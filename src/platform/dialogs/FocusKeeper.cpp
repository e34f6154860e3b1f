#include "FocusKeeper.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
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

// A field shown read-only in the window's mode takes the keyboard but drops every key typed.
bool readOnlyField(const QWidget *widget)
{
    // (The line edit inside a date, number or editable list field answers for that field.)
    if (const QWidget *parent = widget->parentWidget();
        parent && (qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent)))
        widget = parent;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->isReadOnly();
    if (const auto *box = qobject_cast<const QComboBox *>(widget))
        return box->isEditable() && box->lineEdit() && box->lineEdit()->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->isReadOnly();
    return false;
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
        m_pending.append(Pending{scope, old, false});
        m_timer.start();
    }

    void placePending()
    {
        m_timer.stop();
        const QList<Pending> pending = std::exchange(m_pending, {});
        for (const Pending &p : pending)
            place(p.scope, p.from, p.opening);
    }

    // Gives the scope's next control the keyboard after `from`, unless the command put it on a
    // control of the scope itself, or on purpose elsewhere (the child window it opened). A window
    // just given its first control by the toolkit (`opening`) opens on the first one that takes
    // keys: a field shown read-only in its mode (a card number no mode lets the user change) would
    // drop what the user types first.
    static void place(QWidget *scope, QWidget *from, bool opening = false)
    {
        if (!scope || !able(scope))
            return;
        QWidget *top = scope->window();
        QWidget *focus = top->focusWidget();
        if (focus && focus != top && able(focus)) {
            if (opening && (focus == scope || scope->isAncestorOf(focus)) && readOnlyField(focus)) {
                if (QWidget *typed = nextTakingKeys(scope, focus))
                    typed->setFocus(Qt::TabFocusReason);
                return;
            }
            if (focus == scope || scope->isAncestorOf(focus))
                return;
            // Another child window of the main window that has become the active one took it.
            const QMdiSubWindow *own = subWindowOf(scope);
            if (!own || own->mdiArea()->activeSubWindow() != own)
                return;
        }
        nextControl(scope, from)->setFocus(Qt::TabFocusReason);
    }

    // The first control of the scope after `from` in the Tab order that takes keys; none when only
    // fields shown read-only follow.
    static QWidget *nextTakingKeys(QWidget *scope, QWidget *from)
    {
        for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
            if (scope->isAncestorOf(w) && able(w) && (w->focusPolicy() & Qt::TabFocus) && !readOnlyField(w))
                return w;
        return nullptr;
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
            m_pending.append(Pending{scope, nullptr, true});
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
        bool opening = false; // the window had given no control the keyboard yet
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
