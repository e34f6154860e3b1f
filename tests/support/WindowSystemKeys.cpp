#include "WindowSystemKeys.h"
#include "KeyQueue.h"
#include "WindowWait.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTest>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QList>
#include <QVector>

#ifdef OSTREL_HAVE_XTEST
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#endif

namespace WindowSystemKeys {

#ifdef OSTREL_HAVE_XTEST

namespace {

constexpr quint32 kShiftKeysym = 0xffe1;

// The X keysym of a key of Qt's, 0 for none.
quint32 keysymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32(key - Qt::Key_A + 'a');
    if (key >= 0x20 && key < 0x7f)
        return quint32(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 0xffbe + quint32(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_Shift:
        return kShiftKeysym;
    case Qt::Key_Control:
        return 0xffe3;
    case Qt::Key_Alt:
        return 0xffe9;
    default:
        return 0;
    }
}

// The keyboard's map of an X server: which key code gives a keysym, and whether with Shift.
class KeyMap
{
public:
    explicit KeyMap(xcb_connection_t *connection)
    {
        const xcb_setup_t *setup = xcb_get_setup(connection);
        m_minCode = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
        if (!mapping)
            return;
        m_perCode = mapping->keysyms_per_keycode;
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int length = xcb_get_keyboard_mapping_keysyms_length(mapping);
        m_keysyms.reserve(length);
        for (int i = 0; i < length; ++i)
            m_keysyms << keysyms[i];
        free(mapping);
    }
    bool read() const { return m_perCode > 0; }
    int perCode() const { return m_perCode; }

    // A key code that gives no keysym at all; 0 when every one gives one.
    xcb_keycode_t spareCode() const
    {
        for (int code = m_keysyms.size() / m_perCode - 1; code >= 0; --code) {
            bool spare = true;
            for (int level = 0; level < m_perCode && spare; ++level)
                spare = m_keysyms.at(code * m_perCode + level) == 0;
            if (spare)
                return xcb_keycode_t(m_minCode + code);
        }
        return 0;
    }
    // The keysym that a key code gives now, with Shift and without.
    void assign(xcb_keycode_t code, quint32 keysym)
    {
        for (int level = 0; level < m_perCode; ++level)
            m_keysyms[(code - m_minCode) * m_perCode + level] = level < 2 ? keysym : 0;
    }

    // The key code and whether Shift gives the keysym; code 0 when no key gives it.
    std::pair<xcb_keycode_t, bool> keyFor(quint32 keysym) const
    {
        for (int level = 0; level < 2 && level < m_perCode; ++level)
            for (int code = 0; code * m_perCode < m_keysyms.size(); ++code)
                if (m_keysyms.at(code * m_perCode + level) == keysym)
                    return {xcb_keycode_t(m_minCode + code), level == 1};
        return {0, false};
    }

