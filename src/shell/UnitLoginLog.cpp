/*
 * Records each login and logout in the database and keeps this workstation's registration and
 * service-window state on the shared connection. WriteLoginLog inserts the login row and stores
 * its serial number in LoginState so that WriteLogoutTime can later update the same row;
 * ExitSystemLog runs WriteLogoutTime and then releases the workstation and possibly its window.
 * CheckWorkstation fills the shared Workstation state (IP, machine number, chosen window) that
 * ExitSystemLog and WriteWindowStatusLog read later, so it has to run before them. Each write is
 * followed by its own Commit, and a failed write is rolled back; the helpers in the anonymous
 * namespace carry the read and commit/rollback patterns.
 */
#include "UnitLoginLog.h"

#include "ApplicationState.h"
#include "DbError.h"
#include "HisPublic.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <stdexcept>

using TextUtil::delphiTrim;

namespace {

Q_LOGGING_CATEGORY(lcLoginLog, "ostrel.shell.loginlog")

// The first column of the first row; empty when there is no row. Raises DbError.
QString firstValue(const QString &sql, const QVariantHash &params = {})
{
    // Parameters are bound by name, one by one, before Open; an empty hash binds nothing.
    Query &query = GeneralQuery(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    // Only the first field of the first row is read and any further rows are ignored; the query is
    // closed before the value is returned.
    const QString value = query.IsEmpty() ? QString() : query.Fields(0).AsString();
    query.Close();
    return value;
}

// A number of the workstation's settings as the database compares it: a whole number when it is
// one, else the text.
QVariant numberValue(const QString &text)
{
    bool ok = false;
    // Example: " 12 " trims to "12" and yields the integer 12; "A3" is not a number and yields the
    // text "A3"; an empty text fails the conversion and yields an empty string.
    const qint64 n = delphiTrim(text).toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(delphiTrim(text));
}

// Ends the failed unit of work of the shared connection.
void rollBack()
{
    try {
        // A failure of the rollback itself is only logged, so a caller that is already handling an
        // error does not get a second exception.
        ExecSQLText(QStringLiteral("RollBack"));
    } catch (const DbError &e) {
        qCWarning(lcLoginLog) << "RollBack failed:" << e.message();
    }
}

// Runs the statement and commits; on failure rolls back and logs. True when it was written.
bool execAndCommit(const QString &sql, const QVariantHash &params, const char *what)
{
    try {
        // The statement and its Commit share one try: if either throws, the pending work is rolled
        // back and false is returned instead of the error propagating. The what text only labels
        // the warning.
        ExecSQLText(sql, params);
        ExecSQLText(QStringLiteral("Commit"));
        return true;
    } catch (const DbError &e) {
        qCWarning(lcLoginLog) << what << "failed:" << e.message();
        rollBack();
        return false;
    }
}

QString applicationTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    // Falls back to SystemTitle() when no display name is set; the result is the caption of the
    // login failure box.
    return title.isEmpty() ? SystemTitle() : title;
}

} // namespace

