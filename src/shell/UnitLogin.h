#pragma once

#include "ApplicationState.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class Query;

// The rules of the login window that do not need the window.
namespace LoginRules {

inline const QString ProgramVersion = QStringLiteral("05.00.120716.000");
inline const QString AcceptedDatabaseVersions = QStringLiteral("(03.00,05.00,07.00).120716");
inline const QStringList ToleratedSystemVersions = {QStringLiteral("3.0版"), QStringLiteral("3.1版"),
                                                    QStringLiteral("5.0版"), QStringLiteral("7.0版")};
inline const QString TestNumber = QStringLiteral("9");

// The n-th field (from 1) of a version text split at "."; the last field when it has fewer.
QString VersionField(const QString &version, int n);
// Fields 1, 2 and 3 of the text before its first "-", joined by ".".
QString VersionKey(const QString &version);
// The refusal of a database version read from XT_DBMS00 ("-1" when it could not be read); empty
// when the program runs on it.
QString DatabaseVersionError(const QString &databaseVersion);
// The refusal of a system version (XT_YYXT00.XTBB00) that does not fit the program.
QString SystemVersionErrorText(const QString &systemVersion);

// The automatic-login password of Login.INI: a salted cipher text is deciphered, any other value
// is the password itself.
QString AutoLoginPassword(const QString &iniValue);
// The note of Label7, read from Login.INI's MAIN section with the default "N": "请注意：您当前登录的是
// 查询库!" when CXKSERVERNAME names the query database and SERVERNAME is that one; empty otherwise,
// also where neither names a database (a missing or broken Login.INI, both "N" or blank), so that
// only the file's real fault is told.
QString QueryDatabaseNote(const QString &serverName, const QString &queryServerName);
// Characters the badge field takes from the keyboard (the password field's: PasswordRules).
bool IsBadgeChar(QChar c);

} // namespace LoginRules

class QHBoxLayout;

// The login window: connects in two stages, identifies the user by badge number and password
// or by the staff IC card, checks the versions, offers the user's departments, writes the login
// record, registers the workstation and creates SysParams. LoginState.LoginOK tells the caller
// whether it succeeded.
//
// The switch-user window (TfrmLogout) runs this same flow as its other variant; the places where
// the two differ test SwitchingUser().
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);
    ~TfrmLogin() override;

    // The flow of the switch-user window rather than of the first login.
    bool SwitchingUser() const { return m_switchUser; }

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QLineEdit *edtUser;
    QLineEdit *edtPasswd;
    QComboBox *cmbDept;
    QPushButton *btnOK;
    QPushButton *btnExit;
    QTimer *TimerCheckIC;
    QTimer *Timer1;
    // On the bootstrap connection "Login".
    std::unique_ptr<Query> qryCmd;

    // Window state.
    bool Connected = false;
    bool DeptsLoaded = false;
    int LoginAttempts = 0;
    QList<int> DeptNumbers;
    QString DeptKinds;
    // The employee whose staff card was read in this window; 0 before a card was read.
    int CardEmployee = 0;

    // Steps of the window (called by the handlers; public for tests).
    void PollCard();
    void AfterConnect();
    void ReadDbInstance();
    void CheckProgramVersion();
    void CheckDatabaseVersion();
    void LoadDepartments();
    bool CheckDepartment();
    bool CheckSystemRight();
    void SetLoginValues();

public slots:
    virtual void FormShow();
    void edtUserExit();
    void edtPasswdExit();
    void BtnOKClick();
    void btnExitClick();
    virtual void TimerCheckICTimer();
    void Timer1Timer();

    void done(int result) override;

protected:
    TfrmLogin(bool switchUser, QWidget *parent);

    // The switch-user variant: the refusals of the checks in error boxes, and what happens after a
    // good password check (the login checks the versions, the switch only reads the department
    // kinds) and after the fifth failed attempt (the switch also ends the running session).
    virtual void ShowCheckMessage(const QString &text);
    virtual void AfterGoodCheck();
    virtual void EndAfterFailedAttempts();
    void setBadgeEditable(bool editable);
    void focusAndSelect(QLineEdit *edit);

    QHBoxLayout *m_buttons = nullptr;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Key handlers: True when the key has been dealt with.
    bool edtUserKeyDown(QKeyEvent *key);
    bool cmbDeptKeyDown(QKeyEvent *key);
    void FormKeyDown(QKeyEvent *event);
    bool FormCloseQuery();
    void FormClose();
    void onFocusChanged(QWidget *old, QWidget *now);
    // Sends the focused control an Enter key press after the current handler (once the window is
    // active, when it is not yet).
    void postEnter();
    void deliverEnter();
    void terminateAndClose(Ending ending = Ending::Asked);
    template <typename Step> void guarded(Step step);

    const bool m_switchUser = false;
    int m_pendingEnters = 0;
    int m_colourStep = 0;
};

// Shows the login window modally and frees it; True when a user has logged in. The caller has
// read Login.INI and created frmDB.
bool ExecuteLogin();
