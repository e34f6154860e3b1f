/*
 * Shows the store receipts, the records made from the current receipt, and optionally that
 * record's accessory lines, and lets the user open a not-yet-used record for completion or record
 * contract instalments. describe() hands the base QueryWindow the receipt list and record detail,
 * and the constructor adds the filter fields, buttons and the accessory grid. BtnQuery runs
 * RunQuery, which refreshes the view. The statement lambda then reads the filter fields, and
 * queried closes everything when no receipt came back. Each move on the records query calls
 * srcGetKCZCXXDataChange, which enables the buttons and reopens the accessory query. SetMode
 * stores the mode that btnEditClick branches on.
 */
#include "UnitZIZI_DAXX00_KCJDCL.h"

#include "AssetWindows.h"
#include "CellLookup.h"
#include "DataGrid.h"
#include "DateRoutines.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "AssetFormKit.h"
#include "SignedGridPrint.h"
#include "StoreAssetRules.h"
#include "TextUtil.h"
#include "UnitZIZI_DAXX00_EDIT00.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>
#include <QSplitter>

#include <stdexcept>

namespace {

// The asset-name lookup of the filter: name, code and input codes.
const QList<LookupEdits::LookupColumn> kAssetNameFields = {
    {"SBMC00", "资产名称", 140, true}, {"SBBH00", "编码", 90, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"SBID00", "编号", 40, false},
};
// Columns of the supplier lookup that edGHDWMC opens over VW_SB_CJ0000 in the constructor; it has
// the same shape as the asset-name lookup above.
const QList<LookupEdits::LookupColumn> kSupplierFields = {
    {"CJMC00", "单位名称", 160, true}, {"CJBH00", "编码", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"CJID00", "编号", 40, false},
};

// The receipts are the list; the current receipt's records its detail. Nothing is queried before
// the filter is filled.
QueryDescription describe()
{
    QueryDescription d;
    d.filterColumns = 5;
    d.gridName = QStringLiteral("DBGridEh2");
    d.queryName = QStringLiteral("qryGetRKD000");
    d.columns = {ListColumn("RCKDH0", "入库单号", 100), ListColumn("RCLXMC", "入库类型", 80),
                 ListColumn("BMMC00", "仓库名称", 90),  ListColumn("CBRXM0", "采购员", 70),
                 ListColumn("YSRXM0", "验收员", 70),    ListColumn("BGRXM0", "保管员", 70),
                 ListColumn("RZRQ00", "入账日期", 80),  ListColumn("RZSJ00", "入账时间", 70),
                 ListColumn("JDBZMC", "审核标志", 70)};
    // RCKID0 identifies a receipt row, and the view uses it as the list's key.
    d.keyField = QStringLiteral("RCKID0");
    d.rowSelect = true;
    // The view shows this text when a query returns no receipts; queried then clears the lists.
    d.emptyMessage = QStringLiteral("系统查找不到满足条件的固定资产信息!");
    d.detailGridName = QStringLiteral("DBGridEh1");
    d.detailQueryName = QStringLiteral("qryGetKCZCXX");
    d.detailColumns = {ListColumn("HTH000", "合同号", 90),
                       ListColumn("FPH000", "发票号", 80),
                       ListColumn("GHJCMC", "供货产家", 130),
                       ListColumn("DAH000", "卡片号", 110),
                       ListColumn("SBMC00", "资产名称", 110),
                       ListColumn("GG0000", "规格", 70),
                       ListColumn("XH0000", "型号", 60),
                       ListColumn("JLDW00", "计量单位", 50),
                       ListColumn("SYNX00", "使用年限", 50),
                       ListColumn("SL0000", "数量", 40),
                       ListColumn("DJ0000", "单价", 80, "0.00"),
                       ListColumn("XBJE00", "财政资金", 80, "0.00"),
                       ListColumn("QTJFJE", "科教资金", 80, "0.00"),
                       ListColumn("ZCJE00", "其他资金", 80, "0.00"),
                       ListColumn("SCCJMC", "生产厂家", 120)};
    // A function pointer: the view builds the records query of the current receipt through
    // StoreAssetRules::recordsStatement.
    d.detailStatement = &StoreAssetRules::recordsStatement;
    d.queryAtOpening = false;
    return d;
}

} // namespace

