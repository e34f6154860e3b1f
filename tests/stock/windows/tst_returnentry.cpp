// The return to supplier entry on a real database: which cards a return may take, the reversal
// lines and their negated accessories, the save that rebuilds only its own accessory rows, the
// supplier of the sites that keep one, and the people that must be chosen, not only typed.

#include "../StockDocSetup.h"
#include "DataGrid.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "IssueEntryRules.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "ReturnEntryRules.h"
#include "Session.h"
#include "StockDocRules.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "UnitSB_THDSQ.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

using StockDoc::Kind;

namespace {

// The login store; the fixture's three monitors live here and every lookup below is run against
// it.
constexpr int kStore = 201;
// A second store with one card, there only to prove the lookup keeps to the login store.
constexpr int kOtherStore = 202;
// The user logged in, also written as keeper on every document the fixture inserts.
constexpr int kKeeper = 1001;

// Besides the two stores' codes: the receiver 2001 (LY01 赵领用), the return type 4 and the
// suppliers 1 and 2.
const char *const kSeed = R"SQL(
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00)
    VALUES (2001, 'LY01', '赵领用', '男', 301, '1', 'zly');
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) VALUES (4, '04', '退货', '3', 'Y');
INSERT INTO BM_CJ0000 (CJID00, CJBH00, CJMC00, SFYX00, PYSM00) VALUES (1, '1', '华东医疗器械有限公司', 'Y', 'hdylqx');
INSERT INTO BM_CJ0000 (CJID00, CJBH00, CJMC00, SFYX00, PYSM00) VALUES (2, '2', '北方器械', 'Y', 'bfqx');
)SQL";

// Document dates are stored as yyyyMMdd text, so the header and the disposal date use this form.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Store 201 holds monitors 020100010001 and ..02 (each with a lead) and ..03; store 202 ..04.
struct Fixture : StockDocSetup::DataFixture
{
    // Codes and people are seeded and the login made before the receipts, since posting a receipt
    // writes the keeper and store of that login.
    Fixture()
    {
        StockDocSetup::insertTwoStoreCodes(db(), kSeed);
        loginAs(kKeeper, kStore, QStringLiteral("张保管"));
        LoginState.CurDeptName = QStringLiteral("设备库房");
        readSystemParams();
        // The first line gives two cards at 12000 each, with a lead at 100; the second gives one
        // card at 11000; in card order they are ..01, ..02 and ..03.
        receive({{1001, 2, 12000, {{1002, 1, 100}}}, {1001, 1, 11000}}, kStore);
        receive({{1001, 1, 12000}}, kOtherStore);
    }
    // Clears the login so the next test's fixture starts with no session.
    ~Fixture() { forgetSession(); }

    // The document type follows the kind: 1 for a receipt, 2 for an issue, 4 for anything else,
    // which is the seeded return type.
    qint64 document(Kind kind, int store = kStore)
    {
        StockDocSetup::Header header;
        header.kind = kind;
        header.type = kind == Kind::Receipt ? 1 : (kind == Kind::Issue ? 2 : 4);
        header.store = store;
        header.keeper = kKeeper;
        // 2001 is the seeded receiver and 301 its department.
        header.responsible = 2001;
        header.department = 301;
        header.jdbz = QStringLiteral("1");
        header.date = today();
        return StockDocSetup::insertHeader(header);
    }
    // Inserts a receipt header and its lines in the given store, then posts it, so the cards exist
    // as records in that store.
    void receive(const QList<StockDocSetup::Line> &lines, int store)
    {
        const qint64 id = document(Kind::Receipt, store);
        StockDocSetup::insertLines(id, lines);
        StockDoc::postReceipt(id, kKeeper, store);
    }
    // The cards the return's lookup offers for the document.
    QStringList offered(qint64 document = 0)
    {
        // Runs the window's own card condition against the card view; a document id of 0 stands
        // for a return not yet saved, while a saved id also brings back that document's own cards.
        Query q(&db());
        q.SetSQL(QStringLiteral("select DAH000 from vw_SB_DA0000 a where ") +
                 ReturnEntry::supplierReturnCardCondition() + QStringLiteral(" order by DAH000"));
        q.setParam(QStringLiteral("CKBH00"), kStore);
        q.setParam(QStringLiteral("RCKID0"), document);
        q.Open();
        QStringList numbers;
        for (q.First(); !q.Eof(); q.Next())
            numbers << q.FieldByName(QStringLiteral("DAH000")).AsString();
        return numbers;
    }
};

