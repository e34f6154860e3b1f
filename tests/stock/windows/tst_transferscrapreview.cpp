// Posting transfers and scrap documents: the review windows over the documents known by their
// number (their lists, rows, retitling by the confirm step, the closed-period rule), and the two
// posting procedures: what they move, what they refuse, and that a refused or repeated posting
// leaves nothing behind.
#include "StockWindowFixture.h"

#include "F1Book.h"
#include "PdfTools.h"
#include "UnitPrintGrid.h"
#include "UnitSB_BFDCX.h"
#include "UnitSB_BFDQR.h"
#include "UnitSB_BFDSH.h"
#include "UnitSB_BFDSH_QX.h"
#include "UnitSB_DBDCX.h"
#include "UnitSB_DBDQR.h"
#include "UnitSB_DBDSH.h"
#include "UnitSB_DBDSH_QX.h"

#include <QAction>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QPushButton>

namespace {

// Each test builds its own Fixture, so every slot starts from the two issued cards and the
// documents it enters itself. The helpers enter documents with status '1' and commit them, and
// read back card standing or list contents as plain strings for QCOMPARE.
struct Fixture : StockWindowFixture
{
    // Tests index cards[0] and cards[1] and compare standing(), which is ordered by DAH000,
    // against the cards in this order, so the two numbers are expected to sort as listed.
    QStringList cards;

    // Two monitors received and issued to 心内科.
    Fixture() { cards = issuedCards(); }

    // An entered transfer of the cards from 心内科 to 骨科, committed.
    void transfer(const QString &number, const QStringList &numbers, const QDate &date = today())
    {
        // One SB_DB0000 row is inserted per card, all sharing the document number. A two-card
        // document therefore has two rows, which is why the detail grid later shows 2. Each row
        // takes DAXXID and the card's current BGR000 from SB_DA0000 and starts with DBDBZ0 '1'. An
        // empty list inserts nothing, so such a document has no rows at all.
        for (const QString &card : numbers)
            exec(QStringLiteral("insert into SB_DB0000 (DBID00,DBDH00,DAXXID,YKSBH0,XKSBH0,YBGR00,XBGR00,"
                                "DBYY00,DBLRR0,DBLRRQ,DBLRSJ,DBDBZ0) select SQ_SB_DB0000_DBID00.nextval,:N,"
                                "DAXXID,301,302,BGR000,2102,'科室调整',1002,:D,'10:00:00','1' from SB_DA0000 "
                                "where DAH000=:C"),
                 {{QStringLiteral("N"), number},
                  {QStringLiteral("C"), card},
                  {QStringLiteral("D"), date.toString(QStringLiteral("yyyyMMdd"))}});
        // Committing lets the windows, the stored procedures and the second connection from
        // openSecond() see the rows, since another session only reads committed data.
        commit();
    }
    // An entered scrap document of the cards of 心内科, dated as given, committed.
    void scrap(const QString &number, const QStringList &numbers, const QDate &date)
    {
        // Same pattern as transfer(): one row per card, status '1', with the given date written
        // both as BFRQ00 and CZRQ00 in yyyyMMdd form.
        for (const QString &card : numbers)
            exec(QStringLiteral(
                     "insert into SB_BF0000 (BFID00,BFDH00,DAXXID,SYKSBH,BFDBZ0,BFRQ00,CZY000,CZRQ00)"
                     " select SQ_SB_BF0000_BFID00.nextval,:N,DAXXID,301,'1',:D,1002,:D from SB_DA0000"
                     " where DAH000=:C"),
                 {{QStringLiteral("N"), number},
                  {QStringLiteral("C"), card},
                  {QStringLiteral("D"), date.toString(QStringLiteral("yyyyMMdd"))}});
        // Committed for the same reason as in transfer(), so every connection reads the scrap
        // rows.
        commit();
    }
    // Where each card stands: "card:SSBM00:CFDD00:BGR000:the department of its active use rows".
    QStringList standing()
    {
        // nvl turns an empty record field into 0, so a cleared field still yields a comparable
        // string. max() folds the active SB_SYKS00 rows into one department/share pair per card.
        // After a posted transfer a card reads "card:302:302:2102:302/100".
        return rows(QStringLiteral("select d.DAH000||':'||nvl(d.SSBM00,0)||':'||nvl(d.CFDD00,0)||':'||"
                                   "nvl(d.BGR000,0)||':'||nvl((select max(s.BMBH00)||'/'||max(s.SYBFB0) "
                                   "from SB_SYKS00 s where s.DAXXID=d.DAXXID and s.SYZT00='Y'),'-') "
                                   "from SB_DA0000 d order by d.DAH000"));
    }
    // The statuses the list shows, top to bottom: its visible columns titled "状态".
    QStringList shownStatuses(StockDocListForm *window)
    {
        // Collects one entry per row for each visible column titled 状态, reading the text the grid
        // displays rather than the stored code.
        QStringList statuses;
        DataGrid *grid = window->DBGridDJ;
        // Every column is checked for each row, so a grid with two visible 状态 columns would give
        // two entries per row. transferQueryNamesEveryStatus expects exactly one.
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                if (!grid->isColumnHidden(column) && grid->column(column).title == QStringLiteral("状态"))
                    statuses << grid->cellText(row, column);
        return statuses;
    }
    // Reads the key field from each record of the window's QueryDJ, in query order.
    QStringList listed(StockDocListForm *window, const char *key)
    {
        QStringList numbers;
        Query *query = window->QueryDJ;
        // An inactive query yields an empty list, the same as an active query with no rows. An
        // empty result therefore only says nothing is listed.
        for (int row = 0; query->Active() && row < query->RecordCount(); ++row)
            numbers << query->value(row, query->fieldIndex(QLatin1String(key))).toString();
        return numbers;
    }
};

} // namespace

