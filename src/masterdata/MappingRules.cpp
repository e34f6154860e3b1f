/*
 * Holds the queries, checks and writes of three department mappings. Service items go through
 * UpdateSql statements keyed by LSH000, with a check per row and a check per item that its shares
 * sum to 1. Report categories are written here as a delete and an insert for each changed
 * department. Department classes change only KSFLBH, with their names and keys kept as parallel
 * lists.
 */
#include "MappingRules.h"

#include "HisConnection.h"
#include "HisPublic.h"
#include "Money.h"
#include "Query.h"
#include "TextUtil.h"
#include "UpdateSql.h"

#include <QMap>

using TextUtil::delphiTrim;

namespace Mapping {

namespace {

constexpr int kShareDecimals = 6;

QString text(const Query &rows, int row, const char *field)
{
    return Field::valueText(rows.value(row, rows.fieldIndex(QLatin1String(field))));
}

} // namespace

QString ServiceItemListSql()
{
    // B.SBGFMC and B.XH0000 come from the joined table, and no statement writes them.
    return QStringLiteral("select A.LSH000, A.KSBH00, A.ZLXMID, A.ZLXMJC, A.SBID00, A.SBMC00, A.BL0000, "
                          "A.BZ0000,B.SBGFMC,B.XH0000\n"
                          "  from SB_SBXMDY A, BM_SBBM00 B\n"
                          " where A.SBID00 = B.SBID00\n"
                          "   and A.KSBH00 = :KSBH00");
}

void SetUpServiceItemUpdateSql(UpdateSql &update)
{
    update.InsertSQL = QStringLiteral(
        "insert into SB_SBXMDY (LSH000,KSBH00,ZLXMID,ZLXMJC,SBID00,SBMC00,BL0000,BZ0000) values "
        "(SQ_SB_SBXMDY_LSH000.NEXTVAL,:KSBH00,:ZLXMID,:ZLXMJC,:SBID00,:SBMC00,:BL0000,:BZ0000)");
    update.ModifySQL = QStringLiteral(
        "update SB_SBXMDY set KSBH00=:KSBH00,ZLXMID=:ZLXMID,ZLXMJC=:ZLXMJC,SBID00=:SBID00,SBMC00=:SBMC00,"
        "BL0000=:BL0000,BZ0000=:BZ0000 where LSH000=:OLD_LSH000");
    update.DeleteSQL = QStringLiteral("delete from SB_SBXMDY where LSH000=:OLD_LSH000");
}

RowProblem CheckServiceItemRows(const Query &rows)
{
    for (int r = 0; r < rows.RecordCount(); ++r) {
        // Within a row, an empty share is reported first, then the two names; a share such as
        // "1.5" or "abc" is reported only once both names are filled.
        const QString share = delphiTrim(text(rows, r, "BL0000"));
        if (share.isEmpty())
            return {r, QStringLiteral("BL0000"), QStringLiteral("比例不能为空!")};
        if (delphiTrim(text(rows, r, "ZLXMJC")).isEmpty())
            return {r, QStringLiteral("ZLXMJC"), QStringLiteral("项目名称不能为空!")};
        if (delphiTrim(text(rows, r, "SBMC00")).isEmpty())
            return {r, QStringLiteral("SBMC00"), QStringLiteral("设备名称不能为空!")};
        bool ok = false;
        const double value = share.toDouble(&ok);
        if (!ok || value > 1 || value < 0)
            return {r, QStringLiteral("BL0000"), QStringLiteral("比例输入不正确!")};
    }
    return {};
}

QList<UnbalancedItem> UnbalancedItems(const Query &rows)
{
    struct Sum
    {
        QString name;
        int firstRow;
        qint64 units = 0;
    };
    QMap<QString, Sum> sums;
    QStringList order;
    // order keeps the items in the order their first rows appear, which the map's key order would
    // lose; each item's name and first row come from that first row.
    for (int r = 0; r < rows.RecordCount(); ++r) {
        const QString item = delphiTrim(text(rows, r, "ZLXMID"));
        if (!sums.contains(item)) {
            sums.insert(item, {text(rows, r, "ZLXMJC"), r});
            order << item;
        }
        // Shares are summed as whole numbers at six decimals and compared with one, ten to the
        // sixth, so shares of 0.3, 0.3 and 0.4 are not judged by double rounding. A share that
        // does not parse adds 0.
        sums[item].units += Money::toFixed(delphiTrim(text(rows, r, "BL0000")).toDouble(), kShareDecimals);
    }
    qint64 one = 1;
    for (int i = 0; i < kShareDecimals; ++i)
        one *= 10;
    QList<UnbalancedItem> unbalanced;
    for (const QString &item : order)
        if (sums.value(item).units != one)
            unbalanced.append({item, sums.value(item).name, sums.value(item).firstRow});
    return unbalanced;
}

void DeleteServiceItemRows(const QList<qint64> &ids)
{
    QStringList names;
    QVariantHash params;
    for (int i = 0; i < ids.size(); ++i) {
        // Each id gets its own named parameter, :LSH0, :LSH1 and so on, so the values are bound
        // and not written into the statement text.
        const QString name = QStringLiteral("LSH%1").arg(i);
        names << QLatin1Char(':') + name;
        params.insert(name, ids.at(i));
    }
    ExecSQLText(QStringLiteral("Delete SB_SBXMDY where LSH000 IN(") + names.join(QLatin1Char(',')) +
                    QLatin1Char(')'),
                params);
}

QString ReportCategoryListSql()
{
    return QStringLiteral("select BMBH00,BMMC00,BH0000,BMLBMC from vw_sb_bmflb0_new order by BH0000");
}

void SaveReportCategories(HisConnection &db, const Query &rows)
{
    // Both statements are set once and rebound for each row.
    Query remove(&db);
    remove.SetSQL(QStringLiteral("delete from qv_sb.sb_bmflb0 where bmbh00=:BMBH00"));
    Query insert(&db);
    insert.SetSQL(QStringLiteral("insert into qv_sb.sb_bmflb0(bmbh00,bmmc00,BH0000,BMLBMC) "
                                 "values(:BMBH00,:BMMC00,:BH0000,:BMLBMC)"));
    for (int r = 0; r < rows.RecordCount(); ++r) {
        if (rows.rowStatus(r) == Query::RowStatus::Unmodified)
            continue;
        const QString department = delphiTrim(text(rows, r, "BMBH00"));
        if (department.isEmpty() || delphiTrim(text(rows, r, "BMMC00")).isEmpty())
            continue;
        const QString category = delphiTrim(text(rows, r, "BH0000"));
        const int old = rows.fieldIndex(QStringLiteral("BH0000"));
        // A changed row whose trimmed BH0000 and untrimmed BMLBMC both equal the values as read is
        // passed over.
        if (rows.rowStatus(r) == Query::RowStatus::Modified &&
            category == delphiTrim(Field::valueText(rows.oldValue(r, old))) &&
            text(rows, r, "BMLBMC") ==
                Field::valueText(rows.oldValue(r, rows.fieldIndex(QStringLiteral("BMLBMC")))))
            continue;
        // The department's row is removed first, so it ends up with at most the one row inserted
        // next; an emptied category, such as "3" changed to "", leaves only the delete.
        remove.setParam(QStringLiteral("BMBH00"), department.toLongLong());
        remove.ExecSQL();
        if (category.isEmpty())
            continue;
        insert.setParam(QStringLiteral("BMBH00"), department.toLongLong());
        insert.setParam(QStringLiteral("BMMC00"), text(rows, r, "BMMC00"));
        insert.setParam(QStringLiteral("BH0000"), category.toLongLong());
        insert.setParam(QStringLiteral("BMLBMC"), text(rows, r, "BMLBMC"));
        insert.ExecSQL();
    }
}

QString DepartmentClassListSql()
{
    return QStringLiteral(
        "select BMBH00,BMMC00,BH0000,KSFLBH from bm_bmbm00 where flag00='1' order by BH0000");
}

void SetUpDepartmentClassUpdateSql(UpdateSql &update)
{
    // No insert or delete statement is set, so only existing rows change, and only in KSFLBH.
    update.ModifySQL = QStringLiteral("update BM_BMBM00 set KSFLBH=:KSFLBH where BMBH00=:OLD_BMBH00");
}

// Runs parallel to DepartmentClassKeys: the name at index i has the key at the same index.
QStringList DepartmentClassNames()
{
    return {QStringLiteral("临床服务"), QStringLiteral("医疗技术"), QStringLiteral("医疗辅助"),
            QStringLiteral("行政后勤")};
}

QStringList DepartmentClassKeys()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
}

} // namespace Mapping
