/*
 * Scrap-document rules, independent of widgets. The line query selects by number and store, and
 * the write statements only touch rows still marked entered (BFDBZ0 '1'). putAsset fills a row
 * from a chosen asset and the head, and clearAsset resets one. assetSource, assetOfLookup and
 * assetOfRow describe the asset lookup and read its results. LockEnteredDocument and
 * DeleteEnteredDocument act on a document only while it is entered and belongs to the store.
 */
#include "ScrapEntryRules.h"

#include "CellLookup.h"
#include "HisPublic.h"
#include "Query.h"
#include "UpdateSql.h"

namespace ScrapEntry {

namespace {

// The asset lookup's columns, in result order.
enum AssetResult {
    // The order must match the field list in assetSource. Reordering either one makes
    // assetOfLookup read the wrong positions.
    kCard,
    kName,
    kSpecification,
    kModel,
    kValue,
    kCode,
    kPinyin,
    kWubi,
    kId,
    kPrice,
    kQuantity,
    kEntered,
    kUnit,
    // The count of result columns, 13, and the smallest list assetOfLookup accepts.
    kAssetResults
};

// The statement of a document still entered in the store: the rows of the number, limited to the
// store through the documents' view.
const char *const kEnteredDocument =
    " where BFDH00 = :BFDH00 and BFDBZ0 = '1' and exists (select 1 from vm_SB_BFD000 v "
    "where v.BFDH00 = :BFDH00 and v.CKBH00 = :CKBH00)";

} // namespace

QString lineSelectSql()
{
    // Binds :NUMBER and :CKBH00, and rows come back in BFID00 order.
    return QStringLiteral(
        "select * from vm_SB_BFMX00 where BFDH00=:NUMBER and CKBH00=:CKBH00 order by BFID00");
}

void setLineStatements(UpdateSql &update)
{
    // Uses INSERT…SELECT from dual, which inserts nothing once any row of the number has a status
    // other than '1'. BFHYE0 and HSJE00 are written as 0 whatever the row holds.
    update.InsertSQL = QStringLiteral(
        "insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, SYBMQZ, CWBMQZ, BFRQ00, JBR000, BFHYE0, "
        "HSJE00, CZY000, CZRQ00, BFDBZ0, SYBMYJ, SYBMRQ, CWBM00, CWBMRQ) "
        "select SQ_SB_BF0000_BFID00.NEXTVAL, :BFDH00, :DAXXID, :SYKSBH, :SYBMQZ, :CWBMQZ, :BFRQ00, :JBR000, "
        "0, 0, :CZY000, :CZRQ00, '1', :SYBMYJ, :SYBMRQ, :CWBM00, :CWBMRQ from dual "
        "where not exists (select 1 from SB_BF0000 where BFDH00 = :BFDH00 and BFDBZ0 <> '1')");
    // The BFDBZ0 = '1' guard makes a row changed or reviewed elsewhere match nothing, and the same
    // guard applies to the delete.
    update.ModifySQL = QStringLiteral(
        "update SB_BF0000 set BFDH00 = :BFDH00, DAXXID = :DAXXID, SYKSBH = :SYKSBH, SYBMQZ = :SYBMQZ, "
        "CWBMQZ = :CWBMQZ, BFRQ00 = :BFRQ00, JBR000 = :JBR000, CZY000 = :CZY000, CZRQ00 = :CZRQ00, "
        "BFDBZ0 = :BFDBZ0, SYBMYJ = :SYBMYJ, SYBMRQ = :SYBMRQ, CWBM00 = :CWBM00, CWBMRQ = :CWBMRQ "
        "where BFID00 = :OLD_BFID00 and BFDBZ0 = '1'");
    update.DeleteSQL = QStringLiteral("delete from SB_BF0000 where BFID00 = :OLD_BFID00 and BFDBZ0 = '1'");
    update.InsertRefusal = QStringLiteral("该报废单号已被另一张已审核的报废单或处置单使用，数据没有保存。"
                                          "请取消后重新增加报废单。");
    update.ModifyRefusal =
        QStringLiteral("该报废单已被其他工作站修改、删除或审核，数据没有保存。请取消后重试。");
    // Delete reuses the modify refusal text.
    update.DeleteRefusal = update.ModifyRefusal;
}

void putAsset(Query &rows, const Asset &asset, const Head &head)
{
    // The base fills the shared asset fields, with the original value (YZ0000) passed as the
    // value.
    NumberedRows::putAsset(rows, asset, asset.value);
    auto set = [&rows](const char *field, const QVariant &value) {
        rows.FieldByName(QLatin1String(field)).SetValue(value);
    };
    // All four date columns get the head date as an eight-digit year-month-day string.
    const QString date = head.date.toString(QStringLiteral("yyyyMMdd"));
    set("BFDH00", head.number);
    set("SYKSBH", head.department);
    set("BFDBZ0", QStringLiteral("1"));
    set("SYBMQZ", head.headName);
    set("CWBMQZ", head.acceptorName);
    set("BFRQ00", date);
    set("CZRQ00", date);
    set("SYBMRQ", date);
    set("CWBMRQ", date);
    set("JBR000", head.headNumber);
    set("CZY000", head.acceptorNumber);
    set("SYBMYJ", head.departmentOpinion);
    set("CWBM00", head.financeOpinion);
    set("BFHYE0", 0);
    set("HSJE00", 0);
}

void clearAsset(Query &rows)
{
    NumberedRows::clearAsset(rows);
    // Status and BFHYE0 are restored after the base clears the row, so a cleared row still saves
    // as entered with zero.
    rows.FieldByName(QStringLiteral("BFDBZ0")).SetValue(QStringLiteral("1"));
    rows.FieldByName(QStringLiteral("BFHYE0")).SetValue(0);
}

NumberedRows::AssetSource assetSource()
{
    // The view vm_SB_BFDA00 with SSBM00 as its department field.
    return {QStringLiteral("vm_SB_BFDA00"), QStringLiteral("SSBM00"),
            LookupEdits::lookupFields({
                {"DAH000", "卡片号", 100, true},
                {"SBMC00", "资产名称", 140, true},
                {"GG0000", "规格", 80, true},
                {"XH0000", "型号", 80, true},
                {"YZ0000", "原值", 80, true},
                {"SBBH00", "编码", 80, false},
                {"PYSM00", "拼音码", 60, false},
                {"WBSM00", "五笔码", 60, false},
                {"DAXXID", "档案号", 40, false},
                {"DJ0000", "单价", 60, false},
                {"SL0000", "数量", 40, false},
                {"RZRQ00", "入账日期", 70, false},
                {"JLDW00", "单位", 40, false},
            })};
}

Asset assetOfLookup(const QStringList &chosen)
{
    Asset asset;
    // A shorter result list gives a default Asset, with every field empty.
    if (chosen.size() < kAssetResults)
        return asset;
    asset.id = chosen.at(kId);
    asset.card = chosen.at(kCard);
    asset.name = chosen.at(kName);
    asset.specification = chosen.at(kSpecification);
    asset.model = chosen.at(kModel);
    asset.price = chosen.at(kPrice);
    asset.value = chosen.at(kValue);
    asset.quantity = chosen.at(kQuantity);
    asset.entered = chosen.at(kEntered);
    asset.unit = chosen.at(kUnit);
    return asset;
}

BoundStatement cardRange(const QString &first, const QString &last, const QVariant &department, int store)
{
    return NumberedRows::cardRange(assetSource(), first, last, department, store);
}

Asset assetOfRow(Query &assets)
{
    Asset asset = NumberedRows::assetOfRow(assets);
    // The base row reader is followed by the original value from YZ0000.
    asset.value = assets.FieldByName(QStringLiteral("YZ0000")).Value();
    return asset;
}

bool yearAllowed(const QDate &scrapDate, const QString &ruleSwitch, int serverYear)
{
    // With any switch value other than "Y" every date passes. With "Y", a scrap year one below the
    // server year returns false.
    return ruleSwitch != QLatin1String("Y") || scrapDate.year() == serverYear;
}

int LockEnteredDocument(const QString &number, int store)
{
    // Updating BFDBZ0 to itself leaves the data unchanged but takes row locks on the entered rows
    // of the number. The result is whatever execOnDocument returns.
    return NumberedRows::execOnDocument(QStringLiteral("update SB_BF0000 set BFDBZ0 = BFDBZ0") +
                                            QString::fromUtf8(kEnteredDocument),
                                        QStringLiteral("BFDH00"), number, store);
}

int DeleteEnteredDocument(const QString &number, int store)
{
    // Shares the same entered-and-store condition, so a reviewed document or another store's
    // document is not deleted.
    return NumberedRows::execOnDocument(QStringLiteral("delete SB_BF0000") +
                                            QString::fromUtf8(kEnteredDocument),
                                        QStringLiteral("BFDH00"), number, store);
}

} // namespace ScrapEntry
