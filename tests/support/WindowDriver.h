#pragma once

// Drives a window through its controls as a store keeper would: controls are found by their
// objectName, keys typed into the focused widget (grid cells through the view and its cell
// editor, dates, lookups and their popups, combos) and what the window shows read back, values
// written into the cells of its grid (the entry windows' DbgEhZSB unless another is named), rows
// chosen in lookups through their popups or as a popup leaves them, and the message boxes
// answered from a script (Boxes) that the test fills before the box is shown.
#include "DataGrid.h"
#include "FieldSelection.h"
#include "InputEditBDE.h"
#include "KeyQueue.h"
#include "MessageDialogs.h"
#include "WindowSystemKeys.h"
#include "WindowWait.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class WindowDriver
{
public:
    // How long the driver waits at most for what a key or click makes a window do (a popup shown,
    // rows listed, a window active): the ceiling of every wait, never reached by a busy machine; a
    // wait that passes costs only the time it takes.
    static constexpr int kWaitMs = WindowWait::kCeilingMs;

    explicit WindowDriver(QWidget *window = nullptr, const char *gridName = "DbgEhZSB")
        : m_window(window), m_gridName(QLatin1String(gridName))
    {
        FieldSelection::install(); // what a field moved to shows, as in the program
        KeyQueue::install();       // keys typed ahead of a window kept for it, as in the program
    }

    void setWindow(QWidget *window) { m_window = window; }
    QWidget *window() const { return m_window; }

    // The control of that name; the test stops when the window has none.
    template <typename T = QWidget> T *find(const char *name) const
    {
        T *child = m_window ? m_window->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    void click(const char *button) const { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    // The visible window of its own (not inside another window) of that class, or nullptr: what a
    // window opens without waiting. The test closes one before the next of its class opens.
    template <typename T> static T *shownWindow()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<T *>(top); window && window->isVisible())
                return window;
        return nullptr;
    }

    // --- the grid ---------------------------------------------------------------------------------
    DataGrid *grid() const { return find<DataGrid>(qPrintable(m_gridName)); }
    int column(const char *field) const { return grid()->columnIndexByField(QLatin1String(field)); }
    int rowCount() const { return grid()->rowCount(); }
    QVariant cell(int row, const char *field) const { return grid()->cellValue(row, column(field)); }
    QString cellText(int row, const char *field) const { return grid()->cellText(row, column(field)); }
    // Writes the value into the cell as the cell editor does when it closes; false when refused.
    bool setCell(int row, const char *field, const QVariant &value) const
    {
        QAbstractItemModel *model = grid()->model();
        return model->setData(model->index(row < 0 ? rowCount() - 1 : row, column(field)), value,
                              Qt::EditRole);
    }
    // Puts the cursor on the cell (row -1: the last line) and types the key there.
    void typeInCell(int row, const char *field, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        if (WindowSystemKeys::available()) {
            focus(grid());
            grid()->setCurrentCell(row < 0 ? rowCount() - 1 : row, column(field));
            WindowDriver::key(key, modifiers);
            return;
        }
        grid()->setCurrentCell(row < 0 ? rowCount() - 1 : row, column(field));
        grid()->setFocus();
        QTest::keyClick(grid(), key, modifiers);
    }
    // Enter on the last line's last column: the line is checked and, when it passes, a line
    // appended. False when no line was appended.
    bool nextLine() const
    {
        DataGrid *g = grid();
        const int before = g->rowCount();
        if (WindowSystemKeys::available()) {
            focus(g);
            g->setCurrentCell(g->rowCount() - 1, g->columnCount() - 1);
            enter();
        } else {
            g->setCurrentCell(g->rowCount() - 1, g->columnCount() - 1);
            QTest::keyClick(g, Qt::Key_Return);
        }
        return g->rowCount() == before + 1;
    }

    // --- the keyboard -----------------------------------------------------------------------------
    // Keys go to the widget that has the focus when each key comes, as the window system sends
    // them: the cell editor a grid opens, the popup a lookup opens, the next field after Enter.
    // Events posted in between (a popup asked to show itself) run after each key. On a display
    // (the display lane) every key goes down and up in the X server, which gives it to the window
    // that has the keyboard there (WindowSystemKeys): a key typed while no window of the program
    // has it is lost, as it is for the user. Offscreen, where the program's active window always
    // has the keyboard, the keys are Qt's test events sent to the focus widget.

    // The widget with the keyboard focus, and its name ("" when none).
    static QWidget *focused() { return QApplication::focusWidget(); }
    static QString focusedName() { return focused() ? focused()->objectName() : QString(); }
    // Brings the window forward and gives the control the focus, as a click on it would, once the
    // window has the keyboard (on a display: once the X server gives it the keys), however long the
    // machine takes. The window is asked again while it has not: a request the window system refused
    // (its time older than the window manager's last change) is never granted later by itself.
    void focus(QWidget *control) const
    {
        QWidget *top = control->window();
        // What the window system told meanwhile comes first: a dialog a test's handler answered
        // at once may still have its coming up queued, which would take the keyboard afterwards.
        QCoreApplication::processEvents();
        if (!WindowWait::activate(top))
            QTest::qFail(
                qPrintable(QStringLiteral("window %1 not given the keyboard").arg(top->objectName())),
                __FILE__, __LINE__);
        control->setFocus(Qt::MouseFocusReason);
    }
    void focus(const char *name) const { focus(find<QWidget>(name)); }
    // Presses and releases one key in the focused widget.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        if (WindowSystemKeys::available()) {
            // The key goes down and up as a finger types it, whatever its press starts meanwhile
            // (a dialog that opens at once gets the release).
            if (key == Qt::Key_Backtab) {
                key = Qt::Key_Tab;
                modifiers |= Qt::ShiftModifier;
            }
            if (!WindowSystemKeys::keyAhead(key, modifiers))
                qFatal("the keyboard has no key %x", key);
            WindowSystemKeys::waitForKeys();
            return;
        }
        QTest::keyPress(focusedOrFail(), key, modifiers);
        if (QWidget *to = receiver()) // where the press moved the focus; none when it closed the window
            QTest::keyRelease(to, key, modifiers);
        QCoreApplication::processEvents();
    }
    static void enter() { key(Qt::Key_Return); }
    // Alt and a letter as the window system delivers them to the focused widget: Alt down, the
    // letter down, then the letter let go before Alt or (as often under a window manager) after it.
    static void altKey(Qt::Key letter, bool altUpFirst)
    {
        if (WindowSystemKeys::available()) {
            WindowSystemKeys::send(Qt::Key_Alt, true, false);
            WindowSystemKeys::send(letter, true, false);
            WindowSystemKeys::send(altUpFirst ? Qt::Key_Alt : letter, false, false);
            WindowSystemKeys::send(altUpFirst ? letter : Qt::Key_Alt, false, false);
            WindowSystemKeys::waitForKeys();
            return;
        }
        const QString text = QString(QChar(letter)).toLower();
        QTest::simulateEvent(focusedOrFail(), true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
        QTest::simulateEvent(focusedOrFail(), true, letter, Qt::AltModifier, text, false);
        // The keys are let go where the press left the keyboard; nowhere when it closed the window.
        const auto release = [](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &keyText) {
            if (QWidget *to = receiver() ? receiver() : QApplication::activeWindow())
                QTest::simulateEvent(to, false, key, modifiers, keyText, false);
        };
        if (altUpFirst)
            release(Qt::Key_Alt, Qt::AltModifier, QString());
        release(letter, altUpFirst ? Qt::NoModifier : Qt::AltModifier, text);
        if (!altUpFirst)
            release(Qt::Key_Alt, Qt::AltModifier, QString());
        QCoreApplication::processEvents();
    }
    // Types the characters one key at a time into whichever widget has the focus. A character beyond
    // ASCII (中) is a key press with its text, as a key of its own or an input method gives it.
    static void type(const QString &text)
    {
        for (const QChar c : text) {
            if (WindowSystemKeys::available()) {
                if (!WindowSystemKeys::typeChar(c))
                    qFatal("the keyboard has no key for U+%04x", unsigned(c.unicode()));
                continue;
            }
            if (c.unicode() >= 0x80) {
                const auto key = Qt::Key(c.toUpper().unicode());
                QTest::simulateEvent(focusedOrFail(), true, key, Qt::NoModifier, QString(c), false);
                QTest::simulateEvent(focusedOrFail(), false, key, Qt::NoModifier, QString(c), false);
            } else {
                QTest::keyPress(focusedOrFail(), c.toLatin1());
                QTest::keyRelease(focusedOrFail(), c.toLatin1());
            }
            QCoreApplication::processEvents();
        }
    }
    // Types the text ("\r": Enter, "\t": Tab) without waiting between the keys for what each one does
    // (a popup to come up, a window to change its mode, a dialog to open) nor after the last: the keys
    // queue up in the window system and go where it sends them, as a quick typist's do; waitForKeys()
    // waits for them. Offscreen, where nothing waits, as type() and enter().
    static void typeAhead(const QString &text)
    {
        if (WindowSystemKeys::available()) {
            if (!WindowSystemKeys::typeAhead(text))
                qFatal("the keyboard has no key for a character of %s", qPrintable(text));
            return;
        }
        for (const QChar c : text) {
            if (c == QLatin1Char('\r'))
                enter();
            else if (c == QLatin1Char('\t'))
                key(Qt::Key_Tab);
            else
                type(QString(c));
        }
    }
    // A key with its modifiers (Alt+A, Down) sent as typeAhead sends its characters: the keys that
    // follow go straight after it, without waiting for what it does. Offscreen, as key().
    static void keyAhead(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        if (WindowSystemKeys::available()) {
            if (!WindowSystemKeys::keyAhead(key, modifiers))
                qFatal("the keyboard has no key %x", key);
            return;
        }
        WindowDriver::key(key, modifiers);
    }
    // Returns once the keys sent ahead have come and what they set off has run.
    static void waitForKeys()
    {
        if (WindowSystemKeys::available())
            WindowSystemKeys::waitForKeys();
        else
            QCoreApplication::processEvents();
    }
    // Where a key goes: the focused widget, or the active window itself when none of its widgets
    // has the focus (the main window with no child window open), as the window system sends it; an
    // open popup (a menu) takes the keyboard from them.
    static QWidget *receiver()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            if (!focused() || (focused() != popup && !popup->isAncestorOf(focused())))
                return popup->focusWidget() ? popup->focusWidget() : popup;
        return focused();
    }
    static QWidget *focusedOrFail()
    {
        QWidget *target = receiver() ? receiver() : QApplication::activeWindow();
        if (!target)
            qFatal("no window has the keyboard");
        return target;
    }
    // Clicks into the control and types there.
    void typeInto(const char *name, const QString &text) const
    {
        focus(name);
        type(text);
    }
    // A date as a user types it: into the field, then Enter.
    void typeDate(const char *name, const QString &text) const
    {
        typeInto(name, text);
        enter();
    }
    // Puts the cursor on a cell of a table (row -1: the last line), gives the table the focus and
    // types there: the first key opens the cell editor through the view, the others go into it.
    // With enter, Enter follows (in the editor, or in the lookup the key opened).
    void typeInView(QAbstractItemView *view, int row, int column, const QString &text,
                    bool enter = true) const
    {
        const int r = row < 0 ? view->model()->rowCount() - 1 : row;
        focus(view);
        view->setCurrentIndex(view->model()->index(r, column));
        type(text);
        if (enter)
            WindowDriver::enter();
    }
    // The same in the window's grid, the column named by its field.
    void typeCell(int row, const char *field, const QString &text, bool enter = true) const
    {
        typeInView(grid(), row, column(field), text, enter);
    }
    // Types into a lookup edit (by name; with none, into the focused widget, where the first key
    // may open a lookup over a grid cell) until its popup lists rows for the text, then Enter in the
    // popup takes the first one listed. Returns "" when the popup closed with a choice, else what
    // went wrong.
    QString pick(const char *name, const QString &text) const
    {
        if (name)
            focus(name);
        type(text);
        TInputEditBDE *lookup = nullptr;
        if (!WindowWait::until([this, &lookup] { return (lookup = openLookup()) != nullptr; },
                               QStringLiteral("a lookup's popup")) ||
            !WindowWait::popupOpen(lookup->popup()))
            return QStringLiteral("popup not shown");
        auto *input = lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
        DataGrid *shown = lookup->popup()->grid();
        if (!WindowWait::until([shown] { return shown->rowCount() > 0; },
                               QStringLiteral("rows listed in the popup")))
            return QStringLiteral("nothing listed for ") + input->text();
        // Enter once the popup's input line has the keyboard, as a user sees it ready.
        if (!WindowWait::until([input] { return QApplication::focusWidget() == input; },
                               QStringLiteral("the popup's input line to have the keyboard")))
            return QStringLiteral("the popup did not take the keyboard");
        enter();
        if (!WindowWait::until([lookup] { return !lookup->popup()->isVisible(); },
                               QStringLiteral("the popup to close")))
            return QStringLiteral("popup not closed");
        settleChoice(lookup);
        return QString();
    }
    // After a choice the lookup's window has the keyboard (asked back, should the window system
    // have moved it meanwhile), and the popup sends its edit the Enter that takes the row: what the
    // user sees a moment after the choice.
    static void settleChoice(QWidget *lookup)
    {
        if (!WindowWait::hasKeyboard(lookup->window()))
            QTest::qFail("the lookup's window did not get the keyboard back", __FILE__, __LINE__);
        // The Enter the popup sends its edit once its window is active again, and what it sets off:
        // the window moves on from it.
        WindowWait::settle();
    }
    // The lookup of the window whose popup is open; nullptr when none is.
    TInputEditBDE *openLookup() const
    {
        const auto lookups = m_window ? m_window->findChildren<TInputEditBDE *>() : QList<TInputEditBDE *>();
        for (TInputEditBDE *lookup : lookups)
            if (lookup->popup() && lookup->popup()->isVisible())
                return lookup;
        return nullptr;
    }
    // What a control shows: an edit's or a date field's text, a combo's current text, a label's
    // text, a check box's or button's caption.
    QString textOf(const char *name) const { return textOfControl(find<QWidget>(name)); }
    static QString textOfControl(const QWidget *control)
    {
        if (auto *edit = qobject_cast<const QLineEdit *>(control))
            return edit->text();
        if (auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
            return spin->text();
        if (auto *combo = qobject_cast<const QComboBox *>(control))
            return combo->currentText();
        if (auto *label = qobject_cast<const QLabel *>(control))
            return label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(control))
            return button->text();
        return QString();
    }
    // The text a table view shows in a cell.
    static QString shownInView(const QAbstractItemView *view, int row, int column)
    {
        return view->model()->index(row, column).data(Qt::DisplayRole).toString();
    }

    // --- lookups ----------------------------------------------------------------------------------

    // Chooses a row in the lookup laid over a grid cell (row -1: the last line): the first
    // character typed in the cell opens the lookup, the rest goes into the popup's input line and
    // Enter takes the first row listed. The values of listedField of the rows the popup listed go
    // into *listed. Returns "" when chosen, else what went wrong.
    QString chooseInCell(int row, const char *field, const char *lookupName, const QString &text,
                         const char *listedField = nullptr, QStringList *listed = nullptr) const
    {
        DataGrid *g = grid();
        const bool windowSystem = WindowSystemKeys::available();
        if (windowSystem)
            focus(g);
        g->setCurrentCell(row < 0 ? g->rowCount() - 1 : row, column(field));
        // The key goes down in the grid and comes up in the lookup laid over the cell.
        const char first = text.at(0).toLatin1();
        if (windowSystem) {
            type(text.left(1));
        } else {
            g->setFocus();
            QTest::keyPress(g, first);
        }
        auto *lookup = find<TInputEditBDE>(lookupName);
        if (!lookup->isVisible())
            return QStringLiteral("lookup not opened");
        if (!windowSystem)
            QTest::keyRelease(lookup, first);
        if (!WindowWait::popupOpen(lookup->popup()))
            return QStringLiteral("popup not shown");
        auto *input = lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
        if (windowSystem)
            type(text.mid(1));
        else
            QTest::keyClicks(input, text.mid(1));
        DataGrid *shown = lookup->popup()->grid();
        if (!WindowWait::until([shown] { return shown->rowCount() > 0; },
                               QStringLiteral("rows listed in the popup")))
            return QStringLiteral("nothing listed for ") + input->text();
        if (listed) {
            const int c = shown->columnIndexByField(QLatin1String(listedField));
            for (int r = 0; r < shown->rowCount(); ++r)
                *listed << shown->cellText(r, c);
        }
        if (windowSystem) {
            enter();
            if (!WindowWait::until([lookup] { return !lookup->popup()->isVisible(); },
                                   QStringLiteral("the popup to close")))
                return QStringLiteral("popup not closed");
            settleChoice(lookup);
        } else {
            QTest::keyClick(input, Qt::Key_Return);
        }
        if (!WindowWait::until([lookup] { return !lookup->isVisible(); },
                               QStringLiteral("the lookup over the cell to close")))
            return QStringLiteral("lookup not closed");
        return QString();
    }

    // A lookup of the window as its popup leaves it when the row was chosen: the first value shown,
    // the row as its result.
    void choose(const char *lookupName, const QStringList &row) const
    {
        auto *lookup = find<TInputEditBDE>(lookupName);
        lookup->setText(row.value(0));
        lookup->ResultList = row;
    }

