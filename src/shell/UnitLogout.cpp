/*
 * Builds the switch-user window on top of TfrmLogin. The constructor trims the login window down,
 * adds the "注销" button and starts the card poll; FormShow resets the inherited login state each
 * time the window opens. After a good check only the department kinds are loaded. After too many
 * failures, EndAfterFailedAttempts reconnects if needed and CloseSessionAfterFailedLogins rolls
 * back and runs ExitSystemLog.
 */
#include "UnitLogout.h"

#include "ApplicationState.h"
#include "DbError.h"
#include "FieldColours.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitConnect.h"
#include "UnitDB.h"
#include "UnitICCard.h"
#include "UnitLoginLog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcLogout, "ostrel.shell.logout")

} // namespace

TfrmLogout::TfrmLogout(QWidget *parent) : TfrmLogin(true, parent)
{
    setObjectName(QStringLiteral("frmLogout"));
    setWindowTitle(QStringLiteral("注销"));
    // A dialog without border icons: only a good login closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The labels and the strip holding them are hidden.
    for (QLabel *unused : {Label5, Label6, Label7, Label8})
        unused->hide();
    Label5->parentWidget()->hide(); // the title strip of the login window
    btnExit->setText(QStringLiteral("取消(&C)"));
    btnZX = new QPushButton(QStringLiteral("注销(&X)"), this);
    btnZX->setObjectName(QStringLiteral("btnZX"));
    btnZX->setAutoDefault(true);
    m_buttons->addWidget(btnZX);
    connect(btnZX, &QPushButton::clicked, this, &TfrmLogout::btnZXClick);
    resize(380, 200);

    // The poll starts in the constructor at 2000 ms; FormShow restarts it only when it is not
    // already running.
    TimerCheckIC->setInterval(CardPollInterval);
    TimerCheckIC->start();
}

void TfrmLogout::FormShow()
{
    LoginRecord &s = LoginState;
    // Centred on the screen the window is on.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Each show clears the outcome, the attempt count, the connection and department flags, the
    // card employee and the department lists, so nothing from an earlier attempt carries over.
    s.LoginOK = false;
    LoginAttempts = 0;
    Connected = false;
    DeptsLoaded = false;
    CardEmployee = 0;
    DeptNumbers.clear();
    DeptKinds.clear();
    cmbDept->clear();

    // The badge is prefilled with the current user's card number. For LoginType "1" or "2" it is
    // cleared, made read-only and focus moves to the password, and the card reader's last number
    // is cleared as well.
    edtUser->setText(s.CurUserCardNo);
    setBadgeEditable(true);
    edtUser->setFocus();
    cmbDept->setEnabled(true);
    btnZX->setVisible(true);
    btnExit->setEnabled(false);
    if (s.LoginType == QLatin1String("1") || s.LoginType == QLatin1String("2")) {
        edtUser->clear();
        setBadgeEditable(false);
        btnOK->setEnabled(true);
        edtPasswd->setFocus();
        CardReaderState.CardNo.clear();
    }
    if (!TimerCheckIC->isActive())
        TimerCheckIC->start(CardPollInterval);
}

void TfrmLogout::btnZXClick()
{
    // Restores the title, badge editing and department choice, and paints the combo white.
    setWindowTitle(QStringLiteral("注销"));
    btnExit->setEnabled(false);
    btnOK->setText(QStringLiteral("确定(&Y)"));
    setBadgeEditable(true);
    edtUser->setFocus();
    cmbDept->setEnabled(true);
    FieldColours::setBase(cmbDept, Qt::white);
}

void TfrmLogout::TimerCheckICTimer()
{
    // While the badge field holds text no card is polled, and the timer is not restarted here.
    if (!TextUtil::delphiTrim(edtUser->text()).isEmpty())
        return;
    TfrmLogin::TimerCheckICTimer();
    // The poll is restarted only while the window is visible, the application is running and no
    // login has succeeded.
    if (isVisible() && !ApplicationTerminated() && !LoginState.LoginOK)
        TimerCheckIC->start(CardPollInterval);
}

void TfrmLogout::AfterGoodCheck()
{
    LoadDeptKinds();
}

void TfrmLogout::LoadDeptKinds()
{
    Query &query = *frmDB->qryCmd;
    query.Close();
    query.SetSQL(QStringLiteral(" Select BBXH00,BMXZ00 from XT_YYXT00 where XTDM00=:XTDM00"));
    query.setParam(QStringLiteral("XTDM00"), LoginState.SystemCode);
    query.Open();
    // DeptKinds keeps its value when the system has no XT_YYXT00 row.
    if (!query.IsEmpty())
        DeptKinds = query.FieldByName(QStringLiteral("BMXZ00")).AsString();
    query.Close();
}

void TfrmLogout::EndAfterFailedAttempts()
{
    // The failed checks may have closed the shared connection; the previous user's record is
    // closed on a connection of its own kind (no user is looked up for it).
    if (!frmDB->DBHis->isOpen())
        ConnectDatabase(*frmDB->Database1, *frmDB->DBHis, *qryCmd, *frmDB->qryCmd, LoginState.SystemCode,
                        SystemTitle(), QStringLiteral("0"), QStringLiteral("0"));
    // Runs whether or not the reconnect succeeded; the function checks the connection again
    // itself.
    CloseSessionAfterFailedLogins();
}

void CloseSessionAfterFailedLogins()
{
    // Without frmDB or an open connection only a warning is logged and no logout time is written.
    if (!frmDB || !frmDB->DBHis->isOpen()) {
        qCWarning(lcLogout) << "Not connected: the login record stays open";
        return;
    }
    try {
        // A failed rollback is only logged; ExitSystemLog still writes the logout time and
        // releases the workstation and window.
        ExecSQLText(QStringLiteral("RollBack"));
    } catch (const DbError &e) {
        qCWarning(lcLogout) << "RollBack failed:" << e.message();
    }
    ExitSystemLog();
}