// describe() is evaluated before the body, so the base class has built the view, its grids and its
// queries by the time the body takes pointers to them.
TfrmZIZI_DAXX00_KCJDCL::TfrmZIZI_DAXX00_KCJDCL(QWidget *parent)
    : QueryWindow(QStringLiteral("frmZIZI_DAXX00_KCJDCL"), QStringLiteral("库存资产修改"), describe(), parent)
{
    QueryView *view = View();
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("查询(&U)"));
    BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("清屏(&R)"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnEdit = view->AddButton(QStringLiteral("BtnEdit"), QStringLiteral("修改(&E)"));
    ToolButton5 = view->AddButton(QStringLiteral("ToolButton5"), QStringLiteral("退出(&X)"));
    // Print and Edit stay off until srcGetKCZCXXDataChange finds at least one record.
    BtnPrint->setEnabled(false);
    BtnEdit->setEnabled(false);
    view->PanelTool->layout()->addWidget(
        new QLabel(QStringLiteral("友情提示: 请先输入查询条件后,再进行相关的操作!"), view->PanelTool));

    // Gives each filter field its object name before adding it to the filter panel under its
    // caption.
    auto place = [view](const char *caption, QWidget *field, const char *name) {
        field->setObjectName(QLatin1String(name));
        view->AddFilterControl(QString::fromUtf8(caption), field);
    };
    // Makes an employee lookup edit with the common employee setup and places it in the filter
    // panel like the other fields.
    auto employee = [&](const char *caption, const char *name) {
        auto *edit = new TInputEditBDE(this);
        LookupEdits::setUpEmployeeLookup(edit);
        place(caption, edit, name);
        return edit;
    };
    edRCKDH0 = new QLineEdit(this);
    place("入库单号", edRCKDH0, "edRCKDH0");
    edRKLXMC = new TExpandComboBox(this);
    place("入库类型", edRKLXMC, "edRKLXMC");
    edCKMC00 = new TExpandComboBox(this);
    place("仓库名称", edCKMC00, "edCKMC00");
    edCGR000 = employee("采购员", "edCGR000");
    edYSR000 = employee("验收员", "edYSR000");
    edBGR000 = employee("保管员", "edBGR000");
    edFPH000 = new QLineEdit(this);
    place("发票号", edFPH000, "edFPH000");
    edHTH000 = new QLineEdit(this);
    place("合同号", edHTH000, "edHTH000");
    edZCDM00 = new TInputEditBDE(this);
    LookupEdits::setUpLookup(edZCDM00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kAssetNameFields), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    place("资产名称", edZCDM00, "edZCDM00");
    edGHDWMC = new TInputEditBDE(this);
    LookupEdits::setUpLookup(edGHDWMC, QStringLiteral("VW_SB_CJ0000"),
                             LookupEdits::lookupFields(kSupplierFields), QStringLiteral("CJBH00"),
                             QStringLiteral("CJMC00"));
    place("供货单位", edGHDWMC, "edGHDWMC");
    ckShowFJXX = new QCheckBox(QStringLiteral("显示附件信息(&F)"), this);
    // The check box goes in with an empty caption because its own text already labels it.
    place("", ckShowFJXX, "ckShowFJXX");

    // These aliases point at the view's own grids and queries; the window does not create them.
    DBGridEh2 = view->Grid;
    qryGetRKD000 = view->List;
    DBGridEh1 = view->DetailGrid;
    qryGetKCZCXX = view->Detail;
    DBGridEh1->setToolTip(QStringLiteral("彩色表示该资产是在用资产"));
    DBGridEh1->setRowSelect(true);
    // Records already in use (they have a using department) are drawn in fuchsia.
    DBGridEh1->setRowColors([](const Query &query, int row) {
        // The column is looked up on each call, so a query without SSBM00 gets at < 0 and default
        // colours. A value of "   " trims to empty and is also left uncoloured.
        const int at = query.fieldIndex(QStringLiteral("SSBM00"));
        if (at >= 0 && !TextUtil::delphiTrim(Field::valueText(query.value(row, at))).isEmpty())
            return RowColors{QColor(Qt::magenta), QColor(Qt::black)};
        return RowColors{};
    });
    // The accessory lines of the current record, below the records.
    qryGetDAFJ00 = new Query(nullptr, this);
    qryGetDAFJ00->setObjectName(QStringLiteral("qryGetDAFJ00"));
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(qryGetDAFJ00);
    DBGrid1->setColumns({ListColumn("SBMC00", "附件名称", 140), ListColumn("GG0000", "规格", 80),
                         ListColumn("XH0000", "型号", 80), ListColumn("JLDW00", "计量单位", 60),
                         ListColumn("SL0000", "数量", 50), ListColumn("DJ0000", "单价", 80, "0.00"),
                         ListColumn("BZ0000", "备注", 140)});
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    // Hidden until ckShowFJXX is checked; srcGetKCZCXXDataChange sets its visibility on every
    // call.
    DBGrid1->hide();
    // Adding it to the splitter that holds the records grid reparents it to that splitter.
    qobject_cast<QSplitter *>(DBGridEh1->parentWidget())->addWidget(DBGrid1);

    // The QueryFilter argument is ignored, and the fields are read each time the view refreshes,
    // so a query always uses the filter as it is at that moment.
    view->SetStatements([this](const QueryFilter &) {
        StoreAssetRules::Filter filter;
        filter.number = edRCKDH0->text();
        filter.type = edRKLXMC->currentText();
        filter.store = edCKMC00->currentText();
        filter.buyer = edCGR000->text();
        filter.acceptor = edYSR000->text();
        filter.keeper = edBGR000->text();
        filter.invoice = edFPH000->text();
        filter.contract = edHTH000->text();
        filter.assetName = edZCDM00->text();
        filter.supplier = edGHDWMC->text();
        return StoreAssetRules::receiptStatement(filter);
    });
    // The records' query opens (after closing) on every move to another receipt.
    connect(qryGetKCZCXX, &Query::currentChanged, this, &TfrmZIZI_DAXX00_KCJDCL::srcGetKCZCXXDataChange);
    // Closing the records query also runs the handler, so the buttons go off and the accessory
    // query closes with it.
    connect(qryGetKCZCXX, &Query::closed, this, &TfrmZIZI_DAXX00_KCJDCL::srcGetKCZCXXDataChange);
    // Toggling the check box shows or hides the accessory grid and reopens its query for the
    // current record.
    connect(ckShowFJXX, &QCheckBox::toggled, this, &TfrmZIZI_DAXX00_KCJDCL::srcGetKCZCXXDataChange);
    // After each refresh, queried decides whether the lists stay open.
    connect(view, &QueryView::refreshed, this, &TfrmZIZI_DAXX00_KCJDCL::queried);
    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_KCJDCL::RunQuery);
    connect(BtnRefresh, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_KCJDCL::BtnRefreshClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_KCJDCL::btnEditClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_KCJDCL::btnPrintClick);
    connect(ToolButton5, &QPushButton::clicked, this, &QWidget::close);
    // Runs at construction so the combo lists are there before a caller fills the filter.
    FormShow();
}

