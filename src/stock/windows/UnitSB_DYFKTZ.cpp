/*
 * Lists receipt documents for payment-notice printing and prints the picked ones. The base list
 * form gets its kind, captions and type query from setup() and its two column sets from the
 * constructor, and on each refresh it asks ListStatement for the rows. The supplier lookup and the
 * printed/unprinted combo add to the base filter. Both buttons collect the grid's selected rows
 * through PickedRows. The merged print accepts any picked set, while the payment notice refuses
 * rows that differ in supplier or in government procurement.
 */
#include "UnitSB_DYFKTZ.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DocumentQueryRules.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using StockDoc::Kind;

// Describes the window to the base: receipt documents filtered by posting date and by the types
// that typeSql returns, with a find button, no option button and multi-row selection, which
// PickedRows needs in order to read several rows.
StockDocListForm::Setup setup()
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Receipt;
    setup.windowName = QStringLiteral("frmSB_DYFKTZ");
    setup.caption = QStringLiteral("付款通知打印");
    setup.dateLabel = QStringLiteral("入帐日期");
    setup.typeLabel = QStringLiteral("入库类型");
    setup.typeSql = QStringLiteral("select RCLXID,RCLXMC from vw_SB_RCKLX0 where RCKBZ0='1' or RCKBZ0='3'");
    setup.findButton = true;
    setup.optionButton = false;
    setup.multiSelect = true;
    return setup;
}

} // namespace

TfrmSB_DYFKTZ::TfrmSB_DYFKTZ(QWidget *parent) : StockDocListForm(setup(), parent)
{
    // The second column list holds line fields such as asset name, quantity and price. It is built
    // by a lambda that is called at once, so its amount column can be given a summed footer before
    // it goes into the list.
    SetColumns({ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货单位"), 150),
                ListColumn(QStringLiteral("DJRQ00"), QStringLiteral("登记日期")),
                ListColumn(QStringLiteral("DJSJ00"), QStringLiteral("登记时间")),
                ListColumn(QStringLiteral("RCLXMC"), QStringLiteral("入库类型")),
                ListColumn(QStringLiteral("RCKDH0"), QStringLiteral("入库单号"), 100),
                ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人")),
                ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人")),
                ListColumn(QStringLiteral("YSRXM0"), QStringLiteral("验收人")),
                ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人")),
                ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称")),
                ListColumn(QStringLiteral("SFZFCG"), QStringLiteral("Brenholt政府采购"), 80, false)},
               [] {
                   GridColumn amount = ListColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"));
                   amount.footerKind = FooterKind::Sum;
                   return QList<GridColumn>{
                       CodedColumn(QStringLiteral("ZFBZ00"), QStringLiteral("主附标志"), {"1", "2"},
                                   {"主件", "附件"}),
                       ListColumn(QStringLiteral("HTH000"), QStringLiteral("合同号")),
                       ListColumn(QStringLiteral("FPH000"), QStringLiteral("发票号")),
                       ListColumn(QStringLiteral("ZWPM00"), QStringLiteral("资产名称"), 120),
                       ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格")),
                       ListColumn(QStringLiteral("XH0000"), QStringLiteral("型号")),
                       ListColumn(QStringLiteral("SL0000"), QStringLiteral("数量"), 60),
                       ListColumn(QStringLiteral("JLDW00"), QStringLiteral("单位"), 40),
                       ListColumn(QStringLiteral("DJ0000"), QStringLiteral("单价")),
                       amount,
                       ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货商"), 120),
                       ListColumn(QStringLiteral("BZ0000"), QStringLiteral("备注")),
                       ListColumn(QStringLiteral("SCCJMC"), QStringLiteral("生产厂家"), 120),
                       ListColumn(QStringLiteral("QGKSMC"), QStringLiteral("请购科室"))};
               }());

    IEdtGHDW = new TInputEditBDE(this);
    IEdtGHDW->setObjectName(QStringLiteral("IEdtGHDW"));
    // ResultList follows this field order, so index 4 is CJID00, the supplier id that
    // ListStatement reads.
    LookupEdits::setUpLookup(IEdtGHDW, QStringLiteral("VW_SB_CJ0000"),
                             LookupEdits::lookupFields({{"CJMC00", "供货单位", 200, true},
                                                        {"CJBH00", "编码", 60, true},
                                                        {"PYSM00", "拼音首码", 60, true},
                                                        {"WBSM00", "五笔首码", 60, true},
                                                        {"CJID00", "内部号", 50, false}}),
                             QStringLiteral("CJBH00"), QStringLiteral("CJMC00"));
    View()->AddFilterControl(QStringLiteral("供货单位"), IEdtGHDW);
    // Emptying the text also empties the chosen result, so ListStatement cannot go on filtering by
    // a supplier that is no longer shown.
    connect(IEdtGHDW, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (TextUtil::delphiTrim(text).isEmpty())
            IEdtGHDW->ResultList.clear();
    });
    CmbBoxSFYSM = new QComboBox(this);
    CmbBoxSFYSM->setObjectName(QStringLiteral("CmbBoxSFYSM"));
    CmbBoxSFYSM->addItems({QStringLiteral("全部"), QStringLiteral("未打印"), QStringLiteral("已打印")});
    // Index 1, 未打印, is preselected, so the list opens on notices not yet printed. Choosing another
    // entry refreshes the list at once.
    CmbBoxSFYSM->setCurrentIndex(1);
    View()->AddFilterControl(QStringLiteral("打印"), CmbBoxSFYSM);
    connect(CmbBoxSFYSM, &QComboBox::activated, this, &StockDocListForm::RefreshList);
    // Each query first puts the focus on the printed filter.
    connect(View(), &QueryView::aboutToRefresh, this, [this] { CmbBoxSFYSM->setFocus(); });

    BtnHBDY = AddButton(QStringLiteral("BtnHBDY"), QStringLiteral("合并打印(&Z)"));
    BtnFKTZ = AddButton(QStringLiteral("BtnFKTZ"), QStringLiteral("付款通知打印(&F)"));
    connect(BtnHBDY, &QPushButton::clicked, this, &TfrmSB_DYFKTZ::BtnHBDYClick);
    connect(BtnFKTZ, &QPushButton::clicked, this, &TfrmSB_DYFKTZ::BtnFKTZClick);
}

