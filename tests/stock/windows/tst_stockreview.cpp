// The review and confirmation windows of receipts and issues: opened by name as the menus open
// them, posting and stamping with the user's answers, two workstations on one document, and the
// list filters.
#include "BusyWait.h"
#include "FormatSettings.h"
#include "HisApplication.h"
#include "StockWindowFixture.h"
#include "UnitMessage.h"
#include "UnitOperateModel.h"
#include "UnitSB_CKDQR.h"
#include "UnitSB_CKDSH.h"
#include "UnitSB_RKDQR.h"
#include "UnitSB_RKDSH.h"
#include "WindowMnemonics.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace {

// The window for assets still in store, as far as the receipt review uses it.
class StoreAssetsStandIn : public TfrmOperateModel
{
    Q_OBJECT
public:
    // Holds whatever SetMode last received; registeringCardsHandsTheReceiptToTheAssetWindow
    // expects the receipt review to have set it to "库存资产修改".
    QString mode;
    // Changes only when the query button is clicked, taking the edit's text at that moment. A
    // match with the receipt's number therefore shows that the number was in edRCKDH0 before
    // BtnQuery was pressed.
    QString queriedNumber;
    QLineEdit *number;
    // Left unchecked by the constructor, so a checked box after posting shows that the receipt
    // review ticked it.
    QCheckBox *accessories;

    // Builds the three widgets under the object names edRCKDH0, BtnQuery and ckShowFJXX. The test
    // then reads back what was typed, pressed and ticked in them.
    StoreAssetsStandIn()
    {
        auto *layout = new QVBoxLayout(this);
        number = new QLineEdit(this);
        number->setObjectName(QStringLiteral("edRCKDH0"));
        auto *query = new QPushButton(QStringLiteral("查询(&U)"), this);
        query->setObjectName(QStringLiteral("BtnQuery"));
        accessories = new QCheckBox(QStringLiteral("显示附件信息(&F)"), this);
        accessories->setObjectName(QStringLiteral("ckShowFJXX"));
        layout->addWidget(number);
        layout->addWidget(query);
        layout->addWidget(accessories);
        // Copies the number at click time instead of reading it later, so the test sees the value
        // that was queried, not what the edit holds afterwards.
        connect(query, &QPushButton::clicked, this, [this] { queriedNumber = number->text(); });
    }
    // Q_INVOKABLE makes the method reachable through the meta-object by its name, as well as by a
    // direct call.
    Q_INVOKABLE void SetMode(const QString &m) { mode = m; }
};

const QString Ask = QStringLiteral("询问|");

} // namespace

// Each slot builds its own StockWindowFixture. Globals such as Param_SB_RKDQR are changed by a few
// slots and restored where the slot does so.
class TestStockReview : public QObject
{
    Q_OBJECT
private slots:
    void confirmSwitchesAsTheMainWindowSplitsThem();
    void menusOpenTheWindowsOfTheConfirmStep_data();
    void menusOpenTheWindowsOfTheConfirmStep();
    void postingAReceipt();
    void theListShowsDatesAndAmountsAsTheEntry();
    void registeringCardsHandsTheReceiptToTheAssetWindow();
    void declinedPostingLeavesTheReceiptOpen();
    void confirmationThenReview();
    void stampingAStampedDocumentSaysSo();
    void twoWorkstationsPostOneReceipt();
    void postingWaitsForAnotherWorkstation();
    void failedPostingLeavesNoRow();
    void issuePosting();
    void closedPeriods_data();
    void closedPeriods();
    void filterPanel();
    void valuesAreBound();
    void siteVariantKeeperAndAcceptor();
    void columnsBySwitches();
    void optionsKeepTheLineLayout();
    void closedWhileItsChooserIsOpen();
};

// Checks that StockDoc::confirmStepOn reads the switch string the same way FillMainParamValues
// splits it into Param_SB_RKDQR_List. Position i of that list belongs to kinds[i], so the list
// order must match the six kinds above.
void TestStockReview::confirmSwitchesAsTheMainWindowSplitsThem()
{
    const QList<StockDoc::Kind> kinds{StockDoc::Kind::Receipt,       StockDoc::Kind::Issue,
                                      StockDoc::Kind::ReturnToStore, StockDoc::Kind::ReturnToSupplier,
                                      StockDoc::Kind::Transfer,      StockDoc::Kind::Scrapping};
    // The values cover uneven spaces, a lowercase "y", empty fields, fewer than six entries and
    // the empty string. Each one must give the same answer from both readers for every kind.
    for (const char *value : {"N,N", "Y", "Y , Y", " Y,N,Y", "y,Y", "Y,,Y,Y,Y,Y", ""}) {
        Param_SB_RKDQR = QString::fromLatin1(value);
        FillMainParamValues();
        for (int i = 0; i < kinds.size(); ++i)
            QCOMPARE(StockDoc::confirmStepOn(kinds[i], Param_SB_RKDQR),
                     Param_SB_RKDQR_List[i] == QLatin1String("Y"));
    }
    // Param_SB_RKDQR and its list are globals, so the last value tried is undone here before later
    // slots run.
    RestoreParamDefaults();
}

