#include "WindowMnemonics.h"
#include "MessageDialogs.h"
#include "KeyQueue.h"
#include "WindowActivation.h"
#include "FieldSelection.h"
#include "FocusKeeper.h"
#include "WindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>

namespace WindowMnemonics {

namespace {

enum class Claim { None, Command, Caption, Toggle };

bool isLetter(int key)
{
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

bool isToggle(const QAbstractButton *button)
{
    return button->isCheckable() || qobject_cast<const QCheckBox *>(button) ||
           qobject_cast<const QRadioButton *>(button);
}

// The first field inside the control that takes the focus from the keyboard.
QWidget *firstFieldOf(QWidget *control)
{
    for (QWidget *next = control->nextInFocusChain(); next && next != control;
         next = next->nextInFocusChain())
        if (control->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return next;
    return nullptr;
}

// The letter a control claims and what kind of claim it is; none for a hidden or disabled control,
// a caption with nowhere to go, or a control that has no caption of its own.
Claim claimOf(QWidget *control, QKeySequence *letter)
{
    if (!control->isVisible() || !control->isEnabled())
        return Claim::None;
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        *letter = QKeySequence::mnemonic(button->text());
        return isToggle(button) ? Claim::Toggle : Claim::Command;
    }
    if (auto *group = qobject_cast<QGroupBox *>(control)) {
        *letter = QKeySequence::mnemonic(group->title());
        if (group->isCheckable())
            return Claim::Toggle;
        return firstFieldOf(group) ? Claim::Caption : Claim::None;
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        const QWidget *buddy = label->buddy();
        if (!buddy || !buddy->isVisible() || !buddy->isEnabled())
            return Claim::None;
        *letter = QKeySequence::mnemonic(label->text());
        return Claim::Caption;
    }
    return Claim::None;
}

// The window whose controls claim letters where `focus` has the keyboard: the child window of the
// main window holding it, else its own window.
QWidget *scopeOf(QWidget *focus)
{
    for (QWidget *w = focus; w && !w->isWindow(); w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub->widget();
    return focus->window();
}

// Whether the control is one of the scope's own: not in another window, nor, for a window holding
// child windows, inside one of them.
bool belongsTo(const QWidget *control, const QWidget *scope)
{
    if (control->window() != scope->window())
        return false;
    for (const QWidget *w = control->parentWidget(); w && w != scope; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow *>(w))
            return false;
    return true;
}

// Where the cursor goes for the control's letter: a group's first field, a label's buddy, the box
// itself.
QWidget *fieldOf(QWidget *control)
{
    if (auto *group = qobject_cast<QGroupBox *>(control); group && !group->isCheckable())
        return firstFieldOf(group);
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->buddy();
    return control;
}

// Whether the cursor is at the control or in the field its caption leads to.
bool holdsFocus(QWidget *control, const QWidget *focus)
{
    if (control == focus || control->isAncestorOf(focus))
        return true;
    const QWidget *field = fieldOf(control);
    return field && (field == focus || field->isAncestorOf(focus));
}

// Top to bottom, then left to right, as the window shows them.
bool readsBefore(const QWidget *a, const QWidget *b)
{
    const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
    const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
}

class MnemonicFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() != Qt::AltModifier || !isLetter(key->key()))
            return QObject::eventFilter(watched, event);
        // The widget the key is delivered to is where the user types (the window's own delivery
        // comes first; its widget gets the key next). It is not always the application's focus
        // widget: under a window manager whose keyboard follows the pointer a window may get keys
        // without ever being told it is active.
        auto *receiver = qobject_cast<QWidget *>(watched);
        if (!receiver || !receiver->isVisible())
            return QObject::eventFilter(watched, event);
        const Choice choice = key->isAutoRepeat() ? Choice() : choose(receiver, key->key());
        if (!choice) {
            // Alt and a letter is a command, never typing: a letter that nothing of the window
            // claims (nor a shortcut, which had the key before) puts no letter into the field.
            if (event->type() == QEvent::KeyPress) {
                key->accept();
                return true;
            }
            return QObject::eventFilter(watched, event);
        }
        // Taken before any shortcut of the window and before the field with the focus, which
        // might read the letter.
        if (event->type() == QEvent::KeyPress)
            trigger(choice);
        key->accept();
        return true;
    }
};

} // namespace

