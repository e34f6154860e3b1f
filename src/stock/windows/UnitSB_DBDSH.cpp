/*
 * Transfer review list in which documents are keyed by their number DBDH00 instead of an id. Both
 * the list and the rows come from TransferScrapLists using the window's numbered filter. RowMoved
 * enables posting only for an open document and printing for any selected one. TBtnAddClick posts
 * the current number through StockDoc::postTransfer, reports the outcome, offers printing and
 * refreshes the list. The caption and verb follow the transfer confirm step.
 */
#include "UnitSB_DBDSH.h"

#include "CellLookup.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "StockDocPrint.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMessage.h"

#include <QPushButton>
#include <QShortcut>

namespace {

using StockDoc::Kind;

StockDocListForm::Setup setupFor(bool confirmStepOn)
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Transfer;
    setup.windowName = QStringLiteral("frmSB_DBDSH");
    setup.caption = confirmStepOn ? QStringLiteral("调拨单确认") : QStringLiteral("调拨单审核");
    setup.actionName = QStringLiteral("TBtnAdd");
    setup.actionCaption = confirmStepOn ? QStringLiteral("确认(&A)") : QStringLiteral("审核(&A)");
    setup.numberLabel = QStringLiteral("调拨单号");
    setup.keyField = QStringLiteral("DBDH00");
    // The key is read as the document number throughout, and an empty key is treated as no row.
    setup.numberKey = true;
    setup.findButton = true;
    setup.findCaption = QStringLiteral("查找(&L)");
    setup.optionButton = false;
    setup.applicantFilter = true;
    return setup;
}

} // namespace

TfrmSB_DBDSH::TfrmSB_DBDSH(QWidget *parent)
    : StockDocListForm(setupFor(StockDoc::confirmStepOn(Kind::Transfer, Param_SB_RKDQR)), parent)
{
    EdtDH->setObjectName(QStringLiteral("EditDBDH"));
    // The number filter takes at most 10 characters.
    EdtDH->setMaxLength(10);
    BtnFind->setObjectName(QStringLiteral("TBtnLoolup"));
    BtnRefresh->setObjectName(QStringLiteral("TBtnRefresh"));
    BtnExit->setObjectName(QStringLiteral("TBtnExit"));
    ToolButton1 = AddButton(QStringLiteral("ToolButton1"), QStringLiteral("打印"));
    connect(ToolButton1, &QPushButton::clicked, this, &TfrmSB_DBDSH::ToolButton1Click);
    SetColumns(TransferDocumentColumns(), TransferRowColumns());
    // "=" opens the transfer print in the designer (mode 1).
    auto *designer = new QShortcut(QKeySequence(Qt::Key_Equal), this);
    // This acts only when a row is selected. The number is copied into the deferred print.
    connect(designer, &QShortcut::activated, this, [this] {
        if (!CurrentKey().isEmpty())
            PrintAfterWork([number = CurrentKey()] { PrintTransferDoc(number, 1); });
    });
    SetStatusText(QStringLiteral("浏览"));
}

BoundStatement TfrmSB_DBDSH::ListStatement(const StockListFilter &) const
{
    // The filter the base passes is unused; NumberedListFilter supplies the window's own filter
    // fields instead.
    return TransferScrapLists::transferReview(NumberedListFilter());
}

BoundStatement TfrmSB_DBDSH::DetailStatement(const QVariant &key) const
{
    return TransferScrapLists::transferRows(key, NumberedListFilter());
}

void TfrmSB_DBDSH::RowMoved()
{
    // Posting is enabled only while the document's DBDBZ0 equals StockDoc::StatusOpen.
    BtnAction->setEnabled(CurrentText(QStringLiteral("DBDBZ0")) == StockDoc::StatusOpen);
    ToolButton1->setEnabled(!CurrentKey().isEmpty());
}

void TfrmSB_DBDSH::TBtnAddClick()
{
    const QString number = CurrentKey();
    // With no row selected nothing happens, not even a refresh.
    if (number.isEmpty())
        return;
    const QString verb = ActionVerb();
    SetStatusText(QStringLiteral("审核"));
    // Answering no skips posting, but the list is still refreshed.
    if (AskYesNo(QStringLiteral("该调拨单是否") + verb + QStringLiteral("?"), QStringLiteral("询问"))) {
        try {
            // The procedure posts only rows still entered: a document posted meanwhile is refused.
            StockDoc::postTransfer(number, LoginState.CurUserID);
        } catch (const std::exception &error) {
            // An error restores the browse status and returns before the refresh.
            ShowErrorMessage(QStringLiteral("调拨单") + verb + QStringLiteral("出错！"), ErrorText(error));
            SetStatusText(QStringLiteral("浏览"));
            return;
        }
        ShowInfo(QStringLiteral("调拨单") + verb + QStringLiteral("成功！"));
        if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
            PrintAfterWork([&number] { PrintTransferDoc(number, 0); });
    }
    RefreshList();
    SetStatusText(QStringLiteral("浏览"));
}

void TfrmSB_DBDSH::ToolButton1Click()
{
    // Prints the current document with mode 0 when a row is selected.
    if (!CurrentKey().isEmpty())
        PrintAfterWork([number = CurrentKey()] { PrintTransferDoc(number, 0); });
}
