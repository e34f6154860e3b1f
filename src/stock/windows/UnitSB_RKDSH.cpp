/*
 * Receipt review window that posts open receipts. When the receipt confirm step is on, its caption
 * and action read as a confirmation. At opening, PrepareOpening keeps Param_WZ_YYGXH in
 * m_siteVariant. ListStatement passes that value and the login user to the static ReviewList.
 * BtnSHClick uses it to decide whether the keeper and acceptor are written before posting. A click
 * takes the current row's id and number, optionally writes the keeper and acceptor, asks, and
 * posts through StockDoc::postReceipt. It then offers printing and registration of the assets, and
 * finally refreshes the list.
 */
#include "UnitSB_RKDSH.h"

#include "DataGrid.h"
#include "HisPublic.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "UnitMain.h"
#include "UnitOfWork.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

// Warnings from this window go to this category. The user sees only the dialogs.
Q_LOGGING_CATEGORY(lcReceiptReview, "ostrel.stock.receiptreview")

namespace {

using StockDoc::Kind;

StockDocListForm::Setup setupFor(bool confirmStepOn)
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Receipt;
    setup.windowName = QStringLiteral("frmSB_RKDSH");
    // With the step on, the caption is 入库单确认 and the button reads 确认(&A). With it off, both read
    // as 审核.
    setup.caption = confirmStepOn ? QStringLiteral("入库单确认") : QStringLiteral("入库单审核");
    setup.actionName = QStringLiteral("BtnSH");
    setup.actionCaption = confirmStepOn ? QStringLiteral("确认(&A)") : QStringLiteral("审核(&A)");
    setup.typeLabel = QStringLiteral("入库类型");
    setup.numberLabel = QStringLiteral("入库单号");
    setup.keeperLookup = true;
    return setup;
}

// The switch is read again on each call. The constructor calls this three times: for the setup,
// for m_confirmStepOn and for the status column.
bool receiptStepOn()
{
    return StockDoc::confirmStepOn(Kind::Receipt, Param_SB_RKDQR);
}

} // namespace

// m_confirmStepOn is fixed when the window is built. A change of the switch afterwards reaches the
// list only through a new window.
TfrmSB_RKDSH::TfrmSB_RKDSH(QWidget *parent)
    : StockDocListForm(setupFor(receiptStepOn()), parent), m_confirmStepOn(receiptStepOn())
{
    // The SHBZ00 status column is created here. PrepareOpening shows it only under site variant
    // "1".
    SetColumns(LeadingDocumentColumns(QStringLiteral("入库类型"), QStringLiteral("入库单号"))
                   << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人"))
                   << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人"))
                   << ListColumn(QStringLiteral("YSRXM0"), QStringLiteral("验收人"))
                   << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"))
                   << ListColumn(QStringLiteral("SHBZMC"), QStringLiteral("审核标志"))
                   << StatusColumn(QStringLiteral("SHBZ00"), QStringLiteral("审核标志"), receiptStepOn())
                   << ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货商"), 120, false)
                   << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称"))
                   << ListColumn(QStringLiteral("SFZFCG"), QStringLiteral("Brenholt政府采购"), 80, false),
               ReceiptLineColumns(true));
}

BoundStatement TfrmSB_RKDSH::ReviewList(const StockListFilter &filter, bool confirmStepOn,
                                        const QString &siteVariant, const QString &userName)
{
    BoundStatement statement;
    // The two bound values are used inside the decode expressions of the select list, not in the
    // conditions.
    statement.params = {{QStringLiteral("WZ_YYGXH"), siteVariant}, {QStringLiteral("CURUSERNAME"), userName}};
    // SFZFCG 'Y' shows as 是 and anything else as 否. Under variant '1' the BGYXM0 column comes back
    // empty and YSRXM0 holds the bound user name whatever is stored. For example, reviewer X sees
    // X as acceptor on every row. Only statuses '0' and '1' are kept, and listEnd adds its part
    // and parameters last.
    statement.sql = QStringLiteral("select decode(a.SFZFCG,'Y','是','否') SFZFCG,"
                                   "decode(:WZ_YYGXH,'1','',BGYXM0) BGYXM0, "
                                   "decode(:WZ_YYGXH,'1',:CURUSERNAME,YSRXM0) YSRXM0,a.*,") +
                    StockDoc::statusNameSql(confirmStepOn) + QStringLiteral(" from vw_SB_RCK000 a") +
                    entryDateConditions(StockDoc::kindCode(Kind::Receipt), filter, statement.params) +
                    QStringLiteral(" and (SHBZ00='1' or SHBZ00='0')") + listEnd(filter, statement.params);
    return statement;
}

BoundStatement TfrmSB_RKDSH::ListStatement(const StockListFilter &filter) const
{
    // The user name is taken from the login state on every listing.
    return ReviewList(filter, m_confirmStepOn, m_siteVariant, LoginState.CurUserName);
}

void TfrmSB_RKDSH::PrepareOpening()
{
    // m_siteVariant stays empty until this runs, and an empty value behaves like any variant other
    // than "1".
    m_siteVariant = Param_WZ_YYGXH;
    // The raw status column is shown only on site variant "1".
    DBGridDJ->setColumnVisible(DBGridDJ->columnIndexByField(QStringLiteral("SHBZ00")),
                               m_siteVariant == QLatin1String("1"));
    ApplyPriceSplitColumns();
}