// Each slot covers one window or procedure path. The failing-path tests also check that no
// transaction is left open and that record standing is unchanged.
class TestTransferScrapReview : public QObject
{
    Q_OBJECT
private slots:
    void transferIsPostedThroughTheWindow();
    void confirmStepRetitlesTheWindows();
    void transferWhoseAssetMovedOnIsRefusedWhole();
    void twoWorkstationsPostOneTransfer();
    void scrapIsPostedOnItsScrapDate();
    void closedPeriodHoldsOnEveryBuild();
    void secondStepStampsPostedTransfers();
    void secondStepStampsPostedScrap();
    void postedTransferIsCancelledAndPostedAgain();
    void cancelOfATransferWhoseAssetMovedOnIsRefused();
    void refusedCancelShowsTheOtherWorkstationsCancel();
    void postedScrapIsCancelled();
    void transferQueryNamesEveryStatus();
    void scrapSummaryPrintsThePostedRowsOfThePeriod();
};

// Full path through the review window: its list and detail rows, the confirm, success and print
// boxes, the database effects, and refusal of a repeat posting.
void TestTransferScrapReview::transferIsPostedThroughTheWindow()
{
    Fixture f;
    // Both cards go into one document, so the detail grid below must show two rows.
    f.transfer(QStringLiteral("DB0001"), f.cards);
    auto *window = f.open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("调拨单审核"));
    QCOMPARE(window->BtnAction->text(), QStringLiteral("审核(&A)"));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("EditDBDH")));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("EditDJR")));
    QCOMPARE(f.listed(window, "DBDH00"), QStringList{QStringLiteral("DB0001")});
    QCOMPARE(window->DBGridDJ->cellText(0, window->DBGridDJ->columnIndexByField(QStringLiteral("XKSMC0"))),
             QStringLiteral("骨科"));
    QCOMPARE(window->DBGridMX->rowCount(), 2);
    QVERIFY(window->BtnAction->isEnabled());

    // The answers are given in order to the boxes that appear: Yes to the question, Ok to the
    // success box, No to the print question. The returned strings are "caption|text".
    const QStringList boxes = pressShown(window, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    QCOMPARE(boxes, (QStringList{QStringLiteral("询问|该调拨单是否审核?"),
                                 SystemTitle() + "|调拨单审核成功！", QStringLiteral("询问|是否打印?")}));
    // The posting must have ended its transaction by the time the boxes close.
    QVERIFY(!f.db().inTransaction());
    // distinct collapses both rows into one value, so "2:1002:8" holds for every row: status 2,
    // reviewer 1002 and an eight-character review date.
    QCOMPARE(f.rows(QStringLiteral(
                 "select distinct DBDBZ0||':'||DBSPR0||':'||nvl(length(DBSPRQ),0) from SB_DB0000")),
             QStringList{QStringLiteral("2:1002:8")});
    // record, keeper and using department moved, the share kept
    QCOMPARE(f.standing(),
             (QStringList{f.cards[0] + ":302:302:2102:302/100", f.cards[1] + ":302:302:2102:302/100"}));
    // After posting, the window's list no longer holds the document.
    QVERIFY(f.listed(window, "DBDH00").isEmpty());
    // nothing is posted twice
    QVERIFY_THROWS_EXCEPTION(DbError, StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper));
}