// Data setup plus window driving and scripted message boxes; the window is a QPointer so the
// destructor's delete does nothing if the window is already gone.
struct WindowFixture : Fixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_THDSQ> window;
    ~WindowFixture() { delete window; }

    void open()
    {
        window = new TfrmSB_THDSQ;
        // The driver looks up children by name in this window, so it is set before any click.
        setWindow(window);
        window->show();
        window->activateWindow();
        // Waits until the window is active so the key clicks below reach it.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    int mode() const { return window->Mode(); }
    // Add puts the window in mode 1; choose picks a lookup row, so the acceptor is a chosen person
    // and not only typed text.
    void begin()
    {
        click("BtnAdd");
        QCOMPARE(mode(), 1);
        find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
        choose("EditBGR", {"张保管", "男", "KG01", "1001", "zbg", ""});
    }
    // The window acts on Return in each card edit; after the second one the cards from first to
    // last are in the grid.
    void range(const QString &first, const QString &last)
    {
        auto *from = find<QLineEdit>("EditQSKPH");
        from->setText(first);
        QTest::keyClick(from, Qt::Key_Return);
        auto *to = find<QLineEdit>("EditZZKPH");
        to->setText(last);
        QTest::keyClick(to, Qt::Key_Return);
    }
};

} // namespace

class TestReturnEntry : public QObject
{
    Q_OBJECT

private slots:
    void cardsOfferedForReturn();
    void reversedLineAmounts_data();
    void reversedLineAmounts();
    void returnThroughTheWindow();
    void saveRebuildsOnlyItsOwnAccessories();
    void personTypedButNotChosenIsRefused();
    void supplierOfTheSitesThatKeepOne();
    void theHeaderShowsWhatAReturnHas();
};

void TestReturnEntry::cardsOfferedForReturn()
{
    Fixture f;
    // in the login store and never issued; store 202's card is not offered
    QCOMPARE(f.offered(), (QStringList{"020100010001", "020100010002", "020100010003"}));
    // an issued card has left the store
    const qint64 issue = f.document(Kind::Issue);
    // One issue line for card ..02, so that card leaves the store when posted.
    StockDocSetup::insertIssueLines(issue, {"020100010002"});
    // An empty string is a posting that went through.
    QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    QCOMPARE(f.offered(), (QStringList{"020100010001", "020100010003"}));
    // the range statement offers the same cards
    Query range(&f.db());
    // With the range ..01 to ..09, the statement finds the two cards still in store 201, the same
    // two as the condition.
    range.SetSQL(ReturnEntry::supplierReturnRangeSql());
    range.setParam(QStringLiteral("QSKPH"), QStringLiteral("020100010001"));
    range.setParam(QStringLiteral("ZZKPH"), QStringLiteral("020100010009"));
    range.setParam(QStringLiteral("CKBH00"), kStore);
    // 0 is a return not yet saved, as in offered().
    range.setParam(QStringLiteral("RCKID0"), 0);
    range.Open();
    QCOMPARE(range.RecordCount(), 2);
    // a card disposed of in the store is no valid record to return
    ExecSQLText(QStringLiteral("update SB_DA0000 set SFYX00='N', BFRQ00=:D where DAH000='020100010003'"),
                {{QStringLiteral("D"), today()}});
    ExecSQLText(QStringLiteral("Commit"));
    // ..02 is issued and ..03 disposed of, so only ..01 is left.
    QCOMPARE(f.offered(), QStringList{"020100010001"});
}

void TestReturnEntry::reversedLineAmounts_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("amount");
    QTest::newRow("one card") << 1.0 << 1000.0 << -1000.0;
    // 2.5 × 100.1 = 250.25, negated.
    QTest::newRow("area of 2.5") << 2.5 << 100.1 << -250.25;
    // 3 × 0.335 = 1.005, taken to cents as 1.01 and negated.
    QTest::newRow("cents rounded") << 3.0 << 0.335 << -1.01;
}