// In each switch string the first field stands for receipts and the second for issues. The "issue
// review, step off" row uses "Y,N" to show that the receipt switch leaves issues alone, and "N ,
// Y" adds spaces.
void TestStockReview::menusOpenTheWindowsOfTheConfirmStep_data()
{
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::newRow("receipt review, step off") << "N,N"
                                              << "R_RKDSH"
                                              << "frmSB_RKDSH"
                                              << "入库单审核"
                                              << "审核(&A)";
    // With the step on, the names swap. The review action R_RKDSH opens the window named
    // frmSB_RKDQR, still titled 入库单审核.
    QTest::newRow("receipt review, step on") << "Y,N"
                                             << "R_RKDSH"
                                             << "frmSB_RKDQR"
                                             << "入库单审核"
                                             << "审核(&A)";
    // With the step on, the confirmation action R_RKDQR opens frmSB_RKDSH, whose title and button
    // read 确认.
    QTest::newRow("receipt confirmation, step on") << "Y,N"
                                                   << "R_RKDQR"
                                                   << "frmSB_RKDSH"
                                                   << "入库单确认"
                                                   << "确认(&A)";
    QTest::newRow("issue review, step off") << "Y,N"
                                            << "C_CKDSH"
                                            << "frmSB_CKDSH"
                                            << "出库单审核"
                                            << "审核(&A)";
    QTest::newRow("issue review, step on") << "N,Y"
                                           << "C_CKDSH"
                                           << "frmSB_CKDQR"
                                           << "出库单审核"
                                           << "审核(&A)";
    QTest::newRow("issue confirmation, step on") << "N , Y"
                                                 << "C_CKDQR"
                                                 << "frmSB_CKDSH"
                                                 << "出库单确认"
                                                 << "确认(&A)";
    // The cancel windows keep their own names whatever the switches say, so both cancel rows use
    // "N,N".
    QTest::newRow("cancel receipt") << "N,N"
                                    << "R_QXRKDSH"
                                    << "frmSB_RKDSH_QX"
                                    << "取消入库单审核"
                                    << "取消审核(&A)";
    QTest::newRow("cancel issue") << "N,N"
                                  << "C_QXCKDSH"
                                  << "frmSB_CKDSH_QX"
                                  << "取消出库单审核"
                                  << "取消审核(&A)";
}

// Fetches one row, sets the switches, triggers the menu action, then checks the window's name,
// title and button text.
void TestStockReview::menusOpenTheWindowsOfTheConfirmStep()
{
    QFETCH(QString, switches);
    QFETCH(QString, action);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    StockWindowFixture f;
    f.confirmSteps(switches);
    QAction *entry = f.main->Action(action);
    QVERIFY(entry);
    // A disabled QAction ignores trigger(), so the action is enabled first.
    entry->setEnabled(true);
    MessageDialogs::Script script; // nothing is asked
    entry->trigger();
    auto *opened = qobject_cast<StockDocListForm *>(f.main->FindChildWindow(window));
    QVERIFY2(opened, qPrintable(window));
    QCOMPARE(opened->windowTitle(), caption);
    QCOMPARE(opened->BtnAction->text(), button);
    // Exactly one child window means the action opened only the expected window.
    QCOMPARE(f.main->ChildWindows().size(), 1);
}

// Posts a receipt of two units that has one accessory line. The asset window is not registered
// yet, so asking to register the cards ends in an error box.
void TestStockReview::postingAReceipt()
{
    StockWindowFixture f;
    // The two units become two records, and the accessory line is attached to each of them. That
    // is why both counts below are 2.
    const qint64 id = f.receipt({{1001, 2, 12000, {{1002, 1, 100}}}});
    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    QVERIFY(window);
    QCOMPARE(listedIds(window), QList<qint64>{id});
    // "浏览" is the browsing state shown before any action.
    QCOMPARE(window->StatusBar1->text(), QStringLiteral("浏览"));
    QCOMPARE(window->DBGridDJ->cellText(0, window->DBGridDJ->columnIndexByField(QStringLiteral("SHBZMC"))),
             QStringLiteral("未审核"));
    // the lines: the monitor on light blue, then its lead
    QCOMPARE(window->DBGridMX->rowCount(), 2);
    QCOMPARE(window->DBGridMX->cellText(0, 0), QStringLiteral("主件"));
    QCOMPARE(window->DBGridMX->cellText(1, 0), QStringLiteral("附件"));
    // Only the main line (主件) is checked for the light blue background; the accessory row after it
    // is not.
    QCOMPARE(window->DBGridMX->gridModel()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
             QColor(232, 245, 255));
    QVERIFY(window->BtnAction->isEnabled());

    // Yes to the posting, No to printing, Yes to the cards: the asset window is not there yet
    const QStringList boxes =
        pressShown(window, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes, QMessageBox::Ok});
    QCOMPARE(boxes.size(), 4);
    QCOMPARE(boxes[0], Ask + QStringLiteral("该单据审核入账吗?"));
    QCOMPARE(boxes[1], Ask + QStringLiteral("是否打印?"));
    QCOMPARE(boxes[2], Ask + QStringLiteral("是否登记卡片信息?"));
    QVERIFY(boxes[3].endsWith(QStringLiteral("frmZIZI_DAXX00_KCJDCL没有注册,请在TfrmMain.FormShow中注册! ")));

    QCOMPARE(f.status(id), QStringLiteral("2"));
    QCOMPARE(f.recordsOf(id), 2);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00")), 2);
    QVERIFY(!f.db().inTransaction());
    // After a successful posting the list reloads and no longer shows the posted receipt. With no
    // row left, CurrentId is 0 and the lines grid is empty.
    QVERIFY(listedIds(window).isEmpty()); // reloaded
    QCOMPARE(window->CurrentId(), 0);
    QCOMPARE(window->DBGridMX->rowCount(), 0);
}

