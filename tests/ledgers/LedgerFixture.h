#pragma once

// The demo store with asset records written straight into the register as the postings and the
// record windows leave them, for the depreciation run, the ledgers and the change lines.
#include "../assets/AssetFixture.h"

#include "DirectCreationRules.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "ServerDate.h"
#include "StoredProc.h"
#include "UnitRpZBPreview.h"
#include "WindowDriver.h"

#include <QList>
#include <QPair>

// The ledger preview that the print just clicked opened without waiting: its pages written as the
// PDF, then the preview closed. Gives its page count, 0 when none was open or the PDF failed.
inline int saveShownLedgerPreview(const QString &pdf)
{
    auto *preview = WindowDriver::shownWindow<TfrmRpZBPreview>();
    if (!preview || !preview->savePdf(pdf))
        return 0;
    const int pages = preview->TotalPages();
    preview->close();
    return pages;
}

struct LedgerFixture : AssetFixture
{
    // The engine fails with the message on every INSERT or UPDATE (the event) of the table whose
    // row meets the condition on NEW (none: every row), as a disk or the server failing in the
    // middle of the work; failNoMore takes it away.
    void failOn(const QString &name, const QString &event, const QString &table, const QString &condition,
                const QString &message)
    {
        if (db().isServer())
            db().execScript(
                QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION '%5'; END $$;"
                               "CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %1();")
                    .arg(name, event, table,
                         condition.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(condition),
                         message));
        else
            db().execScript(
                QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON %3%4 "
                               "BEGIN SELECT RAISE(ABORT, '%5'); END;")
                    .arg(name, event, table,
                         condition.isEmpty() ? QString() : QStringLiteral(" WHEN %1").arg(condition),
                         message));
        commit();
    }
    void failNoMore(const QString &name, const QString &table)
    {
        db().execScript(db().isServer()
                            ? QStringLiteral("DROP TRIGGER %1 ON %2; DROP FUNCTION %1();").arg(name, table)
                            : QStringLiteral("DROP TRIGGER %1;").arg(name));
        commit();
    }

    // A receipt of monitors posted on the day; returns its id.
    qint64 receiptOn(const QDate &day, int units = 2, double price = 12000)
    {
        const ServerDate server(day, QTime(9, 0));
        return postedReceipt(QStringLiteral("HT-%1").arg(day.toString(QStringLiteral("yyyyMMdd"))), units,
                             price);
    }

    // An issue of the cards to the department dated on the day, entered (not posted); its id.
    qint64 issueEntered(const QDate &day, const QStringList &cards, int department = kWard)
    {
        StockDocSetup::Header header;
        header.kind = StockDoc::Kind::Issue;
        header.type = 3;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = 2001;
        header.department = department;
        header.date = day.toString(QStringLiteral("yyyyMMdd"));
        const qint64 id = StockDocSetup::insertHeader(header);
        StockDocSetup::insertIssueLines(id, cards);
        return id;
    }

    // The cards issued to the department and posted on the day (at the time); returns the issue's id.
    qint64 issueOn(const QDate &day, const QStringList &cards, int department = kWard,
                   const QTime &at = QTime(11, 0))
    {
        const ServerDate server(day, at);
        const qint64 id = issueEntered(day, cards, department);
        const QString refusal = StockDoc::postIssue(id, kKeeper, kStore);
        if (!refusal.isEmpty())
            qFatal("issue refused: %s", qPrintable(refusal));
        return id;
    }

    // A return of the card as the return windows save it (a reversal line, quantity and amount
    // negative), posted through its procedure on the day (at the time): to the store from the
    // department, or to the supplier from the store.
    void returnOn(const QDate &day, StockDoc::Kind kind, const QString &card, const QVariant &department,
                  const QTime &at = QTime(15, 0))
    {
        const ServerDate server(day, at);
        StockDocSetup::Header header;
        header.kind = kind;
        header.type = 1;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = 2001;
        header.department = department;
        header.date = day.toString(QStringLiteral("yyyyMMdd"));
        const qint64 id = StockDocSetup::insertHeader(header);
        exec(
            QStringLiteral("insert into SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, "
                           "ZJE000, CXBZ00) select SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, DAXXID, SBID00, SBMC00, "
                           "-1, DJ0000, -DJ0000, '-' from SB_DA0000 where DAH000 = :DAH"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("DAH"), card}});
        commit();
        const QString refusal = StockDoc::postReturn(kind, id, kKeeper, kStore);
        if (!refusal.isEmpty())
            qFatal("return refused: %s", qPrintable(refusal));
    }

    // A transfer (its number) of the record from the department to another, or a scrap document of
    // it at the department, entered on the day and posted then (at the time).
    void transferOn(const QDate &day, const QString &number, qint64 record, int from, int to,
                    const QTime &at = QTime(11, 0))
    {
        exec(QStringLiteral("insert into SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBDBZ0, DBLRR0, "
                            "DBLRRQ, DBLRSJ) values (SQ_SB_DB0000_DBID00.NEXTVAL, :DH, :ID, :FROM, :TO, '1', "
                            ":USER, :RQ, '10:00:00')"),
             {{QStringLiteral("DH"), number},
              {QStringLiteral("ID"), record},
              {QStringLiteral("FROM"), from},
              {QStringLiteral("TO"), to},
              {QStringLiteral("USER"), kKeeper},
              {QStringLiteral("RQ"), day.toString(QStringLiteral("yyyyMMdd"))}});
        commit();
        const ServerDate server(day, at);
        StockDoc::postTransfer(number, kKeeper);
    }
    void scrapOn(const QDate &day, const QString &number, qint64 record, int department,
                 const QTime &at = QTime(11, 0))
    {
        const QString date = day.toString(QStringLiteral("yyyyMMdd"));
        exec(QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, CZY000, "
                            "CZRQ00) values (SQ_SB_BF0000_BFID00.NEXTVAL, :DH, :ID, :DEPT, '1', :RQ, :USER, "
                            ":RQ)"),
             {{QStringLiteral("DH"), number},
              {QStringLiteral("ID"), record},
              {QStringLiteral("DEPT"), department},
              {QStringLiteral("USER"), kKeeper},
              {QStringLiteral("RQ"), date}});
        commit();
        const ServerDate server(day, at);
        StockDoc::postScrap(number, date, kKeeper);
    }

    // The record window's save that moves the record's 入账日期 to the day (yyyyMMdd): its refusal,
    // empty when it saved; committed when saved, rolled back when refused.
    QString moveBookingDate(qint64 record, const QString &to)
    {
        QVariantHash params{{QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                            {QStringLiteral("AD_DAXXID"), record},
                            {QStringLiteral("AS_RZRQ00"), to},
                            {QStringLiteral("AD_LRR000"), kKeeper}};
        ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_REG000"), db(), params);
        const QString refusal = params.value(QStringLiteral("AS_YHMSG0")).toString();
        if (refusal.isEmpty())
            commit();
        else
            db().rollback();
        return refusal;
    }

    // The card numbers of a receipt's records.
    QStringList cardsOf(qint64 receipt)
    {
        return rows(QStringLiteral("select DAH000 from SB_DA0000 where RCKID0=:ID order by DAH000"),
                    {{QStringLiteral("ID"), receipt}});
    }

    // A depreciating record in use: value, monthly rate (percent), residual (percent of the value),
    // life in years, booking date and the using departments (number, percent); funds in yuan.
    struct Record
    {
        double value = 12000;
        double rate = 1.39;
        double residual = 0;
        double life = 6;
        QString booked = QStringLiteral("20240115");
        QList<QPair<int, double>> departments = {{kWard, 100}};
        QString depreciates = QStringLiteral("1"); // SHJSZJ
        QString valid = QStringLiteral("Y");       // SFYX00
        QString scrapped;                          // BFRQ00
        double accumulated = 0;                    // LJZJ00
        double fiscal = 0;                         // XBJE00
        double science = 0;                        // QTJFJE
    };

    qint64 addRecord(const Record &r)
    {
        const qint64 id = db().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"));
        exec(
            QStringLiteral(
                "insert into SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, GG0000, XH0000, JLDW00, SL0000, "
                "DJ0000, YZ0000, YZJL00, JCZL00, SYNX00, LJZJ00, JZ0000, SHJSZJ, SFYX00, BFRQ00, RZRQ00, "
                "XBJE00, QTJFJE, ZCJE00, KCBZ00, CKBH00, SSBM00, LJCZZJ, LJKJXM, LJQTZJ) values (:ID, "
                ":DAH, 1001, '心电监护仪', 'BSM-2301', 'A型', '台', 1, :YZ, :YZ, :RATE, :JCZL, :LIFE, :LJZJ, "
                ":JZ, :SHJSZJ, :SFYX, :BFRQ, :RZRQ, :XB, :QT, :ZC, '3', 201, :SSBM, 0, 0, 0)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("DAH"), QStringLiteral("T%1").arg(id, 6, 10, QLatin1Char('0'))},
             {QStringLiteral("YZ"), r.value},
             {QStringLiteral("RATE"), r.rate},
             {QStringLiteral("JCZL"), r.residual},
             {QStringLiteral("LIFE"), r.life},
             {QStringLiteral("LJZJ"), r.accumulated},
             {QStringLiteral("JZ"), r.value - r.accumulated},
             {QStringLiteral("SHJSZJ"), r.depreciates},
             {QStringLiteral("SFYX"), r.valid},
             {QStringLiteral("BFRQ"), r.scrapped},
             {QStringLiteral("RZRQ"), r.booked},
             {QStringLiteral("XB"), r.fiscal},
             {QStringLiteral("QT"), r.science},
             {QStringLiteral("ZC"), r.value - r.fiscal - r.science},
             {QStringLiteral("SSBM"),
              r.departments.isEmpty() ? QVariant() : QVariant(r.departments.first().first)}});
        for (const auto &department : r.departments)
            exec(QStringLiteral(
                     "insert into SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ) "
                     "values (:SYKSID, :ID, :BMBH, :PCT, 0, 'Y', :RZRQ)"),
                 {{QStringLiteral("SYKSID"), db().nextVal(QStringLiteral("SQ_SB_SYKS00_SYKSID"))},
                  {QStringLiteral("ID"), id},
                  {QStringLiteral("BMBH"), department.first},
                  {QStringLiteral("PCT"), department.second},
                  {QStringLiteral("RZRQ"), r.booked}});
        commit();
        return id;
    }

    // A monitor worth 10,000.00 created directly in use at 心内科 on the day, booked (入账日期) on
    // the day or on an earlier one; returns its card.
    QString createdDirectly(const QDate &day, const QDate &booked = QDate(),
                            const QString &card = QStringLiteral("ZJ0001"))
    {
        const ServerDate server(day, QTime(9, 30));
        const QString date = (booked.isValid() ? booked : day).toString(QStringLiteral("yyyyMMdd"));
        DirectCreation::Request r = monitorCreation(
            card, 1,
            {{QString::number(kWard), QStringLiteral("心内科"), QStringLiteral("100"), QStringLiteral("1")}},
            1000000, {}, date);
        r.record.insert(QStringLiteral("AS_RKRQ00"), date);
        r.record.insert(QStringLiteral("AS_CKRQ00"), date);
        r.record.insert(QStringLiteral("AS_LRRQ00"), day.toString(QStringLiteral("yyyyMMdd")));
        const DirectCreation::Outcome outcome = DirectCreation::save(r, &db());
        if (!outcome.saved)
            qFatal("direct creation refused: %s", qPrintable(outcome.message + outcome.detail));
        return r.firstCard;
    }

    // 重新折旧 on the connection as 增值、销减处理 sends it, not committed: the record's value set to
    // the amount at 6 years and 1.39 % a month, split into the funds (财政, 科教, 其他), and its
    // depreciation started again. The procedure's refusal, "" when it took it.
    QString redepreciate(HisConnection &on, qint64 record, const QString &amount, const QString &fiscal,
                         const QString &science, const QString &other)
    {
        ValueChangeRules::ValueChange change;
        change.record = record;
        change.kind =
            value(QStringLiteral("select min(MC0000) from VW_SB_ZDLBZD"), {}, &on).toString().trimmed();
        change.life = QStringLiteral("6");
        change.value = amount;
        change.monthlyRate = 1.39;
        change.reason = QStringLiteral("调整");
        change.fiscal = fiscal;
        change.science = science;
        change.other = other;
        StoredProc redepreciation(&on, QStringLiteral("SP_SB_DAXX00_YZBDDZ"));
        ValueChangeRules::setValueChangeParams(redepreciation, change, true);
        return ExecMaintenanceProc(redepreciation).userMessage;
    }

    // SP_SB_DAXX00_KSSBTQ on the connection, committed; "" or the database's refusal (rolled back).
    QString runMonth(int year, int month, HisConnection *on = nullptr)
    {
        HisConnection &connection = on ? *on : db();
        QVariantHash params{{QStringLiteral("AD_TQNF00"), year},
                            {QStringLiteral("AD_TQYF00"), month},
                            {QStringLiteral("AD_TQR000"), kKeeper}};
        try {
            ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_KSSBTQ"), connection, params);
            connection.commit();
        } catch (const DbError &e) {
            connection.rollback();
            return e.message();
        }
        return QString();
    }

    // The rows of a record as "year/month dept:share value|amount|accumulated|net", in month order.
    QStringList depreciationRows(qint64 record)
    {
        Query q(&db());
        q.SetSQL(
            QStringLiteral("select TQNF00, TQYF00, TQKS00, TQYZ00, BYZJE0, LJZJJE, ZJHJZ0 from SB_GDZCZJ "
                           "where DAXXID=:ID order by TQNF00, TQYF00, TQKS00"));
        q.setParam(QStringLiteral("ID"), record);
        q.Open();
        QStringList result;
        auto money = [&q](int column) { return QString::number(q.Fields(column).AsFloat(), 'f', 2); };
        for (q.First(); !q.Eof(); q.Next())
            result << QStringLiteral("%1/%2 %3:%4|%5|%6|%7")
                          .arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                               money(3), money(4), money(5), money(6));
        return result;
    }

    // A row of a summary for the period (the whole days from..to, "YYYYMMDD"), run and read as its
    // window does: 固定资产分科增减汇总表 (every department) by the department's name, or
    // 固定资产增减汇总表 (every row) by the row's name ("总计"); "opening|increase|decrease|closing",
    // each "quantity/amount". Empty when the summary has no such row. The department summary of
    // every record (mode "0"), of the depreciating ones ("1") or of the others ("2").
    QString summaryRow(bool byDepartment, const QString &name, const QString &from, const QString &to,
                       const QString &mode = QStringLiteral("0"))
    {
        QVariantHash params{{QStringLiteral("AS_KSRQ00"), from},
                            {QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00")},
                            {QStringLiteral("AS_JSRQ00"), to},
                            {QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59")},
                            {QStringLiteral("AS_CKBH00"), -1}};
        if (byDepartment) {
            params.insert(QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室"));
            params.insert(QStringLiteral("AS_SFJTBZ"), mode);
        } else {
            params.insert(QStringLiteral("AS_ZCLBMC"), QStringLiteral("所有资产"));
            params.insert(QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产"));
            params.insert(QStringLiteral("AS_XSLBBZ"), QStringLiteral("0"));
        }
        ProcedureRegistry::call(byDepartment ? QStringLiteral("SP_SB_DAXX00_ZJHZFK")
                                             : QStringLiteral("SP_SB_DAXX00_ZJHZB0"),
                                db(), params);
        Query q(&db());
        q.SetSQL(QStringLiteral("select XM0001, XM0002, XM0003, XM0004, abs(XM0005), abs(XM0006), XM0007, "
                                "XM0008 from BM_SBTJ00_TEMP where ID0000 = :ID and rtrim(MC0000) = :MC"));
        q.setParam(QStringLiteral("ID"), params.value(QStringLiteral("AD_ID0000")));
        q.setParam(QStringLiteral("MC"), name);
        q.Open();
        if (q.RecordCount() == 0)
            return QString();
        QStringList figures;
        for (int i = 0; i < 4; ++i)
            figures << QStringLiteral("%1/%2")
                           .arg(q.value(0, 2 * i).toDouble())
                           .arg(q.value(0, 2 * i + 1).toDouble(), 0, 'f', 2);
        return figures.join(QLatin1Char('|'));
    }

    qint64 cents(qint64 record, const QString &column)
    {
        return Money::toCents(value(QStringLiteral("select %1 from SB_DA0000 where DAXXID=:ID").arg(column),
                                    {{QStringLiteral("ID"), record}}));
    }
};
