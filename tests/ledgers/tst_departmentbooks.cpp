// The department books when an event of a record is booked where the record counts (a record in
// store at its store room, one in use at its department): two monitors received in January, one
// issued to 心内科 in February. One of them disposed of in March through the disposal procedure as
// its window calls it leaves 固定资产分科增减汇总表 and the department ledger where the cards stand,
// as 固定资产增减汇总表 does; a disposal row saved without its place reads at the same place. The
// one in store revalued in March and issued afterwards takes its new value along. The one in use
// given another department in March by the record window or the using-department list moves there
// as a transfer moves it, or keeps its department while the list still names it. Changes of the one
// in store booked within one second count in the order they were booked.
#include "LedgerFixture.h"

#include "AssetEditRules.h"
#include "DbError.h"
#include "DepartmentListRules.h"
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

    qint64 idOf(const QString &card)
    {
        return value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                     {{QStringLiteral("C"), card}})
            .toLongLong();
    }

    // A list of "department:percent" as the using-department list hands it back.
    static QList<DepartmentListRules::Row> listOf(const QStringList &rows)
    {
        QList<DepartmentListRules::Row> list;
        for (const QString &row : rows)
            list << DepartmentListRules::Row{row.section(QLatin1Char(':'), 0, 0), QStringLiteral("科室"),
                                             row.section(QLatin1Char(':'), 1, 1)};
        return list;
    }

    // The record window's save of the card on March 12th (在用资产修改): the record as loaded but for
    // the department shown, which the user picked (the split, if any, given up) or the list put
    // there (registered with the save). The refusal, or "".
    QString saveRecord(const QString &card, const QString &picked, const QStringList &list)
    {
        const ServerDate server(QDate(2024, 3, 12), QTime(10, 0));
        const qint64 id = idOf(card);
        const QString had = AssetFixture::column(id, QStringLiteral("SSBM00"));
        const QString department =
            list.isEmpty() ? picked : DepartmentListRules::departmentAfter(listOf(list), had);
        AssetEditRules::SaveRequest r;
        r.record = id;
        r.params = {
            {QStringLiteral("AD_DAXXID"), id},
            {QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
            {QStringLiteral("AD_SSBM00"), department},
            {QStringLiteral("AD_SYZT00"), department.isEmpty() ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("AD_CFDD00"), AssetFixture::column(id, QStringLiteral("CFDD00"))},
            {QStringLiteral("AD_LRR000"), kKeeper}};
        r.department = department;
        r.previousDepartment = had;
        r.inUseDate = QStringLiteral("20240205");
        r.value = AssetFixture::column(id, QStringLiteral("YZ0000"));
        if (!list.isEmpty()) {
            r.departmentList = listOf(list);
        } else if (!department.isEmpty()) {
            r.registerDepartment = true;
            r.endOtherDepartments = departments(id).size() > 1;
        }
        const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(r);
        return outcome.saved ? QString() : outcome.message;
    }
};

} // namespace

class TestDepartmentBooks : public QObject
{
    Q_OBJECT
private slots:
    void disposalLeavesTheBooksWhereTheRecordCounts_data();
    void disposalLeavesTheBooksWhereTheRecordCounts();
    void disposalOfARecordListedElsewhereIsRefused();
    void cancelledDisposalPutsBackWhatItEnded_data();
    void cancelledDisposalPutsBackWhatItEnded();
    void storeRecordRevaluedThenIssuedTakesItsValueAlong();
    void departmentChangeOfAnAssetInUseIsATransfer_data();
    void departmentChangeOfAnAssetInUseIsATransfer();
    void assetInUseKeepsADepartment();
    void changesOfOneSecondCountInTheOrderBooked_data();
    void changesOfOneSecondCountInTheOrderBooked();
    void earlierDatabaseNumbersItsChangesByTheirStamps();
};