// The review shows the document's date in the date format and its amounts with two decimals, as
// the entry window showed them, not as they are kept ("20261215", "11800.5").
void TestStockReview::theListShowsDatesAndAmountsAsTheEntry()
{
    // A price of 11800.5 on two units is kept as 23601 but must be shown as 11800.50 and 23601.00.
    // The date must come out through dateToStr, not as the stored digits.
    StockWindowFixture f;
    const QDate date = StockWindowFixture::today();
    f.receipt({{1001, 2, 11800.5, {}}}, date);
    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    DataGrid *documents = window->DBGridDJ;
    DataGrid *lines = window->DBGridMX;
    QCOMPARE(documents->rowCount(), 1);
    QCOMPARE(documents->cellText(0, documents->columnIndexByField(QStringLiteral("DJRQ00"))),
             dateToStr(date));
    QCOMPARE(lines->cellText(0, lines->columnIndexByField(QStringLiteral("DJ0000"))),
             QStringLiteral("11800.50"));
    QCOMPARE(lines->cellText(0, lines->columnIndexByField(QStringLiteral("ZJE000"))),
             QStringLiteral("23601.00"));
    QCOMPARE(lines->cellText(0, lines->columnIndexByField(QStringLiteral("SL0000"))), QStringLiteral("2"));
}

void TestStockReview::registeringCardsHandsTheReceiptToTheAssetWindow()
{
    StockWindowFixture f;
    f.main->Registry().registerClass<StoreAssetsStandIn>(QStringLiteral("TfrmZIZI_DAXX00_KCJDCL"));
    const qint64 first = f.receipt({{1001, 1, 12000, {}}});
    const qint64 second = f.receipt({{1003, 1, 8500, {}}});
    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    QCOMPARE(listedIds(window), (QList<qint64>{first, second}));
    // The second receipt is chosen, not the first listed, so the window is shown to act on the
    // selected document and the other receipt must stay at status 1.
    selectDocument(window, second);
    pressShown(window, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes});
    QCOMPARE(f.status(second), QStringLiteral("2"));
    QCOMPARE(f.status(first), QStringLiteral("1"));
    auto *assets =
        qobject_cast<StoreAssetsStandIn *>(f.main->FindChildWindow(QStringLiteral("frmZIZI_DAXX00_KCJDCL")));
    QVERIFY(assets);
    QVERIFY(assets->isVisible());
    QCOMPARE(assets->mode, QStringLiteral("库存资产修改"));
    QCOMPARE(assets->queriedNumber, f.numberOf(second));
    QVERIFY(assets->accessories->isChecked());
    // Only the untouched first receipt is left after the reload.
    QCOMPARE(listedIds(window), QList<qint64>{first});
}

// No to the posting question leaves status 1 with no records, and the receipt stays listed.
void TestStockReview::declinedPostingLeavesTheReceiptOpen()
{
    StockWindowFixture f;
    const qint64 id = f.receipt({{1001, 1, 12000, {}}});
    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    QCOMPARE(pressShown(window, {QMessageBox::No}), QStringList{Ask + QStringLiteral("该单据审核入账吗?")});
    QCOMPARE(f.status(id), QStringLiteral("1"));
    QCOMPARE(f.recordsOf(id), 0);
    QCOMPARE(listedIds(window), QList<qint64>{id});

    // an empty list asks nothing
    window->EdtDH->setText(QStringLiteral("1"));
    window->RefreshList();
    QVERIFY(listedIds(window).isEmpty());
    QVERIFY(pressShown(window, {}).isEmpty());
}

