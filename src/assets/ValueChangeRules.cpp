/*
 * Fills the parameters of the procedures that change a record's grade, depreciation method, or
 * value and depreciation, and holds the arithmetic behind the rates and the months already
 * depreciated. It also checks the amounts of a value change and supplies the change report's
 * statement. Each setter names its procedure, clears the old parameters and sets all of its own.
 * Executing the procedure is left to the caller.
 */
#include "ValueChangeRules.h"

#include "AssetArithmetic.h"
#include "CheckRoutines.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"

#include <QDate>

#include <cmath>

void ValueChangeRules::setGradeParams(StoredProc &proc, qint64 record, const QString &grade,
                                      const QString &reason, const QString &remark)
{
    proc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_ZLDJTZ"));
    proc.clearParams();
    proc.setParam(QStringLiteral("ad_DAXXID"), record);
    proc.setParam(QStringLiteral("as_XZLDJ0"), grade);
    proc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
    proc.setParam(QStringLiteral("as_TZYY00"), reason);
    proc.setParam(QStringLiteral("as_BZ0000"), remark);
}

std::optional<double> ValueChangeRules::annualRatePercent(double lifeYears, double residualPercent)
{
    // The residual percentage is passed to AssetArithmetic as a fraction, so 5 becomes 0.05.
    const std::optional<double> monthly =
        AssetArithmetic::monthlyRatePercent(lifeYears, residualPercent / 100);
    if (!monthly)
        return std::nullopt;
    // Annual rate = monthly × 12, rounded to four decimals. For example, monthly 0.123456 gives
    // 1.481472, which becomes 1.4815.
    return std::round(*monthly * 12 * 10000) / 10000;
}

void ValueChangeRules::setMethodParams(StoredProc &proc, qint64 record, const QString &method,
                                       double annualRate, const QString &reason, const QString &remark)
{
    proc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_ZJTZCL"));
    proc.clearParams();
    proc.setParam(QStringLiteral("ad_DAXXID"), record);
    proc.setParam(QStringLiteral("as_ZJFFMC"), TextUtil::delphiTrim(method));
    proc.setParam(QStringLiteral("ad_XGZJE0"), annualRate);
    proc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
    proc.setParam(QStringLiteral("as_XGYY00"), reason);
    proc.setParam(QStringLiteral("as_BZ0000"), remark);
}

std::optional<double> ValueChangeRules::catchUpMonthlyRate(qint64 valueCents, double residualPercent,
                                                           qint64 accumulatedCents, double lifeYears,
                                                           int monthsDepreciated)
{
    // Spreads the part of the value not yet depreciated, minus the residual, over the months left,
    // as a monthly percentage. Example: value 100000 cents, residual 5, accumulated 45000 cents,
    // life 10 years, 60 months done. That leaves 60 months, and (1 − 0.05 − 0.45) / 60 × 100 =
    // 0.8333. A value of 0 or no months left gives nullopt.
    const double monthsLeft = lifeYears * 12 - monthsDepreciated;
    if (valueCents == 0 || !(monthsLeft > 0))
        return std::nullopt;
    const double rate =
        (1 - residualPercent / 100 - double(accumulatedCents) / double(valueCents)) / monthsLeft * 100;
    // Catches a non-finite result, for instance from a non-finite life or residual.
    if (!std::isfinite(rate))
        return std::nullopt;
    return rate;
}

int ValueChangeRules::monthsAlreadyDepreciated(const QString &startMonth, const QDate &today)
{
    // Only the first six characters count, read as yyyyMM. Non-numeric or shorter text gives 0.
    const QString month = TextUtil::delphiTrim(startMonth).left(6);
    bool ok = false;
    const int value = month.toInt(&ok);
    if (!ok || month.size() != 6)
        return 0;
    // Months are counted as year × 12 + month − 1. For a start in month 3 and today in month 6 of
    // the same year, the serials differ by 3 and the result is 2. A start in the current or next
    // month is clamped to 0.
    const int startSerial = (value / 100) * 12 + value % 100 - 1;
    const int todaySerial = today.year() * 12 + today.month() - 1;
    // months_between(last_day(today), first of the start month), rounded up, less 2
    return qMax(todaySerial - startSerial - 1, 0);
}