void install()
{
    static QPointer<MnemonicFilter> filter;
    if (filter || !qApp)
        return;
    filter = new MnemonicFilter(qApp);
    qApp->installEventFilter(filter);
    WindowKeys::install();            // Enter on a focused button, in the same windows
    FieldSelection::install();        // a field moved to by a key or a step selects its text, as Tab does
    FocusKeeper::install();           // the keyboard never left nowhere in them
    MessageDialogs::watchTypedKeys(); // a box tells the keys typed in its first moment
    WatchPopups();                    // their menus and lists stay open under the pointer
    KeyQueue::install();              // the keys typed ahead of a window kept for it, ahead of all these
}

Choice choose(QWidget *focus, int key)
{
    if (!focus || !isLetter(key))
        return {};
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
    QWidget *scope = scopeOf(focus);
    if (!scope)
        return {};
    // The buttons, and the captions and boxes, that show the letter.
    QList<QWidget *> commands, fields;
    for (QWidget *control : scope->findChildren<QWidget *>()) {
        QKeySequence claimed;
        const Claim claim = claimOf(control, &claimed);
        if (claim == Claim::None || claimed != pressed || !belongsTo(control, scope))
            continue;
        (claim == Claim::Command ? commands : fields) << control;
    }
    Choice choice;
    if (commands.size() + fields.size() == 1) {
        // The letter of one control acts at once, before the menu bar's.
        choice.control = commands.isEmpty() ? fields.first() : commands.first();
        return choice;
    }
    if (!commands.isEmpty() || !fields.isEmpty()) {
        // Several: each press moves the keyboard to the next of them and acts on none; Space or
        // Enter then acts on the one reached. The fields and boxes come before the buttons, each in
        // the window's order, so that Enter right after the letter starts no command.
        std::stable_sort(fields.begin(), fields.end(), readsBefore);
        std::stable_sort(commands.begin(), commands.end(), readsBefore);
        const QList<QWidget *> controls = fields + commands;
        const auto holding = std::find_if(controls.cbegin(), controls.cend(),
                                          [focus](QWidget *control) { return holdsFocus(control, focus); });
        choice.control = holding == controls.cend()
                             ? controls.first()
                             : controls.at((holding - controls.cbegin() + 1) % controls.size());
        choice.moveOnly = true;
        return choice;
    }
    for (QMenuBar *bar : scope->window()->findChildren<QMenuBar *>()) {
        if (!bar->isVisible() || !belongsTo(bar, scope->window()))
            continue;
        for (QAction *action : bar->actions()) {
            if (action->isVisible() && action->isEnabled() && !action->isSeparator() &&
                QKeySequence::mnemonic(action->text()) == pressed) {
                choice.menu = action;
                choice.menuBar = bar;
                return choice;
            }
        }
    }
    return choice; // the menu bar's letter, if any, is the menu bar's own
}

void trigger(const Choice &choice)
{
    if (choice.menu && choice.menuBar) {
        QMenu *menu = choice.menu->menu();
        if (!menu) {
            // An entry of the bar that is a command of its own (退出(&X)) is carried out, once the
            // key has been taken (it may close the window the key was given to).
            QMetaObject::invokeMethod(choice.menu, &QAction::trigger, Qt::QueuedConnection);
            return;
        }
        // Opened as its own letter opens it: the menu shown with its first entry chosen.
        choice.menuBar->setActiveAction(choice.menu);
        for (QAction *entry : menu->actions()) {
            if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
                menu->setActiveAction(entry);
                break;
            }
        }
        return;
    }
    QWidget *target = choice.control;
    if (!target)
        return;
    if (choice.moveOnly) {
        if (QWidget *field = fieldOf(target))
            field->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (auto *group = qobject_cast<QGroupBox *>(target)) {
        if (group->isCheckable()) {
            group->setChecked(!group->isChecked());
            group->setFocus(Qt::ShortcutFocusReason);
        } else if (QWidget *field = firstFieldOf(group)) {
            field->setFocus(Qt::ShortcutFocusReason);
        }
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(target)) {
        // A box or a radio button is ticked or chosen where the cursor goes, as its click would.
        if (isToggle(button) && button->focusPolicy() != Qt::NoFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        // Clicked now, not after a pressed look: the keys typed right after the letter are read
        // only once the command has run, and go where it put the keyboard (the date of a new
        // document, not the number field of the browse mode it left).
        button->click();
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(target); label && label->buddy())
        label->buddy()->setFocus(Qt::ShortcutFocusReason);
}

} // namespace WindowMnemonics