void TfrmSB_RKDSH::RowMoved()
{
    // Every open status can be posted; the button never keeps the state of another row.
    if (CurrentId() != 0)
        BtnAction->setEnabled(StockDoc::isOpenStatus(Kind::Receipt, CurrentText(QStringLiteral("SHBZ00"))));
}

// Writes BGY000 as loaded in the current row and YSR000 as the current user. It returns false
// after a warning, and BtnSHClick then stops before asking anything.
bool TfrmSB_RKDSH::writeKeeperAndAcceptor()
{
    // A unit of work of its own: committed even when the posting is declined afterwards.
    try {
        const QVariantHash values{
            {QStringLiteral("BGY000"), QueryDJ->FieldByName(QStringLiteral("BGY000")).Value()},
            {QStringLiteral("YSR000"), LoginState.CurUserID},
            {QStringLiteral("RCKID0"), CurrentId()}};
        UnitOfWork::run([&values] {
            // The status condition leaves any receipt outside '0' and '1' unchanged, so a receipt
            // posted meanwhile keeps its keeper and acceptor.
            ExecSQLText(QStringLiteral("Update SB_RCK000 set BGY000=:BGY000,YSR000=:YSR000"
                                       " where SHBZ00 in ('0','1') and RCKID0=:RCKID0"),
                        values);
        });
        return true;
    } catch (const std::exception &error) {
        // Rolled back by the unit of work as it ended.
        ShowWarning(QStringLiteral("确认出错！"));
        // Only the log carries the error text; the user gets the short warning.
        qCWarning(lcReceiptReview) << "Writing the keeper and acceptor failed:" << ErrorText(error);
        return false;
    }
}

void TfrmSB_RKDSH::BtnSHClick()
{
    // The verb, id and number are taken before any dialog, so the later steps act on the row
    // chosen at the click.
    const QString verb = ActionVerb();
    const qint64 id = CurrentId();
    const QString number = CurrentText(QStringLiteral("RCKDH0"));
    SetStatusText(verb);
    // Only variant "1" writes the keeper and acceptor, and a failed write ends the click without
    // refreshing the list.
    if (m_siteVariant == QLatin1String("1") && !writeKeeperAndAcceptor())
        return;
    // Declining still refreshes the list. Under variant "1" the keeper and acceptor written above
    // stay stored.
    if (AskYesNo(QStringLiteral("该单据") + verb + QStringLiteral("入账吗?"), QStringLiteral("询问"))) {
        try {
            // The procedure posts only an open receipt: one posted meanwhile is refused.
            StockDoc::postReceipt(id, LoginState.CurUserID, LoginState.CurDeptID);
        } catch (const std::exception &error) {
            // A refused posting returns before the print and asset questions and without
            // refreshing the list.
            ShowErrorMessage(verb + QStringLiteral("出错！"), ErrorText(error));
            return;
        }
        if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
            PrintAfterWork([id] { PrintReceiptDoc(QString::number(id), 0); });
        if (AskQuestion(QStringLiteral("是否登记卡片信息?"), QStringLiteral("询问")))
            openStoreAssets(number);
    }
    // Reached after a declined question or a completed posting, never after a failed write or
    // posting.
    RefreshList();
}

// The records of the received assets and their accessories, at hand for completion in the window
// for assets still in store.
void TfrmSB_RKDSH::openStoreAssets(const QString &receiptNumber)
{
    // Without a main window the assets cannot be opened; this is only logged.
    if (!frmMain) {
        qCWarning(lcReceiptReview) << "No main window to open the assets of receipt" << receiptNumber;
        return;
    }
    QWidget *window = nullptr;
    try {
        // The initializer calls SetMode on the new window with the mode 库存资产修改, by name and
        // directly. A window without that method is only logged.
        window = frmMain->OpenChild(QStringLiteral("TfrmZIZI_DAXX00_KCJDCL"), [](QWidget *assets) {
            if (!QMetaObject::invokeMethod(assets, "SetMode", Qt::DirectConnection,
                                           Q_ARG(QString, QStringLiteral("库存资产修改"))))
                qCWarning(lcReceiptReview) << "The store assets window has no SetMode";
        });
    } catch (const std::exception &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), ErrorText(error));
        return;
    }
    if (!window)
        return; // the main window has said that the class is not registered
    // All three controls are found by object name. If any one is missing, nothing is filled in.
    auto *numberEdit = window->findChild<QLineEdit *>(QStringLiteral("edRCKDH0"));
    auto *query = window->findChild<QAbstractButton *>(QStringLiteral("BtnQuery"));
    auto *accessories = window->findChild<QCheckBox *>(QStringLiteral("ckShowFJXX"));
    if (!numberEdit || !query || !accessories) {
        qCWarning(lcReceiptReview) << "The store assets window lacks edRCKDH0, BtnQuery or ckShowFJXX";
        return;
    }
    // The number is set before the query is clicked so that the query uses it. The accessories box
    // is checked only after the query.
    numberEdit->setText(receiptNumber);
    query->click();
    accessories->setChecked(true);
}
