// The demo's road of two monitors through the register, so that a fresh demo database has something
// to depreciate, list and drill into: received into the store on 15 March of last year, one of
// them issued to 心内科 on 20 March, both documents posted through the stand-in procedures at those
// dates, and the months since depreciated up to the month before last. The month just ended is
// left for the user's own run. Skipped when the demo's receipt exists.

#include "HisDbInternal.h"

#include "DbError.h"
#include "HisConnection.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StoredProc.h"

#include <QDate>

namespace {

// The remark stamped on the demo receipt's header. insertLedgerDemoRows looks for it to tell
// whether the demo has already run, so changing it would give an existing database a second set of
// demo rows.
const QString kReceiptRemark = QStringLiteral("演示入库");
// kStore is the store number on every header, the store whose SBRCKBH series numbers the
// documents, and the posting department passed to both procedures.
constexpr int kStore = 201;
constexpr int kWard = 301;
constexpr int kKeeper = 1012;
constexpr int kBuyer = 1011;
constexpr int kReceiver = 2001;

using HisDbInternal::DemoClock;

// Passes the hash on by move. A refusal from the procedure comes back as a DbError, which stops
// the rest of the demo.
void call(HisConnection &connection, const QString &procedure, QVariantHash params)
{
    HisDbInternal::callDemoProcedure(connection, procedure, std::move(params));
}

// Takes the header id from SQ_SB_RCK000_RCKID0 and the number from the store's SBRCKBH series.
// CJID00, CGFS00 and SHBZ00 are fixed in the SQL. The caller's hash must supply every other bound
// name. Only the id is returned, and numberOf reads the number back when it is needed.
qint64 insertHeader(HisConnection &connection, const QVariantHash &values)
{
    const qint64 id = connection.nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    QVariantHash params = values;
    // The id and number are inserted after the copy, so QVariantHash::insert replaces any
    // same-named key that the caller passed.
    params.insert(QStringLiteral("RCKID0"), id);
    params.insert(QStringLiteral("RCKDH0"),
                  HisDbInternal::nextDocumentNumber(connection, QStringLiteral("SBRCKBH"), kStore));
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, BGY000, CBR000, YSR000, "
            "SYBM00, LRR000, DJRQ00, DJSJ00, CJID00, CGFS00, SHBZ00, BZ0000) VALUES (:RCKID0, :RCKDH0, "
            ":LXID00, :DJLX00, :CKBH00, :BGY000, :CBR000, :YSR000, :SYBM00, :LRR000, :DJRQ00, :DJSJ00, "
            "1, '1', '1', :BZ0000)"),
        params);
    return id;
}

// Reads a header's document number by id. Returns an empty QString when no header has that id.
QString numberOf(HisConnection &connection, qint64 id)
{
    Query query(&connection);
    query.SetSQL(QStringLiteral("SELECT RCKDH0 FROM SB_RCK000 WHERE RCKID0 = :ID"));
    query.setParam(QStringLiteral("ID"), id);
    query.Open();
    return query.IsEmpty() ? QString() : query.value(0, 0).toString();
}

} // namespace

