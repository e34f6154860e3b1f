// The issue entry window on a real database: cards received into two stores, chosen by the card
// lookup and by the two batch inputs, saved with their accessories, and the rules of editing and
// deleting an issue that another workstation posts meanwhile.

#include "../StockDocSetup.h"
#include "DataGrid.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "IssueEntryRules.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StockDocRules.h"
#include "Session.h"
#include "StoredProc.h"
#include "UnitSB_CKDSR.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using StockDoc::Kind;

namespace {

constexpr int kStore = 201;
constexpr int kOtherStore = 202;
constexpr int kWard = 301;
constexpr int kKeeper = 1001;
constexpr int kOtherKeeper = 1002;
constexpr int kReceiver = 2001;

// Besides the two stores' codes: the second store's keeper 1002 (KG02 钱保管), the receiver 2001
// (LY01 赵领用), supplier 1 and the asset name 1005 输液泵.
const char *const kSeed = R"SQL(
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00)
    VALUES (1002, 'KG02', '钱保管', '女', 202, '1', 'qbg');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00)
    VALUES (2001, 'LY01', '赵领用', '男', 301, '1', 'zly');
INSERT INTO BM_CJ0000 (CJID00, CJBH00, CJMC00, SFYX00) VALUES (1, '1', '华东医疗器械有限公司', 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, JLDW00, SBLBID, SFYX00, PYSM00)
    VALUES (1005, '02010005', '输液泵', '1/2''''', '台', 2, 'Y', 'syb');
)SQL";

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// The data module's shared connection on a fresh database, the store keeper 1001 logged in to
// store 201, and the code lists of two stores.
struct Fixture : StockDocSetup::DataFixture
{
    Fixture()
    {
        StockDocSetup::insertTwoStoreCodes(db(), kSeed);
        loginAs(kKeeper, kStore);
        readSystemParams();
    }
    ~Fixture() { forgetSession(); }

    void systemParam(const QString &name, const QString &value) { setSystemParam(name, value); }

    // An open document of the kind entered by the user in the store, committed.
    qint64 newDocument(Kind kind, int store = kStore, int user = kKeeper)
    {
        const qint64 id = StockDoc::drawDocumentId();
        IssueEntry::Header header;
        header.id = id;
        header.number = StockDoc::drawDocumentNumber(kind, store, QStringLiteral("N"));
        header.type = kind == Kind::Receipt ? 1 : 2;
        header.keeper = kKeeper;
        header.store = store;
        header.receiver = kReceiver;
        header.department = kWard;
        header.enteredBy = user;
        header.date = today();
        header.time = QStringLiteral("10:00:00");
        IssueEntry::insertHeader(header);
        ExecSQLText(QStringLiteral("update SB_RCK000 set DJLX00=:K where RCKID0=:ID"),
                    {{QStringLiteral("K"), StockDoc::kindCode(kind)}, {QStringLiteral("ID"), id}});
        ExecSQLText(QStringLiteral("Commit"));
        return id;
    }

    // A receipt of the lines, posted into the store: one card per item.
    qint64 receive(const QList<StockDocSetup::Line> &lines, int store = kStore)
    {
        const qint64 id = newDocument(Kind::Receipt, store);
        StockDocSetup::insertLines(id, lines);
        StockDoc::postReceipt(id, kKeeper, store);
        return id;
    }

    // Store 201: monitors 020100010001 and ..02 with a lead each, 020100010003 at another price,
    // pumps 020100050001 and ..02. Store 202: monitors 020100010004 and ..05.
    void receiveBothStores()
    {
        receive({{1001, 2, 12000, {{1002, 1, 100}}}, {1001, 1, 11000}, {1005, 2, 3000}});
        receive({{1001, 2, 12000}}, kOtherStore);
    }

    qint64 cardId(const QString &number)
    {
        return value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:N"),
                     {{QStringLiteral("N"), number}})
            .toLongLong();
    }

    // An issue of the cards entered by the user, committed.
    qint64 issue(const QStringList &cards, int user = kKeeper)
    {
        const qint64 id = newDocument(Kind::Issue, kStore, user);
        StockDocSetup::insertIssueLines(id, cards);
        return id;
    }

    // Card numbers the batch statement offers for the document.
    QStringList batch(const QString &sql, QVariantHash params, qint64 document = 0)
    {
        params.insert(QStringLiteral("CKBH00"), kStore);
        params.insert(QStringLiteral("RCKID0"), document);
        Query q(&db());
        q.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        QStringList numbers;
        for (q.First(); !q.Eof(); q.Next())
            numbers << q.FieldByName(QStringLiteral("DAH000")).AsString();
        return numbers;
    }
    QStringList range(const QString &first, const QString &last, qint64 document = 0)
    {
        return batch(IssueEntry::cardRangeSql(),
                     {{QStringLiteral("QSKPH"), first}, {QStringLiteral("ZZKPH"), last}}, document);
    }
    void copyAccessories(qint64 id)
    {
        IssueEntry::removeAccessories(id);
        IssueEntry::copyCardAccessories(id);
    }
    int deleteDocument(qint64 id)
    {
        IssueEntry::deleteAccessoriesOf(id);
        IssueEntry::deleteLinesOf(id);
        return IssueEntry::deleteHeader(id);
    }
    QStringList lookupOffers()
    {
        return rows(QStringLiteral("select DAH000 from vw_SB_DA0000 a where ") +
                    IssueEntry::cardLookupCondition(kStore) + QStringLiteral(" order by DAH000"));
    }
};

// The fixture with the issue entry window open on it, driven through its controls; every message
// box is answered by the test.
struct WindowFixture : Fixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_CKDSR> window;

    WindowFixture() { receiveBothStores(); }
    ~WindowFixture() { delete window; }

    void open()
    {
        window = new TfrmSB_CKDSR;
        setWindow(window);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    QStringList cards() const
    {
        QStringList numbers;
        for (int row = 0; row < grid()->rowCount(); ++row)
            numbers << cellText(row, "DAH000");
        return numbers;
    }
    int mode() const { return window->Mode(); }
    // "增加" and a complete header: type, receiver, department, keeper.
    void begin()
    {
        click("BtnAdd");
        QCOMPARE(mode(), 1);
        find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
        choose("EditLYR", {"赵领用", "男", "LY01", "2001", "zly", ""});
        choose("EditLYKS", {"心内科", "0301", "xnk", "", "301"});
        choose("EditBGR", {"张保管", "男", "KG01", "1001", "zbg", ""});
    }
    // Opens the card lookup over the asset-name cell of the row by typing, searches the card number
    // typed after it and chooses the first card listed; returns the card numbers the popup listed.
    QStringList chooseCard(int row, const QString &number)
    {
        QStringList offered;
        const QString failed = chooseInCell(row, "ZWPM00", "EditDAK", number, "DAH000", &offered);
        return failed.isEmpty() ? offered : QStringList{failed};
    }
    // The cards of a range typed into the batch input.
    void range(const QString &first, const QString &last)
    {
        auto *from = find<QLineEdit>("EditQSKPH");
        from->setText(first);
        QTest::keyClick(from, Qt::Key_Return);
        auto *to = find<QLineEdit>("EditZZKPH");
        QCOMPARE(to->text(), first);
        to->setText(last);
        QTest::keyClick(to, Qt::Key_Return);
    }
    // An issue of two cards of store 201 saved through the window.
    qint64 savedIssue()
    {
        begin();
        range(QStringLiteral("020100010001"), QStringLiteral("020100010002"));
        click("BtnSave");
        return window->CurrentId();
    }
};

} // namespace

class TestIssueEntry : public QObject
{
    Q_OBJECT

private slots:
    void cardsOfferedAreInStockInTheLoginStore();
    void escapeGivesTheCellBack();
    void returnedCardsComeBackOnOffer();
    void statementsKeepToOpenDocuments();
    void accessoriesAreCopiedFromTheCards();
    void lineLimit_data();
    void lineLimit();

    void issueOfTwoCardsThroughTheWindow();
    void disposedCardIsOfferedNowhere();
    void batchByRangeOffersOnlyTheLoginStore();
    void batchByNameAndQuantity();
    void cardOnAnotherOpenIssueIsIssuedOnce();
    void blankLastLineIsDropped();
    void lineLimitStopsEveryInput();
    void requiredHeaderFields_data();
    void requiredHeaderFields();
    void storeRoomDepartmentIsRefusedAtSave();
    void editAndDeleteOnlyWhileOpen();
    void postedMeanwhileIsNotRewritten();
    void failedSaveKeepsTheLines();
    void deleteRemovesTheIssue();
    void findByNumberBindsTheText();
    void notAStoreCloses();
    void headerEnterAndPrint();
};

void TestIssueEntry::cardsOfferedAreInStockInTheLoginStore()
{
    Fixture f;
    f.receiveBothStores();
    const QStringList store201{"020100010001", "020100010002", "020100010003", "020100050001",
                               "020100050002"};
    QCOMPARE(f.lookupOffers(), store201);
    // the range covers both stores' monitors; only the login store's are offered
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100019999")),
             (QStringList{"020100010001", "020100010002", "020100010003"}));
    // a typed range is a value, never part of the statement
    QCOMPARE(f.range(QStringLiteral("x' or '1'='1"), QStringLiteral("x")), QStringList{});
    QVERIFY(!IssueEntry::cardRangeSql().contains(QLatin1String("0201")));

    // name, size (GG0000), model and price pick the cards; a quote in the size is only a value
    auto ofName = [&](int asset, const QString &spec, const QString &model, double price) {
        return f.batch(IssueEntry::cardsOfNameSql(), {{QStringLiteral("SBID00"), asset},
                                                      {QStringLiteral("GG0000"), spec},
                                                      {QStringLiteral("XH0000"), model},
                                                      {QStringLiteral("DJ0000"), price}});
    };
    QCOMPARE(ofName(1001, QStringLiteral("BSM-2301"), QStringLiteral("A型"), 12000),
             (QStringList{"020100010001", "020100010002"}));
    QCOMPARE(ofName(1001, QStringLiteral("BSM-2301"), QStringLiteral("A型"), 11000),
             QStringList{"020100010003"});
    QCOMPARE(ofName(1005, QStringLiteral("1/2''"), QString(), 3000),
             (QStringList{"020100050001", "020100050002"}));

    // an issued card is offered by none of them any more
    const qint64 issued = f.issue({"020100010001"});
    QCOMPARE(StockDoc::postIssue(issued, kKeeper, kStore), QString());
    QVERIFY(!f.lookupOffers().contains(QStringLiteral("020100010001")));
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100010002")),
             QStringList{"020100010002"});
    QCOMPARE(ofName(1001, QStringLiteral("BSM-2301"), QStringLiteral("A型"), 12000),
             QStringList{"020100010002"});
}

void TestIssueEntry::returnedCardsComeBackOnOffer()
{
    Fixture f;
    f.receiveBothStores();
    const qint64 issued = f.issue({"020100010001"});
    QCOMPARE(StockDoc::postIssue(issued, kKeeper, kStore), QString());
    // the department gives the card back: a reversal of the issue line, the card in store again
    const qint64 back = f.newDocument(Kind::ReturnToStore);
    ExecSQLText(QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,CKDH00,CXBZ00,CXMXID) select "
                               "SQ_SB_RCKMX0_MXID00.NEXTVAL,:BACK,DAXXID,CKDH00,'-',RCMXID from SB_RCKMX0 "
                               "where RCKID0=:ISSUE"),
                {{QStringLiteral("BACK"), back}, {QStringLiteral("ISSUE"), issued}});
    ExecSQLText(QStringLiteral(
        "update SB_DA0000 set KCBZ00='1', CFDD00=201, SSBM00=null where DAH000='020100010001'"));
    ExecSQLText(QStringLiteral("Commit"));
    QVERIFY(f.lookupOffers().contains(QStringLiteral("020100010001")));
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001")),
             QStringList{"020100010001"});

    // put on a new open issue, it is neither offered to the lookup nor to the batch inputs
    const qint64 again = f.issue({"020100010001"});
    QVERIFY(!f.lookupOffers().contains(QStringLiteral("020100010001")));
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001")), QStringList{});
    // except to that issue itself, when it is edited
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001"), again),
             QStringList{"020100010001"});
}

void TestIssueEntry::statementsKeepToOpenDocuments()
{
    Fixture f;
    f.receiveBothStores();
    const qint64 id = f.issue({"020100010001", "020100010002"});
    f.copyAccessories(id);
    ExecSQLText(QStringLiteral("Commit"));

    IssueEntry::Header header;
    header.id = id;
    header.type = 2;
    header.keeper = kOtherKeeper;
    header.store = kStore;
    header.receiver = kReceiver;
    header.department = kWard;
    header.date = QStringLiteral("20260101");
    header.time = QStringLiteral("08:00:00");
    QCOMPARE(IssueEntry::updateHeader(header), 1);
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(f.value(QStringLiteral("select BGY000||DJRQ00 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}})
                 .toString(),
             QStringLiteral("100220260101"));

    // posted by the review: neither rewritten nor deleted
    QCOMPARE(StockDoc::postIssue(id, kKeeper, kStore), QString());
    header.keeper = kKeeper;
    QCOMPARE(IssueEntry::updateHeader(header), 0);
    QCOMPARE(f.deleteDocument(id), 0);
    ExecSQLText(QStringLiteral("RollBack"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}}),
             2);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0")),
             3); // the receipt's one and the issue's two
    QCOMPARE(
        f.value(QStringLiteral("select BGY000 from SB_RCK000 where RCKID0=:ID"), {{QStringLiteral("ID"), id}})
            .toInt(),
        kOtherKeeper);

    // an open one goes with its lines and their accessories; other documents keep theirs
    const qint64 open = f.issue({"020100010003", "020100050001"});
    f.copyAccessories(open);
    QCOMPARE(f.deleteDocument(open), 1);
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), open}}),
             0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), open}}),
             0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0")), 3);
}

void TestIssueEntry::accessoriesAreCopiedFromTheCards()
{
    Fixture f;
    f.receiveBothStores();
    const qint64 id = f.issue({"020100010001", "020100010003"});
    for (int save = 0; save < 2; ++save) { // saving twice leaves one copy
        IssueEntry::removeAccessories(id);
        IssueEntry::copyCardAccessories(id);
    }
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(
        f.rows(QStringLiteral("select m.DAXXID||':'||f.FJSBMC||'/'||f.DJSL00||'/'||f.SL0000||'/'||f.ZJE000 "
                              "from SB_RCKFJ0 f, SB_RCKMX0 m where f.RCMXID=m.RCMXID and m.RCKID0=:ID "
                              "and f.CXBZ00='Z'"),
               {{QStringLiteral("ID"), id}}),
        QStringList{QString::number(f.cardId(QStringLiteral("020100010001"))) +
                    QStringLiteral(":导联线/1/1/100")});
    // a line removed from the document takes its accessories with it at the next save
    ExecSQLText(
        QStringLiteral("delete from SB_RCKMX0 where RCKID0=:ID and DAXXID=:CARD"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("CARD"), f.cardId(QStringLiteral("020100010001"))}});
    f.copyAccessories(id);
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(
        f.count(QStringLiteral("select count(*) from SB_RCKFJ0 f where not exists (select 1 from SB_RCKMX0 m "
                               "where m.RCMXID=f.RCMXID)")),
        0);
}

void TestIssueEntry::lineLimit_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no limit") << 500 << "N"
                              << "";
    QTest::newRow("at the limit") << 10 << "10"
                                  << "";
    QTest::newRow("one over") << 11 << "10"
                              << "一张单据最多允许输入10条资产!";
}

void TestIssueEntry::lineLimit()
{
    QFETCH(int, lines);
    QFETCH(QString, limit);
    QFETCH(QString, warning);
    QCOMPARE(StockDoc::lineLimitWarning(lines, limit), warning);
}

void TestIssueEntry::issueOfTwoCardsThroughTheWindow()
{
    WindowFixture f;
    f.open();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("出库单输入"));
    QCOMPARE(f.find<QLabel>("StatusPanel0")->text(), QStringLiteral("浏览"));
    QVERIFY(f.find<QWidget>("PnlRange")->isVisible());
    QVERIFY(!f.find<QWidget>("PnlName")->isVisible());
    QVERIFY(!f.find<QLineEdit>("EditQSKPH")->isEnabled());
    f.begin();
    QCOMPARE(f.find<QLineEdit>("EditDJZT")->text(), QStringLiteral("未审核"));
    QCOMPARE(f.find<QComboBox>("CmbCKMC")->currentData().toInt(), kStore);
    QVERIFY(f.find<QLineEdit>("EditQSKPH")->isEnabled());
    const QString number = f.find<QLineEdit>("EditCKDH")->text();
    QCOMPARE(number.size(), 10);

    // the lookup lists the login store's cards in stock, not those of store 202
    QCOMPARE(f.chooseCard(0, QStringLiteral("0")),
             (QStringList{"020100010001", "020100010002", "020100010003", "020100050001", "020100050002"}));
    QCOMPARE(f.cellText(0, "DAH000"), QStringLiteral("020100010001"));
    QCOMPARE(f.cellText(0, "ZWPM00"), QStringLiteral("心电监护仪"));
    QCOMPARE(f.grid()->currentColumn(), f.column("BZ0000"));
    QVERIFY(
        f.grid()->model()->setData(f.grid()->model()->index(0, f.column("BZ0000")), QStringLiteral("ok")));
    QTest::keyClick(f.grid(), Qt::Key_Return);
    // Enter past the remark checks the line and appends one waiting for its card
    QCOMPARE(f.grid()->rowCount(), 2);
    QCOMPARE(f.grid()->currentColumn(), f.column("ZWPM00"));
    QCOMPARE(f.chooseCard(1, QStringLiteral("020100050001")), QStringList{"020100050001"});
    // emptying the lookup empties the line; another card goes in
    f.grid()->setCurrentCell(1, f.column("ZWPM00"));
    QTest::keyPress(f.grid(), Qt::Key_Space);
    auto *lookup = f.find<TInputEditBDE>("EditDAK");
    QVERIFY(lookup->isVisible());
    lookup->clear();
    QTest::keyClick(lookup, Qt::Key_Return);
    QVERIFY(!lookup->isVisible());
    QCOMPARE(f.cellText(1, "DAH000"), QString());
    QCOMPARE(f.cellText(1, "ZWPM00"), QString());
    QCOMPARE(f.window->LineQuery()
                 ->value(1, f.window->LineQuery()->fieldIndex(QStringLiteral("FJBZ00")))
                 .toString(),
             QStringLiteral("2"));
    QCOMPARE(f.chooseCard(1, QStringLiteral("020100050002")), QStringList{"020100050002"});
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100050002"}));
    QCOMPARE(f.cellText(1, "DJ0000"), QStringLiteral("3000.00"));
    QCOMPARE(f.grid()->footerValue(f.column("ZJE000")).toDouble(), 15000.0);
    QCOMPARE(f.grid()->footerValue(f.column("SL0000")).toDouble(), 2.0);

    f.click("BtnSave");
    QCOMPARE(f.script.messages().size(), 0);
    QCOMPARE(f.mode(), 0);
    const qint64 id = f.window->CurrentId();
    const QVariantHash doc{{QStringLiteral("ID"), id}};
    QCOMPARE(f.value(QStringLiteral(
                         "select RCKDH0||'/'||DJLX00||JDBZ00||SHBZ00||'/'||LXID00||'/'||CBR000||'/'"
                         "||SYBM00||'/'||BGY000||'/'||CKBH00||'/'||LRR000 from SB_RCK000 where RCKID0=:ID"),
                     doc)
                 .toString(),
             number + QStringLiteral("/311/2/2001/301/1001/201/1001"));
    const QString receipt =
        f.value(QStringLiteral("select RCKDH0 from SB_RCK000 where DJLX00='1' and CKBH00=201")).toString();
    QCOMPARE(f.rows(QStringLiteral(
                        "select d.DAH000||'/'||m.CKDH00||'/'||m.RKDH00||'/'||m.SL0000||'/'||m.ZJE000||'/'"
                        "||m.CJID00||'/'||m.FJBZ00||'/'||nvl(m.BZ0000,'-') from SB_RCKMX0 m, SB_DA0000 d "
                        "where d.DAXXID=m.DAXXID and m.RCKID0=:ID and m.CXBZ00='Z' order by d.DAH000"),
                    doc),
             (QStringList{"020100010001/" + number + "/" + receipt + "/1/12000/1/1/ok",
                          "020100050002/" + number + "/" + receipt + "/1/3000/1/2/-"}));
    // the first card's lead came along as an accessory row of its line
    QCOMPARE(f.rows(QStringLiteral(
                        "select f.FJSBMC||'/'||f.DJSL00||'/'||f.SL0000||'/'||f.ZJE000 from SB_RCKFJ0 f, "
                        "SB_RCKMX0 m where f.RCMXID=m.RCMXID and m.RCKID0=:ID and f.CXBZ00='Z'"),
                    doc),
             QStringList{"导联线/1/1/100"});

    // browsing: the saved lines, and the accessories of the line under the cursor
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100050002"}));
    f.grid()->setCurrentCell(0, 0);
    QCOMPARE(f.find<DataGrid>("DbgEhFJSB")->rowCount(), 1);
    QVERIFY(f.find<DataGrid>("DbgEhFJSB")->geometry().top() > f.grid()->geometry().bottom());
    QCOMPARE(f.find<DataGrid>("DbgEhFJSB")->cellText(0, 0), QStringLiteral("导联线"));
    f.grid()->setCurrentCell(1, 0);
    QCOMPARE(f.find<DataGrid>("DbgEhFJSB")->rowCount(), 0);

    // the review posts it: the cards leave the store
    QCOMPARE(StockDoc::postIssue(id, kKeeper, kStore), QString());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where KCBZ00='3' and SSBM00=301")), 2);
}

// A card disposed of in the store is no longer a valid record: the card lookup, the range and the
// name with quantity offer it no more (its posting would refuse it).
void TestIssueEntry::disposedCardIsOfferedNowhere()
{
    WindowFixture f;
    // as the disposal leaves it: not valid, with its date
    ExecSQLText(QStringLiteral("update SB_DA0000 set SFYX00='N', BFRQ00=:D where DAH000='020100010002'"),
                {{QStringLiteral("D"), today()}});
    ExecSQLText(QStringLiteral("Commit"));
    f.open();
    f.begin();
    QCOMPARE(f.chooseCard(0, QStringLiteral("0")),
             (QStringList{"020100010001", "020100010003", "020100050001", "020100050002"}));
    QCOMPARE(f.Fixture::range(QStringLiteral("020100010001"), QStringLiteral("020100010003")),
             (QStringList{"020100010001", "020100010003"}));
    QCOMPARE(f.batch(IssueEntry::cardsOfNameSql(), {{QStringLiteral("SBID00"), 1001},
                                                    {QStringLiteral("GG0000"), QStringLiteral("BSM-2301")},
                                                    {QStringLiteral("XH0000"), QStringLiteral("A型")},
                                                    {QStringLiteral("DJ0000"), 12000}}),
             QStringList{"020100010001"});
}

void TestIssueEntry::batchByRangeOffersOnlyTheLoginStore()
{
    WindowFixture f;
    f.open();
    f.begin();
    // monitors 0001 to 0005: 0004 and 0005 are in store 202
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100010005"));
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002", "020100010003"}));
    QCOMPARE(f.cellText(0, "ZWPM00"), QStringLiteral("心电监护仪"));
    f.ok();
    f.range(QStringLiteral("020100010004"), QStringLiteral("020100010005"));
    QCOMPARE(f.lastText(), QStringLiteral("该卡片号范围内无记录！"));
    QCOMPARE(f.grid()->rowCount(), 3);
    f.click("BtnSave");
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), f.window->CurrentId()}}),
             3);
}

void TestIssueEntry::batchByNameAndQuantity()
{
    WindowFixture f;
    Param_SB_ZCPLCKXS = QStringLiteral("1");
    f.open();
    QVERIFY(f.find<QWidget>("PnlName")->isVisible());
    QVERIFY(!f.find<QWidget>("PnlRange")->isVisible());
    f.begin();
    // the asset-name lookup lists the login store's stock only: two prices of monitors here
    auto *name = f.find<TInputEditBDE>("EdtDAK1");
    name->setFocus();
    name->InputFieldIndex = svPYM;
    QTest::keyClick(name, Qt::Key_X);
    QTRY_VERIFY_WITH_TIMEOUT(name->popup()->isVisible(), 2000);
    DataGrid *listed = name->popup()->grid();
    QStringList offered;
    for (int r = 0; r < listed->rowCount(); ++r)
        offered << listed->cellText(r, listed->columnIndexByField(QStringLiteral("DJ0000"))) +
                       QLatin1Char('*') +
                       listed->cellText(r, listed->columnIndexByField(QStringLiteral("KCSL00")));
    offered.sort();
    QCOMPARE(offered, (QStringList{"11000.00*1", "12000.00*2"}));
    QTest::keyClick(name->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput")), Qt::Key_Escape);

    f.choose("EdtDAK1", {"心电监护仪", "1001", "BSM-2301", "A型", "台", "2", "12000", "xdjhy", ""});
    auto *quantity = f.find<QLineEdit>("EdtSL");
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_VERIFY(quantity->hasFocus());
    // a quantity is a whole number of cards
    QTest::keyClicks(quantity, QStringLiteral("2.5x"));
    QCOMPARE(quantity->text(), QStringLiteral("25"));
    quantity->clear();

    f.ok();
    QTest::keyClicks(quantity, QStringLiteral("3"));
    QTest::keyClick(quantity, Qt::Key_Return);
    QCOMPARE(f.lastText(), QStringLiteral("该资产的库存数量小于申请数量！"));
    QCOMPARE(quantity->text(), QString());
    QCOMPARE(f.cards(), QStringList{QString()}); // only the empty line of a new issue

    QTest::keyClicks(quantity, QStringLiteral("2"));
    QTest::keyClick(quantity, Qt::Key_Return);
    // the cards, then an empty line for further input; name and quantity cleared
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002", QString()}));
    QCOMPARE(name->text(), QString());
    QCOMPARE(quantity->text(), QString());

    // a spec with a quote is only a value
    f.choose("EdtDAK1", {"输液泵", "1005", "1/2''", "", "台", "2", "3000", "syb", ""});
    QTest::keyClicks(quantity, QStringLiteral("1"));
    QTest::keyClick(quantity, Qt::Key_Return);
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002", "020100050001", QString()}));
    f.click("BtnSave");
    QCOMPARE(f.mode(), 0);
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002", "020100050001"}));
}

void TestIssueEntry::cardOnAnotherOpenIssueIsIssuedOnce()
{
    WindowFixture f;
    // another keeper of the store has the monitor 0001 on an issue not yet posted
    const qint64 other = f.issue({"020100010001"}, kOtherKeeper);
    f.open();
    QCOMPARE(f.window->CurrentId(), 0); // another user's issue is not shown here
    f.begin();
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001"));
    QCOMPARE(f.cards(), QStringList{"020100010001"});
    // the same card twice on this issue is refused
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001"));
    f.ok();
    f.click("BtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("记录不能重复!"));
    QCOMPARE(f.mode(), 1);
    QVERIFY(f.find<QLineEdit>("EditLYR")->hasFocus());
    f.grid()->setCurrentCell(1, 0);
    f.script.answer(QMessageBox::Ok);
    QTest::keyClick(f.grid(), Qt::Key_Delete, Qt::ControlModifier);
    f.click("BtnSave");
    QCOMPARE(f.mode(), 0);
    const qint64 mine = f.window->CurrentId();

    // whichever is posted first takes the card; the other is refused and stays open
    QCOMPARE(StockDoc::postIssue(other, kOtherKeeper, kStore), QString());
    QCOMPARE(StockDoc::postIssue(mine, kKeeper, kStore),
             QStringLiteral("卡片号020100010001不在库，不能出库"));
    QCOMPARE(f.status(mine), QStringLiteral("1"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00")), 1);
}

void TestIssueEntry::blankLastLineIsDropped()
{
    WindowFixture f;
    f.open();
    f.begin();
    f.chooseCard(0, QStringLiteral("020100010003"));
    QTest::keyClick(f.grid(), Qt::Key_Return); // a new line
    QCOMPARE(f.grid()->rowCount(), 2);
    QVERIFY(f.grid()->model()->setData(f.grid()->model()->index(1, f.column("BZ0000")),
                                       QStringLiteral("remark")));
    f.click("BtnSave");
    QCOMPARE(f.mode(), 0);
    QCOMPARE(f.cards(), QStringList{"020100010003"});

    // no line left at all
    f.click("BtnAdd");
    f.find<QComboBox>("CmbCKLX")->setCurrentIndex(0);
    f.choose("EditLYR", {"赵领用", "男", "LY01", "2001", "zly", ""});
    f.choose("EditLYKS", {"心内科", "0301", "xnk", "", "301"});
    f.choose("EditBGR", {"张保管", "男", "KG01", "1001", "zbg", ""});
    f.ok();
    f.click("BtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("没找到保存的内容！"));
    QCOMPARE(f.mode(), 1);
}

void TestIssueEntry::lineLimitStopsEveryInput()
{
    WindowFixture f;
    f.systemParam(QStringLiteral("ZIZI_RCKDXZLRTS"), QStringLiteral("2"));
    f.open();
    f.begin();
    // the range stops once the document holds more than two cards
    f.ok();
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100059999"));
    QCOMPARE(f.lastText(), QStringLiteral("一张单据最多允许输入2条资产!"));
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002", "020100010003"}));
    // Enter in the grid does not append a line past the limit, and saving is refused
    f.ok();
    f.grid()->setCurrentCell(2, f.column("BZ0000"));
    QTest::keyClick(f.grid(), Qt::Key_Return);
    QCOMPARE(f.grid()->rowCount(), 3);
    f.ok();
    f.click("BtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("一张单据最多允许输入2条资产!"));
    QCOMPARE(f.mode(), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where DJLX00='3'")), 0);
    // two cards pass
    f.grid()->setCurrentCell(2, 0);
    f.script.answer(QMessageBox::Ok);
    QTest::keyClick(f.grid(), Qt::Key_Delete, Qt::ControlModifier);
    f.click("BtnSave");
    QCOMPARE(f.mode(), 0);
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002"}));
}

void TestIssueEntry::requiredHeaderFields_data()
{
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    QTest::newRow("receiver") << "EditLYR"
                              << "领用人不能为空！";
    QTest::newRow("department") << "EditLYKS"
                                << "领用科室不能为空！";
    QTest::newRow("type") << "CmbCKLX"
                          << "出库类型不能为空！";
    QTest::newRow("keeper") << "EditBGR"
                            << "保管人不能为空！";
}

void TestIssueEntry::requiredHeaderFields()
{
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    WindowFixture f;
    f.open();
    f.begin();
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001"));
    QWidget *control = f.find<QWidget>(qPrintable(emptied));
    if (auto *list = qobject_cast<QComboBox *>(control))
        list->setCurrentIndex(-1);
    else
        static_cast<QLineEdit *>(control)->clear();
    f.ok();
    f.click("BtnSave");
    QCOMPARE(f.lastText(), message);
    QVERIFY(control->hasFocus());
    QCOMPARE(f.mode(), 1);
    QCOMPARE(f.cards(), QStringList{"020100010001"});
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where DJLX00='3'")), 0);
}

// An issue to a department that is a store room is refused at 保存 in the words its review would
// refuse it in: nothing is saved, so no such document waits in the review's list.
void TestIssueEntry::storeRoomDepartmentIsRefusedAtSave()
{
    WindowFixture f;
    f.open();
    f.begin();
    f.choose("EditLYKS", {"设备库房", "0201", "sbkf", "", "201"});
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001"));
    f.ok();
    f.click("BtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("科室“设备库房”是库房，不能作为使用部门：库房的账只记在库的资产"));
    QVERIFY(f.find<QWidget>("EditLYKS")->hasFocus());
    QCOMPARE(f.mode(), 1);
    QCOMPARE(f.cards(), QStringList{"020100010001"});
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where DJLX00='3'")), 0);
    // another department saves
    f.choose("EditLYKS", {"心内科", "0301", "xnk", "", "301"});
    f.click("BtnSave");
    QCOMPARE(f.mode(), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where DJLX00='3'")), 1);
}

void TestIssueEntry::editAndDeleteOnlyWhileOpen()
{
    WindowFixture f;
    f.open();
    const qint64 id = f.savedIssue();
    // an edit keeps the persons it does not touch, and changes the one chosen
    f.click("BtnEdit");
    QCOMPARE(f.mode(), 2);
    QCOMPARE(f.find<QLabel>("StatusPanel0")->text(), QStringLiteral("修改"));
    QCOMPARE(f.grid()->currentColumn(), f.column("ZWPM00"));
    f.choose("EditBGR", {"钱保管", "女", "KG02", "1002", "qbg", ""});
    f.range(QStringLiteral("020100010003"), QStringLiteral("020100010003"));
    f.click("BtnSave");
    QCOMPARE(f.mode(), 0);
    QCOMPARE(
        f.value(QStringLiteral("select CBR000||'/'||SYBM00||'/'||BGY000 from SB_RCK000 where RCKID0=:ID"),
                {{QStringLiteral("ID"), id}})
            .toString(),
        QStringLiteral("2001/301/1002"));
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002", "020100010003"}));
    QCOMPARE(f.find<QLineEdit>("EditBGR")->text(), QStringLiteral("钱保管"));

    // posted by the review: neither edited nor deleted
    QCOMPARE(StockDoc::postIssue(id, kKeeper, kStore), QString());
    f.ok();
    f.click("BtnEdit");
    QCOMPARE(f.lastText(), QStringLiteral("该出库单已经审核无法修改"));
    QCOMPARE(f.mode(), 0);
    f.ok();
    f.click("BtnDelete");
    QCOMPARE(f.lastText(), QStringLiteral("该出库单已经审核无法删除"));
    QCOMPARE(f.status(id), QStringLiteral("2"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}}),
             3);
}

void TestIssueEntry::postedMeanwhileIsNotRewritten()
{
    WindowFixture f;
    f.open();
    const qint64 id = f.savedIssue();
    f.click("BtnEdit");
    f.choose("EditBGR", {"钱保管", "女", "KG02", "1002", "qbg", ""});
    f.range(QStringLiteral("020100010003"), QStringLiteral("020100010003"));

    // another workstation posts the issue while it is being edited here
    auto second = f.openSecond();
    StoredProc post(second.get(), QStringLiteral("SP_SB_CKDSH"));
    post.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
    post.setParam(QStringLiteral("AS_SHR000"), QString::number(kOtherKeeper));
    post.setParam(QStringLiteral("AS_SHKS00"), QString::number(kStore));
    post.setParam(QStringLiteral("RS_CWMS00"), QString());
    post.ExecProc();
    QCOMPARE(post.paramText(QStringLiteral("RS_CWMS00")), QString());
    second->exec(QStringLiteral("Commit"));

    f.ok();
    f.click("BtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("该出库单已经审核无法修改"));
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.value(QStringLiteral("select SHBZ00||'/'||BGY000 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}})
                 .toString(),
             QStringLiteral("2/1001"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}}),
             2);
    // the window keeps what was typed until the user cancels
    QCOMPARE(f.mode(), 2);
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002", "020100010003"}));
    f.click("BtnCancel");
    QCOMPARE(f.mode(), 0);
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002"}));
}

void TestIssueEntry::failedSaveKeepsTheLines()
{
    WindowFixture f;
    // the database refuses the line of one card
    f.db().execScript(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON SB_RCKMX0 "
                                     "WHEN NEW.DAXXID = %1 BEGIN SELECT RAISE(ABORT, 'line refused'); END;")
                          .arg(f.cardId(QStringLiteral("020100010002"))));
    f.db().commit();
    f.open();
    f.begin();
    f.range(QStringLiteral("020100010001"), QStringLiteral("020100010003"));
    QString caption;
    QString detail;
    f.expectErrorDialog(&caption, &detail);
    f.click("BtnSave");
    QCOMPARE(caption, QStringLiteral("提示"));
    QVERIFY2(detail.contains(QStringLiteral("line refused")), qPrintable(detail));
    // nothing stored, no line dropped, still adding
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where DJLX00='3'")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where CKDH00 is not null")), 0);
    QCOMPARE(f.mode(), 1);
    QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002", "020100010003"}));

    // once the database accepts it, the next save stores header and lines once
    f.db().execScript(QStringLiteral("DROP TRIGGER refuse_line;"));
    f.db().commit();
    f.click("BtnSave");
    QCOMPARE(f.mode(), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where DJLX00='3'")), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), f.window->CurrentId()}}),
             3);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0 where RCKID0 is null")), 2);
}

void TestIssueEntry::deleteRemovesTheIssue()
{
    WindowFixture f;
    f.open();
    const qint64 first = f.savedIssue();
    f.begin();
    f.range(QStringLiteral("020100050001"), QStringLiteral("020100050001"));
    f.click("BtnSave");
    const qint64 second = f.window->CurrentId();
    QVERIFY(second != first);

    // No keeps it and shows the newest open issue
    f.script.answer(QMessageBox::No);
    f.click("BtnDelete");
    QCOMPARE(f.lastText(), QStringLiteral("删除当前出库单所有数据，真的吗?"));
    QCOMPARE(f.script.messages().last().caption, QStringLiteral("询问"));
    QCOMPARE(f.window->CurrentId(), second);

    f.click("BtnPrior");
    QCOMPARE(f.window->CurrentId(), first);
    f.script.answer(QMessageBox::Yes);
    f.click("BtnDelete");
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), first}}),
             0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), first}}),
             0);
    // the lead copied with the first card went with its line; the receipt keeps its own
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0")), 1);
    QCOMPARE(f.window->CurrentId(), second);
    QCOMPARE(f.cards(), QStringList{"020100050001"});
}

void TestIssueEntry::findByNumberBindsTheText()
{
    WindowFixture f;
    f.open();
    f.savedIssue();
    const QString number = f.find<QLineEdit>("EditCKDH")->text();
    const qint64 other = f.issue({"020100010003"}, kOtherKeeper);
    const QString othersNumber = f.value(QStringLiteral("select RCKDH0 from SB_RCK000 where RCKID0=:ID"),
                                         {{QStringLiteral("ID"), other}})
                                     .toString();
    auto *edit = f.find<QLineEdit>("EditCKDH");
    struct Case
    {
        QString typed;
        bool found;
    };
    const QList<Case> cases{{number, true},
                            {othersNumber, false}, // another user's
                            {QStringLiteral("x' or '1'='1"), false}};
    for (const Case &c : cases) {
        if (!c.found)
            f.ok();
        edit->setText(c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        if (c.found) {
            QCOMPARE(f.cards(), (QStringList{"020100010001", "020100010002"}));
        } else {
            QCOMPARE(f.lastText(), QStringLiteral("出库单号不存在！"));
            QCOMPARE(f.window->CurrentId(), 0);
        }
    }
    // once posted, it is no longer one of the user's open issues
    const qint64 mine = f.value(QStringLiteral("select RCKID0 from SB_RCK000 where RCKDH0=:N"),
                                {{QStringLiteral("N"), number}})
                            .toLongLong();
    QCOMPARE(StockDoc::postIssue(mine, kKeeper, kStore), QString());
    f.ok();
    edit->setText(number);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.lastText(), QStringLiteral("出库单号不存在！"));
}

void TestIssueEntry::headerEnterAndPrint()
{
    WindowFixture f;
    ExecSQLText(
        QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values ('SB_CKDSR_SFDY', 'Y', 'G')"));
    ExecSQLText(QStringLiteral("Commit"));
    f.open();
    auto *print = f.find<QToolButton>("BtnPrint");
    QVERIFY(print->isVisible());
    QVERIFY(print->isEnabled());
    f.ok();
    f.window->BtnPrintClick();
    QCOMPARE(f.lastText(), QStringLiteral("没有找到要打印的内容！"));
    QCOMPARE(f.find<QToolButton>("BtnPrior")->text(), QStringLiteral("上一单(&F)"));

    // Enter moves through the header: date, receiver, department, type, keeper, the card column
    f.begin();
    QVERIFY(!print->isEnabled());
    QVERIFY(!f.find<QToolButton>("BtnFind")->isEnabled());
    const char *chain[] = {"DtpDJRQ", "EditLYR", "EditLYKS", "CmbCKLX", "EditBGR"};
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        QWidget *from = f.find<QWidget>(chain[i]);
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        QTRY_VERIFY2(f.find<QWidget>(chain[i + 1])->hasFocus(), chain[i + 1]);
    }
    QTest::keyClick(f.find<QWidget>("EditBGR"), Qt::Key_Return);
    QTRY_VERIFY(f.grid()->hasFocus());
    QCOMPARE(f.grid()->currentColumn(), f.column("ZWPM00"));
    f.click("BtnCancel");
    QCOMPARE(f.mode(), 0);
}

void TestIssueEntry::notAStoreCloses()
{
    WindowFixture f;
    LoginState.CurDeptID = kWard;
    f.ok();
    f.window = new TfrmSB_CKDSR;
    f.window->show();
    QCOMPARE(f.lastText(), QStringLiteral("所在部门不是仓库，无法进行出库处理！"));
    QTRY_VERIFY(f.window.isNull());
}

// Escape in the card lookup laid over a line's cell, in its popup or in the lookup itself, gives the
// line back as it was and leaves the cursor in that cell.
void TestIssueEntry::escapeGivesTheCellBack()
{
    WindowFixture f;
    f.open();
    f.begin();
    f.chooseCard(0, QStringLiteral("020100010001"));
    QCOMPARE(f.cellText(0, "DAH000"), QStringLiteral("020100010001"));
    auto *lookup = f.find<TInputEditBDE>("EditDAK");
    for (const bool inPopup : {true, false}) {
        f.grid()->setCurrentCell(0, f.column("ZWPM00"));
        f.grid()->setFocus();
        QTest::keyPress(f.grid(), Qt::Key_0);
        QVERIFY(lookup->isVisible());
        if (inPopup) {
            QTest::keyRelease(lookup, Qt::Key_0); // the popup opens as the key is let go
            QTRY_VERIFY_WITH_TIMEOUT(lookup->popup()->isVisible(), WindowDriver::kWaitMs);
            QTest::keyClick(lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput")),
                            Qt::Key_Escape);
        } else {
            QTest::keyClick(lookup, Qt::Key_Escape); // before the popup came
        }
        QTRY_VERIFY(!lookup->isVisible());
        QCOMPARE(f.cellText(0, "DAH000"), QStringLiteral("020100010001"));
        QCOMPARE(f.cellText(0, "ZWPM00"), QStringLiteral("心电监护仪"));
        QCOMPARE(f.grid()->currentColumn(), f.column("ZWPM00"));
        QCOMPARE(f.grid()->currentRow(), 0);
        QVERIFY(f.grid()->hasFocus());
    }
}

QTEST_MAIN(TestIssueEntry)
#include "tst_issueentry.moc"
