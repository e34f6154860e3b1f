#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;

// Every message box and every modal dialog of the program is shown through this unit, so that a
// test can answer them: while a MessageDialogs::Script is alive, a box takes the next queued
// answer (and is recorded) and a dialog is handed to the next queued handler, instead of waiting
// for a user. A box or dialog that finds no queued answer ends the test program at once with a
// fatal message naming it: a test never hangs on a modal window. Under the offscreen platform (the
// tests' display) this holds without a script too.
namespace MessageDialogs {

struct Message
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton; // none: the first button
    // The cause behind the text (an engine's message, a file error), shown behind the box's
    // details button; none when empty.
    QString detail = QString();
};

// Shows the box modally and returns the button chosen (Escape or closing gives the box's escape
// button: No or Cancel when it has one, otherwise Ok).
QMessageBox::StandardButton ask(const Message &message);

// A box with an OK button only: the caption, the text, the icon and, when given, the detail.
void showMessage(const QString &caption, const QString &text, QMessageBox::Icon icon,
                 const QString &detail = QString());

// Runs a modal dialog of our own and returns its result (QDialog::Accepted/Rejected or a value
// given to done()). The dialog closes (Rejected) when the window it was opened from, or the widget
// it works on (a grid), is closed meanwhile (see ModalGuard).
int execDialog(QDialog &dialog, const QWidget *worksOn = nullptr);

// A box often comes up while the user is still typing for the window under it (leaving the login's
// password field connects, and the failure's box comes up as the Enter meant for 确定 is pressed). A
// key of the window system that reaches it in its first moment on the screen (from when it is shown,
// and again from when it first gets the keyboard) was meant for that window: a box takes none then,
// so that it is read before it is answered. A click answers at once, and keys the program sends a
// widget itself are never held off. A dialog takes every key typed ahead (KeyQueue), from the first.
// The moment is also counted on the typist's own clock, the window system's time that every key
// carries: a key typed within it after the last key the program had read when the box came up (the
// Tab that left the password field) is held off however late it is delivered (a busy machine, a
// window manager slow to give the box the keyboard, keys the KeyQueue kept for it).
// A script sets the moment to 0 while it is alive; a test of the moment sets its own.
constexpr int kFirstMomentMs = 1000;
void setFirstMoment(int ms);
int firstMoment();
// Notes the time of every key the user types from now on (once; WindowMnemonics::install calls
// it), so that a box knows when the key that brought it up was typed.
void watchTypedKeys();

// Answers for a test. Only one script may be alive at a time.
class Script
{
public:
    using DialogHandler = std::function<void(QDialog &)>;

    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    // The next box is answered with this button (which must be one of the box's buttons).
    void answer(QMessageBox::StandardButton button);
    // The next modal dialog is shown (not modally) and handed to the handler, which drives it
    // with QTest and closes it; its result is what the dialog was closed with.
    void handleDialog(const DialogHandler &handler);
    // The next box or dialog is shown for real, modally: the test closes it itself (from a timer).
    void showReal();

    // The boxes shown so far, in order.
    QList<Message> messages() const { return m_messages; }
    // Captions (window titles) of the dialogs handled so far.
    QStringList dialogs() const { return m_dialogs; }
    // Answers still waiting for a box or dialog.
    int pending() const;

private:
    friend QMessageBox::StandardButton ask(const Message &message);
    friend int execDialog(QDialog &dialog, const QWidget *worksOn);

    struct Answer
    {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        DialogHandler handler; // set for a dialog answer
        bool real = false;     // shown for real
    };
    static Answer takeAnswer(const char *missing, const QString &description);

    QList<Answer> m_answers;
    QList<Message> m_messages;
    QStringList m_dialogs;
    int m_firstMoment = 0; // the program's, given back when the script ends
};

} // namespace MessageDialogs
