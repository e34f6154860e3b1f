/*
 * Edits the asset-name catalogue BM_SBBM00 in place in a grid, with the add, delete and option
 * buttons hidden. As the cursor moves, the name of the current row is remembered. Saving posts the
 * grid and writes it through ApplyInUnitOfWork together with a check that no changed code is held
 * by another entry. It then reloads the list and puts the cursor back on the row with the
 * remembered name.
 */
#include "UnitZIZI_ZCPM00_ZD0000_EDIT.h"

#include "DataGrid.h"
#include "DbError.h"
#include "GridFilter.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "MasterDataSupport.h"
#include "Query.h"
#include "TextUtil.h"
#include "UnitPrintGrid.h"
#include "UpdateSql.h"

#include <exception>

namespace {

// A code changed in the grid must not be held by another entry: the catalogue's tree and the
// asset records go by it.
void checkChangedCodes(HisConnection &db, const Query &rows)
{
    const int code = rows.fieldIndex(QStringLiteral("SBBH00"));
    const int id = rows.fieldIndex(QStringLiteral("SBID00"));
    Query query(&db);
    query.SetSQL(QStringLiteral("select SBID00 from BM_SBBM00 where SBBH00=:SBBH00 and SBID00<>:SBID00"));
    for (int r = 0; r < rows.RecordCount(); ++r) {
        // Rows that are not modified, or whose code text is unchanged, are skipped, so editing
        // only a name costs no query.
        if (rows.rowStatus(r) != Query::RowStatus::Modified ||
            Field::valueText(rows.value(r, code)) == Field::valueText(rows.oldValue(r, code)))
            continue;
        query.setParam(QStringLiteral("SBBH00"), rows.value(r, code));
        // The row's old SBID00 leaves the row itself out. Changing 0101 to 0102 fails only if an
        // entry with another id already holds 0102, and the message names that entry's SBID00.
        query.setParam(QStringLiteral("SBID00"), rows.oldValue(r, id));
        query.Open();
        if (!query.IsEmpty())
            throw DbError(
                QStringLiteral("编码[%1]已被设备号%2使用")
                    .arg(Field::valueText(rows.value(r, code)), Field::valueText(query.value(0, 0))));
        // Closed so the next row's Open runs with that row's parameters.
        query.Close();
    }
}

} // namespace

TfrmZIZI_ZCPM00_ZD0000_EDIT::TfrmZIZI_ZCPM00_ZD0000_EDIT(QWidget *parent) : GridMaintenanceForm(parent)
{
    setWindowTitle(QStringLiteral("资产品名修改"));
    CodeSeries = QStringLiteral("BM_SBBM00");
    for (QToolButton *b : {BtnAdd, BtnDelete, BtnOption})
        SetButtonShown(b, false);
    // Keyed on OLD_SBID00, the id as loaded, so the row is found whatever was edited in the grid.
    UpdateSQL1->ModifySQL = QStringLiteral(
        "update BM_SBBM00 set SBBH00=:SBBH00,SBMC00=:SBMC00,SBGFMC=:SBGFMC,PYSM00=:PYSM00,WBSM00=:WBSM00,"
        "GJBM00=:GJBM00,JLDW00=:JLDW00,ZJBZ00=:ZJBZ00,SYLX00=:SYLX00,SBLBID=:SBLBID,TJLBID=:TJLBID,SFYX00=:"
        "SFYX00"
        " where SBID00=:OLD_SBID00");
    // Hidden columns keep their fields among the grid's columns without showing them.
    auto hidden = [](const char *field, const char *title) {
        GridColumn c(QLatin1String(field), QString::fromUtf8(title), 60);
        c.visible = false;
        return c;
    };
    DBGridEh1->setColumns({GridColumn(QStringLiteral("SBBH00"), QStringLiteral("设备编码"), 100),
                           GridColumn(QStringLiteral("SBMC00"), QStringLiteral("设备名称"), 160),
                           GridColumn(QStringLiteral("SBGFMC"), QStringLiteral("标准名称"), 160),
                           GridColumn(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 80),
                           GridColumn(QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 80),
                           GridColumn(QStringLiteral("JLDW00"), QStringLiteral("计量单位"), 60),
                           GridColumn(QStringLiteral("SYLX00"), QStringLiteral("使用年限"), 60),
                           GridColumn(QStringLiteral("SFYX00"), QStringLiteral("有效标志"), 60),
                           hidden("SBLBID", "设备类别"), hidden("TJLBID", "统计类别"),
                           hidden("SBID00", "设备号"), hidden("GJBM00", "国家编码"),
                           hidden("ZJBZ00", "增加标志")});
    DBGridEh1->setToolTip(QStringLiteral("查询系统标志时，请用\"1\"表示系统 \"0\"表示用户自定义"));
    new MasterData::InputCodesFollower(Query1, QStringLiteral("SBMC00"), QStringLiteral("PYSM00"),
                                       QStringLiteral("WBSM00"), this);
    // A negative RecNo means there is no current row, and the name remembered before is kept.
    connect(Query1, &Query::currentChanged, this, [this] {
        if (Query1->RecNo() >= 0)
            FLastName = RowText(QStringLiteral("SBMC00"));
    });
    FinishLayout();
    SetMode(ModeBrowse);
}

void TfrmZIZI_ZCPM00_ZD0000_EDIT::BtnSaveClick()
{
    // Takes the value still in the cell editor into the row, so it is part of what Post writes.
    CommitGridEditor();
    try {
        Query1->Post();
        // The code check runs in the unit of work's callback. Its DbError therefore lands in the
        // catch below like a failed write, and the list is not reloaded.
        ApplyInUnitOfWork([this](HisConnection &db) { checkChangedCodes(db, *Query1); });
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), QStringLiteral("保存时失败！") + e.message(), e.sql());
        return;
    }
    BtnRefreshClick();
}

void TfrmZIZI_ZCPM00_ZD0000_EDIT::BtnRefreshClick()
{
    // Copied before the reload, which may move the current row and so overwrite FLastName.
    const QString name = FLastName;
    Filter->ClearFilter();
    try {
        LoadList();
        const int column = Query1->fieldIndex(QStringLiteral("SBMC00"));
        for (int r = 0; r < Query1->RecordCount(); ++r) {
            // The match ignores case, and the first match in SBBH00 order wins. With no match, the
            // cursor stays where LoadList left it.
            if (Field::valueText(Query1->value(r, column)).compare(name, Qt::CaseInsensitive) == 0) {
                Query1->MoveTo(r);
                break;
            }
        }
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetMode(ModeBrowse);
}

void TfrmZIZI_ZCPM00_ZD0000_EDIT::BtnFindClick()
{
    try {
        // Any std::exception from the base search, DbError included, is shown as an unsupported
        // operation.
        GridMaintenanceForm::BtnFindClick();
    } catch (const std::exception &) {
        ShowError(QStringLiteral("不支持该操作！"));
    }
}

void TfrmZIZI_ZCPM00_ZD0000_EDIT::BtnPrintClick()
{
    PrintGrid(DBGridEh1, QStringLiteral("设备编码字典"), QString(), QString(), QString());
}
