#include "FieldSelection.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>

namespace FieldSelection {

namespace {

const char *const kKeepsCaret = "ostrelKeepsCaret";
const char *const kLeftAt = "ostrelKeyboardLeftAt";
const char *const kToComplete = "ostrelTextToComplete";

// The window as the user sees it: a child window of the main window counts as one.
QWidget *userWindow(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
            return w;
    return nullptr;
}

QWidget *leftAt(QWidget *window)
{
    return window ? qvariant_cast<QPointer<QWidget>>(window->property(kLeftAt)).data() : nullptr;
}

void setLeftAt(QWidget *window, QWidget *field)
{
    if (window)
        window->setProperty(kLeftAt, QVariant::fromValue(QPointer<QWidget>(field)));
}

// Selects what Tab selects in the field; false for a widget that is no such field, or one that
// takes no typing now (read-only in browse mode: it is selected when a mode change opens it).
bool selectAsTab(QWidget *widget)
{
    if (widget->property(kKeepsCaret).toBool())
        return false;
    // A spin box's or combo box's own line: the box decides.
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            return selectAsTab(spin);
        if (edit->isReadOnly())
            return false;
        const QString toComplete = edit->property(kToComplete).toString();
        if (!toComplete.isEmpty() && toComplete == edit->text())
            edit->end(false);
        else if (!edit->inputMask().isEmpty())
            edit->home(false);
        else
            edit->selectAll();
        return true;
    }
    if (qobject_cast<QDateTimeEdit *>(widget))
        return false;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
        if (spin->isReadOnly())
            return false;
        spin->selectAll();
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->isEditable() && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
        return true;
    }
    return false;
}

// What the field shows (a spin box's or combo box's text).
QString shownText(const QWidget *field)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(field))
        return spin->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(field))
        return combo->currentText();
    return QString();
}

bool isModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

class Rule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusOut:
            focusLeaves(widget, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusIn:
            focusComes(widget, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::KeyPress:
            keyComes(widget, static_cast<QKeyEvent *>(event));
            break;
        case QEvent::MouseButtonPress:
            m_keyText.clear();
            if (m_entered && (widget == m_entered || m_entered->isAncestorOf(widget)))
                m_entered = nullptr; // a click puts the caret where it lands
            break;
        case QEvent::ReadOnlyChange:
            becomesEditable(widget);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A mode change put the keyboard into the field: what it holds is selected, and again at the first
    // key when the window has put another text there since.
    void enter(QWidget *field)
    {
        if (!selectAsTab(field))
            return;
        m_entered = field;
        m_enteredText = shownText(field);
    }

    // Qt moves the focus first and then tells the widget that lost it: the focus widget is already
    // the one it goes to (none when it leaves the program's windows).
    void focusLeaves(QWidget *widget, Qt::FocusReason reason)
    {
        if (widget == m_entered && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_entered = nullptr;
        QWidget *now = QApplication::focusWidget();
        if (now == widget)
            return; // a popup list or menu has the keys for a moment; the field keeps the focus
        m_from = now ? widget : nullptr;
        if (!now || userWindow(now) != userWindow(widget))
            setLeftAt(userWindow(widget), widget);
    }

    void focusComes(QWidget *field, Qt::FocusReason reason)
    {
        QWidget *from = m_from;
        m_from = nullptr;
        const QString keyText = m_keyText;
        m_keyText.clear();
        // Tab, Shift+Tab and a shortcut select through Qt already; a click, a popup list closing and
        // the menu bar leave the caret as it is.
        if (reason != Qt::OtherFocusReason && reason != Qt::ActiveWindowFocusReason)
            return;
        QWidget *window = userWindow(field);
        const bool comingIn = reason == Qt::ActiveWindowFocusReason || !from || userWindow(from) != window;
        if (comingIn && leftAt(window) == field)
            return;
        // An editor laid over a cell or a field by the key that opens it holds that key: the caret
        // stays after it, as its opener put it.
        if (!keyText.isEmpty() && shownText(field) == keyText)
            return;
        selectAsTab(field);
    }

    void keyComes(QWidget *receiver, const QKeyEvent *key)
    {
        if (isModifier(key->key()))
            return;
        m_keyText = key->text().trimmed();
        // A key that reaches a window before it is the active one: the keyboard comes in there now.
        if (receiver->window() != QApplication::activeWindow() && receiver != QApplication::focusWidget() &&
            !receiver->property(kKeepsCaret).toBool()) {
            QWidget *window = userWindow(receiver);
            if (leftAt(window) != receiver && selectAsTab(receiver))
                setLeftAt(window, receiver);
        }
        // The first key in a field the keyboard was put into: a text the window put there after
        // that step (增加 proposing a code in the field made editable) is what the key replaces.
        if (QWidget *field = m_entered; field && (receiver == field || field->isAncestorOf(receiver) ||
                                                  receiver->focusProxy() == field)) {
            m_entered = nullptr;
            if (shownText(field) != m_enteredText)
                selectAsTab(field);
        }
    }

    // A mode change makes the field that has the keyboard editable (修改 with the cursor already in
    // the read-only code): the keyboard is put there by the window's step, as it would be by a move.
    void becomesEditable(QWidget *field)
    {
        QWidget *holder = field->window()->focusWidget();
        if (holder != field && !(holder && holder == field->parentWidget()))
            return;
        const auto *edit = qobject_cast<QLineEdit *>(field);
        const auto *spin = qobject_cast<QAbstractSpinBox *>(field);
        if ((edit && !edit->isReadOnly()) || (spin && !spin->isReadOnly()))
            enter(holder);
    }

    QPointer<QWidget> m_from;    // the widget the focus is moving from, until the focus arrives
    QPointer<QWidget> m_entered; // the field a step put the keyboard into, until its first key
    QString m_keyText;           // the text of the key being handled, until the focus moves
    QString m_enteredText;       // what it showed then
};

} // namespace

void install()
{
    static QPointer<Rule> rule;
    if (rule || !qApp)
        return;
    rule = new Rule(qApp);
    qApp->installEventFilter(rule);
}

void keepCaret(QWidget *field)
{
    field->setProperty(kKeepsCaret, true);
}

void proposeToComplete(QLineEdit *field)
{
    field->setProperty(kToComplete, field->text());
    if (field->hasFocus())
        field->end(false);
}

} // namespace FieldSelection
