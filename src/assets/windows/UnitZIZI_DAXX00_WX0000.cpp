/*
 * Shows and edits the repairs of one asset record. The list window opens the repairs for m_record
 * and reloads a read-only grid with the parts of the current repair whenever the list opens or its
 * current row changes. Add, edit and delete all run the TfrmZIZI_DAXX00_ZLWX00 dialog, filling its
 * hidden ids and, for edit and delete, its fields from the current row. The dialog keeps its parts
 * in a cached Query edited in SGrid, with a lookup over the name cell that picks either catalogue
 * entries or asset cards. On save the dialog checks times, then costs, then part numbers, and
 * passes one Repair holding every part to RepairRules::save.
 */
#include "UnitZIZI_DAXX00_WX0000.h"
#include "DateEdit.h"

#include "AssetFormKit.h"
#include "AssetRecordRules.h"
#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysUserParams.h"
#include "UnitMessage.h"
#include "OracleFunctions.h"
#include "AmountInput.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Column order matters: the catalogue branch of the parts lookup reads chosen values by position,
// so index 1 is SBMC00, 4 is JLDW00 and 8 is SBID00.
const QList<LookupEdits::LookupColumn> kCatalogueFields = {
    {"SBBH00", "编码", 90, true},    {"SBMC00", "名称", 140, true},     {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false}, {"JLDW00", "单位", 40, true},      {"SYLX00", "年限", 40, false},
    {"SBLBID", "类别", 40, false},   {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};
// The card branch of the parts lookup copies by position from this order. For example, SBID00 is
// index 9 and DAXXID is index 10, which is what the from[] table in the constructor relies on.
const QList<LookupEdits::LookupColumn> kCardFields = {
    {"DAH000", "卡片号", 90, true},  {"SBMC00", "名称", 140, true}, {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false}, {"JLDW00", "单位", 40, true},  {"SYNX00", "年限", 40, false},
    {"DJ0000", "单价", 60, true},    {"GG0000", "规格", 60, true},  {"XH0000", "型号", 60, true},
    {"SBID00", "编号", 40, false},   {"DAXXID", "档案", 40, false}, {"SL0000", "数量", 40, false},
};
// Index 4 here, CJID00, is the value the outside-repairer edit stores in edWXCJBH when it is left.
const QList<LookupEdits::LookupColumn> kRepairerFields = {
    {"CJMC00", "名称", 140, true},   {"CJBH00", "编码", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false}, {"CJID00", "编号", 40, false},
};
// The nine columns of one part row, in the order a RepairRules::Part is built in Parts().
// DeleteGridRow and the card lookup also walk this list.
const char *const kPartFields[] = {"SBID00", "SBMC00", "GG0000", "XH0000", "JLDW00",
                                   "SL0000", "DJ0000", "DAH000", "DAXXID"};

QDateEdit *dateEdit(QWidget *parent)
{
    auto *edit = new DateEdit(parent);
    return edit;
}

QTimeEdit *timeEdit(QWidget *parent)
{
    auto *edit = new TimeEdit(parent);
    // Matches the "HH:mm:ss" text that openRepair parses and that BtnSaveClick writes, so a stored
    // time round-trips unchanged.
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}

// Returns the text of a named field in a given row of a query, or an empty string when the query
// has no such column.
QString cell(const Query &query, int row, const char *field)
{
    const int column = query.fieldIndex(QLatin1String(field));
    return column < 0 ? QString() : Field::valueText(query.value(row, column));
}

} // namespace

