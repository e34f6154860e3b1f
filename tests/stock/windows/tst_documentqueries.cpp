// The queries of receipts and issues: the document queries with their store rule, status names,
// supplier filter and prints; the grouped details against a hand count, with the netting of
// issues against returns to store as a table over fixture rows; and the query-window base they
// stand on (date correction, type keys, the remembered row, re-sorting, the grid filter).
#include "DocumentQueryRules.h"
#include "FormatSettings.h"
#include "PrintCapture.h"
#include "StockWindowFixture.h"
#include "UnitSB_CKDCX.h"
#include "UnitSB_CKHZMXCX.h"
#include "UnitSB_RKDCX.h"
#include "UnitSB_RKHZMXCX.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// A posted document of the kind written straight into the tables: its header (store, posting date,
// type) and one line per card with its quantity and price; returns to store carry reversal lines
// with the quantity negated.
struct PostedDocuments
{
    StockWindowFixture &f;

    qint64 header(const QString &kind, int store, const QString &posted, int type)
    {
        const qint64 id = f.db().nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
        f.exec(
            QStringLiteral("insert into SB_RCK000 (RCKID0,RCKDH0,LXID00,DJLX00,CKBH00,SYBM00,LRR000,DJRQ00,"
                           "DJSJ00,SHBZ00,RZRQ00) values (:ID,:NO,:LX,:K,:S,301,1002,:D,'10:00:00','2',:D)"),
            {{"ID", id},
             {"NO", QStringLiteral("9%1").arg(id, 9, 10, QLatin1Char('0'))},
             {"LX", type},
             {"K", kind},
             {"S", store},
             {"D", posted}});
        return id;
    }
    void line(qint64 id, int card, double quantity, double price)
    {
        f.exec(QStringLiteral(
                   "insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,JLDW00,SL0000,DJ0000,"
                   "ZJE000,CXBZ00) values (SQ_SB_RCKMX0_MXID00.NEXTVAL,:ID,:CARD,1001,'心电监护仪','台',"
                   ":SL,:DJ,:JE,:CX)"),
               {{"ID", id},
                {"CARD", card},
                {"SL", quantity},
                {"DJ", price},
                {"JE", quantity * price},
                {"CX", quantity < 0 ? QStringLiteral("-") : QStringLiteral("Z")}});
    }
    // An issue (type 3, 领用出库) of the cards; each card's price tells it apart in the sums.
    void issue(int store, const QString &posted, const QList<int> &cards)
    {
        const qint64 id = header(QStringLiteral("3"), store, posted, 3);
        for (int card : cards)
            line(id, card, 1, card * 100.0);
    }
    void returnToStore(int store, const QString &posted, const QList<int> &cards)
    {
        const qint64 id = header(QStringLiteral("4"), store, posted, 5);
        for (int card : cards)
            line(id, card, -1, card * 100.0);
    }
};

// The grouped rows of a statement: price -> (quantity, amount).
QMap<double, QPair<double, double>> sumsByPrice(HisConnection &db, const BoundStatement &statement)
{
    Query query(&db);
    OpenStatement(query, statement);
    QMap<double, QPair<double, double>> sums;
    for (query.First(); !query.Eof(); query.Next()) {
        auto &sum = sums[query.FieldByName("DJ0000").AsFloat()];
        sum.first += query.FieldByName("SL0000").AsFloat();
        sum.second += query.FieldByName("ZJE000").AsFloat();
    }
    return sums;
}

} // namespace

class TestDocumentQueries : public QObject
{
    Q_OBJECT
private slots:
    void receiptQuery();
    void receiptQuerySupplier();
    void receiptQueryTyped();
    void issueQuery();
    void receiptSummaryCountsPostedLines();
    void issueNetting_data();
    void issueNetting();
    void summaryWindowTools();
    void issueSummaryTyped();
    void aTypedReversedRangeIsReportedOnce();
};

