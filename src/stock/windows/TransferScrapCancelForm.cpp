/*
 * Shows posted transfer or scrap documents and undoes the posting of the selected one, with one
 * class serving both kinds. setupFor fills the base list form's setup by kind, and the constructor
 * names the widgets, adds a print button and picks the column sets. The base form asks
 * ListStatement and DetailStatement for the list and its rows, and calls RowMoved on each move to
 * enable the actions. ActionClick leads to CancelClick.
 */
#include "TransferScrapCancelForm.h"

#include "DataGrid.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "StockDocPrint.h"
#include "SysLogin.h"
#include "UnitMessage.h"

#include <QPushButton>

namespace {

using StockDoc::Kind;

bool isTransfer(Kind kind)
{
    return kind == Kind::Transfer;
}

// Only the document key, captions, labels and object names differ by kind. The applicant filter is
// offered for transfers only.
StockDocListForm::Setup setupFor(Kind kind)
{
    StockDocListForm::Setup setup;
    setup.kind = kind;
    setup.windowName = isTransfer(kind) ? QStringLiteral("frmSB_DBDSH_QX") : QStringLiteral("frmSB_BFDSH_QX");
    setup.caption = isTransfer(kind) ? QStringLiteral("取消调拨单审核") : QStringLiteral("取消报废单审核");
    setup.actionName = isTransfer(kind) ? QStringLiteral("TBtnAdd") : QStringLiteral("TBtnSH");
    setup.actionCaption = QStringLiteral("取消审核(&A)");
    setup.dateLabel = isTransfer(kind) ? QStringLiteral("审核日期") : QStringLiteral("报废日期");
    setup.numberLabel = isTransfer(kind) ? QStringLiteral("调拨单号") : QStringLiteral("报废单号");
    setup.keyField = isTransfer(kind) ? QStringLiteral("DBDH00") : QStringLiteral("BFDH00");
    setup.numberKey = true;
    setup.applicantFilter = isTransfer(kind);
    setup.findButton = true;
    setup.findCaption = QStringLiteral("查找(&L)");
    setup.optionButton = false;
    return setup;
}

} // namespace

TransferScrapCancelForm::TransferScrapCancelForm(Kind kind, QWidget *parent)
    : StockDocListForm(setupFor(kind), parent)
{
    BtnFind->setObjectName(QStringLiteral("TBtnLoolup"));
    BtnRefresh->setObjectName(QStringLiteral("TBtnRefresh"));
    BtnExit->setObjectName(QStringLiteral("TBtnExit"));
    EdtDH->setObjectName(isTransfer(kind) ? QStringLiteral("EditDBDH") : QStringLiteral("EditBFDH"));
    EdtDH->setMaxLength(10);
    PrintButton = AddButton(isTransfer(kind) ? QStringLiteral("ToolButton1") : QStringLiteral("TBtnPrint"),
                            QStringLiteral("打印"));
    connect(PrintButton, &QPushButton::clicked, this, &TransferScrapCancelForm::PrintClick);
    if (isTransfer(kind))
        SetColumns(TransferDocumentColumns(), TransferRowColumns());
    else
        SetColumns(ScrapDocumentColumns(), ScrapRowColumns());
    SetStatusText(QStringLiteral("浏览"));
}

// The filter passed in is not used; both statements take NumberedListFilter instead.
BoundStatement TransferScrapCancelForm::ListStatement(const StockListFilter &) const
{
    return isTransfer(DocumentKind()) ? TransferScrapLists::transferCancel(NumberedListFilter())
                                      : TransferScrapLists::scrapCancel(NumberedListFilter());
}

BoundStatement TransferScrapCancelForm::DetailStatement(const QVariant &key) const
{
    return isTransfer(DocumentKind()) ? TransferScrapLists::transferRows(key, NumberedListFilter())
                                      : TransferScrapLists::scrapRows(key, NumberedListFilter());
}

// Cancel is enabled only when the current row's status column equals StockDoc::StatusPosted. Print
// is enabled whenever a document is selected.
void TransferScrapCancelForm::RowMoved()
{
    const QString status =
        CurrentText(isTransfer(DocumentKind()) ? QStringLiteral("DBDBZ0") : QStringLiteral("BFDBZ0"));
    BtnAction->setEnabled(status == StockDoc::StatusPosted);
    PrintButton->setEnabled(!CurrentKey().isEmpty());
}

// The list is refreshed after every path that asks the question, including a No answer, so the
// window shows the documents as they stand. With no current document, nothing happens.
void TransferScrapCancelForm::CancelClick()
{
    const QString number = CurrentKey();
    if (number.isEmpty())
        return;
    const bool transfer = isTransfer(DocumentKind());
    SetStatusText(QStringLiteral("审核"));
    if (AskYesNo(transfer ? QStringLiteral("确认取消该调拨单的审核吗?")
                          : QStringLiteral("确认取消该报废单审核入账吗?"),
                 QStringLiteral("询问"))) {
        try {
            // The procedure undoes only a posted document whose assets have not moved on.
            StockDoc::cancelPosting(DocumentKind(), number, LoginState.CurUserID);
        } catch (const std::exception &error) {
            // The error box shows the kind-specific title and the exception's text.
            ShowErrorMessage(transfer ? QStringLiteral("取消调拨单审核出错！")
                                      : QStringLiteral("取消该报废单审核出错！"),
                             ErrorText(error));
            // Another workstation may have cancelled or changed the document meanwhile: show it as it stands.
            RefreshList();
            SetStatusText(QStringLiteral("浏览"));
            return;
        }
        ShowInfo(transfer ? QStringLiteral("取消调拨单审核成功！")
                          : QStringLiteral("取消该报废单审核成功！"));
    }
    RefreshList();
    SetStatusText(QStringLiteral("浏览"));
}

// This prints the selected document through its kind's print routine.
void TransferScrapCancelForm::PrintClick()
{
    const QString number = CurrentKey();
    if (number.isEmpty())
        return;
    if (isTransfer(DocumentKind()))
        PrintAfterWork([&number] { PrintTransferDoc(number, 0); });
    else
        PrintAfterWork([&number] { PrintScrapDoc(number, false); });
}
