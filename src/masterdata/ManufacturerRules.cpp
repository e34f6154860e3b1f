#include "ManufacturerRules.h"

#include "AssetNumbers.h"
#include "CatalogueRules.h"
#include "DbError.h"
#include "HisConnection.h"
#include "Query.h"
#include "TextUtil.h"
#include "UpdateSql.h"

#include <QHash>
#include <QSet>

using TextUtil::delphiTrim;

namespace Manufacturer {

QString ListSql()
{
    return QStringLiteral("select CJID00,SCCJBH,SCCJZW,SCCJYW,PYSM00,WBSM00,ZFBZ00,SX0000,GJBH00,GJMC00\n"
                          "from BM_SBSCCJ\n"
                          "order by length(trim(sccjbh)),sccjbh");
}

void SetUpUpdateSql(UpdateSql &update)
{
    update.InsertSQL = QStringLiteral(
        "insert into BM_SBSCCJ(CJID00,SCCJBH,SCCJZW,GJBH00,GJMC00,SCCJYW,PYSM00,WBSM00,ZFBZ00,SX0000)"
        " values (SQ_BM_WZSCCJ_CJID00.NextVal,:SCCJBH,:SCCJZW,:GJBH00,:GJMC00,:SCCJYW,:PYSM00,:WBSM00,:ZFBZ00,"
        ":SX0000)");
    update.ModifySQL = QStringLiteral(
        "update BM_SBSCCJ set SCCJBH=:SCCJBH,SCCJZW=:SCCJZW,GJBH00=:GJBH00,GJMC00=:GJMC00,SCCJYW=:SCCJYW,"
        "PYSM00=:PYSM00,WBSM00=:WBSM00,ZFBZ00=:ZFBZ00,SX0000=:SX0000 where CJID00=:OLD_CJID00");
    update.DeleteSQL = QStringLiteral("delete from BM_SBSCCJ where CJID00=:OLD_CJID00");
}

QString NextCode(const QStringList &codes)
{
    QString largest;
    for (const QString &raw : codes) {
        const QString code = delphiTrim(raw);
        if (Catalogue::AllDigits(code) &&
            (code.size() > largest.size() || (code.size() == largest.size() && code > largest)))
            largest = code;
    }
    return largest.isEmpty() ? QStringLiteral("00001") : IncNumStr(largest);
}

QList<RequiredField> RequiredFields()
{
    return {{QStringLiteral("ZFBZ00"), QStringLiteral("作废")},
            {QStringLiteral("SCCJBH"), QStringLiteral("编号")},
            {QStringLiteral("SCCJZW"), QStringLiteral("名称")}};
}

RowProblem CheckRows(const Query &rows)
{
    for (int r = 0; r < rows.RecordCount(); ++r) {
        for (const RequiredField &required : RequiredFields()) {
            const int column = rows.fieldIndex(required.field);
            if (delphiTrim(Field::valueText(rows.value(r, column))).isEmpty())
                return {r, required.field, required.label + QStringLiteral("不能为空!")};
        }
    }
    QHash<QString, int> seen;
    const int code = rows.fieldIndex(QStringLiteral("SCCJBH"));
    for (int r = 0; r < rows.RecordCount(); ++r) {
        const QString value = delphiTrim(Field::valueText(rows.value(r, code)));
        if (seen.contains(value))
            return {r, QStringLiteral("SCCJBH"),
                    QStringLiteral("编码") + QLatin1Char('"') + value + QLatin1Char('"') + QStringLiteral("重复!")};
        seen.insert(value, r);
    }
    return {};
}

void CheckCodesFree(HisConnection &db, const Query &rows)
{
    const int codeColumn = rows.fieldIndex(QStringLiteral("SCCJBH"));
    const int idColumn = rows.fieldIndex(QStringLiteral("CJID00"));
    // Rows of the grid that give their code up in this save do not hold it any longer.
    QSet<qint64> givingUp;
    for (int r = 0; r < rows.RecordCount(); ++r)
        if (rows.rowStatus(r) == Query::RowStatus::Modified &&
            delphiTrim(Field::valueText(rows.value(r, codeColumn))) !=
                delphiTrim(Field::valueText(rows.oldValue(r, codeColumn))))
            givingUp.insert(rows.oldValue(r, idColumn).toLongLong());
    Query query(&db);
    query.SetSQL(QStringLiteral("select CJID00 from BM_SBSCCJ where trim(SCCJBH)=:SCCJBH"));
    for (int r = 0; r < rows.RecordCount(); ++r) {
        if (rows.rowStatus(r) == Query::RowStatus::Unmodified)
            continue;
        const QString code = delphiTrim(Field::valueText(rows.value(r, codeColumn)));
        const QVariant own = rows.oldValue(r, idColumn);
        query.setParam(QStringLiteral("SCCJBH"), code);
        query.Open();
        for (int h = 0; h < query.RecordCount(); ++h) {
            const QVariant holder = query.value(h, 0);
            if (givingUp.contains(holder.toLongLong()))
                continue;
            if (own.isNull() || holder.toLongLong() != own.toLongLong())
                throw DbError(QStringLiteral("生产厂家编码[%1]已被其他生产厂家(CJID00=%2)使用").arg(code, holder.toString()));
        }
        query.Close();
    }
}

} // namespace Manufacturer
