#include "WindowActivation.h"
#include "KeyQueue.h"
#include "WindowMnemonics.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

namespace {

// Counts the windows of the program shown (and the boxes and dialogs asked for): a window given
// the keyboard back, or just shown, is not asked again for it once another one came up (a late
// request would take the keyboard from the window the user opened meanwhile).
int &shownSerial()
{
    static int serial = 0;
    return serial;
}

// The window shown last: a window asked for the keyboard as it comes up counts its own showing.
QPointer<QWidget> &lastShown()
{
    static QPointer<QWidget> window;
    return window;
}

// The one hand-back under way (there is one keyboard): a later one replaces it.
struct HandBack
{
    QPointer<QTimer> timer;
    QPointer<const QWidget> closing;
};
HandBack &pendingHandBack()
{
    static HandBack handBack;
    return handBack;
}

// The window of the program that the window system gives the keys to; none when it gives them to
// no window of the program. (Not QApplication::activeWindow(): while a popup is open the toolkit
// keeps that as it was, whatever happens to the keyboard meanwhile.)
QWidget *keyboardWindow()
{
    const QWindow *keys = QGuiApplication::focusWindow();
    if (!keys)
        return nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == keys)
            return top;
    return nullptr;
}

bool isWindowOfItsOwn(const QWidget *widget)
{
    return widget->isWindow() && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip &&
           widget->windowType() != Qt::Desktop;
}

bool isPopup(const QWidget *widget)
{
    return widget->isWindow() && widget->windowType() == Qt::Popup;
}

// The window a popup belongs to: the first window among its parents that is no popup (a menu bar's
// window for its menus and their submenus, a field's window for its list), else the window it was
// opened over (which the toolkit keeps as the active one while a popup is open).
QWidget *ownerOf(const QWidget *popup)
{
    for (QWidget *parent = popup->parentWidget(); parent; parent = parent->parentWidget())
        if (parent->isWindow() && !isPopup(parent))
            return parent;
    return QApplication::activeWindow();
}

bool canTakeKeyboard(const QWidget *window, const QWidget *closing)
{
    return window && window != closing && isWindowOfItsOwn(window) && window->isVisible() &&
           !window->isMinimized();
}

// Watches the windows of the program: counts those shown, remembers the order in which they had
// the keyboard, and hands the keyboard on when the one that had it closes.
class WindowsShown : public QObject
{
public:
    static void watch()
    {
        static WindowsShown *watcher = nullptr;
        if (!watcher && qApp) {
            watcher = new WindowsShown(qApp);
            qApp->installEventFilter(watcher);
        }
    }

    // The window the keyboard goes to when `closing` goes: the window it belongs to, else the one
    // that had the keyboard last, else any window of the program still shown.
    static QWidget *nextWindow(const QWidget *closing)
    {
        if (QWidget *parent = closing->parentWidget(); parent && canTakeKeyboard(parent->window(), closing))
            return parent->window();
        if (const QWindow *handle = closing->windowHandle())
            if (const QWindow *owner = handle->transientParent())
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->windowHandle() == owner && canTakeKeyboard(top, closing))
                        return top;
        for (auto it = recent().crbegin(); it != recent().crend(); ++it)
            if (canTakeKeyboard(it->data(), closing))
                return it->data();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (canTakeKeyboard(top, closing))
                return top;
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)
            return keyToInactiveWindow(watched, event);
        if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) ||
            !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!isWindowOfItsOwn(widget))
            return false;
        if (type == QEvent::Show) {
            ++shownSerial();
            lastShown() = widget;
        } else if (type == QEvent::WindowActivate) {
            recent().removeAll(widget);
            recent().removeAll(nullptr);
            recent().append(widget);
            if (widget == m_keysFor)
                QMetaObject::invokeMethod(this, &WindowsShown::replayKeys, Qt::QueuedConnection);
        } else if (!event->spontaneous()) {
            handOn(widget);
        }
        return false;
    }

