#include "KeyQueue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef OSTREL_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <optional>
#endif

namespace KeyQueue {

#ifdef OSTREL_HAVE_XCB

namespace {

// A key pressed again within this time of being let go is the keyboard's own repeat to the toolkit.
constexpr xcb_timestamp_t kToolkitRepeatMs = 10;
// No keyboard repeats a key held down for less than this (the shortest repeat delay of desktops).
constexpr xcb_timestamp_t kShortestRepeatDelayMs = 150;
// How long a window just shown is waited for before the keys go to whichever window has the keyboard.
constexpr int kWindowWaitMs = 3000;

// A key event of the X server as it came, and how the toolkit knows it again.
struct Key
{
    std::array<char, 32> raw{};
    xcb_key_press_event_t *event() { return reinterpret_cast<xcb_key_press_event_t *>(raw.data()); }
    const xcb_key_press_event_t *event() const
    {
        return reinterpret_cast<const xcb_key_press_event_t *>(raw.data());
    }
    bool press() const { return (event()->response_type & 0x7f) == XCB_KEY_PRESS; }
    // The toolkit's event made from it: the same kind, key code and time.
    bool is(const QKeyEvent &key) const
    {
        const bool pressed = key.type() == QEvent::KeyPress || key.type() == QEvent::ShortcutOverride;
        return pressed == press() && key.nativeScanCode() == event()->detail &&
               quint32(key.timestamp()) == event()->time;
    }
};

// Whether a modal window blocks the window: the toolkit drops the keys it reads for it. While a
// popup of the program is open (a menu, a combo box's list, a completer's or a lookup's list, a
// calendar) nothing is blocked: the toolkit hands every key to the popup, whichever window it was
// read at and whatever modal window is up (a file dialog's name completer has no parent, so its
// list belongs to no window the dialog is modal over).
bool blocked(const QWindow *window)
{
    if (QApplication::activePopupWidget())
        return false;
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || modal == window || modal->isAncestorOf(window, QWindow::IncludeTransients))
        return false;
    if (modal->modality() == Qt::ApplicationModal)
        return true;
    // A window-modal one blocks the windows it belongs to.
    for (const QWindow *w = window; w; w = w->parent() ? w->parent() : w->transientParent())
        for (const QWindow *m = modal; m; m = m->parent() ? m->parent() : m->transientParent())
            if (m == w)
                return true;
    return false;
}

// The window the keys go to now: the toolkit's focus window, or, where that is a popup gone (a
// popup takes the keys without the window system moving the keyboard), the active window.
QWindow *keysGoTo()
{
    QWindow *focus = QGuiApplication::focusWindow();
    if (focus && focus->isVisible())
        return focus;
    if (QWidget *active = QApplication::activeWindow())
        return active->windowHandle();
    return focus;
}

bool takesKeys(const QWindow *window)
{
    return window && window->isVisible() && !blocked(window);
}

class Queue : public QObject, public QAbstractNativeEventFilter
{
public:
    static Queue *instance(bool create)
    {
        static Queue *queue = nullptr;
        static bool tried = false;
        if (!queue && create && !tried && qApp) {
            tried = true;
            auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection())
                queue = new Queue(x11->connection());
        }
        return queue;
    }

    // A window comes up that the keys typed from now on are for: those the toolkit has not yet
    // handed to a window are kept for it, ahead of any kept already (they were typed first).
    void holdFor(QWindow *window)
    {
        if (window == keysGoTo())
            return; // it has the keyboard: the keys go there
        m_waitingFor = window;
        m_waitTimer.start(kWindowWaitMs);
        m_queue.insert(m_queue.begin(), m_unseen.begin(), m_unseen.end());
        m_stale.insert(m_stale.end(), m_unseen.begin(), m_unseen.end());
        m_unseen.clear();
        m_retry.start();
    }