// With the confirm-step setting given as this string, the transfer and scrap review windows take
// confirm wording in title, button and question.
void TestTransferScrapReview::confirmStepRetitlesTheWindows()
{
    Fixture f;
    f.confirmSteps(QStringLiteral("N,N,N,N,Y,Y"));
    f.transfer(QStringLiteral("DB0001"), f.cards);
    auto *transfers = f.open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    QCOMPARE(transfers->windowTitle(), QStringLiteral("调拨单确认"));
    QCOMPARE(transfers->BtnAction->text(), QStringLiteral("确认(&A)"));
    // an entered transfer is named as the status names name it with the confirm step
    QCOMPARE(f.shownStatuses(transfers), QStringList{QStringLiteral("未确认")});
    // Answering No at the question ends the action after one box, with nothing posted.
    QCOMPARE(pressShown(transfers, {QMessageBox::No}), QStringList{QStringLiteral("询问|该调拨单是否确认?")});
    // The scrap review window follows the same setting.
    auto *scraps = f.open<TfrmSB_BFDSH>(QStringLiteral("frmSB_BFDSH"));
    QCOMPARE(scraps->windowTitle(), QStringLiteral("报废单确认"));
    QCOMPARE(scraps->BtnAction->text(), QStringLiteral("确认(&A)"));
}

// One blocked card stops the whole document: neither card moves and the document stays listed.
void TestTransferScrapReview::transferWhoseAssetMovedOnIsRefusedWhole()
{
    Fixture f;
    f.transfer(QStringLiteral("DB0001"), f.cards);
    // the second card has been moved to 骨科 meanwhile
    f.exec(QStringLiteral("update SB_DA0000 set SSBM00=302 where DAH000=:C"),
           {{QStringLiteral("C"), f.cards[1]}});
    // Committed so the window and the posting read the changed record.
    f.commit();
    // Snapshot taken after the outside change, so the comparison below checks only what the
    // refused posting did.
    const QStringList before = f.standing();
    auto *window = f.open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    const ErrorDialog error = pressIntoErrorDialog(window, {QMessageBox::Yes});
    QCOMPARE(error.caption, QStringLiteral("调拨单审核出错！"));
    // The error names the card whose record no longer matches the transfer.
    QVERIFY(error.message.contains(f.cards[1]));
    QVERIFY(!f.db().inTransaction());
    // Both rows are still '1', so even the unblocked card was not posted.
    QCOMPARE(f.rows(QStringLiteral("select distinct DBDBZ0 from SB_DB0000")),
             QStringList{QStringLiteral("1")});
    QCOMPARE(f.standing(), before);
    QCOMPARE(f.listed(window, "DBDH00"), QStringList{QStringLiteral("DB0001")});
}

// A posting done on another connection after this window was listed makes this window's posting
// fail, keeping the first reviewer.
void TestTransferScrapReview::twoWorkstationsPostOneTransfer()
{
    Fixture f;
    f.transfer(QStringLiteral("DB0001"), f.cards);
    auto *window = f.open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    auto second = f.openSecond();
    // SP_SB_DBDSH0 is called directly with reviewer 1011, then committed, so this window's list is
    // stale when pressed.
    StoredProc post(second.get(), QStringLiteral("SP_SB_DBDSH0"));
    post.setParam(QStringLiteral("AS_DBDH00"), QStringLiteral("DB0001"));
    post.setParam(QStringLiteral("AD_SHR000"), 1011);
    post.ExecProc();
    second->exec(QStringLiteral("Commit"));

    const ErrorDialog error = pressIntoErrorDialog(window, {QMessageBox::Yes});
    QCOMPARE(error.caption, QStringLiteral("调拨单审核出错！"));
    // The refusal message reports the document as already reviewed.
    QVERIFY(error.message.contains(QStringLiteral("已审核")));
    // The reviewer stays 1011, not the 1002 this workstation would have written.
    QCOMPARE(f.rows(QStringLiteral("select distinct DBSPR0 from SB_DB0000")),
             QStringList{QStringLiteral("1011")});
    // Exactly two active use rows in 302, so the refused attempt added none.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00 where SYZT00='Y' and BMBH00=302")), 2);
}

