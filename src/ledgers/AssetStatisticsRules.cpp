/*
 * Builds the bound SQL of four statistics windows from one Conditions record. Pieces appends each
 * condition fragment together with its binding, so the order of its calls is the order of the SQL
 * text. The summary and grouped statements join their groups G with a two-row table T: K 1 yields
 * the total row and K 2 each group's row. The total's quantity comes from a subquery that counts
 * each record once. A value limit that is not a number adds no condition; LimitsAreNumbers lets a
 * caller find that first.
 */
#include "AssetStatisticsRules.h"

#include "TextUtil.h"

#include <cmath>

namespace AssetStatisticsRules {

namespace {

using TextUtil::delphiTrim;

// A condition counts only when its text is not empty after delphiTrim, so "  " adds nothing.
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
    // The statement every piece appends to; Pieces does not own it and must not outlive it.
    BoundStatement &s;
    // Adds the fragment and its binding only for a given value; the value is bound as typed, not
    // trimmed.
    void text(const char *sql, const char *name, const QString &value)
    {
        if (given(value))
            s.add(QString::fromUtf8(sql)).bind(QLatin1String(name), value);
    }
    // Both ends are inclusive and bound as yyyyMMdd text, e.g. 1 March 2024 gives "20240301";
    // without byDate neither date is read.
    void dates(const Conditions &c, const char *column)
    {
        if (!c.byDate)
            return;
        s.add(QStringLiteral(" and  %1 >= :FROMDATE").arg(QLatin1String(column)))
            .bind(QStringLiteral("FROMDATE"), ymd(c.from));
        s.add(QStringLiteral(" and  %1 <= :TODATE").arg(QLatin1String(column)))
            .bind(QStringLiteral("TODATE"), ymd(c.to));
    }
    // Each limit stands alone: an empty or non-number text adds no bound, and the other limit can
    // still add one. The ok flag is not read here.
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
        // Matches by category name through an exists, so the outer from list needs no extra join
        // and each record still appears once.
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

// The conditions on the record itself.
void summaryRecordConditions(BoundStatement &s, const Conditions &c)
{
    // Only records in effect; the same conditions go into the total's subquery and into the
    // department rows, so both count the same records.
    Pieces p{s};
    s.add(QStringLiteral(" and A.SFYX00='Y'"));
    p.dates(c, "A.QYRQ00");
    p.text(" and  A.SBMC00 = :SBMC00", "SBMC00", c.asset);
    p.category(c);
    p.text(" and  A.DAH000 = :DAH000", "DAH000", c.card);
    p.store(c);
}

// Adds no SFYX00 test because both callers put it in the base text before these conditions.
void groupedRecordConditions(BoundStatement &s, const Conditions &c)
{
    Pieces p{s};
    p.dates(c, "A.QYRQ00");
    p.text(" and A.SBMC00  = :SBMC00", "SBMC00", c.asset);
    p.limits(c, "A.YZ0000");
    p.store(c);
}

// The condition on the using department (BM_BMBM00 C).
void departmentCondition(BoundStatement &s, const Conditions &c)
{
    Pieces{s}.text(" and C.BMMC00  = :BMMC00", "BMMC00", c.department);
}

// The quantity of the records in use under the conditions, each record once however many of its
// using departments meet them: the quantity of a total row.
void recordsOnceQuantity(BoundStatement &s, const Conditions &c, const char *recordBase,
                         void (*recordConditions)(BoundStatement &, const Conditions &))
{
    // The IN list counts a record used by several matching departments only once. E.g. a record of
    // quantity 3 used by two matching departments shows 3 in each department row but adds 3, not
    // 6, to the total. recordBase follows the IN condition, so it must be empty or start with "
    // and".
    s.add(QStringLiteral("(select sum(A.SL0000) from SB_DA0000 A where A.DAXXID in (select U.DAXXID from "
                         "SB_SYKS00 U,BM_BMBM00 C where U.BMBH00 = C.BMBH00 and U.SYZT00='Y'"));
    departmentCondition(s, c);
    s.add(QStringLiteral(")") + QString::fromUtf8(recordBase));
    recordConditions(s, c);
    s.add(QStringLiteral(")"));
}

// The rows are grouped by the ids of department and custodian, which the names then replace (two
// ids of one name still make one row). The groups G are read once and joined with two rows T: K 1
// gives the total row, K 2 each group's own row; the outer join keeps the total row when there are
// no groups.
const char *const kTotalAndGroups = " from (select 1 K,1 J from dual union all select 2 K,1 J from dual) T,(";
// The outer join on J keeps both T rows when there are no groups, each with null G columns.
const char *const kTotalKept = ") G where T.J = G.J(+) ";
// With no groups the K 2 row has count(G.J) 0 and is dropped, which leaves only the total row.
const char *const kGroupsFound = " having T.K = 1 or count(G.J) > 0 ";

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

// Each record in effect under its owning department (inner join); the custodian, the reviewer of
// its receipt document, the maker and the supplier are outer joins, so a missing one leaves its
// column null.
BoundStatement DetailStatement(const Conditions &c)
{
    BoundStatement s;
    s.add(QStringLiteral(
        " select C.BMMC00,B.ZWXM00,(select sum(SL0000) from SB_DAFJ00 where DAXXID=A.DAXXID) FJSL00,A.DAH000,"
        "A.SBMC00,A.GG0000,A.XH0000,A.RZRQ00,A.QYRQ00,A.YZ0000 , G.ZWXM00 SHRXM0, S.SCCJZW SCCJMC, "
        "J.CJMC00 GHDWMC "
        "  from  SB_DA0000 A,BM_YGBM00 B,BM_BMBM00 C ,SB_RCK000 D,BM_YGBM00 G,BM_SBSCCJ S,BM_CJ0000 J  where "
        "A.SFYX00='Y' and A.SSBM00 = C.BMBH00  "
        "and  A.BGR000 = B.YGBH00(+)  and a.rckid0=d.rckid0(+) and D.SHR000 = G.YGBH00(+) "
        "and A.CJID00 = S.CJID00(+) and A.GHDWID = J.CJID00(+)"));
    Pieces p{s};
    p.dates(c, "A.QYRQ00");
    p.text(" and C.BMMC00  = :BMMC00", "BMMC00", c.department);
    p.text(" and A.DAH000  = :DAH000", "DAH000", c.card);
    p.text(" and A.SBMC00  = :SBMC00", "SBMC00", c.asset);
    p.limits(c, "A.YZ0000");
    p.category(c);
    // The login department replaces the store condition, so with ownDepartment set the store is
    // not applied.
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
    // one pass over the department rows: the total adds up the departments' shares; its quantity
    // counts every record once
    s.add(QStringLiteral(" select decode(T.K,1,' 合计',G.BMMC00) BMMC00,sum(G.ZJE000) ZJE000,decode(T.K,1,"));
    // The total row's quantity; for K 2 the decode falls through to the group's sum(G.ZSL000).
    recordsOnceQuantity(s, c, "", &summaryRecordConditions);
    s.add(QStringLiteral(",sum(G.ZSL000)) ZSL000") + QString::fromUtf8(kTotalAndGroups) +
          QStringLiteral("select 1 J,C.BMMC00,R.ZJE000,R.ZSL000 from (select B.BMBH00,sum(B.FTJE00) ZJE000,"
                         "sum(A.sl0000) ZSL000  from  SB_DA0000 A,SB_SYKS00 B where A.DAXXID=B.DAXXID and "
                         "B.SYZT00='Y' "));
    summaryRecordConditions(s, c);
    s.add(QStringLiteral(" group by B.BMBH00) R,BM_BMBM00 C where R.BMBH00 = C.BMBH00"));
    departmentCondition(s, c);
    s.add(QString::fromUtf8(kTotalKept) + QStringLiteral(" group by T.K,decode(T.K,1,' 合计',G.BMMC00)") +
          QString::fromUtf8(kGroupsFound) + QStringLiteral(" order by  BMMC00 "));
    return s;
}

BoundStatement GroupedStatement(const Conditions &c)
{
    BoundStatement s;
    // one pass over the department rows: the total row adds up the groups' values; its quantity
    // counts every record once
    const QString keys =
        QStringLiteral("decode(T.K,2,G.BMMC00),decode(T.K,2,G.ZWXM00),decode(T.K,2,G.SBMC00),"
                       "decode(T.K,2,G.GG0000),decode(T.K,2,G.XH0000,'合计:')");
    // Under K 1 every key decodes to null and XH0000 to '合计:', so all groups fold into one total
    // row, which Oracle's ascending order puts last.
    s.add(QStringLiteral(" select decode(T.K,2,G.BMMC00) BMMC00,decode(T.K,2,G.ZWXM00) ZWXM00,"
                         "decode(T.K,2,sum(G.SL0000),"));
    // Counts only records in effect and in use state '2', the same records as the group subquery.
    recordsOnceQuantity(s, c, " and A.SFYX00='Y' and A.SYZT00='2'", &groupedRecordConditions);
    s.add(QStringLiteral(") as SL0000,decode(T.K,2,G.SBMC00) SBMC00,decode(T.K,2,G.GG0000) GG0000,"
                         "decode(T.K,2,G.XH0000,'合计:') XH0000,sum(G.YZ0000) YZ0000") +
          QString::fromUtf8(kTotalAndGroups) +
          QStringLiteral(
              "select 1 J,C.BMMC00,B.ZWXM00,R.SL0000,R.SBMC00,R.GG0000,R.XH0000,R.YZ0000 from (select "
              "D.BMBH00,A.BGR000,sum(A.SL0000) as SL0000,A.SBMC00,A.GG0000,A.XH0000,sum(D.FTJE00) as "
              "YZ0000  from  SB_DA0000 A,SB_SYKS00 D  where  A.SFYX00='Y' AND A.DAXXID=D.DAXXID AND "
              "D.SYZT00='Y' AND A.SYZT00='2' "));
    groupedRecordConditions(s, c);
    s.add(QStringLiteral("  group by D.BMBH00,A.BGR000,A.SBMC00,A.GG0000,A.XH0000) R,BM_BMBM00 C,BM_YGBM00 B "
                         "where R.BMBH00 = C.BMBH00 and R.BGR000 = B.YGBH00(+)"));
    departmentCondition(s, c);
    s.add(QString::fromUtf8(kTotalKept) + QStringLiteral(" group by T.K,") + keys +
          QString::fromUtf8(kGroupsFound) + QStringLiteral("  order by bmmc00,sbmc00"));
    return s;
}

// Applies only store, name and price (DJ0000) conditions; dates, department, category and card are
// ignored.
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
