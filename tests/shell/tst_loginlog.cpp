// The login record, the workstation register and the service windows: the rows written at login,
// at a change of window and at the end of the program.
#include "LoginSite.h"
#include "UnitConnect.h"
#include "UnitMessage.h"

#include <QPlainTextEdit>

namespace {

// The login as far as the department: connected, user and department known.
void connectAs(int employee, int department)
{
    // bootstrapQuery runs on Database1 and goes into ConnectAndLogin with both databases and
    // qryCmd. The login must return 1001 before the fields below are set by hand.
    Query bootstrapQuery(frmDB->Database1.get());
    QCOMPARE(ConnectAndLogin(*frmDB->Database1, *frmDB->DBHis, bootstrapQuery, *frmDB->qryCmd,
                             QStringLiteral("G"), QStringLiteral("Ostrel"), QStringLiteral("DEMO"),
                             QStringLiteral("demo")),
             1001);
    // These four fields are what WriteLoginLog and CheckWorkstation read. The computer name "WS-7"
    // comes back later in the DLJSJ0 column of the login record.
    LoginState.CurUserID = employee;
    LoginState.CurUserName = QStringLiteral("演示管理员");
    LoginState.CurDeptID = department;
    LoginState.ComputerName = QStringLiteral("WS-7");
}

// Each window row gets FLAG00 '1', and the test picks its state and machine. In
// serviceWindowChoice, window 1 gets machine 7, the same number registerThisComputer gives this
// computer, so CheckWorkstation picks it first.
void addWindow(LoginSite &site, int department, int number, const QString &name, const QString &state,
               int machine)
{
    site.exec(QStringLiteral("insert into BM_CKBM00(BMBH00,CKBH00,CKMC00,ZT0000,FLAG00,JQBH00) "
                             "values(:D,:N,:M,:S,'1',:J)"),
              {{"D", department}, {"N", number}, {"M", name}, {"S", state}, {"J", machine}});
}

// Adds the address from GetLocalIP under the given machine number with ZT0000 '0'. A passing
// CheckWorkstation sets it to '1', and ExitSystemLog sets it back to '0'.
void registerThisComputer(LoginSite &site, int machine)
{
    site.exec(QStringLiteral("insert into XT_SQIPDZ(IP0000,JQBH00,ZT0000) values(:IP,:J,'0')"),
              {{"IP", GetLocalIP()}, {"J", machine}});
}

} // namespace