// Runs only when no header carries kReceiptRemark. The receipt date and issue date are fixed days
// of the previous calendar year, so their dates move with the current date.
void HisDbInternal::insertLedgerDemoRows(HisConnection &connection, bool withStatisticsRecords)
{
    Query exists(&connection);
    exists.SetSQL(QStringLiteral("SELECT 1 FROM SB_RCK000 WHERE BZ0000 = :BZ0000"));
    exists.setParam(QStringLiteral("BZ0000"), kReceiptRemark);
    exists.Open();
    if (!exists.IsEmpty())
        return;

    const QDate today = QDate::currentDate();
    const int lastYear = today.year() - 1;
    const QDate received(lastYear, 3, 15);
    const QDate issued(lastYear, 3, 20);
    // The constructor saves the current server clock offset and the destructor restores it. Each
    // set() below therefore lasts only until this function returns, including when a DbError
    // escapes.
    DemoClock clock;

    // The receipt of two monitors, posted on the day.
    clock.set(QDateTime(received, QTime(9, 30)));
    // Receipt header with LXID00 and DJLX00 set to 1. The keeper is both the keeper and the
    // acceptor, and no using department is given.
    const qint64 receipt =
        insertHeader(connection, {{QStringLiteral("LXID00"), 1},
                                  {QStringLiteral("DJLX00"), QStringLiteral("1")},
                                  {QStringLiteral("CKBH00"), kStore},
                                  {QStringLiteral("BGY000"), kKeeper},
                                  {QStringLiteral("CBR000"), kBuyer},
                                  {QStringLiteral("YSR000"), kKeeper},
                                  {QStringLiteral("SYBM00"), QVariant()},
                                  {QStringLiteral("LRR000"), kKeeper},
                                  {QStringLiteral("DJRQ00"), received.toString(QStringLiteral("yyyyMMdd"))},
                                  {QStringLiteral("DJSJ00"), QStringLiteral("09:00:00")},
                                  {QStringLiteral("BZ0000"), kReceiptRemark}});
    // Copies name, spec, model and unit from catalogue entry 1001. The line is 2 units at 12000,
    // for a total of 24000. If the catalogue has no row 1001, nothing is inserted.
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, HTH000, SBID00, ZWPM00, GG0000, XH0000, JLDW00, "
            "SL0000, DJ0000, ZJE000, CJID00, SCCJID, SYNX00, SHJSZJ, FJBZ00, CXBZ00) "
            "SELECT :RCMXID, :RCKID0, 'HT-DEMO-01', SBID00, SBMC00, GG0000, XH0000, JLDW00, 2, 12000, "
            "24000, 1, 1, 6, '1', '2', 'Z' FROM BM_SBBM00 WHERE SBID00 = 1001"),
        {{QStringLiteral("RCMXID"), connection.nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"))},
         {QStringLiteral("RCKID0"), receipt}});
    // Posted while the clock is set to the receipt day. Later steps read SB_DA0000 rows with this
    // receipt's RCKID0. Nothing in this file inserts those rows, so the steps rely on this posting
    // to have left them.
    call(connection, QStringLiteral("SP_SB_RKDSHRZ"),
         {{QStringLiteral("AS_RCKID0"), receipt},
          {QStringLiteral("AS_LRR000"), kKeeper},
          {QStringLiteral("AS_DLKS00"), kStore}});

    // One of them issued to 心内科, posted on the day.
    clock.set(QDateTime(issued, QTime(10, 0)));
    // Issue header with type 3. It has no acceptor, the receiver is the responsible person, and
    // kWard is the using department.
    const qint64 issue =
        insertHeader(connection, {{QStringLiteral("LXID00"), 3},
                                  {QStringLiteral("DJLX00"), QStringLiteral("3")},
                                  {QStringLiteral("CKBH00"), kStore},
                                  {QStringLiteral("BGY000"), kKeeper},
                                  {QStringLiteral("CBR000"), kReceiver},
                                  {QStringLiteral("YSR000"), QVariant()},
                                  {QStringLiteral("SYBM00"), kWard},
                                  {QStringLiteral("LRR000"), kKeeper},
                                  {QStringLiteral("DJRQ00"), issued.toString(QStringLiteral("yyyyMMdd"))},
                                  {QStringLiteral("DJSJ00"), QStringLiteral("09:30:00")},
                                  {QStringLiteral("BZ0000"), QStringLiteral("演示出库")}});
    // Selects only the receipt's record with the smallest DAH000, so exactly one of the two
    // monitors is issued. :RECEIPT is bound once and used twice. RKDH00 and CKDH00 are the two
    // headers' numbers, read back through numberOf.
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, GG0000, XH0000, JLDW00, "
            "SL0000, DJ0000, ZJE000, RKDH00, CKDH00, CXBZ00) "
            "SELECT :RCMXID, :RCKID0, DAXXID, SBID00, SBMC00, GG0000, XH0000, JLDW00, 1, DJ0000, "
            "DJ0000, :RKDH00, :CKDH00, 'Z' FROM SB_DA0000 WHERE RCKID0 = :RECEIPT AND "
            "DAH000 = (SELECT MIN(DAH000) FROM SB_DA0000 WHERE RCKID0 = :RECEIPT)"),
        {{QStringLiteral("RCMXID"), connection.nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"))},
         {QStringLiteral("RCKID0"), issue},
         {QStringLiteral("RKDH00"), numberOf(connection, receipt)},
         {QStringLiteral("CKDH00"), numberOf(connection, issue)},
         {QStringLiteral("RECEIPT"), receipt}});
    QVariantHash issueParams{{QStringLiteral("AS_RCKID0"), issue},
                             {QStringLiteral("AS_SHR000"), kKeeper},
                             {QStringLiteral("AS_SHKS00"), kStore}};
    // Posts the issue while the clock still stands on the issue day.
    call(connection, QStringLiteral("SP_SB_CKDSH"), issueParams);

    // A lead with each monitor, so that the stocktake and the counting sheets show accessory lines.
    Query records(&connection);
    // Ordering by DAXXID makes the accessory rows follow the records in id order.
    records.SetSQL(QStringLiteral("SELECT DAXXID FROM SB_DA0000 WHERE RCKID0 = :RECEIPT ORDER BY DAXXID"));
    records.setParam(QStringLiteral("RECEIPT"), receipt);
    records.Open();
    // Adds one accessory row per record: item 1002, quantity 1 at 100. CZRQ00 is the receipt day
    // even though the clock now stands on the issue day.
    for (int row = 0; row < records.RecordCount(); ++row) {
        connection.exec(
            QStringLiteral(
                "INSERT INTO SB_DAFJ00 (DAFJID, DAXXID, XLH000, SBID00, SBMC00, GG0000, XH0000, JLDW00, "
                "SL0000, DJ0000, ZJE000, CZY000, CZRQ00, ZJBZ00) VALUES (:DAFJID, :DAXXID, 1, 1002, "
                "'导联线', '5导', '', '根', 1, 100, 100, :CZY000, :CZRQ00, '1')"),
            {{QStringLiteral("DAFJID"), connection.nextVal(QStringLiteral("SQ_SB_DAFJ00_DAFJID"))},
             {QStringLiteral("DAXXID"), records.value(row, 0)},
             {QStringLiteral("CZY000"), kKeeper},
             {QStringLiteral("CZRQ00"), received.toString(QStringLiteral("yyyyMMdd"))}});
    }
    // Sets FJBZ00 on every record of the receipt, matching the accessory rows just added.
    connection.exec(QStringLiteral("UPDATE SB_DA0000 SET FJBZ00 = '1' WHERE RCKID0 = :RECEIPT"),
                    {{QStringLiteral("RECEIPT"), receipt}});

    // The statistics windows' records and what happened to them this year, before the months are
    // run: each month's run finds them where they stood at its end.
    if (withStatisticsRecords) {
        HisDbInternal::insertStatisticsDemoRecords(connection);
        HisDbInternal::insertStatisticsDemoMovements(connection);
    }

    // The months since, up to the month before last: each run is told the month after the one it
    // writes.
    const QDate lastToRun = QDate(today.year(), today.month(), 1).addMonths(-2);
    // The loop starts in April of last year and ends at the first of the month two months back.
    // For a June run, lastToRun is 1 April of this year, so April of last year through April of
    // this year gives 13 runs, and May is left. A January run ends at November of last year, which
    // is 8 runs.
    for (QDate month(lastYear, 4, 1); month <= lastToRun; month = month.addMonths(1)) {
        // The clock stands at 08:00 on the first of the following month, the same month that is
        // passed as AD_TQNF00 and AD_TQYF00.
        clock.set(QDateTime(month.addMonths(1), QTime(8, 0)));
        const QDate passed = month.addMonths(1);
        call(connection, QStringLiteral("SP_SB_DAXX00_KSSBTQ"),
             {{QStringLiteral("AD_TQNF00"), passed.year()},
              {QStringLiteral("AD_TQYF00"), passed.month()},
              {QStringLiteral("AD_TQR000"), kKeeper}});
    }

    // The record in use depreciates by the straight-line method and has a quality grade; the one in
    // store does not (yet).
    connection.exec(
        QStringLiteral("UPDATE SB_DA0000 SET ZJFF00 = '31', ZLDJ00 = '一级' WHERE RCKID0 = :RECEIPT AND "
                       "SSBM00 IS NOT NULL AND ZJFF00 IS NULL"),
        {{QStringLiteral("RECEIPT"), receipt}});
    // Runs after the month loop and after the method and grade update, so it sees both.
    if (withStatisticsRecords)
        HisDbInternal::insertStatisticsDemoCatchUp(connection);
}