// Receipts of every status, named by status, every store or the login store's only by the store
// rule; only a posted one prints.
void TestDocumentQueries::receiptQuery()
{
    StockWindowFixture f;
    const qint64 posted = f.postedReceipt();
    const qint64 open = f.receipt({{1001, 1, 5000}});
    const qint64 elsewhere = f.receipt({{1003, 2, 800}});
    f.exec(QStringLiteral("update SB_RCK000 set CKBH00=202 where RCKID0=:ID"), {{"ID", elsewhere}});
    f.commit();

    auto *window = f.open<TfrmSB_RKDCX>(QStringLiteral("frmSB_RKDCX"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("入库单查询"));
    // Open before posted, each by id.
    QCOMPARE(listedIds(window), (QList<qint64>{open, elsewhere, posted}));
    selectDocument(window, posted);
    QCOMPARE(window->CurrentText(QStringLiteral("SHBZMC")), QStringLiteral("已审核"));
    QVERIFY(window->BtnPrint->isEnabled());
    QCOMPARE(window->DBGridMX->rowCount(), 2); // the monitor and its lead
    QCOMPARE(window->DBGridMX->footerValue(window->DBGridMX->columnIndexByField("ZJE000")).toDouble(),
             24200.0);
    selectDocument(window, open);
    QCOMPARE(window->CurrentText(QStringLiteral("SHBZMC")), QStringLiteral("未审核"));
    QVERIFY(!window->BtnPrint->isEnabled());

    // The store rule: only the login store's receipts.
    Param_SB_KCDWSFFK = QStringLiteral("Y");
    window->RefreshList();
    QCOMPARE(listedIds(window), (QList<qint64>{open, posted}));
    QCOMPARE(window->CurrentId(), open); // the remembered document
    Param_SB_KCDWSFFK = QStringLiteral("N");

    // The confirm step names the statuses its own way.
    f.confirmSteps(QStringLiteral("Y"));
    window->RefreshList();
    selectDocument(window, posted);
    QCOMPARE(window->CurrentText(QStringLiteral("SHBZMC")), QStringLiteral("已确认"));

    const Printed printed =
        printThroughPreview([window] { QTest::mouseClick(window->BtnPrint, Qt::LeftButton); });
    QVERIFY2(squeezed(printed.pdf).contains(QStringLiteral("固定资产增加报告单")), qPrintable(printed.pdf));
    QVERIFY(printed.pdf.contains(f.numberOf(posted)));
}

// Only a supplier chosen in the lookup narrows the list; a name typed alone adds no condition.
void TestDocumentQueries::receiptQuerySupplier()
{
    StockWindowFixture f;
    const qint64 first = f.receipt({{1001, 1, 5000}});
    const qint64 second = f.receipt({{1001, 1, 5000}});
    f.exec(QStringLiteral("update SB_RCK000 set CJID00=2 where RCKID0=:ID"), {{"ID", second}});
    f.commit();
    auto *window = f.open<TfrmSB_RKDCX>(QStringLiteral("frmSB_RKDCX"));
    QCOMPARE(listedIds(window), (QList<qint64>{first, second}));

    window->EditGHS->setText(QStringLiteral("北方"));
    window->RefreshList();
    QCOMPARE(listedIds(window), (QList<qint64>{first, second}));

    window->EditGHS->setText(QStringLiteral("北方办公设备公司"));
    window->EditGHS->ResultList = {QStringLiteral("北方办公设备公司"), "2", "", "", "中国", "2"};
    window->RefreshList();
    QCOMPARE(listedIds(window), QList<qint64>{second});

    // Emptying the text forgets the choice.
    QTest::keyClick(window->EditGHS, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->EditGHS, Qt::Key_Backspace);
    QVERIFY(window->EditGHS->ResultList.isEmpty());
    window->RefreshList();
    QCOMPARE(listedIds(window).size(), 2);
}

// The filters typed as the user does: the dates as written (with and without separators), Enter
// from date to date, to the type, to the number and to the list; a supplier picked in its lookup by
// its code narrows the list, and the list shows the document's number.
void TestDocumentQueries::receiptQueryTyped()
{
    StockWindowFixture f;
    const QDate today = StockWindowFixture::today();
    const qint64 older = f.receipt({{1001, 1, 5000}}, today.addDays(-3));
    const qint64 supplied = f.receipt({{1001, 1, 5000}}, today.addDays(-2));
    f.exec(QStringLiteral("update SB_RCK000 set CJID00=2 where RCKID0=:ID"), {{"ID", supplied}});
    const qint64 recent = f.receipt({{1003, 1, 800}});
    f.commit();
    auto *window = f.open<TfrmSB_RKDCX>(QStringLiteral("frmSB_RKDCX"));
    WindowDriver d(window, "DBGridDJ");
    QCOMPARE(listedIds(window), QList<qint64>{recent});
    QTRY_COMPARE(d.focusedName(), QStringLiteral("DtpQSRQ")); // opening focuses the from-date

    d.typeDate("DtpQSRQ", today.addDays(-3).toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(d.textOf("DtpQSRQ"), today.addDays(-3).toString(QStringLiteral("yyyy.MM.dd")));
    QCOMPARE(d.focusedName(), QStringLiteral("DtpZZRQ"));
    QCOMPARE(listedIds(window), (QList<qint64>{older, supplied, recent}));
    d.type(today.addDays(-1).toString(QStringLiteral("yyyy.MM.dd")));
    d.enter();
    QCOMPARE(d.textOf("DtpZZRQ"), today.addDays(-1).toString(QStringLiteral("yyyy.MM.dd")));
    QCOMPARE(listedIds(window), (QList<qint64>{older, supplied}));
    QCOMPARE(d.focusedName(), QStringLiteral("CmbLX"));
    d.enter();
    QCOMPARE(d.focusedName(), QStringLiteral("EdtDH"));

    // The number: letters are not taken, Enter lists that document alone and shows its number.
    d.type(QStringLiteral("x") + f.numberOf(older));
    QCOMPARE(d.textOf("EdtDH"), f.numberOf(older));
    d.enter();
    QCOMPARE(listedIds(window), QList<qint64>{older});
    QCOMPARE(d.grid()->cellText(0, d.grid()->columnIndexByField("RCKDH0")), f.numberOf(older));
    d.focus("EdtDH");
    WindowDriver::key(Qt::Key_A, Qt::ControlModifier);
    WindowDriver::key(Qt::Key_Backspace);

    // The supplier by its code: the lookup shows the name, 查询 lists its receipts.
    QCOMPARE(d.pick("EditGHS", QStringLiteral("2")), QString());
    QCOMPARE(d.textOf("EditGHS"), QStringLiteral("北方办公设备公司"));
    QVERIFY(d.focusedName() != QStringLiteral("EditGHS")); // Enter went on
    d.click("BtnFind");
    QCOMPARE(listedIds(window), QList<qint64>{supplied});
    QCOMPARE(d.grid()->cellText(0, d.grid()->columnIndexByField("RCKDH0")), f.numberOf(supplied));
}

void TestDocumentQueries::issueQuery()
{
    StockWindowFixture f;
    const qint64 receipt = f.postedReceipt();
    Q_UNUSED(receipt);
    const qint64 issued = f.issue({QStringLiteral("020100010001")});
    QVERIFY(StockDoc::postIssue(issued, kKeeper, kStore).isEmpty());
    const qint64 open = f.issue({QStringLiteral("020100010002")});
    auto *window = f.open<TfrmSB_CKDCX>(QStringLiteral("frmSB_CKDCX"));
    QVERIFY(window);
    QCOMPARE(listedIds(window), (QList<qint64>{open, issued}));
    QCOMPARE(window->DBGridDJ->cellText(0, window->DBGridDJ->columnIndexByField("SHBZ00")),
             QStringLiteral("1"));
    QVERIFY(!window->BtnPrint->isEnabled());
    selectDocument(window, issued);
    QVERIFY(window->BtnPrint->isEnabled());

    // "是否打印?" answered No prints nothing; Yes prints the issue.
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::No);
        QTest::mouseClick(window->BtnPrint, Qt::LeftButton);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().text, QStringLiteral("是否打印?"));
    }
    const Printed printed = printThroughPreview(
        [window] { QTest::mouseClick(window->BtnPrint, Qt::LeftButton); }, {QMessageBox::Yes});
    QCOMPARE(printed.boxes, QStringList{QStringLiteral("是否打印?")});
    QVERIFY2(squeezed(printed.pdf).contains(QStringLiteral("出库单")), qPrintable(printed.pdf));
}