private:
    using QObject::QObject;

    // A window manager whose keyboard follows the pointer gives a window the keys without making
    // it the active window (the pointer moved onto it). The window is asked to become the active
    // one; meanwhile a key that would be lost goes where it would once the window is active: a
    // window that never had the keyboard has no field for it, so its first field takes it; and
    // Alt and a letter that no control of the window claims (the menu bar's, whose letters answer
    // only in the active window) waits until the window is active, or half a second.
    bool keyToInactiveWindow(QObject *watched, QEvent *event)
    {
        if (event->type() == QEvent::ShortcutOverride || !watched->isWidgetType() || !event->spontaneous())
            return false;
        auto *receiver = static_cast<QWidget *>(watched);
        QWidget *window = receiver->window();
        // (Only while no window of the program has the keyboard, and the program is not moving
        // it itself: a key typed ahead into a window being left would take the keyboard back there.)
        if (!isWindowOfItsOwn(window) || QApplication::activeWindow() || QApplication::activePopupWidget() ||
            (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window) ||
            pendingHandBack().timer)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->type() == QEvent::KeyPress)
            window->activateWindow();
        if (key->type() == QEvent::KeyPress && key->modifiers() == Qt::AltModifier &&
            ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) ||
             (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9)) &&
            !WindowMnemonics::choose(receiver, key->key())) {
            if (m_keysFor != window) {
                replayKeys();
                m_keysFor = window;
                QTimer::singleShot(500, this, &WindowsShown::replayKeys);
            }
            m_keys.push_back(copyOf(*key));
            return true;
        }
        if (receiver != window)
            return false;
        if (!window->focusWidget())
            focusFirstField(window);
        QWidget *field = window->focusWidget();
        if (!field || field == window)
            return false;
        const std::unique_ptr<QKeyEvent> copy = copyOf(*key);
        QCoreApplication::sendEvent(field, copy.get());
        return true;
    }

    static std::unique_ptr<QKeyEvent> copyOf(const QKeyEvent &key)
    {
        return std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.text(),
                                           key.isAutoRepeat(), key.count());
    }

    static void focusFirstField(QWidget *window)
    {
        for (QWidget *next = window->nextInFocusChain(); next && next != window;
             next = next->nextInFocusChain())
            if (window->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
                (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
    }

    // The keys held for the window go to its focus widget, as the window system would send them.
    void replayKeys()
    {
        const QPointer<QWidget> window = m_keysFor;
        std::vector<std::unique_ptr<QKeyEvent>> keys;
        keys.swap(m_keys);
        m_keysFor = nullptr;
        if (!window || !window->isVisible())
            return;
        for (const auto &key : keys) {
            QWidget *target = QApplication::focusWidget();
            if (!target || target->window() != window)
                target = window->focusWidget() ? window->focusWidget() : window.data();
            QCoreApplication::sendEvent(target, key.get());
            if (!window)
                return;
        }
    }

    QPointer<QWidget> m_keysFor;
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;

    static QList<QPointer<QWidget>> &recent()
    {
        static QList<QPointer<QWidget>> windows;
        return windows;
    }

    // A window closes that had the keyboard (or while no window of the program has it): a window
    // manager whose keyboard follows the pointer leaves it nowhere, so the next window asks for
    // it, unless the closing window's own hand-back is under way already.
    static void handOn(QWidget *closing)
    {
        QWidget *active = QApplication::activeWindow();
        if (active && active != closing)
            return;
        if (pendingHandBack().timer && pendingHandBack().closing == closing)
            return;
        if (QWidget *next = nextWindow(closing))
            GiveKeyboardBack(next, closing);
    }
};

// Watches the program's popups (a menu, a combo box's list, a lookup's list): the toolkit closes
// them when no window of the program has the keyboard any more, which a window manager whose
// keyboard follows the pointer does as a popup comes up under the pointer (the pointer left the
// window for the popup, which the window manager does not manage): the menu of a letter would
// close as it opened. So the close waits until the window system has settled, and a popup gone
// leaves the keyboard with the window it belongs to.
class PopupsShown : public QObject
{
public:
    static void watch()
    {
        static PopupsShown *watcher = nullptr;
        if (!watcher && qApp) {
            watcher = new PopupsShown(qApp);
            qApp->installEventFilter(watcher);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Close && type != QEvent::Hide) || !watched->isWidgetType() ||
            !isPopup(static_cast<QWidget *>(watched)))
            return false;
        auto *popup = static_cast<QWidget *>(watched);
        if (type == QEvent::Close)
            return holdClose(popup, event);
        if (!event->spontaneous())
            popupGone(popup);
        return false;
    }

private:
    using QObject::QObject;

    // (The toolkit asks again and again to close its popups meanwhile: that is looked at once.)
    bool holdClose(QWidget *popup, QEvent *event)
    {
        if (QGuiApplication::applicationState() == Qt::ApplicationActive || m_lettingGo.contains(popup))
            return false;
        event->ignore();
        if (!m_lossPending) {
            m_lossPending = true;
            QTimer::singleShot(0, this, &PopupsShown::keyboardLost);
        }
        return true;
    }

    // No window of the program has had the keyboard since the toolkit closed its popups: they stay
    // open when the program has the keyboard again (a window that had it going away), or when the
    // keys still come to them (the pointer rests on one: the window system sends the keys to the
    // window under it), and the popup's window asks for the keyboard again; they close otherwise.
    void keyboardLost()
    {
        m_lossPending = false;
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup || QGuiApplication::applicationState() == Qt::ApplicationActive)
            return;
        if (keysStillComeToPopups()) {
            GiveKeyboardBack(ownerOf(popup), nullptr);
            return;
        }
        // The keyboard went elsewhere (another program): the popups close, and the keyboard is
        // not asked back.
        m_lost = true;
        for (int left = 64; left > 0 && (popup = QApplication::activePopupWidget()); --left) {
            m_lettingGo.append(popup);
            popup->close();
            if (QApplication::activePopupWidget() == popup)
                break; // one that will not close
        }
        m_lettingGo.clear();
        m_lost = false;
    }

    static bool keysStillComeToPopups()
    {
        if (QGuiApplication::focusWindow())
            return false;
        const QWidget *under = QApplication::topLevelAt(QCursor::pos());
        return under && isPopup(under) && under->isVisible();
    }

    // The last popup gone, the keys go to the window the window system gives them to, which is the
    // active one again even when it changed meanwhile; and the popup's window asks for the keyboard
    // as a closing box does, should the window system have given it to nothing (the pointer rested
    // on the popup, and rests now outside every window of the program).
    void popupGone(QWidget *popup)
    {
        if (QApplication::activePopupWidget())
            return;
        CatchUpActiveWindow();
        if (!m_lost)
            GiveKeyboardBack(ownerOf(popup), popup);
    }

    QList<QPointer<QWidget>> m_lettingGo; // popups closed because the keyboard went elsewhere
    bool m_lossPending = false;           // keyboardLost looks at the popups next
    bool m_lost = false;                  // they are being closed for it
};

} // namespace