ValueChangeRules::AmountFault ValueChangeRules::checkAmounts(const ValueChange &change)
{
    // The entries refer to the change's own strings, so the array is valid only during this call.
    const struct
    {
        const char *field;
        const char *label;
        const QString &text;
        bool negativeAllowed;
    } amounts[] = {{"edYZ0001", "变动后原值", change.value, false},
                   {"edXBJE01", "财政资金", change.fiscal, true},
                   {"edQTJFJE1", "科教项目资金", change.science, true},
                   {"edZCJE01", "其他资金", change.other, true}};
    for (const auto &amount : amounts)
        if (const QString message =
                AmountMessage(QString::fromUtf8(amount.label), amount.text, amount.negativeAllowed);
            !message.isEmpty())
            return {QLatin1String(amount.field), message};
    return {};
}

void ValueChangeRules::setValueChangeParams(StoredProc &proc, const ValueChange &change, bool redepreciate)
{
    // Both procedures take the same parameters. Only the name depends on whether depreciation is
    // recomputed.
    proc.setStoredProcName(redepreciate ? QStringLiteral("SP_SB_DAXX00_YZBDDZ")
                                        : QStringLiteral("SP_SB_DAXX00_ZCZJTZ"));
    proc.clearParams();
    proc.setParam(QStringLiteral("ad_DAXXID"), change.record);
    proc.setParam(QStringLiteral("as_ZJFSMC"), TextUtil::delphiTrim(change.kind));
    proc.setParam(QStringLiteral("ad_XGNX00"), TextUtil::delphiTrim(change.life));
    proc.setParam(QStringLiteral("ad_XYZ000"), TextUtil::delphiTrim(change.value));
    proc.setParam(QStringLiteral("ad_XYZJL0"), change.monthlyRate);
    proc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
    proc.setParam(QStringLiteral("as_XGYY00"), change.reason);
    proc.setParam(QStringLiteral("as_BZ0000"), change.remark);
    proc.setParam(QStringLiteral("ad_CZZJ00"), TextUtil::delphiTrim(change.fiscal));
    proc.setParam(QStringLiteral("ad_KJXMZJ"), TextUtil::delphiTrim(change.science));
    proc.setParam(QStringLiteral("ad_QTZJ00"), TextUtil::delphiTrim(change.other));
}

QString ValueChangeRules::changeReportSql()
{
    // Covers only records with SFYX00 'Y'. YSZ000 comes from the record's first adjustment (lowest
    // ZJID00). Every other added column comes from its latest adjustment (highest ZJID00),
    // including JDMC00, which is the name of that adjustment's JDLB00 in VW_SB_ZDLBZD.
    return QStringLiteral(
        "select A.*,"
        "(select YYZ000 from SB_ZCZJTZ where DAXXID=A.DAXXID and zjid00=(select min(zjid00) from SB_ZCZJTZ "
        "where DAXXID=A.DAXXID)) YSZ000,"
        "(select ysynx0 from SB_ZCZJTZ where zjid00=(select max(zjid00) from SB_ZCZJTZ where "
        "DAXXID=A.DAXXID)) YSNX00,"
        "(select xgnx00 from SB_ZCZJTZ where zjid00=(select max(zjid00) from SB_ZCZJTZ where "
        "DAXXID=A.DAXXID)) XGNX00,"
        "(select xyz000 from SB_ZCZJTZ where zjid00=(select max(zjid00) from SB_ZCZJTZ where "
        "DAXXID=A.DAXXID)) XYZ000,"
        "(select yyzjl0 from SB_ZCZJTZ where zjid00=(select max(zjid00) from SB_ZCZJTZ where "
        "DAXXID=A.DAXXID)) YYZJL0,"
        "(select xyzjl0 from SB_ZCZJTZ where zjid00=(select max(zjid00) from SB_ZCZJTZ where "
        "DAXXID=A.DAXXID)) XYZJL0,"
        "(select xgyy00 from SB_ZCZJTZ where zjid00=(select max(zjid00) from SB_ZCZJTZ where "
        "DAXXID=A.DAXXID)) XGYY00,"
        "(select bz0000 from SB_ZCZJTZ where zjid00=(select max(zjid00) from SB_ZCZJTZ where "
        "DAXXID=A.DAXXID)) TZBZ00,"
        "(select mc0000 from VW_SB_ZDLBZD where id0000=(select JDLB00 from SB_ZCZJTZ where zjid00=(select "
        "max(zjid00) "
        "from SB_ZCZJTZ where DAXXID=A.DAXXID))) JDMC00"
        " from  sb_da0000 A where A.SFYX00 = 'Y'  and A.DAXXID = :DAXXID");
}
