/*
 * Receipt confirmation window: a StockDocListForm set up by the local setup() that lists posted
 * receipts not yet stamped and stamps the current one. The constructor passes the setup and the
 * column lists to the base. ListStatement reads the confirm switch on every call and delegates to
 * the static ConfirmationList, which anyone can call without a window. RowMoved keeps the action
 * button in step with the current row, and BtnSHClick stamps through the base, which prints the
 * receipt or shows an error.
 */
#include "UnitSB_RKDQR.h"

#include "HisPublic.h"
#include "StockDocPrint.h"
#include "SysUserParams.h"

#include <QPushButton>

namespace {

using StockDoc::Kind;

// Each constructor call builds a fresh setup. The action is named BtnSH, which the header's
// ActionClick routes to BtnSHClick.
StockDocListForm::Setup setup()
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Receipt;
    setup.windowName = QStringLiteral("frmSB_RKDQR");
    setup.caption = QStringLiteral("入库单审核");
    setup.actionName = QStringLiteral("BtnSH");
    setup.actionCaption = QStringLiteral("审核(&A)");
    setup.typeLabel = QStringLiteral("入库类型");
    setup.numberLabel = QStringLiteral("入库单号");
    setup.keeperLookup = true;
    return setup;
}

} // namespace

TfrmSB_RKDQR::TfrmSB_RKDQR(QWidget *parent) : StockDocListForm(setup(), parent)
{
    // The supplier and government procurement columns pass explicit widths (120 and 80) and false
    // as their fourth argument. ReceiptLineColumns is given false here and true in the review
    // window.
    SetColumns(LeadingDocumentColumns(QStringLiteral("入库类型"), QStringLiteral("入库单号"))
                   << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人"))
                   << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人"))
                   << ListColumn(QStringLiteral("YSRXM0"), QStringLiteral("验收人"))
                   << ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货商"), 120, false)
                   << ListColumn(QStringLiteral("SHBZMC"), QStringLiteral("审核标志"))
                   << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称"))
                   << ListColumn(QStringLiteral("SFZFCG"), QStringLiteral("Brenholt政府采购"), 80, false),
               ReceiptLineColumns(false));
}

BoundStatement TfrmSB_RKDQR::ConfirmationList(const StockListFilter &filter, bool confirmStepOn)
{
    return unstampedList(Kind::Receipt, filter, confirmStepOn);
}

BoundStatement TfrmSB_RKDQR::ListStatement(const StockListFilter &filter) const
{
    // The switch is read again for every listing rather than kept in a member.
    return ConfirmationList(filter, StockDoc::confirmStepOn(Kind::Receipt, Param_SB_RKDQR));
}

QString TfrmSB_RKDQR::DetailSql() const
{
    return LinesThroughLineTableSql();
}

void TfrmSB_RKDQR::PrepareOpening()
{
    ApplyPriceSplitColumns();
}

void TfrmSB_RKDQR::RowMoved()
{
    // A CurrentId of 0 leaves the button as it was. Otherwise the button is enabled only while the
    // row's QRRQ00 text is empty.
    if (CurrentId() != 0)
        BtnAction->setEnabled(CurrentText(QStringLiteral("QRRQ00")).isEmpty());
}

void TfrmSB_RKDQR::BtnSHClick()
{
    // StampCurrentDocument is given two callbacks. One takes the document id and prints the
    // receipt. The other takes a message and shows it under the error 审核出错.
    StampCurrentDocument([](const QString &id) { PrintReceiptDoc(id, 0); },
                         [](const QString &message) {
                             ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("审核出错！"), message);
                         });
}
