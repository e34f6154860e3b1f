/*
 * Supplies the list statements for use rows and suspension periods, the parameter setters for
 * SP_SB_DAXX00_SYREG0 and SP_SB_DAXX00_TYQK00, and refreshState. Each setter names the procedure,
 * clears the old parameters and sets the new ones. The caller then adds the operation code and
 * executes. refreshState runs in UnitOfWork::run, in this order: it takes the record row, reads
 * the earliest start among periods still active, writes state "3" or "2", ends periods that are
 * over, and reads back the state.
 */
#include "UseRules.h"

#include "AssetRecordRules.h"
#include "Query.h"
#include "RecordValidity.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitOfWork.h"
#include "OracleFunctions.h"

#include <QDateTime>

QString UseRules::listSql()
{
    // An inner join, so a use row whose department is missing from BM_BMBM00 does not appear.
    return QStringLiteral("select  B.BMMC00,A.*  from SB_SY0000 A,BM_BMBM00 B  where A.SYKS00 = B.BMBH00 "
                          " and  A.DAXXID =:lvDAXXID  order by A.SYID00");
}

namespace {

// Only the material and other consumption figures go through this. The remaining figures are only
// trimmed, so a blank one binds an empty string.
QString numberOrZero(const QString &text)
{
    const QString trimmed = TextUtil::delphiTrim(text);
    return trimmed.isEmpty() ? QStringLiteral("0") : trimmed;
}

} // namespace

void UseRules::setUseParams(StoredProc &proc, const UseRow &row)
{
    proc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_SYREG0"));
    // Clearing after naming the procedure keeps parameters from an earlier use of the same
    // StoredProc out of this call.
    proc.clearParams();
    proc.setParam(QStringLiteral("ad_SYID00"), row.row);
    proc.setParam(QStringLiteral("ad_DAXXID"), row.record);
    proc.setParam(QStringLiteral("ad_CLXHJE"), numberOrZero(row.material));
    proc.setParam(QStringLiteral("ad_QTXHJE"), numberOrZero(row.other));
    proc.setParam(QStringLiteral("ad_JFJE00"), TextUtil::delphiTrim(row.charged));
    proc.setParam(QStringLiteral("ad_SYCS00"), TextUtil::delphiTrim(row.times));
    proc.setParam(QStringLiteral("ad_BZCS00"), TextUtil::delphiTrim(row.standardTimes));
    proc.setParam(QStringLiteral("as_SJXS00"), row.timeUnit);
    proc.setParam(QStringLiteral("ad_SYSJ00"), TextUtil::delphiTrim(row.time));
    proc.setParam(QStringLiteral("ad_BZSJ00"), TextUtil::delphiTrim(row.standardTime));
    proc.setParam(QStringLiteral("as_TJRQ00"), row.date);
    proc.setParam(QStringLiteral("ad_TJR000"), LoginState.CurUserID);
    proc.setParam(QStringLiteral("ad_SYKS00"), row.department);
    proc.setParam(QStringLiteral("as_BZ0000"), row.remark);
}

QString SuspensionRules::listSql()
{
    return QStringLiteral(" select  C.BMMC00,B.ZWXM00,A.*  from  SB_TY0000 A,BM_YGBM00 B,BM_BMBM00 C  where "
                          "A.CZY000 = B.YGBH00(+)  and A.SYKS00 = C.BMBH00(+)  and  A.DAXXID =:lvDAXXID "
                          " order by A.TYID00");
}

