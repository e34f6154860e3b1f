#pragma once

#include <QIcon>
#include <QWidget>
#include <memory>

class QLabel;
class QSystemTrayIcon;
class QTextEdit;
class QTimer;
class QToolButton;
class Query;

// The message pop-up "系统消息": a borderless window that stays on top at the right edge of the
// screen, above the task bar. The poll lights its tray icon (blinking between two images) when the
// user has unread messages; a double-click on the icon shows the messages one by one, and each
// message shown is recorded as read by the user in the login department.
class TFrmUserMessage : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmUserMessage(QWidget *parent = nullptr);
    ~TFrmUserMessage() override;

    QLabel *lblTitle;  // "<user>（<badge>），您好"
    QLabel *lblSender; // sender and date of the message shown
    QTextEdit *memMessage;
    QToolButton *imgNext;
    QToolButton *imgClose;
    QSystemTrayIcon *TrayIcon;
    QTimer *TimerBlink;
    std::unique_ptr<Query> qryMsg;

    // Messages still to read in this showing.
    int Remaining() const { return m_remaining; }
    // The tray icon is lit (blinking).
    bool TrayActive() const;

    // The poll found unread messages in qryMsg: light the tray icon.
    void ActivateTray();
    // Shows the pop-up and reads the first message (a double-click on the tray icon).
    void ShowMessages();

    // Shows the current message of qryMsg.
    void ReadMessage();
    // Records the message as read. Raises DbError.
    void WriteMessageLog(const QString &messageNo, const QString &messageSystem);
    // Shows the current message, records it as read and moves to the next; the "next" image is
    // enabled while more than one remains, and the tray icon goes off with the last. When the
    // record cannot be written the message stays unread (and current).
    void ReadMsgWriteLog();
    // Closes qryMsg and hides the pop-up.
    void CloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setTray(bool lit);

    int m_remaining = 0;
    bool m_blinkFrame = false;
    QIcon m_icons[2];
};

// Reads the poll switch and interval of the system parameters and, when the poll is on, starts
// the poll timer with that interval (the timer of an earlier login is reused, so at most one poll
// runs); when it is off, no poll runs.
void InitMessageTimer();
// Stops the poll (the logout), until InitMessageTimer starts it again.
void StopMessageTimer();
// The poll: looks for the logged-in user's unread messages and lights the pop-up's tray icon when
// there are any. Creates the pop-up at the first poll. Errors are only logged.
void PollUserMessages();

// The poll timer (nullptr before the first InitMessageTimer) and the pop-up (nullptr before the
// first poll).
QTimer *MessagePollTimer();
TFrmUserMessage *UserMessageForm();