void WatchWindows()
{
    WindowsShown::watch();
    PopupsShown::watch();
    KeyQueue::install(); // ahead of the watch: it sees the keys first
}

void ActivateShownWindow(QWidget *window)
{
    window->raise();
    window->activateWindow();
    KeyQueue::holdFor(window); // the keys typed from now on are the window's
    // Asked again while it is shown without the keyboard, until another window comes up.
    WindowsShown::watch();
    const int serial = shownSerial() - (lastShown() == window ? 1 : 0);
    for (const int delay : {50, 250, 600, 1500})
        QTimer::singleShot(delay, window, [window, serial] {
            const bool anotherCameUp =
                shownSerial() > serial + 1 || (shownSerial() == serial + 1 && lastShown() != window);
            if (!anotherCameUp && window->isVisible() && !window->isActiveWindow())
                window->activateWindow();
        });
}

void GiveKeyboardBack(QWidget *window, const QWidget *closing)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return;
    // A window that came up meanwhile (another dialog, a window the closing one opened) keeps it.
    QWidget *now = keyboardWindow();
    if (now && now != closing && now != window && now->isVisible())
        return;
    if (now != window) {
        // (Not raised while a popup of the program is open: the window would cover it. The popup
        // shows over the window it belongs to. Nor when a popup closes: it stood over its window,
        // which is where it was, and a window manager that raised it late would put it over the
        // popup opened next, the menu of the next letter.)
        if (!QApplication::activePopupWidget() && !(closing && isPopup(closing)))
            window->raise();
        window->activateWindow();
        KeyQueue::holdFor(window); // the keys typed after the closing one are the window's
    }
    // Each request notes its time on the window, and the window system's notice of that change
    // brings the program the server's time: a request refused for its old time is granted when
    // asked again. Asked every 50 ms for a second while no window of the program has the keyboard.
    WindowsShown::watch();
    const int serial = shownSerial();
    HandBack &pending = pendingHandBack();
    delete pending.timer.data();
    auto *timer = new QTimer(window);
    pending.timer = timer;
    pending.closing = closing;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, serial, asked = 0]() mutable {
        if (++asked > 20 || serial != shownSerial() || !window->isVisible()) {
            timer->deleteLater();
            return;
        }
        if (!keyboardWindow())
            window->activateWindow();
    });
    timer->start();
}

void WatchPopups()
{
    PopupsShown::watch();
}

void WindowComing()
{
    ++shownSerial();
}

void CatchUpActiveWindow()
{
    if (QApplication::activePopupWidget())
        return; // (the toolkit passes over activations until the last popup has closed)
    QWidget *keys = keyboardWindow();
    if (keys && keys->isVisible() && isWindowOfItsOwn(keys) && keys != QApplication::activeWindow())
        QApplication::setActiveWindow(keys);
}