void TestReturnEntry::reversedLineAmounts()
{
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(double, amount);
    Fixture f;
    Query lines(&f.db());
    lines.SetSQL(ReturnEntry::reversalLinesSql());
    // No document has id -1, so the set opens with the line fields and no rows, and Append gives
    // the one row to fill.
    lines.setParam(QStringLiteral("RCKID0"), -1);
    lines.Open();
    lines.Append();
    ReturnEntry::putReversedCard(lines,
                                 {{QStringLiteral("SL0000"), quantity},
                                  {QStringLiteral("DJ0000"), price},
                                  {QStringLiteral("RCMXID"), 77},
                                  {QStringLiteral("SBMC00"), QStringLiteral("心电监护仪")}},
                                 5);
    // The quantity is negated and the price kept, so the amount is -quantity × price, to cents.
    QCOMPARE(lines.FieldByName(QStringLiteral("SL0000")).AsFloat(), -quantity);
    QCOMPARE(lines.FieldByName(QStringLiteral("DJ0000")).AsFloat(), price);
    QCOMPARE(lines.FieldByName(QStringLiteral("ZJE000")).AsFloat(), amount);
    QCOMPARE(lines.FieldByName(QStringLiteral("CXBZ00")).AsString(), QStringLiteral("-"));
    // CXMXID takes the source's RCMXID, the line being reversed.
    QCOMPARE(lines.FieldByName(QStringLiteral("CXMXID")).AsInteger(), 77);
    QCOMPARE(lines.FieldByName(QStringLiteral("ZWPM00")).AsString(), QStringLiteral("心电监护仪"));
}

void TestReturnEntry::returnThroughTheWindow()
{
    WindowFixture f;
    f.open();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("退货单申请"));
    // Before Add, the print button and the supplier field are hidden; the supplier only shows for
    // the site variants tested further down.
    QVERIFY(!f.find<QToolButton>("BtnPrint")->isVisible());
    QVERIFY(!f.find<QWidget>("IEdtGHDW")->isVisible());
    f.begin();
    // the applicant and department are the user and the login store until others are chosen
    QCOMPARE(f.find<QLineEdit>("EditLYR")->text(), QStringLiteral("张保管"));
    QCOMPARE(f.find<QLineEdit>("EditLYKS")->text(), QStringLiteral("设备库房"));
    QCOMPARE(f.find<QLineEdit>("EditDJZT")->text(), QStringLiteral("未审核"));
    // Cards ..01 and ..02 give two lines, each -1 at 12000, so -12000.00 each and a footer of
    // -24000.
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100010002"));
    QCOMPARE(f.grid()->rowCount(), 2);
    QCOMPARE(f.cellText(0, "SL0000"), QStringLiteral("-1"));
    QCOMPARE(f.cellText(0, "ZJE000"), QStringLiteral("-12000.00"));
    QCOMPARE(f.grid()->footerValue(f.column("ZJE000")).toDouble(), -24000.0);
    f.click("BtnSave");
    // No message box at save means every header and line check passed; mode 0 is browsing.
    QCOMPARE(f.script.messages().size(), 0);
    QCOMPARE(f.mode(), 0);
    const qint64 id = f.window->CurrentId();
    const QVariantHash doc{{QStringLiteral("ID"), id}};
    // DJLX00 and SHBZ00 run together as "21"; then type 4, the user 1001 as applicant, the login
    // store 201 as department, keeper 1001, and 0 from nvl as no supplier was set.
    QCOMPARE(f.value(QStringLiteral("select DJLX00||SHBZ00||'/'||LXID00||'/'||CBR000||'/'||SYBM00||'/'"
                                    "||BGY000||'/'||nvl(CJID00,0) from SB_RCK000 where RCKID0=:ID"),
                     doc)
                 .toString(),
             QStringLiteral("21/4/1001/201/1001/0"));
    // each line reverses the receipt line that brought its card in
    QCOMPARE(
        f.rows(QStringLiteral("select d.DAH000||'/'||m.SL0000||'/'||m.DJ0000||'/'||m.ZJE000||'/'||m.CXBZ00"
                              "||'/'||case when m.CXMXID=d.RCMXID then 'receipt' else 'other' end"
                              " from SB_RCKMX0 m, SB_DA0000 d where d.DAXXID=m.DAXXID and m.RCKID0=:ID"
                              " order by d.DAH000"),
               doc),
        (QStringList{"020100010001/-1/12000/-12000/-/receipt", "020100010002/-1/12000/-12000/-/receipt"}));
    // the leads came along negated, pointing at the record's accessory
    QCOMPARE(
        f.rows(QStringLiteral("select f.FJSBMC||'/'||f.DJSL00||'/'||f.SL0000||'/'||f.ZJE000||'/'||f.CXBZ00"
                              "||'/'||case when f.CXFJID in (select DAFJID from SB_DAFJ00) then 'card'"
                              " else 'none' end from SB_RCKFJ0 f, SB_RCKMX0 m"
                              " where f.RCMXID=m.RCMXID and m.RCKID0=:ID"),
               doc),
        (QStringList{"导联线/-1/-1/-100/-/card", "导联线/-1/-1/-100/-/card"}));
    // the accessory grid shows them as stored: quantity and amount negated alike, as their line's
    f.grid()->setCurrentCell(0, 0);
    QCOMPARE(f.grid()->cellText(0, f.column("SL0000")), QStringLiteral("-1"));
    auto *accessories = f.find<DataGrid>("DbgEhFJSB");
    QCOMPARE(accessories->rowCount(), 1);
    QCOMPARE(accessories->cellText(0, accessories->columnIndexByField(QStringLiteral("SL0000"))),
             QStringLiteral("-1"));
    QCOMPARE(accessories->cellText(0, accessories->columnIndexByField(QStringLiteral("ZJE000"))),
             QStringLiteral("-100.00"));

    // a card on this document is offered again while it is edited; twice is refused at save
    QCOMPARE(f.offered(id), (QStringList{"020100010001", "020100010002", "020100010003"}));
    f.click("BtnEdit");
    QCOMPARE(f.mode(), 2);
    // Adding ..01 again makes three lines, one a duplicate; the save refuses it and stays in edit
    // mode 2.
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001"));
    QCOMPARE(f.grid()->rowCount(), 3);
    // Answers the box the refusal raises.
    f.ok();
    f.click("BtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("记录不能重复!"));
    QCOMPARE(f.mode(), 2);
}