bool WriteLoginLog()
{
    LoginRecord &s = LoginState;
    // The session id is read first; it is written into JCID00, and the note query below finds this
    // session by the same userenv value.
    const QString sessionId = delphiTrim(
        firstValue(QStringLiteral(" Select userenv('SESSIONID') PROCESS from dual where rownum=1 ")));
    const QString serial = firstValue(QStringLiteral(" Select SQ_XT_XTRZ00_LSH000.NextVal SID from Dual"));
    bool ok = false;
    // A non-numeric sequence value throws DbError before anything is written.
    const qint64 serialNo = serial.toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("SQ_XT_XTRZ00_LSH000 gave no number: '%1'").arg(serial));
    // Stored before the insert, so LogSerialNo holds the new number even when the insert then
    // fails; WriteLogoutTime finds the row by this value.
    s.LogSerialNo = serialNo;
    // Joins the connection's IP, SID:SERIAL and program for this session, cut to 100 characters;
    // empty when no XT_XTLJ00 row matches. A read error here propagates as DbError.
    const QString note = delphiTrim(
        firstValue(
            QStringLiteral(" select trim(IP0000)||'#'||trim(to_char(SID000))||':'||trim(to_char(SERIAL))"
                           "||'@'||trim(PROGRAM) BZ0000 from XT_XTLJ00 "
                           " where (SID000,SERIAL) in (select SID,SERIAL# from V$session where "
                           " AUDSID= userenv('SESSIONID'))"))
            .left(100));

    // Only the insert and its commit are caught here: on failure the work is rolled back, the
    // database message is shown, the application is told to terminate and false is returned. nvl
    // stores ' ' when the session id is null.
    try {
        ExecSQLText(
            QStringLiteral(" Insert into XT_XTRZ00(LSH000,YGBH00,DLJSJ0,XTDM00,JCID00,BZ0000,DLKS00) "
                           " Values(:LSH000,:YGBH00,:DLJSJ0,:XTDM00,nvl(:JCID00,' '),:BZ0000,:DLKS00)"),
            {{QStringLiteral("LSH000"), serialNo},
             {QStringLiteral("YGBH00"), s.CurUserID},
             {QStringLiteral("DLJSJ0"), s.ComputerName},
             {QStringLiteral("XTDM00"), s.SystemCode},
             {QStringLiteral("JCID00"), sessionId},
             {QStringLiteral("BZ0000"), note},
             {QStringLiteral("DLKS00"), s.CurDeptID}});
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const DbError &e) {
        rollBack();
        ShowErrorMessage(applicationTitle(), QStringLiteral("系统登陆失败！") + e.message());
        TerminateApplication(Ending::Failed);
        return false;
    }

    // Read only after the login row has been committed; empty when the department has no row.
    s.DeptHospitalID = firstValue(QStringLiteral("select YYID00 from BM_BMBM00 where BMBH00= :BMBH00"),
                                  {{QStringLiteral("BMBH00"), s.CurDeptID}});
    return true;
}

void WriteLogoutTime()
{
    // Date and time come from the database clock (YYYYMMDD and HH24:MI:SS). A failure is only
    // logged, and no caller is told.
    execAndCommit(QStringLiteral(" Update XT_XTRZ00 Set TCRQ00=TO_CHAR(SYSDATE,'YYYYMMDD'),"
                                 "TCSJ00=TO_CHAR(SYSDATE,'HH24:MI:SS')"
                                 " where LSH000=:LSH000"),
                  {{QStringLiteral("LSH000"), LoginState.LogSerialNo}}, "Logout time");
}

void ExitSystemLog()
{
    WorkstationState &w = Workstation;
    // Each step commits on its own, so a failure in a later step does not undo the logout time
    // already written.
    WriteLogoutTime();
    execAndCommit(QStringLiteral(" update XT_SQIPDZ set ZT0000='0' where JQBH00=:JQBH00"),
                  {{QStringLiteral("JQBH00"), numberValue(w.MachineNo)}}, "Release of the workstation");
    // The status becomes "3" in every case; only with WindowStatusChange "Y" and a chosen window
    // does it become "2". The status log is written only after the window update has committed,
    // with an empty old state.
    w.ServiceWindowStatus = QStringLiteral("3");
    if (LoginState.WindowStatusChange == QLatin1String("Y") && !w.ServiceWindowNo.isEmpty()) {
        w.ServiceWindowStatus = QStringLiteral("2");
        if (execAndCommit(QStringLiteral(" update BM_CKBM00 set ZT0000='2' where CKBH00=:CKBH00"),
                          {{QStringLiteral("CKBH00"), numberValue(w.ServiceWindowNo)}},
                          "Leaving the service window"))
            WriteWindowStatusLog(w.ServiceWindowNo, QString(), QStringLiteral("2"));
    }
}

