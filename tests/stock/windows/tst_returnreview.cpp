// Returns on the demo store: the return to store entered through its window (the department's
// issued cards, the department lock, the issue line's accessories), and the review windows of
// both returns with their procedures: what a posting moves, what it refuses, the confirm step's
// names.
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "ReturnEntryRules.h"
#include "UnitSB_THDCX.h"
#include "UnitSB_THDQR.h"
#include "UnitSB_THDSH.h"
#include "UnitSB_TKDSH.h"
#include "UnitSB_TKDSQ.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Lookup rows for choose: the receiver with id 2001, the keeper with id 1002 and the ward with
// code 301, the ids the saved header is checked against.
const QStringList kReceiverRow{QStringLiteral("赵领用"),
                               QStringLiteral("男"),
                               QStringLiteral("LY01"),
                               QStringLiteral("2001"),
                               QString(),
                               QString()};
const QStringList kKeeperRow{QStringLiteral("库管员"),
                             QStringLiteral("男"),
                             QStringLiteral("KG01"),
                             QStringLiteral("1002"),
                             QString(),
                             QString()};
const QStringList kWardRow{QStringLiteral("心内科"), QStringLiteral("0301"), QStringLiteral("xnk"),
                           QStringLiteral("xnk"), QStringLiteral("301")};

// Each test gets a posted receipt of two cards; cards holds their numbers, and issued is set only
// by issueBoth.
struct Fixture : StockWindowFixture
{
    QStringList cards;
    qint64 issued = 0;

    // Two monitors with a lead each received; posted issue of both to 心内科 when asked.
    Fixture() { cards = cardsOf(postedReceipt()); }
    void issueBoth()
    {
        issued = issue(cards);
        // the issue line carries the lead as the issue window saves it
        exec(QStringLiteral(
                 "insert into SB_RCKFJ0 (FJMXID,RCMXID,SBID00,FJSBMC,DJSL00,SL0000,DJ0000,ZJE000,CXBZ00)"
                 " select SQ_SB_RCKFJ0_FJMXID.nextval,m.RCMXID,f.SBID00,f.SBMC00,f.SL0000,f.SL0000,"
                 "f.DJ0000,f.ZJE000,'Z' from SB_RCKMX0 m, SB_DAFJ00 f where f.DAXXID=m.DAXXID"
                 " and m.RCKID0=:ID"),
             {{QStringLiteral("ID"), issued}});
        // The rows are committed before the issue is posted.
        commit();
        // A refused issue stops the whole run, since every test calling this needs the cards in
        // the department.
        if (!StockDoc::postIssue(issued, kKeeper, kStore).isEmpty())
            qFatal("issue refused");
    }
    // An entered return of the kind holding the cards' reversal lines, committed.
    qint64 entered(StockDoc::Kind kind, const QStringList &numbers)
    {
        StockDocSetup::Header header;
        header.kind = kind;
        // Type 4 for a return to supplier, 5 for a return to store.
        header.type = kind == StockDoc::Kind::ReturnToSupplier ? 4 : 5;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = kReceiver;
        header.department = kWard;
        header.jdbz = QStringLiteral("1");
        header.date = today().toString(QStringLiteral("yyyyMMdd"));
        const qint64 id = StockDocSetup::insertHeader(header);
        const bool toStore = kind == StockDoc::Kind::ReturnToStore;
        // One line per card: quantity -1, amount minus the card's price, flag '-'; a return to
        // store reverses the card's issue line and keeps its issue number, a return to supplier
        // reverses the receipt line that brought the card in and has no issue number.
        for (const QString &card : numbers)
            exec(QStringLiteral(
                     "insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,ZJE000,"
                     "CXBZ00,CXMXID,CKDH00) select SQ_SB_RCKMX0_MXID00.nextval,:ID,d.DAXXID,d.SBID00,"
                     "d.SBMC00,-1,d.DJ0000,-d.DJ0000,'-',") +
                     (toStore ? QStringLiteral("s.SJMXID,s.CKDH00 from VW_SB_SYDA00 s, SB_DA0000 d "
                                               "where s.DAXXID=d.DAXXID and d.DAH000=:C")
                              : QStringLiteral("d.RCMXID,NULL from SB_DA0000 d where d.DAH000=:C")),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("C"), card}});
        commit();
        return id;
    }
    // Where each card stands: "card:KCBZ00:XQBZ00:SFYX00:CFDD00:SSBM00:active use rows".
    QStringList standing()
    {
        return rows(
            QStringLiteral("select d.DAH000||':'||d.KCBZ00||':'||d.XQBZ00||':'||d.SFYX00||':'||"
                           "nvl(d.CFDD00,0)||':'||nvl(d.SSBM00,0)||':'||(select count(*) from SB_SYKS00 s "
                           "where s.DAXXID=d.DAXXID and s.SYZT00='Y') from SB_DA0000 d order by d.DAH000"));
    }
    QStringList supplierReturnOffers()
    {
        Query q(&db());
        q.SetSQL(QStringLiteral("select DAH000 from vw_SB_DA0000 a where ") +
                 ReturnEntry::supplierReturnCardCondition() + QStringLiteral(" order by DAH000"));
        q.setParam(QStringLiteral("CKBH00"), kStore);
        // 0 is a return not yet saved, so no document's own cards are added back.
        q.setParam(QStringLiteral("RCKID0"), 0);
        q.Open();
        QStringList numbers;
        for (q.First(); !q.Eof(); q.Next())
            numbers << q.FieldByName(QStringLiteral("DAH000")).AsString();
        return numbers;
    }
};

} // namespace

