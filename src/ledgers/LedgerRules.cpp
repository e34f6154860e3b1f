/*
 * Turns the ledger window's conditions into the statistics procedure's name and inputs, the
 * statements that read the procedure's work table back by run id, the page headings and the
 * voucher behind a line. ModeOf picks the mode, and LookOf and PageRows follow from it.
 * ProcedureFor decides both the procedure and which category id ProcedureParams passes. Only
 * FindVoucher queries the database; the rest compute texts.
 */
#include "LedgerRules.h"

#include "Query.h"
#include "TextUtil.h"

namespace LedgerRules {

using TextUtil::delphiTrim;

// Only the three exact texts select a mode; any other text, including an empty one or one with
// spaces, falls to Designed.
Mode ModeOf(const QString &text)
{
    if (text == QStringLiteral("台账"))
        return Mode::Book;
    if (text == QStringLiteral("分类账"))
        return Mode::Classified;
    if (text == QStringLiteral("分科账"))
        return Mode::Department;
    return Mode::Designed;
}

ModeLook LookOf(Mode mode, const QString &paramWZ_YYGXH)
{
    ModeLook look;
    switch (mode) {
    case Mode::Designed:
        look.caption = QStringLiteral("固定资产分类账");
        break;
    case Mode::Book:
        look.caption = QStringLiteral("固定资产台账");
        look.bookPages = true;
        break;
    case Mode::Classified:
        look.caption = QStringLiteral("固定资产分类账");
        look.assetFields = false;
        look.departmentField = false;
        look.categoryFields = true;
        look.departmentColumn = false;
        look.categoryColumn = true;
        look.yearColumn = paramWZ_YYGXH == QLatin1String("2");
        look.confirmerColumn = false;
        break;
    case Mode::Department:
        look.caption = QStringLiteral("固定资产明细账（分科）");
        look.confirmerColumn = false;
        break;
    }
    return look;
}

bool CategoryChosen(const Conditions &c)
{
    return c.mode == Mode::Classified && (!c.equipmentCategory.isEmpty() || !c.statisticsCategory.isEmpty());
}

QString ProcedureFor(const Conditions &c)
{
    // Checks the lists' texts, not their ids, so the equipment category is taken when both lists
    // have a text.
    if (c.mode == Mode::Classified && !c.equipmentCategory.isEmpty())
        return QStringLiteral("SP_SB_DAXX00_SBLBMX");
    if (c.mode == Mode::Classified && !c.statisticsCategory.isEmpty())
        return QStringLiteral("SP_SB_DAXX00_TJLBMX");
    return QStringLiteral("SP_SB_DAXX00_MXZ000");
}

QVariantHash ProcedureParams(const Conditions &c)
{
    // A text that trims to empty becomes the "all" word; otherwise the untrimmed text is passed,
    // so surrounding spaces reach the procedure.
    auto orAll = [](const QString &text, const char *all) {
        const QString value = delphiTrim(text);
        return value.isEmpty() ? QString::fromUtf8(all) : text;
    };
    // Without the date condition the period runs from the first of January of today's year to
    // today, e.g. a today of 15 May gives 1 January to 15 May of that year.
    const QDate from = c.byDate ? c.from : QDate(c.today.year(), 1, 1);
    const QDate to = c.byDate ? c.to : c.today;
    // "1" is the category for the general procedure; the two category procedures take the chosen
    // list's id instead.
    QString category = QStringLiteral("1");
    const QString procedure = ProcedureFor(c);
    if (procedure == QLatin1String("SP_SB_DAXX00_SBLBMX"))
        category = c.equipmentCategoryId;
    else if (procedure == QLatin1String("SP_SB_DAXX00_TJLBMX"))
        category = c.statisticsCategoryId;
    return {
        {QStringLiteral("as_KSMC00"),
         c.departmentShown ? orAll(c.department, "所有科室") : QStringLiteral("所有科室")},
        {QStringLiteral("as_ZCMC00"), orAll(c.asset, "所有资产")},
        {QStringLiteral("as_GG0000"), orAll(c.specification, "所有规格")},
        {QStringLiteral("as_XH0000"), orAll(c.model, "所有型号")},
        {QStringLiteral("as_KSRQ00"), from.toString(QStringLiteral("yyyyMMdd"))},
        {QStringLiteral("as_JSRQ00"), to.toString(QStringLiteral("yyyyMMdd"))},
        {QStringLiteral("as_CKBH00"), c.store},
        {QStringLiteral("as_TJLB00"), category},
    };
}

QString YearText(const Conditions &c)
{
    // Takes the first four characters of the yyyyMMdd text; an invalid date gives an empty year.
    return (c.byDate ? c.from : c.today).toString(QStringLiteral("yyyyMMdd")).left(4);
}

namespace {
// Lines named 本月合计 or 本年累计 get no year, month or day; every other line has CZRQ00 split at
// characters 1-4, 5-6 and 7-8 into CZRQ03, CZRQ01 and CZRQ02.
const char *const kDateColumns =
    " select  DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,1,4)) CZRQ03,"
    "DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,5,2)) CZRQ01,"
    "DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,7,2)) CZRQ02,A.*";
} // namespace

QString LinesSql(bool categoryChosen)
{
    const QString columns = QString::fromUtf8(kDateColumns);
    if (categoryChosen)
        return columns + QStringLiteral("  from BM_SBTJ00_TEMP  A  where  ID0000 =:lvID0000  "
                                        "order by CZRQ00,XM0007,BZ0000");
    // The department name and equipment category name come from scalar subqueries, so a line with
    // no match keeps its row with a null name.
    return columns +
           QStringLiteral(",(select B.BMMC00 from BM_BMBM00 B where A.XM0008=B.BMBH00(+)) BMMC00, "
                          "(select D.SBLBMC from BM_SBBM00 C,BM_SBLB00 D where A.XM0009=C.SBID00(+) "
                          "and C.SBLBID=D.SBLBID) SBLBMC  from BM_SBTJ00_TEMP  A  "
                          "where  ID0000 =:lvID0000  order by CZRQ00,XM0007,BZ0000");
}

// Unlike LinesSql it reads no year column and no names, only the month and day beside the work
// table's columns, in the same order.
QString PageLinesSql()
{
    return QStringLiteral(
        " select  DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,5,2)) CZRQ01,"
        "DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,7,2)) CZRQ02,A.*  from "
        "BM_SBTJ00_TEMP  A  "
        "where  ID0000 =:lvID0000  order by CZRQ00,XM0007,BZ0000");
}

PageTexts PageHeadings(const Conditions &c, const QString &unitCaption)
{
    PageTexts texts;
    const QString department = delphiTrim(c.department);
    // A blank department leaves the heading empty; a filled one keeps the trimmed text and three
    // trailing spaces.
    if (!department.isEmpty())
        texts.department = QStringLiteral("科室名称:") + department + QStringLiteral("   ");
    // Name, specification, model and unit are headed only when an asset is given; specification
    // and model are then headed even when blank.
    if (!delphiTrim(c.asset).isEmpty()) {
        texts.name = QStringLiteral("名称:") + c.asset;
        texts.specification = QStringLiteral("规格:") + c.specification;
        texts.model = QStringLiteral("型号:") + c.model;
        texts.unit = unitCaption;
    }
    // The equipment category is preferred, and the texts are used whatever the mode.
    if (!c.equipmentCategory.isEmpty())
        texts.category = QStringLiteral("(") + c.equipmentCategory + QStringLiteral(")");
    else if (!c.statisticsCategory.isEmpty())
        texts.category = QStringLiteral("(") + c.statisticsCategory + QStringLiteral(")");
    return texts;
}

int PageRows(Mode mode, int userRows)
{
    return mode == Mode::Classified || mode == Mode::Department ? 28 : userRows;
}

QString VoucherText(const QString &stored)
{
    // Compares the trimmed text with "0" but returns the stored text untrimmed.
    return delphiTrim(stored) == kNoVoucher ? QString() : stored;
}

Voucher FindVoucher(const VoucherLine &line, int store)
{
    const QString voucher = delphiTrim(line.number);
    if (voucher.isEmpty() || voucher == kNoVoucher)
        return {};
    // both are numbers of the work table, read as the engine writes them ("3" or "3.0")
    bool kindRead = false;
    // Truncation to int turns a read such as 3.0 into kind 3; a text that is no number ends the
    // search with no voucher.
    const int kind = int(delphiTrim(line.lineKind).toDouble(&kindRead));
    if (!kindRead)
        return {};
    Query query;
    // Kinds 1 to 5 are looked up in SB_RCK000 by id, number and kind together, so an equal number
    // of another series or kind is not taken.
    if (kind >= 1 && kind <= 5) {
        // the documents of SB_RCK000: the line's own, by its id, number and kind
        bool idRead = false;
        const qint64 id = qint64(delphiTrim(line.documentId).toDouble(&idRead));
        if (!idRead)
            return {};
        // The store filter is appended only when a store is given; -1 means any store.
        query.SetSQL(QStringLiteral(" select  RCKID0  from  SB_RCK000  where  RCKID0 = :RCKID0 "
                                    " and RCKDH0 = :RCKDH0 and DJLX00 = :DJLX00 ") +
                     (store == -1 ? QString() : QStringLiteral(" and CKBH00 = :CKBH00 ")));
        query.setParam(QStringLiteral("RCKID0"), id);
        query.setParam(QStringLiteral("RCKDH0"), voucher);
        // DJLX00 is bound as the kind's text, e.g. "3".
        query.setParam(QStringLiteral("DJLX00"), QString::number(kind));
        if (store != -1)
            query.setParam(QStringLiteral("CKBH00"), store);
        query.Open();
        if (query.IsEmpty())
            return {};
        // an external transfer is a document of SB_RCK000 and prints as one
        return {kind == 5 ? QStringLiteral("6") : QString::number(kind), QString::number(id)};
    }
    if (kind != 7)
        return {}; // scrapping, direct creation and value changes print no stock document
    // Kind 7 is found by its number alone, in SB_DB0000 for any store or in vw_SB_DB0000 filtered
    // by store, and prints as kind "5" with the number as its id.
    query.SetSQL(store == -1 ? QStringLiteral(" select  *  from  SB_DB0000  where  DBDH00 = :DBDH00 ")
                             : QStringLiteral(" select  *  from  vw_SB_DB0000  where  DBDH00 = :DBDH00 "
                                              " and CKBH00 = :CKBH00 "));
    query.setParam(QStringLiteral("DBDH00"), voucher);
    if (store != -1)
        query.setParam(QStringLiteral("CKBH00"), store);
    query.Open();
    if (!query.IsEmpty())
        return {QStringLiteral("5"), voucher};
    return {};
}

} // namespace LedgerRules
