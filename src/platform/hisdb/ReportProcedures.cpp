// Stored procedures of the integrated reports: the pre-processing of the receipt summary and the
// procedure report of a store's receipts. Both run on the caller's connection (the reports'
// connection), so their work tables are the connection's own temporary tables.

#include "HisDbInternal.h"

#include "DbError.h"
#include "HisConnection.h"
#include "Query.h"
#include "SequenceStore.h"
#include "StoredProc.h"

#include <QDate>

namespace {

const QString kRunSequence = QStringLiteral("SQ_BB_RKHZ_YCL");

// A period bound "YYYYMMDD"; raises the error a report shows when it is not a date.
QString periodDate(ProcCall &call, const char *name)
{
    const QString text = call.inText(QLatin1String(name)).trimmed();
    if (!QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid())
        throw DbError(QStringLiteral("ORA-20001: %1 '%2' 不是日期(YYYYMMDD)").arg(QLatin1String(name), text));
    return text;
}

qint64 store(ProcCall &call)
{
    bool ok = false;
    const qint64 value = call.in(QStringLiteral("AD_CKBH00")).toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("ORA-20001: AD_CKBH00 '%1' 不是库房编号")
                          .arg(call.inText(QStringLiteral("AD_CKBH00"))));
    return value;
}

// SP_BB_RKHZ_YCL: AD_CKBH00 (store), AS_QSRQ and AS_ZZRQ (the period) in; AD_ID0000 out, the run
// under which the posted receipts of the store and period are in the temporary table BB_RKHZ_TMP
// of the connection: a row per receipt and supplier of its lines (the header's where a line names
// none), with the amount of those lines.
void spBbRkhzYcl(ProcCall &call)
{
    const qint64 storeNo = store(call);
    const QString from = periodDate(call, "AS_QSRQ");
    const QString to = periodDate(call, "AS_ZZRQ");
    if (from > to)
        throw DbError(QStringLiteral("ORA-20002: 起始日期不能大于终止日期"));
    call.connection.execScript(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS BB_RKHZ_TMP (YCLID INTEGER, RCKID0 INTEGER, "
                       "RCKDH0 TEXT, CJID00 INTEGER, DJRQ00 TEXT, ZJE000 NUMERIC)"));
    SequenceStore &sequences = call.connection.sequences();
    sequences.create(kRunSequence, 1);
    const qint64 run = sequences.nextVal(kRunSequence);
    call.connection.exec(
        QStringLiteral("insert into BB_RKHZ_TMP (YCLID, RCKID0, RCKDH0, CJID00, DJRQ00, ZJE000) "
                       "select :YCLID, a.RCKID0, a.RCKDH0, nvl(b.CJID00, a.CJID00), a.DJRQ00, "
                       "sum(nvl(b.ZJE000, 0)) from SB_RCK000 a, SB_RCKMX0 b where b.RCKID0 = a.RCKID0 "
                       "and a.DJLX00 = '1' and a.SHBZ00 = '2' and a.CKBH00 = :CKBH00 "
                       "and a.DJRQ00 between :QSRQ and :ZZRQ "
                       "group by a.RCKID0, a.RCKDH0, nvl(b.CJID00, a.CJID00), a.DJRQ00"),
        {{QStringLiteral("YCLID"), run},
         {QStringLiteral("CKBH00"), storeNo},
         {QStringLiteral("QSRQ"), from},
         {QStringLiteral("ZZRQ"), to}});
    call.out(QStringLiteral("AD_ID0000"), run);
}

// SP_BB_RKDQD: AD_CKBH00 (store), AS_QSRQ and AS_ZZRQ (the period) in; returns the posted
// receipts of the store and period: number, date, supplier (the header's, else that of its first
// line), amount.
void spBbRkdqd(ProcCall &call)
{
    const qint64 storeNo = store(call);
    const QString from = periodDate(call, "AS_QSRQ");
    const QString to = periodDate(call, "AS_ZZRQ");
    Query rows(&call.connection);
    rows.SetSQL(QStringLiteral(
        "select a.RCKDH0, a.DJRQ00, (select c.CJMC00 from BM_CJ0000 c where c.CJID00 = nvl(a.CJID00, "
        "(select min(b.CJID00) from SB_RCKMX0 b where b.RCKID0 = a.RCKID0))) CJMC00, "
        "nvl((select sum(b.ZJE000) from SB_RCKMX0 b where b.RCKID0 = a.RCKID0), 0) ZJE000 "
        "from SB_RCK000 a where a.DJLX00 = '1' and a.SHBZ00 = '2' "
        "and a.CKBH00 = :CKBH00 and a.DJRQ00 between :QSRQ and :ZZRQ order by a.DJRQ00, a.RCKDH0"));
    rows.setParam(QStringLiteral("CKBH00"), storeNo);
    rows.setParam(QStringLiteral("QSRQ"), from);
    rows.setParam(QStringLiteral("ZZRQ"), to);
    rows.Open();
    call.returnRows(ProcResultSet::of(rows));
}

} // namespace

void HisDbInternal::registerReportProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BB_RKHZ_YCL"), spBbRkhzYcl);
    ProcedureRegistry::add(QStringLiteral("SP_BB_RKDQD"), spBbRkdqd);
}