class TestReturnReview : public QObject
{
    Q_OBJECT
private slots:
    void returnToStoreEnteredThroughItsWindow();
    void returnToSupplierIsPosted();
    void returnToSupplierOfACardNotInStoreIsRefused();
    void returnToStoreIsPosted();
    void confirmStepNamesTheReviews();
    void secondStepStampsPostedReturns();
    void postedReturnsAreCancelledAndPostedAgain();
    void queryNamesEveryStatus();
};

void TestReturnReview::returnToStoreEnteredThroughItsWindow()
{
    // A local type adds window driving and scripted boxes to the data fixture.
    struct Driver : Fixture, WindowDriver, Boxes
    {
    } f;
    f.issueBoth();
    auto *window = f.open<TfrmSB_TKDSQ>(QStringLiteral("frmSB_TKDSQ"));
    QVERIFY(window);
    f.setWindow(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("退库单申请"));
    QVERIFY(f.find<QLineEdit>("EditCKDH")->isReadOnly());
    f.click("BtnAdd");
    QVERIFY(f.find<QLineEdit>("EditLYR")->text().isEmpty()); // no default person or department
    // typing in the grid before the department opens no lookup
    f.grid()->setFocus();
    f.grid()->setCurrentCell(0, f.column("ZWPM00"));
    // Answers the box that the space key raises.
    f.ok();
    QTest::keyClick(f.grid(), Qt::Key_Space);
    QCOMPARE(f.lastText(), QStringLiteral("先输入申退科室！"));
    QVERIFY(!f.find<TInputEditBDE>("EditDAK")->isVisible());

    f.find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
    f.choose("EditLYR", kReceiverRow);
    f.choose("EditLYKS", kWardRow);
    f.choose("EditBGR", kKeeperRow);
    f.find<QLineEdit>("EditQSKPH")->setText(f.cards.first());
    f.find<QLineEdit>("EditZZKPH")->setText(f.cards.last());
    // Called directly to add the cards from first to last without keyboard events.
    window->AddCardRange();
    QCOMPARE(f.grid()->rowCount(), 2);
    const QString issueNumber = f.numberOf(f.issued);
    // A return to store line shows the number of the issue its card left on.
    QCOMPARE(f.cellText(0, "CKDH00"), issueNumber);
    // the department stays while the document has lines
    f.ok();
    f.grid()->setFocus();
    f.find<QLineEdit>("EditLYKS")->setFocus();
    QCOMPARE(f.lastText(), QStringLiteral("已有该科室的退库记录,删除后更改！"));
    QVERIFY(f.grid()->hasFocus());

    f.click("BtnSave");
    QCOMPARE(window->Mode(), 0);
    const QVariantHash doc{{QStringLiteral("ID"), window->CurrentId()}};
    // Type 4, applicant 2001, ward 301, and the chosen keeper 1002, which is also the LRR000
    // value.
    QCOMPARE(f.value(QStringLiteral(
                         "select DJLX00||':'||CBR000||':'||SYBM00||':'||BGY000||':'||LRR000 from SB_RCK000"
                         " where RCKID0=:ID"),
                     doc)
                 .toString(),
             QStringLiteral("4:2001:301:1002:1002"));
    // each line reverses the card's issue line; the lead mirrors the issue line's row, negated
    QCOMPARE(f.rows(QStringLiteral(
                        "select m.CKDH00||':'||m.SL0000||':'||m.ZJE000||':'||case when m.CXMXID=i.RCMXID"
                        " then 'issue' else 'other' end from SB_RCKMX0 m, SB_RCKMX0 i where i.DAXXID="
                        "m.DAXXID and i.RCKID0=:I and m.RCKID0=:ID order by m.RCMXID"),
                    {{QStringLiteral("ID"), window->CurrentId()}, {QStringLiteral("I"), f.issued}}),
             (QStringList{issueNumber + ":-1:-12000:issue", issueNumber + ":-1:-12000:issue"}));
    QCOMPARE(f.rows(QStringLiteral(
                        "select f.FJSBMC||':'||f.DJSL00||':'||f.SL0000||':'||f.ZJE000||':'||f.CXBZ00 from"
                        " SB_RCKFJ0 f, SB_RCKMX0 m where f.RCMXID=m.RCMXID and m.RCKID0=:ID"),
                    doc),
             (QStringList{"导联线:-1:-1:-100:-", "导联线:-1:-1:-100:-"}));
    // a card on this return is not offered to another one
    Query offered(&f.db());
    // Both cards are on the saved return, so the lookup for this ward and store offers none.
    offered.SetSQL(QStringLiteral("select count(*) N from VW_SB_SYDA00 a where ") +
                   ReturnEntry::storeReturnCardCondition());
    offered.setParam(QStringLiteral("SSBM00"), kWard);
    offered.setParam(QStringLiteral("CKBH00"), kStore);
    offered.Open();
    QCOMPARE(offered.FieldByName(QStringLiteral("N")).AsInteger(), 0);
}