bool CheckWorkstation()
{
    WorkstationState &w = Workstation;
    const LoginRecord &s = LoginState;
    // The IP is read again at every check.
    w.WorkstationIP = GetLocalIP();

    bool registered = false;
    QString registrationSwitch;
    try {
        // The query is closed before its SQL is replaced.
        Query &query = *frmDB->qryCmd;
        query.Close();
        query.SetSQL(QStringLiteral(" Select JQBH00 from XT_SQIPDZ where IP0000=:IP0000"));
        query.setParam(QStringLiteral("IP0000"), delphiTrim(w.WorkstationIP));
        query.Open();
        registered = !query.IsEmpty();
        // The first matching row's JQBH00 is taken; "0" stands for an unregistered computer in the
        // code below.
        w.MachineNo = registered ? query.Fields(0).AsString() : QStringLiteral("0");
        query.Close();

        Query &switches = GeneralQuery(QStringLiteral(
            " select NAME00,VALUE0 from XT_XTCS00 where NAME00  in ('YF_CKJRZTXG','XT_SQIPDZ')"));
        switches.Open();
        // Both parameters are read in one pass. Without an XT_SQIPDZ row the switch stays empty
        // and unregistered computers are admitted; without YF_CKJRZTXG, WindowEntryMode keeps its
        // previous value (initially "Y").
        for (switches.First(); !switches.Eof(); switches.Next()) {
            const QString name = delphiTrim(switches.Fields(0).AsString());
            const QString value = delphiTrim(switches.Fields(1).AsString());
            if (name == QLatin1String("XT_SQIPDZ"))
                registrationSwitch = value;
            else if (name == QLatin1String("YF_CKJRZTXG"))
                w.WindowEntryMode = value;
        }
        switches.Close();
    } catch (const DbError &e) {
        ShowError(QStringLiteral("无法检查本机") + w.WorkstationIP +
                  QStringLiteral("的工作站登记，不能登录！") + QLatin1Char('\n') + e.message());
        return false;
    }
    // Only a switch of exactly "Y" refuses an unregistered computer.
    if (registrationSwitch == QLatin1String("Y") && !registered) {
        ShowError(QStringLiteral("本机") + w.WorkstationIP + QStringLiteral("无权在该部门操作该系统！"));
        return false;
    }

    // Only a registered workstation is marked '1'; a failure is logged and the login goes on.
    if (w.MachineNo != QLatin1String("0"))
        execAndCommit(QStringLiteral(" update XT_SQIPDZ set ZT0000='1' where JQBH00=:JQBH00"),
                      {{QStringLiteral("JQBH00"), numberValue(w.MachineNo)}}, "Marking the workstation");

    // The previous window is saved before the query overwrites it; an empty number becomes "0", so
    // hadPrevious is false at the first login.
    const QString previousNo = w.ServiceWindowNo.isEmpty() ? QStringLiteral("0") : w.ServiceWindowNo;
    const QString previousName = w.ServiceWindowName;
    const QString previousStatus = w.ServiceWindowStatus;
    const bool hadPrevious = previousNo != QLatin1String("0");

    try {
        Query &windows = *frmDB->qryCmd;
        windows.Close();
        // Rows come in this order: the user's default window, then the previous window, then the
        // window of this machine, then ZT0000 descending, then CKBH00; the first row is chosen.
        // With default 5 and previous 3, window 5 wins. Rows with a null FLAG00 fail the LIKE and
        // are excluded.
        windows.SetSQL(QStringLiteral("select CKBH00,CKMC00,ZT0000 from BM_CKBM00 where BMBH00=:BMBH00"
                                      " and FLAG00 like '%'"
                                      " order by decode(CKBH00,:MRCKBH,0,1),decode(CKBH00,:PREVCK,0,1),"
                                      "decode(JQBH00,:JQBH00,0,1),ZT0000 desc,CKBH00"));
        windows.setParam(QStringLiteral("BMBH00"), s.CurDeptID);
        windows.setParam(QStringLiteral("MRCKBH"), numberValue(s.DefaultWindowNo));
        windows.setParam(QStringLiteral("PREVCK"), numberValue(previousNo));
        windows.setParam(QStringLiteral("JQBH00"), numberValue(w.MachineNo));
        windows.Open();
        // With no window the number and name are cleared and the status becomes "3".
        if (windows.IsEmpty()) {
            w.ServiceWindowNo.clear();
            w.ServiceWindowName.clear();
            w.ServiceWindowStatus = QStringLiteral("3");
        } else {
            w.ServiceWindowNo = delphiTrim(windows.Fields(0).AsString());
            w.ServiceWindowName = delphiTrim(windows.Fields(1).AsString());
            w.ServiceWindowStatus = delphiTrim(windows.Fields(2).AsString());
        }
        windows.Close();
    } catch (const DbError &e) {
        ShowError(QStringLiteral("无法读取本部门的服务窗口，不能登录！") + QLatin1Char('\n') + e.message());
        return false;
    }

    // Example: previous "3" and chosen "5" count as changed; with no previous window the result is
    // never changed.
    const bool changed = hadPrevious && previousNo != w.ServiceWindowNo;
    // When the previous window is still at "0" and AskQuestion returns false, the previous
    // window's fields are restored and the login is refused.
    if (changed && previousStatus == QLatin1String("0") &&
        !AskQuestion(QStringLiteral("请确认该窗口已退出工作！"),
                     previousName + QStringLiteral("可能还在工作中！"))) {
        w.ServiceWindowNo = previousNo;
        w.ServiceWindowName = previousName;
        w.ServiceWindowStatus = previousStatus;
        return false;
    }

    // In entry modes "Y" and "M" the chosen window is opened to "0" unless it already is; the
    // state and its log change only after the commit succeeds.
    const bool entryMarks =
        w.WindowEntryMode == QLatin1String("Y") || w.WindowEntryMode == QLatin1String("M");
    if (entryMarks && !w.ServiceWindowNo.isEmpty() && w.ServiceWindowStatus != QLatin1String("0")) {
        const QString oldStatus = w.ServiceWindowStatus;
        if (execAndCommit(QStringLiteral("update BM_CKBM00 set ZT0000='0' where CKBH00=:CKBH00"),
                          {{QStringLiteral("CKBH00"), numberValue(w.ServiceWindowNo)}},
                          "Opening the service window")) {
            WriteWindowStatusLog(w.ServiceWindowNo, oldStatus, QStringLiteral("0"));
            w.ServiceWindowStatus = QStringLiteral("0");
        }
    }
    // Runs after the user has confirmed; the previous window is set to "2" only when
    // WindowStatusChange is "Y".
    if (s.WindowStatusChange == QLatin1String("Y") && changed) {
        if (execAndCommit(QStringLiteral(" update BM_CKBM00 set ZT0000='2' where CKBH00=:CKBH00"),
                          {{QStringLiteral("CKBH00"), numberValue(previousNo)}},
                          "Leaving the previous window"))
            WriteWindowStatusLog(previousNo, previousStatus, QStringLiteral("2"));
    }
    return true;
}

