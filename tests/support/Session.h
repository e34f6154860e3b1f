#pragma once

// The state a login leaves behind, and the system parameters the windows read, for tests that
// open windows without going through the login window.
#include "HisPublic.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"

#include <memory>

// The user logged in to the department of system "G": a fresh login record and every parameter at
// its compiled default; no system parameters are read yet (readSystemParams), so the windows take
// their defaults.
inline void loginAs(int user, int department = 0, const QString &userName = QString())
{
    LoginState = LoginRecord();
    LoginState.SystemCode = QStringLiteral("G");
    LoginState.CurUserID = user;
    LoginState.CurUserName = userName;
    LoginState.CurDeptID = department;
    RestoreParamDefaults();
    SysParams.reset();
}

// The system parameters (XT_XTCS00) read from the shared connection as the login reads them.
inline void readSystemParams()
{
    SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
}

// A system parameter of system "G" set (replacing a row of that name) and committed on the shared
// connection; then the parameters are read again.
inline void setSystemParam(const QString &name, const QString &value)
{
    ExecSQLText(QStringLiteral("delete from XT_XTCS00 where NAME00=:N and SYXT00='G'"),
                {{QStringLiteral("N"), name}});
    ExecSQLText(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values (:N, :V, 'G')"),
                {{QStringLiteral("N"), name}, {QStringLiteral("V"), value}});
    ExecSQLText(QStringLiteral("Commit"));
    readSystemParams();
}

// After a test: the parameters forgotten and back at their defaults.
inline void forgetSession()
{
    SysParams.reset();
    RestoreParamDefaults();
    LoginState = LoginRecord();
}
