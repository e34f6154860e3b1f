#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

// The lock screen "锁定系统": the client stays locked until the logged-in user proves himself
// again, with his password (login modes "0" and "1"; in mode "1" his staff card must still be
// valid) or, in the card-alone mode "2", with his own staff card on the reader; a typed password
// never unlocks there. Another user's password or card is refused with "密码错误！"; the fifth
// refusal ends the program.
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
    QTimer *TimerCheckIC;   // the card poll of mode "2"

    static constexpr int MaxAttempts = 5;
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
    // "密码错误！", or after the fifth refusal the end of the program.
    void Refused();

    QString m_mode;
    int m_failed = 0;
    int m_cardEmployee = 0;
};
