#pragma once

// The demo database on one connection with the store keeper KG01 logged in to store 201, and
// receipts posted at the data level, so that their asset records exist as the posting leaves them.
#include "../stock/StockDocSetup.h"
#include "Session.h"
#include "DirectCreationRules.h"
#include "MaintenanceProc.h"
#include "Money.h"
#include "StockDocRules.h"
#include "StoredProc.h"
#include "ValueChangeRules.h"

#include <QtTest>

constexpr int kStore = 201;
constexpr int kWard = 301;
constexpr int kOffice = 101;
constexpr int kKeeper = 1002;
constexpr int kBuyer = 1011;

// 直接建档处理's request for `count` of the demo's monitors (6 years at 1.39 % a month) at the value
// each, all of it other funds, over the department rows, the cards numbered from `card` on; booked
// and in use from the day (yyyyMMdd).
inline DirectCreation::Request monitorCreation(const QString &card, int count,
                                               const QList<DirectCreation::DepartmentRow> &rows,
                                               qint64 valueCents,
                                               const QList<DirectCreation::AccessoryLine> &accessories = {},
                                               const QString &day = QStringLiteral("20240301"))
{
    DirectCreation::Request r;
    r.record = DirectCreation::creationDefaults();
    r.record.insert(QStringLiteral("AD_SBID00"), 1001);
    r.record.insert(QStringLiteral("AS_SBMC00"), QStringLiteral("心电监护仪"));
    r.record.insert(QStringLiteral("AS_GG0000"), QStringLiteral("BSM-2301"));
    r.record.insert(QStringLiteral("AS_XH0000"), QStringLiteral("A型"));
    r.record.insert(QStringLiteral("AS_JLDW00"), QStringLiteral("台"));
    r.record.insert(QStringLiteral("AD_SYNX00"), 6);
    r.record.insert(QStringLiteral("AD_DJ0000"), Money::fromCents(valueCents));
    r.record.insert(QStringLiteral("AD_AZFY00"), 0);
    r.record.insert(QStringLiteral("AD_FJFY00"), 0);
    r.record.insert(QStringLiteral("AD_YZ0000"), Money::fromCents(valueCents));
    r.record.insert(QStringLiteral("AD_JZ0000"), Money::fromCents(valueCents));
    r.record.insert(QStringLiteral("AD_JCZL00"), 0);
    r.record.insert(QStringLiteral("AD_QCZJ00"), 0);
    r.record.insert(QStringLiteral("AD_SHJSZJ"), QStringLiteral("1"));
    r.record.insert(QStringLiteral("AS_ZJFFMC"), QStringLiteral("平均年限法"));
    r.record.insert(QStringLiteral("AD_YZJL00"), 1.39);
    r.record.insert(QStringLiteral("AS_JJYT00"), QStringLiteral("医疗"));
    r.record.insert(QStringLiteral("AS_WHQK00"), QString());
    r.record.insert(QStringLiteral("AS_CGFS00"), QString());
    r.record.insert(QStringLiteral("AS_JDLBMC"), QStringLiteral("购入"));
    r.record.insert(QStringLiteral("AS_RZRQ00"), day);
    r.record.insert(QStringLiteral("AS_QYRQ00"), day);
    r.record.insert(QStringLiteral("AD_XBJE00"), 0);
    r.record.insert(QStringLiteral("AD_QTJFJE"), 0);
    r.record.insert(QStringLiteral("AD_ZCJE00"), Money::fromCents(valueCents));
    r.assetCode = QStringLiteral("02010001");
    r.firstCard = card;
    r.firstFile = card;
    r.departments = rows;
    r.count = count;
    r.accessories = accessories;
    r.inUseDate = day;
    r.amounts = {valueCents, 0, 0, valueCents};
    return r;
}

struct AssetFixture : StockDocSetup::DataFixture
{
    AssetFixture()
    {
        StockDocSetup::insertDemoStore(db());
        loginAs(kKeeper, kStore, QStringLiteral("库管员"));
        LoginState.HospitalName = QStringLiteral("示范医院");
        readSystemParams();
    }
    ~AssetFixture() { forgetSession(); }

