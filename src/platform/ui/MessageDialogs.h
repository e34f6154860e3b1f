#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;

// Every message box and every modal dialog of the program is shown through this unit, so that a
// test can answer them: while a MessageDialogs::Script is alive, a box takes the next queued
// answer (and is recorded) and a dialog is handed to the next queued handler, instead of waiting
// for a user. A box or dialog that finds no queued answer ends the test program at once with a
// fatal message naming it: a test never hangs on a modal window.
namespace MessageDialogs {

struct Message
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton; // none: the first button
};

// Shows the box modally and returns the button chosen (Escape or closing gives the box's escape
// button: No or Cancel when it has one, otherwise Ok).
QMessageBox::StandardButton ask(const Message &message);

// Runs a modal dialog of our own and returns its result (QDialog::Accepted/Rejected or a value
// given to done()).
int execDialog(QDialog &dialog);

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

    // The boxes shown so far, in order.
    QList<Message> messages() const { return m_messages; }
    // Captions (window titles) of the dialogs handled so far.
    QStringList dialogs() const { return m_dialogs; }
    // Answers still waiting for a box or dialog.
    int pending() const;

private:
    friend QMessageBox::StandardButton ask(const Message &message);
    friend int execDialog(QDialog &dialog);

    struct Answer
    {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        DialogHandler handler; // set for a dialog answer
    };
    QList<Answer> m_answers;
    QList<Message> m_messages;
    QStringList m_dialogs;
};

} // namespace MessageDialogs