// Applies the user's defaults to the supplier edit before the window opens.
void TfrmSB_DYFKTZ::PrepareOpening()
{
    IEdtGHDW->ApplyUserDefaults();
}

// Builds the list query from the base filter plus this window's two filters. The store is not used
// as given: it passes through storeByRule together with Param_SB_KCDWSFFK.
BoundStatement TfrmSB_DYFKTZ::ListStatement(const StockListFilter &filter) const
{
    DocumentQuery::Filter query;
    query.from = filter.from;
    query.to = filter.to;
    query.typeId = filter.typeId;
    query.store = DocumentQuery::storeByRule(Param_SB_KCDWSFFK, filter.store);
    // A supplier counts only when one was chosen in the lookup.
    if (!TextUtil::delphiTrim(IEdtGHDW->text()).isEmpty() && IEdtGHDW->ResultList.size() > 3)
        query.supplier = StockWindow::idOrNull(IEdtGHDW->ResultList.value(4));
    // Maps the combo index to a notice state: 0 gives All, 1 gives NotYet and 2 gives Already. Any
    // other index also falls through to All.
    const int printed = CmbBoxSFYSM->currentIndex();
    return DocumentQuery::paymentNoticeList(query, printed == 1   ? DocumentQuery::Notified::NotYet
                                                   : printed == 2 ? DocumentQuery::Notified::Already
                                                                  : DocumentQuery::Notified::All);
}

// Walks the selected rows in the order the grid returns them and compares each row with the one
// before it. If every neighbour matches, all rows agree, and only the first disagreement is kept.
// For example, suppliers A, A, B give the supplier refusal at the third row, and suppliers A, A
// with procurement 是, 否 give the procurement refusal. governmentProcured is taken from the last
// row, which equals every row whenever there is no refusal.
TfrmSB_DYFKTZ::Picked TfrmSB_DYFKTZ::PickedRows() const
{
    Picked picked;
    const int id = QueryDJ->fieldIndex(QStringLiteral("RCKID0"));
    const int supplier = QueryDJ->fieldIndex(QStringLiteral("CJID00"));
    const int procured = QueryDJ->fieldIndex(QStringLiteral("SFZFCG"));
    QString lastSupplier;
    QString lastProcured;
    for (int row : DBGridDJ->selectedRows()) {
        picked.ids << Field::valueText(QueryDJ->value(row, id));
        const QString thisSupplier = Field::valueText(QueryDJ->value(row, supplier));
        const QString thisProcured = Field::valueText(QueryDJ->value(row, procured));
        // The first row has nothing to compare with, so the checks start at the second.
        if (picked.refusal.isEmpty() && picked.ids.size() > 1) {
            if (thisSupplier != lastSupplier)
                picked.refusal = QStringLiteral("请选择同一个供货单位的入库单！");
            else if (thisProcured != lastProcured)
                picked.refusal = QStringLiteral("政府采购类型要一样！");
        }
        lastSupplier = thisSupplier;
        lastProcured = thisProcured;
        picked.governmentProcured = thisProcured == QStringLiteral("是");
    }
    return picked;
}

void TfrmSB_DYFKTZ::BtnHBDYClick()
{
    // Nothing happens when the list is not open or the current id is 0.
    if (!QueryDJ->Active() || CurrentId() == 0)
        return;
    const Picked picked = PickedRows();
    if (picked.ids.isEmpty()) {
        ShowInfo(QStringLiteral("请选中所有要合并打印的入库单！"));
        return;
    }
    // The merged print ignores the refusal, so rows from different suppliers can be merged into
    // one document.
    PrintMergedReceiptDoc(picked.ids.join(QLatin1Char(',')));
}

void TfrmSB_DYFKTZ::BtnFKTZClick()
{
    if (!QueryDJ->Active() || CurrentId() == 0)
        return;
    const Picked picked = PickedRows();
    if (picked.ids.isEmpty()) {
        ShowInfo(QStringLiteral("请选中所有要汇款的入库单！"));
        return;
    }
    if (!picked.refusal.isEmpty()) {
        ShowInfo(picked.refusal);
        return;
    }
    // The ids go as one comma-separated string; three picked rows with ids 12, 15 and 20 give
    // "12,15,20".
    PrintRemittanceDoc(picked.ids.join(QLatin1Char(',')), picked.governmentProcured);
}