void TestReturnReview::returnToSupplierIsPosted()
{
    Fixture f;
    const qint64 id = f.entered(StockDoc::Kind::ReturnToSupplier, {f.cards[0]});
    auto *window = f.open<TfrmSB_THDSH>(QStringLiteral("frmSB_THDSH"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("退货单审核"));
    QCOMPARE(listedIds(window), QList<qint64>{id});
    QCOMPARE(window->DBGridMX->rowCount(), 1);
    // Yes posts, No declines the print; press returns the questions asked, in order.
    QCOMPARE(press(window, {QMessageBox::Yes, QMessageBox::No}),
             (QStringList{QStringLiteral("该退货单的审核入账吗?"), QStringLiteral("是否打印?")}));
    QCOMPARE(f.status(id), QStringLiteral("2"));
    // No open transaction after posting: the posting was committed.
    QVERIFY(!f.db().inTransaction());
    // Card 0 reads KCBZ00 4, XQBZ00 2, SFYX00 N, no store, no department and no active use row.
    QCOMPARE(f.standing().value(0), f.cards[0] + QStringLiteral(":4:2:N:0:0:0"));
    QCOMPARE(f.supplierReturnOffers(), QStringList{f.cards[1]});
    // A posted document leaves the review list.
    QVERIFY(listedIds(window).isEmpty());
}

void TestReturnReview::returnToSupplierOfACardNotInStoreIsRefused()
{
    Fixture f;
    const qint64 id = f.entered(StockDoc::Kind::ReturnToSupplier, f.cards);
    // The return was entered while the cards were in store; the issue moves them out before the
    // review opens.
    f.issueBoth(); // the cards left the store meanwhile
    const QStringList before = f.standing();
    auto *window = f.open<TfrmSB_THDSH>(QStringLiteral("frmSB_THDSH"));
    // The second box is the error, given as title|text and naming the first card.
    QCOMPARE(pressShown(window, {QMessageBox::Yes, QMessageBox::Ok}).value(1),
             SystemTitle() + QStringLiteral("|退货单审核出错:'卡片号") + f.cards[0] +
                 QStringLiteral("不在库，不能退货'！"));
    // The refusal leaves the status at 1, each card where it stood, no open transaction and the
    // return still listed.
    QCOMPARE(f.status(id), QStringLiteral("1"));
    QCOMPARE(f.standing(), before);
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(listedIds(window), QList<qint64>{id});
}

void TestReturnReview::returnToStoreIsPosted()
{
    Fixture f;
    f.issueBoth();
    const qint64 id = f.entered(StockDoc::Kind::ReturnToStore, {f.cards[1]});
    // a card no longer in the department is refused as a database error
    const qint64 other = f.entered(StockDoc::Kind::ReturnToStore, {f.cards[0]});
    // Moving card 0 to department 302 makes the other return's department no longer the card's.
    f.exec(QStringLiteral("update SB_DA0000 set SSBM00=302 where DAH000=:C"),
           {{QStringLiteral("C"), f.cards[0]}});
    f.commit();
    auto *window = f.open<TfrmSB_TKDSH>(QStringLiteral("frmSB_TKDSH"));
    QCOMPARE(window->windowTitle(), QStringLiteral("退库单审核"));
    QCOMPARE(listedIds(window), (QList<qint64>{id, other}));
    selectDocument(window, other);
    // The refusal comes as an error dialog, and the return stays at status 1.
    const ErrorDialog error = pressIntoErrorDialog(window, {QMessageBox::Yes});
    QCOMPARE(error.caption, QStringLiteral("退库单审核出错！"));
    QVERIFY(error.message.contains(QStringLiteral("已不在申请科室")));
    QCOMPARE(f.status(other), QStringLiteral("1"));

    selectDocument(window, id);
    QCOMPARE(press(window, {QMessageBox::Yes, QMessageBox::No}),
             (QStringList{QStringLiteral("该退库单审核入账吗?"), QStringLiteral("是否打印?")}));
    QCOMPARE(f.status(id), QStringLiteral("2"));
    // back in the store; issued once, so XQBZ00 stays '1'; its use row ended by this return
    QCOMPARE(f.standing().value(1), f.cards[1] + QStringLiteral(":1:1:Y:201:0:0"));
    // Exactly one use row points at this return.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00 where TYDJID=:ID"),
                     {{QStringLiteral("ID"), id}}),
             1);
    // a card returned to store may go back to its supplier
    QCOMPARE(f.supplierReturnOffers(), QStringList{f.cards[1]});
}