TfrmZIZI_DAXX00_WX0000::TfrmZIZI_DAXX00_WX0000(QWidget *parent)
    : AssetEventList(QStringLiteral("frmZIZI_DAXX00_WX0000"), QStringLiteral("固定资产维修处理"),
                     QStringLiteral("维修记录列表:"), parent)
{
    setHeaderColumns(4);
    edSYBMMC = addHeaderField(QStringLiteral("edSYBMMC"), QStringLiteral("使用部门"));
    edDAH000 = addHeaderField(QStringLiteral("edDAH000"), QStringLiteral("卡片号"));
    edZCMC00 = addHeaderField(QStringLiteral("edZCMC00"), QStringLiteral("资产名称"));
    edGG0000 = addHeaderField(QStringLiteral("edGG0000"), QStringLiteral("规格"));
    edXH0000 = addHeaderField(QStringLiteral("edXH0000"), QStringLiteral("型号"));
    edJLDW00 = addHeaderField(QStringLiteral("edJLDW00"), QStringLiteral("计量单位"));
    edYZ0000 = addHeaderField(QStringLiteral("edYZ0000"), QStringLiteral("原值"));
    edSYNX00 = addHeaderField(QStringLiteral("edSYNX00"), QStringLiteral("使用年限"));
    edSYZT00 = addHeaderField(QStringLiteral("edSYZT00"), QStringLiteral("使用状态"));
    edZCLBMC = addHeaderField(QStringLiteral("edZCLBMC"), QStringLiteral("资产类别"));
    edFPH000 = addHeaderField(QStringLiteral("edFPH000"), QStringLiteral("发票号"));
    edSYBMBM = addHiddenField(QStringLiteral("edSYBMBM"));
    DBGridEh1->setColumns(
        {AssetEventColumn("SXRQ00", "送修日期", 70), AssetEventColumn("SXSJ00", "送修时间", 60),
         AssetEventColumn("SXYY00", "送修原因", 100), AssetEventColumn("XFRQ00", "修复日期", 70),
         AssetEventColumn("XFSJ00", "修复时间", 60), AssetEventColumn("WXQK00", "维修情况", 100),
         AssetEventColumn("WXR000", "维修人", 60), AssetEventColumn("ZXJE00", "自修金额", 70, "0.00"),
         AssetEventColumn("BMMC00", "自修科室", 80), AssetEventColumn("WXJE00", "外修金额", 70, "0.00"),
         AssetEventColumn("CJMC00", "外修单位", 100), AssetEventColumn("HXCS00", "返修次数", 50),
         AssetEventColumn("BZ0000", "备注", 100)});
    // A second query and grid, placed under the repair list, show the parts of the repair under
    // the cursor. They are only read here; parts are changed in the dialog.
    auto *partsTitle = new QLabel(QStringLiteral("维修配件使用情况:"), this);
    m_parts = new Query(nullptr, this);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(m_parts);
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns(
        {AssetEventColumn("SBMC00", "资产名称", 120), AssetEventColumn("GG0000", "规格", 80),
         AssetEventColumn("XH0000", "型号", 80), AssetEventColumn("JLDW00", "单位", 50),
         AssetEventColumn("DJ0000", "单价", 70, "0.00"), AssetEventColumn("SL0000", "数量", 50),
         AssetEventColumn("ZJE000", "金额", 80, "0.00"), AssetEventColumn("DAH000", "卡片号", 90)});
    // The parts title and grid go right after the repair grid. If the window's layout is not a
    // QVBoxLayout they are not placed in any layout.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout())) {
        const int at = box->indexOf(DBGridEh1) + 1;
        box->insertWidget(at, partsTitle);
        box->insertWidget(at + 1, DBGrid1);
    }
    BtnAdd = addButton(QStringLiteral("BtnAdd"), QStringLiteral("增加(&A)"));
    BtnDelete = addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除(&D)"));
    BtnEdit = addButton(QStringLiteral("BtnEdit"), QStringLiteral("修改(&E)"));
    BtnExit = addButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    setRowButtons({BtnEdit, BtnDelete});
    BtnEdit->setEnabled(false);
    BtnDelete->setEnabled(false);
    // Each move in the repair list reloads the parts grid for the new current repair.
    connect(query(), &Query::currentChanged, this, &TfrmZIZI_DAXX00_WX0000::showParts);
    connect(BtnAdd, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_WX0000::BtnAddClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_WX0000::BtnEditClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_WX0000::BtnDeleteClick);
    // Exit closes the window through reject.
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmZIZI_DAXX00_WX0000::SetRecord(qint64 record)
{
    // The record id must be stored before RefreshList, because the list query's lvDAXXID parameter
    // is taken from m_record.
    m_record = record;
    RefreshList();
}

void TfrmZIZI_DAXX00_WX0000::RefreshList()
{
    openList(RepairRules::listSql(), {{QStringLiteral("lvDAXXID"), m_record}});
}