// The receipt grouped detail sums the lines (main items and accessories) of posted receipts by
// posting date, name and price; an entered receipt never counts, nor one posted outside the range.
void TestDocumentQueries::receiptSummaryCountsPostedLines()
{
    StockWindowFixture f;
    const QDate today = StockWindowFixture::today();
    f.postedReceipt();             // 2 monitors at 12000 with a lead each at 100
    f.receipt({{1001, 5, 12000}}); // entered only
    const qint64 more = f.receipt({{1001, 1, 12000}, {1003, 3, 800}});
    StockDoc::postReceipt(more, kKeeper, kStore);
    const qint64 older = f.receipt({{1001, 7, 12000}});
    StockDoc::postReceipt(older, kKeeper, kStore);
    f.exec(QStringLiteral("update SB_RCK000 set RZRQ00=:D where RCKID0=:ID"),
           {{"ID", older}, {"D", today.addDays(-40).toString("yyyyMMdd")}});
    f.commit();

    auto *window = f.open<TfrmSB_RKHZMXCX>(QStringLiteral("frmSB_RKHZMXCX"));
    QVERIFY(window);
    QueryView *view = window->View();
    QVERIFY(!view->List->Active()); // nothing is queried at opening
    QCOMPARE(view->CmbLX->itemText(0), QStringLiteral("<全部>"));
    QTest::mouseClick(window->BtnQuery, Qt::LeftButton);
    const QMap<double, QPair<double, double>> sums = sumsByPrice(f.db(), DocumentQuery::receiptSummary([&] {
                                                                     DocumentQuery::Filter filter;
                                                                     filter.from = filter.to = today;
                                                                     return filter;
                                                                 }()));
    // By hand: 3 monitors (36000), 2 leads (200), 3 pumps at 800 (2400).
    QCOMPARE(sums.value(12000).first, 3.0);
    QCOMPARE(sums.value(12000).second, 36000.0);
    QCOMPARE(sums.value(100).first, 2.0);
    QCOMPARE(sums.value(800).second, 2400.0);
    QCOMPARE(view->Grid->rowCount(), 3);
    QCOMPARE(view->Grid->footerValue(view->Grid->columnIndexByField("SL0000")).toDouble(), 8.0);
    QCOMPARE(view->Grid->footerValue(view->Grid->columnIndexByField("ZJE000")).toDouble(), 38600.0);
    QCOMPARE(view->Grid->footerText(view->Grid->columnIndexByField("RZRQ00")), QStringLiteral("合计："));

    // A type with no receipts; Delete clears it again and queries.
    view->CmbLX->setCurrentIndex(view->CmbLX->findText(QStringLiteral("捐赠入库")));
    emit view->CmbLX->activated(view->CmbLX->currentIndex());
    QCOMPARE(view->Grid->rowCount(), 0);
    view->CmbLX->setFocus();
    QTest::keyClick(view->CmbLX, Qt::Key_Delete);
    QCOMPARE(view->Grid->rowCount(), 3);

    // Forty days back the older receipt counts too.
    view->DtpQSRQ->setDate(today.addDays(-40));
    QTest::mouseClick(window->BtnQuery, Qt::LeftButton);
    QCOMPARE(view->Grid->footerValue(view->Grid->columnIndexByField("SL0000")).toDouble(), 15.0);
}

