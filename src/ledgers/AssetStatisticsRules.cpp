#include "AssetStatisticsRules.h"

#include "TextUtil.h"

#include <cmath>

namespace AssetStatisticsRules {

namespace {

using TextUtil::delphiTrim;

bool given(const QString &text)
{
    return !delphiTrim(text).isEmpty();
}

QString ymd(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// The pieces of a condition text in the window's order, each bound.
struct Pieces
{
    BoundStatement &s;
    void text(const char *sql, const char *name, const QString &value)
    {
        if (given(value))
            s.add(QString::fromUtf8(sql)).bind(QLatin1String(name), value);
    }
    void dates(const Conditions &c, const char *column)
    {
        if (!c.byDate)
            return;
        s.add(QStringLiteral(" and  %1 >= :FROMDATE").arg(QLatin1String(column)))
            .bind(QStringLiteral("FROMDATE"), ymd(c.from));
        s.add(QStringLiteral(" and  %1 <= :TODATE").arg(QLatin1String(column)))
            .bind(QStringLiteral("TODATE"), ymd(c.to));
    }
    void limits(const Conditions &c, const char *column)
    {
        bool ok = true;
        if (const auto low = Limit(c.lowest, &ok))
            s.add(QStringLiteral(" and %1 >= :LOWEST").arg(QLatin1String(column)))
                .bind(QStringLiteral("LOWEST"), *low);
        if (const auto high = Limit(c.highest, &ok))
            s.add(QStringLiteral(" and %1 <= :HIGHEST").arg(QLatin1String(column)))
                .bind(QStringLiteral("HIGHEST"), *high);
    }
    void category(const Conditions &c)
    {
        text(" and  exists (select 1  from BM_SBBM00 D,BM_SBLB00 E where D.SBID00 = A.SBID00 and "
             "D.SBLBID=E.SBLBID and E.SBLBMC =:SBLBMC ) ",
             "SBLBMC", c.category);
    }
    void store(const Conditions &c)
    {
        if (!c.store.isNull())
            s.add(QStringLiteral(" and A.CKBH00=:CKBH00")).bind(QStringLiteral("CKBH00"), c.store);
    }
};

void summaryConditions(BoundStatement &s, const Conditions &c)
{
    Pieces p{s};
    s.add(QStringLiteral(" and A.SFYX00='Y'"));
    p.dates(c, "A.QYRQ00");
    p.text(" and  A.SBMC00 = :SBMC00", "SBMC00", c.asset);
    p.category(c);
    p.text(" and  C.BMMC00 = :BMMC00", "BMMC00", c.department);
    p.text(" and  A.DAH000 = :DAH000", "DAH000", c.card);
    p.store(c);
}

void groupedConditions(BoundStatement &s, const Conditions &c)
{
    Pieces p{s};
    p.dates(c, "A.QYRQ00");
    p.text(" and C.BMMC00  = :BMMC00", "BMMC00", c.department);
    p.text(" and A.SBMC00  = :SBMC00", "SBMC00", c.asset);
    p.limits(c, "A.YZ0000");
    p.store(c);
}

const char *const kSummaryFrom = "  from  SB_DA0000 A,SB_SYKS00 B,BM_BMBM00 C"
                                 " where  B.BMBH00 = C.BMBH00  AND A.DAXXID=B.DAXXID and B.SYZT00='Y' ";
const char *const kGroupedFrom =
    "  from  SB_DA0000 A,BM_YGBM00 B,BM_BMBM00 C,SB_SYKS00 D  where  A.SFYX00='Y' AND D.BMBH00 = C.BMBH00  "
    "and  A.BGR000 = B.YGBH00(+)   AND A.DAXXID=D.DAXXID AND D.SYZT00='Y' AND A.SYZT00='2' ";

} // namespace

std::optional<double> Limit(const QString &text, bool *ok)
{
    const QString trimmed = delphiTrim(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    bool number = false;
    const double value = trimmed.toDouble(&number);
    if (!number || !std::isfinite(value)) {
        *ok = false;
        return std::nullopt;
    }
    return value;
}

bool LimitsAreNumbers(const Conditions &c)
{
    bool ok = true;
    Limit(c.lowest, &ok);
    Limit(c.highest, &ok);
    return ok;
}

BoundStatement DetailStatement(const Conditions &c)
{
    BoundStatement s;
    s.add(QStringLiteral(
        " select C.BMMC00,B.ZWXM00,(select sum(SL0000) from SB_DAFJ00 where DAXXID=A.DAXXID) FJSL00,A.DAH000,"
        "A.SBMC00,A.GG0000,A.XH0000,A.RZRQ00,A.QYRQ00,A.YZ0000 , (select G.ZWXM00 from BM_YGBM00 G where "
        "G.YGBH00= D.SHR000) SHRXM0,  (select SCCJZW from BM_SBSCCJ where CJID00=a.CJID00 and rownum=1) "
        "SCCJMC,"
        "(select CJMC00 from BM_CJ0000 where CJID00=a.GHDWID and rownum=1) GHDWMC "
        "  from  SB_DA0000 A,BM_YGBM00 B,BM_BMBM00 C ,SB_RCK000 D  where A.SFYX00='Y' and A.SSBM00 = "
        "C.BMBH00  "
        "and  A.BGR000 = B.YGBH00(+)  and a.rckid0=d.rckid0(+)"));
    Pieces p{s};
    p.dates(c, "A.QYRQ00");
    p.text(" and C.BMMC00  = :BMMC00", "BMMC00", c.department);
    p.text(" and A.DAH000  = :DAH000", "DAH000", c.card);
    p.text(" and A.SBMC00  = :SBMC00", "SBMC00", c.asset);
    p.limits(c, "A.YZ0000");
    p.category(c);
    if (!c.ownDepartment.isNull())
        s.add(QStringLiteral(" and A.SSBM00= :SSBM00")).bind(QStringLiteral("SSBM00"), c.ownDepartment);
    else
        p.store(c);
    s.add(QStringLiteral("  order by bmmc00,sbmc00,dah000  "));
    return s;
}

BoundStatement SummaryStatement(const Conditions &c)
{
    BoundStatement s;
    // the total: the shares of every row, the quantity of every record once
    s.add(
        QStringLiteral(" select  ' 合计' BMMC00,sum(B.FTJE00) ZJE000,(select sum(X.SL0000) from SB_DA0000 X "
                       "where X.DAXXID in (select A.DAXXID") +
        QString::fromUtf8(kSummaryFrom));
    summaryConditions(s, c);
    s.add(QStringLiteral(")) ZSL000") + QString::fromUtf8(kSummaryFrom));
    summaryConditions(s, c);
    s.add(QStringLiteral(" union all  select  C.BMMC00,sum(B.FTJE00) ZJE000,sum(A.sl0000) ZSL000") +
          QString::fromUtf8(kSummaryFrom));
    summaryConditions(s, c);
    s.add(QStringLiteral(" group by  C.BMMC00   order by  BMMC00 "));
    return s;
}

BoundStatement GroupedStatement(const Conditions &c)
{
    BoundStatement s;
    s.add(QStringLiteral(
              " select to_char(NULL) BMMC00,to_char(NULL) ZWXM00,(select sum(X.SL0000) from SB_DA0000 X "
              "where X.DAXXID in (select A.DAXXID") +
          QString::fromUtf8(kGroupedFrom));
    groupedConditions(s, c);
    s.add(QStringLiteral(")) as SL0000,to_char(NULL) SBMC00,to_char(NULL) GG0000,'合计:' XH0000,"
                         "sum(D.FTJE00) YZ0000 ") +
          QString::fromUtf8(kGroupedFrom));
    groupedConditions(s, c);
    s.add(QStringLiteral(
              " union all  select C.BMMC00,B.ZWXM00,sum(A.SL0000) as SL0000,A.SBMC00,A.GG0000,A.XH0000,"
              "sum(D.FTJE00) as YZ0000 ") +
          QString::fromUtf8(kGroupedFrom));
    groupedConditions(s, c);
    s.add(QStringLiteral("  group by C.BMMC00,B.ZWXM00,A.SBMC00,A.GG0000,A.XH0000   order by bmmc00,sbmc00"));
    return s;
}

BoundStatement StockStatement(const Conditions &c)
{
    BoundStatement s;
    s.add(QStringLiteral(" SELECT * FROM VW_KC_ZCKCS00 where 1=1 "));
    if (!c.store.isNull())
        s.add(QStringLiteral(" and CKBH00=:CKBH00")).bind(QStringLiteral("CKBH00"), c.store);
    Pieces p{s};
    p.text(" and SBMC00  = :SBMC00", "SBMC00", c.asset);
    p.limits(c, "DJ0000");
    return s;
}

} // namespace AssetStatisticsRules