void TestDepartmentBooks::disposalLeavesTheBooksWhereTheRecordCounts_data()
{
    QTest::addColumn<bool>("storeRecord");
    QTest::addColumn<int>("listedAt");
    QTest::addColumn<QString>("place");
    // the hub lists a record in store without a department, and passes 0
    QTest::newRow("in store") << true << 0 << QStringLiteral("设备库房");
    QTest::newRow("in use") << false << kWard << QStringLiteral("心内科");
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

// The hub listed the monitor at 骨科, or in the store, before another workstation's transfer or
// issue brought it to 心内科: the disposal would take it from where it no longer stands, and is
// refused by its card with nothing written.
void TestDepartmentBooks::disposalOfARecordListedElsewhereIsRefused()
{
    Fixture f;
    for (const int listedAt : {302, 0}) {
        QCOMPARE(f.dispose(f.inUse, listedAt),
                 QStringLiteral("卡片号%1已不在%2，不能处置！")
                     .arg(f.inUse, listedAt ? QStringLiteral("原使用部门") : QStringLiteral("库房")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_BF0000")), 0);
    }
    QCOMPARE(f.dispose(f.inStore, kWard),
             QStringLiteral("卡片号%1已不在原使用部门，不能处置！").arg(f.inStore));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where SFYX00 = 'Y'")), 2);
    const QStringList violations = RegisterInvariants::check(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

void TestDepartmentBooks::cancelledDisposalPutsBackWhatItEnded_data()
{
    QTest::addColumn<bool>("storeRecord");
    QTest::addColumn<QStringList>("list"); // the using departments given before the disposal, or none
    QTest::newRow("in store") << true << QStringList();
    QTest::newRow("in use") << false << QStringList();
    QTest::newRow("in use, shared") << false
                                    << QStringList{QStringLiteral("301:60"), QStringLiteral("101:40")};
}

// 资产处置处理 stores a disposal as a posted scrap row, which 取消报废单审核 lists and cancels: the
// cancel undoes the disposal, the record in force again at the departments and shares the disposal
// ended, its disposal gone from the books and from the disposal query, and it can be disposed of again.
void TestDepartmentBooks::cancelledDisposalPutsBackWhatItEnded()
{
    QFETCH(bool, storeRecord);
    QFETCH(QStringList, list);
    Fixture f;
    const QString card = storeRecord ? f.inStore : f.inUse;
    if (!list.isEmpty())
        QCOMPARE(f.saveRecord(card, QString(), list), QString());
    const qint64 id = f.idOf(card);
    const RegisterInvariants::Snapshot before = RegisterInvariants::registerRows(f.db(), {id});
    QCOMPARE(f.dispose(card, storeRecord ? 0 : kWard), QString());
    {
        const ServerDate server(QDate(2024, 3, 12), QTime(11, 0));
        StockDoc::cancelPosting(StockDoc::Kind::Scrapping, QStringLiteral("CZ0001"), kKeeper);
    }
    QStringList violations = RegisterInvariants::compare(
        before, RegisterInvariants::registerRows(f.db(), {id}), QStringLiteral("cancel of the disposal"));
    violations << RegisterInvariants::check(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    QCOMPARE(f.dispose(card, storeRecord ? 0 : kWard), QString());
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

void TestDepartmentBooks::departmentChangeOfAnAssetInUseIsATransfer_data()
{
    QTest::addColumn<QStringList>("split"); // its using departments from February 20th, or none
    QTest::addColumn<QString>("picked");    // the 使用部门 picked in the record window
    QTest::addColumn<QStringList>("list");  // or the list given in it ("...")
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QString>("place"); // SSBM00:CFDD00
    QTest::addColumn<QString>("moved"); // the department it moved to, or none
    const QStringList split{QStringLiteral("301:60"), QStringLiteral("101:40")};
    QTest::newRow("another department picked")
        << QStringList() << QStringLiteral("302") << QStringList() << QStringList{"302:100:12000.00"}
        << QStringLiteral("302:302") << QStringLiteral("302");
    QTest::newRow("another department picked for a shared asset")
        << split << QStringLiteral("302") << QStringList() << QStringList{"302:100:12000.00"}
        << QStringLiteral("302:302") << QStringLiteral("302");
    // the list still names 心内科 (not first): the asset stays there, its shares anew
    QTest::newRow("list naming its department")
        << split << QString() << QStringList{"101:70", "301:30"}
        << QStringList{"101:70:8400.00", "301:30:3600.00"} << QStringLiteral("301:301") << QString();
    // the list without 心内科: the asset moves to the first department listed
    QTest::newRow("list without its department") << split << QString() << QStringList{"302:50", "101:50"}
                                                 << QStringList{"302:50:6000.00", "101:50:6000.00"}
                                                 << QStringLiteral("302:302") << QStringLiteral("302");
    QTest::newRow("list of one other department")
        << QStringList() << QString() << QStringList{"101:100"} << QStringList{"101:100:12000.00"}
        << QStringLiteral("101:101") << QStringLiteral("101");
}

// The monitor issued to 心内科 in February (its department split from February 20th in some rows)
// is given another department in March by the record window, picking it or listing the departments
// that use it: where the list still names 心内科 the asset stays there; otherwise it moves to the
// department picked or listed first as a transfer moves it (a posted transfer no cancel undoes), so
// that 固定资产分科增减汇总表 takes it out of 心内科 and into that department, the distribution and
// the ledgers alike.
void TestDepartmentBooks::departmentChangeOfAnAssetInUseIsATransfer()
{
    QFETCH(QStringList, split);
    QFETCH(QString, picked);
    QFETCH(QStringList, list);
    QFETCH(QStringList, departments);
    QFETCH(QString, place);
    QFETCH(QString, moved);
    Fixture f;
    const qint64 id = f.idOf(f.inUse);
    if (!split.isEmpty()) {
        const ServerDate server(QDate(2024, 2, 20));
        QVERIFY(DepartmentListRules::save(id, QStringLiteral("20240205"), Fixture::listOf(split), 1200000));
    }
    QCOMPARE(f.saveRecord(f.inUse, picked, list), QString());
    QCOMPARE(f.departments(id), departments);
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("SSBM00")) + QLatin1Char(':') +
                 f.AssetFixture::column(id, QStringLiteral("CFDD00")),
             place);
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("KSSYSL")), QString::number(departments.size()));
    const auto transfers =
        f.rows(QStringLiteral("select YKSBH0||':'||XKSBH0||':'||DBYY00||':'||DBDBZ0||':'||QRRQ00 from "
                              "SB_DB0000 where DAXXID = :ID"),
               {{QStringLiteral("ID"), id}});
    if (moved.isEmpty()) {
        QCOMPARE(transfers, QStringList());
        QCOMPARE(f.march(true, QStringLiteral("心内科")),
                 QStringLiteral("1/12000.00|0/0.00|0/0.00|1/12000.00"));
    } else {
        QCOMPARE(transfers, QStringList{QStringLiteral("301:%1:修改使用部门:2:20240312").arg(moved)});
        QCOMPARE(f.march(true, QStringLiteral("心内科")),
                 QStringLiteral("1/12000.00|0/0.00|1/12000.00|0/0.00"));
        const QString name = f.value(QStringLiteral("select BMMC00 from BM_BMBM00 where BMBH00 = :B"),
                                     {{QStringLiteral("B"), moved}})
                                 .toString();
        QCOMPARE(f.march(true, name), QStringLiteral("0/0.00|1/12000.00|0/0.00|1/12000.00"));
        // the move stands with the change of the record: no cancel of the transfer undoes it
        const QString number = f.value(QStringLiteral("select DBDH00 from SB_DB0000 where DAXXID = :ID"),
                                       {{QStringLiteral("ID"), id}})
                                   .toString();
        QVariantHash cancel{{QStringLiteral("AS_RCKID0"), number},
                            {QStringLiteral("AS_CKLX00"), QStringLiteral("5")},
                            {QStringLiteral("ad_CZY000"), kKeeper}};
        QString refused;
        try {
            ProcedureRegistry::call(QStringLiteral("SP_SB_CKDSH_QX"), f.db(), cancel);
        } catch (const DbError &e) {
            refused = e.message();
        }
        f.db().rollback();
        QCOMPARE(refused, QStringLiteral("卡片号%1已调拨、报废或变动，不能取消审核！").arg(f.inUse));
    }
    QStringList violations = RegisterInvariants::check(f.db());
    violations << RegisterInvariants::checkPeriods(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

// A record in use is refused a department that does not exist and none at all (it leaves its
// department only by a document); either refusal leaves its rows as they were.
void TestDepartmentBooks::assetInUseKeepsADepartment()
{
    Fixture f;
    const QList<qint64> records{f.idOf(f.inUse)};
    const RegisterInvariants::Snapshot before = RegisterInvariants::recordRows(f.db(), records);
    const struct
    {
        QString department;
        QString refusal;
    } cases[] = {{QStringLiteral("999"), QStringLiteral("使用部门[999]不存在！")},
                 {QString(), QStringLiteral("该资产正在使用，使用部门不能为空！")}};
    for (const auto &c : cases) {
        QCOMPARE(f.saveRecord(f.inUse, c.department, {}), c.refusal);
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(
            RegisterInvariants::compare(before, RegisterInvariants::recordRows(f.db(), records), c.refusal),
            QStringList());
    }
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_DB0000")).toInt(), 0);
    const QStringList violations = RegisterInvariants::check(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

void TestDepartmentBooks::changesOfOneSecondCountInTheOrderBooked_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("closings"); // "place:quantity/amount" of March's department summary
    const QStringList moved{QStringLiteral("设备科:1/13000.00"), QStringLiteral("骨科:0/0.00"),
                            QStringLiteral("设备库房:0/0.00")};
    QTest::newRow("issued, moved, revalued") << QStringList{"issue", "move", "revalue"} << moved;
    QTest::newRow("issued, revalued, moved") << QStringList{"issue", "revalue", "move"} << moved;
    QTest::newRow("revalued, issued, moved") << QStringList{"revalue", "issue", "move"} << moved;
    QTest::newRow("issued, revalued, returned")
        << QStringList{"issue", "revalue", "return"}
        << QStringList{QStringLiteral("骨科:0/0.00"), QStringLiteral("设备库房:1/13000.00")};
}

// The monitor in store is issued to 骨科, moved to 设备科 by the record window, revalued from
// 12,000.00 to 13,000.00 or returned to the store, all within one second (a fast workstation, or
// two side by side): each change counts where the monitor stood when it was booked, so that every
// place closes at what its cards hold, in the summaries, the ledgers and the change lines alike.
void TestDepartmentBooks::changesOfOneSecondCountInTheOrderBooked()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, closings);
    Fixture f;
    const QDate day(2024, 3, 12);
    for (const QString &step : steps) {
        if (step == QLatin1String("issue"))
            f.issueOn(day, {f.inStore}, 302, QTime(10, 0));
        else if (step == QLatin1String("move"))
            QCOMPARE(f.saveRecord(f.inStore, QStringLiteral("101"), {}), QString());
        else if (step == QLatin1String("revalue"))
            QCOMPARE(f.revalue(f.inStore, QStringLiteral("13000")), QString());
        else
            f.returnOn(day, StockDoc::Kind::ReturnToStore, f.inStore, 302, QTime(10, 0));
    }
    for (const QString &closing : closings)
        QCOMPARE(closing.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') +
                     f.march(true, closing.section(QLatin1Char(':'), 0, 0)).section(QLatin1Char('|'), 3),
                 closing);
    QStringList violations = RegisterInvariants::check(f.db());
    violations << RegisterInvariants::checkPeriods(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

// A database of the earlier version has neither booking numbers nor the change lines that read
// them. Its schema made again (as `ostrel --init-db` makes it), its changes are numbered in the
// order of their stamps, those of one second as a record's changes follow each other (its issue,
// its move, its value change), and the changes booked afterwards come after them.
void TestDepartmentBooks::earlierDatabaseNumbersItsChangesByTheirStamps()
{
    Fixture f;
    const QDate day(2024, 3, 12);
    f.issueOn(day, {f.inStore}, 302, QTime(10, 0));
    QCOMPARE(f.saveRecord(f.inStore, QStringLiteral("101"), {}), QString());
    QCOMPARE(f.revalue(f.inStore, QStringLiteral("13000")), QString());

    f.db().execScript(f.db().isServer() ? QStringLiteral("DROP VIEW VW_SB_GDZCMX CASCADE")
                                        : QStringLiteral("DROP VIEW VW_SB_GDZCMX"));
    for (const char *table : {"SB_DA0000", "SB_RCK000", "SB_DB0000", "SB_ZCZJTZ", "SB_BF0000"})
        f.db().execScript(QStringLiteral("ALTER TABLE %1 DROP COLUMN JZXH00").arg(QLatin1String(table)));
    // stamped in one second (the server's clock is read to the second)
    f.exec(QStringLiteral("update SB_RCK000 set RZSJ00 = '10:00:00' where RZRQ00 = '20240312'"));
    f.exec(QStringLiteral("update SB_DB0000 set DBSPSJ = '10:00:00' where DBSPRQ = '20240312'"));
    f.exec(QStringLiteral("update SB_ZCZJTZ set CZSJ00 = '10:00:00' where CZRQ00 = '20240312'"));
    f.commit();
    {
        HisConnection again;
        again.open(f.path());
        HisDb::createSchema(again);
    }
    // the workstation starts anew on the database made again
    f.db().close();
    f.db().open(f.path());

    const QVariantHash card{{QStringLiteral("C"), f.inStore}};
    QCOMPARE(f.rows(QStringLiteral("select DJLX00 from VW_SB_GDZCMX where DAH000 = :C group by DJLX00 "
                                   "order by min(JZXH00)"),
                    card),
             QStringList({"1", "3", "7", "11"}));
    QCOMPARE(f.march(true, QStringLiteral("设备科")).section(QLatin1Char('|'), 3),
             QStringLiteral("1/13000.00"));
    QCOMPARE(f.revalue(f.inStore, QStringLiteral("13500")), QString());
    QCOMPARE(f.march(true, QStringLiteral("设备科")).section(QLatin1Char('|'), 3),
             QStringLiteral("1/13500.00"));
    QCOMPARE(f.march(true, QStringLiteral("骨科")).section(QLatin1Char('|'), 3), QStringLiteral("0/0.00"));
    QStringList violations = RegisterInvariants::check(f.db());
    violations << RegisterInvariants::checkPeriods(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestDepartmentBooks)
#include "tst_departmentbooks.moc"