void TestReturnEntry::saveRebuildsOnlyItsOwnAccessories()
{
    WindowFixture f;
    // an issue with accessory rows, one of them left without its line
    const qint64 issue = f.document(Kind::Issue);
    StockDocSetup::insertIssueLines(issue, {"020100010003"});
    // One accessory row marked 'Z' for each line of the issue.
    ExecSQLText(
        QStringLiteral("insert into SB_RCKFJ0 (FJMXID,RCMXID,FJSBMC,SL0000,CXBZ00) select "
                       "SQ_SB_RCKFJ0_FJMXID.nextval,RCMXID,'电源',1,'Z' from SB_RCKMX0 where RCKID0=:ID"),
        {{QStringLiteral("ID"), issue}});
    // RCMXID -5 matches no line, so this row belongs to no document.
    ExecSQLText(QStringLiteral("insert into SB_RCKFJ0 (FJMXID,RCMXID,FJSBMC,SL0000,CXBZ00) values "
                               "(SQ_SB_RCKFJ0_FJMXID.nextval,-5,'孤立附件',1,'Z')"));
    ExecSQLText(QStringLiteral("Commit"));
    const QString others = QStringLiteral("select count(*) from SB_RCKFJ0 where CXBZ00='Z'");
    // Rows marked 'Z' include the receipts' leads, the issue's row and the row without a line;
    // this count must not move.
    const int before = f.count(others);
    f.open();
    // The first pass creates a return of card ..01 and saves it; the second edits it and saves
    // with no change, so a save that added rows instead of replacing them would leave two '-'
    // rows.
    for (int save = 0; save < 2; ++save) {
        if (save == 0) {
            f.begin();
            f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001"));
        } else {
            f.click("BtnEdit");
        }
        f.click("BtnSave");
        QCOMPARE(f.script.messages().size(), 0);
    }
    // Card ..01 has one lead, so one negated row is left after both saves.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0 where CXBZ00='-'")), 1);
    // the issue's rows, the row without its line and the receipts' rows all stay
    QCOMPARE(f.count(others), before);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0 where RCMXID=-5")), 1);
}

