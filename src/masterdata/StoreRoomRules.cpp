#include "StoreRoomRules.h"

#include "HisPublic.h"
#include "TextUtil.h"

#include <QVariantHash>

namespace StoreRoom {

namespace {

QVariantHash valuesOf(const Row &row)
{
    return {{QStringLiteral("SXH000"), row.number},
            {QStringLiteral("KFBMBH"), row.department},
            {QStringLiteral("KFBMMC"), row.departmentName},
            {QStringLiteral("TSQLSH"), row.reviewed ? QStringLiteral("1") : QStringLiteral("0")}};
}

} // namespace

QString ListSql()
{
    return QStringLiteral("select * from bm_sbkfb0");
}

QString Check(const Row &row)
{
    if (TextUtil::delphiTrim(row.number).isEmpty())
        return QStringLiteral("序号不能空!");
    if (TextUtil::delphiTrim(row.department).isEmpty())
        return QStringLiteral("库房不能空!");
    return QString();
}

void Insert(const Row &row)
{
    ExecSQLText(QStringLiteral("insert into bm_sbkfb0(SXH000,KFBMBH,KFBMMC,TSQLSH) values "
                               "(:SXH000,:KFBMBH,:KFBMMC,:TSQLSH)"),
                valuesOf(row));
}

void Update(const QString &key, const Row &row)
{
    QVariantHash values = valuesOf(row);
    values.insert(QStringLiteral("KEY"), key);
    ExecSQLText(QStringLiteral(
                    "update bm_sbkfb0 set KFBMBH=:KFBMBH,KFBMMC =:KFBMMC,TSQLSH=:TSQLSH where SXH000=:KEY"),
                values);
}

void Remove(const QString &number, const QString &department)
{
    ExecSQLText(QStringLiteral("delete from bm_sbkfb0  where SXH000=:SXH000 and KFBMBH=:KFBMBH"),
                {{QStringLiteral("SXH000"), number}, {QStringLiteral("KFBMBH"), department}});
}

} // namespace StoreRoom