// Stores the offset in force at construction for the destructor to put back.
HisDbInternal::DemoClock::DemoClock() : m_saved(OracleFunctions::serverClockOffsetMs())
{
}

HisDbInternal::DemoClock::~DemoClock()
{
    OracleFunctions::setServerClockOffsetMs(m_saved);
}

// The offset is the milliseconds from now to at, so a past moment gives a negative value. For
// example, a moment exactly one day back gives -86,400,000.
void HisDbInternal::DemoClock::set(const QDateTime &at)
{
    OracleFunctions::setServerClockOffsetMs(QDateTime::currentDateTime().msecsTo(at));
}

// Reads the refusal from params after the call returns. An empty refusal counts as success.
// Anything else throws DbError with the text "procedure: refusal".
void HisDbInternal::callDemoProcedure(HisConnection &connection, const QString &procedure,
                                      QVariantHash params)
{
    ProcedureRegistry::call(procedure, connection, params);
    const QString refusal = ProcedureRegistry::refusal(params);
    if (!refusal.isEmpty())
        throw DbError(QStringLiteral("%1: %2").arg(procedure, refusal));
}

// Binds every hash entry by its key. Returns an invalid QVariant when the query yields no row,
// which is what callers test with isValid().
QVariant HisDbInternal::demoValue(HisConnection &connection, const QString &sql, const QVariantHash &params)
{
    Query query(&connection);
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    return query.IsEmpty() ? QVariant() : query.value(0, 0);
}

