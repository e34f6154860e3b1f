/*
 * Cancels the posting of documents that brought items into the store. The local setup() selects
 * the posting-date filter layout and the BtnQXSH action. CancelList lists posted documents of
 * types '1' and '4', and BtnQXSHClick chooses the document kind from the current row before
 * calling the base's CancelCurrentPosting.
 */
#include "UnitSB_RKDSH_QX.h"

namespace {

using StockDoc::Kind;

StockDocListForm::Setup setup()
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Receipt;
    setup.layout = StockDocListForm::FilterLayout::PostingDate;
    setup.windowName = QStringLiteral("frmSB_RKDSH_QX");
    setup.caption = QStringLiteral("取消入库单审核");
    setup.actionName = QStringLiteral("BtnQXSH");
    setup.actionCaption = QStringLiteral("取消审核(&A)");
    setup.numberLabel = QStringLiteral("入库单号");
    return setup;
}

} // namespace

TfrmSB_RKDSH_QX::TfrmSB_RKDSH_QX(QWidget *parent) : StockDocListForm(setup(), parent)
{
    SetColumns(CancelDocumentColumns(QStringLiteral("入库类型"), QStringLiteral("入库单号")),
               CancelLineColumns(true));
}

BoundStatement TfrmSB_RKDSH_QX::CancelList(const StockListFilter &filter)
{
    BoundStatement statement;
    // postedConditions receives the type list as SQL text and adds its own bound parameters to the
    // statement.
    statement.sql = QStringLiteral("select * from vw_SB_RCK000 a ") +
                    postedConditions(QStringLiteral("('1','4')"), filter, statement.params) +
                    listEnd(filter, statement.params);
    return statement;
}

void TfrmSB_RKDSH_QX::PrepareOpening()
{
    ApplyPriceSplitColumns();
}

void TfrmSB_RKDSH_QX::BtnQXSHClick()
{
    // A return to store goes back through the shared cancel procedure with its own kind.
    const Kind kind =
        CurrentText(QStringLiteral("DJLX00")) == QLatin1String("4") ? Kind::ReturnToStore : Kind::Receipt;
    CancelCurrentPosting(kind, QStringLiteral("取消入库审核"), QStringLiteral("确认取消该单据的入库审核吗?"),
                         QStringLiteral("取消入库审核出错！"), QStringLiteral("取消入库审核成功！"));
}
