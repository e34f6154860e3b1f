/*
 * Reads the server's month, derives the month a depreciation run writes, which is the month
 * before, and formats the line naming it. It also runs the depreciation procedure with year, month
 * and operator inside one unit of work.
 */
#include "DepreciationRules.h"

#include "DbError.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

namespace DepreciationRules {

RunMonth ServerMonth(Query &query)
{
    query.Close();
    query.SetSQL(QStringLiteral(" select  sysdate  N  from  dual "));
    query.Open();
    const QDate today = query.FieldByName(QStringLiteral("N")).AsDateTime().date();
    query.Close();
    // A date the server returns that cannot be read stops here with a DbError rather than yielding
    // year 0.
    if (!today.isValid())
        throw DbError(QStringLiteral("服务器日期无效"));
    return {today.year(), today.month()};
}

RunMonth WrittenMonth(const RunMonth &month)
{
    // January steps back to December of the previous year: {2024,1} gives {2023,12}, and {2024,3}
    // gives {2024,2}.
    return month.month == 1 ? RunMonth{month.year - 1, 12} : RunMonth{month.year, month.month - 1};
}

QString MonthLine(const RunMonth &month)
{
    const RunMonth written = WrittenMonth(month);
    return QStringLiteral("本次计算折旧的月份是:[%1年%2月]！").arg(written.year).arg(written.month);
}

void RunDepreciation(StoredProc &procedure, const QString &year, const QString &month, int user)
{
    bool yearOk = false;
    bool monthOk = false;
    const int y = TextUtil::delphiTrim(year).toInt(&yearOk);
    const int m = TextUtil::delphiTrim(month).toInt(&monthOk);
    // Both texts are trimmed and must parse as whole numbers before the unit of work starts; the
    // month's range is not checked here.
    if (!yearOk || !monthOk)
        throw DbError(QStringLiteral("折旧的年份或月份不是数字：%1年%2月").arg(year, month));
    UnitOfWork::run(
        [&] {
            // Closing the procedure and clearing its parameters on each pass means every
            // execution, including a repeat of the unit, binds only these three values.
            procedure.Close();
            procedure.clearParams();
            procedure.setParam(QStringLiteral("AD_TQNF00"), y);
            procedure.setParam(QStringLiteral("AD_TQYF00"), m);
            procedure.setParam(QStringLiteral("AD_TQR000"), user);
            procedure.ExecProc();
        },
        procedure.connection());
}

} // namespace DepreciationRules