// With the receipt step on, the window named frmSB_RKDSH confirms: the receipt moves to status 2
// but QRRQ00 stays null. The frmSB_RKDQR window then reviews it and stamps the confirmer and the
// date and time.
void TestStockReview::confirmationThenReview()
{
    StockWindowFixture f;
    f.confirmSteps(QStringLiteral("Y"));
    const qint64 id = f.receipt({{1001, 1, 12000, {}}});
    auto *confirmation = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    QCOMPARE(confirmation->windowTitle(), QStringLiteral("入库单确认"));
    const int statusColumn = confirmation->DBGridDJ->columnIndexByField(QStringLiteral("SHBZMC"));
    QCOMPARE(confirmation->DBGridDJ->cellText(0, statusColumn), QStringLiteral("未确认"));
    // the raw status column (shown under site variant "1") names it alike
    QCOMPARE(confirmation->DBGridDJ->cellText(
                 0, confirmation->DBGridDJ->columnIndexByField(QStringLiteral("SHBZ00"))),
             QStringLiteral("未确认"));
    const QStringList boxes = pressShown(confirmation, {QMessageBox::Yes, QMessageBox::No, QMessageBox::No});
    QCOMPARE(boxes.first(), Ask + QStringLiteral("该单据确认入账吗?"));
    QCOMPARE(f.status(id), QStringLiteral("2"));
    QVERIFY(f.value(QStringLiteral("select QRRQ00 from SB_RCK000 where RCKID0=:ID"), {{"ID", id}}).isNull());

    auto *review = f.open<TfrmSB_RKDQR>(QStringLiteral("frmSB_RKDQR"));
    QCOMPARE(listedIds(review), QList<qint64>{id});
    QCOMPARE(review->DBGridDJ->cellText(0, review->DBGridDJ->columnIndexByField(QStringLiteral("SHBZMC"))),
             QStringLiteral("已确认"));
    QCOMPARE(review->DBGridMX->rowCount(), 1);
    QVERIFY(review->BtnAction->isEnabled());
    QCOMPARE(
        pressShown(review, {QMessageBox::Yes, QMessageBox::No}),
        (QStringList{Ask + QStringLiteral("是否对该单据进行审核操作?"), Ask + QStringLiteral("是否打印?")}));
    // QRR000 ends as 1002, and QRRQ00 and QRSJ00 are each eight characters long once stamped.
    QCOMPARE(f.value(QStringLiteral("select QRR000||'/'||length(QRRQ00)||'/'||length(QRSJ00) from SB_RCK000 "
                                    "where RCKID0=:ID"),
                     {{"ID", id}})
                 .toString(),
             QStringLiteral("1002/8/8"));
    QVERIFY(!f.db().inTransaction());
    QVERIFY(listedIds(review).isEmpty());

    // the same for an issue of one of its cards
    f.confirmSteps(QStringLiteral("Y,Y"));
    const qint64 issue = f.issue({QStringLiteral("020100010001")});
    auto *issueConfirmation = f.open<TfrmSB_CKDSH>(QStringLiteral("frmSB_CKDSH"));
    QCOMPARE(issueConfirmation->windowTitle(), QStringLiteral("出库单确认"));
    QCOMPARE(pressShown(issueConfirmation, {QMessageBox::Yes, QMessageBox::No}).first(),
             Ask + QStringLiteral("该出库单确认入账吗?"));
    QCOMPARE(f.status(issue), QStringLiteral("2"));
    auto *issueReview = f.open<TfrmSB_CKDQR>(QStringLiteral("frmSB_CKDQR"));
    QCOMPARE(listedIds(issueReview), QList<qint64>{issue});
    QCOMPARE(issueReview->DBGridDJ->cellText(
                 0, issueReview->DBGridDJ->columnIndexByField(QStringLiteral("SHBZMC"))),
             QStringLiteral("已确认"));
    // Column 1 of the issue's lines holds the card number.
    QCOMPARE(issueReview->DBGridMX->cellText(0, 1), QStringLiteral("020100010001"));
    pressShown(issueReview, {QMessageBox::Yes, QMessageBox::No});
    QVERIFY(
        !f.value(QStringLiteral("select QRRQ00 from SB_RCK000 where RCKID0=:ID"), {{"ID", issue}}).isNull());
    QVERIFY(listedIds(issueReview).isEmpty());
}

// Another connection stamps the receipt first. This window's review is then refused with a
// message, and the other stamp stays in place.
void TestStockReview::stampingAStampedDocumentSaysSo()
{
    StockWindowFixture f;
    f.confirmSteps(QStringLiteral("Y"));
    const qint64 id = f.postedReceipt();
    auto *review = f.open<TfrmSB_RKDQR>(QStringLiteral("frmSB_RKDQR"));
    QCOMPARE(listedIds(review), QList<qint64>{id});

    // another workstation stamps it first
    auto second = f.openSecond();
    // The stamp is committed on the second connection, so this window still lists the receipt but
    // the database already holds the stamp.
    second->exec(StockDoc::stampSql(StockDoc::Kind::Receipt), {{"QRR000", kBuyer}, {"RCKID0", id}});
    second->exec(QStringLiteral("Commit"));

    const QStringList boxes = pressShown(review, {QMessageBox::Yes, QMessageBox::Ok});
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[1].endsWith(QStringLiteral("|该单据已审核或未入账，不能再审核！")));
    QCOMPARE(f.value(QStringLiteral("select QRR000 from SB_RCK000 where RCKID0=:ID"), {{"ID", id}}).toInt(),
             kBuyer);
    QVERIFY(!f.db().inTransaction());
    // After the refusal the list is reloaded, unlike the error-dialog failure in
    // twoWorkstationsPostOneReceipt, which keeps the list as it was.
    QVERIFY(listedIds(review).isEmpty());
}

// The second connection runs the posting procedure itself with the buyer and store codes. The
// first window's posting then fails in an error dialog and leaves the other posting untouched.
void TestStockReview::twoWorkstationsPostOneReceipt()
{
    StockWindowFixture f;
    const qint64 id = f.receipt({{1001, 3, 12000, {{1002, 1, 100}}}});
    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    QCOMPARE(listedIds(window), QList<qint64>{id});

    // the other workstation posts it while this one still lists it
    auto second = f.openSecond();
    StoredProc post(second.get(), QStringLiteral("SP_SB_RKDSHRZ"));
    post.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
    post.setParam(QStringLiteral("AS_LRR000"), QString::number(kBuyer));
    post.setParam(QStringLiteral("AS_DLKS00"), QString::number(kStore));
    post.ExecProc();
    second->exec(QStringLiteral("Commit"));

    // The three units were posted once by the other workstation. The counts of 3 records and 3
    // accessory rows show that the failed attempt added none.
    const ErrorDialog error = pressIntoErrorDialog(window, {QMessageBox::Yes});
    QCOMPARE(error.caption, QStringLiteral("审核出错！"));
    QVERIFY(error.message.startsWith(QStringLiteral("该入库单不存在或已审核！")));
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.recordsOf(id), 3);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00")), 3);
    QCOMPARE(f.value(QStringLiteral("select SHR000 from SB_RCK000 where RCKID0=:ID"), {{"ID", id}}).toInt(),
             kBuyer);
    QCOMPARE(listedIds(window), QList<qint64>{id}); // not reloaded after a failure
}