    bool holding() const { return !m_queue.empty() || m_inFlight || m_waitingFor; }

protected:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_CLIENT_MESSAGE) {
            const auto *client = static_cast<const xcb_client_message_event_t *>(message);
            if (client->window != m_marker || client->type != m_atom)
                return false;
            deliveredAgain();
            return true;
        }
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT)
            return grabbedOrLetGo(static_cast<const xcb_focus_in_event_t *>(message));
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        Key key;
        std::memcpy(key.raw.data(), event, key.raw.size());
        const bool synthetic = event->response_type & 0x80;
        if (synthetic) {
            // Keys sent again come back as the window system sends them on (another program's sent
            // keys go on as they came).
            if (m_inFlight)
                m_unseen.push_back(key);
            return false;
        }
        readRepeat(reinterpret_cast<xcb_key_press_event_t *>(event));
        std::memcpy(key.raw.data(), event, key.raw.size());
        if (holding() || !isWindowOfTheProgram(key.event()->event)) {
            // (A key for a window the program no longer has, the toolkit drops unseen: a menu's,
            // gone as the Enter before it chose an entry. It is kept as a key for a hidden window.)
            m_queue.push_back(key);
            m_retry.start();
            return true;
        }
        m_unseen.push_back(key);
        return false;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->windowModality() != Qt::NonModal &&
                widget->windowType() != Qt::Popup && widget->windowHandle())
                holdFor(widget->windowHandle());
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->nativeScanCode() == 0)
            return false; // one the program sends itself
        // The toolkit reads a window-system key first at its window (a press, before that, with the
        // shortcut override it asks for), and hands it on from there: it is looked at there once.
        if (!watched->isWindowType())
            return false;
        const bool override = type == QEvent::ShortcutOverride;
        if (type == QEvent::KeyPress && m_override && m_override->is(*key)) {
            // The press after its override: decided with the override.
            const bool kept = m_overrideKept;
            m_override.reset();
            if (!kept)
                return false;
            event->accept();
            return true;
        }
        m_override.reset();
        // A key kept for later that the toolkit hands on all the same is taken here.
        for (auto it = m_stale.begin(); it != m_stale.end(); ++it)
            if (it->is(*key)) {
                if (override)
                    m_override = *it, m_overrideKept = true;
                m_stale.erase(it);
                event->accept();
                return true;
            }
        const auto seen =
            std::find_if(m_unseen.begin(), m_unseen.end(), [key](const Key &k) { return k.is(*key); });
        if (seen == m_unseen.end())
            return false;
        if (override)
            m_override = *seen, m_overrideKept = false;
        auto *window = static_cast<QWindow *>(watched);
        if (override ? takesKeys(window) : window->isVisible()) {
            // (Keys before it that it never read went elsewhere: an input method took them.)
            m_unseen.erase(m_unseen.begin(), std::next(seen));
            return false;
        }
        // A key for a window that a modal window blocks, or that is gone: the toolkit would drop
        // it. It is kept with all that came after it until a window can take them.
        m_overrideKept = true;
        m_stale.insert(m_stale.end(), std::next(seen), m_unseen.end());
        m_queue.insert(m_queue.begin(), seen, m_unseen.end());
        m_unseen.clear();
        m_retry.start();
        event->accept();
        return true;
    }

