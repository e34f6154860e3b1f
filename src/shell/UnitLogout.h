#pragma once

#include "UnitLogin.h"

// The switch-user window "注销": another user takes over the running client. It runs the login
// window's flow (TfrmLogin's switch-user variant): the checks' refusals come in error boxes, a
// good check reads only the department kinds, the previous login record is closed before the new
// one is written, and the hospital values and SysParams are kept. It cannot be left without a good
// login; the fifth failed password ends the program.
class TfrmLogout : public TfrmLogin
{
    Q_OBJECT
public:
    explicit TfrmLogout(QWidget *parent = nullptr);

    QPushButton *btnZX; // "注销(&X)"

    // Reads the department kinds of the system (XT_YYXT00.BMXZ00) into DeptKinds.
    void LoadDeptKinds();

    static constexpr int CardPollInterval = 2000;

public slots:
    void FormShow() override;
    void btnZXClick();
    // Polls for a card while the badge field is empty; the poll runs as long as the window.
    void TimerCheckICTimer() override;

protected:
    void AfterGoodCheck() override;
    void EndAfterFailedAttempts() override;
};

// The end of a session after too many failed passwords (the switch-user window, the lock screen):
// the pending work is rolled back and the login record closed; the caller ends the program.
void CloseSessionAfterFailedLogins();