QString SuspensionRules::refreshState(qint64 record, const QString &today)
{
    // Dates are fixed-width yyyyMMdd strings, so ordering them as strings orders them as dates.
    const QString tomorrow =
        QDate::fromString(today, QStringLiteral("yyyyMMdd")).addDays(1).toString(QStringLiteral("yyyyMMdd"));
    // Run again after a conflict. The record is written before its periods, in the order the
    // suspension procedure takes them: its state comes from the periods that stay active.
    return UnitOfWork::run([&] {
        Query query;
        // The record first, as the suspension procedure and the card change take it: the periods
        // read next are the ones the state is written with, whatever another workstation does.
        query.SetSQL(QStringLiteral("update SB_DA0000 set SYZT00 = SYZT00 where DAXXID = :DAXXID"));
        query.setParam(QStringLiteral("DAXXID"), record);
        query.ExecSQL();
        // Active means TYBZ00 '1' with no end date or an end date after today. With no such
        // period, NVL returns tomorrow, which gives state "2".
        query.SetSQL(QStringLiteral(
            " select  NVL(min(TYKSRQ),:TOMORROW) TYKSRQ  from  SB_TY0000  where  DAXXID = :DAXXID "
            "and TYBZ00='1' and (TYJSRQ > :TODAY or TYJSRQ is null)"));
        query.setParam(QStringLiteral("DAXXID"), record);
        query.setParam(QStringLiteral("TOMORROW"), tomorrow);
        query.setParam(QStringLiteral("TODAY"), today);
        query.Open();
        const QString earliest = TextUtil::delphiTrim(query.FieldByName(QStringLiteral("TYKSRQ")).AsString());
        // A period starting today or earlier gives earliest < tomorrow, so the state is "3". If
        // the earliest active start is tomorrow or later, the state is "2".
        const QString state = earliest < tomorrow ? QStringLiteral("3") : QStringLiteral("2");
        query.Close();
        // Only a valid record in use or suspended moves between the two. A record retired meanwhile
        // (another workstation changed its card or disposed of it) keeps what it had, its periods
        // too: each statement asks, so that what another workstation committed first holds.
        const QString valid = RecordValidity::validCondition();
        // The state changes only between "2" and "3". Records in any other state, or not meeting
        // validCondition, are left untouched.
        query.SetSQL(QStringLiteral(" Update SB_DA0000  set  SYZT00 =:SYZT00 where DAXXID=:DAXXID and SYZT00 "
                                    "in ('2','3') and ") +
                     valid);
        query.setParam(QStringLiteral("SYZT00"), state);
        query.setParam(QStringLiteral("DAXXID"), record);
        query.ExecSQL();
        // Marks as ended ("2") the active periods whose end date is today or earlier. Periods
        // without an end date stay active. This agrees with the select above, which already left
        // out periods ending today.
        query.SetSQL(
            QStringLiteral(" Update SB_TY0000  set  TYBZ00 ='2' where DAXXID=:DAXXID and TYBZ00='1' and "
                           "TYJSRQ <= :TODAY and DAXXID in (select DAXXID from SB_DA0000 where "
                           "DAXXID=:DAXXID and ") +
            valid + QLatin1Char(')'));
        query.setParam(QStringLiteral("DAXXID"), record);
        query.setParam(QStringLiteral("TODAY"), today);
        query.ExecSQL();
        // The state is read back rather than taken from the computed value, because the update may
        // have matched no row.
        query.SetSQL(QStringLiteral("select SYZT00 from SB_DA0000 where DAXXID=:DAXXID"));
        query.setParam(QStringLiteral("DAXXID"), record);
        query.Open();
        const QString result = TextUtil::delphiTrim(query.FieldByName(QStringLiteral("SYZT00")).AsString());
        query.Close();
        return result;
    });
}

void SuspensionRules::setPeriodParams(StoredProc &proc, const Period &period)
{
    // One reading supplies both the operation date and the time, so the two agree with each other.
    const QDateTime now = OracleFunctions::serverNow();
    proc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_TYQK00"));
    proc.clearParams();
    proc.setParam(QStringLiteral("ad_TYID00"), period.period);
    proc.setParam(QStringLiteral("ad_DAXXID"), period.record);
    proc.setParam(QStringLiteral("ad_SYKS00"), period.department);
    proc.setParam(QStringLiteral("as_TYKSRQ"), period.startDate);
    proc.setParam(QStringLiteral("as_TYKSSJ"), period.startTime);
    proc.setParam(QStringLiteral("as_TYJSRQ"), period.endDate);
    proc.setParam(QStringLiteral("as_TYJSSJ"), period.endTime);
    proc.setParam(QStringLiteral("as_TYYY00"), period.reason);
    proc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
    proc.setParam(QStringLiteral("as_CZRQ00"), now.toString(QStringLiteral("yyyyMMdd")));
    proc.setParam(QStringLiteral("as_CZSJ00"), now.toString(QStringLiteral("HH:mm:ss")));
    proc.setParam(QStringLiteral("as_BZ0000"), period.remark);
}