void TestReturnReview::confirmStepNamesTheReviews()
{
    Fixture f;
    // With this setting both review windows and the action button read as confirmation.
    f.confirmSteps(QStringLiteral("N,N,Y,Y,N,N"));
    f.entered(StockDoc::Kind::ReturnToSupplier, {f.cards[0]});
    auto *returns = f.open<TfrmSB_THDSH>(QStringLiteral("frmSB_THDSH"));
    QCOMPARE(returns->windowTitle(), QStringLiteral("退货单确认"));
    QCOMPARE(returns->BtnAction->text(), QStringLiteral("确认(&A)"));
    // No declines, so only the confirm question is asked.
    QCOMPARE(press(returns, {QMessageBox::No}), QStringList{QStringLiteral("该退货单的确认入账吗?")});
    auto *storeReturns = f.open<TfrmSB_TKDSH>(QStringLiteral("frmSB_TKDSH"));
    QCOMPARE(storeReturns->windowTitle(), QStringLiteral("退库单确认"));
}

void TestReturnReview::secondStepStampsPostedReturns()
{
    Fixture f;
    // With this setting the procedure's posting is followed by a separate stamp in this window.
    f.confirmSteps(QStringLiteral("N,N,N,Y,N,N"));
    const qint64 id = f.entered(StockDoc::Kind::ReturnToSupplier, {f.cards[0]});
    QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ReturnToSupplier, id, kKeeper, kStore), QString());
    auto *window = f.open<TfrmSB_THDQR>(QStringLiteral("frmSB_THDQR"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("退货单审核"));
    QCOMPARE(listedIds(window), QList<qint64>{id});
    // "建档" is there and does nothing: clicking it neither asks nor stamps
    auto *jd = window->findChild<QPushButton *>(QStringLiteral("TBtnJD"));
    QVERIFY(jd && jd->isVisibleTo(window));
    QCOMPARE(jd->text(), QStringLiteral("建档(&J)"));
    // Clicking it leaves the list and the lines as they were.
    jd->click();
    QCOMPARE(listedIds(window), QList<qint64>{id});
    QCOMPARE(window->DBGridMX->rowCount(), 1);
    // no message after the stamp, only the print offered
    QCOMPARE(press(window, {QMessageBox::Yes, QMessageBox::No}),
             (QStringList{QStringLiteral("确认该退货单的审核入账吗?"), QStringLiteral("是否打印?")}));
    // The stamp writes the keeper as QRR000, and the return leaves the list.
    QCOMPARE(f.value(QStringLiteral("select QRR000 from SB_RCK000 where RCKID0=:ID"), {{"ID", id}}).toInt(),
             kKeeper);
    QVERIFY(listedIds(window).isEmpty());
}