private:
    explicit Queue(xcb_connection_t *connection) : QObject(qApp), m_connection(connection)
    {
        const QByteArray name("OSTREL_KEYS_SENT_AGAIN");
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, name.size(), name.constData()), nullptr);
        if (atom) {
            m_atom = atom->atom;
            free(atom);
        }
        const xcb_setup_t *setup = xcb_get_setup(connection);
        xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
        m_marker = xcb_generate_id(connection);
        xcb_create_window(connection, 0, m_marker, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(connection);
        m_waitTimer.setSingleShot(true);
        connect(&m_waitTimer, &QTimer::timeout, this, [this] {
            m_waitingFor = nullptr;
            sendAgain();
        });
        // While keys are kept, looks again now and then whether a window can take them (the window
        // system's notice comes through the toolkit's signal; this is the net under it).
        m_retry.setInterval(50);
        connect(&m_retry, &QTimer::timeout, this, &Queue::sendAgain);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Queue::sendAgain);
        QCoreApplication::instance()->installNativeEventFilter(this);
        qApp->installEventFilter(this);
    }

    // A popup of the program (a lookup's list, a menu, a combo box's list) takes the keyboard by a grab
    // while it is open, and the toolkit hands it the keys whichever window of the program the window
    // system sends them to. The grab moves no focus: the window that has the keyboard has it again
    // when the grab ends. But the window system tells of a grab and its end as the keyboard going to
    // the popup and back, in its queue behind the keys typed before, and keys typed ahead are read
    // before those notices: the toolkit would then take a notice about a popup long closed (its grab
    // begun while its search waited, say) for the keyboard going to it, make the closed popup the
    // window the keys go to and the active one, and the field the typist was in would lose the
    // keyboard and the keys after it. So the notices of a grab and of its end are passed over.
    static bool grabbedOrLetGo(const xcb_focus_in_event_t *focus)
    {
        return focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB;
    }

    // Whether the X window is one of the program's windows still there: the window system sends a
    // key to the window that had the keyboard as it was typed, which may be gone by the time the
    // program reads it.
    static bool isWindowOfTheProgram(xcb_window_t id)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(windows.cbegin(), windows.cend(), [id](const QWindow *window) {
            return window->handle() && xcb_window_t(window->winId()) == id;
        });
    }

    // A key let go too soon after its press for any keyboard to repeat it was let go by the typist:
    // its time moves back past the toolkit's window, so that a press of the same key right after it
    // is read as a key of its own.
    void readRepeat(xcb_key_press_event_t *key)
    {
        Down &down = m_down[key->detail];
        if ((key->response_type & 0x7f) == XCB_KEY_PRESS) {
            const bool repeated = down.mayRepeat && key->time - down.released <= kToolkitRepeatMs;
            if (!repeated)
                down.since = key->time;
            down.mayRepeat = false;
            return;
        }
        down.released = key->time;
        down.mayRepeat = key->time - down.since >= kShortestRepeatDelayMs;
        if (!down.mayRepeat && key->time > kToolkitRepeatMs)
            key->time -= kToolkitRepeatMs + 1;
    }

    // The kept keys go to the window that has the keyboard once it can take them: through the window
    // system, so that the toolkit reads them as the keys typed (shortcuts, popups and all), followed
    // by a message of the program's own that tells when they are all back.
    void sendAgain()
    {
        if (m_inFlight)
            return;
        QWindow *to = keysGoTo();
        if (m_waitingFor && (!m_waitingFor->isVisible() || to == m_waitingFor)) {
            m_waitingFor = nullptr;
            m_waitTimer.stop();
        }
        if (m_queue.empty()) {
            if (!m_waitingFor)
                m_retry.stop();
            return;
        }
        if (m_waitingFor || !takesKeys(to) || !to->handle())
            return;
        m_retry.stop();
        m_stale.clear(); // the toolkit has read every key it had by now
        const xcb_window_t window = xcb_window_t(to->winId());
        for (Key &key : m_queue) {
            key.event()->response_type &= 0x7f;
            key.event()->event = window;
            key.event()->child = XCB_NONE;
            xcb_send_event(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT, key.raw.data());
        }
        m_queue.clear();
        m_inFlight = true;
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_marker;
        message.type = m_atom;
        xcb_send_event(m_connection, false, m_marker, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

    void deliveredAgain()
    {
        m_inFlight = false;
        if (!m_queue.empty())
            m_retry.start();
    }

    struct Down
    {
        xcb_timestamp_t since = 0;    // pressed (the first press of a key held down)
        xcb_timestamp_t released = 0; // last let go
        bool mayRepeat = false;       // held long enough to be repeated
    };

    xcb_connection_t *m_connection;
    xcb_window_t m_marker = XCB_NONE;
    xcb_atom_t m_atom = XCB_NONE;
    std::deque<Key> m_unseen;      // handed to the toolkit, not yet seen reaching a window
    std::deque<Key> m_queue;       // kept, in the order typed
    std::deque<Key> m_stale;       // kept, and still on their way through the toolkit
    std::optional<Key> m_override; // the press whose shortcut override was read last
    bool m_overrideKept = false;   // and kept
    bool m_inFlight = false;       // kept keys sent again, not all back
    QPointer<QWindow> m_waitingFor;
    QTimer m_waitTimer;
    QTimer m_retry;
    std::array<Down, 256> m_down;
};

} // namespace

void install()
{
    if (Queue *queue = Queue::instance(true)) {
        // Installed again, it sees the keys before every filter installed so far.
        qApp->removeEventFilter(queue);
        qApp->installEventFilter(queue);
    }
}

void holdFor(QWidget *window)
{
    if (Queue *queue = Queue::instance(true); queue && window && window->windowHandle())
        queue->holdFor(window->windowHandle());
}

bool holding()
{
    const Queue *queue = Queue::instance(false);
    return queue && queue->holding();
}

#else // no X window system: nothing to hold

void install()
{
}
void holdFor(QWidget *)
{
}
bool holding()
{
    return false;
}

#endif

} // namespace KeyQueue
