/*
 * Review window that posts open returns of one kind. setupFor picks the title and action caption:
 * external transfers always review, and the other kinds say "confirm" when Param_SB_RKDQR turns
 * the confirm step on. ReviewList restricts the list to status '1', and to RCKBZ0 '6' for external
 * transfers. RowMoved enables the action only on an open row. TBtnAddClick asks, posts through
 * StockDoc::postReturn, reports failures, offers the print and refreshes.
 */
#include "ReturnReviewForm.h"

#include "DataGrid.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "StockDocPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "UnitMessage.h"

#include <QPushButton>

namespace {

using StockDoc::Kind;

bool toSupplier(Kind kind)
{
    return kind == Kind::ReturnToSupplier;
}

bool external(Kind kind)
{
    return kind == Kind::ExternalTransfer;
}

// "退货", "退库" or "外调".
QString word(Kind kind)
{
    return external(kind)     ? QStringLiteral("外调")
           : toSupplier(kind) ? QStringLiteral("退货")
                              : QStringLiteral("退库");
}

StockDocListForm::Setup setupFor(Kind kind)
{
    // For a return to supplier with the step on, the caption becomes "退货单确认" and the button
    // "确认(&A)". With the step off they become "退货单审核" and "审核(&A)".
    const bool confirmStepOn = StockDoc::confirmStepOn(kind, Param_SB_RKDQR);
    StockDocListForm::Setup setup;
    setup.kind = kind;
    if (external(kind)) {
        // External transfers have no second step: the window never retitles itself.
        setup.windowName = QStringLiteral("frmSB_KSWDDSH");
        setup.caption = QStringLiteral("科室外调单审核");
        setup.actionName = QStringLiteral("TBtnAdd");
        setup.actionCaption = QStringLiteral("审核(&A)");
        setup.typeLabel = QStringLiteral("外出类型");
        setup.numberLabel = QStringLiteral("外调单号");
        setup.optionButton = false;
        return setup;
    }
    setup.windowName = toSupplier(kind) ? QStringLiteral("frmSB_THDSH") : QStringLiteral("frmSB_TKDSH");
    setup.caption = word(kind) + (confirmStepOn ? QStringLiteral("单确认") : QStringLiteral("单审核"));
    setup.actionName = QStringLiteral("TBtnAdd");
    setup.actionCaption = confirmStepOn ? QStringLiteral("确认(&A)") : QStringLiteral("审核(&A)");
    setup.typeLabel = word(kind) + QStringLiteral("类型");
    setup.numberLabel = word(kind) + QStringLiteral("单号");
    setup.optionButton = false;
    return setup;
}

} // namespace

ReturnReviewForm::ReturnReviewForm(Kind kind, QWidget *parent) : StockDocListForm(setupFor(kind), parent)
{
    CmbLX->setObjectName(QStringLiteral("CmbRKLX"));
    EdtDH->setObjectName(QStringLiteral("EditRKDH"));
    // The number field accepts at most ten characters.
    EdtDH->setMaxLength(10);
    BtnRefresh->setObjectName(QStringLiteral("TBtnRefresh"));
    BtnExit->setObjectName(QStringLiteral("TBtnExit"));
    DBGridDJ->setObjectName(QStringLiteral("DbgEhRKDZB"));
    DBGridMX->setObjectName(QStringLiteral("DbgEhRKDMX"));
    QList<GridColumn> lines = IssueLineColumns(QStringLiteral("主附"));
    if (external(kind)) {
        // Only the external grid uses StatusColumn with the confirm flag. The other kinds show
        // SHBZ00 as a plain column.
        GridColumn status = StatusColumn(QStringLiteral("SHBZ00"), QStringLiteral("审核标志"),
                                         StockDoc::confirmStepOn(kind, Param_SB_RKDQR));
        status.width = 70;
        SetColumns(LeadingDocumentColumns(QStringLiteral("出库类型"), QStringLiteral("出库单号"))
                       << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("申请人"))
                       << ListColumn(QStringLiteral("SYBMMC"), QStringLiteral("申请科室"))
                       << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("验收人"))
                       << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"), 80) << status
                       << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称")),
                   lines);
        // The early return keeps the external grid without the receipt or issue number line
        // column.
        return;
    }
    lines.insert(1, toSupplier(kind) ? ListColumn(QStringLiteral("RKDH00"), QStringLiteral("入库单号"), 90)
                                     : ListColumn(QStringLiteral("CKDH00"), QStringLiteral("出库单号"), 90));
    SetColumns(
        LeadingDocumentColumns(word(kind) + QStringLiteral("类型"), word(kind) + QStringLiteral("单号"))
            << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人"))
            << ListColumn(QStringLiteral("SYBMMC"), QStringLiteral("申请科室"))
            << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("验收人"))
            << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称"))
            << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"), 80, false)
            << ListColumn(QStringLiteral("SHBZ00"), QStringLiteral("审核标志"), 80, false),
        lines);
}