void TestReturnReview::postedReturnsAreCancelledAndPostedAgain()
{
    Fixture f;
    f.issueBoth();
    const QStringList issued = f.standing();
    const qint64 toStore = f.entered(StockDoc::Kind::ReturnToStore, {f.cards[0]});
    QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ReturnToStore, toStore, kKeeper, kStore), QString());
    // Cancelling the return to store puts the card back in the department with its use row, so
    // standing equals what it was after the issue.
    StockDoc::cancelPosting(StockDoc::Kind::ReturnToStore, toStore, kKeeper);
    QCOMPARE(f.status(toStore), QStringLiteral("1"));
    QCOMPARE(f.standing(), issued); // back in the department with its use row
    QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ReturnToStore, toStore, kKeeper, kStore), QString());

    const QStringList inStore = f.standing();
    const qint64 toSupplier = f.entered(StockDoc::Kind::ReturnToSupplier, {f.cards[0]});
    QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ReturnToSupplier, toSupplier, kKeeper, kStore), QString());
    // the return to store is refused while its card has moved on
    QVERIFY_THROWS_EXCEPTION(DbError,
                             StockDoc::cancelPosting(StockDoc::Kind::ReturnToStore, toStore, kKeeper));
    QCOMPARE(f.status(toStore), QStringLiteral("2"));
    // Cancelling the return to supplier restores the card as it stood in store, with no open
    // transaction.
    StockDoc::cancelPosting(StockDoc::Kind::ReturnToSupplier, toSupplier, kKeeper);
    QCOMPARE(f.status(toSupplier), QStringLiteral("1"));
    QCOMPARE(f.standing(), inStore);
    QVERIFY(!f.db().inTransaction());
}

void TestReturnReview::queryNamesEveryStatus()
{
    Fixture f;
    f.confirmSteps(QStringLiteral("N,N,N,Y,N,N"));
    const qint64 open = f.entered(StockDoc::Kind::ReturnToSupplier, {f.cards[0]});
    const qint64 posted = f.entered(StockDoc::Kind::ReturnToSupplier, {f.cards[1]});
    QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ReturnToSupplier, posted, kKeeper, kStore), QString());
    auto *window = f.open<TfrmSB_THDCX>(QStringLiteral("frmSB_THDCX"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("退货单查询"));
    // entered before posted; the posting is the confirmation until the stamp
    QCOMPARE(listedIds(window), (QList<qint64>{open, posted}));
    const int name = window->DBGridDJ->columnIndexByField(QStringLiteral("SHBZMC"));
    QCOMPARE(window->DBGridDJ->cellText(0, name), QStringLiteral("未确认"));
    QCOMPARE(window->DBGridDJ->cellText(1, name), QStringLiteral("已确认"));
    selectDocument(window, open);
    // ToolButton1 is enabled for the posted return and not for the open one.
    QVERIFY(!window->ToolButton1->isEnabled());
    selectDocument(window, posted);
    QVERIFY(window->ToolButton1->isEnabled());
    // After the stamp, a refresh shows the posted return with the reviewed name.
    StockDoc::stampDocument(StockDoc::Kind::ReturnToSupplier, posted, kKeeper);
    window->RefreshList();
    QCOMPARE(window->DBGridDJ->cellText(1, name), QStringLiteral("已审核"));
}

QTEST_MAIN(TestReturnReview)
#include "tst_returnreview.moc"