// Any other text is still stored, but the button and title keep their defaults, and btnEditClick
// then takes the modification path.
void TfrmZIZI_DAXX00_KCJDCL::SetMode(const QString &mode)
{
    m_mode = mode;
    if (mode == QStringLiteral("库存资产修改")) {
        BtnEdit->setText(QStringLiteral("修改(&E)"));
        setWindowTitle(QStringLiteral("库存信息修改"));
    } else if (mode == QStringLiteral("分期付款处理")) {
        BtnEdit->setText(QStringLiteral("付款(&E)"));
        setWindowTitle(QStringLiteral("付款情况处理"));
    }
}

void TfrmZIZI_DAXX00_KCJDCL::PrepareOpening()
{
    // Each lookup takes the current user's defaults before the window opens.
    for (TInputEditBDE *lookup : {edCGR000, edYSR000, edBGR000, edZCDM00, edGHDWMC})
        lookup->ApplyUserDefaults();
    // The fund columns of the records grid are hidden when funds are not split.
    AssetFormKit::hideFundColumnsWithoutSplit(DBGridEh1);
}

void TfrmZIZI_DAXX00_KCJDCL::Opened()
{
    edRCKDH0->setFocus();
}

// The lists of the filter, filled once when the window is made (the receipt review fills the
// filter and queries before the window is first shown).
void TfrmZIZI_DAXX00_KCJDCL::FormShow()
{
    try {
        Query query;
        // One query object is reused: SetSQL replaces the statement and Open runs it again for the
        // store list.
        query.SetSQL(QStringLiteral(" select  *  from  VW_SB_RCKLX0  where  rckbz0 = '1'"));
        query.Open();
        // The empty first entry lets the filter leave the type unset; BtnRefreshClick returns to
        // it with index 0.
        edRKLXMC->addItem(QString());
        for (query.First(); !query.Eof(); query.Next())
            edRKLXMC->addItem(TextUtil::delphiTrim(query.FieldByName(QStringLiteral("RCLXMC")).AsString()));
        query.SetSQL(QStringLiteral(" select  *  from  VW_SB_CKBMBM  "));
        query.Open();
        edCKMC00->addItem(QString());
        for (query.First(); !query.Eof(); query.Next())
            edCKMC00->addItem(TextUtil::delphiTrim(query.FieldByName(QStringLiteral("BMMC00")).AsString()));
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

// Closing the records query emits closed, which runs srcGetKCZCXXDataChange again; the buttons are
// turned off here as well.
void TfrmZIZI_DAXX00_KCJDCL::closeQueries()
{
    qryGetDAFJ00->Close();
    qryGetKCZCXX->Close();
    qryGetRKD000->Close();
    BtnPrint->setEnabled(false);
    BtnEdit->setEnabled(false);
}

void TfrmZIZI_DAXX00_KCJDCL::RunQuery()
{
    // Dropping the remembered current row makes the refreshed list start at its first receipt.
    View()->ForgetCurrent();
    View()->Refresh();
}

// A query that found nothing (the view has told so) or failed leaves the lists empty and the
// cursor in the receipt number.
void TfrmZIZI_DAXX00_KCJDCL::queried()
{
    // Only an open, non-empty receipt list is left as it is.
    if (qryGetRKD000->Active() && !qryGetRKD000->IsEmpty())
        return;
    edRCKDH0->setFocus();
    closeQueries();
}

void TfrmZIZI_DAXX00_KCJDCL::srcGetKCZCXXDataChange()
{
    // Print and Edit need a current record; an empty or closed records query disables both.
    const bool rows = qryGetKCZCXX->Active() && !qryGetKCZCXX->IsEmpty();
    BtnPrint->setEnabled(rows);
    BtnEdit->setEnabled(rows);
    // Visibility follows the check box even when there are no records.
    DBGrid1->setVisible(ckShowFJXX->isChecked());
    try {
        // Closed first, so the previous record's accessory lines never stay in the grid when no
        // record is current.
        qryGetDAFJ00->Close();
        if (!rows)
            return;
        OpenStatement(*qryGetDAFJ00, StoreAssetRules::accessoriesStatement(
                                         qryGetKCZCXX->FieldByName(QStringLiteral("DAXXID")).Value()));
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

// Returns an empty string when the records query is closed or empty, or when the field is missing.
// For example, currentRecordText("XYZ") gives "" because fieldIndex returns -1.
QString TfrmZIZI_DAXX00_KCJDCL::currentRecordText(const char *field) const
{
    if (!qryGetKCZCXX->Active() || qryGetKCZCXX->IsEmpty())
        return QString();
    const int at = qryGetKCZCXX->fieldIndex(QLatin1String(field));
    return at < 0 ? QString() : Field::valueText(qryGetKCZCXX->value(qryGetKCZCXX->RecNo(), at));
}

void TfrmZIZI_DAXX00_KCJDCL::btnEditClick()
{
    if (!qryGetKCZCXX->Active() || qryGetKCZCXX->IsEmpty())
        return;
    // In payment mode the record's contract number, not the record itself, is what gets edited.
    if (m_mode == QStringLiteral("分期付款处理")) {
        const QString contract = TextUtil::delphiTrim(currentRecordText("HTH000"));
        if (contract.isEmpty()) {
            MessageDialogs::showMessage(QStringLiteral("系统提示"),
                                        QStringLiteral("系统查找不到对应分期付款的合同号,请稍候再试!"),
                                        QMessageBox::Information);
            DBGridEh1->setFocus();
            return;
        }
        ShowContractPayments(contract, this);
        return;
    }
    // Any non-blank using department marks a record in use, the same test that colours its row.
    if (!TextUtil::delphiTrim(currentRecordText("SSBM00")).isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("入口错误"),
                                    QStringLiteral("该资产已是在用的资产,本入口不允许进行修改!"),
                                    QMessageBox::Warning);
        return;
    }
    // A DAXXID that is not a number gives 0 here.
    const qint64 record = currentRecordText("DAXXID").toLongLong();
    // Only the exact text "2" unlocks the two date fields in the callback.
    const bool nonDepreciating = currentRecordText("SHJSZJ") == QLatin1String("2");
    // An empty in-use date shows the present; the other dates stay as the record has them (an
    // unknown invoice date is not made up). The save keeps a store record's in-use date as it is:
    // only the issue that puts it into use gives it one.
    const QString inUse = currentRecordText("QYRQ00");
    // The callback gets the record window so it can set the in-use date and the date fields'
    // locks.
    const int result =
        EditAssetRecord(record, QStringLiteral("建档"), false, this, [nonDepreciating, &inUse](auto &window) {
            try {
                // StrToDateYMD throws std::invalid_argument for text that is not a date, which the
                // catch below handles.
                window.edQYRQ00->setDate(StrToDateYMD(inUse).date());
            } catch (const std::invalid_argument &) {
                // a stored text that is no date stays as the record window read it
            }
            if (nonDepreciating) {
                window.edRZRQ00->setEnabled(true);
                window.edRZRQ00->setReadOnly(false);
                window.edQYRQ00->setEnabled(true);
                window.edQYRQ00->setReadOnly(false);
            }
        });
    // A cancelled edit leaves the lists as they are; an accepted one re-reads them.
    if (result == QDialog::Accepted)
        View()->Refresh(); // back on the same receipt
}

void TfrmZIZI_DAXX00_KCJDCL::BtnRefreshClick()
{
    closeQueries();
    // The static_casts need the lookup edits to derive from QLineEdit, so all eight edits can be
    // cleared in one loop.
    for (QLineEdit *edit : {edRCKDH0, static_cast<QLineEdit *>(edCGR000), static_cast<QLineEdit *>(edYSR000),
                            static_cast<QLineEdit *>(edBGR000), edFPH000, edHTH000,
                            static_cast<QLineEdit *>(edZCDM00), static_cast<QLineEdit *>(edGHDWMC)})
        edit->clear();
    // Index 0 is the blank entry FormShow adds first, so both combos return to no choice.
    edRKLXMC->setCurrentIndex(0);
    edCKMC00->setCurrentIndex(0);
    edRCKDH0->setFocus();
}

void TfrmZIZI_DAXX00_KCJDCL::btnPrintClick()
{
    // Prints the records grid of the current receipt, not the receipt list.
    PrintGridSigned(DBGridEh1, QStringLiteral("资产档案信息列表"));
}