// Builds a header like insertHeader, but with DJSJ00 fixed at 09:00:00 and the keeper as the
// acceptor. The document number comes from the given store's SBRCKBH series, not from kStore.
qint64 HisDbInternal::insertDemoStockHeader(HisConnection &connection, const QString &kind, int type,
                                            const QVariant &department, const QDate &day,
                                            const QString &remark, int store, int keeper, int responsible)
{
    const qint64 id = connection.nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, BGY000, CBR000, YSR000, SYBM00, "
            "LRR000, DJRQ00, DJSJ00, CJID00, CGFS00, SHBZ00, BZ0000) VALUES (:RCKID0, :RCKDH0, :LXID00, "
            ":DJLX00, :CKBH00, :BGY000, :CBR000, :YSR000, :SYBM00, :LRR000, :DJRQ00, '09:00:00', 1, '1', "
            "'1', :BZ0000)"),
        {{QStringLiteral("RCKID0"), id},
         {QStringLiteral("RCKDH0"),
          HisDbInternal::nextDocumentNumber(connection, QStringLiteral("SBRCKBH"), store)},
         {QStringLiteral("LXID00"), type},
         {QStringLiteral("DJLX00"), kind},
         {QStringLiteral("CKBH00"), store},
         {QStringLiteral("BGY000"), keeper},
         {QStringLiteral("CBR000"), responsible},
         {QStringLiteral("YSR000"), keeper},
         {QStringLiteral("SYBM00"), department},
         {QStringLiteral("LRR000"), keeper},
         {QStringLiteral("DJRQ00"), day.toString(QStringLiteral("yyyyMMdd"))},
         {QStringLiteral("BZ0000"), remark}});
    return id;
}
