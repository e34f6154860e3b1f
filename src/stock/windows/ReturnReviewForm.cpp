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

// "退货" or "退库".
QString word(Kind kind)
{
    return toSupplier(kind) ? QStringLiteral("退货") : QStringLiteral("退库");
}

StockDocListForm::Setup setupFor(Kind kind)
{
    const bool confirmStepOn = StockDoc::confirmStepOn(kind, Param_SB_RKDQR);
    StockDocListForm::Setup setup;
    setup.kind = kind;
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
    EdtDH->setMaxLength(10);
    BtnRefresh->setObjectName(QStringLiteral("TBtnRefresh"));
    BtnExit->setObjectName(QStringLiteral("TBtnExit"));
    DBGridDJ->setObjectName(QStringLiteral("DbgEhRKDZB"));
    DBGridMX->setObjectName(QStringLiteral("DbgEhRKDMX"));
    QList<GridColumn> lines = IssueLineColumns(QStringLiteral("主附"));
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
    statement.sql = QStringLiteral("select * from vw_SB_RCK000 a ") +
                    entryDateConditions(StockDoc::kindCode(kind), filter, statement.params) +
                    QStringLiteral(" and SHBZ00='1'") + listEnd(filter, statement.params);
    return statement;
}

BoundStatement ReturnReviewForm::ListStatement(const StockListFilter &filter) const
{
    return ReviewList(DocumentKind(), filter);
}

void ReturnReviewForm::RowMoved()
{
    BtnAction->setEnabled(CurrentId() != 0 && CurrentText(QStringLiteral("SHBZ00")) == StockDoc::StatusOpen);
}

void ReturnReviewForm::TBtnAddClick()
{
    const Kind kind = DocumentKind();
    const QString verb = ActionVerb();
    const qint64 id = CurrentId();
    SetStatusText(verb);
    const QString question = toSupplier(kind) ? QStringLiteral("该退货单的") : QStringLiteral("该退库单");
    if (AskYesNo(question + verb + QStringLiteral("入账吗?"), QStringLiteral("询问"))) {
        QString refusal;
        try {
            // The procedure posts only an open return: one posted meanwhile comes back refused.
            refusal = StockDoc::postReturn(kind, id, LoginState.CurUserID, LoginState.CurDeptID);
        } catch (const std::exception &error) {
            ShowErrorMessage(word(kind) + QStringLiteral("单") + verb + QStringLiteral("出错！"),
                             ErrorText(error));
            return;
        }
        if (!refusal.isEmpty()) {
            ShowWarning(word(kind) + QStringLiteral("单") + verb + QStringLiteral("出错:'") + refusal +
                        QStringLiteral("'！"));
            return;
        }
        if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
            PrintAfterWork([kind, id] {
                if (toSupplier(kind))
                    PrintReturnDoc(QString::number(id), 0);
                else
                    PrintReturnToStockDoc(QString::number(id));
            });
    }
    RefreshList();
}
