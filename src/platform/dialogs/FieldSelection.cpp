#include "FieldSelection.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>

namespace FieldSelection {

namespace {

const char *const kKeepsCaret = "ostrelKeepsCaret";
const char *const kLeftAt = "ostrelKeyboardLeftAt";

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

// Selects what Tab selects in the field; false for a widget that is no such field.
bool selectAsTab(QWidget *widget)
{
    if (widget->property(kKeepsCaret).toBool())
        return false;
    // A spin box's or combo box's own line: the box decides.
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            return selectAsTab(spin);
        if (!edit->inputMask().isEmpty())
            edit->home(false);
        else
            edit->selectAll();
        return true;
    }
    if (qobject_cast<QDateTimeEdit *>(widget))
        return false;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
        spin->selectAll();
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->isEditable() && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
        return true;
    }
    return false;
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
            focusLeaves(widget);
            break;
        case QEvent::FocusIn:
            focusComes(widget, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::KeyPress:
            keyComes(widget);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Qt moves the focus first and then tells the widget that lost it: the focus widget is already
    // the one it goes to (none when it leaves the program's windows).
    void focusLeaves(QWidget *widget)
    {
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
        // Tab, Shift+Tab and a shortcut select through Qt already; a click, a popup list closing and
        // the menu bar leave the caret as it is.
        if (reason != Qt::OtherFocusReason && reason != Qt::ActiveWindowFocusReason)
            return;
        QWidget *window = userWindow(field);
        const bool comingIn = reason == Qt::ActiveWindowFocusReason || !from || userWindow(from) != window;
        if (comingIn && leftAt(window) == field)
            return;
        selectAsTab(field);
    }

    // A key that reaches a window before it is the active one: the keyboard comes in there now.
    void keyComes(QWidget *receiver)
    {
        QWidget *top = receiver->window();
        if (top == QApplication::activeWindow() || receiver == QApplication::focusWidget() ||
            receiver->property(kKeepsCaret).toBool())
            return;
        QWidget *window = userWindow(receiver);
        if (leftAt(window) == receiver)
            return;
        if (selectAsTab(receiver))
            setLeftAt(window, receiver);
    }

    QPointer<QWidget> m_from; // the widget the focus is moving from, until the focus arrives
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

} // namespace FieldSelection