// Another workstation is in the middle of a write: the posting waits for it with the busy cursor,
// and when the wait runs out the error dialog says that another workstation holds the database,
// with the engine's words in the detail; nothing is posted.
void TestStockReview::postingWaitsForAnotherWorkstation()
{
    // Holds a write open on a second connection, so the first connection's posting waits for the
    // lock. With a 300 ms timeout the wait runs out and the error dialog appears.
    StockWindowFixture f;
    const qint64 id = f.receipt({{1001, 1, 12000, {}}});
    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    auto second = f.openSecond();
    // Setting a column to its own value changes nothing but opens the second connection's write
    // transaction, which then holds the lock until the RollBack below.
    second->exec(QStringLiteral("update BM_BMBM00 set BMMC00=BMMC00 where BMBH00=301"));

    QList<Qt::CursorShape> cursors; // the override cursor as each wait begins and ends
    // The hook runs as each wait begins (true) and ends (false), and records the override cursor
    // after the application has shown or hidden its wait indicator.
    BusyWait::setHook([&cursors](bool waiting) {
        HisApplication::showDatabaseWait(waiting);
        cursors << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                   : Qt::ArrowCursor);
    });
    BusyWait::setTimeout(300);
    // BusyWait's hook and timeout are process-wide. The guard restores them even when a failing
    // QCOMPARE returns from the slot early.
    const auto restore = qScopeGuard([] {
        BusyWait::setHook({});
        BusyWait::setTimeout(10000);
    });

    QString caption, shown, detail;
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Yes);
        // The dialog's two memos are read before it is rejected, because the dialog is not
        // available after the click returns.
        script.handleDialog([&](QDialog &dialog) {
            caption = dialog.windowTitle();
            shown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMsg"))->toPlainText();
            detail = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText();
            dialog.reject();
        });
        QTest::mouseClick(window->BtnAction, Qt::LeftButton);
    }
    QCOMPARE(caption, QStringLiteral("审核出错！"));
    QVERIFY2(shown.startsWith(QStringLiteral("另一个工作站正在修改数据库")), qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("database is locked")));
    QVERIFY(detail.contains(QStringLiteral("database is locked")));
    // One wait, shown with the wait cursor at its start and back to the arrow at its end. No
    // override cursor is left behind afterwards.
    QCOMPARE(cursors, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!f.db().inTransaction());
    // Ends the second connection's write before the status is read, so the checks below see
    // committed data only.
    second->exec(QStringLiteral("RollBack"));
    QCOMPARE(f.status(id), QStringLiteral("1"));
    QCOMPARE(listedIds(window), QList<qint64>{id});
}

// A posting that fails partway must leave nothing behind: no records, no accessories, no posting
// date, and status 1.
void TestStockReview::failedPostingLeavesNoRow()
{
    StockWindowFixture f;
    // the second line fails after the first line's records were written
    const qint64 id = f.receipt({{1001, 2, 12000, {{1002, 1, 100}}}, {1099, 1, 500, {}}});
    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    const ErrorDialog error = pressIntoErrorDialog(window, {QMessageBox::Yes});
    QCOMPARE(error.caption, QStringLiteral("审核出错！"));
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.status(id), QStringLiteral("1"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00")), 0);
    QVERIFY(f.value(QStringLiteral("select RZRQ00 from SB_RCK000 where RCKID0=:ID"), {{"ID", id}}).isNull());
}

// The first issue takes card 0001 out of the store. The second names 0002 and 0001, so once the
// first is posted its posting is refused as a whole.
void TestStockReview::issuePosting()
{
    StockWindowFixture f;
    f.postedReceipt();
    const qint64 first = f.issue({QStringLiteral("020100010001")});
    const qint64 again = f.issue({QStringLiteral("020100010002"), QStringLiteral("020100010001")});
    auto *window = f.open<TfrmSB_CKDSH>(QStringLiteral("frmSB_CKDSH"));
    QCOMPARE(listedIds(window), (QList<qint64>{first, again}));
    // The lines grid shows the selected first issue: one line, with a footer total of 12000.
    QCOMPARE(window->DBGridMX->rowCount(), 1);
    QCOMPARE(window->DBGridMX->footerValue(window->DBGridMX->columnIndexByField(QStringLiteral("ZJE000")))
                 .toDouble(),
             12000.0);

    QCOMPARE(pressShown(window, {QMessageBox::Yes, QMessageBox::No}),
             (QStringList{Ask + QStringLiteral("该出库单审核入账吗?"), Ask + QStringLiteral("是否打印?")}));
    QCOMPARE(f.status(first), QStringLiteral("2"));
    QCOMPARE(listedIds(window), QList<qint64>{again});

    // the second issue names a card that has left the store: the procedure refuses it
    const QStringList refused = pressShown(window, {QMessageBox::Yes, QMessageBox::Ok});
    QCOMPARE(refused.size(), 2);
    QVERIFY(refused[1].endsWith(QStringLiteral("|出库单审核出错:'卡片号020100010001不在库，不能出库'！")));
    QCOMPARE(f.status(again), QStringLiteral("1"));
    QVERIFY(!f.db().inTransaction());
    // Still one card out and one use record, so card 0002 of the refused issue did not move.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where KCBZ00='3'")), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00")), 1);
    QCOMPARE(listedIds(window), QList<qint64>{again});
}

// The listed indexes point into the receipts dated 2024-01-01, 2024-01-31 and 2024-02-01. With the
// rule on, only the one after the closed January is listed; with it off, all three are.
void TestStockReview::closedPeriods_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QList<int>>("listed"); // of the documents dated on the first, last and next day
    QTest::newRow("rule on") << "Y" << QList<int>{2};
    QTest::newRow("rule off") << "N" << QList<int>{0, 1, 2};
}

