// The department books when an event of a record is booked where the record counts (a record in
// store at its store room, one in use at its department): two monitors received in January, one
// issued to 心内科 in February. One of them disposed of in March through the disposal procedure as
// its window calls it leaves 固定资产分科增减汇总表 and the department ledger where the cards stand,
// as 固定资产增减汇总表 does; a disposal row saved without its place reads at the same place. The
// one in store revalued in March and issued afterwards takes its new value along.
#include "LedgerFixture.h"

#include "DisposalRules.h"
#include "MaintenanceProc.h"
#include "RegisterInvariants.h"
#include "UnitOfWork.h"
#include "ValueChangeRules.h"

#include <QtTest>

namespace {

struct Fixture : LedgerFixture
{
    QString inStore;
    QString inUse;

    Fixture()
    {
        const QStringList cards = cardsOf(receiptOn(QDate(2024, 1, 10)));
        inUse = cards.at(0);
        inStore = cards.at(1);
        issueOn(QDate(2024, 2, 5), {inUse});
    }

    // The disposal's save: SP_SB_DAXX00_CZCL00 with the department the hub listed the record at
    // (0 for none), committed; the refusal, or "".
    QString dispose(const QString &card, qint64 listedAt)
    {
        const ServerDate server(QDate(2024, 3, 12), QTime(10, 0));
        DisposalRules::Disposal d;
        d.record = value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                         {{QStringLiteral("C"), card}})
                       .toLongLong();
        d.department = listedAt;
        d.number = QStringLiteral("CZ0001");
        d.method = QStringLiteral("报废");
        d.date = QStringLiteral("20240312");
        d.time = QStringLiteral("10:00:00");
        d.destination = QStringLiteral("回收站");
        d.handler = QStringLiteral("2001");
        d.balance = QStringLiteral("0");
        d.recovered = QStringLiteral("0");
        StoredProc proc(&db(), QStringLiteral("SP_SB_DAXX00_CZCL00"));
        DisposalRules::setDisposalParams(proc, d);
        UnitOfWork unit(&db());
        const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
        if (!outcome.accepted)
            return outcome.userMessage;
        unit.commit();
        return QString();
    }

    // The catch-up of the card's value to the amount (the hub's 增值、销减处理), committed.
    QString revalue(const QString &card, const QString &amount)
    {
        const ServerDate server(QDate(2024, 3, 12), QTime(10, 0));
        ValueChangeRules::ValueChange change;
        change.record = value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                              {{QStringLiteral("C"), card}})
                            .toLongLong();
        change.kind = value(QStringLiteral("select min(MC0000) from VW_SB_ZDLBZD")).toString().trimmed();
        change.life = QStringLiteral("6");
        change.value = amount;
        change.monthlyRate = 1.39;
        change.reason = QStringLiteral("加装");
        change.fiscal = QStringLiteral("0");
        change.science = QStringLiteral("0");
        change.other = amount;
        StoredProc proc(&db(), QStringLiteral("SP_SB_DAXX00_ZCZJTZ"));
        ValueChangeRules::setValueChangeParams(proc, change, false);
        UnitOfWork unit(&db());
        const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
        if (!outcome.accepted)
            return outcome.userMessage;
        unit.commit();
        return QString();
    }

    QString march(bool byDepartment, const QString &name)
    {
        return summaryRow(byDepartment, name, QStringLiteral("20240301"), QStringLiteral("20240331"));
    }
};

} // namespace

class TestDepartmentBooks : public QObject
{
    Q_OBJECT
private slots:
    void disposalLeavesTheBooksWhereTheRecordCounts_data();
    void disposalLeavesTheBooksWhereTheRecordCounts();
    void storeRecordRevaluedThenIssuedTakesItsValueAlong();
};

void TestDepartmentBooks::disposalLeavesTheBooksWhereTheRecordCounts_data()
{
    QTest::addColumn<bool>("storeRecord");
    QTest::addColumn<int>("listedAt");
    QTest::addColumn<QString>("place");
    // the hub lists a record in store without a department, and passes 0
    QTest::newRow("in store") << true << 0 << QStringLiteral("设备库房");
    QTest::newRow("in use") << false << kWard << QStringLiteral("心内科");
    // listed at 骨科 before another workstation's transfer brought it to 心内科
    QTest::newRow("in use, listed at another department") << false << 302 << QStringLiteral("心内科");
}

void TestDepartmentBooks::disposalLeavesTheBooksWhereTheRecordCounts()
{
    QFETCH(bool, storeRecord);
    QFETCH(int, listedAt);
    QFETCH(QString, place);
    Fixture f;
    const QString card = storeRecord ? f.inStore : f.inUse;
    QCOMPARE(f.dispose(card, listedAt), QString());
    QCOMPARE(f.value(QStringLiteral("select b.SYKSBH from SB_BF0000 b, SB_DA0000 d where d.DAXXID = b.DAXXID "
                                    "and d.DAH000 = :C"),
                     {{QStringLiteral("C"), card}})
                 .toInt(),
             storeRecord ? kStore : kWard);

    const QString other = storeRecord ? QStringLiteral("心内科") : QStringLiteral("设备库房");
    auto expectMarch = [&f, &place, &other] {
        // the disposing place gives the monitor away, the other keeps its own
        QCOMPARE(f.march(true, place), QStringLiteral("1/12000.00|0/0.00|1/12000.00|0/0.00"));
        QCOMPARE(f.march(true, other), QStringLiteral("1/12000.00|0/0.00|0/0.00|1/12000.00"));
        // the hospital's total alike in both summaries
        QCOMPARE(f.march(true, QStringLiteral("总计")),
                 QStringLiteral("2/24000.00|0/0.00|1/12000.00|1/12000.00"));
        QCOMPARE(f.march(false, QStringLiteral("总计")),
                 QStringLiteral("2/24000.00|0/0.00|1/12000.00|1/12000.00"));
        QStringList violations = RegisterInvariants::check(f.db());
        violations << RegisterInvariants::checkPeriods(f.db());
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    };
    expectMarch();

    // a disposal row saved without its place (before it was given one) reads at the same place
    f.exec(QStringLiteral("update SB_BF0000 set SYKSBH = null"));
    f.commit();
    expectMarch();
}

// The value change of the monitor in store is booked at the store room, so that its issue, which
// takes the new value out of the store, leaves the store at nothing and brings 心内科 the new value.
void TestDepartmentBooks::storeRecordRevaluedThenIssuedTakesItsValueAlong()
{
    Fixture f;
    QCOMPARE(f.revalue(f.inStore, QStringLiteral("12500")), QString());
    QCOMPARE(f.value(QStringLiteral("select SYKS00 from SB_ZCZJTZ")).toInt(), kStore);
    f.issueOn(QDate(2024, 3, 20), {f.inStore});
    QCOMPARE(f.march(true, QStringLiteral("设备库房")),
             QStringLiteral("1/12000.00|0/500.00|1/12500.00|0/0.00"));
    QCOMPARE(f.march(true, QStringLiteral("心内科")),
             QStringLiteral("1/12000.00|1/12500.00|0/0.00|2/24500.00"));
    QStringList violations = RegisterInvariants::check(f.db());
    violations << RegisterInvariants::checkPeriods(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestDepartmentBooks)
#include "tst_departmentbooks.moc"
