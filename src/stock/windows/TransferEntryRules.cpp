/*
 * Builds and runs the statements behind the transfer entry window's rows of SB_DB0000, where one
 * document is every row sharing a DBDH00. setLineStatements gives the cached grid its insert,
 * change and delete statements, each matching only rows still marked '1'. putAsset and clearAsset
 * fill or empty the current row. They leave the asset part to NumberedRows and write the head
 * fields here. The lookup and the card range both give Asset values through assetOfLookup and
 * assetOfRow. writeHeadToRows, lockEnteredDocument and deleteEnteredDocument act on a whole
 * document number, narrowed by kRowsOfStore to the login store.
 */
#include "TransferEntryRules.h"

#include "CellLookup.h"
#include "DbError.h"
#include "Query.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UpdateSql.h"

namespace TransferEntry {

namespace {

// The asset lookup's columns, in result order.
enum TransferAssetResult {
    // Each constant is a position in the field list that assetSource passes to lookupFields, so
    // both orders must change together.
    kTaName,
    kTaCard,
    kTaSpecification,
    kTaModel,
    kTaQuantity,
    kTaUnit,
    kTaPrice,
    kTaPinyin,
    kTaWubi,
    kTaId,
    kTaAssetName,
    kTaContract,
    kTaInvoice,
    kTaInvoiceDate,
    kTaSupplier,
    kTaAccessories,
    kTaReceiptLine,
    kTaDeptName,
    kTaEntered,
    kTaKeeper,
    kTaDept,
    // The column count, 21. assetOfLookup turns a shorter list into an empty Asset.
    kTaResults
};

// The rows of a document of the store: the document's own store, found through the documents' view,
// whatever store issued the cards its rows name.
const char *const kRowsOfStore =
    " and exists (select 1 from vw_SB_DB0000 v where v.DBDH00 = :DBDH00 and v.CKBH00 = :CKBH00)";

} // namespace

// DBID00 comes from a sequence in the insert, so ordering by it lists the rows in the order they
// were first saved.
QString lineSelectSql()
{
    return QStringLiteral("select * from VW_SB_DBMX00 where DBDH00=:NUMBER and CKBH00=:CKBH00 "
                          "and DBLRR0=:LRR000 order by DBID00");
}

void setLineStatements(UpdateSql &update)
{
    // The insert selects from dual under a not-exists test. If any row with the same number has a
    // status other than '1', no row is inserted and InsertRefusal is shown. The status '1' is
    // written as a literal, so a new row always starts entered, whatever the grid holds.
    update.InsertSQL = QStringLiteral(
        "insert into SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, YBGR00, XBGR00, YKSFZR, XKSFZR, "
        "DBYY00, DBLRR0, DBLRRQ, DBLRSJ, DBDBZ0) "
        "select SQ_SB_DB0000_DBID00.NEXTVAL, :DBDH00, :DAXXID, :YKSBH0, :XKSBH0, :YBGR00, :XBGR00, "
        ":YKSFZR, :XKSFZR, :DBYY00, :DBLRR0, :DBLRRQ, :DBLRSJ, '1' from dual "
        "where not exists (select 1 from SB_DB0000 where DBDH00 = :DBDH00 and DBDBZ0 <> '1')");
    // Matching on OLD_DBID00 together with DBDBZ0 = '1' means a row already posted or deleted by
    // another workstation changes nothing.
    update.ModifySQL = QStringLiteral(
        "update SB_DB0000 set DBDH00 = :DBDH00, DAXXID = :DAXXID, YKSBH0 = :YKSBH0, XKSBH0 = :XKSBH0, "
        "YBGR00 = :YBGR00, XBGR00 = :XBGR00, YKSFZR = :YKSFZR, XKSFZR = :XKSFZR, DBYY00 = :DBYY00, "
        "DBLRR0 = :DBLRR0, DBLRRQ = :DBLRRQ, DBLRSJ = :DBLRSJ "
        "where DBID00 = :OLD_DBID00 and DBDBZ0 = '1'");
    update.DeleteSQL = QStringLiteral("delete from SB_DB0000 where DBID00 = :OLD_DBID00 and DBDBZ0 = '1'");
    update.InsertRefusal = QStringLiteral("该调拨单号已被另一张已审核的调拨单使用，数据没有保存。"
                                          "请取消后重新增加调拨单。");
    update.ModifyRefusal =
        QStringLiteral("该调拨单已被其他工作站修改、删除或审核，数据没有保存。请取消后重试。");
    // A delete that matches no row is refused with the same text as a change.
    update.DeleteRefusal = update.ModifyRefusal;
}

namespace {

// The asset's present value, read from its record: the lookup's view gives only the unit price.
QVariant presentValue(const QVariant &asset)
{
    // When YZ0000 is null, the value falls back to unit price times quantity, for example 1200.00
    // x 2 = 2400.00. An unknown DAXXID gives a null QVariant.
    Query value(frmDB->DBHis.get());
    value.SetSQL(
        QStringLiteral("select nvl(YZ0000, DJ0000 * SL0000) YZ0000 from SB_DA0000 where DAXXID=:DAXXID"));
    value.setParam(QStringLiteral("DAXXID"), asset);
    value.Open();
    return value.IsEmpty() ? QVariant() : value.FieldByName(QStringLiteral("YZ0000")).Value();
}

} // namespace

// NumberedRows writes the asset part first, using the value from presentValue. The head fields
// then overwrite this row's own columns, and DBDBZ0 is set to '1' so the change statements still
// match the row.
void putAsset(Query &rows, const Asset &asset, const Head &head, bool fromRange)
{
    NumberedRows::putAsset(rows, asset, presentValue(asset.id));
    auto set = [&rows](const char *field, const QVariant &value) {
        rows.FieldByName(QLatin1String(field)).SetValue(value);
    };
    set("DBDH00", head.number);
    set("YKSBH0", fromRange ? head.outDept : asset.dept);
    set("YBGR00", asset.keeper);
    set("YKSFZR", head.outHead);
    set("XKSBH0", head.inDept);
    set("XBGR00", head.keeper);
    set("XKSFZR", head.inHead);
    set("DBYY00", head.reason);
    set("DBLRR0", head.user);
    set("DBLRRQ", head.entered.date().toString(QStringLiteral("yyyyMMdd")));
    set("DBLRSJ", head.entered.time().toString(QStringLiteral("HH:mm:ss")));
    set("DBDBZ0", QStringLiteral("1"));
}

// Only the asset-specific out department and old keeper are emptied; the head fields stay. DBLRR0
// is set to 0 rather than cleared, and the status stays '1'.
void clearAsset(Query &rows)
{
    NumberedRows::clearAsset(rows);
    for (const char *field : {"YKSBH0", "YBGR00"})
        rows.FieldByName(QLatin1String(field)).Clear();
    rows.FieldByName(QStringLiteral("DBLRR0")).SetValue(0);
    rows.FieldByName(QStringLiteral("DBDBZ0")).SetValue(QStringLiteral("1"));
}

// The view's rows are filtered by CFDD00. The field order here fixes the column positions that
// TransferAssetResult reads.
NumberedRows::AssetSource assetSource()
{
    return {QStringLiteral("vw_SB_DBDA00"), QStringLiteral("CFDD00"),
            LookupEdits::lookupFields({
                {"SBMC00", "资产名称", 140, true}, {"DAH000", "卡片号", 100, true},
                {"GG0000", "规格", 80, true},      {"XH0000", "型号", 80, true},
                {"SL0000", "数量", 40, true},      {"JLDW00", "单位", 40, true},
                {"DJ0000", "单价", 70, true},      {"PYSM00", "拼音码", 60, false},
                {"WBSM00", "五笔码", 60, false},   {"DAXXID", "档案号", 40, false},
                {"SBID00", "设备号", 40, false},   {"HTH000", "合同号", 60, false},
                {"FPH000", "发票号", 60, false},   {"FPRQ00", "发票日期", 60, false},
                {"GHDWID", "供货商", 40, false},   {"FJBZ00", "附件", 30, false},
                {"RCMXID", "入库明细", 40, false}, {"BMMC00", "使用科室", 80, true},
                {"RZRQ00", "入账日期", 70, false}, {"BGR000", "保管人", 40, false},
                {"SSBM00", "科室号", 40, false},
            })};
}

// Only the fields an Asset carries are taken. Contract, invoice, supplier and the other lookup
// columns are ignored.
Asset assetOfLookup(const QStringList &chosen)
{
    Asset asset;
    if (chosen.size() < kTaResults)
        return asset;
    asset.id = chosen.at(kTaId);
    asset.card = chosen.at(kTaCard);
    asset.name = chosen.at(kTaName);
    asset.specification = chosen.at(kTaSpecification);
    asset.model = chosen.at(kTaModel);
    asset.price = chosen.at(kTaPrice);
    asset.quantity = chosen.at(kTaQuantity);
    asset.unit = chosen.at(kTaUnit);
    asset.entered = chosen.at(kTaEntered);
    asset.dept = chosen.at(kTaDept);
    asset.keeper = chosen.at(kTaKeeper);
    return asset;
}

// The range uses this window's view and department column through the shared NumberedRows query.
BoundStatement cardRange(const QString &first, const QString &last, const QVariant &outDept, int store)
{
    return NumberedRows::cardRange(assetSource(), first, last, outDept, store);
}

// This adds the department (SSBM00) and keeper (BGR000) to the fields NumberedRows reads.
Asset assetOfRow(Query &assets)
{
    Asset asset = NumberedRows::assetOfRow(assets);
    asset.dept = assets.FieldByName(QStringLiteral("SSBM00")).Value();
    asset.keeper = assets.FieldByName(QStringLiteral("BGR000")).Value();
    return asset;
}

// The document's rows in the store are counted first, whatever their status. The update then
// touches only rows still '1'. For example, with 5 rows and one posted meanwhile, 4 are updated,
// which is less than 5, so DbError is raised. The number is trimmed the same way for both
// statements. YKSBH0 and YBGR00 are per asset, so they are not rewritten.
int writeHeadToRows(const Head &head, int store)
{
    const QString number = TextUtil::delphiTrim(head.number);
    const QString ofDocument = QStringLiteral(" where DBDH00 = :DBDH00") + QString::fromUtf8(kRowsOfStore);
    Query count(frmDB->DBHis.get());
    count.SetSQL(QStringLiteral("select count(*) from SB_DB0000") + ofDocument);
    count.setParam(QStringLiteral("DBDH00"), number);
    count.setParam(QStringLiteral("CKBH00"), store);
    count.Open();
    const int rows = int(count.Fields(0).AsInteger());
    // The shared command query is closed before its SQL is replaced.
    Query &query = *frmDB->qryCmd;
    query.Close();
    query.SetSQL(QStringLiteral("update SB_DB0000 set XKSBH0 = :XKSBH0, DBYY00 = :DBYY00, DBLRRQ = :DBLRRQ, "
                                "DBLRSJ = :DBLRSJ, XBGR00 = :XBGR00, YKSFZR = :YKSFZR, XKSFZR = :XKSFZR, "
                                "DBLRR0 = :DBLRR0") +
                 ofDocument + QStringLiteral(" and DBDBZ0 = '1'"));
    query.setParam(QStringLiteral("XKSBH0"), head.inDept);
    query.setParam(QStringLiteral("DBYY00"), head.reason);
    query.setParam(QStringLiteral("DBLRRQ"), head.entered.date().toString(QStringLiteral("yyyyMMdd")));
    query.setParam(QStringLiteral("DBLRSJ"), head.entered.time().toString(QStringLiteral("HH:mm:ss")));
    query.setParam(QStringLiteral("XBGR00"), head.keeper);
    query.setParam(QStringLiteral("YKSFZR"), head.outHead);
    query.setParam(QStringLiteral("XKSFZR"), head.inHead);
    query.setParam(QStringLiteral("DBLRR0"), head.user);
    query.setParam(QStringLiteral("DBDH00"), number);
    query.setParam(QStringLiteral("CKBH00"), store);
    query.ExecSQL();
    // A row of the document no longer entered keeps its old head: the save must not stand.
    if (query.RowsAffected() < rows)
        throw DbError(QStringLiteral("该调拨单已被其他工作站审核，数据没有保存。请取消后重试。"),
                      query.SQL());
    return query.RowsAffected();
}

// The update sets DBDBZ0 to itself. It changes no data but takes row locks on the entered rows.
int lockEnteredDocument(const QString &number, int store)
{
    return NumberedRows::execOnDocument(
        QStringLiteral("update SB_DB0000 set DBDBZ0 = DBDBZ0 where DBDH00 = :DBDH00 and DBDBZ0 = '1'") +
            QString::fromUtf8(kRowsOfStore),
        QStringLiteral("DBDH00"), number, store);
}

// Rows already posted are not matched, so a posted document deletes nothing and the function
// returns 0.
int deleteEnteredDocument(const QString &number, int store)
{
    return NumberedRows::execOnDocument(
        QStringLiteral("delete SB_DB0000 where DBDH00 = :DBDH00 and DBDBZ0 = '1'") +
            QString::fromUtf8(kRowsOfStore),
        QStringLiteral("DBDH00"), number, store);
}

} // namespace TransferEntry
