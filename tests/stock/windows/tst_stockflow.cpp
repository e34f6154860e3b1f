// The road of a receipt through the windows, as the store keeper walks it from the menus: a
// receipt of three lines entered and saved, posted in the review, two of its cards issued to a
// ward and posted, and the cancel windows refusing and allowing as the assets move; a building
// received by its area, posted as one record of its whole amount and returned to its supplier.
#include "StockWindowFixture.h"
#include "UnitSB_CKDSH.h"
#include "UnitSB_CKDSH_QX.h"
#include "UnitSB_CKDSR.h"
#include "UnitSB_RKDSH.h"
#include "UnitSB_RKDSH_QX.h"
#include "UnitSB_RKDSR.h"
#include "WindowDriver.h"

#include "Money.h"
#include "RegisterInvariants.h"

#include <QComboBox>
#include <QToolButton>

#include <optional>

class TestStockFlow : public QObject
{
    Q_OBJECT
private slots:
    void receiptPostedIssuedAndCancelled();
    void areaReceiptPostedAndReturned();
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

// A building of the area category typed by its area (120.5 平方米 at 3,000): the receipt says
// 361,500, its posting gives one record of 361,500 that keeps the area, the books agree, and its
// return to the supplier, typed by its card, takes 361,500 off them.
void TestStockFlow::areaReceiptPostedAndReturned()
{
    StockWindowFixture f;
    f.exec(QStringLiteral(
        "insert into BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SYLX00, CKDJ00, SBLBID, TJLBID, "
        "WXZCBZ, SFYX00, FLAG00, ZJBZ00, CKBH00) values (1098, '01010001', '门诊楼', '平方米', 50, "
        "3000, 1, 1, '0', 'Y', '0', '1', 0)"));
    f.commit();
    struct Driver : WindowDriver, Boxes
    {
    } ui;

    // --- the receipt: the asset picked by its code, its area and price typed ---------------------
    auto *entry = f.open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
    QVERIFY(entry);
    ui.setWindow(entry);
    ui.click("BtnAdd");
    QCOMPARE(entry->Mode(), 1);
    ui.find<QComboBox>("CmbRKLX")->setCurrentIndex(0);
    ui.choose("EditCGR", {"李采购", "男", "CG01", "1011", "lcg", ""});
    ui.choose("EditBGR", {"库管员", "男", "KG01", "1002", "kgy", ""});
    QCOMPARE(ui.chooseInCell(0, "ZWPM00", "EditZWPM", QStringLiteral("01010001")), QString());
    ui.typeCell(0, "SL0000", QStringLiteral("120.5"));
    ui.typeCell(0, "DJ0000", QStringLiteral("3000"));
    QCOMPARE(ui.cellText(0, "ZJE000"), QStringLiteral("361500.00"));
    ui.click("BtnSave");
    QCOMPARE(ui.pending(), 0);
    QCOMPARE(ui.shown().size(), 0);
    QCOMPARE(entry->Mode(), 0);
    const qint64 receipt = entry->CurrentId();
    QCOMPARE(f.rows(QStringLiteral("select ZWPM00 from SB_RCKMX0 where RCKID0=:ID"), {{"ID", receipt}}),
             QStringList{QStringLiteral("门诊楼")});
    QCOMPARE(Money::toCents(
                 f.value(QStringLiteral("select ZJE000 from SB_RCKMX0 where RCKID0=:ID"), {{"ID", receipt}})),
             36150000);

    // --- posted in the review: one record of the whole amount, in the store ----------------------
    auto *review = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    QVERIFY(review);
    selectDocument(review, receipt);
    for (QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No, QMessageBox::No})
        ui.answer(answer);
    QTest::mouseClick(review->BtnAction, Qt::LeftButton);
    QCOMPARE(ui.pending(), 0);
    QCOMPARE(f.status(receipt), QStringLiteral("2"));
    const QStringList made = f.rows(
        QStringLiteral("select DAH000||'/'||SL0000||'/'||FJZD01||'/'||KCBZ00||'/'||CFDD00 from SB_DA0000 "
                       "where RCKID0=:ID"),
        {{"ID", receipt}});
    QCOMPARE(made, QStringList{QStringLiteral("010100010001/1/120.5/1/201")});
    const QString card = QStringLiteral("010100010001");
    for (const char *column : {"DJ0000", "YZ0000", "JZ0000", "ZCJE00"})
        QCOMPARE(Money::toCents(f.value(
                     QStringLiteral("select %1 from SB_DA0000 where DAH000=:C").arg(QLatin1String(column)),
                     {{"C", card}})),
                 36150000);
    QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));

    // --- returned to the supplier: the card typed into the line's lookup, posted ------------------
    // the applicant's department is the login store, named; the demo site looks people up by their
    // pinyin initials ("拼音首码")
    LoginState.CurDeptName = QStringLiteral("设备库房");
    const struct PinyinLookups
    {
        TSRMValue kept = DefaultLookupInputField;
        PinyinLookups() { DefaultLookupInputField = svPYM; }
        ~PinyinLookups() { DefaultLookupInputField = kept; }
    } pinyin;
    auto *back = f.open<StockEntryForm>(QStringLiteral("frmSB_THDSQ"));
    QVERIFY(back);
    ui.setWindow(back);
    ui.focus("BtnAdd");
    ui.click("BtnAdd");
    QTRY_COMPARE(ui.focusedName(), QStringLiteral("DtpDJRQ"));
    ui.enter();
    QTRY_COMPARE(ui.focusedName(), QStringLiteral("CmbCKLX"));
    ui.key(Qt::Key_Down);
    ui.enter();
    QTRY_COMPARE(ui.focusedName(), QStringLiteral("EditBGR"));
    QCOMPARE(ui.pick(nullptr, QStringLiteral("kgy")), QString());
    QTRY_COMPARE(ui.focusedName(), QStringLiteral("DbgEhZSB"));
    QCOMPARE(ui.pick(nullptr, card), QString());
    QCOMPARE(ui.rowCount(), 1);
    QCOMPARE(ui.cellText(0, "DAH000"), card);
    QCOMPARE(ui.cellText(0, "SL0000"), QStringLiteral("-1"));
    QCOMPARE(ui.cellText(0, "ZJE000"), QStringLiteral("-361500.00"));
    ui.click("BtnSave");
    QCOMPARE(ui.pending(), 0);
    const qint64 returned = back->CurrentId();
    QCOMPARE(Money::toCents(f.value(QStringLiteral("select ZJE000 from SB_RCKMX0 where RCKID0=:ID"),
                                    {{"ID", returned}})),
             -36150000);
    auto *returnReview = f.open<StockDocListForm>(QStringLiteral("frmSB_THDSH"));
    QVERIFY(returnReview);
    selectDocument(returnReview, returned);
    ui.answer(QMessageBox::Yes);
    ui.answer(QMessageBox::No);
    QTest::mouseClick(returnReview->BtnAction, Qt::LeftButton);
    QCOMPARE(ui.pending(), 0);
    QCOMPARE(f.status(returned), QStringLiteral("2"));
    QCOMPARE(f.rows(QStringLiteral("select KCBZ00||SFYX00 from SB_DA0000 where DAH000=:C"), {{"C", card}}),
             QStringList{QStringLiteral("4N")});
    // the change lines of the building: in at 361,500, out at 361,500
    QCOMPARE(
        f.rows(QStringLiteral("select DJLX00||'/'||SL0000||'/'||ZJE000 from VW_SB_GDZCMX where DAH000=:C "
                              "order by DJLX00"),
               {{"C", card}}),
        (QStringList{QStringLiteral("1/1/361500"), QStringLiteral("2/-1/-361500")}));
    broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestStockFlow)
#include "tst_stockflow.moc"
