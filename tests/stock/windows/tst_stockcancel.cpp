// The windows that cancel a posting: what they list, the procedure each kind goes through, and
// refusals of the database reported with its reason.
#include "StockWindowFixture.h"
#include "UnitSB_CKDSH_QX.h"
#include "UnitSB_RKDSH_QX.h"

#include <QDateEdit>

namespace {

void find(StockDocListForm *window)
{
    QTest::mouseClick(window->BtnRefresh, Qt::LeftButton);
}

} // namespace

class TestStockCancel : public QObject
{
    Q_OBJECT
private slots:
    void listByNumberOrPostingDate();
    void cancellingAReceipt();
    void cancelRefusedOnceTheAssetsMovedOn();
    void cancelledMeanwhileOnAnotherWorkstation();
    void returnToStoreGoesThroughTheSharedProcedure();
    void cancellingAnIssue();
    void closedPeriodHidesTheDocument();
};

void TestStockCancel::listByNumberOrPostingDate()
{
    StockWindowFixture f;
    const qint64 earlier = f.postedReceipt();
    const qint64 later = f.postedReceipt();
    const qint64 open = f.receipt({{1001, 1, 100, {}}});
    // the first was posted ten days ago
    const QString tenDaysAgo = StockWindowFixture::today().addDays(-10).toString(QStringLiteral("yyyyMMdd"));
    f.exec(QStringLiteral("update SB_RCK000 set RZRQ00=:D where RCKID0=:ID"),
           {{"D", tenDaysAgo}, {"ID", earlier}});
    f.commit();

    auto *window = f.open<TfrmSB_RKDSH_QX>(QStringLiteral("frmSB_RKDSH_QX"));
    QVERIFY(listedIds(window).isEmpty()); // nothing until asked
    QCOMPARE(window->StatusBar1->text(), QStringLiteral("浏览"));
    find(window);
    QCOMPARE(listedIds(window), QList<qint64>{later});
    QCOMPARE(window->DBGridDJ->cellText(0, window->DBGridDJ->columnIndexByField(QStringLiteral("SHBZ00"))),
             QStringLiteral("已审核"));
    QCOMPARE(window->DBGridMX->rowCount(), 2);

    // the dates are inclusive
    window->DtpQSRQ->setDate(StockWindowFixture::today().addDays(-10));
    find(window);
    QCOMPARE(listedIds(window), (QList<qint64>{earlier, later}));

    // a number finds the document whatever its posting date; Enter in the number loads
    window->DtpQSRQ->setDate(StockWindowFixture::today());
    window->EdtDH->setFocus();
    QTest::keyClicks(window->EdtDH, f.numberOf(earlier));
    QTest::keyClick(window->EdtDH, Qt::Key_Return);
    QCOMPARE(listedIds(window), QList<qint64>{earlier});
    // an open document is not listed
    window->EdtDH->setText(f.numberOf(open));
    find(window);
    QVERIFY(listedIds(window).isEmpty());
    QVERIFY(press(window, {}).isEmpty());
}

void TestStockCancel::cancellingAReceipt()
{
    StockWindowFixture f;
    const qint64 id = f.postedReceipt();
    auto *window = f.open<TfrmSB_RKDSH_QX>(QStringLiteral("frmSB_RKDSH_QX"));
    find(window);
    QCOMPARE(press(window, {QMessageBox::No}), QStringList{QStringLiteral("确认取消该单据的入库审核吗?")});
    QCOMPARE(f.status(id), QStringLiteral("2"));
    QCOMPARE(
        press(window, {QMessageBox::Yes, QMessageBox::Ok}),
        (QStringList{QStringLiteral("确认取消该单据的入库审核吗?"), QStringLiteral("取消入库审核成功！")}));
    QCOMPARE(f.status(id), QStringLiteral("1"));
    QCOMPARE(f.recordsOf(id), 0);
    QVERIFY(!f.db().inTransaction());
    QVERIFY(listedIds(window).isEmpty());
}

void TestStockCancel::cancelRefusedOnceTheAssetsMovedOn()
{
    StockWindowFixture f;
    const qint64 receipt = f.postedReceipt();
    QCOMPARE(StockDoc::postIssue(f.issue({QStringLiteral("020100010001")}), kKeeper, kStore), QString());
    auto *window = f.open<TfrmSB_RKDSH_QX>(QStringLiteral("frmSB_RKDSH_QX"));
    find(window);
    QCOMPARE(press(window, {QMessageBox::Yes, QMessageBox::Ok}),
             (QStringList{QStringLiteral("确认取消该单据的入库审核吗?"),
                          QStringLiteral("取消入库审核出错！该入库单的资产已出库或已变动，不能取消审核！")}));
    QCOMPARE(f.status(receipt), QStringLiteral("2"));
    QCOMPARE(f.recordsOf(receipt), 2);
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(listedIds(window), QList<qint64>{receipt});
}