void TestDocumentQueries::issueNetting_data()
{
    QTest::addColumn<bool>("netting");
    QTest::addColumn<QString>("storeRule");        // SB_KCDWSFFK
    QTest::addColumn<QList<double>>("quantities"); // by card 1..6 (price card * 100); 0: no row

    // Card 1 issued and returned in the range; 2 returned in it but issued before; 3 issued only;
    // 4 returned after the range; 5 issued and returned in another store; 6 issued here and
    // returned to another store.
    QTest::newRow("no netting") << false << "N" << QList<double>{1, 0, 1, 1, 1, 1};
    QTest::newRow("no netting, login store") << false << "Y" << QList<double>{1, 0, 1, 1, 0, 1};
    // Returns to store are weighed in the login store only, whatever the store rule: the returns
    // of cards 5 and 6 to the other store take nothing back.
    QTest::newRow("netting, every store") << true << "N" << QList<double>{0, -1, 1, 1, 1, 1};
    QTest::newRow("netting, login store") << true << "Y" << QList<double>{0, -1, 1, 1, 0, 1};
}

void TestDocumentQueries::issueNetting()
{
    QFETCH(bool, netting);
    QFETCH(QString, storeRule);
    QFETCH(QList<double>, quantities);
    StockWindowFixture f;
    PostedDocuments documents{f};
    documents.issue(201, "20260305", {1, 3, 4, 6});
    documents.issue(201, "20260220", {2});
    documents.issue(202, "20260306", {5});
    documents.returnToStore(201, "20260310", {1});
    documents.returnToStore(201, "20260315", {2});
    documents.returnToStore(201, "20260405", {4});
    documents.returnToStore(202, "20260312", {5});
    documents.returnToStore(202, "20260320", {6});
    f.commit();

    DocumentQuery::Filter filter;
    filter.from = QDate(2026, 3, 1);
    filter.to = QDate(2026, 3, 31);
    filter.store = DocumentQuery::storeByRule(storeRule, kStore);
    filter.loginStore = kStore;
    const auto sums = sumsByPrice(f.db(), DocumentQuery::issueSummary(filter, netting));
    for (int card = 1; card <= 6; ++card) {
        const double expected = quantities.at(card - 1);
        const double price = card * 100.0;
        QVERIFY2(sums.contains(price) == (expected != 0), qPrintable(QStringLiteral("card %1").arg(card)));
        QCOMPARE(sums.value(price).first, expected);
        QCOMPARE(sums.value(price).second, expected * price);
    }

    // The window runs the same statement under the switch.
    Param_SB_KCDWSFFK = storeRule;
    Param_SB_CKMXHZCXSFBKTK = netting ? QStringLiteral("Y") : QStringLiteral("N");
    auto *window = f.open<TfrmSB_CKHZMXCX>(QStringLiteral("frmSB_CKHZMXCX"));
    window->View()->DtpQSRQ->setDate(filter.from);
    window->View()->DtpZZRQ->setDate(filter.to);
    QTest::mouseClick(window->BtnQuery, Qt::LeftButton);
    double total = 0;
    for (double q : quantities)
        total += q;
    DataGrid *grid = window->View()->Grid;
    QCOMPARE(grid->footerValue(grid->columnIndexByField("SL0000")).toDouble(), total);
    QCOMPARE(grid->cellText(0, grid->columnIndexByField("SYKSMC")), QStringLiteral("心内科"));
    RestoreParamDefaults();
}