    // A stroke as a finger types it: the modifiers held (Shift too where the keysym needs it), the key
    // down and up, the modifiers let go in the other order; each a key code and whether it goes down.
    // Empty when the keyboard lacks one of them.
    QList<std::pair<xcb_keycode_t, bool>> stroke(quint32 keysym, Qt::KeyboardModifiers modifiers) const
    {
        const auto [code, shifted] = keysym ? keyFor(keysym) : std::pair<xcb_keycode_t, bool>{};
        if (shifted)
            modifiers |= Qt::ShiftModifier;
        QList<xcb_keycode_t> held;
        for (const auto &[modifier, heldKey] :
             {std::pair{Qt::ControlModifier, Qt::Key_Control}, std::pair{Qt::AltModifier, Qt::Key_Alt},
              std::pair{Qt::ShiftModifier, Qt::Key_Shift}})
            if (modifiers & modifier)
                held << keyFor(keysymOf(heldKey)).first;
        if (!code || held.contains(0))
            return {};
        QList<std::pair<xcb_keycode_t, bool>> events;
        for (const xcb_keycode_t modifier : std::as_const(held))
            events.append({modifier, true});
        events.append({code, true});
        events.append({code, false});
        for (auto it = held.crbegin(); it != held.crend(); ++it)
            events.append({*it, false});
        return events;
    }

private:
    int m_minCode = 0;
    int m_perCode = 0;
    QVector<quint32> m_keysyms;
};

// The keysym a character types: "\r" Enter, "\t" Tab; 0 for none.
quint32 keysymOfChar(QChar c)
{
    if (c == QLatin1Char('\r'))
        return keysymOf(Qt::Key_Return);
    if (c == QLatin1Char('\t'))
        return keysymOf(Qt::Key_Tab);
    const char16_t u = c.unicode();
    if ((u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u <= 0xff)) // Latin-1's keysyms are its codes
        return u;
    if (u >= 0x100 && !c.isSurrogate())
        return 0x01000000 | u; // the keysym of a Unicode character
    return 0;
}

// The program's connection to the X server, the keyboard's map, and a window of our own to which
// a message goes after each key: the server sends events to one program in the order it made
// them, so once that message has come back the key has come before it (or gone to another
// program's window).
class Keyboard : public QAbstractNativeEventFilter
{
public:
    static Keyboard *instance()
    {
        static Keyboard *keyboard = nullptr;
        static bool tried = false;
        if (!tried) {
            tried = true;
            auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            if (x11 && x11->connection()) {
                keyboard = new Keyboard(x11->connection());
                if (!keyboard->m_ready) {
                    delete keyboard;
                    keyboard = nullptr;
                }
            }
        }
        return keyboard;
    }

    const KeyMap &map() const { return m_map; }

    void send(xcb_keycode_t code, bool press, bool wait = true)
    {
        if (press)
            ++m_pressesSent;
        xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        if (wait)
            waitForDelivery();
        else
            xcb_flush(m_connection);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (event->response_type == XCB_KEY_PRESS) // (the server's own, not a key a program sent on)
            ++m_presses;
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        if (client->window != m_marker || client->type != m_atom)
            return false;
        m_delivered = client->data.data32[0];
        for (const auto &[serial, loop] : m_waiting)
            if (serial <= m_delivered)
                loop->quit();
        return true;
    }

private:
    explicit Keyboard(xcb_connection_t *connection) : m_connection(connection), m_map(connection)
    {
        const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection, &xcb_test_id);
        if (!xtest || !xtest->present || !m_map.read())
            return;
        const xcb_setup_t *setup = xcb_get_setup(connection);

