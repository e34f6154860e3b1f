// The road of a receipt through the windows, as the store keeper walks it from the menus: a
// receipt of three lines entered and saved, posted in the review, two of its cards issued to a
// ward and posted, and the cancel windows refusing and allowing as the assets move.
#include "StockWindowFixture.h"
#include "UnitSB_CKDSH.h"
#include "UnitSB_CKDSH_QX.h"
#include "UnitSB_CKDSR.h"
#include "UnitSB_RKDSH.h"
#include "UnitSB_RKDSH_QX.h"
#include "UnitSB_RKDSR.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QToolButton>

#include <optional>

class TestStockFlow : public QObject
{
    Q_OBJECT
private slots:
    void receiptPostedIssuedAndCancelled();
};

void TestStockFlow::receiptPostedIssuedAndCancelled()
{
    StockWindowFixture f;
    // No box is expected while entering; a box would be answered and counted here.
    std::optional<MessageDialogs::Script> quiet;
    quiet.emplace();

    // --- the receipt: three lines through the asset-name lookup -----------------------------------
    auto *entry = f.open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
    QVERIFY(entry);
    WindowDriver receiptUi(entry);
    receiptUi.click("BtnAdd");
    QCOMPARE(entry->Mode(), 1);
    receiptUi.find<QComboBox>("CmbRKLX")->setCurrentIndex(0);
    receiptUi.choose("EditCGR", {"李采购", "男", "CG01", "1011", "lcg", ""});
    receiptUi.choose("EditBGR", {"库管员", "男", "KG01", "1002", "kgy", ""});
    const QString receiptNumber = receiptUi.find<QLineEdit>("EditRKDH")->text();

    const struct
    {
        const char *code; // the lookup searches the asset codes by default
        const char *quantity;
    } lines[] = {{"02010001", "2"}, {"02020001", "1"}, {"03010001", "1"}};
    for (const auto &line : lines) {
        if (&line != &lines[0])
            QVERIFY(receiptUi.nextLine());
        QCOMPARE(receiptUi.chooseInCell(-1, "ZWPM00", "EditZWPM", QString::fromLatin1(line.code)), QString());
        QVERIFY(receiptUi.setCell(-1, "SL0000", QString::fromLatin1(line.quantity)));
    }
    receiptUi.click("BtnSave");
    QCOMPARE(quiet->messages().size(), 0);
    quiet.reset();
    QCOMPARE(entry->Mode(), 0);
    const qint64 receipt = entry->CurrentId();
    QCOMPARE(f.status(receipt), QStringLiteral("1"));
    QCOMPARE(f.numberOf(receipt), receiptNumber);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"), {{"ID", receipt}}),
             3);
    // prices come from the catalogue's reference prices: 2 x 12000 + 8500 + 5200
    QCOMPARE(f.value(QStringLiteral("select sum(ZJE000) from SB_RCKMX0 where RCKID0=:ID"), {{"ID", receipt}})
                 .toDouble(),
             37700.0);

    // --- the review posts it: one record per unit, in the store --------------------------------------
    auto *review = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    QVERIFY(review);
    selectDocument(review, receipt);
    const QStringList posted = press(review, {QMessageBox::Yes, QMessageBox::No, QMessageBox::No});
    QCOMPARE(posted.size(), 3);
    QCOMPARE(posted[1], QStringLiteral("是否打印?"));
    QCOMPARE(f.status(receipt), QStringLiteral("2"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where RCKID0=:ID and KCBZ00='1' "
                                    "and CFDD00=201 and SFYX00='Y'"),
                     {{"ID", receipt}}),
             4);

    // --- two of its cards issued to the ward -----------------------------------------------------------
    quiet.emplace();
    auto *issueEntry = f.open<TfrmSB_CKDSR>(QStringLiteral("frmSB_CKDSR"));
    QVERIFY(issueEntry);
    WindowDriver issueUi(issueEntry);
    issueUi.click("BtnAdd");
    QCOMPARE(issueEntry->Mode(), 1);
    issueUi.find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
    issueUi.choose("EditLYR", {"赵领用", "男", "LY01", "2001", "zly", ""});
    issueUi.choose("EditLYKS", {"心内科", "0301", "xnk", "", "301"});
    issueUi.choose("EditBGR", {"库管员", "男", "KG01", "1002", "kgy", ""});
    QCOMPARE(issueUi.chooseInCell(-1, "ZWPM00", "EditDAK", QStringLiteral("020100010001")), QString());
    QVERIFY(issueUi.nextLine());
    QCOMPARE(issueUi.chooseInCell(-1, "ZWPM00", "EditDAK", QStringLiteral("020200010001")), QString());
    issueUi.click("BtnSave");
    QCOMPARE(quiet->messages().size(), 0);
    quiet.reset();
    QCOMPARE(issueEntry->Mode(), 0);
    const qint64 issue = issueEntry->CurrentId();
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID and DAXXID is not null"),
                     {{"ID", issue}}),
             2);

    auto *issueReview = f.open<TfrmSB_CKDSH>(QStringLiteral("frmSB_CKDSH"));
    QVERIFY(issueReview);
    selectDocument(issueReview, issue);
    QCOMPARE(press(issueReview, {QMessageBox::Yes, QMessageBox::No}).size(), 2);
    QCOMPARE(f.status(issue), QStringLiteral("2"));
    const QString issuedCards = QStringLiteral("select count(*) from SB_DA0000 where KCBZ00='3' and "
                                               "SSBM00=301 and DAH000 in ('020100010001','020200010001')");
    QCOMPARE(f.count(issuedCards), 2);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00 where BMBH00=301 and SYZT00='Y'")), 2);

    // --- cancelling: refused while the cards are out, allowed once they are back and the issue gone ---
    auto *cancelReceipt = f.open<TfrmSB_RKDSH_QX>(QStringLiteral("frmSB_RKDSH_QX"));
    QVERIFY(cancelReceipt);
    QTest::mouseClick(cancelReceipt->BtnRefresh, Qt::LeftButton);
    selectDocument(cancelReceipt, receipt);
    QVERIFY(press(cancelReceipt, {QMessageBox::Yes, QMessageBox::Ok})
                .last()
                .contains(QStringLiteral("不能取消审核")));
    QCOMPARE(f.status(receipt), QStringLiteral("2"));

    auto *cancelIssue = f.open<TfrmSB_CKDSH_QX>(QStringLiteral("frmSB_CKDSH_QX"));
    QVERIFY(cancelIssue);
    QTest::mouseClick(cancelIssue->BtnRefresh, Qt::LeftButton);
    selectDocument(cancelIssue, issue);
    QCOMPARE(press(cancelIssue, {QMessageBox::Yes, QMessageBox::Ok}).last(),
             QStringLiteral("取消审核成功！"));
    QCOMPARE(f.status(issue), QStringLiteral("1"));
    QCOMPARE(f.count(issuedCards), 0);

    // the open issue still names two of the receipt's cards
    QTest::mouseClick(cancelReceipt->BtnRefresh, Qt::LeftButton);
    selectDocument(cancelReceipt, receipt);
    QVERIFY(press(cancelReceipt, {QMessageBox::Yes, QMessageBox::Ok})
                .last()
                .contains(QStringLiteral("不能取消审核")));

    // the issue deleted in its entry window, the receipt's posting can be cancelled
    issueUi.click("BtnRefresh");
    QCOMPARE(issueEntry->CurrentId(), issue);
    {
        MessageDialogs::Script yes;
        yes.answer(QMessageBox::Yes);
        issueUi.click("BtnDelete");
    }
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where RCKID0=:ID"), {{"ID", issue}}), 0);
    QTest::mouseClick(cancelReceipt->BtnRefresh, Qt::LeftButton);
    selectDocument(cancelReceipt, receipt);
    press(cancelReceipt, {QMessageBox::Yes, QMessageBox::Ok});
    QCOMPARE(f.status(receipt), QStringLiteral("1"));
    QCOMPARE(f.recordsOf(receipt), 0);
    QVERIFY(!f.db().inTransaction());
}

QTEST_MAIN(TestStockFlow)
#include "tst_stockflow.moc"