// The grouped detail's grid: a title click re-sorts the statement, a double click filters by the
// column, a new query removes the filter; a reversed range is put right without a query in the
// receipt window and with one in the issue window.
void TestDocumentQueries::summaryWindowTools()
{
    StockWindowFixture f;
    f.postedReceipt();
    const qint64 more = f.receipt({{1003, 3, 800}});
    StockDoc::postReceipt(more, kKeeper, kStore);
    auto *window = f.open<TfrmSB_RKHZMXCX>(QStringLiteral("frmSB_RKHZMXCX"));
    QueryView *view = window->View();
    QTest::mouseClick(window->BtnQuery, Qt::LeftButton);
    DataGrid *grid = view->Grid;
    QCOMPARE(grid->rowCount(), 3);

    const int price = grid->columnIndexByField("DJ0000");
    emit grid->horizontalHeader()->sectionClicked(price);
    QVERIFY2(view->List->SQL().contains(QStringLiteral("ORDER BY DJ0000")), qPrintable(view->List->SQL()));
    QCOMPARE(grid->cellText(0, price), QStringLiteral("100.00"));
    emit grid->horizontalHeader()->sectionClicked(price);
    QVERIFY(view->List->SQL().contains(QStringLiteral("DJ0000 DESC")));
    QCOMPARE(grid->cellText(0, price), QStringLiteral("12000.00"));

    // A double click asks for the value of the clicked column and keeps the rows that hold it.
    grid->setCurrentCell(0, grid->columnIndexByField("ZWPM00"));
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("edtValue"))->setText(QStringLiteral("导联线"));
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        emit grid->doubleClicked(grid->currentIndex());
    }
    QCOMPARE(grid->rowCount(), 1);
    QTest::mouseClick(window->BtnQuery, Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 3);

    // A reversed range: put right, and no query in the receipt window.
    view->List->Close();
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        view->DtpQSRQ->setDate(view->DtpZZRQ->date().addDays(1));
        view->DtpQSRQCloseUp();
        QCOMPARE(script.messages().first().text, QStringLiteral("起始日期不能大于终止日期!"));
    }
    QCOMPARE(view->DtpQSRQ->date(), view->DtpZZRQ->date());
    QVERIFY(!view->List->Active());

    auto *issues = f.open<TfrmSB_CKHZMXCX>(QStringLiteral("frmSB_CKHZMXCX"));
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        issues->View()->DtpZZRQ->setDate(issues->View()->DtpQSRQ->date().addDays(-1));
        issues->View()->DtpZZRQCloseUp();
        QCOMPARE(script.messages().first().text, QStringLiteral("终止日期不能小于起始日期!"));
    }
    QVERIFY(issues->View()->List->Active());
}