void TestTransferScrapReview::scrapIsPostedOnItsScrapDate()
{
    Fixture f;
    // Three days back puts the document before the window's default start date.
    const QDate scrapDate = Fixture::today().addDays(-3);
    f.scrap(QStringLiteral("BF0001"), {f.cards[0]}, scrapDate);
    auto *window = f.open<TfrmSB_BFDSH>(QStringLiteral("frmSB_BFDSH"));
    QCOMPARE(window->windowTitle(), QStringLiteral("报废单审核"));
    QVERIFY(f.listed(window, "BFDH00").isEmpty()); // dated before today's range
    // Moving the start date back to the scrap date and refreshing brings the document into the
    // list.
    window->DtpQSRQ->setDate(scrapDate);
    window->RefreshList();
    QCOMPARE(f.listed(window, "BFDH00"), QStringList{QStringLiteral("BF0001")});
    QCOMPARE(window->DBGridMX->rowCount(), 1);
    QVERIFY(window->TBtnPrint->isEnabled());

    // The same Yes, Ok, No answers as for transfers. Only the first two texts are checked here.
    const QStringList boxes = pressShown(window, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    QCOMPARE(boxes.value(0), QStringLiteral("询问|该报废单是否审核入账吗?"));
    QCOMPARE(boxes.value(1), SystemTitle() + "|该报废单的审核成功！");
    const QString date = scrapDate.toString(QStringLiteral("yyyyMMdd"));
    // The scrapped card gets BFRQ00 equal to the document's scrap date, not today, and SFYX00 'N'.
    // The other card keeps no date and 'Y'.
    QCOMPARE(f.rows(QStringLiteral(
                 "select DAH000||':'||nvl(BFRQ00,'-')||':'||SFYX00 from SB_DA0000 order by DAH000")),
             (QStringList{f.cards[0] + ":" + date + ":N", f.cards[1] + ":-:Y"}));
    // Scrapping closes every active use row of the card.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00 s, SB_DA0000 d where s.DAXXID=d.DAXXID "
                                    "and s.SYZT00='Y' and d.DAH000=:C"),
                     {{QStringLiteral("C"), f.cards[0]}}),
             0);
    // Status 2 with reviewer 1002 written by the window.
    QCOMPARE(f.rows(QStringLiteral("select BFDBZ0||':'||SHR000 from SB_BF0000")),
             QStringList{QStringLiteral("2:1002")});
    QVERIFY(f.listed(window, "BFDH00").isEmpty());
    // a record already retired is refused; the document stays entered
    f.scrap(QStringLiteral("BF0002"), {f.cards[0]}, scrapDate);
    // Posting a second document for a card already retired must throw DbError, and the document
    // must keep status '1'.
    QVERIFY_THROWS_EXCEPTION(DbError, StockDoc::postScrap(QStringLiteral("BF0002"), date, kKeeper));
    QCOMPARE(f.value(QStringLiteral("select BFDBZ0 from SB_BF0000 where BFDH00='BF0002'")).toString(),
             QStringLiteral("1"));
}

// With the parameter set, documents dated inside a closed period are listed by neither review
// window. Turning it off lists them after a refresh.
void TestTransferScrapReview::closedPeriodHoldsOnEveryBuild()
{
    Fixture f;
    f.systemParam(QStringLiteral("ZIZI_SFXZYJHBYXDRSH"), QStringLiteral("Y"));
    const QDate today = Fixture::today();
    // The closed range runs from yesterday to today, so both documents, dated today, fall inside
    // it.
    f.closePeriod(today.addDays(-1), today);
    f.transfer(QStringLiteral("DB0001"), {f.cards[0]});
    f.scrap(QStringLiteral("BF0001"), {f.cards[1]}, today);
    auto *transfers = f.open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    QVERIFY(f.listed(transfers, "DBDH00").isEmpty());
    // the scrap list keeps the rule at opening too, not only after Refresh
    auto *scraps = f.open<TfrmSB_BFDSH>(QStringLiteral("frmSB_BFDSH"));
    // Checked straight after opening, before any RefreshList call.
    QVERIFY(f.listed(scraps, "BFDH00").isEmpty());
    // The parameter is read again on refresh, so changing it needs no reopening of the window.
    f.systemParam(QStringLiteral("ZIZI_SFXZYJHBYXDRSH"), QStringLiteral("N"));
    scraps->RefreshList();
    QCOMPARE(f.listed(scraps, "BFDH00"), QStringList{QStringLiteral("BF0001")});
}