void TestStockCancel::cancelledMeanwhileOnAnotherWorkstation()
{
    StockWindowFixture f;
    const qint64 id = f.postedReceipt();
    auto *window = f.open<TfrmSB_RKDSH_QX>(QStringLiteral("frmSB_RKDSH_QX"));
    find(window);
    auto second = f.openSecond();
    StoredProc cancel(second.get(), QStringLiteral("SP_SB_RKDSH_QX"));
    cancel.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
    cancel.setParam(QStringLiteral("AS_CKLX00"), QStringLiteral("1"));
    cancel.setParam(QStringLiteral("ad_CZY000"), kBuyer);
    cancel.ExecProc();
    second->exec(QStringLiteral("Commit"));

    QCOMPARE(press(window, {QMessageBox::Yes, QMessageBox::Ok}).last(),
             QStringLiteral("取消入库审核出错！该入库单不存在或未审核，不能取消审核！"));
    QCOMPARE(f.status(id), QStringLiteral("1"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where KCBZ00='5'")), 2);
    QVERIFY(!f.db().inTransaction());
    // the list shows the document as it stands now: no longer posted, so no longer listed
    QVERIFY(listedIds(window).isEmpty());
}

void TestStockCancel::returnToStoreGoesThroughTheSharedProcedure()
{
    StockWindowFixture f;
    const qint64 id = f.document(StockDoc::Kind::ReturnToStore);
    f.exec(QStringLiteral("update SB_RCK000 set SHBZ00='2', RZRQ00=DJRQ00 where RCKID0=:ID"), {{"ID", id}});
    f.commit();
    auto *window = f.open<TfrmSB_RKDSH_QX>(QStringLiteral("frmSB_RKDSH_QX"));
    find(window);
    QCOMPARE(listedIds(window), QList<qint64>{id});
    // the shared procedure reverses the return to store (kind '4') and opens it again
    QCOMPARE(press(window, {QMessageBox::Yes, QMessageBox::Ok}).last(), QStringLiteral("取消入库审核成功！"));
    QCOMPARE(f.status(id), QStringLiteral("1"));
    QVERIFY(listedIds(window).isEmpty());
}

void TestStockCancel::cancellingAnIssue()
{
    StockWindowFixture f;
    const qint64 receipt = f.postedReceipt();
    const qint64 issue = f.issue({QStringLiteral("020100010001")});
    QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    auto *window = f.open<TfrmSB_CKDSH_QX>(QStringLiteral("frmSB_CKDSH_QX"));
    find(window);
    QCOMPARE(listedIds(window), QList<qint64>{issue}); // receipts belong to the other window
    QCOMPARE(
        press(window, {QMessageBox::Yes, QMessageBox::Ok}),
        (QStringList{QStringLiteral("确认取消该单据的领用出库审核吗?"), QStringLiteral("取消审核成功！")}));
    QCOMPARE(f.status(issue), QStringLiteral("1"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where KCBZ00='1' and CFDD00=201")), 2);
    QVERIFY(listedIds(window).isEmpty());

    // a document without a type name: the two pieces of the question stand side by side
    QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    f.exec(QStringLiteral("update SB_RCK000 set LXID00=NULL where RCKID0=:ID"), {{"ID", issue}});
    f.commit();
    find(window);
    QCOMPARE(press(window, {QMessageBox::No}), QStringList{QStringLiteral("确认取消该单据的审核吗?")});
    QCOMPARE(f.status(issue), QStringLiteral("2"));
    QCOMPARE(f.status(receipt), QStringLiteral("2"));
}

void TestStockCancel::closedPeriodHidesTheDocument()
{
    StockWindowFixture f;
    const QDate today = StockWindowFixture::today();
    const qint64 inside = f.postedReceipt(today.addDays(-1));
    const qint64 outside = f.postedReceipt(today);
    f.closePeriod(today.addDays(-31), today.addDays(-1));
    auto *window = f.open<TfrmSB_RKDSH_QX>(QStringLiteral("frmSB_RKDSH_QX"));
    find(window);
    QCOMPARE(listedIds(window), (QList<qint64>{inside, outside}));
    f.systemParam(QStringLiteral("ZIZI_SFXZYJHBYXDRSH"), QStringLiteral("Y"));
    find(window);
    QCOMPARE(listedIds(window), QList<qint64>{outside});
    // by number too
    window->EdtDH->setText(f.numberOf(inside));
    find(window);
    QVERIFY(listedIds(window).isEmpty());
}

QTEST_MAIN(TestStockCancel)
#include "tst_stockcancel.moc"