private:
    QPointer<QWidget> m_window;
    QString m_gridName;
};

// The answers to the boxes and dialogs of one test: every box must have its answer queued before
// it is shown (a box without one fails the test).
struct Boxes
{
    MessageDialogs::Script script;

    void answer(QMessageBox::StandardButton button, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            script.answer(button);
    }
    void ok(int times = 1) { answer(QMessageBox::Ok, times); }
    void yes() { answer(QMessageBox::Yes); }
    void no() { answer(QMessageBox::No); }
    int pending() const { return script.pending(); }
    QList<MessageDialogs::Message> shown() const { return script.messages(); }

    // The text, caption and icon of the last box shown ("" / NoIcon when none was).
    QString lastText() const { return shown().isEmpty() ? QString() : shown().last().text; }
    QString lastCaption() const { return shown().isEmpty() ? QString() : shown().last().caption; }
    QMessageBox::Icon lastIcon() const
    {
        return shown().isEmpty() ? QMessageBox::NoIcon : shown().last().icon;
    }

    // The next dialog is the error dialog: its caption, detail and the message it shows are kept,
    // and it is closed with OK.
    void expectErrorDialog(QString *caption, QString *detail, QString *message = nullptr)
    {
        script.handleDialog([caption, detail, message](QDialog &dialog) {
            *caption = dialog.windowTitle();
            *detail = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText();
            if (message)
                *message = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMsg"))->toPlainText();
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
    }
};