// The second step lists posted transfers and stamps confirmer and confirm date on the current row
// only. A stamp already made elsewhere is kept.
void TestTransferScrapReview::secondStepStampsPostedTransfers()
{
    Fixture f;
    f.confirmSteps(QStringLiteral("N,N,N,N,Y,Y"));
    f.transfer(QStringLiteral("DB0001"), {f.cards[0]});
    f.transfer(QStringLiteral("DB0002"), {f.cards[1]});
    f.transfer(QStringLiteral("DB0003"), {}); // entered, not posted: not listed
    // Posted directly, so the two documents are already at status 2 when the second step opens.
    StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
    StockDoc::postTransfer(QStringLiteral("DB0002"), kKeeper);
    // the review's menu entry opens the second step while the flag is on
    QAction *entry = f.main->Action(QStringLiteral("C_DBDSH"));
    QVERIFY(entry);
    entry->setEnabled(true);
    entry->trigger();
    auto *window = qobject_cast<TfrmSB_DBDQR *>(f.main->FindChildWindow(QStringLiteral("frmSB_DBDQR")));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("调拨单审核"));
    QCOMPARE(f.listed(window, "DBDH00"), (QStringList{QStringLiteral("DB0001"), QStringLiteral("DB0002")}));
    QCOMPARE(f.shownStatuses(window), (QStringList{QStringLiteral("已确认"), QStringLiteral("已确认")}));
    // The reviewer-name column is retitled 确认人 in this step.
    QCOMPARE(window->DBGridDJ->column(window->DBGridDJ->columnIndexByField(QStringLiteral("SPRXM0"))).title,
             QStringLiteral("确认人"));
    QCOMPARE(pressShown(window, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No}),
             (QStringList{QStringLiteral("询问|确认该调拨单的审核吗?"), SystemTitle() + "|调拨单审核成功！",
                          QStringLiteral("询问|是否打印?")}));
    // Only DB0001, the current row, got confirmer 1002 and an eight-character date. DB0002 stays
    // unstamped, so the action works on one document per press.
    QCOMPARE(
        f.rows(QStringLiteral("select DBDH00||':'||nvl(QRR000,0)||':'||nvl(length(QRRQ00),0) from SB_DB0000 "
                              "where DBDH00 in ('DB0001','DB0002') order by DBDH00")),
        (QStringList{QStringLiteral("DB0001:1002:8"), QStringLiteral("DB0002:0:0")}));
    QCOMPARE(f.listed(window, "DBDH00"), QStringList{QStringLiteral("DB0002")});
    // stamped meanwhile on another workstation: the first stamp stays and the user is told
    auto second = f.openSecond();
    // stampSql is run on the second connection with confirmer 1011 and committed, while this
    // window still lists DB0002.
    second->exec(StockDoc::stampSql(StockDoc::Kind::Transfer),
                 {{"QRR000", 1011}, {"DBDH00", QStringLiteral("DB0002")}});
    second->exec(QStringLiteral("Commit"));
    // Index 1 is the box after the Yes answer. It refuses the document as already reviewed or not
    // posted.
    QCOMPARE(pressShown(window, {QMessageBox::Yes, QMessageBox::Ok}).value(1),
             SystemTitle() + QStringLiteral("|该单据已审核或未入账，不能再审核！"));
    // The other workstation's stamp is not overwritten.
    QCOMPARE(f.value(QStringLiteral("select QRR000 from SB_DB0000 where DBDH00='DB0002'")).toInt(), 1011);
    QVERIFY(!f.db().inTransaction());
}

