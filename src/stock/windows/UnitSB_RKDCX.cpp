/*
 * Lists receipts for the receipt query window. The shared document-list base builds the list from
 * ListStatement, shows the lines of the current receipt beneath it, and calls RowMoved on every
 * move so the print button follows the current row. A supplier lookup added to the filter bar
 * narrows the list only once a catalogue row has been picked, and Enter in it reloads the list.
 * Printing is offered, and carried out, only for a receipt whose SHBZ00 equals the posted status.
 */
#include "UnitSB_RKDCX.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DocumentQueryRules.h"
#include "InputEditBDE.h"
#include "StockDocPrint.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QPushButton>

namespace {

using StockDoc::Kind;

// The base's settings for this window: receipts as the document kind, the captions of the type and
// number filters, and a find button.
StockDocListForm::Setup setup()
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Receipt;
    setup.windowName = QStringLiteral("frmSB_RKDCX");
    setup.caption = QStringLiteral("入库单查询");
    setup.typeLabel = QStringLiteral("入库类型");
    setup.numberLabel = QStringLiteral("入库单号");
    setup.findButton = true;
    return setup;
}

} // namespace

// SetColumns takes two lists. The first holds the shared leading columns followed by the
// receipt-level ones. The second holds the line-level ones, such as asset name, quantity and
// amount.
TfrmSB_RKDCX::TfrmSB_RKDCX(QWidget *parent) : StockDocListForm(setup(), parent)
{
    // The amount column is built on its own so its footer can be set to a sum before it joins the
    // line list.
    GridColumn amount = ListColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"));
    amount.footerKind = FooterKind::Sum;
    SetColumns(
        LeadingDocumentColumns(QStringLiteral("入库类型"), QStringLiteral("入库单号"))
            << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人"))
            << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人"))
            << ListColumn(QStringLiteral("YSRXM0"), QStringLiteral("验收人"))
            << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("操作员"))
            << ListColumn(QStringLiteral("SHBZMC"), QStringLiteral("状态标志"))
            << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称"))
            << ListColumn(QStringLiteral("SFZFCG"), QStringLiteral("Brenholt政府采购"), 80, false),
        QList<GridColumn>{
            CodedColumn(QStringLiteral("ZFBZ00"), QStringLiteral("主附标志"), {"1", "2"}, {"主件", "附件"}),
            ListColumn(QStringLiteral("HTH000"), QStringLiteral("合同号")),
            ListColumn(QStringLiteral("FPH000"), QStringLiteral("发票号")),
            ListColumn(QStringLiteral("FPRQ00"), QStringLiteral("发票日期")),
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
            ListColumn(QStringLiteral("QGKSMC"), QStringLiteral("请购科室")),
            ListColumn(QStringLiteral("SCRQ00"), QStringLiteral("生产日期"), 80, false),
            ListColumn(QStringLiteral("ZCZH00"), QStringLiteral("注册证号"), 80, false),
        });

    // The supplier lookup searches vw_SB_CJ0000. A pick fills ResultList in the field order given
    // here: CJMC00, CJBH00, PYSM00, WBSM00, GJMC00, CJID00, so CJID00 sits at index 5.
    EditGHS = new TInputEditBDE(this);
    EditGHS->setObjectName(QStringLiteral("EditGHS"));
    LookupEdits::setUpLookup(EditGHS, QStringLiteral("vw_SB_CJ0000"),
                             LookupEdits::lookupFields({{"CJMC00", "供货商", 200, true},
                                                        {"CJBH00", "编码", 60, true},
                                                        {"PYSM00", "拼音首码", 60, true},
                                                        {"WBSM00", "五笔首码", 60, true},
                                                        {"GJMC00", "国别名称", 60, true},
                                                        {"CJID00", "内部号", 50, false}}),
                             QStringLiteral("CJBH00"), QStringLiteral("CJMC00"));
    View()->AddFilterControl(QStringLiteral("供货商"), EditGHS);
    // Every key press trims the text; a text emptied forgets the supplier chosen before.
    connect(EditGHS, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString trimmed = TextUtil::delphiTrim(text);
        if (trimmed != text)
            EditGHS->setText(trimmed);
        if (trimmed.isEmpty())
            EditGHS->ResultList.clear();
    });
    // Enter in the supplier box reloads the list with the current filter.
    connect(EditGHS, &QLineEdit::returnPressed, this, &StockDocListForm::RefreshList);

    // Printing starts disabled; RowMoved enables it once the current row is a posted receipt.
    BtnPrint = AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnPrint->setEnabled(false);
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmSB_RKDCX::BtnPrintClick);
}

// Copies the base filter into a document query, adds the supplier and store rules, and builds the
// receipt list statement from it.
BoundStatement TfrmSB_RKDCX::ListStatement(const StockListFilter &filter) const
{
    DocumentQuery::Filter query;
    query.from = filter.from;
    query.to = filter.to;
    query.typeId = filter.typeId;
    query.number = filter.number;
    // Only a supplier chosen in the lookup narrows the list: a typed name alone adds nothing.
    if (!TextUtil::delphiTrim(EditGHS->text()).isEmpty() && EditGHS->ResultList.size() > 5)
        query.supplier = StockWindow::idOrNull(EditGHS->ResultList.at(5));
    // Param_SB_KCDWSFFK decides, through storeByRule, how the store chosen in the filter restricts
    // the list.
    query.store = DocumentQuery::storeByRule(Param_SB_KCDWSFFK, filter.store);
    // The confirm-step setting read from Param_SB_RKDQR goes to receiptList together with the
    // filter.
    return DocumentQuery::receiptList(query, StockDoc::confirmStepOn(Kind::Receipt, Param_SB_RKDQR));
}

void TfrmSB_RKDCX::PrepareOpening()
{
    // Before the window opens, the supplier lookup takes the user's saved defaults.
    EditGHS->ApplyUserDefaults();
}

// An empty list gives id 0, which also disables the button.
void TfrmSB_RKDCX::RowMoved()
{
    // Only a posted receipt prints.
    BtnPrint->setEnabled(CurrentId() != 0 && CurrentText(QStringLiteral("SHBZ00")) == StockDoc::StatusPosted);
}

void TfrmSB_RKDCX::BtnPrintClick()
{
    // Checked again here because the button's state is only set on row moves.
    if (CurrentId() == 0 || CurrentText(QStringLiteral("SHBZ00")) != StockDoc::StatusPosted)
        return;
    // The current receipt is printed by its id, passed as text.
    PrintReceiptDoc(QString::number(CurrentId()), 1);
}
