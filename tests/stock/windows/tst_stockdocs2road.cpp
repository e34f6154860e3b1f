// The roads of the store's other documents through the windows as the store keeper walks them from
// the menus on the demo store. A transfer with the second step on (flag [4]): entered in
// "调拨单输入", posted in the review (then titled "调拨单确认": record and using department move),
// named "已确认" by the query, stamped through the review's menu entry (then "已审核"), and
// cancelled in "取消调拨单审核". A return to store posted, cancelled in "取消入库单审核" and posted
// again; a return to supplier posted and cancelled in "取消出库单审核"; a scrap document posted,
// stamped and cancelled; an external transfer to a unit typed in; and the queries that list each
// of them with its status name and print it.
#include "PrintCapture.h"
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "UnitSB_BFDCX.h"
#include "UnitSB_BFDQR.h"
#include "UnitSB_BFDSH.h"
#include "UnitSB_BFDSH_QX.h"
#include "UnitSB_BFDSR.h"
#include "UnitSB_CKDSH_QX.h"
#include "UnitSB_DBDCX.h"
#include "UnitSB_DBDLR.h"
#include "UnitSB_DBDQR.h"
#include "UnitSB_DBDSH.h"
#include "UnitSB_DBDSH_QX.h"
#include "UnitSB_KSWDDSH.h"
#include "UnitSB_KSWDDSQ.h"
#include "UnitSB_RKDSH_QX.h"
#include "UnitSB_THDCX.h"
#include "UnitSB_THDSH.h"
#include "UnitSB_THDSQ.h"
#include "UnitSB_TKDCX.h"
#include "UnitSB_TKDSH.h"
#include "UnitSB_TKDSQ.h"
#include "UnitSB_WDDCX.h"

#include "MaintenanceProc.h"
#include "RegisterInvariants.h"
#include "ReturnEntryRules.h"
#include "UnitOfWork.h"

#include <QComboBox>

#include <QAction>