// The scrap second step lists the posted scrap, stamps QRR000 with the window's user and then
// drops the document from its list.
void TestTransferScrapReview::secondStepStampsPostedScrap()
{
    Fixture f;
    f.confirmSteps(QStringLiteral("N,N,N,N,Y,Y"));
    f.scrap(QStringLiteral("BF0001"), {f.cards[0]}, Fixture::today());
    StockDoc::postScrap(QStringLiteral("BF0001"), Fixture::today().toString(QStringLiteral("yyyyMMdd")),
                        kKeeper);
    auto *window = f.open<TfrmSB_BFDQR>(QStringLiteral("frmSB_BFDQR"));
    QVERIFY(window);
    QCOMPARE(f.listed(window, "BFDH00"), QStringList{QStringLiteral("BF0001")});
    QVERIFY(window->PrintButton->isEnabled());
    // mid(0, 2) compares only the question and success boxes. The third box is answered No.
    QCOMPARE(pressShown(window, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No}).mid(0, 2),
             (QStringList{QStringLiteral("询问|确认该报废单的审核入账吗?"),
                          SystemTitle() + "|该报废单的审核成功！"}));
    QCOMPARE(f.value(QStringLiteral("select QRR000 from SB_BF0000 where BFDH00='BF0001'")).toInt(), kKeeper);
    QVERIFY(f.listed(window, "BFDH00").isEmpty());
}

