// The one routine that calls a maintenance procedure: an accepted change is durable at once (no
// later "RollBack" loses it), a refusal or a database error leaves nothing and is shown.
#include "DataModuleFixture.h"
#include "MaintenanceProc.h"
#include "StoredProc.h"
#include "WindowDriver.h"

#include <QtTest>

namespace {

// A country through the code-list procedure.
void countryCall(StoredProc &proc, const QString &code, const QString &name)
{
    // Every parameter of the code-list procedure is set on each call; the refusal test calls this
    // twice on one proc with the same code 392, so only the name differs the second time.
    proc.setStoredProcName(QStringLiteral("SP_SB_SBLB00_EDIT00"));
    proc.setParam(QStringLiteral("AD_SBLBID"), 0.0);
    proc.setParam(QStringLiteral("AS_SBBH00"), code);
    proc.setParam(QStringLiteral("AS_SBMC00"), name);
    proc.setParam(QStringLiteral("AS_PYBM00"), QStringLiteral("x"));
    proc.setParam(QStringLiteral("AS_WBBM00"), QStringLiteral("x"));
    proc.setParam(QStringLiteral("AS_LXBZ00"), QString());
    proc.setParam(QStringLiteral("AS_TABLEZ"), QStringLiteral("2"));
    proc.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("1"));
    proc.setParam(QStringLiteral("AS_SYNX00"), QVariant());
    proc.setParam(QStringLiteral("as_CKBH00"), 0.0);
}

} // namespace

class TestMaintenanceProc : public QObject
{
    Q_OBJECT

private slots:
    void acceptedCallIsCommittedAtOnce()
    {
        DataModuleFixture dm;
        StoredProc proc;
        countryCall(proc, QStringLiteral("392"), QStringLiteral("日本"));
        // Boxes is set up before the call so that any message box the call shows is counted; an
        // accepted call must show none.
        Boxes boxes;
        QVERIFY(RunMaintenanceProc(proc));
        // Another window's RollBack does not lose it; another workstation sees it.
        dm.exec(QStringLiteral("RollBack"));
        // A second connection only sees committed rows, so finding the name there, after the
        // RollBack on the first connection, shows the call committed on its own.
        auto other = dm.openSecond();
        QCOMPARE(dm.value(QStringLiteral("select GJMC00 from BM_GJBM00 where GJBH00='392'"), {}, other.get())
                     .toString(),
                 QStringLiteral("日本"));
        QCOMPARE(boxes.shown().size(), 0);
    }

    void refusalIsShownWithBothTextsAndLeavesNothing()
    {
        DataModuleFixture dm;
        StoredProc proc;
        countryCall(proc, QStringLiteral("392"), QStringLiteral("日本"));
        QVERIFY(RunMaintenanceProc(proc));
        // A second call with code 392 is what the procedure refuses; the count of 1 below shows
        // the first row stays and the refused call adds nothing.
        countryCall(proc, QStringLiteral("392"), QStringLiteral("又一个"));
        Boxes boxes;
        QString caption;
        QString detail;
        boxes.expectErrorDialog(&caption, &detail);
        QVERIFY(!RunMaintenanceProc(proc));
        QCOMPARE(caption, QStringLiteral("操作失败"));
        QVERIFY(detail.contains(QStringLiteral("392")));
        QVERIFY(detail.contains(QStringLiteral("GJBH00"))); // the system detail
        QVERIFY(!dm.db().inTransaction());
        QCOMPARE(dm.count(QStringLiteral("select count(*) from BM_GJBM00 where GJBH00='392'")), 1);

        // ExecMaintenanceProc reports the same refusal as a result instead of a box: accepted is
        // false and userMessage carries the text.
        const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
        QVERIFY(!outcome.accepted);
        QVERIFY(!outcome.userMessage.isEmpty());
        dm.exec(QStringLiteral("RollBack"));
    }

    void databaseErrorIsShownAndRolledBack()
    {
        DataModuleFixture dm;
        // A procedure name that does not exist makes the call fail in the database rather than be
        // refused; the caption given to RunMaintenanceProc is the one the box shows.
        StoredProc proc(nullptr, QStringLiteral("SP_NO_SUCH_PROCEDURE"));
        Boxes boxes;
        QString caption;
        QString detail;
        boxes.expectErrorDialog(&caption, &detail);
        QVERIFY(!RunMaintenanceProc(proc, QStringLiteral("保存失败")));
        QCOMPARE(caption, QStringLiteral("保存失败"));
        QVERIFY(!dm.db().inTransaction());
    }
};

QTEST_MAIN(TestMaintenanceProc)
#include "tst_maintenanceproc.moc"
