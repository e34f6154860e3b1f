/*
 * Lists posted documents that took items out of the store and cancels the posting of the current
 * one. CancelList selects rows of vw_SB_RCK000 with status '2' or '3' through postedConditions and
 * listEnd. BtnQXSHClick decides the document kind from the row and hands the question and messages
 * to the base's CancelCurrentPosting.
 */
#include "UnitSB_CKDSH_QX.h"

namespace {

using StockDoc::Kind;

StockDocListForm::Setup setup()
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Issue;
    // Only posted documents appear here, so the filter panel is laid out by posting date.
    setup.layout = StockDocListForm::FilterLayout::PostingDate;
    setup.windowName = QStringLiteral("frmSB_CKDSH_QX");
    setup.caption = QStringLiteral("取消出库单审核");
    setup.actionName = QStringLiteral("BtnQXSH");
    setup.actionCaption = QStringLiteral("取消审核(&A)");
    setup.numberLabel = QStringLiteral("出库单号");
    return setup;
}

} // namespace

TfrmSB_CKDSH_QX::TfrmSB_CKDSH_QX(QWidget *parent) : StockDocListForm(setup(), parent)
{
    SetColumns(CancelDocumentColumns(QStringLiteral("出库类型"), QStringLiteral("出库单号")),
               CancelLineColumns(false));
}

BoundStatement TfrmSB_CKDSH_QX::CancelList(const StockListFilter &filter)
{
    BoundStatement statement;
    statement.sql = QStringLiteral("select * from vw_SB_RCK000 a ") +
                    postedConditions(QStringLiteral("('2','3')"), filter, statement.params) +
                    listEnd(filter, statement.params);
    return statement;
}

void TfrmSB_CKDSH_QX::BtnQXSHClick()
{
    // The row's type name goes into the question, so the user sees which kind of document is about
    // to be cancelled.
    const QString typeName = CurrentText(QStringLiteral("RCLXMC"));
    // A return to supplier goes back through the shared cancel procedure with its own kind.
    const Kind kind =
        CurrentText(QStringLiteral("DJLX00")) == QLatin1String("2") ? Kind::ReturnToSupplier : Kind::Issue;
    CancelCurrentPosting(kind, QStringLiteral("取消审核"),
                         QStringLiteral("确认取消该单据的") + typeName + QStringLiteral("审核吗?"),
                         QStringLiteral("取消审核出错！"), QStringLiteral("取消审核成功！"));
}
