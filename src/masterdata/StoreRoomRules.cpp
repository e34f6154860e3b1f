/*
 * Rules and statements for the store rooms table bm_sbkfb0: the list statement, the save check,
 * the counts of what still uses a store or keeps a department from becoming one, the refusal text
 * built from those counts, and the insert, update and delete statements. UsesOf and InUseAt fill a
 * Uses, and Refusal turns it into a message; the window runs them before Update or Remove inside
 * its own unit of work. Update and Remove return their changed-row counts, so the caller can tell
 * that another workstation got there first.
 */
#include "StoreRoomRules.h"

#include "HisPublic.h"
#include "MasterDataSupport.h"
#include "Query.h"
#include "RecordValidity.h"
#include "TextUtil.h"

#include <QVariantHash>

namespace StoreRoom {

namespace {

// Binds the row's four fields under their column names. The flag goes in as text, "1" when
// reviewed and "0" otherwise, the same values the window's check box column reads.
QVariantHash valuesOf(const Row &row)
{
    return {{QStringLiteral("SXH000"), row.number},
            {QStringLiteral("KFBMBH"), row.department},
            {QStringLiteral("KFBMMC"), row.departmentName},
            {QStringLiteral("TSQLSH"), row.reviewed ? QStringLiteral("1") : QStringLiteral("0")}};
}

// Runs the statement on the shared connection; the number of rows it changed.
int execCounted(const QString &sql, const QVariantHash &params)
{
    Query query;
    query.SetSQL(sql);
    // Every entry of the hash is bound by its key, so the statement's placeholders must carry the
    // same names.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.ExecSQL();
    return query.RowsAffected();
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

// The department is trimmed and must read as a whole number, e.g. " 12 " gives 12. A text such as
// "K12" gives an all-zero Uses, for which Refusal returns no refusal.
Uses UsesOf(const QString &number, const QString &department)
{
    bool numeric = false;
    const qint64 store = TextUtil::delphiTrim(department).toLongLong(&numeric);
    if (!numeric)
        return {}; // no store department: nothing can name it
    const QVariantHash params{{QStringLiteral("SXH000"), number}, {QStringLiteral("CK"), store}};
    const auto count = [&params](const QString &sql) { return MasterData::CountRows(sql, params); };
    // Another row of the same department keeps the store.
    if (count(QStringLiteral("select count(*) from bm_sbkfb0 where KFBMBH=:CK and SXH000<>:SXH000")) > 0)
        return {};
    Uses uses;
    uses.cardsInStore = count(QStringLiteral(
        "select count(*) from SB_DA0000 where CKBH00=:CK and KCBZ00 in ('1','2') and nvl(SFYX00,'Y')='Y' "
        "and BFRQ00 is null"));
    // The three document counts are summed into one figure: 2 stock documents, 0 stocktakes and 1
    // purchase plan give documents 3.
    for (const char *table : {"SB_RCK000", "SB_KCPD00", "SB_CGJH00"})
        uses.documents +=
            count(QStringLiteral("select count(*) from %1 where CKBH00=:CK").arg(QLatin1String(table)));
    return uses;
}

// Fills only assetsInUse: records with KCBZ00 '3' that pass RecordValidity's condition and belong
// to the department directly or through a share row with SYZT00 'Y'.
Uses InUseAt(const QString &department)
{
    bool numeric = false;
    const qint64 store = TextUtil::delphiTrim(department).toLongLong(&numeric);
    if (!numeric)
        return {};
    Uses uses;
    uses.assetsInUse = MasterData::CountRows(
        QStringLiteral("select count(*) from SB_DA0000 d where d.KCBZ00='3' and ") +
            RecordValidity::validCondition(QStringLiteral("d")) +
            QStringLiteral(" and (d.SSBM00=:CK or exists (select 1 from SB_SYKS00 s where s.DAXXID=d.DAXXID "
                           "and s.SYZT00='Y' and s.BMBH00=:CK))"),
        {{QStringLiteral("CK"), store}});
    return uses;
}

// assetsInUse is tested first, so a department's in-use refusal wins over any store counts. With
// cardsInStore 2 and documents 0, the store message carries 2 and 0 and is worded for deleting
// unless changing is set.
QString Refusal(const Uses &uses, const QString &departmentName, bool changing)
{
    if (uses.assetsInUse > 0)
        return QStringLiteral("科室“%1”有在用的资产，不能作为库房：在用（含分摊使用）的有效卡片%2张。")
            .arg(TextUtil::delphiTrim(departmentName))
            .arg(uses.assetsInUse);
    if (uses.cardsInStore == 0 && uses.documents == 0)
        return QString();
    return QStringLiteral("库房“%1”还在使用，%2：在库的有效卡片%3张，使用该库房的单据%4张。")
        .arg(TextUtil::delphiTrim(departmentName),
             changing ? QStringLiteral("不能改为其他科室") : QStringLiteral("不能删除"))
        .arg(uses.cardsInStore)
        .arg(uses.documents);
}

void Insert(const Row &row)
{
    ExecSQLText(QStringLiteral("insert into bm_sbkfb0(SXH000,KFBMBH,KFBMMC,TSQLSH) values "
                               "(:SXH000,:KFBMBH,:KFBMMC,:TSQLSH)"),
                valuesOf(row));
}

int Update(const QString &key, const Row &row)
{
    QVariantHash values = valuesOf(row);
    values.insert(QStringLiteral("KEY"), key);
    return execCounted(
        QStringLiteral(
            "update bm_sbkfb0 set KFBMBH=:KFBMBH,KFBMMC =:KFBMMC,TSQLSH=:TSQLSH where SXH000=:KEY"),
        values);
}

// Both the number and the department must still match. A row whose department another workstation
// changed therefore also returns 0.
int Remove(const QString &number, const QString &department)
{
    return execCounted(QStringLiteral("delete from bm_sbkfb0  where SXH000=:SXH000 and KFBMBH=:KFBMBH"),
                       {{QStringLiteral("SXH000"), number}, {QStringLiteral("KFBMBH"), department}});
}

QString GoneMeanwhile()
{
    return QStringLiteral("该库房已被其他工作站修改或删除，数据没有保存。请刷新后再试。");
}

} // namespace StoreRoom