// Every slot starts from a LoginSite of its own, and so does each block of
// workstationRegistration. A table dropped or a parameter set in one slot is therefore never part
// of another.
class TestLoginLog : public QObject
{
    Q_OBJECT

private slots:
    void loginRecordAndLogoutTime()
    {
        LoginSite site;
        connectAs(1001, 201);
        // The connection note is cut to 100 characters.
        site.exec(QStringLiteral("update XT_XTLJ00 set PROGRAM=:P where BZ0000='qv_Hospital@DEMO'"),
                  {{"P", QString(150, QLatin1Char('p'))}});

        // WriteLoginLog inserts one XT_XTRZ00 row and stores its key in LogSerialNo. It also fills
        // DeptHospitalID, so one call gives both the row and the hospital of the department.
        QVERIFY(WriteLoginLog());
        const qint64 serial = LoginState.LogSerialNo;
        QVERIFY(serial > 0);
        QCOMPARE(LoginState.DeptHospitalID, QStringLiteral("990001"));
        // One binding serves every select on the new row below.
        const QVariantHash key{{"L", serial}};
        QCOMPARE(
            site.value(QStringLiteral("select YGBH00||'|'||DLJSJ0||'|'||XTDM00||'|'||DLKS00 from XT_XTRZ00 "
                                      "where LSH000=:L"),
                       key)
                .toString(),
            QStringLiteral("1001|WS-7|G|201"));
        // JCID00 must hold the session id of the DBHis connection, the one that wrote the row.
        QCOMPARE(site.value(QStringLiteral("select JCID00 from XT_XTRZ00 where LSH000=:L"), key).toLongLong(),
                 frmDB->DBHis->sessionId());
        const QString note =
            site.value(QStringLiteral("select BZ0000 from XT_XTRZ00 where LSH000=:L"), key).toString();
        // The note begins with the local address and '#', followed by the 150-character program
        // text. The stored note stops at exactly 100 characters, so the program text is cut.
        QCOMPARE(note.size(), 100);
        QVERIFY2(note.startsWith(GetLocalIP() + QLatin1Char('#')), qPrintable(note));
        // A fresh record has no logout date until WriteLogoutTime runs.
        QVERIFY(site.value(QStringLiteral("select TCRQ00 from XT_XTRZ00 where LSH000=:L"), key).isNull());

        // WriteLogoutTime fills TCRQ00 with today's date as yyyyMMdd and TCSJ00 with an
        // 8-character time.
        WriteLogoutTime();
        QCOMPARE(site.value(QStringLiteral("select TCRQ00 from XT_XTRZ00 where LSH000=:L"), key).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(
            site.value(QStringLiteral("select length(TCSJ00) from XT_XTRZ00 where LSH000=:L"), key).toInt(),
            8);
        // Neither the login write nor the logout write may leave DBHis inside an open transaction.
        QVERIFY(!frmDB->DBHis->inTransaction());
    }

    void loginRecordThatCannotBeWrittenStopsTheLogin()
    {
        LoginSite site;
        connectAs(1001, 201);
        // With the table gone, the insert in WriteLoginLog fails.
        site.script(QStringLiteral("drop table XT_XTRZ00"));
        MessageDialogs::Script script;
        QString shown;
        // The handler copies the MemoMsg text out of the error dialog and accepts it, so the modal
        // box does not block the test.
        script.handleDialog([&shown](QDialog &dialog) {
            shown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMsg"))->toPlainText();
            dialog.accept();
        });
        // A failed write returns false, shows the error and ends the application, with no
        // transaction left open.
        QVERIFY(!WriteLoginLog());
        QVERIFY2(shown.startsWith(QStringLiteral("系统登陆失败！")), qPrintable(shown));
        QVERIFY(ApplicationTerminated());
        QVERIFY(!frmDB->DBHis->inTransaction());
    }

    void workstationRegistration()
    {
        {
            // Registration not required: an unknown computer works as machine "0".
            LoginSite site;
            connectAs(1001, 201);
            QVERIFY(CheckWorkstation());
            QCOMPARE(Workstation.MachineNo, QStringLiteral("0"));
            QCOMPARE(Workstation.WorkstationIP, GetLocalIP());
            // Status "3" is what an unregistered computer gets when there is no window to choose.
            QCOMPARE(Workstation.ServiceWindowStatus, QStringLiteral("3"));
        }
        {
            // Required: refused with the computer's address.
            LoginSite site;
            connectAs(1001, 201);
            // The XT_XTCS00 parameter XT_SQIPDZ set to 'Y' makes registration required.
            site.exec(QStringLiteral("update XT_XTCS00 set VALUE0='Y' where NAME00='XT_SQIPDZ'"));
            MessageDialogs::Script script;
            // The Ok answer is queued before the call, because the refusal box is modal.
            script.answer(QMessageBox::Ok);
            QVERIFY(!CheckWorkstation());
            QCOMPARE(script.messages().at(0).text,
                     QStringLiteral("本机") + GetLocalIP() + QStringLiteral("无权在该部门操作该系统！"));

            // Registered: allowed and marked as in use.
            registerThisComputer(site, 7);
            // The same call now passes, takes machine number 7 from the register and marks the
            // entry ZT0000 '1'.
            QVERIFY(CheckWorkstation());
            QCOMPARE(Workstation.MachineNo, QStringLiteral("7"));
            QCOMPARE(site.value(QStringLiteral("select ZT0000 from XT_SQIPDZ where JQBH00=7")).toString(),
                     QStringLiteral("1"));
        }
        {
            // The register cannot be read: refused, not let through.
            LoginSite site;
            connectAs(1001, 201);
            site.script(QStringLiteral("drop table XT_SQIPDZ"));
            MessageDialogs::Script script;
            script.answer(QMessageBox::Ok);
            QVERIFY(!CheckWorkstation());
            QVERIFY2(script.messages().at(0).text.startsWith(QStringLiteral("无法检查本机")),
                     qPrintable(script.messages().at(0).text));
            // A register that cannot be read gives a Critical box and false. This is stricter than
            // the "not required" case.
            QCOMPARE(script.messages().at(0).icon, QMessageBox::Critical);
        }
    }

    void serviceWindowChoice()
    {
        LoginSite site;
        connectAs(1001, 201);
        registerThisComputer(site, 7);
        // Windows 1, 2 and 3 belong to department 201, and window 5 to department 101. Only window
        // 1 is tied to machine 7.
        addWindow(site, 201, 1, QStringLiteral("一号窗口"), QStringLiteral("2"), 7);
        addWindow(site, 201, 2, QStringLiteral("二号窗口"), QStringLiteral("0"), 0);
        addWindow(site, 201, 3, QStringLiteral("三号窗口"), QStringLiteral("1"), 0);
        addWindow(site, 101, 5, QStringLiteral("五号窗口"), QStringLiteral("1"), 0);

        // The window of this machine comes first...
        QVERIFY(CheckWorkstation());
        QCOMPARE(Workstation.ServiceWindowNo, QStringLiteral("1"));
        QCOMPARE(Workstation.ServiceWindowStatus, QStringLiteral("2")); // entry mode "N": not marked
        // No window state changed here, so no row was written to XT_XTCZRZ.
        QCOMPARE(site.count(QStringLiteral("XT_XTCZRZ")), 0);

        // ...unless Login.INI names one; with entry mode "Y" it is opened and the change logged.
        Workstation = WorkstationState();
        // MRCKBH in the OTHER section of Login.INI names window 3, and that overrides the
        // machine's own window 1.
        site.setIni(QStringLiteral("OTHER"), QStringLiteral("MRCKBH"), QStringLiteral("3"));
        site.exec(QStringLiteral("update XT_XTCS00 set VALUE0='Y' where NAME00='YF_CKJRZTXG'"));
        QVERIFY(CheckWorkstation());
        QCOMPARE(Workstation.ServiceWindowNo, QStringLiteral("3"));
        QCOMPARE(Workstation.ServiceWindowName, QStringLiteral("三号窗口"));
        // With YF_CKJRZTXG set to 'Y', window 3 goes from state 1 to 0. That change is logged once
        // as CZLX00 1 on table BM_CKBM00 for user 1001, with data id 3.
        QCOMPARE(Workstation.ServiceWindowStatus, QStringLiteral("0"));
        QCOMPARE(site.value(QStringLiteral("select ZT0000 from BM_CKBM00 where CKBH00=3")).toString(),
                 QStringLiteral("0"));
        QCOMPARE(site.value(QStringLiteral("select CZNR00 from XT_XTCZRZ")).toString(),
                 QStringLiteral("XTDM:G 操作员:演示管理员 操作员机器ip:") + GetLocalIP() +
                     QStringLiteral(" 操作内容：窗口3状态1->0"));
        QCOMPARE(
            site.value(QStringLiteral("select CZTable||'|'||CZLX00||'|'||CZRYBM||'|'||DATAID from XT_XTCZRZ"))
                .toString(),
            QStringLiteral("BM_CKBM00|1|1001|3"));

        // A change of user into another department, with CKTCXG "Y": the open window is asked
        // about; No keeps it and refuses the login.
        site.setIni(QStringLiteral("OTHER"), QStringLiteral("MRCKBH"), QStringLiteral("0"));
        // CKTCXG 'Y' makes CheckWorkstation ask about the window still open when the department
        // changes. The move from 201 to 101 is that change.
        site.setIni(QStringLiteral("OTHER"), QStringLiteral("CKTCXG"), QStringLiteral("Y"));
        LoginState.CurDeptID = 101;
        {
            MessageDialogs::Script script;
            // No leaves window 3 as it was, returns false and keeps Workstation on window 3 with
            // status "0".
            script.answer(QMessageBox::No);
            QVERIFY(!CheckWorkstation());
            QCOMPARE(script.messages().at(0).caption, QStringLiteral("三号窗口可能还在工作中！"));
            QCOMPARE(script.messages().at(0).text, QStringLiteral("请确认该窗口已退出工作！"));
            QCOMPARE(Workstation.ServiceWindowNo, QStringLiteral("3"));
            QCOMPARE(Workstation.ServiceWindowStatus, QStringLiteral("0"));
        }
        {
            MessageDialogs::Script script;
            // Yes closes window 3 (state 0 becomes 2, and the change is logged). It then takes
            // window 5, the only window of department 101, and sets its state to 0.
            script.answer(QMessageBox::Yes);
            QVERIFY(CheckWorkstation());
        }
        QCOMPARE(Workstation.ServiceWindowNo, QStringLiteral("5"));
        QCOMPARE(site.value(QStringLiteral("select ZT0000 from BM_CKBM00 where CKBH00=3")).toString(),
                 QStringLiteral("2"));
        QCOMPARE(site.value(QStringLiteral("select ZT0000 from BM_CKBM00 where CKBH00=5")).toString(),
                 QStringLiteral("0"));
        QVERIFY(site.column(QStringLiteral("select CZNR00 from XT_XTCZRZ"))
                    .contains(QStringLiteral("XTDM:G 操作员:演示管理员 操作员机器ip:") + GetLocalIP() +
                              QStringLiteral(" 操作内容：窗口3状态0->2")));

        // Leaving the program: logout time, workstation released, window left.
        QVERIFY(WriteLoginLog());
        // ExitSystemLog writes the logout time, sets the register entry back to '0' and sets
        // window 5 to state 2. Only one record exists, because WriteLoginLog ran once in this
        // slot.
        ExitSystemLog();
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00"), QStringLiteral("TCRQ00 is not null")), 1);
        QCOMPARE(site.value(QStringLiteral("select ZT0000 from XT_SQIPDZ where JQBH00=7")).toString(),
                 QStringLiteral("0"));
        QCOMPARE(site.value(QStringLiteral("select ZT0000 from BM_CKBM00 where CKBH00=5")).toString(),
                 QStringLiteral("2"));
        // The pattern only matches if nothing stands between "状态" and "->" in the logged text for
        // window 5.
        QCOMPARE(site.count(QStringLiteral("XT_XTCZRZ"), QStringLiteral("CZNR00 like '%窗口5状态->2'")), 1);
        QCOMPARE(Workstation.ServiceWindowStatus, QStringLiteral("2"));
        QVERIFY(!frmDB->DBHis->inTransaction());
    }
};

QTEST_MAIN(TestLoginLog)
#include "tst_loginlog.moc"
