/*
 * Builds the bound SQL of two change reports over the change lines, joined with the asset-name and
 * category tables. Each branch of a union repeats the same where text and the same addConditions
 * call, so the subtotal and total lines add up exactly the lines shown. Optional columns (voucher,
 * purchase date) are added to every branch at once to keep the union's column count equal.
 * PeriodText gives the heading of the prints.
 */
#include "ChangeReportRules.h"

#include "TextUtil.h"

namespace ChangeReportRules {

namespace {

QString ymd(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// Filters by posting date alone and again by date and time concatenated. Asset and department
// apply only to the summary; a null store means every store.
void addConditions(BoundStatement &s, const Conditions &c, bool summary)
{
    s.add(QStringLiteral(" and  A.RZRQ00 >= :FROMDATE and  A.RZRQ00 <= :TODATE"
                         " and  A.RZRQ00||A.RZSJ00 >= :FROMSTAMP and  A.RZRQ00||A.RZSJ00 <= :TOSTAMP"));
    s.bind(QStringLiteral("FROMDATE"), ymd(c.from));
    s.bind(QStringLiteral("TODATE"), ymd(c.to));
    // E.g. 1 March 2024 with "08:00:00" binds "2024030108:00:00", which is compared as text with
    // RZRQ00||RZSJ00.
    s.bind(QStringLiteral("FROMSTAMP"), ymd(c.from) + c.fromTime);
    s.bind(QStringLiteral("TOSTAMP"), ymd(c.to) + c.toTime);
    if (!TextUtil::delphiTrim(c.category).isEmpty())
        s.add(QStringLiteral(" and  C.SBLBMC = :SBLBMC")).bind(QStringLiteral("SBLBMC"), c.category);
    if (summary && !TextUtil::delphiTrim(c.asset).isEmpty())
        s.add(QStringLiteral(" and  A.SBMC00 = :SBMC00")).bind(QStringLiteral("SBMC00"), c.asset);
    if (summary && !TextUtil::delphiTrim(c.department).isEmpty())
        s.add(QStringLiteral(" and  A.BDKSMC = :BDKSMC")).bind(QStringLiteral("BDKSMC"), c.department);
    if (!c.store.isNull())
        s.add(QStringLiteral(" and A.CKBH00=:CKBH00")).bind(QStringLiteral("CKBH00"), c.store);
}

const char *const kFrom = " from  VW_SB_GDZCMX A,BM_SBBM00 B ,BM_SBLB00 C ";

} // namespace

BoundStatement DetailStatement(const Conditions &c)
{
    // the kinds of line that add to or take from the hospital's assets: receipts, returns to the
    // supplier, external transfers out of the hospital, scrapping, direct creation and value
    // changes (the moves between the store and the departments leave the total as it is)
    const QString where = QStringLiteral(
        " where  A.DJLX00  in (1,2,5,8,9,11)  and  A.SBID00 = B.SBID00  and  B.SBLBID = C.SBLBID  ");
    // With showVoucher, A.RCKDH0 is selected and grouped, giving one line per document; the
    // subtotal and total branches then select a null RCKDH0 in its place.
    const QString voucher = c.showVoucher ? QStringLiteral("A.RCKDH0,") : QString();
    const QString noVoucher = c.showVoucher ? QStringLiteral("to_char(NULL) RCKDH0,") : QString();
    BoundStatement s;
    // the asset lines
    s.add(QStringLiteral("select C.SBLBMC,") + voucher +
          QStringLiteral("A.SBMC00,A.DAH000,A.GG0000,A.XH0000,A.JLDW00,A.DJ0000,sum(A.SL0000) SL0000,"
                         "sum(A.ZJE000) ZJE000") +
          QString::fromUtf8(kFrom) + where);
    addConditions(s, c, false);
    s.add(QStringLiteral(" group by C.SBLBMC,") + voucher +
          QStringLiteral("A.SBMC00,A.DAH000,A.GG0000,A.XH0000,A.JLDW00,A.DJ0000"));
    // a subtotal per category
    s.add(QStringLiteral(" union  all  select C.SBLBMC SBLBMC,") + noVoucher +
          QStringLiteral("C.SBLBMC SBMC00,' 小计' DAH000,to_char(NULL) GG0000,to_char(NULL) XH0000,"
                         "to_char(NULL) JLDW00,0 DJ0000,sum(A.SL0000) SL0000,sum(A.ZJE000) ZJE000") +
          QString::fromUtf8(kFrom) + where);
    // The subtotal groups by category only, over the same conditions as the lines above it.
    addConditions(s, c, false);
    s.add(QStringLiteral(" group by C.SBLBMC"));
    // the grand total
    s.add(QStringLiteral(" union  all  select '  总计' SBLBMC,") + noVoucher +
          QStringLiteral("'总计' SBMC00,to_char(NULL) DAH000,to_char(NULL) GG0000,to_char(NULL) XH0000,"
                         "to_char(NULL) JLDW00,0 DJ0000,sum(A.SL0000) SL0000,sum(A.ZJE000) ZJE000") +
          QString::fromUtf8(kFrom) + where);
    // Without a group by, this branch always gives exactly one total row, even when no line
    // matches.
    addConditions(s, c, false);
    s.add(QStringLiteral(" order  by  SBLBMC,DAH000"));
    return s;
}

BoundStatement SummaryStatement(const Conditions &c)
{
    // the same kinds but the value changes, the lines of records off the books ('G') left out
    const QString where = QStringLiteral(" where  A.SBID00 = B.SBID00  and  B.SBLBID = C.SBLBID and "
                                         "a.SFYX00<>'G' and a.djlx00 in ('1','2','5','8','9') ");
    // With purchaseDate, RZRQ00 is selected, grouped and ordered, and the total branch selects a
    // null in its place.
    const QString date = c.purchaseDate ? QStringLiteral(",A.RZRQ00 RZRQ00") : QString();
    BoundStatement s;
    s.add(QStringLiteral(
              " select  A.LXMC00 LXMC00,A.BDKSMC BDKSMC,A.SBMC00 SBMC00,A.GG0000 GG0000,A.XH0000 XH0000,"
              "A.JLDW00 JLDW00,A.DJ0000 DJ0000,sum(A.SL0000) SL0000,sum(A.ZJE000) ZJE000") +
          date + QString::fromUtf8(kFrom) + where);
    addConditions(s, c, true);
    s.add(QStringLiteral(" group by A.LXMC00,A.BDKSMC,A.SBMC00,A.GG0000,A.XH0000,A.JLDW00,A.DJ0000") +
          (c.purchaseDate ? QStringLiteral(",A.RZRQ00") : QString()));
    s.add(QStringLiteral(
              " union  all  select '  总计' LXMC00,'' BDKSMC,to_char(NULL) SBMC00,to_char(NULL) GG0000,"
              "to_char(NULL) XH0000,to_char(NULL) JLDW00,0 DJ0000,sum(A.SL0000) SL0000,"
              "sum(A.ZJE000) ZJE000") +
          (c.purchaseDate ? QStringLiteral(",to_char(NULL) RZRQ00") : QString()) + QString::fromUtf8(kFrom) +
          where);
    addConditions(s, c, true);
    s.add(QStringLiteral(" order  by  LXMC00  DESC,BDKSMC") +
          (c.purchaseDate ? QStringLiteral(",RZRQ00") : QString()));
    return s;
}

// Dates as yyyy-MM-dd, followed by the times as they were given.
QString PeriodText(const Conditions &c)
{
    return c.from.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + c.fromTime +
           QStringLiteral(" 至 ") + c.to.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + c.toTime;
}

} // namespace ChangeReportRules