namespace {

// Refreshes the list, then looks for the document number in its DBDH00 column, so it only finds
// rows in windows whose list carries that column. It returns the named field of the row found, or
// the text "not listed", which no status name equals, so a missing row fails the comparison rather
// than the test run.
QString fieldOf(StockDocListForm *window, const QString &number, const char *field)
{
    window->RefreshList();
    if (!window->QueryDJ->Locate(QStringLiteral("DBDH00"), number))
        return QStringLiteral("not listed");
    return window->QueryDJ->FieldByName(QLatin1String(field)).AsString();
}

// Returns null when the main window has no action of that name, or when the opened child window is
// missing or of another type. Callers check the result with QVERIFY.
template <typename Window> Window *fromMenu(StockWindowFixture &f, const char *action, const char *name)
{
    QAction *entry = f.main->Action(QLatin1String(action));
    if (!entry)
        return nullptr;
    // QAction::trigger does nothing on a disabled action, so the entry is enabled first. The
    // window opens even when the login's rights would keep the menu entry greyed.
    entry->setEnabled(true);
    entry->trigger();
    return qobject_cast<Window *>(f.main->FindChildWindow(QLatin1String(name)));
}

// The row picked in the keeper lookup. It has six columns, the last two empty, and the same row is
// used by all three entry helpers below.
const QStringList kKeeperRow{QStringLiteral("库管员"),
                             QStringLiteral("男"),
                             QStringLiteral("KG01"),
                             QStringLiteral("1002"),
                             QString(),
                             QString()};

// The demo receipt's two monitors, posted; the second issued to 心内科 when asked.
QStringList receivedCards(StockWindowFixture &f, bool issueSecond)
{
    // Each call posts a fresh demo receipt. Ordering its cards by DAH000 keeps first() and last()
    // the same from run to run.
    const qint64 receipt = f.postedReceipt();
    const QStringList cards =
        f.rows(QStringLiteral("select DAH000 from SB_DA0000 where RCKID0=:ID order by DAH000"),
               {{QStringLiteral("ID"), receipt}});
    // postIssue returns an error text that is empty on success. qFatal stops the whole test
    // binary, because every later step depends on the issue having gone through.
    if (issueSecond && !StockDoc::postIssue(f.issue({cards.last()}), kKeeper, kStore).isEmpty())
        qFatal("issue refused");
    return cards;
}

// Where a card stands: "KCBZ00:CFDD00:SSBM00:status of the document".
QString standing(StockWindowFixture &f, const QString &card, qint64 document)
{
    // The card row and the document row are joined with no link between them, which gives one row
    // per card and document. nvl turns a null location or department into 0. For example,
    // "1:201:0:2" means stock flag 1, location 201, no department, and document status 2.
    return f
        .value(QStringLiteral("select d.KCBZ00||':'||nvl(d.CFDD00,0)||':'||nvl(d.SSBM00,0)||':'||r.SHBZ00"
                              " from SB_DA0000 d, SB_RCK000 r where d.DAH000=:C and r.RCKID0=:ID"),
               {{QStringLiteral("C"), card}, {QStringLiteral("ID"), document}})
        .toString();
}

// The cards a return to supplier offers in the demo store.
QStringList offeredToSupplier(StockWindowFixture &f)
{
    // The condition comes from the return-entry rules and is bound with this store and document id
    // 0. These are the cards a new, still empty return to supplier would offer.
    return f.rows(QStringLiteral("select DAH000 from vw_SB_DA0000 a where ") +
                      ReturnEntry::supplierReturnCardCondition() + QStringLiteral(" order by DAH000"),
                  {{QStringLiteral("CKBH00"), kStore}, {QStringLiteral("RCKID0"), 0}});
}

// Types the number into the list filter and clicks refresh. The list then holds only that posted
// document, ready for listedIds and press.
void findPosted(StockDocListForm *window, const QString &number)
{
    window->EdtDH->setText(number);
    QTest::mouseClick(window->BtnRefresh, Qt::LeftButton);
}

// Entered in "调拨单输入": the cards from first to last moved from 心内科 to 骨科.
void enterTransfer(StockWindowFixture &f, const QString &first, const QString &last, QString &number)
{
    // The scripted answers cover the message boxes shown while this helper runs. The ok() queued
    // before saving answers the box shown during the save.
    Boxes boxes;
    auto *entry = fromMenu<TfrmSB_DBDLR>(f, "C_DBDSR", "frmSB_DBDLR");
    // A failing QVERIFY returns from this helper only and leaves number empty, so every caller
    // checks that number is not empty.
    QVERIFY(entry);
    WindowDriver ui(entry);
    ui.click("TBtnAdd");
    ui.choose("EditDCKS", {"心内科", "0301", "xnk", "xnk", "301"});
    ui.choose("EditDRKS", {"骨科", "0302", "gk", "gk", "302"});
    ui.choose("EditBGR", {"周保管", "女", "GK02", "2102"});
    enterCardRange(ui, entry, first, last);
    boxes.ok();
    ui.click("TBtnSave");
    QCOMPARE(boxes.lastText(), QStringLiteral("设备调拨输入成功！"));
    // The document number is known only once the save has filled in the entry's number field.
    number = entry->EditDBDH->text();
}

// Entered in "退库单输入": the card back from 心内科.
void enterReturnToStore(StockWindowFixture &f, const QString &card, qint64 &id)
{
    Boxes boxes;
    auto *entry = fromMenu<TfrmSB_TKDSQ>(f, "C_TKDSQ", "frmSB_TKDSQ");
    QVERIFY(entry);
    WindowDriver ui(entry);
    ui.click("BtnAdd");
    // Index 0 picks the first kind of return the combo offers.
    ui.find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
    ui.choose("EditLYR", {"赵领用", "男", "LY01", "2001", "", ""});
    ui.choose("EditLYKS", {"心内科", "0301", "xnk", "xnk", "301"});
    ui.choose("EditBGR", kKeeperRow);
    ui.find<QLineEdit>("EditQSKPH")->setText(card);
    ui.find<QLineEdit>("EditZZKPH")->setText(card);
    // With the same card as start and end, the range adds exactly one line, which the next check
    // requires.
    entry->AddCardRange();
    QCOMPARE(ui.grid()->rowCount(), 1);
    ui.click("BtnSave");
    // A Mode() of 0 after saving is what this helper takes as the document having been saved.
    // CurrentId() then gives the new document's id.
    QCOMPARE(entry->Mode(), 0);
    id = entry->CurrentId();
}

// Entered in "退货单输入": the card in the store back to its supplier.
void enterReturnToSupplier(StockWindowFixture &f, const QString &card, qint64 &id)
{
    // This must be set before the entry window opens from the menu, because the department is read
    // when the window is created.
    LoginState.CurDeptName = QStringLiteral("设备库房"); // the applicant's department by default
    Boxes boxes;
    auto *entry = fromMenu<TfrmSB_THDSQ>(f, "R_THDSQ", "frmSB_THDSQ");
    QVERIFY(entry);
    WindowDriver ui(entry);
    ui.click("BtnAdd");
    ui.find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
    ui.choose("EditBGR", kKeeperRow);
    // Pressing Return in each range edit runs that edit's lookup. After both the start and end
    // edits hold the card, the grid has one line.
    for (const char *edit : {"EditQSKPH", "EditZZKPH"}) {
        auto *range = ui.find<QLineEdit>(edit);
        range->setText(card);
        QTest::keyClick(range, Qt::Key_Return);
    }
    QCOMPARE(ui.grid()->rowCount(), 1);
    ui.click("BtnSave");
    QCOMPARE(entry->Mode(), 0);
    id = entry->CurrentId();
}

// Entered in "报废单输入": the card scrapped in 心内科.
void enterScrap(StockWindowFixture &f, const QString &card, QString &number)
{
    Boxes boxes;
    auto *entry = fromMenu<TfrmSB_BFDSR>(f, "C_BFDSR", "frmSB_BFDSR");
    QVERIFY(entry);
    WindowDriver ui(entry);
    ui.click("TBtnAdd");
    ui.choose("EditFZR", {"赵领用", "男", "LY01", "2001"});
    ui.choose("EditBFKS", {"心内科", "0301", "xnk", "xnk", "301"});
    ui.choose("EditYSR", {"王验收", "女", "YS01", "1012"});
    enterCardRange(ui, entry, card, card);
    boxes.ok();
    ui.click("TBtnSave");
    QCOMPARE(boxes.lastText(), QStringLiteral("报废设备输入成功！"));
    number = entry->EditBFDH->text();
}

// Entered in "外调单申请": the store's card to a unit typed in.
void enterExternalTransfer(StockWindowFixture &f, const QString &card, const QString &unit, qint64 &id)
{
    LoginState.CurDeptName = QStringLiteral("设备库房");
    // One object combines the window driver and the scripted message boxes. This keeps box answers
    // active for the whole helper, while the window is attached only after it has opened.
    struct Driver : WindowDriver, Boxes
    {
    } ui;
    auto *entry = fromMenu<TfrmSB_KSWDDSQ>(f, "C_WDDSQ", "frmSB_KSWDDSQ");
    QVERIFY(entry);
    ui.setWindow(entry);
    ui.click("BtnAdd");
    ui.find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
    ui.choose("EditBGR", kKeeperRow);
    // Picks the card through the EditDAK lookup into column ZWPM00 of row -1. An empty string back
    // means the lookup found and placed the card.
    QCOMPARE(ui.chooseInCell(-1, "ZWPM00", "EditDAK", card), QString());
    // A unit name typed in, not picked from the list. Saving adds it to SB_WDDW00, which the test
    // checks with a count of one.
    ui.find<QComboBox>("EcmbCKDW")->setEditText(unit);
    ui.click("BtnSave");
    QCOMPARE(entry->Mode(), int(StockEntryForm::ModeBrowse));
    id = entry->CurrentId();
}

// Posted in the external transfer review.
void postExternalTransfer(StockWindowFixture &f, qint64 id)
{
    Boxes boxes;
    auto *review = fromMenu<TfrmSB_KSWDDSH>(f, "C_WDDSH", "frmSB_KSWDDSH");
    QVERIFY(review);
    selectDocument(review, id);
    // Answers are used in the order the boxes appear: Yes confirms the posting and No answers the
    // next question.
    boxes.yes();
    boxes.no();
    review->TBtnAddClick();
    // Only the first box text is checked. It proves the review asked to confirm the posting of
    // this document.
    QCOMPARE(boxes.script.messages().value(0).text, QStringLiteral("确认该外调单的审核入账吗?"));
}

} // namespace