    // A posted receipt of `units` monitors at the price, each with one lead of 100.00, on the
    // contract; returns the receipt's id.
    qint64 postedReceipt(const QString &contract = QStringLiteral("HT-2024-01"), int units = 2,
                         double price = 12000)
    {
        StockDocSetup::Header header;
        header.type = 1;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = kBuyer;
        header.date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const qint64 id = StockDocSetup::insertHeader(header);
        StockDocSetup::insertLines(id, {{1001, double(units), price, {{1002, 1, 100}}}});
        exec(QStringLiteral("update SB_RCKMX0 set HTH000=:HTH where RCKID0=:ID"),
             {{QStringLiteral("HTH"), contract}, {QStringLiteral("ID"), id}});
        commit();
        StockDoc::postReceipt(id, kKeeper, kStore);
        return id;
    }

    // The record issued to the department by a posted issue: in use there, 100 %.
    void issued(qint64 record, int department = kWard)
    {
        StockDocSetup::Header header;
        header.kind = StockDoc::Kind::Issue;
        header.type = 2;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = 2001;
        header.department = department;
        header.jdbz = QStringLiteral("1");
        header.date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const qint64 issue = StockDocSetup::insertHeader(header);
        StockDocSetup::insertIssueLines(issue, {column(record, QStringLiteral("DAH000"))});
        QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    }

    // 增值、销减处理 of another workstation on its connection: the record's value changed to the
    // amount (its other funds with it), at a life of 5 years and 1.67 % a month, committed; a
    // catch-up, or a re-depreciation that starts the record's depreciation again.
    void valueChangedBy(HisConnection &other, qint64 record, const QString &newValue,
                        bool redepreciate = false)
    {
        ValueChangeRules::ValueChange change;
        change.record = record;
        change.kind = value(QStringLiteral("select min(MC0000) from VW_SB_ZDLBZD")).toString().trimmed();
        change.life = QStringLiteral("5");
        change.value = newValue;
        change.monthlyRate = 1.67;
        change.reason = QStringLiteral("加装");
        change.fiscal = QStringLiteral("0");
        change.science = QStringLiteral("0");
        change.other = newValue;
        StoredProc proc(&other, redepreciate ? QStringLiteral("SP_SB_DAXX00_YZBDDZ")
                                             : QStringLiteral("SP_SB_DAXX00_ZCZJTZ"));
        ValueChangeRules::setValueChangeParams(proc, change, redepreciate);
        const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
        QVERIFY2(outcome.accepted, qPrintable(outcome.userMessage));
        other.commit();
    }

    // The records of a receipt, by card number.
    QList<qint64> records(qint64 receipt)
    {
        QList<qint64> ids;
        for (const QString &id :
             rows(QStringLiteral("select DAXXID from SB_DA0000 where RCKID0=:ID order by DAH000"),
                  {{QStringLiteral("ID"), receipt}}))
            ids << id.toLongLong();
        return ids;
    }

    QString column(qint64 record, const QString &column)
    {
        return Field::valueText(value(QStringLiteral("select %1 from SB_DA0000 where DAXXID=:ID").arg(column),
                                      {{QStringLiteral("ID"), record}}));
    }

    // Active using departments of a record as "department:percent:amount", in id order.
    QStringList departments(qint64 record, HisConnection *on = nullptr)
    {
        Query q(on ? on : &db());
        q.SetSQL(
            QStringLiteral("select BMBH00, SYBFB0, FTJE00 from SB_SYKS00 where DAXXID=:ID and SYZT00='Y' "
                           "order by SYKSID"));
        q.setParam(QStringLiteral("ID"), record);
        q.Open();
        QStringList result;
        for (q.First(); !q.Eof(); q.Next())
            result << q.Fields(0).AsString() + QLatin1Char(':') + q.Fields(1).AsString() + QLatin1Char(':') +
                          QString::number(q.Fields(2).AsFloat(), 'f', 2);
        return result;
    }
};