void TfrmZIZI_DAXX00_WX0000::listOpened()
{
    // Refreshes the parts grid after each list open, because the current repair may differ from
    // the one shown before.
    showParts();
}

void TfrmZIZI_DAXX00_WX0000::showParts()
{
    try {
        m_parts->Close();
        m_parts->SetSQL(RepairRules::partsSql());
        // When the repair list is empty, 0 is passed as the repair id in place of a current
        // WXID00.
        m_parts->setParam(QStringLiteral("lvWXID00"),
                          hasRows() ? currentValue(QStringLiteral("WXID00")) : QVariant(0));
        m_parts->Open();
    } catch (const DbError &e) {
        // A database error is shown to the user, and the parts grid stays closed.
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void TfrmZIZI_DAXX00_WX0000::BtnAddClick()
{
    TfrmZIZI_DAXX00_ZLWX00 dialog(this);
    dialog.SetMode(QStringLiteral("添加"));
    // A new repair starts with id 0. The dialog also receives the record id and the using
    // department's code from the hidden header field.
    dialog.edWXID00->setText(QStringLiteral("0"));
    dialog.edDAXXID->setText(QString::number(m_record));
    dialog.edSYBMBH->setText(edSYBMBM->text());
    runDialog(dialog);
}

void TfrmZIZI_DAXX00_WX0000::BtnEditClick()
{
    openRepair(QStringLiteral("修改"));
}

void TfrmZIZI_DAXX00_WX0000::BtnDeleteClick()
{
    openRepair(QStringLiteral("删除"));
}

void TfrmZIZI_DAXX00_WX0000::openRepair(const QString &mode)
{
    // Returns without doing anything when the list has no current repair to edit or delete.
    if (!hasRows())
        return;
    auto text = [this](const char *field) { return Field::valueText(currentValue(QLatin1String(field))); };
    TfrmZIZI_DAXX00_ZLWX00 dialog(this);
    // The repair id is set before SetMode, because SetMode reads edWXID00 to load this repair's
    // parts.
    dialog.edWXID00->setText(text("WXID00"));
    dialog.SetMode(mode);
    dialog.edDAXXID->setText(QString::number(m_record));
    dialog.edSYBMBH->setText(edSYBMBM->text());
    // Dates are stored as yyyyMMdd text and times as HH:mm:ss, and both are trimmed before
    // parsing.
    dialog.edSXRQ00->setDate(QDate::fromString(text("SXRQ00").trimmed(), QStringLiteral("yyyyMMdd")));
    dialog.edSXSJ00->setTime(QTime::fromString(text("SXSJ00").trimmed(), QStringLiteral("HH:mm:ss")));
    dialog.edXFRQ00->setDate(QDate::fromString(text("XFRQ00").trimmed(), QStringLiteral("yyyyMMdd")));
    dialog.edXFSJ00->setTime(QTime::fromString(text("XFSJ00").trimmed(), QStringLiteral("HH:mm:ss")));
    dialog.edSXYY00->setText(text("SXYY00"));
    // Several list columns go to fields of other names: WXQK00 to edXFQK00, HXCS00 to edFXCS00,
    // ZXKS00 to the hidden department id edZXKSBH and BMMC00 to its visible name.
    dialog.edXFQK00->setText(text("WXQK00"));
    dialog.edZXKSBH->setText(text("ZXKS00"));
    dialog.edZXKS00->setText(text("BMMC00"));
    dialog.edZXJE00->setText(text("ZXJE00"));
    dialog.edWXR000->setText(text("WXR000"));
    dialog.edFXCS00->setText(text("HXCS00"));
    // The outside repairer arrives the same way, as an id (WXDWID) for the hidden edWXCJBH and a
    // name (CJMC00) for the visible edit.
    dialog.edWXCJBH->setText(text("WXDWID"));
    dialog.edWXCJ00->setText(text("CJMC00"));
    dialog.edWXJE00->setText(text("WXJE00"));
    dialog.edBZ0000->setText(text("BZ0000"));
    runDialog(dialog);
}

// --- TfrmZIZI_DAXX00_ZLWX00 ------------------------------------------------------------------------

TfrmZIZI_DAXX00_ZLWX00::TfrmZIZI_DAXX00_ZLWX00(QWidget *parent)
    : AssetEventDialog(QStringLiteral("frmZIZI_DAXX00_ZLWX00"), QStringLiteral("维修信息登记"), parent)
{
    // The visible fields are laid out three to a row. Hidden fields carry the ids that
    // BtnSaveClick sends to the database.
    setFieldColumns(3);
    edSXRQ00 = addField(QStringLiteral("edSXRQ00"), QStringLiteral("送修日期"), dateEdit(this));
    edSXSJ00 = addField(QStringLiteral("edSXSJ00"), QStringLiteral("送修时间"), timeEdit(this));
    edSXYY00 = addField(QStringLiteral("edSXYY00"), QStringLiteral("送修原因"), new QLineEdit(this));
    edXFRQ00 = addField(QStringLiteral("edXFRQ00"), QStringLiteral("修复日期"), dateEdit(this));
    edXFSJ00 = addField(QStringLiteral("edXFSJ00"), QStringLiteral("修复时间"), timeEdit(this));
    edXFQK00 = addField(QStringLiteral("edXFQK00"), QStringLiteral("修复情况"), new QLineEdit(this));
    edWXR000 = addField(QStringLiteral("edWXR000"), QStringLiteral("维修人"), new TInputEditBDE(this));
    LookupEdits::setUpEmployeeLookup(edWXR000);
    edZXJE00 = addField(QStringLiteral("edZXJE00"), QStringLiteral("自修金额"), new QLineEdit(this));
    edZXKS00 = addField(QStringLiteral("edZXKS00"), QStringLiteral("自修科室"), new TInputEditBDE(this));
    LookupEdits::setUpLookup(edZXKS00, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    edWXJE00 = addField(QStringLiteral("edWXJE00"), QStringLiteral("外修金额"), new QLineEdit(this));
    edWXCJ00 = addField(QStringLiteral("edWXCJ00"), QStringLiteral("外修厂家"), new TInputEditBDE(this));
    LookupEdits::setUpLookup(edWXCJ00, QStringLiteral("VW_SB_CJ0000"),
                             LookupEdits::lookupFields(kRepairerFields), QStringLiteral("CJBH00"),
                             QStringLiteral("CJMC00"));
    edFXCS00 = addField(QStringLiteral("edFXCS00"), QStringLiteral("返修次数"), new QLineEdit(this));
    edBZ0000 = addField(QStringLiteral("edBZ0000"), QStringLiteral("备注"), new QLineEdit(this));
    edWXID00 = addHiddenField(QStringLiteral("edWXID00"));
    edDAXXID = addHiddenField(QStringLiteral("edDAXXID"));
    edSYBMBH = addHiddenField(QStringLiteral("edSYBMBH"));
    edZXKSBH = addHiddenField(QStringLiteral("edZXKSBH"));
    edWXCJBH = addHiddenField(QStringLiteral("edWXCJBH"));
    // the costs take every amount the system keeps, and what they cannot take is refused by name
    AmountInput::accept(edZXJE00, QStringLiteral("自修金额"));
    AmountInput::accept(edWXJE00, QStringLiteral("外修金额"));
    // The re-repair count accepts numbers only, and a blank count becomes "0" on save.
    AssetFormKit::acceptNumbers(edFXCS00, false, false);
    // On leaving the department edit, its id is taken from column 4 of the chosen row. If no row
    // was chosen and the text is blank, the old id is cleared. If no row was chosen and text
    // remains, the old id is kept.
    AssetFormKit::onLeave(edZXKS00, [this] {
        if (edZXKS00->ResultList.size() > 4)
            edZXKSBH->setText(edZXKS00->ResultList.value(4));
        else if (AssetRecordRules::isBlank(edZXKS00->text()))
            edZXKSBH->clear();
    });
    // Same rule for the outside repairer. Here column 4 of kRepairerFields is CJID00.
    AssetFormKit::onLeave(edWXCJ00, [this] {
        if (edWXCJ00->ResultList.size() > 4)
            edWXCJBH->setText(edWXCJ00->ResultList.value(4));
        else if (AssetRecordRules::isBlank(edWXCJ00->text()))
            edWXCJBH->clear();
    });

    // the parts grid: column 0 the catalogue id, 8 (not shown) the card's record
    m_parts = new Query(nullptr, this);
    m_parts->setCachedUpdates(true); // the rows go to the procedures, never written back
    SGrid = new DataGrid(this);
    SGrid->setObjectName(QStringLiteral("SGrid"));
    SGrid->setQuery(m_parts);
    // Column 0 holds the catalogue id. It has no caption and cannot be edited, and is only filled
    // by the lookup.
    GridColumn id(QStringLiteral("SBID00"), QString(), 10);
    id.readOnly = true;
    GridColumn quantity(QStringLiteral("SL0000"), QStringLiteral("数量"), 50);
    // Quantity accepts digits and a decimal point. The allowed range is checked later by
    // CheckGridNumbers.
    quantity.allowedChars = QStringLiteral("0123456789.");
    GridColumn price(QStringLiteral("DJ0000"), QStringLiteral("单价"), 70);
    AmountInput::column(price);
    GridColumn card(QStringLiteral("DAXXID"), QStringLiteral("DAXXID"), 40);
    card.visible = false;
    SGrid->setColumns({id, AssetEventColumn("SBMC00", "配件名称", 140),
                       AssetEventColumn("GG0000", "规格", 80), AssetEventColumn("XH0000", "型号", 80),
                       AssetEventColumn("JLDW00", "单位", 50), quantity, price,
                       AssetEventColumn("DAH000", "卡片号", 90), card});
    SGrid->setReadOnly(false); // the parts are typed here; only 保存 writes them
    // Pressing Enter past the last row appends a new part row. gridKey blocks this once the row
    // limit is reached.
    SGrid->editRules().appendOnEnterPastEnd = true;
    SGrid->editRules().ctrlDeleteDeletes = false;
    body()->addWidget(SGrid, 1);

    // Two lookup edits are made, but only the one chosen by Param_ZIZI_WXPJSYZKZC serves the name
    // cell.
    edFJBM00 = new TInputEditBDE(this);
    edFJBM00->setObjectName(QStringLiteral("edFJBM00"));
    LookupEdits::setUpLookup(edFJBM00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kCatalogueFields), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    edFJKP00 = new TInputEditBDE(this);
    edFJKP00->setObjectName(QStringLiteral("edFJKP00"));
    LookupEdits::setUpLookup(edFJKP00, QStringLiteral("VW_SB_DA0001"), LookupEdits::lookupFields(kCardFields),
                             QStringLiteral("DAH000"), QStringLiteral("SBMC00"));
    m_lookups = new GridCellLookups(SGrid, this);
    // When the parameter is "Y", parts are picked from asset cards (VW_SB_DA0001). For any other
    // value they come from the equipment catalogue (BM_SBBM00).
    const bool fromCards = Param_ZIZI_WXPJSYZKZC == QLatin1String("Y");
    GridCellLookups::Lookup lookup;
    lookup.field = QStringLiteral("SBMC00");
    lookup.edit = fromCards ? edFJKP00 : edFJBM00;
    lookup.opens = LookupEdits::opensOnSpaceLetterDigit;
    lookup.enterField = QStringLiteral("GG0000");
    lookup.write = [this, fromCards](const QStringList &chosen) {
        // Rows with too few values are ignored. Positions beyond the list's end read as empty
        // strings.
        if (chosen.size() <= 5)
            return;
        auto set = [this](const char *field, const QString &value) {
            m_parts->FieldByName(QLatin1String(field)).SetValue(value);
        };
        // A card part takes all nine fields from the card, including its quantity, price and card
        // number. Those three cells are then locked by updateCellLocks.
        if (fromCards) {
            const int from[] = {9, 1, 7, 8, 4, 11, 6, 0, 10};
            for (int c = 0; c < 9; ++c)
                set(kPartFields[c], chosen.value(from[c]));
        } else {
            set("SBID00", chosen.value(8));
            set("SBMC00", chosen.value(1));
            set("JLDW00", chosen.value(4));
            set("DAXXID", QString());
            set("DAH000", QString());
        }
        // The chosen values are posted at once, so the row locks and later checks see them.
        m_parts->Post();
        updateCellLocks();
    };
    m_lookups->add(lookup);
    // Only one of the two lookups serves the grid; the other stays out of sight.
    (fromCards ? edFJBM00 : edFJKP00)->hide();
    // Every key in the grid passes through gridKey first.
    SGrid->setKeyHook([this](QKeyEvent *event) { return gridKey(event); });
    connect(m_parts, &Query::currentChanged, this, &TfrmZIZI_DAXX00_ZLWX00::updateCellLocks);
    // Quantity and price are checked each time the user leaves a grid column, not only on save.
    connect(SGrid, &DataGrid::columnExited, this, [this] { CheckGridNumbers(); });

    // Save stays enabled only while the reason, result and repairer all hold text.
    for (QLineEdit *edit : {edSXYY00, edXFQK00, static_cast<QLineEdit *>(edWXR000)})
        connect(edit, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_ZLWX00::fieldsChanged);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZLWX00::BtnSaveClick);
    // The dialog is given a fixed starting size of 760 by 520.
    resize(760, 520);
    new TFormKey(this);
}

void TfrmZIZI_DAXX00_ZLWX00::SetMode(const QString &mode)
{
    // The base SetMode runs first, because the steps below branch on the OperationCode() it
    // leaves.
    AssetEventDialog::SetMode(mode);
    try {
        m_parts->Close();
        m_parts->SetSQL(RepairRules::partsSql());
        m_parts->setParam(QStringLiteral("lvWXID00"),
                          OperationCode() == QLatin1String("1") ? 0 : edWXID00->text().toLongLong());
        m_parts->Open();
        // An empty parts list gets one blank row, so the grid always has a row to type into.
        // DeleteGridRow keeps that row too.
        if (m_parts->IsEmpty())
            m_parts->Append();
        m_parts->First();
    } catch (const DbError &e) {
        // A database error is shown, and the rest of the setup still runs.
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    if (OperationCode() == QLatin1String("1")) {
        // Under code "1" both the sent time and the repaired time start at the server's current
        // time.
        const QDateTime now = OracleFunctions::serverNow();
        edSXRQ00->setDate(now.date());
        edSXSJ00->setTime(now.time());
        edXFRQ00->setDate(now.date());
        edXFSJ00->setTime(now.time());
    }
    const bool deleting = OperationCode() == QLatin1String("3");
    // Under code "3" nothing can be changed. The grid and the date and time edits are disabled,
    // and the text edits become read-only with the window's background colour.
    if (deleting) {
        SGrid->setEnabled(false);
        for (QWidget *w : {static_cast<QWidget *>(edSXRQ00), static_cast<QWidget *>(edSXSJ00),
                           static_cast<QWidget *>(edXFRQ00), static_cast<QWidget *>(edXFSJ00)})
            w->setEnabled(false);
        for (QLineEdit *edit :
             {edSXYY00, edXFQK00, static_cast<QLineEdit *>(edWXR000), edZXJE00, edWXJE00,
              static_cast<QLineEdit *>(edZXKS00), static_cast<QLineEdit *>(edWXCJ00), edFXCS00, edBZ0000}) {
            edit->setReadOnly(true);
            edit->setStyleSheet(QStringLiteral("background-color: palette(window);"));
        }
    }
    // Locks are set for the first row, and Save is enabled or disabled to match the loaded fields.
    updateCellLocks();
    fieldsChanged();
}

void TfrmZIZI_DAXX00_ZLWX00::showEvent(QShowEvent *event)
{
    // User defaults are applied to each lookup edit before the dialog is shown.
    for (TInputEditBDE *edit : {edWXR000, edZXKS00, edWXCJ00, edFJBM00, edFJKP00})
        edit->ApplyUserDefaults();
    AssetEventDialog::showEvent(event);
}

void TfrmZIZI_DAXX00_ZLWX00::fieldsChanged()
{
    BtnSave->setEnabled(!AssetRecordRules::isBlank(edSXYY00->text()) &&
                        !AssetRecordRules::isBlank(edXFQK00->text()) &&
                        !AssetRecordRules::isBlank(edWXR000->text()));
}

void TfrmZIZI_DAXX00_ZLWX00::updateCellLocks()
{
    // A row counts as coming from a card when its DAXXID is neither blank nor "0". For that row,
    // quantity, price and card number are read-only.
    const int row = m_parts->RecNo();
    const bool fromCard = row >= 0 && !AssetRecordRules::isBlank(cell(*m_parts, row, "DAXXID")) &&
                          cell(*m_parts, row, "DAXXID").trimmed() != QLatin1String("0");
    for (const char *field : {"SL0000", "DJ0000", "DAH000"})
        SGrid->setColumnReadOnly(SGrid->columnIndexByField(QLatin1String(field)), fromCard);
}

bool TfrmZIZI_DAXX00_ZLWX00::gridKey(QKeyEvent *event)
{
    // An open name-cell lookup gets the key first.
    if (m_lookups->handleGridKey(event))
        return true;
    // Delete removes only rows whose part name holds text. On a row with a blank name the key is
    // passed on to the grid.
    if (event->key() == Qt::Key_Delete) {
        const int row = m_parts->RecNo();
        if (row >= 0 && !AssetRecordRules::isBlank(cell(*m_parts, row, "SBMC00"))) {
            DeleteGridRow(row);
            return true;
        }
        return false;
    }
    // Enter in the card-number column of the last row would append a row. Once RecordCount() has
    // reached RepairRules::kMaxPartRows, the key is swallowed and the user is told instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        SGrid->currentColumn() == SGrid->columnIndexByField(QStringLiteral("DAH000")) &&
        m_parts->RecNo() == m_parts->RecordCount() - 1 &&
        m_parts->RecordCount() >= RepairRules::kMaxPartRows) {
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("您所输入的网格的行数已超出!"),
                                    QMessageBox::Information);
        return true;
    }
    // Any other key is left for the grid to handle.
    return false;
}

void TfrmZIZI_DAXX00_ZLWX00::DeleteGridRow(int row)
{
    // Rows outside 0 to RecordCount()-1 are ignored.
    if (row < 0 || row >= m_parts->RecordCount())
        return;
    m_lookups->hide();
    // A pending edit is cancelled, so that moving the cursor does not post half-typed values.
    if (m_parts->state() != Query::State::Browse)
        m_parts->Cancel();
    // The only row is blanked field by field instead of deleted, so the grid keeps one row to type
    // into.
    if (m_parts->RecordCount() == 1) {
        m_parts->First();
        for (const char *field : kPartFields)
            m_parts->FieldByName(QLatin1String(field)).SetValue(QVariant());
        m_parts->Post();
    } else {
        // The cursor is stepped to the target row with Next or Prior, then that row is deleted.
        // The loop also stops if RecNo() drops below 0.
        while (m_parts->RecNo() != row && m_parts->RecNo() >= 0)
            m_parts->RecNo() < row ? m_parts->Next() : m_parts->Prior();
        m_parts->Delete();
    }
    updateCellLocks();
}

// Every row is returned, including the blank row SetMode adds. Fields the query lacks come back as
// empty strings.
QList<RepairRules::Part> TfrmZIZI_DAXX00_ZLWX00::Parts() const
{
    QList<RepairRules::Part> parts;
    for (int r = 0; r < m_parts->RecordCount(); ++r)
        parts.append({cell(*m_parts, r, "SBID00"), cell(*m_parts, r, "SBMC00"), cell(*m_parts, r, "GG0000"),
                      cell(*m_parts, r, "XH0000"), cell(*m_parts, r, "JLDW00"), cell(*m_parts, r, "SL0000"),
                      cell(*m_parts, r, "DJ0000"), cell(*m_parts, r, "DAH000"), cell(*m_parts, r, "DAXXID")});
    return parts;
}

bool TfrmZIZI_DAXX00_ZLWX00::CheckGridNumbers()
{
    // A pending edit is posted first, so the values just typed are part of the check.
    if (m_parts->state() != Query::State::Browse)
        m_parts->Post();
    const RepairRules::BadNumber bad = RepairRules::checkNumbers(Parts());
    if (bad.index < 0)
        return true;
    MessageDialogs::showMessage(QStringLiteral("提示"), bad.message, QMessageBox::Information);
    // The faulty cell is emptied and focused. For example, a bad price in row 2 moves to row 2 and
    // clears its DJ0000.
    const char *field = bad.price ? "DJ0000" : "SL0000";
    while (m_parts->RecNo() != bad.index && m_parts->RecNo() >= 0)
        m_parts->RecNo() < bad.index ? m_parts->Next() : m_parts->Prior();
    m_parts->FieldByName(QLatin1String(field)).SetValue(QVariant());
    m_parts->Post();
    SGrid->setCurrentCell(bad.index, SGrid->columnIndexByField(QLatin1String(field)));
    return false;
}

void TfrmZIZI_DAXX00_ZLWX00::BtnSaveClick()
{
    // CommitEditor commits the cell editor first. The lookup is then closed so its pick cannot
    // change the grid during the save.
    SGrid->CommitEditor(); // a part's number typed and not yet confirmed with Enter counts
    m_lookups->close();
    // Blank counts and costs become "0", so the checks and the save always see a number.
    if (AssetRecordRules::isBlank(edFXCS00->text()))
        edFXCS00->setText(QStringLiteral("0"));
    if (AssetRecordRules::isBlank(edZXJE00->text()))
        edZXJE00->setText(QStringLiteral("0"));
    if (AssetRecordRules::isBlank(edWXJE00->text()))
        edWXJE00->setText(QStringLiteral("0"));
    // If the sent and repaired moments fail the check, focus goes to the repaired date or the
    // repaired time, as moments.date says.
    const RepairRules::DateCheck moments = RepairRules::checkMoments(
        QDateTime(edSXRQ00->date(), edSXSJ00->time()), QDateTime(edXFRQ00->date(), edXFSJ00->time()));
    if (!moments.message.isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("提示"), moments.message, QMessageBox::Information);
        if (moments.date)
            edXFRQ00->setFocus();
        else
            edXFSJ00->setFocus();
        return;
    }
    // Costs are not checked under code "3", where the fields are read-only. When a cost is
    // refused, the field named by cost.field is focused.
    if (const RepairRules::CostFault cost = OperationCode() == QLatin1String("3")
                                                ? RepairRules::CostFault()
                                                : RepairRules::checkCosts(edZXJE00->text(), edWXJE00->text());
        !cost.message.isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("提示"), cost.message, QMessageBox::Information);
        if (auto *field = findChild<QWidget *>(cost.field))
            field->setFocus();
        return;
    }
    // Part numbers are likewise checked only outside code "3".
    if (OperationCode() != QLatin1String("3") && !CheckGridNumbers())
        return;
    // Save is disabled while saving and enabled again only if RepairRules::save reports failure.
    BtnSave->setEnabled(false);
    RepairRules::Repair repair;
    repair.repair = edWXID00->text().toLongLong();
    repair.record = edDAXXID->text().toLongLong();
    repair.department = edSYBMBH->text().toLongLong();
    repair.sentDate = edSXRQ00->date().toString(QStringLiteral("yyyyMMdd"));
    repair.sentTime = edSXSJ00->time().toString(QStringLiteral("HH:mm:ss"));
    repair.reason = edSXYY00->text();
    repair.repairedDate = edXFRQ00->date().toString(QStringLiteral("yyyyMMdd"));
    repair.repairedTime = edXFSJ00->time().toString(QStringLiteral("HH:mm:ss"));
    repair.result = edXFQK00->text();
    repair.repairer = edWXR000->text();
    repair.ownCost = edZXJE00->text();
    repair.ownDepartment = edZXKSBH->text();
    repair.externalCost = edWXJE00->text();
    repair.externalRepairer = edWXCJBH->text();
    repair.reRepairs = edFXCS00->text();
    repair.remark = edBZ0000->text();
    repair.parts = Parts();
    if (!RepairRules::save(repair, OperationCode())) {
        BtnSave->setEnabled(true);
        return;
    }
    // After a successful save, edWXID00 is given repair.repair as it stands after save, and the
    // dialog is accepted.
    edWXID00->setText(QString::number(repair.repair));
    accept();
}