// Checks the closed-period rule twice: in the review window's list, and in the confirmation list
// statement built from the same filter after all three receipts are posted.
void TestStockReview::closedPeriods()
{
    QFETCH(QString, rule);
    QFETCH(QList<int>, listed);
    StockWindowFixture f;
    f.systemParam(QStringLiteral("ZIZI_SFXZYJHBYXDRSH"), rule);
    const QDate first(2024, 1, 1), last(2024, 1, 31);
    f.closePeriod(first, last);
    const QList<qint64> receipts{f.receipt({{1001, 1, 100, {}}}, first),
                                 f.receipt({{1001, 1, 100, {}}}, last),
                                 f.receipt({{1001, 1, 100, {}}}, last.addDays(1))};
    QList<qint64> expected;
    for (int i : listed)
        expected << receipts[i];

    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    window->DtpQSRQ->setDate(first);
    // Setting the date does not reload by itself. The close-up handler is called as the calendar
    // would call it.
    window->DtpQSRQCloseUp();
    QCOMPARE(listedIds(window), expected);

    // the confirmation list of the same receipts, posted
    for (qint64 id : receipts)
        StockDoc::postReceipt(id, kKeeper, kStore);
    // The filter runs from the first day to today with the rule taken from the same switch, so the
    // confirmation list must hold as many rows as the review listed.
    StockListFilter filter{kStore, first, StockWindowFixture::today(),
                           {},     {},    StockDoc::closedPeriodRuleOn(rule)};
    const BoundStatement statement = TfrmSB_RKDQR::ConfirmationList(filter, true);
    Query query;
    query.SetSQL(statement.sql);
    // Each named value is bound on the query rather than put into the SQL text.
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    QCOMPARE(query.RecordCount(), expected.size());
}

// The default date range leaves out a receipt dated ten days back. The receipt types, the date
// checks, the reload, the mnemonic key and the number edit are then tried in turn.
void TestStockReview::filterPanel()
{
    StockWindowFixture f;
    const QDate today = StockWindowFixture::today();
    const qint64 old = f.receipt({{1001, 1, 100, {}}}, today.addDays(-10));
    const qint64 recent = f.receipt({{1001, 1, 100, {}}});
    // Giving the recent receipt type 2 makes the first type pick out the old receipt alone.
    f.exec(QStringLiteral("update SB_RCK000 set LXID00=2 where RCKID0=:ID"), {{"ID", recent}});
    f.commit();
    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    QCOMPARE(listedIds(window), QList<qint64>{recent});
    QCOMPARE(window->CmbLX->count(), 2); // the receipt types only
    QCOMPARE(window->CmbLX->currentIndex(), -1);

    // a start after the end takes the end date
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        // A start after the end shows a message and is set back to the end date, today.
        window->DtpQSRQ->setDate(today.addDays(1));
        window->DtpQSRQCloseUp();
        QCOMPARE(script.messages().first().text, QStringLiteral("起始日期不能大于终止日期!"));
        QCOMPARE(window->DtpQSRQ->date(), today);
    }
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        // An end before the start is refused the same way and set back to today.
        window->DtpZZRQ->setDate(today.addDays(-20));
        window->DtpZZRQCloseUp();
        QCOMPARE(script.messages().first().text, QStringLiteral("终止日期不能小于起始日期!"));
        QCOMPARE(window->DtpZZRQ->date(), today);
    }
    window->DtpQSRQ->setDate(today.addDays(-30));
    window->DtpQSRQCloseUp();
    QCOMPARE(listedIds(window), (QList<qint64>{old, recent}));

    // a type chosen, then cleared with Delete
    window->CmbLX->setCurrentIndex(0);
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the signal is
    // emitted by hand to run the filter.
    emit window->CmbLX->activated(0);
    QCOMPARE(listedIds(window), QList<qint64>{old});
    window->CmbLX->setFocus();
    // Delete clears the type, and the list returns to both receipts.
    QTest::keyClick(window->CmbLX, Qt::Key_Delete);
    QCOMPARE(window->CmbLX->currentIndex(), -1);
    QCOMPARE(listedIds(window), (QList<qint64>{old, recent}));

    // a reload returns to the document the list was on
    selectDocument(window, recent);
    // A reload keeps the selected document instead of going back to the first row.
    window->RefreshList();
    QCOMPARE(window->CurrentId(), recent);

    // 刷新(R) answers the letter its caption shows: a receipt entered meanwhile is listed
    const qint64 later = f.receipt({{1001, 1, 100, {}}});
    // The mnemonics are installed here so that Alt+R reaches the 刷新(R) button. QTRY waits in case
    // the reload is queued.
    WindowMnemonics::install();
    QTest::keyClick(window->DBGridDJ, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(listedIds(window), (QList<qint64>{old, recent, later}));

    // a number typed: only digits reach the edit; Enter goes to the list, and leaving reloads
    window->EdtDH->setFocus();
    // The letter and the quote are dropped and only the digits of the number are kept. Return
    // moves focus to the list, and leaving the edit reloads it.
    QTest::keyClicks(window->EdtDH, QStringLiteral("x'") + f.numberOf(old));
    QCOMPARE(window->EdtDH->text(), f.numberOf(old));
    QTest::keyClick(window->EdtDH, Qt::Key_Return);
    QVERIFY(window->DBGridDJ->hasFocus());
    QCOMPARE(listedIds(window), QList<qint64>{old});
}