QString GetLocalIP()
{
    QString loopback;
    // The first non-loopback IPv4 address of the host name wins; the first loopback address is
    // kept as a fallback.
    const QHostInfo host = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &address : host.addresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (!address.isLoopback())
            return address.toString();
        if (loopback.isEmpty())
            loopback = address.toString();
    }
    // With no IPv4 address at all, the interfaces are not scanned.
    if (loopback.isEmpty())
        return QString();
    // Many systems map the host name to a loopback address, which every computer shares.
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return loopback;
}

void WriteWindowStatusLog(const QString &windowNo, const QString &oldState, const QString &newState)
{
    const LoginRecord &s = LoginState;
    const QString text = QStringLiteral("XTDM:") + s.SystemCode + QLatin1Char(' ') +
                         QStringLiteral("操作员:") + s.CurUserName + QLatin1Char(' ') +
                         QStringLiteral("操作员机器ip:") + Workstation.WorkstationIP + QLatin1Char(' ') +
                         QStringLiteral("操作内容：") + QStringLiteral("窗口") + windowNo +
                         QStringLiteral("状态") + oldState + QStringLiteral("->") + newState;
    try {
        // CZID00 comes from the sequence and CZLX00 is always 1; DATAID is the window number in
        // numberValue form.
        ExecSQLText(
            QStringLiteral("insert into XT_XTCZRZ(CZID00,CZTable,CZLX00,CZRYBM,CZNR00,DATAID)  "
                           "values(SQ_XT_XTCZRZ_ID0000.NEXTVAL,'BM_CKBM00',1,:CZRYBM,:CZNR00,:DATAID)"),
            {{QStringLiteral("CZRYBM"), s.CurUserID},
             {QStringLiteral("CZNR00"), text},
             {QStringLiteral("DATAID"), numberValue(windowNo)}});
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const DbError &e) {
        // The log row is a note only; the state change itself has been committed.
        qCWarning(lcLoginLog) << "Operation log of window" << windowNo << "not written:" << e.message();
        // Rolled back after the warning, so no half-written log row stays pending.
        rollBack();
    }
}
