// The books across a card change and an external transfer: two monitors received in January and
// issued to 心内科 in February; in March one changes its card and the other leaves the hospital. The
// reports of each period (the increase and decrease reports, the department's ledger, the issue
// cross-tab) count the old card's history, the external transfer is a decrease of the hospital, and
// every report closes where the cards stand; the register's invariants hold throughout. A monitor
// created directly on the register, revalued and then changed to a new card, counts once in every
// period, with its creation in the month it was created.
#include "LedgerFixture.h"

#include "CardChangeRules.h"
#include "DbError.h"
#include "ChangeReportRules.h"
#include "DepartmentListRules.h"
#include "DirectCreationRules.h"
#include "MaintenanceProc.h"
#include "RegisterInvariants.h"
#include "UnitOfWork.h"
#include "ValueChangeRules.h"

#include <QtTest>

namespace {

struct Fixture : LedgerFixture
{
    QString oldCard;
    QString leaving;

    void scenario()
    {
        const qint64 receipt = receiptOn(QDate(2024, 1, 10));
        const QStringList cards = cardsOf(receipt);
        oldCard = cards.at(0);
        leaving = cards.at(1);
        issueOn(QDate(2024, 2, 5), cards);
        cardChange(QDate(2024, 3, 10), oldCard, QStringLiteral("GH0001"));
        externalTransfer(QDate(2024, 3, 20));
    }

    // The card's value raised to the amount on the day (a catch-up of the depreciation).
    void valueChange(const QDate &day, const QString &card, const QString &newValue)
    {
        const ServerDate server(day, QTime(10, 0));
        ValueChangeRules::ValueChange change;
        change.record = value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                              {{QStringLiteral("C"), card}})
                            .toLongLong();
        change.kind = value(QStringLiteral("select min(MC0000) from VW_SB_ZDLBZD")).toString().trimmed();
        change.life = QStringLiteral("6");
        change.value = newValue;
        change.monthlyRate = 1.39;
        change.reason = QStringLiteral("加装");
        change.fiscal = QStringLiteral("0");
        change.science = QStringLiteral("0");
        change.other = newValue;
        StoredProc proc(&db(), QStringLiteral("SP_SB_DAXX00_ZCZJTZ"));
        ValueChangeRules::setValueChangeParams(proc, change, false);
        UnitOfWork unit(&db());
        const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
        QVERIFY2(outcome.accepted, qPrintable(outcome.userMessage));
        unit.commit();
    }

    // The card under the new card, at its department, at its value or at a new purchase price (its
    // value then, as the window computes it).
    void cardChange(const QDate &day, const QString &card, const QString &newCard,
                    std::optional<double> price = std::nullopt, const QVariantHash &chosen = {})
    {
        const CardChange::Outcome outcome = cardChangeOutcome(day, card, newCard, price, chosen);
        QVERIFY2(outcome.changed, qPrintable(outcome.refusal));
    }
    CardChange::Outcome cardChangeOutcome(const QDate &day, const QString &card, const QString &newCard,
                                          std::optional<double> price = std::nullopt,
                                          const QVariantHash &chosen = {})
    {
        const ServerDate server(day, QTime(10, 0));
        const QVariant id = value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                                  {{QStringLiteral("C"), card}});
        const QString date = day.toString(QStringLiteral("yyyyMMdd"));
        QVariantHash params{{QStringLiteral("AD_DAXXID"), id},
                            {QStringLiteral("AD_GHHDAB"), newCard},
                            {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
                            {QStringLiteral("AD_SL0000"), 1},
                            {QStringLiteral("AD_AZFY00"), 0},
                            {QStringLiteral("AD_FJFY00"), 0},
                            {QStringLiteral("AD_JCZL00"), 0},
                            {QStringLiteral("AD_QCZJ00"), 0},
                            {QStringLiteral("AD_SHJSZJ"), QStringLiteral("1")},
                            {QStringLiteral("AS_QYRQ00"), date},
                            {QStringLiteral("AS_LRRQ00"), date},
                            {QStringLiteral("AD_LRR000"), kKeeper}};
        for (const char *column : {"DJ0000", "YZ0000", "JZ0000", "CFDD00", "SSBM00"})
            params.insert(
                QStringLiteral("AD_") + QLatin1String(column),
                value(
                    QStringLiteral("select %1 from SB_DA0000 where DAXXID = :ID").arg(QLatin1String(column)),
                    {{QStringLiteral("ID"), id}}));
        if (price) {
            params.insert(QStringLiteral("AD_DJ0000"), *price);
            params.insert(QStringLiteral("AD_YZ0000"), *price);
            params.insert(QStringLiteral("AD_JZ0000"), *price);
        }
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
            params.insert(it.key(), it.value());
        return CardChange::change(params);
    }

