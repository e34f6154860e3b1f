#pragma once

#include <QDeadlineTimer>
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

// The lock screen "锁定系统": the client stays locked until the logged-in user proves himself
// again, with his password (login modes "0" and "1"; in mode "1" his staff card must still be
// valid) or, in the card-alone mode "2", with his own staff card on the reader; a typed password
// never unlocks there. Another user's password or card is refused with "密码错误！", as often as
// it comes: the program goes on (the open windows keep their work), but from the third refusal on
// the next check waits, twice as long after each further refusal. The window says how long
// (lblWait, counting down); the password field goes on taking what is typed meanwhile, and Enter
// or the close button pressed during the wait checks it as soon as the wait is over.
class TfrmLock : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLock(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *edtUser;
    QLabel *Label2;
    QLineEdit *edtPasswd;
    QProgressBar *Animate1; // the running indicator
    QLabel *lblWait;        // how long the check waits after repeated refusals
    QTimer *TimerCheckIC;   // the card poll of mode "2"

    // Refusals without a wait; the wait after the next one; the longest wait.
    static constexpr int FreeAttempts = 3;
    static constexpr int DefaultFirstRetryDelayMs = 1000;
    static constexpr int MaxRetryDelayMs = 60000;
    int FirstRetryDelayMs = DefaultFirstRetryDelayMs;
    // The wait in ms after the failed-th refusal.
    static int RetryDelay(int failed, int firstDelayMs = DefaultFirstRetryDelayMs);
    // True while a wait after a refusal runs: a check asked for then is made when it ends.
    bool Waiting() const;
    static constexpr int CardPollInterval = 2000;

    // The login mode of the system (XT_YYXT00.DLFS00, "Z" read as "0").
    QString LoginMode() const { return m_mode; }
    int FailedAttempts() const { return m_failed; }
    // The employee whose card was read last; 0 before a card was read.
    int CardEmployee() const { return m_cardEmployee; }

    // True when the logged-in user is proved: CheckUserPassword with his badge number, the typed
    // password and the card read, giving his own employee number.
    bool CheckUnlock();

public slots:
    void FormShow();
    // Enter in the password field.
    void edtPasswdEnter();
    // A card poll in mode "2".
    void TimerCheckICTimer();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // "密码错误！", and the wait before the next try.
    void Refused();
    // The wait's line, once a second while it lasts; the check asked for during it when it ends.
    void WaitTick();

    QString m_mode;
    int m_failed = 0;
    int m_cardEmployee = 0;
    QDeadlineTimer m_retryAt{0};
    QTimer *m_waitTicks;
    bool m_checkAsked = false; // Enter or the close button during the wait
};