void TestReturnEntry::personTypedButNotChosenIsRefused()
{
    WindowFixture f;
    f.open();
    f.click("BtnAdd");
    f.find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
    auto *acceptor = f.find<TInputEditBDE>("EditBGR");
    acceptor->setText(QStringLiteral("无此人"));
    // Clearing the result list leaves text with no chosen person behind it.
    acceptor->ResultList.clear();
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001"));
    f.ok();
    f.click("BtnSave");
    // The save stops on the acceptor: the message, focus back in the field, still mode 1, the line
    // kept and no return row written.
    QCOMPARE(f.lastText(), QStringLiteral("确认人不能为空！"));
    QVERIFY(acceptor->hasFocus());
    QCOMPARE(f.mode(), 1);
    QCOMPARE(f.grid()->rowCount(), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where DJLX00='2'")), 0);
}

void TestReturnEntry::supplierOfTheSitesThatKeepOne()
{
    WindowFixture f;
    // Set before open, since the window reads it when it is shown.
    Param_WZ_YYGXH = QStringLiteral("6"); // the site's variant, as the login reads it
    QVERIFY(TfrmSB_THDSQ::SupplierShown(Param_WZ_YYGXH));
    QVERIFY(!TfrmSB_THDSQ::SupplierShown(QStringLiteral("0")));
    f.open();
    QVERIFY(f.find<QWidget>("IEdtGHDW")->isVisible());
    QVERIFY(f.find<QLabel>("LblGHDW")->isVisible());
    f.begin();
    // The supplier chosen has id 2, which the saved header must carry.
    f.choose("IEdtGHDW", {"北方器械", "2", "bfqx", "", "2"});
    f.range(QStringLiteral("020100010003"), QStringLiteral("020100010003"));
    f.click("BtnSave");
    QCOMPARE(f.script.messages().size(), 0);
    const QVariantHash doc{{QStringLiteral("ID"), f.window->CurrentId()}};
    const QString supplier = QStringLiteral("select nvl(CJID00,0) from SB_RCK000 where RCKID0=:ID");
    QCOMPARE(f.value(supplier, doc).toInt(), 2);
    QCOMPARE(f.find<QLineEdit>("IEdtGHDW")->text(), QStringLiteral("北方器械"));
    // an edit that leaves the field keeps it; emptying it stores none
    f.click("BtnEdit");
    f.click("BtnSave");
    QCOMPARE(f.value(supplier, doc).toInt(), 2);
    f.click("BtnEdit");
    // An empty field saves no supplier, read back as 0 through nvl.
    f.find<QLineEdit>("IEdtGHDW")->clear();
    f.click("BtnSave");
    QCOMPARE(f.value(supplier, doc).toInt(), 0);
}

// The heading "退 货 单" over the header; store, applicant, department and status are not shown,
// so Enter from the date goes straight to the type, and on to the acceptor.
void TestReturnEntry::theHeaderShowsWhatAReturnHas()
{
    WindowFixture f;
    f.open();
    QVERIFY(f.find<QLabel>("LblTitle")->isVisible());
    QCOMPARE(f.find<QLabel>("LblTitle")->text(), QStringLiteral("退 货 单"));
    for (const char *hidden :
         {"CmbCKMC", "EditLYR", "EditLYKS", "EditDJZT", "LblCKMC", "LblLYR", "LblLYKS", "LblDJZT"})
        QVERIFY2(!f.find<QWidget>(hidden)->isVisible(), hidden);
    for (const char *shown : {"EditCKDH", "DtpDJRQ", "CmbCKLX", "EditBGR", "EditQSKPH"})
        QVERIFY2(f.find<QWidget>(shown)->isVisible(), shown);
    // In add mode, Return moves focus field to field; the date goes to the type and the type to
    // the acceptor, passing the hidden fields.
    f.click("BtnAdd");
    auto *date = f.find<QWidget>("DtpDJRQ");
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Return);
    QVERIFY(f.find<QWidget>("CmbCKLX")->hasFocus());
    QTest::keyClick(f.find<QWidget>("CmbCKLX"), Qt::Key_Return);
    QVERIFY(f.find<QWidget>("EditBGR")->hasFocus());
    // Leaves add mode without saving.
    f.click("BtnCancel");
}

QTEST_MAIN(TestReturnEntry)
#include "tst_returnentry.moc"
