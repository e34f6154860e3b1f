/*
 * Serves the accessory lines of an asset record. It gives the SQL that lists them with the
 * writer's name, proposes the next line number by counting the existing lines, works out a line's
 * amount in cents, and fills the parameters of the stored procedure that saves a line.
 */
#include "AttachmentRules.h"

#include "AssetRecordRules.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "OracleFunctions.h"

#include <QDateTime>

#include <cmath>

QString AttachmentRules::listSql()
{
    return QStringLiteral(" select  DECODE(A.ZJBZ00,'1','库存增加','直接增加') ZJBZMC,A.*,B.ZWXM00  from  "
                          "SB_DAFJ00 A,BM_YGBM00 B  where  A.DAXXID =:lvDAXXID and A.CZY000 = B.YGBH00(+)  "
                          "order by A.XLH000 ");
}

// Counts the lines rather than reading the highest number, so a record without lines gets 1.
int AttachmentRules::proposedLineNumber(qint64 record)
{
    Query query;
    query.SetSQL(QStringLiteral(" select  count(*) NUM  from  SB_DAFJ00  where  DAXXID=:lvDAXXID "));
    query.setParam(QStringLiteral("lvDAXXID"), record);
    query.Open();
    return int(query.FieldByName(QStringLiteral("NUM")).AsInteger()) + 1;
}

qint64 AttachmentRules::amountCents(const QString &quantity, const QString &price)
{
    const double q = TextUtil::delphiTrim(quantity).toDouble();
    const qint64 p = AssetRecordRules::cents(price);
    const long double exact = (long double)p * (long double)q;
    return qint64(exact < 0 ? -std::floor(-exact + 0.5L) : std::floor(exact + 0.5L));
}

void AttachmentRules::setProcParams(StoredProc &proc, const Line &line)
{
    // The time is read once, so the date and time parameters come from the same instant.
    const QDateTime now = OracleFunctions::serverNow();
    proc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_FJREG0"));
    // Parameters left over from an earlier use of the same procedure object are cleared before the
    // line's are set.
    proc.clearParams();
    proc.setParam(QStringLiteral("ad_DAFJID"), line.line);
    proc.setParam(QStringLiteral("ad_DAXXID"), line.record);
    proc.setParam(QStringLiteral("ad_XLH000"), TextUtil::delphiTrim(line.number));
    proc.setParam(QStringLiteral("ad_SBID00"), TextUtil::delphiTrim(line.catalogueId));
    proc.setParam(QStringLiteral("as_SBMC00"), line.name);
    proc.setParam(QStringLiteral("as_GG0000"), line.specification);
    proc.setParam(QStringLiteral("as_XH0000"), line.model);
    proc.setParam(QStringLiteral("as_JLDW00"), line.unit);
    proc.setParam(QStringLiteral("ad_SL0000"), TextUtil::delphiTrim(line.quantity));
    proc.setParam(QStringLiteral("ad_DJ0000"), TextUtil::delphiTrim(line.price));
    proc.setParam(QStringLiteral("as_BZ0000"), line.remark);
    proc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
    proc.setParam(QStringLiteral("as_CZRQ00"), now.toString(QStringLiteral("yyyyMMdd")));
    proc.setParam(QStringLiteral("as_CZSJ00"), now.toString(QStringLiteral("HH:mm:ss")));
    proc.setParam(QStringLiteral("as_ZJBZ00"), QStringLiteral("2"));
}
