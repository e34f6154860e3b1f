// The month's depreciation run after what happened to a record since the month ended: each event
// that ends or moves a share, posted between the month's end and its run, leaves the month charged
// as an untouched twin of the record is charged, to the departments and shares that held it at the
// month's end; an event within the month leaves the asset charged once.
#include "LedgerFixture.h"

#include "CardChangeRules.h"
#include "DepartmentListRules.h"
#include "DisposalRules.h"
#include "FundRules.h"
#include "MaintenanceProc.h"
#include "RegisterInvariants.h"
#include "UnitOfWork.h"
#include "UseRules.h"
#include "ValueChangeRules.h"

#include <QtTest>

#include <functional>

namespace {

constexpr int kOrthopaedics = 302; // 骨科
constexpr int kEyes = 303;         // 眼科

// Two monitors of 8,500.50 bought in September 2026, both in use from then on, shared 60 % 心内科 /
// 40 % 骨科, and October depreciated: the subject and its twin, which nothing else touches.
struct Fixture : LedgerFixture
{
    qint64 subject = 0;
    qint64 twin = 0;
    int serial = 0;

    bool setUp()
    {
        {
            const ServerDate bought(QDate(2026, 9, 15));
            const QList<qint64> ids = records(postedReceipt(QStringLiteral("HT-2026-09"), 2, 8500.50));
            if (ids.size() != 2)
                return false;
            subject = ids.at(0);
            twin = ids.at(1);
            for (const qint64 record : ids) {
                issued(record);
                if (!DepartmentListRules::save(
                        record, QStringLiteral("20260915"),
                        {{QString::number(kWard), QStringLiteral("心内科"), QStringLiteral("60")},
                         {QString::number(kOrthopaedics), QStringLiteral("骨科"), QStringLiteral("40")}},
                        850050))
                    return false;
            }
        }
        const ServerDate run(QDate(2026, 11, 2));
        return runMonth(2026, 11).isEmpty();
    }

