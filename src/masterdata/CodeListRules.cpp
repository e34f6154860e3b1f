/*
 * Holds the fixed table of the eighteen code-list kinds and turns a kind into its list statement
 * and bound values. FindKind looks a kind up by the string the main window passes, ListSql chooses
 * the statement by the kind's table selector, and ListParams supplies every placeholder any of
 * those statements uses. GenericCaption reads a generic list's caption through the shared
 * temporary query, and StoreForNewEntries picks the store a new entry is saved under.
 */
#include "CodeListRules.h"

#include "Query.h"
#include "UnitDB.h"

namespace CodeList {

namespace {

// The flags follow from the selector alone: only selector "1" has a service life, and only
// selectors "0" and "1" own their entries by store.
Kind kind(const char *k, const char *selector, const char *type, const char *caption, bool generic = false)
{
    Kind result;
    result.kind = QString::fromLatin1(k);
    result.tableSelector = QString::fromLatin1(selector);
    result.movementType = QString::fromLatin1(type);
    result.caption = QString::fromUtf8(caption);
    result.generic = generic;
    result.hasServiceLife = result.tableSelector == QLatin1String("1");
    result.storeOwned = result.tableSelector == QLatin1String("0") || result.hasServiceLife;
    return result;
}

const QList<Kind> &kinds()
{
    // Built once on first call; FindKind returns pointers into this static list, which stay valid
    // for the rest of the program.
    static const QList<Kind> all{
        kind("0", "0", "", "资产类别字典表"),
        kind("1", "1", "", "统计分类字典表"),
        kind("2", "2", "", "国家字典表"),
        kind("30", "3", "1", "入库类型字典表"),
        kind("31", "3", "2", "出库类型字典表"),
        kind("32", "3", "3", "退货类型字典表"),
        kind("33", "3", "4", "退库类型字典表"),
        kind("36", "3", "6", "外调类别字典表"),
        kind("7", "7", "", "使用状态字典表"),
        kind("B", "B", "", "采购方式字典表"),
        kind("C", "C", "", "完好情况字典表"),
        kind("35", "F", "", "上报类别字典表"),
        kind("4", "4", "", "固定资产类别字典表", true),
        kind("5", "5", "", "固定资产类别字典表", true),
        kind("6", "6", "", "固定资产类别字典表", true),
        kind("8", "8", "", "固定资产类别字典表", true),
        kind("A", "A", "", "固定资产类别字典表", true),
        kind("D", "D", "", "固定资产类别字典表", true),
    };
    return all;
}

} // namespace

const Kind *FindKind(const QString &k)
{
    // The match is on the kind, not the selector: "35" finds the entry whose selector is "F", and
    // "36" one with selector "3" and movement type "6".
    for (const Kind &candidate : kinds())
        if (candidate.kind == k)
            return &candidate;
    return nullptr;
}

QList<Kind> Kinds()
{
    // Returns a copy of the table.
    return kinds();
}

QString ListSql(const Kind &kind)
{
    // Selector "3" serves the five movement-type kinds, told apart by RCKBZ0; selectors 4, 5, 6,
    // 8, A and D match no branch and fall through to the generic BM_ZDZH00 statement at the end.
    const QString s = kind.tableSelector;
    if (s == QLatin1String("0"))
        return QStringLiteral(
            " select SBLBID ID0000,SBLBBH BH0000,SBLBMC MC0000,SFYX00,PYSM00,WBSM00  from  bm_sblb00 "
            " where  (CKBMBH=:CKBMBH or nvl(CKBMBH,0)=0) and sfyx00 = 'Y'  order by  SBLBBH ");
    if (s == QLatin1String("1"))
        return QStringLiteral(
            " select TJLBID ID0000,TJLBBH BH0000,TJLBMC MC0000,SFYX00,PYSM00,WBSM00,SYNX00  from  "
            "bm_sbtjlb  where (CKBMBH=:CKBMBH or nvl(CKBMBH,0)=0) and  sfyx00 = 'Y'  order by  TJLBBH ");
    if (s == QLatin1String("2"))
        return QStringLiteral(
            " select GJID00 ID0000,GJBH00 BH0000,GJMC00 MC0000,SFYX00,PYSM00,WBSM00  from  BM_GJBM00 "
            " where  sfyx00 = 'Y'  order by  GJBH00 ");
    if (s == QLatin1String("3"))
        return QStringLiteral(
            " select RCLXID ID0000,RCLXBH BH0000,RCLXMC MC0000,SFYX00,PYSM00,WBSM00  from  BM_RCKLX0 "
            " where  sfyx00 = 'Y'  and RCKBZ0 =:RCKBZ0 order by  RCLXBH ");
    if (s == QLatin1String("7"))
        return QStringLiteral(
            " select SYZT00 ID0000,SYZTBH BH0000,SYZTMC MC0000,SFYX00,PYSM00,WBSM00  from  BM_SYZT00 "
            " where  sfyx00 = 'Y'  order by  SYZTBH ");
    if (s == QLatin1String("B"))
        return QStringLiteral(
            " select CGFS00 ID0000,CGFSBH BH0000,CGFSMC MC0000,SFYX00,PYSM00,WBSM00  from  BM_CGFS00 "
            " where  sfyx00 = 'Y'  order by  CGFSBH ");
    if (s == QLatin1String("C"))
        return QStringLiteral(
            " select WHQK00 ID0000,WHQKBH BH0000,WHQKMC MC0000,SFYX00,PYSM00,WBSM00  from  BM_WHQK00 "
            " where  sfyx00 = 'Y'  order by  WHQKBH ");
    if (s == QLatin1String("F"))
        return QStringLiteral(" select BH0000 ID0000,LBBH00 BH0000,LBMC00 MC0000,SFYX00,PYSM00,WBSM00  from  "
                              "qv_sb.sb_BMLB00  where  sfyx00 = 'Y'  order by  BH0000 ");
    // ZDBZ00 is bound to the kind itself, so kind "A" lists the BM_ZDZH00 rows whose ZDBZ00 is
    // "A".
    return QStringLiteral(
        " select ZDID00 ID0000,ZDBH00 BH0000,ZDMC00 MC0000,SFYX00,PYSM00,WBSM00  from  BM_ZDZH00 "
        " where  sfyx00 = 'Y'  and  ZDBZ00 = :ZDBZ00 order by  ZDBH00 ");
}

QVariantHash ListParams(const Kind &kind, qint64 loginStore)
{
    // All three values are returned for every kind, whichever of them the chosen statement
    // actually names.
    return {{QStringLiteral("CKBMBH"), loginStore},
            {QStringLiteral("RCKBZ0"), kind.movementType},
            {QStringLiteral("ZDBZ00"), kind.kind}};
}

QString GenericCaption(const QString &kind)
{
    // Uses the shared temporary query, closing it before and after, so whatever it held is gone; a
    // DbError from Open passes to the caller.
    Query &query = *frmDB->qryTmp;
    query.Close();
    query.SetSQL(QStringLiteral("select  *  from   BM_ZDZHLB where  ZDBZ00 = :ZDBZ00"));
    query.setParam(QStringLiteral("ZDBZ00"), kind);
    query.Open();
    const QString caption =
        query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("ZDBZMC")).AsString();
    query.Close();
    return caption;
}

qint64 StoreForNewEntries(const QString &switchValue, qint64 loginStore)
{
    // The comparison is exact: any value other than "Y", including "y" or an empty one, gives
    // store 0.
    return switchValue == QLatin1String("Y") ? loginStore : 0;
}

} // namespace CodeList