        const QByteArray name("OSTREL_KEY_DELIVERED");
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, name.size(), name.constData()), nullptr);
        if (!atom)
            return;
        m_atom = atom->atom;
        free(atom);
        xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
        m_marker = xcb_generate_id(connection);
        xcb_create_window(connection, 0, m_marker, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // A key the program is slow to let go of (a press that opens a dialog that waits) must not
        // repeat.
        const uint32_t repeatOff = XCB_AUTO_REPEAT_MODE_OFF;
        xcb_change_keyboard_control(connection, XCB_KB_AUTO_REPEAT_MODE, &repeatOff);
        xcb_flush(connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_ready = true;
    }

public:
    // Sends the marker after what went before and runs the program's events until it is back.
    void waitForDelivery()
    {
        const quint32 serial = ++m_sent;
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_marker;
        message.type = m_atom;
        message.data.data32[0] = serial;
        xcb_send_event(m_connection, false, m_marker, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
        if (m_delivered < serial) {
            // (A key typed while this one is handled, from a dialog it opened, waits in a loop of
            // its own inside this one.)
            QEventLoop loop;
            m_waiting.append({serial, &loop});
            QTimer::singleShot(WindowWait::kCeilingMs, &loop, &QEventLoop::quit);
            loop.exec();
            m_waiting.removeIf([&loop](const auto &waiting) { return waiting.second == &loop; });
            if (m_delivered < serial)
                qWarning("the X server did not hand a key on within %d s", WindowWait::kCeilingMs / 1000);
        }
        // The server gave keys to a window of another program, or to none: the user's keys would
        // have been lost there too. Said in the test's log, so that a failure it causes tells why.
        if (m_presses < m_pressesSent) {
            const QWindow *focus = QGuiApplication::focusWindow();
            qWarning("%u key(s) went to no window of the program: the X server's keyboard is on window 0x%x, "
                     "the program's focus window is %s (0x%llx)",
                     unsigned(m_pressesSent - m_presses), unsigned(inputFocus()),
                     focus ? qPrintable(focus->objectName()) : "none",
                     focus ? qulonglong(focus->winId()) : 0ULL);
            m_pressesSent = m_presses;
        }
        // Keys the program keeps for a window that has not the keyboard yet are typed: they have come
        // once the program has given them to it. (With no window of the program left, as after the
        // key that closed the last one, nothing takes them.)
        if (KeyQueue::holding())
            (void)WindowWait::until([] { return !KeyQueue::holding() || !WindowWait::windowForKeys(); },
                                    QStringLiteral("the keys the program kept for a window to be typed"));
        // What the key posted (a popup asked to show itself, the focus moved on) runs now.
        QCoreApplication::processEvents();
    }

    void flush() { xcb_flush(m_connection); }

    // A key for the keysym: the keyboard's own, else a spare key code given it, as a typing tool types
    // a character no key of the keyboard has (中, as an input method would give it). The program has
    // read the new map when this returns. False when no key code is spare.
    bool keyFor(quint32 keysym)
    {
        if (m_map.keyFor(keysym).first)
            return true;
        if (!m_spare)
            m_spare = m_map.spareCode();
        if (!m_spare)
            return false;
        QVector<xcb_keysym_t> keysyms(m_map.perCode(), 0);
        for (int level = 0; level < 2 && level < keysyms.size(); ++level)
            keysyms[level] = keysym;
        xcb_change_keyboard_mapping(m_connection, 1, m_spare, quint8(keysyms.size()), keysyms.constData());
        m_map.assign(m_spare, keysym);
        waitForDelivery();
        return true;
    }

    // The keyboard to whichever window is under the pointer, at the server's time.
    void dropFocus()
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                            XCB_CURRENT_TIME);
        waitForDelivery();
    }

    // The window that has the keyboard in the X server (0: none, 1: whichever is under the pointer).
    xcb_window_t inputFocus() const
    {
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
        free(reply);
        return focus;
    }

private:
    xcb_connection_t *m_connection;
    bool m_ready = false;
    quint32 m_presses = 0;     // key presses the server gave the program's windows
    quint32 m_pressesSent = 0; // key presses sent
    KeyMap m_map;
    xcb_keycode_t m_spare = 0; // the key code that types the characters the keyboard has no key for
    xcb_atom_t m_atom = XCB_NONE;
    xcb_window_t m_marker = XCB_NONE;
    quint32 m_sent = 0;
    quint32 m_delivered = 0;
    QList<std::pair<quint32, QEventLoop *>> m_waiting;
};

} // namespace

bool available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && Keyboard::instance();
}

bool send(Qt::Key key, bool press, bool wait)
{
    Keyboard *keyboard = Keyboard::instance();
    const quint32 keysym = keysymOf(key);
    const auto [code, shifted] =
        keyboard && keysym ? keyboard->map().keyFor(keysym) : std::pair<xcb_keycode_t, bool>{};
    if (!code)
        return false;
    keyboard->send(code, press, wait);
    return true;
}

void waitForKeys()
{
    if (Keyboard *keyboard = Keyboard::instance())
        keyboard->waitForDelivery();
}

namespace {

bool typeStroke(Keyboard *keyboard, quint32 keysym, Qt::KeyboardModifiers modifiers, bool wait)
{
    const auto events = keyboard->map().stroke(keysym, modifiers);
    for (const auto &[code, press] : events)
        keyboard->send(code, press, wait);
    return !events.isEmpty();
}

bool typeOne(Keyboard *keyboard, QChar c, bool wait)
{
    const quint32 keysym = keysymOfChar(c);
    return keysym && keyboard->keyFor(keysym) && typeStroke(keyboard, keysym, {}, wait);
}

} // namespace

