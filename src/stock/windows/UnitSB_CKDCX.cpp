/*
 * Runs the issue query window on StockDocListForm. setup() fixes the kind, the labels and the find
 * button. The constructor adds the issue columns and a print button. ListStatement turns the
 * form's filter into the issue list, and RowMoved enables printing only for a posted current
 * issue.
 */
#include "UnitSB_CKDCX.h"

#include "DataGrid.h"
#include "DocumentQueryRules.h"
#include "HisPublic.h"
#include "StockDocPrint.h"
#include "SysUserParams.h"

#include <QPushButton>

namespace {

using StockDoc::Kind;

StockDocListForm::Setup setup()
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Issue;
    setup.windowName = QStringLiteral("frmSB_CKDCX");
    setup.caption = QStringLiteral("出库单查询");
    setup.typeLabel = QStringLiteral("出库类型");
    setup.numberLabel = QStringLiteral("出库单号");
    setup.findButton = true;
    return setup;
}

} // namespace

TfrmSB_CKDCX::TfrmSB_CKDCX(QWidget *parent) : StockDocListForm(setup(), parent)
{
    SetColumns(LeadingDocumentColumns(QStringLiteral("出库类型"), QStringLiteral("出库单号"))
                   << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("领用人"))
                   << ListColumn(QStringLiteral("SYBMMC"), QStringLiteral("领用科室"))
                   << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人"))
                   << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"))
                   << ListColumn(QStringLiteral("SHBZ00"), QStringLiteral("审核标志"))
                   << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称")),
               IssueLineColumns(QStringLiteral("主附")));
    BtnPrint = AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnPrint->setEnabled(false);
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmSB_CKDCX::BtnPrintClick);
}

BoundStatement TfrmSB_CKDCX::ListStatement(const StockListFilter &filter) const
{
    DocumentQuery::Filter query;
    query.from = filter.from;
    query.to = filter.to;
    query.typeId = filter.typeId;
    query.number = filter.number;
    // The store condition follows the Param_SB_KCDWSFFK setting through storeByRule.
    query.store = DocumentQuery::storeByRule(Param_SB_KCDWSFFK, filter.store);
    return DocumentQuery::issueList(query);
}

void TfrmSB_CKDCX::RowMoved()
{
    // An id of zero means there is no current row, which disables printing.
    BtnPrint->setEnabled(CurrentId() != 0 && CurrentText(QStringLiteral("SHBZ00")) == StockDoc::StatusPosted);
}

void TfrmSB_CKDCX::BtnPrintClick()
{
    // Repeats the enabling checks, so a direct call does nothing for a missing or unposted issue.
    if (CurrentId() == 0 || CurrentText(QStringLiteral("SHBZ00")) != StockDoc::StatusPosted)
        return;
    if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
        PrintIssueDoc(QString::number(CurrentId()), 1);
}
