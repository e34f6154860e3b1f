/*
 * Carries out the move between the formal and the query database. The DatabaseSwitch functions
 * pick the target's server name from LoginState, turn it into a refusal text, and write it to
 * Login.INI. TFrmZSKYCXKQH::SwitchTo runs the switch in a fixed order: refusal check, closing the
 * main window's children, accepting the dialog, rollback and exit log, TerminateApplication, the
 * Login.INI write, releasing the single-instance claim, and starting a detached copy of this
 * executable. Errors raised after the dialog is accepted go through showSwitchError, which rolls
 * back once more before showing the message.
 */
#include "UnitZSKYCXKQH.h"

#include "ApplicationState.h"
#include "DbError.h"
#include "FileLookup.h"
#include "HisPublic.h"
#include "IniFile.h"
#include "ProcessLauncher.h"
#include "RunApplication.h"
#include "SingleInstance.h"
#include "SysLogin.h"
#include "UnitLoginLog.h"
#include "UnitMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPushButton>
#include <QThread>

namespace {

// Category used only to log a rollback that itself failed while an error was being reported.
Q_LOGGING_CATEGORY(lcSwitch, "ostrel.shell.switch")

// The error of a switch that could not be completed: the pending work is rolled back and the
// error shown; the program ends without a new copy.
void showSwitchError(const QString &message)
{
    // A failing rollback is only logged, so the caller's message is still shown even when the
    // connection is already unusable.
    try {
        ExecSQLText(QStringLiteral("RollBack"));
    } catch (const DbError &e) {
        qCWarning(lcSwitch) << "RollBack failed:" << e.message();
    }
    ShowErrorMessage(QStringLiteral("错误"), message);
}

} // namespace

// --- Rules ----------------------------------------------------------------------------------------

QString DatabaseSwitch::TargetServerName(Target target)
{
    // Every target other than Formal gets the query server name.
    return target == Target::Formal ? LoginState.FormalServerName : LoginState.QueryServerName;
}

QString DatabaseSwitch::Refusal(Target target)
{
    const bool formal = target == Target::Formal;
    const QString name = TargetServerName(target);
    // The "N" check comes first, so an undefined target gives the "not defined" text even when the
    // current ServerName is also "N".
    if (name == QLatin1String("N"))
        return formal ? QStringLiteral("您没有定义正式库，无法切换!")
                      : QStringLiteral("您没有定义查询库，无法切换!");
    // Exact, case-sensitive comparison with the server now in use: switching to it is refused.
    if (LoginState.ServerName == name)
        return formal ? QStringLiteral("您当前使用的已经是正式库，无需切换!")
                      : QStringLiteral("您当前使用的已经是查询库，无需切换!");
    return QString();
}

void DatabaseSwitch::WriteServerName(const QString &serverName)
{
    // Login.INI is looked up in the workstation folder; only MAIN/SERVERNAME is written.
    IniFile(FileLookup::findInFolder(WorkstationFolder(), QStringLiteral("Login.INI")))
        .writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), serverName);
}

// --- The dialog -----------------------------------------------------------------------------------

TFrmZSKYCXKQH::TFrmZSKYCXKQH(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmZSKYCXKQH"));
    setWindowTitle(QStringLiteral("正式库与查询库切换"));
    btnZSK = new QPushButton(QStringLiteral("切换正式库"), this);
    btnZSK->setObjectName(QStringLiteral("btnZSK"));
    btnCXK = new QPushButton(QStringLiteral("切换查询库"), this);
    btnCXK->setObjectName(QStringLiteral("btnCXK"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(btnZSK);
    layout->addWidget(btnCXK);
    connect(btnZSK, &QPushButton::clicked, this, &TFrmZSKYCXKQH::btnZSKClick);
    connect(btnCXK, &QPushButton::clicked, this, &TFrmZSKYCXKQH::btnCXKClick);
}

void TFrmZSKYCXKQH::btnZSKClick()
{
    SwitchTo(DatabaseSwitch::Target::Formal);
}

void TFrmZSKYCXKQH::btnCXKClick()
{
    SwitchTo(DatabaseSwitch::Target::Query);
}

bool TFrmZSKYCXKQH::SwitchTo(DatabaseSwitch::Target target)
{
    const QString refusal = DatabaseSwitch::Refusal(target);
    // A refusal returns before any window is closed or any work is rolled back.
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return false;
    }
    // The working windows go first, each through its own close check: one that keeps unsaved
    // work cancels the switch.
    if (frmMain && !frmMain->CloseAllChildren())
        return false;

    // The dialog is accepted before the database work, so any later error is shown after it has
    // closed.
    accept();
    try {
        // If the rollback or the exit log throws, TerminateApplication is still called, the error
        // is shown and false is returned, so no new copy is started.
        ExecSQLText(QStringLiteral("rollback"));
        ExitSystemLog();
    } catch (const std::exception &e) {
        TerminateApplication();
        showSwitchError(QString::fromUtf8(e.what()));
        return false;
    }
    TerminateApplication();

    try {
        // Runs after TerminateApplication; a failed write is reported through showSwitchError and
        // no copy is started.
        DatabaseSwitch::WriteServerName(DatabaseSwitch::TargetServerName(target));
        // The new copy must find the one-copy claim free.
        if (SingleInstance *instance = ProgramInstance())
            instance->release();
        const QString program = QCoreApplication::applicationFilePath();
        // No arguments; the working directory is the executable's own folder, and a failed start
        // is reported as a missing program file.
        if (!ProcessLauncher::startDetached(program, {}, QFileInfo(program).absolutePath())) {
            ShowError(QStringLiteral("缺少") + QFileInfo(program).fileName() +
                      QStringLiteral("文件,请拷贝该文件到应用程序目录下！"));
            return false;
        }
        // Short pause after the detached start; reaching the return means the new copy was
        // launched.
        QThread::msleep(100);
    } catch (const std::exception &e) {
        showSwitchError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