// Runs the list statements directly, to show that user text reaches them only as bound values.
void TestStockReview::valuesAreBound()
{
    StockWindowFixture f;
    const qint64 id = f.receipt({{1001, 1, 100, {}}});
    StockListFilter filter{kStore, StockWindowFixture::today(), StockWindowFixture::today(), {}, {}, false};
    // Opens a statement with its values bound and collects the acceptor names of all rows.
    auto run = [](const BoundStatement &statement) {
        Query query;
        query.SetSQL(statement.sql);
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
            query.setParam(it.key(), it.value());
        query.Open();
        QStringList rows;
        for (query.First(); !query.Eof(); query.Next())
            rows << query.FieldByName(QStringLiteral("YSRXM0")).AsString();
        return rows;
    };
    // a user name with a quote under site variant "1" stands as the acceptor, and the list opens
    QCOMPARE(run(TfrmSB_RKDSH::ReviewList(filter, false, QStringLiteral("1"), QStringLiteral("O'Neil"))),
             QStringList{QStringLiteral("O'Neil")});
    // a number with SQL in it finds nothing, and changes nothing
    filter.number = QStringLiteral("1' or '1'='1");
    for (const BoundStatement &statement :
         {TfrmSB_RKDSH::ReviewList(filter, false, QStringLiteral("0"), QString()),
          TfrmSB_RKDQR::ConfirmationList(filter, true), TfrmSB_CKDSH::ReviewList(filter, false),
          TfrmSB_CKDQR::ConfirmationList(filter, true)}) {
        QVERIFY(!statement.sql.contains(QStringLiteral("or '1'")));
        QVERIFY(run(statement).isEmpty());
    }
    // The real number finds its one receipt, so the empty results above come from the value not
    // matching, not from a broken filter.
    filter.number = f.numberOf(id);
    QCOMPARE(run(TfrmSB_RKDSH::ReviewList(filter, false, QStringLiteral("0"), QString())).size(), 1);
}

// Site variant "1" shows the raw status column, leaves the keeper empty and fills in the acceptor.
// The keeper can be chosen in the grid, and a declined posting still saves both.
void TestStockReview::siteVariantKeeperAndAcceptor()
{
    StockWindowFixture f;
    // The variant is a global and is not restored in this slot.
    Param_WZ_YYGXH = QStringLiteral("1");
    const qint64 id = f.receipt({{1001, 1, 12000, {}}});
    auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    DataGrid *grid = window->DBGridDJ;
    const int keeper = grid->columnIndexByField(QStringLiteral("BGYXM0"));
    QCOMPARE(grid->cellText(0, keeper), QString());
    QCOMPARE(grid->cellText(0, grid->columnIndexByField(QStringLiteral("YSRXM0"))), QStringLiteral("库管员"));
    QVERIFY(!grid->isColumnHidden(grid->columnIndexByField(QStringLiteral("SHBZ00"))));

    // Space in the keeper column opens the employee lookup over the cell; the buyer is chosen by
    // the initials of his name
    DefaultLookupInputField = svPYM;
    grid->setFocus();
    grid->setCurrentCell(0, keeper);
    QTest::keyClick(grid, Qt::Key_Space);
    auto *lookup = grid->findChild<TInputEditBDE *>(QStringLiteral("EdtBGY"));
    QVERIFY(lookup);
    QVERIFY(lookup->isVisible());
    lookup->setFocus();
    QTest::keyClick(lookup, 'l');
    QTRY_VERIFY(lookup->popup()->isVisible());
    auto *input = lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    QTest::keyClicks(input, QStringLiteral("cg"));
    QCOMPARE(lookup->popup()->grid()->rowCount(), 1);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE(grid->cellText(0, keeper), QStringLiteral("李采购"));
    // Choosing the keeper writes BGY000 at once, before any posting.
    QCOMPARE(f.value(QStringLiteral("select BGY000 from SB_RCK000 where RCKID0=:ID"), {{"ID", id}}).toInt(),
             kKeeper);

    // declining the posting still stores the keeper and the reviewing user as acceptor
    pressShown(window, {QMessageBox::No});
    // Keeper 1011 and acceptor 1002 are stored while the status stays 1.
    QCOMPARE(
        f.value(QStringLiteral("select BGY000||'/'||YSR000||'/'||SHBZ00 from SB_RCK000 where RCKID0=:ID"),
                {{"ID", id}})
            .toString(),
        QStringLiteral("1011/1002/1"));
    QVERIFY(!f.db().inTransaction());
}

