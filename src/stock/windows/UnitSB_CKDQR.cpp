/*
 * Runs the issue confirmation window on StockDocListForm with an action button BtnSH. The list
 * holds unstamped issues from unstampedList, and the details are read through the line table.
 * RowMoved enables the action only while QRRQ00 is empty. BtnSHClick hands the current issue to
 * StampCurrentDocument with a print callback and a failure callback that logs and warns.
 */
#include "UnitSB_CKDQR.h"

#include "HisPublic.h"
#include "StockDocPrint.h"
#include "SysUserParams.h"

#include <QLoggingCategory>
#include <QPushButton>

// Failed stamping is logged under this category.
Q_LOGGING_CATEGORY(lcIssueConfirmation, "ostrel.stock.issueconfirmation")

namespace {

using StockDoc::Kind;

StockDocListForm::Setup setup()
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Issue;
    setup.windowName = QStringLiteral("frmSB_CKDQR");
    setup.caption = QStringLiteral("出库单审核");
    setup.actionName = QStringLiteral("BtnSH");
    setup.actionCaption = QStringLiteral("审核(&A)");
    setup.typeLabel = QStringLiteral("出库类型");
    setup.numberLabel = QStringLiteral("出库单号");
    return setup;
}

} // namespace

TfrmSB_CKDQR::TfrmSB_CKDQR(QWidget *parent) : StockDocListForm(setup(), parent)
{
    SetColumns(LeadingDocumentColumns(QStringLiteral("出库类型"), QStringLiteral("出库单号"))
                   << ListColumn(QStringLiteral("SFZFCG"), QStringLiteral("Brenholt政府采购"), 80, false)
                   << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人"))
                   << ListColumn(QStringLiteral("SHBZMC"), QStringLiteral("审核标志"))
                   << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("领用人"))
                   << ListColumn(QStringLiteral("SYBMMC"), QStringLiteral("领用科室"))
                   << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称")),
               IssueLineColumns(QStringLiteral("主附标志")));
}

// Static, so the list statement can be built from a filter without a window.
BoundStatement TfrmSB_CKDQR::ConfirmationList(const StockListFilter &filter, bool confirmStepOn)
{
    return unstampedList(Kind::Issue, filter, confirmStepOn);
}

BoundStatement TfrmSB_CKDQR::ListStatement(const StockListFilter &filter) const
{
    // Whether the confirm step is on is read from Param_SB_RKDQR for issues on each list build.
    return ConfirmationList(filter, StockDoc::confirmStepOn(Kind::Issue, Param_SB_RKDQR));
}

QString TfrmSB_CKDQR::DetailSql() const
{
    return LinesThroughLineTableSql();
}

void TfrmSB_CKDQR::RowMoved()
{
    // With no current row, the button keeps its previous state.
    if (CurrentId() != 0)
        BtnAction->setEnabled(CurrentText(QStringLiteral("QRRQ00")).isEmpty());
}

void TfrmSB_CKDQR::BtnSHClick()
{
    // On success, the issue prints with 0 as the second argument. On failure, the message is
    // logged and a warning shows.
    StampCurrentDocument([](const QString &id) { PrintIssueDoc(id, 0); },
                         [](const QString &message) {
                             qCWarning(lcIssueConfirmation) << "Stamping failed:" << message;
                             ShowWarning(QStringLiteral("审核出错！"));
                         });
}
