#pragma once

#include "PasswordRule.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The logged-in user's passwords: the login password (BM_YGBM00.YHKL00, with MMQRRQ the server
// date it was last set), the second password (YHKL01) and the card password (IC_YHXX00.ICKMM0 in
// every card row of the employee). Every one is stored as HashUserPassword of the employee number
// and the password; every value is bound.
namespace PasswordRules {

enum class Target { LoginPassword, SecondPassword, CardPassword };

// The password the first choice of the change dialog stands for: the card password for the login
// type "IC", else the login password, which login and lock screen check with the staff card too.
Target FirstChoiceTarget(const QString &loginType);

// True when the old password is the target's current one. Raises DbError.
bool OldPasswordMatches(Target target, int employee, const QString &oldPassword);
// Stores the new password of the target in one unit of work; the login password also gets the
// server date in MMQRRQ. Raises DbError (nothing stored).
void StorePassword(Target target, int employee, const QString &newPassword);

// The whole days a login password stays valid (XT_XTCS00 DLXTMMXQ); 0 (no expiry) without a row.
// Raises std::runtime_error when the value is not a whole number, DbError on a database error.
int ValidDays();
// The date the login password was last set ("YYYYMMDD", may be empty or anything). Raises DbError.
QString ConfirmedDate(int employee);
// True when a password set on `confirmed` is still valid `today` (both "YYYYMMDD"): fewer whole
// days have passed than it is valid for. A date that is empty or not a date was never set.
bool StillValid(int validDays, const QString &confirmed, const QString &today);

} // namespace PasswordRules

// The password-change dialog "修改密码": old password, new password twice, and the choice of the
// login (or card) password or the second password. An empty new password is refused, and so is one
// the password rule does not take. The old password is taken as typed, whatever it holds: one set
// before the rule is replaced here.
class TfrmChangePasswd : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChangePasswd(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *edtOldPasswd;
    QLineEdit *edtNewPasswd;
    QLineEdit *edtAgainPasswd;
    QRadioButton *RBtnDLMM;
    QRadioButton *RBtnPWD2;
    QPushButton *btnYes;
    QPushButton *BtnCancel;

public slots:
    void FormShow();
    void btnYesClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The forced password change "密码确认": a new password twice, no old one; one the password rule
// does not take is refused. Stored() tells the caller whether a new password was stored.
class TFrmConfirmpasswd : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmConfirmpasswd(int mode, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet2;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *edtNewPasswd;
    QLineEdit *edtAgainPasswd;
    QPushButton *Button1;
    QPushButton *Button2;

    bool Stored() const { return m_stored; }

public slots:
    void FormActivate();
    void TabSheet2Show();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_mode;
    bool m_stored = false;
};

// Shows the forced change modally (this system always passes the mode 1); true when a new
// password was stored.
bool ShowConfirmPasswd(int mode);

// The age test of the login password at start-up: true when the start may go on. With DLXTMMXQ
// days set, a password set that many days ago or earlier, or never, must be replaced first.
bool CheckPasswordExpiry();
