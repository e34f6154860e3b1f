#include "WindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace WindowKeys {

namespace {

const char *const kCancelButton = "ostrelCancelButton";

bool isPlain(const QKeyEvent *key)
{
    return !(key->modifiers() & ~Qt::KeypadModifier);
}

bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && isPlain(key);
}

class KeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            notePopupEscape(static_cast<QKeyEvent *>(event));
            return QObject::eventFilter(watched, event);
        }
        if (event->type() == QEvent::KeyPress && isEscapeOfClosedPopup(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto *receiver = static_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && isPlain(key))
            return pressCancel(receiver, key);
        if (!isEnter(key))
            return QObject::eventFilter(watched, event);
        // A key nobody takes goes on from the widget it was given to, parent by parent, up to its
        // window: the first receiver is where the user pressed it.
        if (event != m_event || !m_last || m_last->parentWidget() != receiver)
            m_first = receiver;
        m_event = event;
        m_last = receiver;
        if (!receiver->isWindow())
            return QObject::eventFilter(watched, event);
        m_event = nullptr;
        auto *button = qobject_cast<QAbstractButton *>(m_first.data());
        if (key->isAutoRepeat() || !button || button == receiver || button->isCheckable() ||
            !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)) ||
            button != receiver->focusWidget() || !button->isVisible() || !button->isEnabled())
            return QObject::eventFilter(watched, event);
        key->accept();
        button->click();
        return true;
    }

private:
    // Esc pressed while a popup is open (a combo box's or a lookup's list, a completer, a calendar, a
    // menu) is the popup's alone. A combo box's list closes already at the key's shortcut override,
    // and the press itself would then go to the field under it and on to its window: the dialog
    // would close with the list, and what was typed in it would be lost. So the press of an Esc
    // whose override came while a popup was open, that popup gone since, goes nowhere.
    void notePopupEscape(const QKeyEvent *key)
    {
        // (Noted while the popup is open: the override goes on to the widgets under it.)
        if (QWidget *popup = QApplication::activePopupWidget();
            popup && key->key() == Qt::Key_Escape && isPlain(key) && !key->isAutoRepeat())
            m_escape = {popup, key->timestamp(), key->nativeScanCode()};
    }
    // (Every press ends what the override before it noted.)
    bool isEscapeOfClosedPopup(const QKeyEvent *key)
    {
        const PopupEscape noted = std::exchange(m_escape, {});
        return noted.popup && !noted.popup->isVisible() && key->key() == Qt::Key_Escape &&
               key->timestamp() == noted.time && key->nativeScanCode() == noted.code;
    }

    // Esc reaches the window that names a cancel button only when nothing inside it took the key.
    static bool pressCancel(QWidget *receiver, QKeyEvent *key)
    {
        auto *button = qvariant_cast<QAbstractButton *>(receiver->property(kCancelButton));
        if (!button || key->isAutoRepeat() || !button->isVisible() || !button->isEnabled())
            return false;
        key->accept();
        button->click();
        return true;
    }

    const QEvent *m_event = nullptr; // the Enter on its way up
    QPointer<QWidget> m_first;       // the widget it was given to
    QPointer<QWidget> m_last;        // the widget it reached last
    struct PopupEscape
    {
        QPointer<QWidget> popup; // open as the override of an Esc came
        quint64 time = 0;        // the key's
        quint32 code = 0;
    };
    PopupEscape m_escape;
};

} // namespace

void install()
{
    static QPointer<KeyFilter> filter;
    if (filter || !qApp)
        return;
    filter = new KeyFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace WindowKeys

void WindowKeys::setCancelButton(QWidget *window, QAbstractButton *button)
{
    window->setProperty(kCancelButton, QVariant::fromValue(button));
}