void TestTransferScrapReview::postedTransferIsCancelledAndPostedAgain()
{
    Fixture f;
    // Taken before the transfer is entered. Entering does not change standing, so this is also the
    // state a full cancel must restore.
    const QStringList entered = f.standing();
    f.transfer(QStringLiteral("DB0001"), f.cards);
    StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
    // Stamps both rows of DB0001, the count compared with 2, so the cancel below must clear the
    // stamp too.
    QCOMPARE(StockDoc::stampDocument(StockDoc::Kind::Transfer, QStringLiteral("DB0001"), kKeeper), 2);
    // reviewed long ago: the typed number finds it whatever the review dates
    f.exec(QStringLiteral("update SB_DB0000 set DBSPRQ='20200101'"));
    f.commit();
    auto *window = f.open<TfrmSB_DBDSH_QX>(QStringLiteral("frmSB_DBDSH_QX"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("取消调拨单审核"));
    // Nothing is listed by date alone.
    QVERIFY(f.listed(window, "DBDH00").isEmpty());
    // A typed number finds the document regardless of its review date.
    window->EdtDH->setText(QStringLiteral("DB0001"));
    window->RefreshList();
    QCOMPARE(f.listed(window, "DBDH00"), QStringList{QStringLiteral("DB0001")});
    QCOMPARE(pressShown(window, {QMessageBox::Yes, QMessageBox::Ok}),
             (QStringList{QStringLiteral("询问|确认取消该调拨单的审核吗?"),
                          SystemTitle() + "|取消调拨单审核成功！"}));
    QVERIFY(!f.db().inTransaction());
    // Every row returns to status 1 with reviewer, review date, confirm date and confirmer all
    // cleared.
    QCOMPARE(f.rows(QStringLiteral("select distinct DBDBZ0||':'||nvl(DBSPR0,0)||':'||nvl(DBSPRQ,'-')||':'||"
                                   "nvl(QRRQ00,'-')||':'||nvl(QRR000,0) from SB_DB0000")),
             QStringList{QStringLiteral("1:0:-:-:0")});
    // Both cards' records and use rows return to their state before posting.
    QCOMPARE(f.standing(), entered);
    QVERIFY(f.listed(window, "DBDH00").isEmpty());
    // The cancelled document can be posted again, moving both records to 302.
    StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where SSBM00=302")), 2);
}

// A posted transfer whose card is now in a later document cannot be cancelled. Status and standing
// stay as posted.
void TestTransferScrapReview::cancelOfATransferWhoseAssetMovedOnIsRefused()
{
    Fixture f;
    f.transfer(QStringLiteral("DB0001"), f.cards);
    StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
    // Entering a scrap for the second card, without posting it, is enough to block the cancel.
    f.scrap(QStringLiteral("BF0001"), {f.cards[1]}, Fixture::today()); // the asset moved on
    const QStringList posted = f.standing();
    auto *window = f.open<TfrmSB_DBDSH_QX>(QStringLiteral("frmSB_DBDSH_QX"));
    QCOMPARE(f.listed(window, "DBDH00"), QStringList{QStringLiteral("DB0001")});
    const ErrorDialog error = pressIntoErrorDialog(window, {QMessageBox::Yes});
    QCOMPARE(error.caption, QStringLiteral("取消调拨单审核出错！"));
    // The error names the card that blocks the cancel.
    QVERIFY(error.message.contains(f.cards[1]));
    QCOMPARE(f.rows(QStringLiteral("select distinct DBDBZ0 from SB_DB0000")),
             QStringList{QStringLiteral("2")});
    QCOMPARE(f.standing(), posted);
    QVERIFY(!f.db().inTransaction());
}

// Another workstation cancelled the posting while this one still listed the transfer as posted: the
// refused cancel shows the list as it now stands.
void TestTransferScrapReview::refusedCancelShowsTheOtherWorkstationsCancel()
{
    Fixture f;
    f.transfer(QStringLiteral("DB0001"), f.cards);
    StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
    auto *window = f.open<TfrmSB_DBDSH_QX>(QStringLiteral("frmSB_DBDSH_QX"));
    QCOMPARE(f.listed(window, "DBDH00"), QStringList{QStringLiteral("DB0001")});
    QVERIFY(window->BtnAction->isEnabled());
    auto second = f.openSecond();
    // SP_SB_CKDSH_QX is called directly on the second connection with operator 1011 and committed,
    // leaving this window's list stale.
    StoredProc cancel(second.get(), QStringLiteral("SP_SB_CKDSH_QX"));
    cancel.setParam(QStringLiteral("AS_RCKID0"), QStringLiteral("DB0001"));
    cancel.setParam(QStringLiteral("AS_CKLX00"), QStringLiteral("5"));
    cancel.setParam(QStringLiteral("ad_CZY000"), 1011);
    cancel.ExecProc();
    second->exec(QStringLiteral("Commit"));

    const ErrorDialog error = pressIntoErrorDialog(window, {QMessageBox::Yes});
    QCOMPARE(error.caption, QStringLiteral("取消调拨单审核出错！"));
    // After the refusal the window's list is read again, so it is empty and the action button is
    // disabled.
    QVERIFY(f.listed(window, "DBDH00").isEmpty());
    QVERIFY(!window->BtnAction->isEnabled());
    // Status 1 comes from the other workstation's cancel, not from this window.
    QCOMPARE(f.rows(QStringLiteral("select distinct DBDBZ0 from SB_DB0000")),
             QStringList{QStringLiteral("1")});
    QVERIFY(!f.db().inTransaction());
}

void TestTransferScrapReview::postedScrapIsCancelled()
{
    Fixture f;
    const QStringList entered = f.standing();
    // The same yyyyMMdd string is used for both postings of the document.
    const QString today = Fixture::today().toString(QStringLiteral("yyyyMMdd"));
    f.scrap(QStringLiteral("BF0001"), f.cards, Fixture::today());
    StockDoc::postScrap(QStringLiteral("BF0001"), today, kKeeper);
    auto *window = f.open<TfrmSB_BFDSH_QX>(QStringLiteral("frmSB_BFDSH_QX"));
    QCOMPARE(window->windowTitle(), QStringLiteral("取消报废单审核"));
    QCOMPARE(f.listed(window, "BFDH00"), QStringList{QStringLiteral("BF0001")});
    QCOMPARE(pressShown(window, {QMessageBox::Yes, QMessageBox::Ok}),
             (QStringList{QStringLiteral("询问|确认取消该报废单审核入账吗?"),
                          SystemTitle() + "|取消该报废单审核成功！"}));
    // Cancel returns every row to status 1 and clears the reviewer.
    QCOMPARE(f.rows(QStringLiteral("select distinct BFDBZ0||':'||nvl(SHR000,0) from SB_BF0000")),
             QStringList{QStringLiteral("1:0")});
    QCOMPARE(f.standing(), entered);
    // Both cards are active again with no scrap date.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where SFYX00='Y' and BFRQ00 is null")),
             2);
    // Posting again after the cancel retires both cards.
    StockDoc::postScrap(QStringLiteral("BF0001"), today, kKeeper);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where SFYX00='N'")), 2);
}