    QString today() const { return OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd")); }

    // The record's rows of the month: "department:value|amount|accumulated|net".
    QStringList monthRows(qint64 record, int year, int month)
    {
        QStringList result;
        const QString prefix = QStringLiteral("%1/%2 ").arg(year).arg(month);
        for (const QString &row : depreciationRows(record))
            if (row.startsWith(prefix))
                result << row.mid(prefix.size());
        return result;
    }

    qint64 monthAmount(qint64 record, int year, int month)
    {
        return Money::toCents(value(
            QStringLiteral("select sum(BYZJE0) from SB_GDZCZJ where DAXXID = :ID and "
                           "TQNF00 = :Y and TQYF00 = :M"),
            {{QStringLiteral("ID"), record}, {QStringLiteral("Y"), year}, {QStringLiteral("M"), month}}));
    }

    // The asset's card in use now: the record, or the card a card change gave it.
    qint64 cardNow(qint64 record)
    {
        const QVariant later = value(QStringLiteral("select max(DAXXID) from SB_DA0000 where YDAXID = :ID"),
                                     {{QStringLiteral("ID"), record}});
        return later.isNull() ? record : later.toLongLong();
    }

    QString runProcedure(StoredProc &proc)
    {
        try {
            UnitOfWork unit(&db());
            const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
            if (!outcome.accepted) {
                unit.rollback();
                return outcome.userMessage + QLatin1Char(' ') + outcome.systemMessage;
            }
            unit.commit();
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }

    // --- the events, each as its window posts it; "" when done, else why not ---

    QString scrap(qint64 record)
    {
        const QString number = QStringLiteral("BF%1").arg(++serial, 5, 10, QLatin1Char('0'));
        exec(QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, CZY000, "
                            "CZRQ00) values (SQ_SB_BF0000_BFID00.NEXTVAL, :DH, :DAXXID, :DEPT, '1', :RQ, "
                            ":USER, :RQ)"),
             {{QStringLiteral("DH"), number},
              {QStringLiteral("DAXXID"), record},
              {QStringLiteral("DEPT"), kWard},
              {QStringLiteral("USER"), kKeeper},
              {QStringLiteral("RQ"), today()}});
        commit();
        try {
            StockDoc::postScrap(number, today(), kKeeper);
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }

    QString disposal(qint64 record)
    {
        DisposalRules::Disposal d;
        d.record = record;
        d.department = kWard;
        d.number = QStringLiteral("CZ%1").arg(++serial, 5, 10, QLatin1Char('0'));
        d.method = QStringLiteral("出售");
        d.date = today();
        d.time = QStringLiteral("10:00:00");
        d.destination = QStringLiteral("外单位");
        d.handler = QString::number(kBuyer);
        d.balance = QStringLiteral("0");
        d.recovered = QStringLiteral("0");
        StoredProc proc(&db(), QStringLiteral("SP_SB_DAXX00_CZCL00"));
        DisposalRules::setDisposalParams(proc, d);
        return runProcedure(proc);
    }

    QString returnToStore(qint64 record)
    {
        const auto issue =
            rows(QStringLiteral("select SJMXID || '|' || CKDH00 from VW_SB_SYDA00 where DAXXID = :ID"),
                 {{QStringLiteral("ID"), record}})
                .value(0)
                .split(QLatin1Char('|'));
        StockDocSetup::Header header;
        header.kind = StockDoc::Kind::ReturnToStore;
        header.type = 5;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = 2001;
        header.department = kWard;
        header.date = today();
        const qint64 id = StockDocSetup::insertHeader(header);
        exec(
            QStringLiteral("insert into SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, "
                           "ZJE000, CXBZ00, CXMXID, CKDH00) select SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, DAXXID, "
                           "SBID00, SBMC00, -1, DJ0000, -DJ0000, '-', :LINE, :ISSUE from SB_DA0000 "
                           "where DAXXID = :DAXXID"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("LINE"), issue.value(0)},
             {QStringLiteral("ISSUE"), issue.value(1)},
             {QStringLiteral("DAXXID"), record}});
        commit();
        try {
            return StockDoc::postReturn(StockDoc::Kind::ReturnToStore, id, kKeeper, kStore);
        } catch (const DbError &e) {
            return e.message();
        }
    }

    QString transfer(qint64 record, int to)
    {
        const QString number = QStringLiteral("DB%1").arg(++serial, 5, 10, QLatin1Char('0'));
        exec(QStringLiteral("insert into SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBDBZ0, DBLRR0, "
                            "DBLRRQ, DBLRSJ) values (SQ_SB_DB0000_DBID00.NEXTVAL, :DH, :ID, :FROM, :TO, '1', "
                            ":USER, :RQ, '10:00:00')"),
             {{QStringLiteral("DH"), number},
              {QStringLiteral("ID"), record},
              {QStringLiteral("FROM"), kWard},
              {QStringLiteral("TO"), to},
              {QStringLiteral("USER"), kKeeper},
              {QStringLiteral("RQ"), today()}});
        commit();
        try {
            StockDoc::postTransfer(number, kKeeper);
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }

    QString cardChange(qint64 record, int department)
    {
        const QString number = QStringLiteral("GH%1").arg(++serial, 6, 10, QLatin1Char('0'));
        const QStringList old =
            rows(QStringLiteral("select DJ0000 || '|' || CFDD00 || '|' || YZ0000 || '|' || JZ0000 from "
                                "SB_DA0000 where DAXXID = :ID"),
                 {{QStringLiteral("ID"), record}})
                .value(0)
                .split(QLatin1Char('|'));
        const CardChange::Outcome outcome = CardChange::change(
            {{QStringLiteral("AD_DAXXID"), record},
             {QStringLiteral("AD_GHHDAI"), db().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"))},
             {QStringLiteral("AD_GHHDAB"), number},
             {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
             {QStringLiteral("AD_SL0000"), 1},
             {QStringLiteral("AD_DJ0000"), old.value(0)},
             {QStringLiteral("AD_AZFY00"), 0},
             {QStringLiteral("AD_FJFY00"), 0},
             {QStringLiteral("AD_YZ0000"), old.value(2)},
             {QStringLiteral("AD_JZ0000"), old.value(3)},
             {QStringLiteral("AD_JCZL00"), 0},
             {QStringLiteral("AD_QCZJ00"), 0},
             {QStringLiteral("AD_SHJSZJ"), QStringLiteral("1")},
             {QStringLiteral("AD_CFDD00"), old.value(1)},
             {QStringLiteral("AD_SSBM00"), department},
             {QStringLiteral("AS_QYRQ00"), today()},
             {QStringLiteral("AS_LRRQ00"), today()},
             {QStringLiteral("AD_LRR000"), kKeeper}});
        return outcome.refusal;
    }

    // The department list registered anew: the record moves to 眼科 whole.
    QString departmentChange(qint64 record)
    {
        return DepartmentListRules::save(
                   record, today(), {{QString::number(kEyes), QStringLiteral("眼科"), QStringLiteral("100")}},
                   850050)
                   ? QString()
                   : QStringLiteral("the department list was not saved");
    }

    // 增值、销减处理 to 10,000.00: a catch-up, or a re-depreciation
    QString valueChange(qint64 record, bool redepreciate = false)
    {
        valueChangedBy(db(), record, QStringLiteral("10000.00"), redepreciate);
        return QTest::currentTestFailed() ? QStringLiteral("the value change failed") : QString();
    }

    // 折旧方法调整 to 24 % a year (2 % a month)
    QString methodChange(qint64 record)
    {
        StoredProc proc(&db(), QStringLiteral("SP_SB_DAXX00_ZJTZCL"));
        ValueChangeRules::setMethodParams(
            proc, record,
            rows(QStringLiteral("select MC0000 from VW_SB_ZJFFZD order by 1")).value(0).trimmed(), 24,
            QStringLiteral("调整"), QString());
        return runProcedure(proc);
    }

    QString suspension(qint64 record)
    {
        SuspensionRules::Period period;
        period.record = record;
        period.department = kWard;
        period.reason = QStringLiteral("检修");
        period.startDate = today();
        period.startTime = QStringLiteral("08:00:00");
        period.endDate = QDate::fromString(today(), QStringLiteral("yyyyMMdd"))
                             .addDays(10)
                             .toString(QStringLiteral("yyyyMMdd"));
        period.endTime = QStringLiteral("18:00:00");
        StoredProc proc(&db());
        SuspensionRules::setPeriodParams(proc, period);
        proc.setParam(QStringLiteral("as_CZBZ00"), QStringLiteral("1"));
        if (const QString refusal = runProcedure(proc); !refusal.isEmpty())
            return refusal;
        return SuspensionRules::refreshState(record, today()) == QLatin1String("3")
                   ? QString()
                   : QStringLiteral("the record is not suspended");
    }
};

using Event = std::function<QString(Fixture &, qint64)>;

QString violations(HisConnection &db)
{
    return RegisterInvariants::check(db).join(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(Event)

class TestDepreciationAfterEvents : public QObject
{
    Q_OBJECT
private slots:
    void monthIsChargedAsAtItsEnd_data();
    void monthIsChargedAsAtItsEnd();
    void eventWithinTheMonth_data();
    void eventWithinTheMonth();
    void redepreciationKeepsTheClosedMonths();
    void noRateAtTheMonthsEnd();
    void cardsInStoreAtTheMonthsEnd();
    void recordCreatedAfterTheMonthsEnd_data();
    void recordCreatedAfterTheMonthsEnd();
    void valueChangesStampedOutOfBookingOrder();
};

void TestDepreciationAfterEvents::monthIsChargedAsAtItsEnd_data()
{
    QTest::addColumn<Event>("event");
    QTest::newRow("scrap") << Event([](Fixture &f, qint64 r) { return f.scrap(r); });
    QTest::newRow("disposal") << Event([](Fixture &f, qint64 r) { return f.disposal(r); });
    QTest::newRow("return to store") << Event([](Fixture &f, qint64 r) { return f.returnToStore(r); });
    QTest::newRow("transfer") << Event([](Fixture &f, qint64 r) { return f.transfer(r, kEyes); });
    // 心内科's share joins the one 骨科 held: 骨科's row of the month's end stays as it was
    QTest::newRow("transfer to the other department")
        << Event([](Fixture &f, qint64 r) { return f.transfer(r, kOrthopaedics); });
    QTest::newRow("card change") << Event([](Fixture &f, qint64 r) { return f.cardChange(r, kWard); });
    QTest::newRow("card change to another department")
        << Event([](Fixture &f, qint64 r) { return f.cardChange(r, kEyes); });
    QTest::newRow("department change") << Event([](Fixture &f, qint64 r) { return f.departmentChange(r); });
    QTest::newRow("suspension") << Event([](Fixture &f, qint64 r) { return f.suspension(r); });
    // the month at the value, life and rate it had at its end, the card at its new value
    QTest::newRow("value change") << Event([](Fixture &f, qint64 r) { return f.valueChange(r); });
    QTest::newRow("method change") << Event([](Fixture &f, qint64 r) { return f.methodChange(r); });
}

// November ends, the event is posted on 16 December, then November is run: the record's rows of
// November are its twin's, and the asset's card in use goes on from the twin's accumulated amount.
void TestDepreciationAfterEvents::monthIsChargedAsAtItsEnd()
{
    QFETCH(Event, event);
    Fixture f;
    QVERIFY(f.setUp());
    {
        const ServerDate posted(QDate(2026, 12, 16));
        QCOMPARE(event(f, f.subject), QString());
        QCOMPARE(f.runMonth(2026, 12), QString());
    }
    const QStringList twin = f.monthRows(f.twin, 2026, 11);
    QCOMPARE(twin.size(), 2);
    QVERIFY2(twin.first().startsWith(QStringLiteral("301:5100.30|")),
             qPrintable(twin.join(QLatin1Char(' '))));
    QCOMPARE(f.monthRows(f.subject, 2026, 11), twin);
    QCOMPARE(f.cents(f.cardNow(f.subject), QStringLiteral("LJZJ00")),
             f.cents(f.twin, QStringLiteral("LJZJ00")));
    QCOMPARE(f.cents(f.cardNow(f.subject), QStringLiteral("LJZJ00")) +
                 f.cents(f.cardNow(f.subject), QStringLiteral("JZ0000")),
             f.cents(f.cardNow(f.subject), QStringLiteral("YZ0000")));
    QCOMPARE(violations(f.db()), QString());
}

void TestDepreciationAfterEvents::eventWithinTheMonth_data()
{
    QTest::addColumn<Event>("event");
    QTest::addColumn<bool>("newCardCharged");
    QTest::newRow("scrap") << Event([](Fixture &f, qint64 r) { return f.scrap(r); }) << false;
    QTest::newRow("return to store") << Event([](Fixture &f, qint64 r) { return f.returnToStore(r); })
                                     << false;
    QTest::newRow("card change") << Event([](Fixture &f, qint64 r) { return f.cardChange(r, kWard); })
                                 << true;
}

// The event on 10 November: a record that left use within the month is charged for it as its twin
// is, at the shares it had when it left; after a card change the new card takes the month, once.
// December charges neither one that left use nor the retired card.
void TestDepreciationAfterEvents::eventWithinTheMonth()
{
    QFETCH(Event, event);
    QFETCH(bool, newCardCharged);
    Fixture f;
    QVERIFY(f.setUp());
    {
        const ServerDate posted(QDate(2026, 11, 10));
        QCOMPARE(event(f, f.subject), QString());
    }
    {
        const ServerDate run(QDate(2026, 12, 2));
        QCOMPARE(f.runMonth(2026, 12), QString());
    }
    {
        const ServerDate run(QDate(2027, 1, 4));
        QCOMPARE(f.runMonth(2027, 1), QString());
    }
    const qint64 card = f.cardNow(f.subject);
    QCOMPARE(card != f.subject, newCardCharged);
    QCOMPARE(f.monthRows(card, 2026, 11), f.monthRows(f.twin, 2026, 11));
    if (newCardCharged) {
        QCOMPARE(f.monthRows(f.subject, 2026, 11), QStringList());
        QCOMPARE(f.monthRows(card, 2026, 12).size(), 2);
    } else {
        QCOMPARE(f.monthRows(f.subject, 2026, 12), QStringList());
    }
    // the twin's accumulated amount less December, which a record out of use did not take
    QCOMPARE(f.cents(card, QStringLiteral("LJZJ00")) + (newCardCharged ? 0 : f.monthAmount(f.twin, 2026, 12)),
             f.cents(f.twin, QStringLiteral("LJZJ00")));
    QCOMPARE(violations(f.db()), QString());
}

// October and November run, November closed (which settles October too); the subject
// re-depreciated on 16 December, within December, the twin on 2 January, after December's end but
// before its run: both keep their rows of October and November as they were; December charges the
// subject from nothing at its new value and not the twin (its re-depreciation since deletes the
// month's rows), which starts again from nothing in January.
void TestDepreciationAfterEvents::redepreciationKeepsTheClosedMonths()
{
    Fixture f;
    QVERIFY(f.setUp());
    {
        const ServerDate run(QDate(2026, 12, 2));
        QCOMPARE(f.runMonth(2026, 12), QString());
    }
    {
        const ServerDate closing(QDate(2026, 12, 3));
        QCOMPARE(int(FundRules::CloseMonth({2026, 11}, kStore, kKeeper, {}).result),
                 int(FundRules::ClosingOutcome::Result::Closed));
    }
    const QStringList october = f.monthRows(f.twin, 2026, 10);
    const QStringList november = f.monthRows(f.twin, 2026, 11);
    QCOMPARE(october.size(), 2);
    QCOMPARE(november.size(), 2);
    QCOMPARE(f.monthRows(f.subject, 2026, 11), november);
    const RegisterInvariants::Snapshot closed =
        RegisterInvariants::monthRows(f.db(), QStringLiteral("202611"));
    const RegisterInvariants::Snapshot settled =
        RegisterInvariants::monthRows(f.db(), QStringLiteral("202610"));
    {
        const ServerDate changed(QDate(2026, 12, 16));
        QCOMPARE(f.valueChange(f.subject, true), QString());
    }
    {
        const ServerDate changed(QDate(2027, 1, 2));
        QCOMPARE(f.valueChange(f.twin, true), QString());
    }
    {
        const ServerDate run(QDate(2027, 1, 4));
        QCOMPARE(f.runMonth(2027, 1), QString());
    }
    for (const qint64 record : {f.subject, f.twin}) {
        QCOMPARE(f.monthRows(record, 2026, 10), october);
        QCOMPARE(f.monthRows(record, 2026, 11), november);
    }
    // 10,000.00 x 1.67 % from nothing
    QCOMPARE(f.monthAmount(f.subject, 2026, 12), 16700);
    QCOMPARE(f.cents(f.subject, QStringLiteral("LJZJ00")), 16700);
    QCOMPARE(f.monthRows(f.twin, 2026, 12), QStringList());
    QCOMPARE(f.cents(f.twin, QStringLiteral("LJZJ00")), 0);
    QCOMPARE(RegisterInvariants::compare(closed,
                                         RegisterInvariants::monthRows(f.db(), QStringLiteral("202611")),
                                         QStringLiteral("closed November")),
             QStringList());
    QCOMPARE(RegisterInvariants::compare(settled,
                                         RegisterInvariants::monthRows(f.db(), QStringLiteral("202610")),
                                         QStringLiteral("October before it")),
             QStringList());
    QCOMPARE(violations(f.db()), QString());
    {
        const ServerDate run(QDate(2027, 2, 1));
        QCOMPARE(f.runMonth(2027, 2), QString());
    }
    QCOMPARE(f.monthAmount(f.twin, 2027, 1), 16700);
    QCOMPARE(f.cents(f.twin, QStringLiteral("LJZJ00")), 16700);
    QCOMPARE(violations(f.db()), QString());
}

// A record without a monthly rate at November's end (entered so), given one by a value change on 16
// December before November's run, and scrapped after it: November charges it nothing, as at its
// end, and the books hold no month short of a record in use.
void TestDepreciationAfterEvents::noRateAtTheMonthsEnd()
{
    Fixture f;
    QVERIFY(f.setUp());
    f.exec(QStringLiteral("update SB_DA0000 set YZJL00 = 0 where DAXXID = :ID"),
           {{QStringLiteral("ID"), f.subject}});
    f.commit();
    {
        const ServerDate changed(QDate(2026, 12, 16));
        QCOMPARE(f.valueChange(f.subject), QString());
        QCOMPARE(f.runMonth(2026, 12), QString());
        QCOMPARE(f.scrap(f.subject), QString());
    }
    QCOMPARE(f.monthRows(f.subject, 2026, 11), QStringList());
    QCOMPARE(f.monthRows(f.twin, 2026, 11).size(), 2);
    QCOMPARE(violations(f.db()), QString());
}

// Three monitors of 12,000.00 bought on 15 September 2026: the first issued to 心内科 on the 20th,
// the second too and returned to the store on 20 October, the third left in store. On 16 December
// the second and the third go to 心内科, and November is run on the 17th: it charges the first, in
// use all the month, and neither card that stood in store at its end.
void TestDepreciationAfterEvents::cardsInStoreAtTheMonthsEnd()
{
    Fixture f;
    const QStringList cards = f.cardsOf(f.receiptOn(QDate(2026, 9, 15), 3));
    QCOMPARE(cards.size(), 3);
    f.issueOn(QDate(2026, 9, 20), {cards.at(0), cards.at(1)});
    f.returnOn(QDate(2026, 10, 20), StockDoc::Kind::ReturnToStore, cards.at(1), kWard);
    {
        const ServerDate run(QDate(2026, 11, 2));
        QCOMPARE(f.runMonth(2026, 11), QString());
    }
    f.issueOn(QDate(2026, 12, 16), {cards.at(1), cards.at(2)});
    {
        const ServerDate run(QDate(2026, 12, 17));
        QCOMPARE(f.runMonth(2026, 12), QString());
    }
    QList<qint64> ids;
    for (const QString &card : cards)
        ids << f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                       {{QStringLiteral("C"), card}})
                   .toLongLong();
    const QStringList first = f.monthRows(ids.at(0), 2026, 11);
    QCOMPARE(first.size(), 1);
    QVERIFY2(first.first().startsWith(QStringLiteral("301:12000.00|200.40|")), qPrintable(first.first()));
    // the second left use within October: charged for October, not for November
    QCOMPARE(f.monthRows(ids.at(1), 2026, 10).size(), 1);
    QCOMPARE(f.monthRows(ids.at(1), 2026, 11), QStringList());
    QCOMPARE(f.monthRows(ids.at(2), 2026, 11), QStringList());
    QCOMPARE(f.cents(ids.at(2), QStringLiteral("LJZJ00")), 0);
    QCOMPARE(violations(f.db()), QString());
}

void TestDepreciationAfterEvents::recordCreatedAfterTheMonthsEnd_data()
{
    QTest::addColumn<Event>("event");
    QTest::newRow("left at 心内科") << Event();
    QTest::newRow("transferred to 眼科") << Event([](Fixture &f, qint64 r) { return f.transfer(r, kEyes); });
    QTest::newRow("changed to a new card")
        << Event([](Fixture &f, qint64 r) { return f.cardChange(r, kEyes); });
}

// A monitor of 10,000.00 created directly at 心内科 on 5 December 2026 with its 入账日期 20 October:
// it stood at 心内科 in November, as its creation line says. Whatever happens to it on the 16th, a
// run of November on the 17th charges the asset November once, at 心内科.
void TestDepreciationAfterEvents::recordCreatedAfterTheMonthsEnd()
{
    QFETCH(Event, event);
    Fixture f;
    const QString card = f.createdDirectly(QDate(2026, 12, 5), QDate(2026, 10, 20));
    const qint64 record = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                                  {{QStringLiteral("C"), card}})
                              .toLongLong();
    {
        const ServerDate posted(QDate(2026, 12, 16));
        if (event)
            QCOMPARE(event(f, record), QString());
        QCOMPARE(f.runMonth(2026, 12), QString());
    }
    const QStringList rows =
        f.rows(QStringLiteral("select g.TQKS00 || ':' || g.BYZJE0 from SB_GDZCZJ g, SB_DA0000 d where "
                              "d.DAXXID = g.DAXXID and nvl(d.YDAXID, d.DAXXID) = :ID and g.TQNF00 = 2026 and "
                              "g.TQYF00 = 11"),
               {{QStringLiteral("ID"), record}});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().section(QLatin1Char(':'), 0, 0), QStringLiteral("301"));
    QCOMPARE(Money::toCents(rows.first().section(QLatin1Char(':'), 1).toDouble()), 13900);
    QCOMPARE(f.cents(f.cardNow(record), QStringLiteral("LJZJ00")), 13900);
    QCOMPARE(violations(f.db()), QString());
}

// Two value changes of the subject after November's end, the second stamped before the first (the
// clock of its workstation set back): November, run after both, is charged at the value the subject
// had at its end, before the first change booked, as its twin is.
void TestDepreciationAfterEvents::valueChangesStampedOutOfBookingOrder()
{
    Fixture f;
    QVERIFY(f.setUp());
    {
        const ServerDate changed(QDate(2026, 12, 10), QTime(10, 0));
        f.valueChangedBy(f.db(), f.subject, QStringLiteral("10000.00"));
    }
    {
        const ServerDate changed(QDate(2026, 12, 9), QTime(16, 0));
        f.valueChangedBy(f.db(), f.subject, QStringLiteral("12000.00"));
    }
    {
        const ServerDate run(QDate(2026, 12, 17));
        QCOMPARE(f.runMonth(2026, 12), QString());
    }
    const QStringList twin = f.monthRows(f.twin, 2026, 11);
    QCOMPARE(twin.size(), 2);
    QCOMPARE(f.monthRows(f.subject, 2026, 11), twin);
    QCOMPARE(violations(f.db()), QString());
}

QTEST_MAIN(TestDepreciationAfterEvents)
#include "tst_depreciationafterevents.moc"
