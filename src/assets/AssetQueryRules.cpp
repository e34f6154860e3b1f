/*
 * Builds the SQL of the asset query windows: the dialog's conditions, the information list and its
 * print, the per-department lists, a record's history pages, the depreciation run, the event
 * lists, contract assets and disposals. Most builders grow a BoundStatement with add, bind values
 * by name, and then pass QueryConditions to AppendConditions. These conditions land either after
 * an outer " x where 1=1" wrapper or right after a fixed where clause. dialogConditions turns the
 * dialog's texts into conditions, resolving names to codes with codesOf while it builds and noting
 * the first field whose number failed to parse. kReviewDateColumn gives every list variant the
 * same RKSHRQ column.
 */
#include "AssetQueryRules.h"

#include "DbError.h"
#include "Query.h"
#include "TextUtil.h"

namespace AssetQueryRules {

namespace {

using C = QueryCondition;

// Blank after delphiTrim counts as unfilled, so a field of spaces adds no condition.
bool filled(const QString &text)
{
    return !TextUtil::delphiTrim(text).isEmpty();
}

QString ymd(const QDate &date)
{
    // An eight-digit text with zero-padded month and day, so text order matches date order in the
    // comparisons.
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// The codes a name stands for in a coded list; a null alone when it names none, so that the
// condition selects nothing.
QVariantList codesOf(const QString &sql, const QString &name)
{
    // Runs while the conditions are built, one query per filled field. It collects the first
    // column of every row, so a name shared by several codes matches all of them.
    Query query;
    query.SetSQL(sql);
    query.setParam(QStringLiteral("MC"), name);
    query.Open();
    QVariantList codes;
    for (query.First(); !query.Eof(); query.Next())
        codes << query.Fields(0).Value();
    if (codes.isEmpty())
        codes << QVariant();
    return codes;
}

void addRange(QueryConditions &conditions, const QString &column, const DateRange &range)
{
    // A range that is off adds nothing. An on range adds both bounds, inclusive, with from and to
    // used as given.
    if (!range.on)
        return;
    conditions << C::compare(column, C::Comparison::GreaterOrEqual, ymd(range.from))
               << C::compare(column, C::Comparison::LessOrEqual, ymd(range.to));
}

// The receipt review date of a record created from a receipt, for the dialog's date range.
const char *const kReviewDateColumn =
    "(select max(r.SHRQ00) from SB_RCK000 r where r.RCKID0 = A.RCKID0 and r.DJLX00 = '1') RKSHRQ";

} // namespace

ConditionResult dialogConditions(const ConditionInput &in)
{
    ConditionResult result;
    QueryConditions &c = result.conditions;
    // Parses the trimmed text into *value. Only the first failing field's name is kept in
    // badNumberField; a failed field adds no condition, and later fields are still processed.
    const auto number = [&result](const QString &text, const char *field, double *value) {
        bool ok = false;
        *value = TextUtil::delphiTrim(text).toDouble(&ok);
        if (!ok && result.badNumberField.isEmpty())
            result.badNumberField = QLatin1String(field);
        return ok;
    };
    if (filled(in.category))
        c << C::equal(QStringLiteral("trim(x.SBLBMC)"), TextUtil::delphiTrim(in.category));
    if (filled(in.card))
        c << C::equal(QStringLiteral("x.DAH000"), in.card);
    if (filled(in.assetName))
        c << C::equal(QStringLiteral("trim(x.SBMC00)"), TextUtil::delphiTrim(in.assetName));
    if (filled(in.statCategory))
        c << C::in(
            QStringLiteral("x.TJLBID"),
            codesOf(QStringLiteral("select TJLBID from BM_SBTJLB where TJLBMC = :MC"), in.statCategory));
    if (filled(in.specification))
        c << C::equal(QStringLiteral("x.GG0000"), in.specification);
    if (filled(in.model))
        c << C::equal(QStringLiteral("x.XH0000"), in.model);
    if (filled(in.unit))
        c << C::equal(QStringLiteral("x.JLDW00"), in.unit);
    if (filled(in.factoryNumber))
        c << C::equal(QStringLiteral("x.CCBH00"), in.factoryNumber);
    if (filled(in.manufacturer))
        c << C::in(
            QStringLiteral("x.CJID00"),
            codesOf(QStringLiteral("select CJID00 from BM_CJ0000 where CJMC00 = :MC"), in.manufacturer));
    if (filled(in.life)) {
        double life = 0;
        // Life is compared numerically, so "10" and "10.0" select the same records. Text that does
        // not parse adds nothing and names edSYNX00.
        if (number(in.life, "edSYNX00", &life))
            c << C::equal(QStringLiteral("x.SYNX00"), life);
    }
    addRange(c, QStringLiteral("x.CCRQ00"), in.factoryDate);
    addRange(c, QStringLiteral("x.RZRQ00"), in.bookedDate);
    addRange(c, QStringLiteral("x.QYRQ00"), in.inUseDate);
    addRange(c, QStringLiteral("x.BXQ000"), in.warranty);
    // Filters on the RKSHRQ alias that kReviewDateColumn adds to the inner selects.
    addRange(c, QStringLiteral("x.RKSHRQ"), in.reviewDate);
    // The increase method and the supplier restrict on the record's own codes.
    if (filled(in.method))
        c << C::in(QStringLiteral("x.JDLB00"),
                   codesOf(QStringLiteral("select ID0000 from VW_SB_ZDLBZD where MC0000 = :MC"), in.method));
    // The department is looked up by name first and the list restricted on its code: the code
    // reaches the using-department index, where a name compared row by row makes the engine join
    // every record before it can drop one.
    if (filled(in.department))
        c << C::in(QStringLiteral("x.BMBH00"),
                   codesOf(QStringLiteral("select BMBH00 from BM_BMBM00 where trim(BMMC00) = :MC"),
                           TextUtil::delphiTrim(in.department)));
    if (filled(in.status))
        c << C::equal(QStringLiteral("trim(x.SYZTMC)"), TextUtil::delphiTrim(in.status));
    // The location matches the id the dialog already holds; its text only decides whether the
    // condition applies.
    if (filled(in.location))
        c << C::in(QStringLiteral("x.CFDD00"), {in.locationId});
    if (filled(in.supplier))
        c << C::in(
            QStringLiteral("x.GHDWID"),
            codesOf(QStringLiteral("select CJID00 from VW_SB_CJ0000 where CJMC00 = :MC"), in.supplier));
    // Each bound adds one comparison only when its text is filled and parses. For example,
    // valueFrom "100" with an empty valueTo gives just x.YZ0000 >= 100.
    const auto bound = [&](const QString &text, const char *field, const char *column,
                           C::Comparison comparison) {
        double value = 0;
        if (filled(text) && number(text, field, &value))
            c << C::compare(QLatin1String(column), comparison, value);
    };
    bound(in.valueFrom, "edFromYZ", "x.YZ0000", C::Comparison::GreaterOrEqual);
    bound(in.valueTo, "edTOYZ00", "x.YZ0000", C::Comparison::LessOrEqual);
    bound(in.netFrom, "edFromJZ", "x.JZ0000", C::Comparison::GreaterOrEqual);
    bound(in.netTo, "edTOJZ00", "x.JZ0000", C::Comparison::LessOrEqual);
    if (filled(in.condition))
        c << C::in(QStringLiteral("x.WHQK00"),
                   codesOf(QStringLiteral("select WHQK00 from BM_WHQK00 where WHQKMC = :MC"), in.condition));
    if (filled(in.procurement))
        c << C::in(
            QStringLiteral("x.CGFS00"),
            codesOf(QStringLiteral("select ID0000 from VW_SB_CGLBZD where MC0000 = :MC"), in.procurement));
    // Any filled text other than a trimmed "是" selects code "2".
    if (filled(in.depreciates))
        c << C::equal(QStringLiteral("x.SHJSZJ"), TextUtil::delphiTrim(in.depreciates) == QStringLiteral("是")
                                                      ? QStringLiteral("1")
                                                      : QStringLiteral("2"));
    // Only the column is trimmed here; the country text is compared as entered.
    if (filled(in.country))
        c << C::equal(QStringLiteral("trim(x.GJBM00)"), in.country);
    return result;
}

namespace {

// Class "1" or "2" adds its SHJSZJ term, and any other value adds none. storeOnly restricts to the
// office bound as :CKBH00. Each part of the info union calls this separately, so both parts get
// the same terms.
void classAndOffice(BoundStatement &s, const QString &depreciationClass, bool storeOnly, int store)
{
    if (depreciationClass == QLatin1String("1"))
        s.add(QStringLiteral(" and A.SHJSZJ=1"));
    else if (depreciationClass == QLatin1String("2"))
        s.add(QStringLiteral(" and A.SHJSZJ=2 "));
    if (storeOnly)
        s.add(QStringLiteral(" and A.CKBH00= :CKBH00")).bind(QStringLiteral("CKBH00"), store);
}

void procurementTerm(BoundStatement &s, const InfoListOptions &o)
{
    // "%" is written as a literal like, which keeps every non-null procurement code. Any other
    // value is bound to :CGFS00.
    if (!o.procurementShown)
        return;
    if (o.procurement == QLatin1String("%"))
        s.add(QStringLiteral(" and A.cgfs00 like '%'"));
    else
        s.add(QStringLiteral(" and A.cgfs00=:CGFS00")).bind(QStringLiteral("CGFS00"), o.procurement);
}

// The using-department rows a record is listed with: its active ones, and those of a scrapped or
// disposed record that its scrapping or disposal ended (marked "BF:" or "CZ:" with the document's
// number), so that the records scrapped are listed where they were in use.
const char *const kUsingRowCondition =
    "(G.syzt00='Y' or (A.SFYX00='N' and G.syzt00='N' and substr(G.TYDH00,1,3) in ('BF:','CZ:'))) ";

// A union of two selects wrapped as x, so the dialog conditions and the ordering apply to both.
// The first part lists a record once per using-department row kept by kUsingRowCondition, with
// that row's share FTJE00. The second lists records with no active using department, at their
// whole value under their office.
BoundStatement infoStatement(const InfoListOptions &o, const QueryConditions &conditions, bool forPrint)
{
    BoundStatement s;
    // The print drops the manufacturer column and the receipt-line joins. The list outer-joins the
    // receipt line and the manufacturer, so records without a receipt line are still listed.
    const QString inUse = forPrint ? QString() : QStringLiteral("i.sccjzw, ");
    const QString receiptJoins = forPrint ? QString() : QStringLiteral(",sb_rckmx0 h,bm_sbsccj i");
    const QString receiptTerms =
        forPrint ? QString() : QStringLiteral(" AND h.rcmxid(+)=a.rcmxid AND h.sccjid=i.cjid00(+)");
    s.add(QStringLiteral("select * from  ( select ") + inUse +
          QStringLiteral("E.bmbh00,C.SBLBBH,B.SBBH00,E.BMMC00,B.TJLBID,C.SBLBMC,DECODE(A.SFYX00,'N','报废',"
                         "F.SYZTMC) SYZTMC,DECODE(A.JDBZ00,'2','直接建档','库存建档') JDBZMC,A.*,G.FTJE00,"
                         "B.GJBM00,") +
          QLatin1String(kReviewDateColumn) +
          QStringLiteral(" from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,bm_bmbm00 E,BM_SYZT00 F,SB_SYKS00 G") +
          receiptJoins + QStringLiteral("  where A.sbid00 = B.sbid00") + receiptTerms +
          QStringLiteral(" and B.SBLBID = C.SBLBID and A.SYZT00 = F.SYZT00(+) "
                         " and A.DAXXID=G.daxxid and G.BMBH00=E.BMBH00 and ") +
          QLatin1String(kUsingRowCondition));
    classAndOffice(s, o.depreciationClass, o.storeOnly, o.store);
    // Both the scrapping date and the start-of-use date must fall on or before the query date. A
    // null BFRQ00 is replaced by a fixed early date and so passes.
    s.add(QStringLiteral(" and nvl(BFRQ00,'19000101') <=:CXRQ and QYRQ00<= :CXRQ"))
        .bind(QStringLiteral("CXRQ"), ymd(o.date));
    procurementTerm(s, o);
    // Status "9" keeps records whose SFYX00 is not "G", and "8" keeps only SFYX00 "N". Any other
    // status keeps the valid records whose SYZT00 equals it.
    if (o.status == QLatin1String("9"))
        s.add(QStringLiteral(" and A.SFYX00<>'G' "));
    else if (o.status == QLatin1String("8"))
        s.add(QStringLiteral(" and A.SFYX00='N'"));
    else
        s.add(QStringLiteral(" and A.SFYX00='Y' and A.SYZT00=:SYZT00"))
            .bind(QStringLiteral("SYZT00"), o.status);

    // Records without an active using department, whole value, the office as department: "未使用"
    // those in the register, "报废" those scrapped or disposed of in store (one retired in use is
    // listed above, by the using departments its scrapping or disposal ended).
    s.add(QStringLiteral(" union all  select ") +
          (forPrint ? QStringLiteral("A.CKBH00") : QStringLiteral("i.sccjzw, E.bmbh00")) +
          QStringLiteral(
              ",C.SBLBBH,B.SBBH00,E.BMMC00,B.TJLBID,C.SBLBMC,DECODE(A.SFYX00,'N','报废','未使用') "
              "SYZTMC,DECODE(A.JDBZ00,'2','直接建档','库存建档') JDBZMC,A.*,A.YZ0000 FTJE00,B.GJBM00,") +
          QLatin1String(kReviewDateColumn) +
          QStringLiteral(" from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,bm_bmbm00 E") + receiptJoins +
          QStringLiteral("  where A.sbid00 = B.sbid00") + receiptTerms +
          QStringLiteral(" and B.SBLBID = C.SBLBID  and A.CKBH00=E.BMBH00(+) and Not exists (select 1 from "
                         "sb_syks00 where daxxid=a.daxxid and syzt00='Y') "));
    classAndOffice(s, o.depreciationClass, o.storeOnly, o.store);
    procurementTerm(s, o);
    // The second part tests RZRQ00 rather than QYRQ00 against the :CXRQ bound in the first part.
    s.add(QStringLiteral(" and nvl(BFRQ00,'19000101') <=:CXRQ and RZRQ00<= :CXRQ"));
    // "全部" lists both, the status "not in use" the records in the register, "报废" the others.
    const bool inRegister = o.status == QLatin1String("1") || o.status == QLatin1String("9");
    const bool retired = o.status == QLatin1String("8") || o.status == QLatin1String("9");
    const QString inRegisterTerm = QStringLiteral("A.SFYX00='Y'");
    // A retired record is listed here only when it has no ended BF:/CZ: using row. A record that
    // has one appears in the first part instead, so neither part lists it twice.
    const QString retiredInStore =
        QStringLiteral("(A.SFYX00='N' and A.BFRQ00 is not null and not exists (select 1 from sb_syks00 "
                       "where daxxid=a.daxxid and syzt00='N' and substr(TYDH00,1,3) in ('BF:','CZ:')))");
    s.add(inRegister && retired ? QStringLiteral(" and (%1 or %2)").arg(inRegisterTerm, retiredInStore)
          : inRegister          ? QStringLiteral(" and ") + inRegisterTerm
          : retired             ? QStringLiteral(" and ") + retiredInStore
                                : QStringLiteral(" and 1=0"));
    s.add(QStringLiteral(") x where 1=1 "));
    AppendConditions(s, conditions);
    // The print orders by department only; the list also orders by category, asset code and card
    // number, so rows keep a stable order within a department.
    s.add(forPrint ? QStringLiteral(" order by bmbh00")
                   : QStringLiteral(" order by bmbh00,SBLBBH,SBBH00,DAH000"));
    return s;
}

QString departmentsInner()
{
    // Only valid records (SFYX00 "Y") with an active using department, one row per such department
    // with its share. Callers add their own terms and close the inner select.
    return QStringLiteral(
               " select  E.BMMC00,C.SBLBMC,F.SYZTMC,DECODE(A.JDBZ00,'2','直接建档','库存建档') JDBZMC,"
               "A.*,G.FTJE00, E.BMBH00,C.SBLBBH,B.SBBH00,B.TJLBID,B.GJBM00,") +
           QLatin1String(kReviewDateColumn) +
           QStringLiteral(
               " from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,bm_bmbm00 E,BM_SYZT00 F,SB_SYKS00 G  where "
               "A.sbid00 = B.sbid00 and B.SBLBID = C.SBLBID and A.SYZT00 = F.SYZT00(+) and A.SFYX00 = "
               "'Y' and A.DAXXID=G.daxxid and G.BMBH00=E.BMBH00 and G.syzt00='Y' ");
}

} // namespace

BoundStatement infoList(const InfoListOptions &options, const QueryConditions &conditions)
{
    return infoStatement(options, conditions, false);
}

BoundStatement infoPrint(const InfoListOptions &options, const QueryConditions &conditions)
{
    return infoStatement(options, conditions, true);
}

BoundStatement infoListOfDepartments(const QString &depreciationClass, bool storeOnly, int store,
                                     const QueryConditions &conditions)
{
    BoundStatement s;
    s.add(QStringLiteral(" select * from (") + departmentsInner());
    classAndOffice(s, depreciationClass, storeOnly, store);
    s.add(QStringLiteral(" ) x where 1=1 "));
    AppendConditions(s, conditions);
    s.add(QStringLiteral(" order by bmbh00,SBLBBH,SBBH00,DAH000"));
    return s;
}

BoundStatement infoPrintOfDepartments(const QueryConditions &conditions)
{
    BoundStatement s;
    // The departments print adds A.syzt00='2' and takes no class or office terms.
    s.add(QStringLiteral(" select * from (") + departmentsInner() + QStringLiteral(" and A.syzt00='2' "));
    s.add(QStringLiteral(" ) x where 1=1 "));
    AppendConditions(s, conditions);
    s.add(QStringLiteral(" order by bmbh00"));
    return s;
}

QList<HistoryPage> historyPages(bool ordered)
{
    // Each page's query binds :lvDAXXID to the record whose history is shown. ordered adds a
    // newest-first order only to the transfer and value-change pages.
    const QString byDate = QStringLiteral(" and A.DAXXID =:lvDAXXID");
    return {
        {QStringLiteral("附件信息"), QStringLiteral("DBGridFJXX"),
         QStringLiteral("select  *  from  SB_DAFJ00  where  DAXXID =:lvDAXXID  order by xlh000 ")},
        {QStringLiteral("转科情况"), QStringLiteral("DBGridZKQK"),
         QStringLiteral(
             "select A.*,B.BMMC00 YKSMC0,C.BMMC00 XKSMC0,D.ZWXM00 LRRXM0 from SB_DB0000 A,BM_BMBM00 B,"
             "BM_BMBM00 C,BM_YGBM00 D where A.YKSBH0=B.BMBH00(+) and A.XKSBH0=C.BMBH00(+) and "
             "A.DBLRR0=D.YGBH00(+) and A.DBDBZ0='2'") +
             byDate + (ordered ? QStringLiteral(" order by A.DBSPRQ desc,A.DBSPSJ desc") : QString())},
        {QStringLiteral("增减变动情况"), QStringLiteral("DBGridZJBD"),
         QStringLiteral(
             "select A.*,B.MC0000 ZJFSMC,C.ZWXM00 XGRXM0 from SB_ZCZJTZ A,VW_SB_ZDLBZD B,BM_YGBM00 C "
             "where A.JDLB00=B.ID0000(+) and A.XGR000=C.YGBH00(+)") +
             byDate + (ordered ? QStringLiteral(" order by A.XGRQ00 desc") : QString())},
        {QStringLiteral("停用情况"), QStringLiteral("DBGridTYQK"),
         QStringLiteral("select A.*,B.ZWXM00 CZYXM0,C.BMMC00 SYKSMC from SB_TY0000 A,BM_YGBM00 B,BM_BMBM00 C "
                        "where A.CZY000=B.YGBH00(+) and A.SYKS00=C.BMBH00(+)") +
             byDate},
        {QStringLiteral("使用情况"), QStringLiteral("DBGridSYQK"),
         QStringLiteral("select A.*,B.ZWXM00 TJRXM0,C.BMMC00 SYKSMC from SB_SY0000 A,BM_YGBM00 B,BM_BMBM00 C "
                        "where A.TJR000=B.YGBH00(+) and A.SYKS00=C.BMBH00(+)") +
             byDate},
        {QStringLiteral("维修情况"), QStringLiteral("DBGridWXQK"),
         QStringLiteral("select A.*,B.BMMC00 ZXKSMC,C.CJMC00 WXDWMC from SB_WX0000 A,BM_BMBM00 B,BM_CJ0000 C "
                        "where A.ZXKS00=B.BMBH00(+) and A.WXDWID=C.CJID00(+)") +
             byDate},
        {QStringLiteral("折旧方法调整"), QStringLiteral("DBGridZJFF"),
         QStringLiteral(
             "select A.*,D.MC0000 YZJFFM,E.MC0000 XZJFFM,F.ZWXM00 XGRXM0 from SB_ZJTZ00 A,VW_SB_ZJFFZD D,"
             "VW_SB_ZJFFZD E,BM_YGBM00 F where A.YZJFF0=D.ID0000(+) and A.XGZJFF=E.ID0000(+) and "
             "A.XGR000=F.YGBH00(+)") +
             byDate},
        {QStringLiteral("质量调整情况"), QStringLiteral("DBGridZLTZ"),
         QStringLiteral(
             "select A.*,B.ZWXM00 TZRXM0 from SB_ZLDJTZ A,BM_YGBM00 B where A.TZR000=B.YGBH00(+)") +
             byDate},
    };
}

QString sparePartsSql()
{
    // Binds :lvWXID00 to the repair whose spare parts are listed.
    return QStringLiteral("select  *  from  SB_WXPJ00 where wxid00=:lvWXID00");
}

QString checkYearMonth(const QString &year, const QString &month)
{
    // The year is checked before the month, so only the first error is returned. The year must
    // parse and lie within 1900..9999, the month within 1..12; an empty result means both pass.
    bool ok = false;
    const int y = TextUtil::delphiTrim(year).toInt(&ok);
    if (!ok || y < 1900 || y > 9999)
        return QStringLiteral("请输入正确的折旧年份!");
    const int m = TextUtil::delphiTrim(month).toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return QStringLiteral("请输入正确的折旧月份!");
    return QString();
}

BoundStatement depreciationList(int year, int month, const QueryConditions &conditions, bool storeOnly,
                                int store)
{
    BoundStatement s;
    s.add(
        QStringLiteral("select BMMC00,SBLBMC,BYZJE0,DAXXID,DAH000,SBMC00,YZ0000,LJZJ00,JZ0000,KSSYSL,RZRQ00,"
                       "SYNX00,CKBH00 from "));
    // Value, accumulated depreciation and net value come from the depreciation row D under the
    // record's column names. The outer columns therefore show that period's figures rather than
    // the record's current ones.
    s.add(QStringLiteral(
              " ( select E.BMMC00,E.BMBH00,C.SBLBMC,D.BYZJE0,A.DAXXID,A.DAH000,A.SBMC00,D.TQYZ00 YZ0000,"
              "D.LJZJJE LJZJ00,D.ZJHJZ0 JZ0000,A.KSSYSL,A.RZRQ00,A.SYNX00,A.CKBH00,B.SBLBID,B.TJLBID,"
              "A.GG0000,A.XH0000,A.JLDW00,A.CCBH00,A.CJID00,A.CCRQ00,A.QYRQ00,A.BXQ000,F.SYZTMC,"
              "A.CFDD00,A.WHQK00,A.CGFS00,A.SHJSZJ,B.GJBM00,A.RCKID0,A.JDLB00,A.GHDWID,") +
          QLatin1String(kReviewDateColumn) +
          QStringLiteral(" from  SB_GDZCZJ D,SB_DA0000 A,BM_SBBM00 B,BM_SBLB00 C,BM_BMBM00 E,BM_SYZT00 F "
                         " where  D.DAXXID = A.DAXXID  and  A.SBID00 = B.SBID00  and  B.SBLBID = C.SBLBID "
                         " and  D.TQKS00+0 = E.BMBH00  and  A.SYZT00 = F.SYZT00(+) "));
    // Year and month pick the depreciation rows of one period; the conditions follow the x
    // wrapper.
    s.add(QStringLiteral("   and  D.TQNF00 = :TQNF00 and  D.TQYF00 = :TQYF00 ) x where 1=1 "))
        .bind(QStringLiteral("TQNF00"), year)
        .bind(QStringLiteral("TQYF00"), month);
    QueryConditions all = conditions;
    // The office is a condition of this run only, never kept with the dialog's.
    if (storeOnly)
        all << C::equal(QStringLiteral("x.CKBH00"), store);
    AppendConditions(s, all);
    return s;
}

EventQuery eventQuery(EventKind kind)
{
    // Each kind gives a base select, whose where clause the conditions extend, and an order text.
    // Only the attachment list has an order; the other kinds leave it empty.
    switch (kind) {
    case EventKind::Use:
        return {QStringLiteral(
                    "select  C.BMMC00,B.DAH000,B.DABH00,B.SBMC00,B.GG0000,B.XH0000,B.JLDW00,B.YZ0000,A.* "
                    "from  SB_SY0000 A,SB_DA0000 B,bm_bmbm00 C  where  A.DAXXID = B.DAXXID  and "
                    "A.SYKS00 = C.BMBH00  "),
                QString()};
    case EventKind::Attachment:
        return {QStringLiteral("select  B.DAH000,B.DABH00,B.SBMC00 DAMC00,C.BMMC00,A.* from  SB_DAFJ00 A,"
                               "SB_DA0000 B ,BM_BMBM00 C  where  A.DAXXID = B.DAXXID  and  B.SSBM00 = "
                               "C.BMBH00(+) "),
                QStringLiteral(" order by B.DAH000,B.SBMC00,A.XLH000 ")};
    case EventKind::Payment:
        return {QStringLiteral(
                    " select  B.CJMC00,A.*  from   SB_FK0000 A,BM_CJ0000 B where A.CJID00 = B.CJID00 "),
                QString()};
    case EventKind::Repair:
        return {
            QStringLiteral("select  E.BMMC00 ZXKSMC,D.CJMC00,C.BMMC00,B.SBMC00,B.DAH000,B.YZ0000,A.*   from  "
                           "SB_WX0000 A,SB_DA0000 B,BM_BMBM00 C,BM_CJ0000 D,BM_BMBM00 E  where A.DAXXID = "
                           "B.DAXXID    and A.SYBM00 = C.BMBH00  and A.WXDWID = D.CJID00(+) and A.ZXKS00 = "
                           "E.BMBH00(+)"),
            QString()};
    case EventKind::ValueChange:
        return {QStringLiteral(
                    "select  C.BMMC00,B.MC0000,D.DAH000,D.SBMC00,A.*  from  SB_ZCZJTZ A,VW_SB_ZDLBZD B,"
                    "BM_BMBM00 C,SB_DA0000 D  where A.JDLB00 = B.ID0000 and A.SYKS00 = C.BMBH00 and "
                    "A.DAXXID = D.DAXXID "),
                QString()};
    case EventKind::Suspension:
        return {QStringLiteral("select  D.ZWXM00,C.BMMC00,B.DAH000,B.SBMC00,B.YZ0000,NVL(B.JZ0000,0) JZ0000,"
                               "B.QYRQ00,A.*  from  SB_TY0000 A,SB_DA0000 B,BM_BMBM00 C,BM_YGBM00 D  where "
                               "A.DAXXID = B.DAXXID    and A.SYKS00 = C.BMBH00 and A.CZY000 = D.YGBH00 "),
                QString()};
    case EventKind::Transfer:
        return {QStringLiteral(
                    " select  C.BMMC00 YKSMC0,D.BMMC00 XKSMC0,B.DAH000,B.SBMC00,A.*  from  SB_DB0000 A,"
                    "SB_DA0000 B,BM_BMBM00 C,BM_BMBM00 D  where  A.DAXXID = B.DAXXID  and  A.YKSBH0 = "
                    "C.BMBH00  and A.XKSBH0 = D.BMBH00  and  a.DBDBZ0 = '2'"),
                QString()};
    case EventKind::MethodChange:
        return {QStringLiteral(
                    "select  F.ZWXM00,C.BMMC00,A.DAH000,A.SBMC00,D.MC0000 YZJFFM,E.MC0000 XZJFFM,B.* "
                    "from   SB_DA0000 A,SB_ZJTZ00 B,BM_BMBM00 C,VW_SB_ZJFFZD D,VW_SB_ZJFFZD E,BM_YGBM00 "
                    "F  where A.DAXXID = B.DAXXID and B.SYBM00 = C.BMBH00 and B.XGR000 = F.YGBH00  and "
                    "B.YZJFF0 = D.ID0000 and B.XGZJFF = E.ID0000 "),
                QString()};
    }
    // A kind not handled by the switch gets an empty base and order, which gives an empty
    // statement.
    return {};
}

BoundStatement eventStatement(EventKind kind, const QueryConditions &conditions)
{
    // The base has no x wrapper, so condition columns must name the base's own aliases, such as A
    // and B.
    const EventQuery query = eventQuery(kind);
    BoundStatement s;
    s.add(query.base);
    AppendConditions(s, conditions);
    s.add(query.order);
    return s;
}

BoundStatement contractAssets(const QVariant &contract)
{
    BoundStatement s;
    // The contract is bound to :HTH000, and no further conditions are taken.
    s.add(QStringLiteral(
              " select  HTH000,FPH000,FPRQ00,DAH000,DABH00,SBMC00,JLDW00,GG0000,XH0000,DJ0000,SL0000,"
              "YZ0000  from  sb_da0000  where HTH000 = :HTH000"))
        .bind(QStringLiteral("HTH000"), contract);
    return s;
}

BoundStatement disposalRecords(const QueryConditions &conditions)
{
    BoundStatement s;
    // C is outer-joined, so a disposal whose SYKSBH matches no department is still listed, with an
    // empty BMMC00.
    s.add(QStringLiteral(
        "select  C.BMMC00,B.*,A.*  from  SB_BF0000 A,SB_DA0000 B,BM_BMBM00 C  where  A.DAXXID = "
        "B.DAXXID  and  A.SYKSBH = C.BMBH00(+) "));
    AppendConditions(s, conditions);
    return s;
}

BoundStatement disposalSummary(const QueryConditions &conditions)
{
    BoundStatement s;
    // Sums BFHYE0, HSJE00 and YZ0000 per category, counting nulls as 0. The conditions come before
    // the group by, so they filter rows before summing.
    s.add(QStringLiteral(
        " select  D.SBLBBH,D.SBLBMC,sum(nvl(A.BFHYE0,0)) BFHYE0,sum(nvl(A.HSJE00,0)) HSJE00,"
        "sum(nvl(B.YZ0000,0)) YZ0000  from  SB_BF0000 A,SB_DA0000 B,BM_BMBM00 C,BM_SBLB00 D,"
        "BM_SBBM00 E  where  A.DAXXID = B.DAXXID and D.SBLBID=E.SBLBID and E.SBID00=B.SBID00  and  "
        "A.SYKSBH = C.BMBH00(+) "));
    AppendConditions(s, conditions);
    s.add(QStringLiteral(" group by D.SBLBBH,D.SBLBMC order by D.SBLBMC"));
    return s;
}

BoundStatement disposalRecordsOfCategory(const QVariant &categoryCode, const QueryConditions &conditions)
{
    BoundStatement s;
    // The rows behind one line of disposalSummary: the same joins, restricted to the category code
    // bound to :SBLBBH.
    s.add(QStringLiteral("select  C.BMMC00,B.*,A.*  from  SB_BF0000 A,SB_DA0000 B,BM_BMBM00 C,BM_SBLB00 D,"
                         "BM_SBBM00 E   where  A.DAXXID = B.DAXXID  and  A.SYKSBH = C.BMBH00(+) and "
                         "D.SBLBID=E.SBLBID and E.SBID00=B.SBID00  and D.SBLBBH=:SBLBBH "))
        .bind(QStringLiteral("SBLBBH"), categoryCode);
    AppendConditions(s, conditions);
    return s;
}

} // namespace AssetQueryRules