BoundStatement ReturnReviewForm::ReviewList(Kind kind, const StockListFilter &filter)
{
    BoundStatement statement;
    // statement.params is passed to entryDateConditions and listEnd so they can add their bound
    // values alongside their SQL text. The fixed SHBZ00='1' limits the list to open documents.
    statement.sql = QStringLiteral("select * from vw_SB_RCK000 a ") +
                    entryDateConditions(StockDoc::kindCode(kind), filter, statement.params) +
                    (external(kind) ? QStringLiteral(" and RCKBZ0='6'") : QString()) +
                    QStringLiteral(" and SHBZ00='1'") + listEnd(filter, statement.params);
    return statement;
}

BoundStatement ReturnReviewForm::ListStatement(const StockListFilter &filter) const
{
    return ReviewList(DocumentKind(), filter);
}

void ReturnReviewForm::RowMoved()
{
    // The action applies only to a row whose status is StatusOpen.
    BtnAction->setEnabled(CurrentId() != 0 && CurrentText(QStringLiteral("SHBZ00")) == StockDoc::StatusOpen);
}

void ReturnReviewForm::TBtnAddClick()
{
    const Kind kind = DocumentKind();
    const QString verb = ActionVerb();
    const qint64 id = CurrentId();
    SetStatusText(verb);
    // The question text changes with the kind, and the verb ("审核" or "确认") comes from the action
    // caption.
    const QString question = external(kind)     ? QStringLiteral("确认该外调单的")
                             : toSupplier(kind) ? QStringLiteral("该退货单的")
                                                : QStringLiteral("该退库单");
    if (AskYesNo(question + verb + QStringLiteral("入账吗?"), QStringLiteral("询问"))) {
        // An empty refusal means the procedure posted. Any text is its reason for declining.
        QString refusal;
        try {
            // The procedure posts only an open return: one posted meanwhile comes back refused.
            refusal = StockDoc::postReturn(kind, id, LoginState.CurUserID, LoginState.CurDeptID);
        } catch (const std::exception &error) {
            ShowErrorMessage(word(kind) + QStringLiteral("单") + verb + QStringLiteral("出错！"),
                             ErrorText(error));
            // On an exception or a refusal, the window returns before RefreshList, so the list is
            // not reloaded.
            return;
        }
        if (!refusal.isEmpty()) {
            ShowWarning(word(kind) + QStringLiteral("单") + verb + QStringLiteral("出错:'") + refusal +
                        QStringLiteral("'！"));
            return;
        }
        // Printing is offered only after a successful post. The print routine is chosen from the
        // kind captured before the dialog.
        if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
            PrintAfterWork([kind, id] {
                if (external(kind))
                    PrintExternalTransferDoc(QString::number(id), 0);
                else if (toSupplier(kind))
                    PrintReturnDoc(QString::number(id), 0);
                else
                    PrintReturnToStockDoc(QString::number(id));
            });
    }
    // Reached after a successful post or a declined question, so the posted row leaves the open
    // list.
    RefreshList();
}