// The split switch shows the fund columns for "Y" and "1", and the intangible column only for "1".
// The government-purchase column follows the hospital code, which this loop sets to 990042 only in
// the "1" case.
void TestStockReview::columnsBySwitches()
{
    struct Case
    {
        QString split;
        bool fundsShown;
        bool intangibleShown;
    };
    for (const Case &c : {Case{"N", false, false}, Case{"Y", true, false}, Case{"1", true, true}}) {
        // A new fixture for each case, so one case's windows and switches do not reach the next.
        StockWindowFixture f;
        f.systemParam(QStringLiteral("ZIZI_SFQYXCWHS"), c.split);
        LoginState.HospitalID =
            c.split == QLatin1String("1") ? QStringLiteral("990042") : QStringLiteral("990001");
        for (const char *name : {"frmSB_RKDSH", "frmSB_RKDQR"}) {
            auto *window = f.open<StockDocListForm>(QLatin1String(name));
            DataGrid *lines = window->DBGridMX;
            for (const char *field : {"DJCZZJ", "DJKJXM", "DJQTZJ"})
                QCOMPARE(!lines->isColumnHidden(lines->columnIndexByField(QLatin1String(field))),
                         c.fundsShown);
            QCOMPARE(!lines->isColumnHidden(lines->columnIndexByField(QStringLiteral("WXZCBZ"))),
                     c.intangibleShown);
            QCOMPARE(!window->DBGridDJ->isColumnHidden(
                         window->DBGridDJ->columnIndexByField(QStringLiteral("SFZFCG"))),
                     LoginState.HospitalID == QLatin1String("990042"));
        }
    }
}

// Removing 合同号 in the options dialog hides the HTH000 line column. It stays hidden after the
// window is closed and opened again, but the confirmation window keeps its own layout.
void TestStockReview::optionsKeepTheLineLayout()
{
    StockWindowFixture f;
    auto *window = f.open<TfrmSB_CKDSH>(QStringLiteral("frmSB_CKDSH"));
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto *chosen = dialog.findChild<QListWidget *>(QStringLiteral("lstChosen"));
            chosen->findItems(QStringLiteral("合同号"), Qt::MatchExactly).first()->setSelected(true);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnRemove")), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        QTest::mouseClick(window->BtnOption, Qt::LeftButton);
        QCOMPARE(script.dialogs(), QStringList{QStringLiteral("设置选项")});
    }
    const auto hidden = [](StockDocListForm *w) {
        return w->DBGridMX->isColumnHidden(w->DBGridMX->columnIndexByField(QStringLiteral("HTH000")));
    };
    QVERIFY(hidden(window));
    QVERIFY(!f.db().inTransaction());
    window->close();
    // Waits until the closed window is gone, so the next open builds a new window that must load
    // the saved layout.
    QTRY_VERIFY(!f.main->FindChildWindow(QStringLiteral("frmSB_CKDSH")));
    QVERIFY(hidden(f.open<TfrmSB_CKDSH>(QStringLiteral("frmSB_CKDSH"))));
    // the layout belongs to that window only
    QVERIFY(!hidden(f.open<TfrmSB_CKDQR>(QStringLiteral("frmSB_CKDQR"))));
}

// The list window closed while its column chooser is open (keys that close it come meanwhile): the
// chooser closes with it, nothing is done to the window or its grid afterwards (its layout is not
// saved), and the window is freed once the chooser's loop has ended.
void TestStockReview::closedWhileItsChooserIsOpen()
{
    // Closes the window from inside the chooser's dialog loop. The chooser must close, the window
    // must outlive the loop, and the saved layout count must not change.
    StockWindowFixture f;
    QPointer<TfrmSB_CKDSH> window = f.open<TfrmSB_CKDSH>(QStringLiteral("frmSB_CKDSH"));
    const int layouts = f.value(QStringLiteral("select count(*) from XT_ZDYLXS")).toInt();
    MessageDialogs::Script script;
    script.handleDialog([&window](QDialog &dialog) {
        QPointer<QDialog> chooser(&dialog);
        window->close();
        // The chooser may be deleted or only hidden, so either counts as closed.
        QTRY_VERIFY(!chooser || !chooser->isVisible());
        QVERIFY(window); // still there while the loop runs
    });
    QTest::mouseClick(window->BtnOption, Qt::LeftButton);
    QCOMPARE(script.dialogs(), QStringList{QStringLiteral("设置选项")});
    QTRY_VERIFY(!window);
    // The layout rows are unchanged, so the layout was not saved after the window closed.
    QCOMPARE(f.value(QStringLiteral("select count(*) from XT_ZDYLXS")).toInt(), layouts);
}

// QTEST_MAIN builds the application object and runs every private slot in order.
QTEST_MAIN(TestStockReview)
#include "tst_stockreview.moc"