bool typeChar(QChar c)
{
    Keyboard *keyboard = Keyboard::instance();
    if (!keyboard || !typeOne(keyboard, c, false))
        return false;
    keyboard->waitForDelivery();
    return true;
}

bool typeAhead(const QString &text)
{
    Keyboard *keyboard = Keyboard::instance();
    if (!keyboard)
        return false;
    for (const QChar c : text)
        if (!typeOne(keyboard, c, false))
            return false;
    keyboard->flush();
    return true;
}

bool keyAhead(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    Keyboard *keyboard = Keyboard::instance();
    return keyboard && typeStroke(keyboard, keysymOf(key), modifiers, false);
}

bool typeAsAnotherProgram(const QList<QKeyCombination> &keys)
{
    // (Its own connection: the program's may be busy, and this may run in a thread of its own.)
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool typed = !xcb_connection_has_error(connection);
    const xcb_query_extension_reply_t *xtest =
        typed ? xcb_get_extension_data(connection, &xcb_test_id) : nullptr;
    typed = typed && xtest && xtest->present;
    const KeyMap map(connection);
    for (const QKeyCombination &key : keys) {
        const auto events = typed ? map.stroke(keysymOf(key.key()), key.keyboardModifiers())
                                  : QList<std::pair<xcb_keycode_t, bool>>{};
        typed = typed && !events.isEmpty();
        for (const auto &[code, press] : events)
            xcb_test_fake_input(connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
    }
    // A request answered comes after every key before it: the server has taken them all.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return typed;
}

QList<QKeyCombination> keysOf(const QString &text)
{
    QList<QKeyCombination> keys;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            keys << QKeyCombination(Qt::Key_Return);
        else if (c == QLatin1Char('\t'))
            keys << QKeyCombination(Qt::Key_Tab);
        else if (c.isUpper() && c.unicode() < 0x7f)
            keys << QKeyCombination(Qt::ShiftModifier, Qt::Key(c.unicode()));
        else
            keys << QKeyCombination(Qt::Key(c.toUpper().unicode()));
    }
    return keys;
}

bool typePathAhead(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && keyAhead(Qt::Key_A, Qt::ControlModifier) && typeAhead(path);
}

bool dropKeyboard()
{
    Keyboard *keyboard = Keyboard::instance();
    if (!keyboard)
        return false;
    keyboard->dropFocus();
    return true;
}

bool hasKeyboard(const QWidget *window)
{
    Keyboard *keyboard = Keyboard::instance();
    return keyboard && window && window->isVisible() &&
           keyboard->inputFocus() == xcb_window_t(window->winId());
}

#else // without the XTEST headers the keys go through Qt's test events

bool available()
{
    return false;
}
bool send(Qt::Key, bool, bool)
{
    return false;
}
void waitForKeys()
{
}
bool typeChar(QChar)
{
    return false;
}
bool typeAhead(const QString &)
{
    return false;
}
bool keyAhead(Qt::Key, Qt::KeyboardModifiers)
{
    return false;
}
bool typeAsAnotherProgram(const QList<QKeyCombination> &)
{
    return false;
}
QList<QKeyCombination> keysOf(const QString &)
{
    return {};
}
bool typePathAhead(const QString &)
{
    return false;
}
bool dropKeyboard()
{
    return false;
}
bool hasKeyboard(const QWidget *)
{
    return false;
}

#endif

std::unique_ptr<QTimer> whenAFileDialogTakesKeys(std::function<void(QFileDialog *)> type)
{
    auto typist = std::make_unique<QTimer>();
    typist->setInterval(10);
    QTimer *timer = typist.get();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, type = std::move(type)] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!files || !WindowWait::takesKeys(files))
            return;
        timer->stop();
        type(files);
    });
    typist->start();
    return typist;
}

} // namespace WindowSystemKeys