// The query window lists documents in every status and names each one by the confirm-step wording.
// Printing follows the current row's status, and the date filter can switch to the review date.
void TestTransferScrapReview::transferQueryNamesEveryStatus()
{
    Fixture f;
    f.confirmSteps(QStringLiteral("N,N,N,N,Y,Y"));
    f.transfer(QStringLiteral("DB0001"), {f.cards[0]});
    f.transfer(QStringLiteral("DB0002"), {f.cards[1]});
    // Only DB0002 is posted, giving one document in each status.
    StockDoc::postTransfer(QStringLiteral("DB0002"), kKeeper);
    auto *window = f.open<TfrmSB_DBDCX>(QStringLiteral("frmSB_DBDCX"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("调拨单查询"));
    // By default the query filters on entry date, so both documents are listed.
    QVERIFY(window->RBDJRQ->isChecked());
    QCOMPARE(window->RBSHRQ->text(), QStringLiteral("确认日期"));
    QCOMPARE(f.listed(window, "DBDH00"), (QStringList{QStringLiteral("DB0001"), QStringLiteral("DB0002")}));
    QCOMPARE(f.listed(window, "SHBZMC"), (QStringList{QStringLiteral("未确认"), QStringLiteral("已确认")}));
    // the grid shows one status for each document
    QCOMPARE(f.shownStatuses(window), (QStringList{QStringLiteral("未确认"), QStringLiteral("已确认")}));
    // The current row is DB0001, the entered one, so printing is disabled.
    QVERIFY(!window->PrintButton->isEnabled()); // an entered document is not printed
    // Locate makes DB0002 current and enables printing.
    QVERIFY(window->QueryDJ->Locate(QStringLiteral("DBDH00"), QStringLiteral("DB0002")));
    QVERIFY(window->PrintButton->isEnabled());
    // Stamps DB0002. It is then named 已审核 instead of 已确认.
    StockDoc::stampDocument(StockDoc::Kind::Transfer, QStringLiteral("DB0002"), kKeeper);
    // by review date: the entered document has none
    window->RBSHRQ->setChecked(true);
    window->RefreshList();
    QCOMPARE(f.listed(window, "DBDH00"), QStringList{QStringLiteral("DB0002")});
    QCOMPARE(f.listed(window, "SHBZMC"), QStringList{QStringLiteral("已审核")});
}

// The summary covers posted scrap only: the unposted card must be absent from the printed text.
void TestTransferScrapReview::scrapSummaryPrintsThePostedRowsOfThePeriod()
{
    Fixture f;
    const QDate today = Fixture::today();
    f.scrap(QStringLiteral("BF0001"), {f.cards[0]}, today);
    f.scrap(QStringLiteral("BF0002"), {f.cards[1]}, today);
    // Only BF0001 is posted, so BF0002 must stay out of both the list and the summary.
    StockDoc::postScrap(QStringLiteral("BF0001"), today.toString(QStringLiteral("yyyyMMdd")), kKeeper);
    auto *window = f.open<TfrmSB_BFDCX>(QStringLiteral("frmSB_BFDCX"));
    QVERIFY(window);
    QCOMPARE(f.listed(window, "BFDH00"), QStringList{QStringLiteral("BF0001")}); // posted ones only
    // DBGridEh1 stays hidden when the window opens.
    QVERIFY(!window->DBGridEh1->isVisible());
    // The temporary directory and the PDF are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("summary.pdf"));
    MessageDialogs::Script script;
    // The handler prints the preview's F1Book into a PDF, then rejects the dialog to close it. A
    // failed QVERIFY here returns from the lambda only, not from the test.
    script.handleDialog([&file](QDialog &dialog) {
        auto *preview = qobject_cast<TfrmPrintGrid *>(&dialog);
        QVERIFY(preview);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        preview->F1Book1->printTo(&printer);
        dialog.reject();
    });
    // The click runs the summary query and opens the print preview that the script handles.
    QTest::mouseClick(window->SummaryButton, Qt::LeftButton);
    // One summary row, from the single posted document.
    QCOMPARE(window->QuerySummary->RecordCount(), 1);
    const QString text = PdfTools::text(file);
    // On failure QVERIFY2 prints the extracted text.
    QVERIFY2(text.contains(QStringLiteral("报废单查询汇总清单")), qPrintable(text));
    QVERIFY(text.contains(f.cards[0]));
    QVERIFY(!text.contains(f.cards[1]));
    QVERIFY(text.contains(QStringLiteral("BF0001")));
}

// QTEST_MAIN creates the application and runs every private slot in turn.
QTEST_MAIN(TestTransferScrapReview)
#include "tst_transferscrapreview.moc"
