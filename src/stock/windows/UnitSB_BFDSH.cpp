/*
 * The scrap review window lists the entered scrap documents, shows the rows of the chosen one, and
 * posts the current document through StockDoc::postScrap. The scrap confirm step, read from
 * SB_RKDQR when the window is built, changes only the caption and the action verb chosen in
 * setupFor. After a posting or a declined question the list is rebuilt; after a failed posting it
 * is not.
 */
#include "UnitSB_BFDSH.h"

#include "HisPublic.h"
#include "InHouseEdits.h"
#include "StockDocPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "UnitMessage.h"

#include <QPushButton>

namespace {

using StockDoc::Kind;

StockDocListForm::Setup setupFor(bool confirmStepOn)
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Scrapping;
    setup.windowName = QStringLiteral("frmSB_BFDSH");
    setup.caption = confirmStepOn ? QStringLiteral("报废单确认") : QStringLiteral("报废单审核");
    setup.actionName = QStringLiteral("TBtnSH");
    setup.actionCaption = confirmStepOn ? QStringLiteral("确认(&A)") : QStringLiteral("审核(&A)");
    setup.dateLabel = QStringLiteral("报废日期");
    setup.numberLabel = QStringLiteral("报废单号");
    setup.keyField = QStringLiteral("BFDH00");
    setup.numberKey = true;
    setup.findButton = true;
    setup.findCaption = QStringLiteral("查找(&L)");
    setup.optionButton = false;
    return setup;
}

} // namespace

// The confirm step is read once, at construction. A later change of the parameter does not change
// the captions of a window that is already open.
TfrmSB_BFDSH::TfrmSB_BFDSH(QWidget *parent)
    : StockDocListForm(setupFor(StockDoc::confirmStepOn(Kind::Scrapping, Param_SB_RKDQR)), parent)
{
    EdtDH->setObjectName(QStringLiteral("EditBFDH"));
    // A number typed into the filter is cut at ten characters.
    EdtDH->setMaxLength(10);
    BtnFind->setObjectName(QStringLiteral("TBtnLoolup"));
    BtnRefresh->setObjectName(QStringLiteral("TBtnRefresh"));
    BtnExit->setObjectName(QStringLiteral("TBtnExit"));
    TBtnPrint = AddButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印"));
    connect(TBtnPrint, &QPushButton::clicked, this, &TfrmSB_BFDSH::TBtnPrintClick);
    SetColumns(ScrapDocumentColumns(), ScrapRowColumns());
}

BoundStatement TfrmSB_BFDSH::ListStatement(const StockListFilter &) const
{
    // The closed-period rule holds on every build of the list, also at opening and after posting.
    return TransferScrapLists::scrapReview(NumberedListFilter());
}

BoundStatement TfrmSB_BFDSH::DetailStatement(const QVariant &key) const
{
    return TransferScrapLists::scrapRows(key, NumberedListFilter());
}

void TfrmSB_BFDSH::RowMoved()
{
    // The action and print buttons both follow whether a row is current, so neither can act on an
    // empty list.
    const bool current = !CurrentKey().isEmpty();
    BtnAction->setEnabled(current);
    TBtnPrint->setEnabled(current);
}

void TfrmSB_BFDSH::TBtnSHClick()
{
    const QString number = CurrentKey();
    if (number.isEmpty())
        return;
    // ActionVerb follows the caption chosen at construction, so every message below speaks of
    // review or confirmation to match.
    const QString verb = ActionVerb();
    // The scrap date is the listed document's, not today's.
    const QString scrapDate = CurrentText(QStringLiteral("BFRQ00"));
    if (AskYesNo(QStringLiteral("该报废单是否") + verb + QStringLiteral("入账吗?"), QStringLiteral("询问"))) {
        try {
            StockDoc::postScrap(number, scrapDate, LoginState.CurUserID);
        } catch (const std::exception &error) {
            ShowErrorMessage(QStringLiteral("该报废单") + verb + QStringLiteral("出错！"), ErrorText(error));
            return;
        }
        ShowInfo(QStringLiteral("该报废单的") + verb + QStringLiteral("成功！"));
        if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
            PrintAfterWork([&number] { PrintScrapDoc(number, false); });
    }
    // This is reached after a successful posting or a declined question. Rebuilding the list makes
    // a posted document leave the list of entered ones.
    RefreshList();
}

void TfrmSB_BFDSH::TBtnPrintClick()
{
    if (!CurrentKey().isEmpty())
        PrintAfterWork([number = CurrentKey()] { PrintScrapDoc(number, false); });
}