// The grouped detail typed: the range as written, the type chosen with Space and the arrow keys
// (which queries), Delete clears it again; the grid shows the sums of the typed range.
void TestDocumentQueries::issueSummaryTyped()
{
    StockWindowFixture f;
    PostedDocuments documents{f};
    documents.issue(201, "20260305", {1, 3});
    documents.issue(201, "20260405", {4});
    f.commit();
    auto *window = f.open<TfrmSB_CKHZMXCX>(QStringLiteral("frmSB_CKHZMXCX"));
    WindowDriver d(window);
    QueryView *view = window->View();
    d.typeDate("DtpQSRQ", QStringLiteral("20260301"));
    QCOMPARE(d.focusedName(), QStringLiteral("DtpZZRQ"));
    d.type(QStringLiteral("2026.03.31"));
    d.enter();
    QCOMPARE(d.textOf("DtpQSRQ"), QStringLiteral("2026.03.01"));
    QCOMPARE(d.textOf("DtpZZRQ"), QStringLiteral("2026.03.31"));
    QCOMPARE(d.focusedName(), QStringLiteral("CmbLX"));
    d.click("BtnQuery");
    DataGrid *grid = view->Grid;
    const auto shownTotals = [grid] {
        return QStringList{grid->footerText(grid->columnIndexByField("SL0000")),
                           grid->footerText(grid->columnIndexByField("ZJE000"))};
    };
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(shownTotals().at(0).toDouble(), 2.0);
    QCOMPARE(shownTotals().at(1).toDouble(), 400.0);
    QCOMPARE(grid->cellText(0, grid->columnIndexByField("RZRQ00")), dateToStr(QDate(2026, 3, 5)));

    // A type without issues, chosen from the keyboard, queries at once; Delete brings all back.
    d.focus("CmbLX");
    WindowDriver::key(Qt::Key_Space); // the first entry, the list open
    QTRY_VERIFY(view->CmbLX->view()->isVisible());
    const int other = view->CmbLX->findText(QStringLiteral("借用出库"));
    QVERIFY(other > 0);
    for (int i = 0; i < other; ++i)
        WindowDriver::key(Qt::Key_Down);
    WindowDriver::key(Qt::Key_Return);
    QTRY_VERIFY(!view->CmbLX->view()->isVisible());
    QCOMPARE(d.textOf("CmbLX"), view->CmbLX->itemText(other));
    QCOMPARE(grid->rowCount(), 0);
    WindowDriver::key(Qt::Key_Delete);
    QCOMPARE(d.textOf("CmbLX"), QString());
    QCOMPARE(grid->rowCount(), 2);
}

// The start date moved past the end date from the keyboard and left with Enter: one box (the box
// takes the focus from the picker, which reports its date again), the date put right, the focus
// on to the end date, which takes the next key.
void TestDocumentQueries::aTypedReversedRangeIsReportedOnce()
{
    StockWindowFixture f;
    auto *window = f.open<TfrmSB_CKHZMXCX>(QStringLiteral("frmSB_CKHZMXCX"));
    QueryView *view = window->View();
    const QDate today = view->DtpZZRQ->date();
    MessageDialogs::Script script;
    script.showReal();
    script.showReal(); // a second box would be shown and counted
    QStringList shown;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start();
    view->DtpQSRQ->setFocus();
    QTRY_VERIFY(view->DtpQSRQ->hasFocus());
    QTest::keyClick(view->DtpQSRQ, Qt::Key_Up); // a year on
    QCOMPARE(view->DtpQSRQ->date(), today.addYears(1));
    QTest::keyClick(view->DtpQSRQ, Qt::Key_Return);
    QTest::qWait(100);
    QCOMPARE(shown, QStringList({QStringLiteral("起始日期不能大于终止日期!")}));
    QCOMPARE(view->DtpQSRQ->date(), today);
    QTRY_COMPARE(view->window()->focusWidget(), view->DtpZZRQ);
    QTest::keyClick(view->DtpZZRQ, Qt::Key_Up);
    QCOMPARE(view->DtpZZRQ->date(), today.addYears(1));
    QTest::keyClick(view->DtpZZRQ, Qt::Key_Tab);
    QTest::qWait(50);
    QCOMPARE(shown.size(), 1);
}

QTEST_MAIN(TestDocumentQueries)
#include "tst_documentqueries.moc"