class TestStockDocs2Road : public QObject
{
    Q_OBJECT
private slots:
    void transferEnteredPostedStampedAndCancelled();
    void returnToStorePostedCancelledAndPostedAgain();
    void returnToSupplierPostedAndCancelled();
    void scrapPostedStampedAndCancelled();
    void externalTransferWithANewUnitPosted();
    void queriesListAndPrintTheDocuments();
    void changedCardsGoBackToTheStore();
    void scrapOfACardMovedSinceItWasEnteredIsRefused();
};

// 报废单输入 at the store: a scrap of the monitor in use at 心内科, saved. Then the monitor goes to
// 骨科 (调拨单输入, 调拨单审核). 报废单审核 refuses the scrap by the monitor's card: its change line
// would take it from 心内科, where it no longer stands. The scrap stays entered, the monitor in use
// at 骨科, and the books agree.
void TestStockDocs2Road::scrapOfACardMovedSinceItWasEnteredIsRefused()
{
    StockWindowFixture f;
    // last() is the card issued to 心内科 by receivedCards.
    const QString card = receivedCards(f, true).last();
    QString scrap;
    enterScrap(f, card, scrap);
    QVERIFY(!scrap.isEmpty());
    QString transfer;
    enterTransfer(f, card, card, transfer);
    auto *transferReview = f.open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    QVERIFY(transferReview);
    QVERIFY(transferReview->QueryDJ->Locate(QStringLiteral("DBDH00"), transfer));
    // Answers to the boxes shown by the review, in order: confirm, acknowledge, then decline the
    // last question.
    pressShown(transferReview, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    const QString standing = QStringLiteral("select SSBM00||':'||SFYX00 from SB_DA0000 where DAH000=:C");
    // SSBM00 302 is the department code picked for 骨科, and SFYX00 Y keeps the record in use.
    QCOMPARE(f.value(standing, {{QStringLiteral("C"), card}}).toString(), QStringLiteral("302:Y"));

    auto *review = fromMenu<TfrmSB_BFDSH>(f, "C_BFDSH", "frmSB_BFDSH");
    QVERIFY(review);
    QCOMPARE(review->windowTitle(), QStringLiteral("报废单审核"));
    QVERIFY(review->QueryDJ->Locate(QStringLiteral("BFDH00"), scrap));
    // Only the confirmation is answered. The refusal then comes up as the error dialog, whose
    // caption and text are checked.
    const ErrorDialog shown = pressIntoErrorDialog(review, {QMessageBox::Yes});
    QCOMPARE(shown.caption, QStringLiteral("该报废单审核出错！"));
    QVERIFY2(shown.message.contains(QStringLiteral("卡片号%1已不在报废科室，不能审核！").arg(card)),
             qPrintable(shown.message));
    // BFDBZ0 stays 1 on every line of the scrap, the same value as just after entry.
    QCOMPARE(f.rows(QStringLiteral("select distinct BFDBZ0 from SB_BF0000 where BFDH00=:N"),
                    {{QStringLiteral("N"), scrap}}),
             QStringList{QStringLiteral("1")});
    QCOMPARE(f.value(standing, {{QStringLiteral("C"), card}}).toString(), QStringLiteral("302:Y"));
    // After the refused posting, no transaction is left open on the connection.
    QVERIFY(!f.db().inTransaction());
    const QStringList violations = RegisterInvariants::check(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

void TestStockDocs2Road::transferEnteredPostedStampedAndCancelled()
{
    StockWindowFixture f;
    const qint64 receipt = f.postedReceipt();
    const QStringList cards =
        f.rows(QStringLiteral("select DAH000 from SB_DA0000 where RCKID0=:ID order by DAH000"),
               {{QStringLiteral("ID"), receipt}});
    // All of the receipt's cards go to 心内科, so the transfer below can take the whole range.
    QVERIFY(StockDoc::postIssue(f.issue(cards), kKeeper, kStore).isEmpty());
    // Only index 4 is Y, which turns on the transfer's second step.
    f.confirmSteps(QStringLiteral("N,N,N,N,Y,N"));
    // One distinct department:keeper pair across the receipt's cards shows that they all stand
    // together.
    const QString where =
        QStringLiteral("select distinct SSBM00||':'||BGR000 from SB_DA0000 where RCKID0=:ID");
    const QVariantHash ofReceipt{{QStringLiteral("ID"), receipt}};

    // entered
    QString number;
    enterTransfer(f, cards.first(), cards.last(), number);
    QVERIFY(!number.isEmpty());
    // After entry, nothing has moved yet. Every card is still in 301, and since all cards share
    // one keeper, max(BGR000) is that keeper.
    QCOMPARE(f.rows(where, ofReceipt),
             QStringList{QStringLiteral("301:") + f.value(QStringLiteral("select max(BGR000) from SB_DA0000 "
                                                                         "where RCKID0=:ID"),
                                                          ofReceipt)
                                                      .toString()});

    // posted in the first step, titled a confirmation
    auto *review = f.open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    QVERIFY(review);
    QCOMPARE(review->windowTitle(), QStringLiteral("调拨单确认"));
    QVERIFY(review->QueryDJ->Locate(QStringLiteral("DBDH00"), number));
    pressShown(review, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    QCOMPARE(f.rows(QStringLiteral("select distinct DBDBZ0 from SB_DB0000 where DBDH00=:N"),
                    {{QStringLiteral("N"), number}}),
             QStringList{QStringLiteral("2")});
    // Posting moves every card to 302 under keeper 2102, the code in the keeper row picked at
    // entry.
    QCOMPARE(f.rows(where, ofReceipt), QStringList{QStringLiteral("302:2102")});

    auto *query = f.open<TfrmSB_DBDCX>(QStringLiteral("frmSB_DBDCX"));
    QVERIFY(query);
    QCOMPARE(fieldOf(query, number, "SHBZMC"), QStringLiteral("已确认"));

    // the review's menu entry opens the second step, which stamps it
    auto *stamp = fromMenu<TfrmSB_DBDQR>(f, "C_DBDSH", "frmSB_DBDQR");
    QVERIFY(stamp);
    QVERIFY(stamp->QueryDJ->Locate(QStringLiteral("DBDH00"), number));
    pressShown(stamp, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    QCOMPARE(fieldOf(query, number, "SHBZMC"), QStringLiteral("已审核"));

    // cancelled: entered again, the assets back in 心内科
    auto *cancel = f.open<TfrmSB_DBDSH_QX>(QStringLiteral("frmSB_DBDSH_QX"));
    QVERIFY(cancel);
    // The cancel list is filtered by number and refreshed before the document can be located in
    // it.
    cancel->EdtDH->setText(number);
    cancel->RefreshList();
    QVERIFY(cancel->QueryDJ->Locate(QStringLiteral("DBDH00"), number));
    pressShown(cancel, {QMessageBox::Yes, QMessageBox::Ok});
    // QRRQ00 is cleared by the cancel and shows as '-', and DBDBZ0 goes back to 1.
    QCOMPARE(
        f.rows(QStringLiteral("select distinct DBDBZ0||':'||nvl(QRRQ00,'-') from SB_DB0000 where DBDH00=:N"),
               {{QStringLiteral("N"), number}}),
        QStringList{QStringLiteral("1:-")});
    QCOMPARE(f.rows(QStringLiteral("select distinct SSBM00 from SB_DA0000 where RCKID0=:ID"), ofReceipt),
             QStringList{QStringLiteral("301")});
    // The query now names the document as not confirmed.
    QCOMPARE(fieldOf(query, number, "SHBZMC"), QStringLiteral("未确认"));
}

void TestStockDocs2Road::returnToStorePostedCancelledAndPostedAgain()
{
    StockWindowFixture f;
    const QString card = receivedCards(f, true).last();

    // entered for the one card
    qint64 id = 0;
    enterReturnToStore(f, card, id);
    QVERIFY(id > 0);
    const QString issued = standing(f, card, id);
    // section(':', 2) keeps the third field onward, department:status. "301:1" means the card is
    // in 心内科 and the return is entered but not posted.
    QCOMPARE(issued.section(QLatin1Char(':'), 2), QStringLiteral("301:1"));
    const QString number = f.numberOf(id);

    // posted: back in the store
    auto *review = fromMenu<TfrmSB_TKDSH>(f, "C_TKDQR", "frmSB_TKDSH");
    QVERIFY(review);
    selectDocument(review, id);
    QCOMPARE(press(review, {QMessageBox::Yes, QMessageBox::No}),
             (QStringList{QStringLiteral("该退库单审核入账吗?"), QStringLiteral("是否打印?")}));
    // Posted: stock flag 1 at location 201, with no department, and document status 2.
    QCOMPARE(standing(f, card, id), QStringLiteral("1:201:0:2"));

    // cancelled: in the department again, the return open
    auto *cancel = fromMenu<TfrmSB_RKDSH_QX>(f, "R_QXRKDSH", "frmSB_RKDSH_QX");
    QVERIFY(cancel);
    findPosted(cancel, number);
    QCOMPARE(listedIds(cancel), QList<qint64>{id});
    QCOMPARE(press(cancel, {QMessageBox::Yes, QMessageBox::Ok}).last(), QStringLiteral("取消入库审核成功！"));
    // Cancelling restores exactly the standing from before posting, including status 1.
    QCOMPARE(standing(f, card, id), issued);

    // posted again
    review->RefreshList();
    selectDocument(review, id);
    QCOMPARE(press(review, {QMessageBox::Yes, QMessageBox::No}).size(), 2);
    QCOMPARE(standing(f, card, id), QStringLiteral("1:201:0:2"));
    QVERIFY(!f.db().inTransaction());
}

void TestStockDocs2Road::returnToSupplierPostedAndCancelled()
{
    StockWindowFixture f;
    // first() is the card that was not issued and is still in the store, so it is the only one
    // offered.
    const QString card = receivedCards(f, true).first();
    QCOMPARE(offeredToSupplier(f), QStringList{card});

    qint64 id = 0;
    enterReturnToSupplier(f, card, id);
    QVERIFY(id > 0);
    const QString inStore = standing(f, card, id);
    // In the store at location 201 with no department, on a return still entered (status 1).
    QCOMPARE(inStore, QStringLiteral("1:201:0:1"));

    // posted: gone from the store and no longer offered
    auto *review = fromMenu<TfrmSB_THDSH>(f, "R_THDQR", "frmSB_THDSH");
    QVERIFY(review);
    selectDocument(review, id);
    QCOMPARE(press(review, {QMessageBox::Yes, QMessageBox::No}),
             (QStringList{QStringLiteral("该退货单的审核入账吗?"), QStringLiteral("是否打印?")}));
    // f.status reads the document's status, which is 2 once posted.
    QCOMPARE(f.status(id), QStringLiteral("2"));
    QVERIFY(offeredToSupplier(f).isEmpty());

    // cancelled: in the store and offered again
    auto *cancel = fromMenu<TfrmSB_CKDSH_QX>(f, "C_QXCKDSH", "frmSB_CKDSH_QX");
    QVERIFY(cancel);
    // The posted return is found in the cancel list by its number.
    findPosted(cancel, f.numberOf(id));
    QCOMPARE(listedIds(cancel), QList<qint64>{id});
    QCOMPARE(press(cancel, {QMessageBox::Yes, QMessageBox::Ok}).last(), QStringLiteral("取消审核成功！"));
    QCOMPARE(standing(f, card, id), inStore);
    QCOMPARE(offeredToSupplier(f), QStringList{card});
    QVERIFY(!f.db().inTransaction());
}

void TestStockDocs2Road::scrapPostedStampedAndCancelled()
{
    StockWindowFixture f;
    const QString card = receivedCards(f, true).last();
    f.confirmSteps(QStringLiteral("N,N,N,N,N,Y"));
    // Gives one row per scrap line: BFDBZ0, then QRR000 (0 when null), then the record's SFYX00,
    // then BFRQ00 ('-' when null).
    const auto scrapped = [&](const QString &number) {
        return f.rows(QStringLiteral("select b.BFDBZ0||':'||nvl(b.QRR000,0)||':'||a.SFYX00||':'||"
                                     "nvl(a.BFRQ00,'-') from SB_BF0000 b, SB_DA0000 a "
                                     "where a.DAXXID=b.DAXXID and b.BFDH00=:N"),
                      {{QStringLiteral("N"), number}});
    };
    // Formatted as yyyyMMdd so it matches the text form of BFRQ00 in the expected rows.
    const QString today = StockWindowFixture::today().toString(QStringLiteral("yyyyMMdd"));

    QString number;
    enterScrap(f, card, number);
    QVERIFY(!number.isEmpty());
    QCOMPARE(scrapped(number), QStringList{QStringLiteral("1:0:Y:-")});

    // posted: the record retired on its scrap date
    auto *review = fromMenu<TfrmSB_BFDSH>(f, "C_BFDQR", "frmSB_BFDSH");
    QVERIFY(review);
    QVERIFY(review->QueryDJ->Locate(QStringLiteral("BFDH00"), number));
    // The second box, shown as "title|text", reports the posting as a confirmation.
    QCOMPARE(pressShown(review, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No}).value(1),
             SystemTitle() + QStringLiteral("|该报废单的确认成功！")); // the posting is the confirmation
    // Posted: status 2, not yet stamped, the record out of use, and its scrap date set to today.
    QCOMPARE(scrapped(number), QStringList{QStringLiteral("2:0:N:") + today});

    // stamped through the review's menu entry
    auto *stamp = fromMenu<TfrmSB_BFDQR>(f, "C_BFDSH", "frmSB_BFDQR");
    QVERIFY(stamp);
    QVERIFY(stamp->QueryDJ->Locate(QStringLiteral("BFDH00"), number));
    pressShown(stamp, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    // Stamping records kKeeper in QRR000 and leaves the status and date alone.
    QCOMPARE(scrapped(number), QStringList{QStringLiteral("2:%1:N:").arg(kKeeper) + today});

    // cancelled: entered again, the record in use in 心内科
    auto *cancel = fromMenu<TfrmSB_BFDSH_QX>(f, "C_QXBFDSH", "frmSB_BFDSH_QX");
    QVERIFY(cancel);
    QVERIFY(cancel->QueryDJ->Locate(QStringLiteral("BFDH00"), number));
    QCOMPARE(pressShown(cancel, {QMessageBox::Yes, QMessageBox::Ok}).value(1),
             SystemTitle() + QStringLiteral("|取消该报废单审核成功！"));
    // From the third field on: the record is back in use and its scrap date is cleared. QRR000 is
    // not checked after the cancel.
    QCOMPARE(scrapped(number).value(0).section(QLatin1Char(':'), 2), QStringLiteral("Y:-"));
    // The first character is BFDBZ0, back to 1.
    QCOMPARE(scrapped(number).value(0).left(1), QStringLiteral("1"));
    QCOMPARE(
        f.value(QStringLiteral("select SSBM00 from SB_DA0000 where DAH000=:C"), {{QStringLiteral("C"), card}})
            .toInt(),
        kWard);
    QVERIFY(!f.db().inTransaction());
}

void TestStockDocs2Road::externalTransferWithANewUnitPosted()
{
    StockWindowFixture f;
    // receivedCards(f, false) issues nothing, so the card is still in the store.
    const QString card = receivedCards(f, false).first();
    const QString unit = QStringLiteral("北郊康复站");

    qint64 id = 0;
    enterExternalTransfer(f, card, unit, id);
    QVERIFY(id > 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_WDDW00 where WDDWMC=:N"),
                     {{QStringLiteral("N"), unit}}),
             1);

    // posted: the card leaves the hospital
    postExternalTransfer(f, id);
    QCOMPARE(f.status(id), QStringLiteral("2"));
    // Stock flag 4 and SFYX00 N once the transfer is posted.
    QCOMPARE(f.value(QStringLiteral("select KCBZ00||SFYX00 from SB_DA0000 where DAH000=:C"),
                     {{QStringLiteral("C"), card}})
                 .toString(),
             QStringLiteral("4N"));
    // CJID00 on the document header points at the unit row that was added for the typed name.
    QCOMPARE(f.value(QStringLiteral("select u.WDDWMC from SB_RCK000 h, SB_WDDW00 u where u.WDDWID=h.CJID00 "
                                    "and h.RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}})
                 .toString(),
             unit);
    QVERIFY(!f.db().inTransaction());
}

void TestStockDocs2Road::queriesListAndPrintTheDocuments()
{
    StockWindowFixture f;
    // three receipts: two cards stay in the store, three go to 心内科
    QStringList cards;
    // Each call posts another receipt. Cards 0 and 1 stay in the store and cards 2 to 4 are
    // issued.
    for (int i = 0; i < 3; ++i)
        cards += receivedCards(f, false);
    QVERIFY(StockDoc::postIssue(f.issue(cards.mid(2, 3)), kKeeper, kStore).isEmpty());

    qint64 toSupplier = 0, external = 0, toStore = 0;
    QString transfer, scrap;
    // Each kind of document gets its own card, so no card sits on two open documents.
    enterReturnToSupplier(f, cards[0], toSupplier);
    enterExternalTransfer(f, cards[1], QStringLiteral("北郊康复站"), external);
    enterReturnToStore(f, cards[2], toStore);
    enterTransfer(f, cards[3], cards[3], transfer);
    enterScrap(f, cards[4], scrap);
    QVERIFY(toSupplier && external && toStore && !transfer.isEmpty() && !scrap.isEmpty());

    // Opens any review from its menu entry as the common list window, locates the document by the
    // given key, and answers its boxes. A failing QVERIFY only leaves the lambda.
    const auto post = [&](const char *action, const char *name, const char *key, const QVariant &value,
                          const QList<QMessageBox::StandardButton> &answers) {
        auto *review = fromMenu<StockDocListForm>(f, action, name);
        QVERIFY(review);
        QVERIFY(review->QueryDJ->Locate(QLatin1String(key), value));
        pressShown(review, answers);
    };
    post("R_THDQR", "frmSB_THDSH", "RCKID0", toSupplier, {QMessageBox::Yes, QMessageBox::No});
    // The external transfer uses its helper, which also checks the text of its first box.
    postExternalTransfer(f, external);
    post("C_TKDQR", "frmSB_TKDSH", "RCKID0", toStore, {QMessageBox::Yes, QMessageBox::No});
    post("C_DBDQR", "frmSB_DBDSH", "DBDH00", transfer, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    post("C_BFDQR", "frmSB_BFDSH", "BFDH00", scrap, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    // All three values are "2", so the order in which rows come back does not matter.
    QCOMPARE(f.rows(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0 in (:A,:B,:C)"),
                    {{QStringLiteral("A"), toSupplier},
                     {QStringLiteral("B"), external},
                     {QStringLiteral("C"), toStore}}),
             (QStringList{"2", "2", "2"}));

    struct Listed
    {
        const char *action;
        const char *name;
        const char *key;
        QVariant value;
        QString number;
        QString status; // empty where the query shows posted documents only
    };
    const QList<Listed> queries{
        {"T_THDCX", "frmSB_THDCX", "RCKID0", toSupplier, f.numberOf(toSupplier), QStringLiteral("已审核")},
        {"T_TKDCX", "frmSB_TKDCX", "RCKID0", toStore, f.numberOf(toStore), QStringLiteral("已审核")},
        {"T_DBDCX", "frmSB_DBDCX", "DBDH00", transfer, transfer, QStringLiteral("已审核")},
        {"T_BFDCX", "frmSB_BFDCX", "BFDH00", scrap, scrap, QString()},
        {"T_WDDCX", "frmSB_WDDCX", "RCKID0", external, f.numberOf(external), QStringLiteral("已审核")},
    };
    for (const Listed &listed : queries) {
        // The window name doubles as the failure message for each check in the loop.
        const QByteArray what = listed.name;
        auto *query = fromMenu<StockDocListForm>(f, listed.action, listed.name);
        QVERIFY2(query, what);
        query->RefreshList();
        QVERIFY2(query->QueryDJ->Locate(QLatin1String(listed.key), listed.value), what);
        if (!listed.status.isEmpty()) {
            // The column is found by its field, so the check does not depend on the grid's column
            // order.
            const int column = query->DBGridDJ->columnIndexByField(QStringLiteral("SHBZMC"));
            QVERIFY2(column >= 0, what);
            QCOMPARE(query->DBGridDJ->cellText(query->DBGridDJ->currentRow(), column), listed.status);
        }
        // The scrap query's print button is named TBtnPrint, while the other queries use
        // ToolButton1.
        auto *print = query->findChild<QPushButton *>(QString::fromLatin1(listed.action).startsWith("T_BFD")
                                                          ? QStringLiteral("TBtnPrint")
                                                          : QStringLiteral("ToolButton1"));
        QVERIFY2(print && print->isEnabled(), what);
        // Queries that show a status get one Yes answer during printing, and the scrap query gets
        // none.
        const Printed printed = printThroughPreview(
            [print] { QTest::mouseClick(print, Qt::LeftButton); },
            listed.status.isEmpty() ? QList<QMessageBox::StandardButton>{}
                                    : QList<QMessageBox::StandardButton>{QMessageBox::Yes});
        // The printed PDF's text must hold the document's number.
        QVERIFY2(printed.pdf.contains(listed.number), qPrintable(what + ": " + printed.pdf));
    }
}

// Cards changed in 心内科 (档案更换卡片) go back to the store through "退库单输入" as the cards they
// replaced: the card lookup lists them under the issue that put them there, the card range finds
// one, and the saved lines reverse that issue's lines; posted, both are in the store.
void TestStockDocs2Road::changedCardsGoBackToTheStore()
{
    StockWindowFixture f;
    const QStringList cards = receivedCards(f, false);
    const qint64 issue = f.issue(cards);
    // An empty error text means the issue was posted.
    QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    const QStringList changed{QStringLiteral("GH0001"), QStringLiteral("GH0002")};
    for (int i = 0; i < 2; ++i) {
        // Replaces each of the first two cards with a new record: the old record id, a new id from
        // the sequence, the new card number, and the keeper.
        StoredProc change(&f.db(), QStringLiteral("SP_SB_DAXX00_GHKP"));
        change.setParam(QStringLiteral("AD_DAXXID"),
                        f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                                {{QStringLiteral("C"), cards.at(i)}}));
        change.setParam(QStringLiteral("AD_GHHDAI"), f.db().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID")));
        change.setParam(QStringLiteral("AD_GHHDAB"), changed.at(i));
        change.setParam(QStringLiteral("AD_LRR000"), kKeeper);
        // The unit of work is committed only after the procedure returned no user message.
        UnitOfWork unit(&f.db());
        QCOMPARE(ExecMaintenanceProc(change).userMessage, QString());
        unit.commit();
    }
    const QString issueNumber = f.numberOf(issue);

    auto *entry = fromMenu<TfrmSB_TKDSQ>(f, "C_TKDSQ", "frmSB_TKDSQ");
    QVERIFY(entry);
    WindowDriver ui(entry);
    ui.click("BtnAdd");
    ui.find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
    ui.choose("EditLYR", {"赵领用", "男", "LY01", "2001", "", ""});
    ui.choose("EditLYKS", {"心内科", "0301", "xnk", "xnk", "301"});
    ui.choose("EditBGR", kKeeperRow);
    QStringList listed;
    // Looks up cards by the issue's number, with the DAH000 column of the offered rows copied into
    // listed. Only the two replacement cards come back.
    QCOMPARE(ui.chooseInCell(-1, "ZWPM00", "EditDAK", issueNumber, "DAH000", &listed), QString());
    QCOMPARE(listed, changed);
    // The first line takes the issue's number as the document it reverses.
    QCOMPARE(ui.cellText(0, "CKDH00"), issueNumber);
    // The range of the second changed card adds the second line, giving two rows.
    ui.find<QLineEdit>("EditQSKPH")->setText(changed.at(1));
    ui.find<QLineEdit>("EditZZKPH")->setText(changed.at(1));
    entry->AddCardRange();
    QCOMPARE(ui.grid()->rowCount(), 2);
    ui.click("BtnSave");
    QCOMPARE(entry->Mode(), 0);
    const qint64 id = entry->CurrentId();
    // Each return line's CXMXID must point at a line of the issue. This pairs both replacement
    // cards with the issue number.
    QCOMPARE(
        f.rows(QStringLiteral("select d.DAH000||':'||r.CKDH00 from SB_RCKMX0 r, SB_RCKMX0 i, SB_DA0000 d "
                              "where r.RCKID0=:ID and i.RCMXID=r.CXMXID and i.RCKID0=:ISSUE and "
                              "d.DAXXID=r.DAXXID order by d.DAH000"),
               {{QStringLiteral("ID"), id}, {QStringLiteral("ISSUE"), issue}}),
        (QStringList{changed.at(0) + QLatin1Char(':') + issueNumber,
                     changed.at(1) + QLatin1Char(':') + issueNumber}));

    auto *review = fromMenu<TfrmSB_TKDSH>(f, "C_TKDQR", "frmSB_TKDSH");
    QVERIFY(review);
    selectDocument(review, id);
    QCOMPARE(press(review, {QMessageBox::Yes, QMessageBox::No}).size(), 2);
    for (const QString &card : changed)
        QCOMPARE(standing(f, card, id), QStringLiteral("1:201:0:2"));
    QVERIFY(!f.db().inTransaction());
}

QTEST_MAIN(TestStockDocs2Road)
#include "tst_stockdocs2road.moc"