    // The second card leaves the hospital from 心内科 (外调).
    void externalTransfer(const QDate &day)
    {
        const ServerDate server(day, QTime(10, 0));
        StockDocSetup::Header header;
        header.kind = StockDoc::Kind::ExternalTransfer;
        header.type = 9;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = 2001;
        header.department = kWard;
        header.date = day.toString(QStringLiteral("yyyyMMdd"));
        const qint64 id = StockDocSetup::insertHeader(header);
        exec(
            QStringLiteral("insert into SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, "
                           "ZJE000, CXBZ00, CXMXID) select SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, DAXXID, SBID00, "
                           "SBMC00, 1, DJ0000, DJ0000, 'Z', RCMXID from SB_DA0000 where DAH000 = :C"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("C"), leaving}});
        commit();
        QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ExternalTransfer, id, kKeeper, kStore), QString());
    }

    static ChangeReportRules::Conditions period(const QDate &from, const QDate &to)
    {
        ChangeReportRules::Conditions c;
        c.from = from;
        c.to = to;
        c.fromTime = QStringLiteral("00:00:00");
        c.toTime = QStringLiteral("23:59:59");
        return c;
    }
    // The grand-total line of a change report, "quantity|amount".
    QString reportTotal(const BoundStatement &statement, const QString &totalColumn)
    {
        Query q;
        OpenStatement(q, statement);
        for (q.First(); !q.Eof(); q.Next())
            if (Field::valueText(q.FieldByName(totalColumn).Value()) == QStringLiteral("  总计"))
                return QStringLiteral("%1|%2")
                    .arg(q.FieldByName(QStringLiteral("SL0000")).AsFloat())
                    .arg(q.FieldByName(QStringLiteral("ZJE000")).AsFloat(), 0, 'f', 2);
        return QString();
    }

    // The department ledger of 心内科 over the period: its month totals ("本月合计",
    // "month|in|amount|out|amount") and its last balance ("quantity|amount").
    QStringList wardLedger(const QString &from, const QString &to)
    {
        QVariantHash params{{QStringLiteral("AS_KSMC00"), QStringLiteral("心内科")},
                            {QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产")},
                            {QStringLiteral("AS_GG0000"), QStringLiteral("所有规格")},
                            {QStringLiteral("AS_XH0000"), QStringLiteral("所有型号")},
                            {QStringLiteral("AS_KSRQ00"), from},
                            {QStringLiteral("AS_JSRQ00"), to},
                            {QStringLiteral("AS_CKBH00"), -1}};
        ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_MXZ000"), db(), params);
        Query q(&db());
        q.SetSQL(QStringLiteral("select CZRQ00, MC0000, XM0001, XM0002, XM0003, XM0004, XM0005, XM0006 from "
                                "BM_SBTJ00_TEMP where ID0000 = :ID order by CZRQ00, XM0007"));
        q.setParam(QStringLiteral("ID"), params.value(QStringLiteral("AD_ID0000")));
        q.Open();
        QStringList result;
        QString balance;
        for (q.First(); !q.Eof(); q.Next()) {
            balance =
                QStringLiteral("%1|%2").arg(q.Fields(6).AsFloat()).arg(q.Fields(7).AsFloat(), 0, 'f', 2);
            if (q.Fields(1).AsString() == QStringLiteral("本月合计"))
                result << QStringLiteral("%1|%2|%3|%4|%5")
                              .arg(q.Fields(0).AsString().left(6))
                              .arg(q.Fields(2).AsFloat())
                              .arg(q.Fields(3).AsFloat(), 0, 'f', 2)
                              .arg(q.Fields(4).AsFloat())
                              .arg(q.Fields(5).AsFloat(), 0, 'f', 2);
        }
        return result << balance;
    }

    // What the cards say stands in use at 心内科, "quantity|amount".
    QString wardCards()
    {
        return value(QStringLiteral("select count(*) || '|' || sum(YZ0000) from SB_DA0000 where KCBZ00 = '3' "
                                    "and SFYX00 = 'Y' and SSBM00 = :WARD"),
                     {{QStringLiteral("WARD"), kWard}})
            .toString();
    }

    // The 心内科 line of the issue cross-tab of the period, its total column.
    QString issuedToWard(const QString &from, const QString &to)
    {
        QVariantHash params{
            {QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室")}, {QStringLiteral("AS_KSRQ00"), from},
            {QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00")}, {QStringLiteral("AS_JSRQ00"), to},
            {QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59")}, {QStringLiteral("AS_CKBH00"), -1}};
        ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_LYHZTJ"), db(), params);
        return QString::number(
            value(QStringLiteral("select XMHJ00 from BM_SBTJ00_TEMP where ID0000 = :ID and "
                                 "MC0000 = '心内科'"),
                  {{QStringLiteral("ID"), params.value(QStringLiteral("AD_ID0000"))}})
                .toDouble(),
            'f', 2);
    }
};

} // namespace

class TestCardChangeBooks : public QObject
{
    Q_OBJECT
private slots:
    void changeReportsCountTheOldCardAndTheExternalTransfer();
    void departmentLedgerClosesWhereTheCardsStand();
    void directlyCreatedCardCountsOnceAcrossItsCardChange();
    void newValueOfACardChangeIsInTheSummaries_data();
    void newValueOfACardChangeIsInTheSummaries();
    void cardChangeToAnotherDepartmentMovesTheAsset_data();
    void cardChangeToAnotherDepartmentMovesTheAsset();
    void cardChangeOfTheDepreciationFlagMovesTheHistory_data();
    void cardChangeOfTheDepreciationFlagMovesTheHistory();
    void newValueOfACardChangeHoldsTheDepreciationTaken_data();
    void newValueOfACardChangeHoldsTheDepreciationTaken();
};

// The periods before and after the card change: the receipt of both monitors stays an increase of
// January, the external transfer is March's decrease, and the whole period adds up to the register.
void TestCardChangeBooks::changeReportsCountTheOldCardAndTheExternalTransfer()
{
    Fixture f;
    f.scenario();
    QVERIFY2(RegisterInvariants::check(f.db()).isEmpty(),
             qPrintable(RegisterInvariants::check(f.db()).join(QLatin1Char('\n'))));
    QCOMPARE(f.value(QStringLiteral("select SFYX00 from SB_DA0000 where DAH000 = :C"),
                     {{QStringLiteral("C"), f.oldCard}})
                 .toString(),
             QStringLiteral("G"));

    const struct
    {
        QDate from, to;
        QString total;
    } periods[] = {{QDate(2024, 1, 1), QDate(2024, 1, 31), QStringLiteral("2|24000.00")},
                   {QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("-1|-12000.00")},
                   {QDate(2024, 1, 1), QDate(2024, 3, 31), QStringLiteral("1|12000.00")}};
    for (const auto &p : periods) {
        const auto c = Fixture::period(p.from, p.to);
        QCOMPARE(f.reportTotal(ChangeReportRules::DetailStatement(c), QStringLiteral("SBLBMC")), p.total);
        QCOMPARE(f.reportTotal(ChangeReportRules::SummaryStatement(c), QStringLiteral("LXMC00")), p.total);
    }
    // the whole period closes at the register: one monitor left, under its new card
    QCOMPARE(
        f.value(QStringLiteral("select count(*) || '|' || sum(YZ0000) from SB_DA0000 where SFYX00 = 'Y'"))
            .toString(),
        QStringLiteral("1|12000"));
    // February's issue of both monitors, the old card's among them
    QCOMPARE(f.issuedToWard(QStringLiteral("20240201"), QStringLiteral("20240229")),
             QStringLiteral("24000.00"));
}

// The department ledger of 心内科: February takes in both monitors, March gives one away, and the
// balance is the card in use there, before and after the card change.
void TestCardChangeBooks::departmentLedgerClosesWhereTheCardsStand()
{
    Fixture f;
    f.scenario();
    QCOMPARE(f.wardLedger(QStringLiteral("20240101"), QStringLiteral("20240229")),
             (QStringList{QStringLiteral("202402|2|24000.00|0|0.00"), QStringLiteral("2|24000.00")}));
    QCOMPARE(f.wardLedger(QStringLiteral("20240101"), QStringLiteral("20240331")),
             (QStringList{QStringLiteral("202402|2|24000.00|0|0.00"),
                          QStringLiteral("202403|0|0.00|1|12000.00"), QStringLiteral("1|12000.00")}));
    QCOMPARE(f.wardCards(), QStringLiteral("1|12000"));
    // March alone opens at February's balance
    QCOMPARE(f.wardLedger(QStringLiteral("20240301"), QStringLiteral("20240331")),
             (QStringList{QStringLiteral("202403|0|0.00|1|12000.00"), QStringLiteral("1|12000.00")}));
    QVERIFY2(RegisterInvariants::check(f.db()).isEmpty(),
             qPrintable(RegisterInvariants::check(f.db()).join(QLatin1Char('\n'))));
}

// A monitor created directly at 心内科 in January, revalued in February and changed to a new card
// in March: January takes it in at its value, February its increase, March nothing, and every period
// up to March closes at the one new card standing there.
void TestCardChangeBooks::directlyCreatedCardCountsOnceAcrossItsCardChange()
{
    Fixture f;
    const QString card = f.createdDirectly(QDate(2024, 1, 10));
    f.valueChange(QDate(2024, 2, 12), card, QStringLiteral("11000"));
    f.cardChange(QDate(2024, 3, 10), card, QStringLiteral("GH0002"));
    QVERIFY2(RegisterInvariants::check(f.db()).isEmpty(),
             qPrintable(RegisterInvariants::check(f.db()).join(QLatin1Char('\n'))));
    QCOMPARE(f.wardCards(), QStringLiteral("1|11000"));

    // the detail report counts the value change, the summary by kind of change leaves it out
    const struct
    {
        QDate from, to;
        QString detail, summary;
    } periods[] = {
        {QDate(2024, 1, 1), QDate(2024, 1, 31), QStringLiteral("1|10000.00"), QStringLiteral("1|10000.00")},
        {QDate(2024, 2, 1), QDate(2024, 2, 29), QStringLiteral("0|1000.00"), QStringLiteral("0|0.00")},
        {QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("0|0.00"), QStringLiteral("0|0.00")},
        {QDate(2024, 1, 1), QDate(2024, 3, 31), QStringLiteral("1|11000.00"), QStringLiteral("1|10000.00")}};
    for (const auto &p : periods) {
        const auto c = Fixture::period(p.from, p.to);
        QCOMPARE(f.reportTotal(ChangeReportRules::DetailStatement(c), QStringLiteral("SBLBMC")), p.detail);
        QCOMPARE(f.reportTotal(ChangeReportRules::SummaryStatement(c), QStringLiteral("LXMC00")), p.summary);
    }
    QCOMPARE(f.wardLedger(QStringLiteral("20240101"), QStringLiteral("20240331")),
             (QStringList{QStringLiteral("202401|1|10000.00|0|0.00"),
                          QStringLiteral("202402|0|1000.00|0|0.00"), QStringLiteral("1|11000.00")}));
    // March alone opens and closes at the card standing there
    QCOMPARE(f.wardLedger(QStringLiteral("20240301"), QStringLiteral("20240331")),
             (QStringList{QStringLiteral("1|11000.00")}));
}

void TestCardChangeBooks::newValueOfACardChangeIsInTheSummaries_data()
{
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("ward");
    QTest::addColumn<QString>("departments"); // the department summary's 总计: the issue moves it
    // issued in February, its card changed in March at 26,000.00
    QTest::newRow("in use") << true << QStringLiteral("0/0.00|0/0.00|0/0.00|0/0.00")
                            << QStringLiteral("1/25000.00|0/1000.00|0/0.00|1/26000.00")
                            << QStringLiteral("1/25000.00|0/1000.00|0/0.00|1/26000.00");
    // its card changed in store in March at 26,000.00, then issued: the store gives away the new value
    QTest::newRow("in store, then issued")
        << false << QStringLiteral("1/25000.00|0/1000.00|1/26000.00|0/0.00")
        << QStringLiteral("0/0.00|1/26000.00|0/0.00|1/26000.00")
        << QStringLiteral("1/25000.00|1/27000.00|1/26000.00|1/26000.00");
}

// A monitor received at 25,000.00 in January whose card is changed in March with the purchase price
// 26,000.00: both summaries of March take the 1,000.00 more, where the monitor counts, and close at
// the new card's value.
void TestCardChangeBooks::newValueOfACardChangeIsInTheSummaries()
{
    QFETCH(bool, inUse);
    QFETCH(QString, store);
    QFETCH(QString, ward);
    QFETCH(QString, departments);
    Fixture f;
    const QString card = f.cardsOf(f.receiptOn(QDate(2024, 1, 10), 1, 25000)).at(0);
    if (inUse)
        f.issueOn(QDate(2024, 2, 5), {card});
    f.cardChange(QDate(2024, 3, 10), card, QStringLiteral("GH0003"), 26000);
    if (!inUse)
        f.issueOn(QDate(2024, 3, 20), {QStringLiteral("GH0003")});
    QCOMPARE(f.wardCards(), QStringLiteral("1|26000"));

    const QString from = QStringLiteral("20240301");
    const QString to = QStringLiteral("20240331");
    QCOMPARE(f.summaryRow(false, QStringLiteral("总计"), from, to),
             QStringLiteral("1/25000.00|0/1000.00|0/0.00|1/26000.00"));
    const QString department = f.summaryRow(true, QStringLiteral("设备库房"), from, to);
    QCOMPARE(department.isEmpty() ? QStringLiteral("0/0.00|0/0.00|0/0.00|0/0.00") : department, store);
    QCOMPARE(f.summaryRow(true, QStringLiteral("心内科"), from, to), ward);
    QCOMPARE(f.summaryRow(true, QStringLiteral("总计"), from, to), departments);
    QStringList violations = RegisterInvariants::check(f.db());
    violations << RegisterInvariants::checkPeriods(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

void TestCardChangeBooks::cardChangeToAnotherDepartmentMovesTheAsset_data()
{
    QTest::addColumn<int>("sharedWith"); // the second using department from February 20th, or 0
    QTest::addColumn<QString>("share");  // its percent
    QTest::addColumn<int>("department"); // the 使用部门 chosen in the card change
    QTest::addColumn<double>("price");   // the new card's purchase price
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QString>("arrives"); // the chosen department's March
    QTest::newRow("one department") << 0 << QString() << 302 << 12000.0
                                    << QStringList{QStringLiteral("302:100:12000.00")}
                                    << QStringLiteral("0/0.00|1/12000.00|0/0.00|1/12000.00");
    // the department's share goes to the one chosen, the other shares stay
    QTest::newRow("shared, to a third department")
        << 302 << QStringLiteral("40") << 303 << 12000.0
        << QStringList{QStringLiteral("302:40:4800.00"), QStringLiteral("303:60:7200.00")}
        << QStringLiteral("0/0.00|1/12000.00|0/0.00|1/12000.00");
    // it joins the share the chosen department holds; the new value arrives with the asset
    QTest::newRow("shared, to its other department, at a new price")
        << 302 << QStringLiteral("50") << 302 << 13000.0 << QStringList{QStringLiteral("302:100:13000.00")}
        << QStringLiteral("0/0.00|1/13000.00|0/0.00|1/13000.00");
}

// A monitor issued to 心内科 in February whose card is changed in March with another 使用部门: the
// asset leaves 心内科 and arrives at the department chosen, in the summary by department, the
// department ledger and the distribution, as a transfer would move it; its using departments follow
// and count themselves.
void TestCardChangeBooks::cardChangeToAnotherDepartmentMovesTheAsset()
{
    QFETCH(int, sharedWith);
    QFETCH(QString, share);
    QFETCH(int, department);
    QFETCH(double, price);
    QFETCH(QStringList, departments);
    QFETCH(QString, arrives);
    Fixture f;
    const QString card = f.cardsOf(f.receiptOn(QDate(2024, 1, 10), 1)).at(0);
    f.issueOn(QDate(2024, 2, 5), {card});
    if (sharedWith != 0) {
        const ServerDate server(QDate(2024, 2, 20));
        const qint64 record = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                                      {{QStringLiteral("C"), card}})
                                  .toLongLong();
        const QList<DepartmentListRules::Row> list{
            {QString::number(kWard), QStringLiteral("心内科"), QString::number(100 - share.toInt())},
            {QString::number(sharedWith), QStringLiteral("其他"), share}};
        QVERIFY(DepartmentListRules::save(record, QStringLiteral("20240220"), list, 1200000));
    }
    f.cardChange(QDate(2024, 3, 10), card, QStringLiteral("GH0004"), price,
                 {{QStringLiteral("AD_SSBM00"), department}});
    const qint64 id =
        f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = 'GH0004'")).toLongLong();
    QCOMPARE(f.departments(id), departments);
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("SSBM00")), QString::number(department));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("KSSYSL")), QString::number(departments.size()));

    const QString from = QStringLiteral("20240301");
    const QString to = QStringLiteral("20240331");
    QCOMPARE(f.summaryRow(true, QStringLiteral("心内科"), from, to),
             QStringLiteral("1/12000.00|0/0.00|1/12000.00|0/0.00"));
    const QString name = f.value(QStringLiteral("select BMMC00 from BM_BMBM00 where BMBH00 = :B"),
                                 {{QStringLiteral("B"), department}})
                             .toString();
    QCOMPARE(f.summaryRow(true, name, from, to), arrives);
    // the move stands as a posted and confirmed transfer of the old card, which no cancel undoes
    QCOMPARE(f.value(QStringLiteral("select YKSBH0||':'||XKSBH0||':'||DBYY00||':'||DBDBZ0||':'||QRRQ00 from "
                                    "SB_DB0000 where DBDH00 = 'GH:GH0004' and DAXXID = (select DAXXID from "
                                    "SB_DA0000 where DAH000 = :C)"),
                     {{QStringLiteral("C"), card}})
                 .toString(),
             QStringLiteral("301:%1:更换卡片:2:20240310").arg(department));
    QVariantHash cancel{{QStringLiteral("AS_RCKID0"), QStringLiteral("GH:GH0004")},
                        {QStringLiteral("AS_CKLX00"), QStringLiteral("5")},
                        {QStringLiteral("ad_CZY000"), kKeeper}};
    QString refused;
    try {
        ProcedureRegistry::call(QStringLiteral("SP_SB_CKDSH_QX"), f.db(), cancel);
    } catch (const DbError &e) {
        refused = e.message();
    }
    f.db().rollback();
    QCOMPARE(refused, QStringLiteral("卡片号%1已调拨、报废或变动，不能取消审核！").arg(card));
    QStringList violations = RegisterInvariants::check(f.db());
    violations << RegisterInvariants::checkPeriods(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

void TestCardChangeBooks::cardChangeOfTheDepreciationFlagMovesTheHistory_data()
{
    QTest::addColumn<QString>("before"); // SHJSZJ of the old card
    QTest::addColumn<QString>("after");  // of the new card
    QTest::addColumn<int>("department"); // another 使用部门 chosen, or 0
    QTest::newRow("stops depreciating") << QStringLiteral("1") << QStringLiteral("2") << 0;
    QTest::newRow("starts depreciating") << QStringLiteral("2") << QStringLiteral("1") << 0;
    QTest::newRow("stops depreciating, to 骨科") << QStringLiteral("1") << QStringLiteral("2") << 302;
}

// A monitor in use at 心内科 since February whose card change in March switches 是否计提: the
// summary by department of the depreciating assets and that of the others each close where the
// cards say, the asset's history counted under its new card's flag.
void TestCardChangeBooks::cardChangeOfTheDepreciationFlagMovesTheHistory()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, department);
    Fixture f;
    const QString card = f.cardsOf(f.receiptOn(QDate(2024, 1, 10), 1)).at(0);
    f.exec(QStringLiteral("update SB_DA0000 set SHJSZJ = :F where DAH000 = :C"),
           {{QStringLiteral("F"), before}, {QStringLiteral("C"), card}});
    f.commit();
    f.issueOn(QDate(2024, 2, 5), {card});
    QVariantHash chosen{{QStringLiteral("AD_SHJSZJ"), after}};
    if (department != 0)
        chosen.insert(QStringLiteral("AD_SSBM00"), department);
    f.cardChange(QDate(2024, 3, 10), card, QStringLiteral("GH0005"), std::nullopt, chosen);

    const QString from = QStringLiteral("20240301");
    const QString to = QStringLiteral("20240331");
    // under the old flag nothing of it, ever
    QCOMPARE(f.summaryRow(true, QStringLiteral("心内科"), QStringLiteral("20240101"), to, before), QString());
    QCOMPARE(f.summaryRow(true, QStringLiteral("总计"), QStringLiteral("20240101"), to, before), QString());
    // under the new one its whole history
    if (department == 0) {
        QCOMPARE(f.summaryRow(true, QStringLiteral("心内科"), from, to, after),
                 QStringLiteral("1/12000.00|0/0.00|0/0.00|1/12000.00"));
    } else {
        QCOMPARE(f.summaryRow(true, QStringLiteral("心内科"), from, to, after),
                 QStringLiteral("1/12000.00|0/0.00|1/12000.00|0/0.00"));
        QCOMPARE(f.summaryRow(true, QStringLiteral("骨科"), from, to, after),
                 QStringLiteral("0/0.00|1/12000.00|0/0.00|1/12000.00"));
    }
    // the receipt into the store, the issue out of it into 心内科, and the move
    QCOMPARE(f.summaryRow(true, QStringLiteral("总计"), QStringLiteral("20240101"), to, after),
             department == 0 ? QStringLiteral("0/0.00|2/24000.00|1/12000.00|1/12000.00")
                             : QStringLiteral("0/0.00|3/36000.00|2/24000.00|1/12000.00"));
    QStringList violations = RegisterInvariants::check(f.db());
    violations << RegisterInvariants::checkPeriods(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

void TestCardChangeBooks::newValueOfACardChangeHoldsTheDepreciationTaken_data()
{
    QTest::addColumn<qint64>("over"); // the new price over the depreciation taken, in cents
    QTest::addColumn<bool>("changed");
    QTest::newRow("a cent below the depreciation taken") << qint64(-1) << false;
    QTest::newRow("far below it") << qint64(-30000) << false;
    QTest::newRow("the depreciation taken exactly") << qint64(0) << true;
    QTest::newRow("above it") << qint64(10000) << true;
}

// A monitor worth 12,000.00 in use at 心内科 since February, depreciated in February and March: a
// card change in April at a purchase price that leaves less than that is refused with
// nothing written; one that holds it makes a card with the depreciation and the net value that
// follows, never below zero.
void TestCardChangeBooks::newValueOfACardChangeHoldsTheDepreciationTaken()
{
    QFETCH(qint64, over);
    QFETCH(bool, changed);
    Fixture f;
    const QString card = f.cardsOf(f.receiptOn(QDate(2024, 1, 10), 1)).at(0);
    f.issueOn(QDate(2024, 2, 5), {card});
    QCOMPARE(f.runMonth(2024, 3), QString());
    QCOMPARE(f.runMonth(2024, 4), QString());
    const qint64 taken = f.cents(f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                                         {{QStringLiteral("C"), card}})
                                     .toLongLong(),
                                 QStringLiteral("LJZJ00"));
    QVERIFY(taken > 0);
    const CardChange::Outcome outcome =
        f.cardChangeOutcome(QDate(2024, 4, 10), card, QStringLiteral("GH0006"), double(taken + over) / 100);
    QVERIFY2(outcome.changed == changed, qPrintable(outcome.refusal + QLatin1Char(' ') + outcome.detail));
    const auto cardNow = [&f](const QString &number) {
        return f
            .value(QStringLiteral("select SFYX00 || '|' || LJZJ00 || '|' || JZ0000 from SB_DA0000 "
                                  "where DAH000 = :C"),
                   {{QStringLiteral("C"), number}})
            .toString();
    };
    if (changed) {
        QCOMPARE(
            f.cents(
                f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = 'GH0006'")).toLongLong(),
                QStringLiteral("JZ0000")),
            over);
        QCOMPARE(cardNow(card).left(1), QStringLiteral("G"));
    } else {
        QVERIFY2(outcome.refusal.contains(QStringLiteral("不能小于累计折旧")), qPrintable(outcome.refusal));
        QCOMPARE(cardNow(QStringLiteral("GH0006")), QString());
        QCOMPARE(cardNow(card).left(1), QStringLiteral("Y"));
    }
    QStringList violations = RegisterInvariants::check(f.db());
    violations << RegisterInvariants::checkDepreciation(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCardChangeBooks)
#include "tst_cardchangebooks.moc"
