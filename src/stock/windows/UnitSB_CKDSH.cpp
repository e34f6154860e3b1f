/*
 * Builds the list of open issues for review and posts the one the user picks. The caption and
 * button wording depend on whether the issue confirm step is on, which issueStepOn reads both for
 * the setup and for m_confirmStepOn. ListStatement passes the stored flag to ReviewList, which
 * selects status '1' rows of vw_SB_RCK000 with a status-name column. BtnSHClick posts the current
 * row through StockDoc::postIssue, reports any refusal or error, offers printing and then
 * refreshes the list.
 */
#include "UnitSB_CKDSH.h"

#include "HisPublic.h"
#include "StockDocPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"

#include <QPushButton>

namespace {

using StockDoc::Kind;

bool issueStepOn()
{
    // StockDoc::confirmStepOn decides from the SB_RKDQR parameter whether the confirm step applies
    // to issues. The constructor calls this twice: once for the setup and once for
    // m_confirmStepOn.
    return StockDoc::confirmStepOn(Kind::Issue, Param_SB_RKDQR);
}

StockDocListForm::Setup setupFor(bool confirmStepOn)
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Issue;
    setup.windowName = QStringLiteral("frmSB_CKDSH");
    // With the step on, the caption and button read as confirmation. The list and the posting are
    // the same either way.
    setup.caption = confirmStepOn ? QStringLiteral("出库单确认") : QStringLiteral("出库单审核");
    setup.actionName = QStringLiteral("BtnSH");
    setup.actionCaption = confirmStepOn ? QStringLiteral("确认(&A)") : QStringLiteral("审核(&A)");
    setup.typeLabel = QStringLiteral("出库类型");
    setup.numberLabel = QStringLiteral("出库单号");
    return setup;
}

} // namespace

TfrmSB_CKDSH::TfrmSB_CKDSH(QWidget *parent)
    : StockDocListForm(setupFor(issueStepOn()), parent), m_confirmStepOn(issueStepOn())
{
    SetColumns(LeadingDocumentColumns(QStringLiteral("出库类型"), QStringLiteral("出库单号"))
                   << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("领用人"))
                   << ListColumn(QStringLiteral("SYBMMC"), QStringLiteral("领用科室"))
                   << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人"))
                   << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"))
                   << ListColumn(QStringLiteral("SHBZMC"), QStringLiteral("审核标志"))
                   << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称")),
               IssueLineColumns(QStringLiteral("主附")));
}

BoundStatement TfrmSB_CKDSH::ReviewList(const StockListFilter &filter, bool confirmStepOn)
{
    BoundStatement statement;
    // The status-name column uses the step's wording. entryDateConditions and listEnd each add
    // text and push their bound values onto statement.params as they build it.
    statement.sql = QStringLiteral("select a.*,") + StockDoc::statusNameSql(confirmStepOn) +
                    QStringLiteral(" from vw_SB_RCK000 a ") +
                    entryDateConditions(StockDoc::kindCode(Kind::Issue), filter, statement.params) +
                    QStringLiteral(" and SHBZ00='1'") + listEnd(filter, statement.params);
    return statement;
}

BoundStatement TfrmSB_CKDSH::ListStatement(const StockListFilter &filter) const
{
    return ReviewList(filter, m_confirmStepOn);
}

void TfrmSB_CKDSH::BtnSHClick()
{
    // The word the button shows (审核 or 确认) is reused in the question and in every message below.
    const QString word = ActionVerb();
    // The id is taken before the question, so the posting and the print use the row that was
    // current when the button was pressed.
    const qint64 id = CurrentId();
    SetStatusText(word);
    if (AskYesNo(QStringLiteral("该出库单") + word + QStringLiteral("入账吗?"), QStringLiteral("询问"))) {
        // After the call, an empty refusal means the issue was posted. Any other text is the
        // procedure's reason and is shown in the warning.
        QString refusal;
        try {
            // The procedure posts only an open issue: one posted meanwhile comes back refused.
            refusal = StockDoc::postIssue(id, LoginState.CurUserID, LoginState.CurDeptID);
        } catch (const std::exception &error) {
            // A thrown error returns before RefreshList, so the list stays as it was, as it does
            // after a refusal.
            ShowErrorMessage(QStringLiteral("出库单") + word + QStringLiteral("出错！"), ErrorText(error));
            return;
        }
        if (!refusal.isEmpty()) {
            ShowWarning(QStringLiteral("出库单") + word + QStringLiteral("出错:'") + refusal +
                        QStringLiteral("'！"));
            return;
        }
        // The issue print is run with mode 0. Answering no to posting skips all of this but still
        // refreshes the list.
        if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
            PrintAfterWork([id] { PrintIssueDoc(QString::number(id), 0); });
    }
    RefreshList();
}
