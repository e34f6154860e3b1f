/*
 * Exercises StockDoc's stock-document rules against a fresh database for each test. A Fixture
 * built on StockDocSetup::DataFixture loads the store codes and a seed, then enters headers,
 * lines, transfers and using-department shares and commits them, so every test starts from
 * committed rows. The tests call StockDoc's pure helpers (number keys, status names, switches)
 * directly, and its posting, cancelling and numbering calls on the data module's shared
 * connection, then read tables and views back. A refusal is checked by its message, whether thrown
 * as DbError or returned as text, and by comparing register rows, using-department rows and
 * RegisterInvariants reports taken before and after, with no transaction left open. A second
 * connection from openSecond, or a trigger on the embedded engine, plays another workstation
 * acting between steps.
 */
#include "Money.h"
#include "OracleFunctions.h"
#include "RegisterInvariants.h"
#include "ProcedureCall.h"
#include "SequenceStore.h"
#include "StockDocSetup.h"
#include "StoredProc.h"
#include "UnitOfWork.h"

#include <QtTest>
#include <sqlite3.h>

using StockDoc::Kind;

namespace {

// The store room that enters and posts most documents; expectations read it back as CKBH00, CFDD00
// and SHKS00 201, and cards posted for it stand in store there.
constexpr int kStore = 201;
// A second store room, made known by kSeed; documents of it let tests check per-store refusals and
// per-store header numbering.
constexpr int kOtherStore = 202;
// The department that issues go to: issued cards are expected with SSBM00 and CFDD00 301, and
// useRows reports its share as department 301.
constexpr int kWard = 301;
// The entering and posting user; postings write it as SHR000 and as the cards' keeper BGR000, and
// ownOpenDocumentsSql filters on it as LRR000.
constexpr int kKeeper = 1001;
// The responsible user of non-receipt headers, also passed to ownOpenDocumentsSql and
// stampDocument to show that a different user sees or changes nothing.
constexpr int kReceiver = 2001;

// Run after the store codes: registers 202 both as a department and in the store list (bm_sbkfb0),
// and adds asset 1004 with its long code, which failureMidwayLeavesNoRow uses to make a posting
// fail after its first line was written.
const char *const kSeed = R"SQL(
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00) VALUES (202, '二号库房', '0202', '1');
INSERT INTO bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) VALUES ('2', 202, '二号库房', '0');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00)
    VALUES (1004, '0201000300000000099', '超长编码设备', '台', 2, 'Y');
)SQL";

using StockDocSetup::Line;

// The data module's shared connection on a fresh database with the code lists of a store.
struct Fixture : StockDocSetup::DataFixture
{
    // Store codes and seed are committed here, so a RollBack a test issues later undoes only its
    // own work.
    Fixture()
    {
        StockDocSetup::insertStoreCodes(db());
        db().execScript(QString::fromUtf8(kSeed));
        db().commit();
    }

    // An entered (open) document of the kind, committed.
    qint64 newDocument(Kind kind, int store = kStore)
    {
        // Receipts get type 1, the keeper as responsible and no department or JDBZ; every other
        // kind gets type 2, the receiver as responsible, ward 301 as department and JDBZ '1'. The
        // date is today's in yyyyMMdd, and insertHeader returns the new document id.
        StockDocSetup::Header header;
        header.kind = kind;
        header.type = kind == Kind::Receipt ? 1 : 2;
        header.store = store;
        header.keeper = kKeeper;
        header.responsible = kind == Kind::Receipt ? kKeeper : kReceiver;
        header.department = kind == Kind::Receipt ? QVariant() : QVariant(kWard);
        header.jdbz = kind == Kind::Receipt ? QVariant() : QVariant(QStringLiteral("1"));
        header.date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        return StockDocSetup::insertHeader(header);
    }

    // The receipt is left entered, not posted. The tests read each Line as asset, quantity, unit
    // price and accessory lines of the same shape.
    qint64 receipt(const QList<Line> &lines)
    {
        const qint64 id = newDocument(Kind::Receipt);
        StockDocSetup::insertLines(id, lines);
        return id;
    }

    // The three-line receipt: two monitors with a lead each, one monitor, 2.5 units of land.
    qint64 postedReceipt()
    {
        // Posting draws 020100010001 to 0003 for the three monitors and 010100010001 for the land
        // line: four records in all. The 2.5 units of land make one record, and only the first
        // line's two records carry a lead.
        const qint64 id = receipt({{1001, 2, 12000, {{1002, 1, 100}}}, {1001, 1, 11000}, {1003, 2.5, 800}});
        StockDoc::postReceipt(id, kKeeper, kStore);
        return id;
    }

    // An issue of the given cards, entered and committed.
    qint64 issue(const QStringList &cards, int store = kStore)
    {
        // Issue lines name cards by their number; the header belongs to kStore unless another
        // store is given, so an issue of kOtherStore can be refused as foreign.
        const qint64 id = newDocument(Kind::Issue, store);
        StockDocSetup::insertIssueLines(id, cards);
        return id;
    }

    // The card in use at 301 shared: `percent` stays there, the rest goes to `other`.
    void share(const QString &card, int percent, int other)
    {
        // Bound by name: C the card, P the percent 301 keeps, K the department that takes the
        // rest.
        const QVariantHash params{
            {QStringLiteral("C"), card}, {QStringLiteral("P"), percent}, {QStringLiteral("K"), other}};
        // The other department's row is inserted first, its amount being the card's value less
        // 301's rounded part, so the two amounts sum exactly to the value: a value of 12000 at P
        // 60 leaves 7200.00 for 301 and 4800.00 for K.
        exec(QStringLiteral("insert into SB_SYKS00 (SYKSID,DAXXID,BMBH00,SYBFB0,FTJE00,SYZT00) select "
                            "SQ_SB_SYKS00_SYKSID.nextval,DAXXID,:K,100-:P,YZ0000-round(YZ0000*:P/100,2),'Y' "
                            "from SB_DA0000 where DAH000=:C"),
             params);
        // Then 301's row of the card is narrowed to P percent and round(value × P / 100, 2); the
        // match on BMBH00=301 leaves the row just inserted for K alone.
        exec(QStringLiteral("update SB_SYKS00 set SYBFB0=:P,FTJE00=(select round(d.YZ0000*:P/100,2) from "
                            "SB_DA0000 d where d.DAXXID=SB_SYKS00.DAXXID) where BMBH00=301 and DAXXID="
                            "(select DAXXID from SB_DA0000 where DAH000=:C)"),
             params);
        // Committed so the posting procedures and a second connection see the shares, and a later
        // RollBack keeps them.
        commit();
    }
    // An entered transfer of the cards from 301 to `to`, committed.
    void transfer(const QString &number, const QStringList &cards, int to)
    {
        // One SB_DB0000 row per card, all under one number, from 301 to `to`. The card's keeper
        // becomes the old keeper, 2001 the new one, 1001 the enterer, the server's date the entry
        // date, and '1' the state. A card listed twice gives two rows.
        for (const QString &card : cards)
            exec(QStringLiteral("insert into SB_DB0000 (DBID00,DBDH00,DAXXID,YKSBH0,XKSBH0,YBGR00,XBGR00,"
                                "DBLRR0,DBLRRQ,DBDBZ0) select SQ_SB_DB0000_DBID00.nextval,:N,DAXXID,301,:TO,"
                                "BGR000,2001,1001,:D,'1' from SB_DA0000 where DAH000=:C"),
                 {{QStringLiteral("N"), number},
                  {QStringLiteral("C"), card},
                  {QStringLiteral("TO"), to},
                  {QStringLiteral("D"), OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd"))}});
        commit();
    }
    // Every using-department row, "card:id:department:percent:cents:state:mark", or only the
    // active ones as "card:department:percent:cents" when `active`.
    QStringList useRows(bool active)
    {
        // With `active` the filter keeps only SYZT00='Y' rows and the id, state and mark columns
        // are dropped, so rows compare by card, department, percent and cents. Ordering by card,
        // department and id keeps two lists comparable.
        Query query(&db());
        query.SetSQL(QStringLiteral("select d.DAH000,s.SYKSID,s.BMBH00,s.SYBFB0,s.FTJE00,s.SYZT00,s.TYDH00 "
                                    "from SB_SYKS00 s, SB_DA0000 d where s.DAXXID=d.DAXXID %1 "
                                    "order by d.DAH000,s.BMBH00,s.SYKSID")
                         .arg(active ? QStringLiteral("and s.SYZT00='Y'") : QString()));
        query.Open();
        QStringList rows;
        // Rows are read by index through RecordCount and value(r, c), not First/Next. A percent of
        // 100.0 prints as 100, and amounts pass through Money::toCents, so 12000 prints as
        // 1200000.
        for (int r = 0; r < query.RecordCount(); ++r) {
            QStringList parts{query.value(r, 0).toString()};
            if (!active)
                parts << query.value(r, 1).toString();
            parts << query.value(r, 2).toString() << QString::number(query.value(r, 3).toDouble())
                  << QString::number(Money::toCents(query.value(r, 4)));
            if (!active)
                parts << query.value(r, 5).toString() << query.value(r, 6).toString();
            rows << parts.join(QLatin1Char(':'));
        }
        return rows;
    }
    // "card:SSBM00:CFDD00" of the cards in use.
    QStringList standing()
    {
        // Only cards with SYZT00='2' are listed. SSBM00 is the owning department and CFDD00 where
        // the card stands; some tests set them apart to check that postings carry both.
        return rows(QStringLiteral("select DAH000||':'||SSBM00||':'||CFDD00 from SB_DA0000 where SYZT00='2' "
                                   "order by DAH000"));
    }
};

// Taken from the server's clock through OracleFunctions, the date the tests expect in RZRQ00,
// RKRQ00, CKRQ00 and QRRQ00; the year of drawn numbers is compared with its first four digits.
QString today()
{
    return OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

class TestStockDocs : public QObject
{
    Q_OBJECT
private slots:
    // Checks of StockDoc's pure functions, and of numbering against a fresh database, come before
    // the posting and cancelling tests.
    void numberKeys_data();
    void numberKeys();
    void confirmStepSwitches_data();
    void confirmStepSwitches();
    void statusNamesInSqlAndCode();
    void closedPeriodBoundaries();
    void numbersAndIdsAreDrawnOnce();
    void numbersOfRowDocumentsAreOneSeriesPastThoseInUse();
    void storeRule();
    void ownOpenDocuments();
    void stampIsIdempotent();

    // Postings and cancels of each document kind through StockDoc, read back from the register,
    // the using-department rows and the views.
    void postingReceiptCreatesRecordsInStore();
    void postingRefusals();
    void issuingMovesCardsToTheDepartment();
    void issueRefusesCardsNotInThisStore();
    void cancelPaths();
    void cancelIssueRefusedOnceCardsMovedOn();
    void cancelIssueGivesBackTheStampsKept();
    void cancelIssueLeavesTheUsingDepartmentsAsBefore();
    void transferOfSharedAssetsMovesTheOutShareOnly();
    void accessoriesFollowQuantity();
    void cardNumberFunction();
    void postingDrawsCardNumbersInOrderSkippingUsedOnes();
    void postingNumbersLinesInTheirOrderAcrossCodes();
    void areaLinePostsItsWholeAmount_data();
    void areaLinePostsItsWholeAmount();

    // Postings raced by a second connection, or refused part way; each must leave no row of its
    // own and no open transaction.
    void secondWorkstationCannotPostTwice();
    void failureMidwayLeavesNoRow();
    void aRecordNamedTwiceRefusesTheDocumentByName();
    void aCardMovedAfterTheChecksIsNamed_data();
    void aCardMovedAfterTheChecksIsNamed();
    void noAssetGoesIntoUseAtAStoreRoom_data();
    void noAssetGoesIntoUseAtAStoreRoom();
    void returnToStoreNamesTheFirstLineNotAtTheDepartment_data();
    void returnToStoreNamesTheFirstLineNotAtTheDepartment();
    void returnToSupplierNamesTheFirstLineRefused_data();
    void returnToSupplierNamesTheFirstLineRefused();
    void aPostingTakesNoCardMovedSinceItWasEntered_data();
    void aPostingTakesNoCardMovedSinceItWasEntered();
};

// An uppercase Y gives each kind its own key. Any other value, lowercase y and empty included,
// sends header kinds to the shared SBRCKBH. Transfer and scrapping have their own N keys, and
// external transfer under Y shares SBTHBH with return to supplier.
void TestStockDocs::numberKeys_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("key");
    QTest::newRow("receipt Y") << Kind::Receipt << "Y"
                               << "SBRKBH";
    QTest::newRow("issue Y") << Kind::Issue << "Y"
                             << "SBCKBH";
    QTest::newRow("receipt N") << Kind::Receipt << "N"
                               << "SBRCKBH";
    QTest::newRow("issue lower y") << Kind::Issue << "y"
                                   << "SBRCKBH";
    QTest::newRow("issue empty") << Kind::Issue << ""
                                 << "SBRCKBH";
    QTest::newRow("return to supplier Y") << Kind::ReturnToSupplier << "Y"
                                          << "SBTHBH";
    QTest::newRow("return to store Y") << Kind::ReturnToStore << "Y"
                                       << "SBTKBH";
    QTest::newRow("external transfer Y") << Kind::ExternalTransfer << "Y"
                                         << "SBTHBH";
    QTest::newRow("external transfer N") << Kind::ExternalTransfer << "N"
                                         << "SBRCKBH";
    QTest::newRow("transfer Y") << Kind::Transfer << "Y"
                                << "SBDBBH";
    QTest::newRow("transfer N") << Kind::Transfer << "N"
                                << "SBDBDBH";
    QTest::newRow("scrapping Y") << Kind::Scrapping << "Y"
                                 << "SBBFBH";
    QTest::newRow("scrapping N") << Kind::Scrapping << "N"
                                 << "SBBFDBH";
    QTest::newRow("purchase plan N") << Kind::PurchasePlan << "N"
                                     << "SBCGDBH";
    QTest::newRow("stocktake Y") << Kind::Stocktake << "Y"
                                 << "SBPDDBH";
}

void TestStockDocs::numberKeys()
{
    QFETCH(Kind, kind);
    QFETCH(QString, param);
    QFETCH(QString, key);
    // numberKey is a pure mapping; no database is opened for it.
    QCOMPARE(StockDoc::numberKey(kind, param), key);
}

// The parameter is a comma list read by position, in the order of the kinds in the test. Positions
// not given are off, only an uppercase Y counts, blanks around an entry are ignored and a blank
// entry is off.
void TestStockDocs::confirmStepSwitches_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<QList<bool>>(
        "on"); // receipt, issue, return to store, return to supplier, transfer, scrapping
    QTest::newRow("default") << "N,N" << QList<bool>{false, false, false, false, false, false};
    QTest::newRow("one position") << "Y" << QList<bool>{true, false, false, false, false, false};
    QTest::newRow("issue only") << "N,Y" << QList<bool>{false, true, false, false, false, false};
    QTest::newRow("lower case") << "y,Y" << QList<bool>{false, true, false, false, false, false};
    QTest::newRow("all six") << "Y,Y,Y,Y,Y,Y" << QList<bool>{true, true, true, true, true, true};
    QTest::newRow("blanks around") << "Y , Y" << QList<bool>{true, true, false, false, false, false};
    QTest::newRow("blank entry") << " ,Y" << QList<bool>{false, true, false, false, false, false};
}

void TestStockDocs::confirmStepSwitches()
{
    QFETCH(QString, param);
    QFETCH(QList<bool>, on);
    const QList<Kind> kinds{Kind::Receipt,          Kind::Issue,    Kind::ReturnToStore,
                            Kind::ReturnToSupplier, Kind::Transfer, Kind::Scrapping};
    // Each position is checked against its own kind, so a value that lands on the wrong kind fails
    // the row.
    for (int i = 0; i < kinds.size(); ++i)
        QCOMPARE(StockDoc::confirmStepOn(kinds[i], param), on[i]);
    // External transfer has no position in the list; it stays off even when all six positions are
    // on.
    QVERIFY(!StockDoc::confirmStepOn(Kind::ExternalTransfer, QStringLiteral("Y,Y,Y,Y,Y,Y")));
}

// Case pairs a status with a confirm stamp; the stamp is expected to matter only for status 2 when
// the confirm step is on.
void TestStockDocs::statusNamesInSqlAndCode()
{
    Fixture f;
    struct Case
    {
        QString status;
        QString stamp;
    };
    // Covers both open codes ('1' and '0'), posted with and without a stamp, and '3', each
    // evaluated in both confirm modes.
    const QList<Case> cases{{"1", ""}, {"2", ""}, {"2", "20240105"}, {"3", ""}, {"0", ""}};
    for (bool confirm : {false, true}) {
        for (const Case &c : cases) {
            // The status and stamp are bound as SHBZ00 and QRRQ00 of a one-row select from dual.
            // The database then evaluates statusNameSql's expression, and its text is compared
            // with statusName's.
            const QVariant fromSql =
                f.value(QStringLiteral("select ") + StockDoc::statusNameSql(confirm) +
                            QStringLiteral(" from (select :S SHBZ00, :Q QRRQ00 from dual) a"),
                        {{QStringLiteral("S"), c.status}, {QStringLiteral("Q"), c.stamp}});
            const QString name = StockDoc::statusName(c.status, c.stamp, confirm);
            QCOMPARE(fromSql.toString(), name);
        }
    }
    // With the confirm step on, a posted document is named one way without a stamp and another way
    // with one. With the step off, the missing stamp changes nothing.
    QCOMPARE(StockDoc::statusName("2", "", true), QStringLiteral("已确认"));
    QCOMPARE(StockDoc::statusName("2", "20240105", true), QStringLiteral("已审核"));
    QCOMPARE(StockDoc::statusName("2", "", false), QStringLiteral("已审核"));
    QCOMPARE(StockDoc::statusName("1", "", true), QStringLiteral("未确认"));
    // Status '0' counts as open only for receipts.
    QVERIFY(StockDoc::isOpenStatus(Kind::Receipt, "0"));
    QVERIFY(!StockDoc::isOpenStatus(Kind::Issue, "0"));
    QVERIFY(!StockDoc::isOpenStatus(Kind::Receipt, "2"));
}

void TestStockDocs::closedPeriodBoundaries()
{
    Fixture f;
    // Three closing rows: store 201 for January with LX0000 '1', store 201 for February with '0',
    // and store 202 for March with '1'.
    ExecSQLText(QStringLiteral(
        "insert into SB_YJHZB0 (CKBH00,JCKSRQ,JCJSRQ,LX0000) values (201,'20240101','20240131','1')"));
    ExecSQLText(QStringLiteral(
        "insert into SB_YJHZB0 (CKBH00,JCKSRQ,JCJSRQ,LX0000) values (201,'20240201','20240229','0')"));
    ExecSQLText(QStringLiteral(
        "insert into SB_YJHZB0 (CKBH00,JCKSRQ,JCJSRQ,LX0000) values (202,'20240301','20240331','1')"));
    ExecSQLText(QStringLiteral("Commit"));
    // Trace: 20231231 lies before every period and is shown. The first and last days of January
    // are hidden, so both bounds are inclusive. 20240201 is shown because February's row has
    // LX0000 '0'. 20240315 is shown because the March row belongs to store 202, not to the bound
    // store 201.
    const QList<std::pair<QString, bool>> dates{
        {"20231231", true}, {"20240101", false}, {"20240131", false}, {"20240201", true}, {"20240315", true}};
    for (const auto &[date, shown] : dates) {
        // The condition is appended to a one-row select of the date as DJRQ00, with the store
        // bound as YJ_CKBH00; a count of 1 means the date passes.
        const int n =
            f.count(QStringLiteral("select count(*) from (select :D DJRQ00 from dual) a where 1=1") +
                        StockDoc::closedPeriodCondition(),
                    {{QStringLiteral("D"), date}, {QStringLiteral("YJ_CKBH00"), kStore}});
        QVERIFY2((n == 1) == shown, qPrintable(date));
    }
    // closedPeriodRuleOn accepts only an uppercase Y.
    QVERIFY(StockDoc::closedPeriodRuleOn("Y"));
    QVERIFY(!StockDoc::closedPeriodRuleOn("y"));
}

// A RollBack does not give a drawn id back: the next draw is larger.
void TestStockDocs::numbersAndIdsAreDrawnOnce()
{
    Fixture f;
    const qint64 id1 = StockDoc::drawDocumentId();
    ExecSQLText(QStringLiteral("RollBack"));
    const qint64 id2 = StockDoc::drawDocumentId();
    QVERIFY(id2 > id1);

    const QString year = today().left(4);
    // Numbers are the year followed by six digits. The first receipt number is 000001; the
    // RollBack after it does not return it, so the next draw is 000002.
    const QString first = StockDoc::drawDocumentNumber(Kind::Receipt, kStore, QStringLiteral("Y"));
    ExecSQLText(QStringLiteral("RollBack"));
    QCOMPARE(first, year + "000001");
    QCOMPARE(StockDoc::drawDocumentNumber(Kind::Receipt, kStore, QStringLiteral("Y")), year + "000002");
    // the issue's own key counts apart; the shared key of "N" counts apart from both
    QCOMPARE(StockDoc::drawDocumentNumber(Kind::Issue, kStore, QStringLiteral("Y")), year + "000001");
    // Issue under N uses the shared key, which has not been drawn yet, so it starts at 000001;
    // receipt under N then draws 000002 from that same key.
    QCOMPARE(StockDoc::drawDocumentNumber(Kind::Issue, kStore, QStringLiteral("N")), year + "000001");
    QCOMPARE(StockDoc::drawDocumentNumber(Kind::Receipt, kStore, QStringLiteral("N")), year + "000002");
}

// Scrap and transfer documents are known by their number alone: every store room draws from one
// series per table, which passes over numbers rows carry already (a disposal's number typed by
// hand, numbers of an earlier series, posted or not).
void TestStockDocs::numbersOfRowDocumentsAreOneSeriesPastThoseInUse()
{
    // Seeds scrap numbers 1, 2 (state '1') and 4, a scrap row whose number is not all digits, and
    // transfer number 1.
    Fixture f;
    const QString year = today().left(4);
    f.exec(QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, BFDBZ0) values (901, :N1, '2')"),
           {{QStringLiteral("N1"), year + "000001"}});
    f.exec(QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, BFDBZ0) values (902, :N2, '1')"),
           {{QStringLiteral("N2"), year + "000002"}});
    f.exec(QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, BFDBZ0) values (903, :N4, '2')"),
           {{QStringLiteral("N4"), year + "000004"}});
    f.exec(QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, BFDBZ0) values (904, :X, '2')"),
           {{QStringLiteral("X"), year + "00000x"}});
    f.exec(QStringLiteral("insert into SB_DB0000 (DBID00, DBDH00, DBDBZ0) values (901, :N1, '2')"),
           {{QStringLiteral("N1"), year + "000001"}});
    f.commit();
    const auto draw = [](Kind kind, int store, const char *param) {
        return StockDoc::drawDocumentNumber(kind, store, QLatin1String(param));
    };
    // Trace of the scrap series: 1 and 2 are taken, so the first draw, for store 202, is 3. Then 4
    // is taken, so the next, for store 201, is 5. The Y key draws from the same series and gets 6.
    // The row ending in x blocks nothing.
    QCOMPARE(draw(Kind::Scrapping, kOtherStore, "N"), year + "000003");
    QCOMPARE(draw(Kind::Scrapping, kStore, "N"), year + "000005");
    QCOMPARE(draw(Kind::Scrapping, kOtherStore, "Y"), year + "000006"); // the kind's own key too
    // The transfer table has a series of its own: 1 is taken, so the draws are 2 and then 3,
    // whatever the store or key.
    QCOMPARE(draw(Kind::Transfer, kStore, "N"), year + "000002");
    QCOMPARE(draw(Kind::Transfer, kOtherStore, "Y"), year + "000003");
    // a number taken after it was passed over is no number drawn again
    f.exec(QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, BFDBZ0) values (905, :N7, '2')"),
           {{QStringLiteral("N7"), year + "000007"}});
    f.commit();
    // The series stood at 6 and 7 was written by hand, so the draw passes to 8.
    QCOMPARE(draw(Kind::Scrapping, kStore, "N"), year + "000008");
    // documents of a header count per store room as before
    QCOMPARE(draw(Kind::Receipt, kOtherStore, "N"), year + "000001");
}

// isStore reads the store list, so 201 counts and ward 301 does not. The warning text differs per
// kind.
void TestStockDocs::storeRule()
{
    Fixture f;
    QVERIFY(StockDoc::isStore(kStore));
    QVERIFY(!StockDoc::isStore(kWard));
    QCOMPARE(StockDoc::notAStoreWarning(Kind::Receipt),
             QStringLiteral("所在部门不是仓库，无法进行入库处理！"));
    QCOMPARE(StockDoc::notAStoreWarning(Kind::Issue), QStringLiteral("所在部门不是仓库，无法进行出库处理！"));
    QCOMPARE(StockDoc::notAStoreWarning(Kind::ExternalTransfer),
             QStringLiteral("所在部门不是仓库，无法进行退货处理！"));
}

void TestStockDocs::ownOpenDocuments()
{
    Fixture f;
    // Four documents of kStore entered by kKeeper; two of them are then set to status '0'.
    f.newDocument(Kind::Receipt);
    const qint64 pending = f.newDocument(Kind::Receipt);
    const qint64 issue = f.newDocument(Kind::Issue);
    const qint64 pendingIssue = f.newDocument(Kind::Issue);
    ExecSQLText(QStringLiteral("update SB_RCK000 set SHBZ00='0' where RCKID0 in (:A,:B)"),
                {{QStringLiteral("A"), pending}, {QStringLiteral("B"), pendingIssue}});
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(f.status(issue), QStringLiteral("1")); // the table's default
    const QVariantHash mine{{QStringLiteral("CKBH00"), kStore}, {QStringLiteral("LRR000"), kKeeper}};
    // The receipt query counts both receipts, with status '1' and '0', because '0' is open for a
    // receipt; it is bound by CKBH00 and LRR000.
    QCOMPARE(f.count(QStringLiteral("select count(*) from (") + StockDoc::ownOpenDocumentsSql(Kind::Receipt) +
                         QStringLiteral(") x"),
                     mine),
             2);
    // For issues the '1' document is returned and the '0' one is left out, because '0' is not open
    // for an issue.
    QCOMPARE(f.value(QStringLiteral("select RCKID0 from (") + StockDoc::ownOpenDocumentsSql(Kind::Issue) +
                         QStringLiteral(") x"),
                     mine)
                 .toLongLong(),
             issue);
    // Documents are filtered by the entering user, so the receiver sees none of the keeper's.
    QCOMPARE(f.count(QStringLiteral("select count(*) from (") + StockDoc::ownOpenDocumentsSql(Kind::Receipt) +
                         QStringLiteral(") x"),
                     {{QStringLiteral("CKBH00"), kStore}, {QStringLiteral("LRR000"), kReceiver}}),
             0);
}

void TestStockDocs::stampIsIdempotent()
{
    Fixture f;
    const qint64 id = f.postedReceipt();
    const qint64 open = f.newDocument(Kind::Receipt);
    // The first stamp reports 1 row and writes date, time and user; the date part is the server's
    // today.
    QCOMPARE(StockDoc::stampDocument(Kind::Receipt, id, kKeeper), 1);
    const QString stamped =
        f.value(QStringLiteral("select QRRQ00||QRSJ00||QRR000 from SB_RCK000 where RCKID0=:ID"),
                {{QStringLiteral("ID"), id}})
            .toString();
    QCOMPARE(stamped.left(8), today());
    // A second stamp by another user reports 0 and leaves all three fields as first written.
    QCOMPARE(StockDoc::stampDocument(Kind::Receipt, id, kReceiver), 0);
    QCOMPARE(f.value(QStringLiteral("select QRRQ00||QRSJ00||QRR000 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}})
                 .toString(),
             stamped);
    // An entered document is not stamped: the call reports 0 and QRRQ00 stays null.
    QCOMPARE(StockDoc::stampDocument(Kind::Receipt, open, kKeeper), 0); // not posted
    QVERIFY(f.value(QStringLiteral("select QRRQ00 from SB_RCK000 where RCKID0=:ID"),
                    {{QStringLiteral("ID"), open}})
                .isNull());
}

void TestStockDocs::postingReceiptCreatesRecordsInStore()
{
    Fixture f;
    const qint64 id = f.postedReceipt();
    // Status '2', the server's date as RZRQ00, and poster/store/JDBZ read back as 1001/201/1.
    QCOMPARE(f.status(id), QStringLiteral("2"));
    QCOMPARE(
        f.value(QStringLiteral("select RZRQ00 from SB_RCK000 where RCKID0=:ID"), {{QStringLiteral("ID"), id}})
            .toString(),
        today());
    QCOMPARE(
        f.value(QStringLiteral("select SHR000||'/'||SHKS00||'/'||JDBZ00 from SB_RCK000 where RCKID0=:ID"),
                {{QStringLiteral("ID"), id}})
            .toString(),
        QStringLiteral("1001/201/1"));
    // postReceipt commits its own work, so the shared connection is out of a transaction
    // afterwards.
    QVERIFY(!f.db().inTransaction()); // committed

    // 2 + 1 units of monitors and one record for the land
    QCOMPARE(f.recordsOf(id), 4);
    // All four records hold one unit each, stand in store 201 with KCBZ00 '1' and XQBZ00 '2', and
    // have no owning department.
    QCOMPARE(f.count(QStringLiteral(
                         "select count(*) from SB_DA0000 where RCKID0=:ID and KCBZ00='1' and XQBZ00='2' "
                         "and CFDD00=201 and CKBH00=201 and SSBM00 is null and SL0000=1 and JDBZ00='1'"),
                     {{QStringLiteral("ID"), id}}),
             4);
    Query cards(&f.db());
    cards.SetSQL(
        QStringLiteral("select DAH000, DJ0000, YZ0000, GHDWID, CGR000, BGR000, RKRQ00 from SB_DA0000 "
                       "where RCKID0=:ID order by DAH000"));
    cards.setParam(QStringLiteral("ID"), id);
    cards.Open();
    QStringList numbers;
    // For every record the price equals the value, the supplier id is 1, and the keeper and entry
    // date are stamped; sorted by card number, the land record comes first.
    for (cards.First(); !cards.Eof(); cards.Next()) {
        numbers << cards.FieldByName(QStringLiteral("DAH000")).AsString();
        QCOMPARE(cards.FieldByName(QStringLiteral("DJ0000")).AsFloat(),
                 cards.FieldByName(QStringLiteral("YZ0000")).AsFloat());
        QCOMPARE(cards.FieldByName(QStringLiteral("GHDWID")).AsInteger(), 1);
        QCOMPARE(cards.FieldByName(QStringLiteral("BGR000")).AsInteger(), kKeeper);
        QCOMPARE(cards.FieldByName(QStringLiteral("RKRQ00")).AsString(), today());
    }
    QCOMPARE(numbers, (QStringList{"010100010001", "020100010001", "020100010002", "020100010003"}));

    // each record of the first line carries the lead, one per main item
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00 f, SB_DA0000 d where f.DAXXID=d.DAXXID "
                                    "and d.RCKID0=:ID and f.SBMC00='导联线' and f.SL0000=1 and f.ZJE000=100 "
                                    "and f.XLH000=1"),
                     {{QStringLiteral("ID"), id}}),
             2);
    // The whole table holds only two accessory rows, so the single monitor and the land record
    // carry none.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00")), 2);

    // the detail view: each main item followed by its accessories
    Query detail(&f.db());
    // ZFBZ00 1 marks a main item and 2 an accessory; ordering by line and then flag puts each
    // accessory right after its main item.
    detail.SetSQL(
        QStringLiteral("select ZFBZ00, ZWPM00, RZRQ00, RCLXMC from vw_SB_RCKJFJ where RCKID0= :RCKID0 "
                       "order by RCMXID,ZFBZ00"));
    detail.setParam(QStringLiteral("RCKID0"), id);
    detail.Open();
    QStringList rows;
    for (detail.First(); !detail.Eof(); detail.Next())
        rows << detail.Fields(0).AsString() + detail.Fields(1).AsString();
    // The view lists lines, not records: the first line appears once with its lead, although it
    // made two records.
    QCOMPARE(rows, (QStringList{"1心电监护仪", "2导联线", "1心电监护仪", "1库房用地"}));
    // HJJE00 37000 is 2 × 12000 + 1 × 11000 + 2.5 × 800; the two leads' 200 are not in it. The
    // type name, store name and keeper name follow it in the concatenation.
    QCOMPARE(
        f.value(QStringLiteral("select HJJE00||RCLXMC||CKMC00||BGYXM0 from vw_SB_RCK000 where RCKID0=:ID"),
                {{QStringLiteral("ID"), id}})
            .toString(),
        QStringLiteral("37000采购入库设备库房张保管"));
}

void TestStockDocs::postingRefusals()
{
    Fixture f;
    const qint64 posted = f.postedReceipt();
    const qint64 empty = f.newDocument(Kind::Receipt);
    const qint64 fraction = f.receipt({{1001, 1.5, 100, {}}});
    const qint64 other = f.newDocument(Kind::Receipt, kOtherStore);
    // more units than an asset name has card numbers, and a quantity beyond 2^31 - 1 that a count of
    // records wrapped round to none
    const qint64 tooMany = f.receipt({{1001, 10000, 100, {}}});
    // 2147483648 is one past the largest 32-bit int; the expected refusal quotes it in full.
    const qint64 beyond = f.receipt({{1001, 2147483648.0, 1, {}}});
    struct Case
    {
        qint64 id;
        int store;
        QString message;
    };
    // A missing id gets the same message as a posted one. The store case is refused because the
    // document's store differs from the posting store.
    const QList<Case> cases{
        {posted, kStore, "该入库单不存在或已审核！"},
        {999999, kStore, "该入库单不存在或已审核！"},
        {empty, kStore, "该入库单没有明细，不能审核！"},
        {fraction, kStore, "资产“心电监护仪”的数量必须是大于0的整数，不能审核！"},
        {other, kStore, "该入库单不是本库房的单据，不能审核！"},
        {tooMany, kStore,
         "资产“心电监护仪”的数量[10000]超出了卡片号的编号范围（每种资产最多9999张卡片），"
         "不能审核！"},
        {beyond, kStore,
         "资产“心电监护仪”的数量[2147483648]超出了卡片号的编号范围（每种资产最多9999张卡片），"
         "不能审核！"}};
    // Each posting must throw DbError with exactly the case's message; one that goes through fails
    // the test.
    for (const Case &c : cases) {
        try {
            StockDoc::postReceipt(c.id, kKeeper, c.store);
            QFAIL("posted");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), c.message);
        }
        // Each refusal rolls back and leaves no transaction open, so the next case starts clean.
        QVERIFY(!f.db().inTransaction());
    }
    // The refused receipts keep status '1', and the table holds only the first receipt's four
    // records.
    for (const qint64 refused : {fraction, tooMany, beyond})
        QCOMPARE(f.status(refused), QStringLiteral("1"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000")), 4);
}

void TestStockDocs::issuingMovesCardsToTheDepartment()
{
    Fixture f;
    const qint64 receipt = f.postedReceipt();
    const qint64 issue = f.issue({"020100010001", "020100010002"});
    // postIssue reports a refusal as returned text and success as an empty string, whereas
    // postReceipt throws.
    QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.status(issue), QStringLiteral("2"));
    // Issued cards: KCBZ00 '3' and XQBZ00 '1', owned by and standing at 301, CKBH00 still 201, in
    // use (SYZT00 '2'), with today as issue and start date.
    QCOMPARE(f.count(QStringLiteral(
                         "select count(*) from SB_DA0000 where KCBZ00='3' and XQBZ00='1' and SSBM00=301 "
                         "and CFDD00=301 and CKBH00=201 and KSSYSL=1 and SYZT00='2' and CKRQ00=:D "
                         "and QYRQ00=:D"),
                     {{QStringLiteral("D"), today()}}),
             2);
    // Each issued card gets one active row for 301 at 100 % of its value.
    QCOMPARE(
        f.count(QStringLiteral("select count(*) from SB_SYKS00 s, SB_DA0000 d where s.DAXXID=d.DAXXID "
                               "and s.BMBH00=301 and s.SYBFB0=100 and s.FTJE00=d.YZ0000 and s.SYZT00='Y'")),
        2);
    // The receipt's other two records, the third monitor and the land, stay in store.
    QCOMPARE(f.count(QStringLiteral(
                         "select count(*) from SB_DA0000 where RCKID0=:ID and KCBZ00='1' and CFDD00=201"),
                     {{QStringLiteral("ID"), receipt}}),
             2);
}

void TestStockDocs::issueRefusesCardsNotInThisStore()
{
    Fixture f;
    f.postedReceipt();
    const qint64 first = f.issue({"020100010001"});
    QCOMPARE(StockDoc::postIssue(first, kKeeper, kStore), QString());
    // issued already, on another document
    const qint64 again = f.issue({"020100010002", "020100010001"});
    // The first line, card 0002, is in store, yet the refusal names 0001 and the whole issue is
    // refused: the status stays '1' and only one card is out.
    QCOMPARE(StockDoc::postIssue(again, kKeeper, kStore),
             QStringLiteral("卡片号020100010001不在库，不能出库"));
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.status(again), QStringLiteral("1"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where KCBZ00='3'")), 1);
    // a card of this store on an issue of another store
    const qint64 foreign = f.issue({"020100010003"}, kOtherStore);
    // A card of 201, on a 202 issue posted by 202, is not in that store.
    QCOMPARE(StockDoc::postIssue(foreign, kKeeper, kOtherStore),
             QStringLiteral("卡片号020100010003不在库，不能出库"));
    // Posted by 201, the same issue is refused as the document of another store.
    QCOMPARE(StockDoc::postIssue(foreign, kKeeper, kStore), QStringLiteral("该出库单不是本库房的单据"));
    // An issue already posted is refused as missing or posted, and only the first posting made a
    // use row.
    QCOMPARE(StockDoc::postIssue(first, kKeeper, kStore), QStringLiteral("该出库单不存在或已审核"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00")), 1);
}

void TestStockDocs::cancelPaths()
{
    Fixture f;
    const qint64 receipt = f.postedReceipt();
    const qint64 issue = f.issue({"020100010001"});
    QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    // The receipt is stamped too, so its cancel below must also clear the stamp.
    StockDoc::stampDocument(Kind::Receipt, receipt, kKeeper);

    // Returns the DbError message of a refused cancel, or an empty string when the cancel went
    // through.
    auto refused = [&](Kind kind, qint64 id) {
        try {
            StockDoc::cancelPosting(kind, id, kKeeper);
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    };
    // a card of the receipt is in use
    QCOMPARE(refused(Kind::Receipt, receipt), QStringLiteral("该入库单的资产已出库或已变动，不能取消审核！"));
    // The refused cancel leaves the receipt posted.
    QCOMPARE(f.status(receipt), QStringLiteral("2"));

    // the issue goes back: the card is in store again, its use ended
    QCOMPARE(refused(Kind::Issue, issue), QString());
    QCOMPARE(f.status(issue), QStringLiteral("1"));
    // The card is back as it was after the receipt: in store at 201, with no department and no
    // start or issue date.
    QCOMPARE(
        f.count(QStringLiteral("select count(*) from SB_DA0000 where DAH000='020100010001' and KCBZ00='1' "
                               "and XQBZ00='2' and CFDD00=201 and SSBM00 is null and QYRQ00 is null "
                               "and CKRQ00 is null")),
        1);
    // The use row the issue made is ended, so no active row remains.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00 where SYZT00='Y'")), 0);
    // A second cancel finds the issue entered and is refused.
    QCOMPARE(refused(Kind::Issue, issue), QStringLiteral("该出库单不存在或未审核，不能取消审核！"));

    // the open issue still names the card
    QCOMPARE(refused(Kind::Receipt, receipt), QStringLiteral("该入库单的资产已出库或已变动，不能取消审核！"));
    // The entered issue's line still names the card and holds the receipt's cancel back; deleting
    // that document's lines releases it.
    ExecSQLText(QStringLiteral("delete from SB_RCKMX0 where RCKID0=:ID"), {{QStringLiteral("ID"), issue}});
    ExecSQLText(QStringLiteral("Commit"));

    QCOMPARE(refused(Kind::Receipt, receipt), QString());
    QCOMPARE(f.status(receipt), QStringLiteral("1"));
    // After the cancel the poster and store ids are null, so their nvl sum is 0, and RZRQ00,
    // QRRQ00 and QRR000 must add nothing, leaving "0".
    QVERIFY(
        f.value(QStringLiteral("select nvl(SHR000,0)+nvl(SHKS00,0)||RZRQ00||QRRQ00||QRR000 from SB_RCK000 "
                               "where RCKID0=:ID"),
                {{QStringLiteral("ID"), receipt}})
            .toString() == QLatin1String("0"));
    // The records are voided (KCBZ00 '5', SFYX00 'G') rather than deleted, so all four still
    // exist.
    QCOMPARE(f.recordsOf(receipt), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where KCBZ00='5' and SFYX00='G'")), 4);
    // A cancelled receipt is no longer posted, so a second cancel is refused.
    QCOMPARE(refused(Kind::Receipt, receipt), QStringLiteral("该入库单不存在或未审核，不能取消审核！"));

    // posted again: new records with new card numbers
    StockDoc::postReceipt(receipt, kKeeper, kStore);
    // The repost draws new numbers: 0001 to 0003 stay on the voided records, so the first new
    // monitor is 0004.
    QCOMPARE(f.recordsOf(receipt), 4);
    QCOMPARE(
        f.count(QStringLiteral("select count(*) from SB_DA0000 where DAH000='020100010004' and SFYX00='Y'")),
        1);
}

// A transfer hands on the out department's share alone: into the in department's own share where
// it holds one, as a row of its own where not; the other departments keep theirs. Its cancel puts
// back every row as it was, and each asset where it stood, also where that was not its department;
// it is refused while the in department's use was registered anew since.
void TestStockDocs::transferOfSharedAssetsMovesTheOutShareOnly()
{
    Fixture f;
    f.postedReceipt();
    const QStringList cards{QStringLiteral("020100010001"), QStringLiteral("020100010002")};
    QCOMPARE(StockDoc::postIssue(f.issue(cards), kKeeper, kStore), QString());
    // Card 0001 is split 60 % at 301 and 40 % at 302; card 0002 70 % at 301 and 30 % at 303.
    f.share(cards[0], 60, 302);
    f.share(cards[1], 70, 303);
    // Card 0002 is made to stand at 303 while 301 owns it, so the transfer and its cancel must
    // move and restore CFDD00 apart from SSBM00.
    f.exec(QStringLiteral("update SB_DA0000 set CFDD00=303 where DAH000=:C"),
           {{QStringLiteral("C"), cards[1]}});
    f.commit();
    // Value in cents: 12000.00 gives 1200000. seventy rounds 70 % to the cent, as the share SQL's
    // round does, giving 840000.
    const qint64 value = Money::toCents(f.value(
        QStringLiteral("select YZ0000 from SB_DA0000 where DAH000=:C"), {{QStringLiteral("C"), cards[0]}}));
    const qint64 seventy = Money::toCents(Money::round(Money::fromCents(value) * 0.7));
    // Snapshots of every use row and of where the cards stand, for comparison after the cancel.
    const QStringList entered = f.useRows(false);
    const QStringList stood = f.standing();
    QCOMPARE(stood, (QStringList{cards[0] + ":301:301", cards[1] + ":301:303"}));

    f.transfer(QStringLiteral("DB0001"), cards, 302);
    StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
    // Card 0001: 302 already held 40 %, so 301's 60 % joins it in one 100 % row at the full value.
    // Card 0002: 302 held nothing, so 301's 70 % becomes a 302 row, and 303 keeps 30 % at value
    // minus seventy, 360000.
    QCOMPARE(f.useRows(true),
             (QStringList{QStringLiteral("%1:302:100:%2").arg(cards[0]).arg(value),
                          QStringLiteral("%1:302:70:%2").arg(cards[1]).arg(seventy),
                          QStringLiteral("%1:303:30:%2").arg(cards[1]).arg(value - seventy)}));
    // Both cards now stand at and belong to 302, including 0002, which stood at 303.
    QCOMPARE(f.standing(), (QStringList{cards[0] + ":302:302", cards[1] + ":302:302"}));

    // while the in department's use of the first card is registered anew at 30 %, the cancel is
    // refused whole
    const QString share = QStringLiteral("update SB_SYKS00 set SYBFB0=:P where SYZT00='Y' and BMBH00=302 "
                                         "and DAXXID=(select DAXXID from SB_DA0000 where DAH000=:C)");
    // 302's active share of card 0001 is changed to 30 % after the transfer.
    f.exec(share, {{QStringLiteral("P"), 30}, {QStringLiteral("C"), cards[0]}});
    f.commit();
    const QStringList changed = f.useRows(false);
    try {
        StockDoc::cancelPosting(Kind::Transfer, QStringLiteral("DB0001"), kKeeper);
        QFAIL("the cancel went through");
    } catch (const DbError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("卡片号%1的使用科室在调拨后已重新登记，不能取消审核！").arg(cards[0]));
    }
    // The refused cancel changes no use row and no card position.
    QCOMPARE(f.useRows(false), changed);
    QCOMPARE(f.standing(), (QStringList{cards[0] + ":302:302", cards[1] + ":302:302"}));
    // Back at 100 %, the cancel is allowed.
    f.exec(share, {{QStringLiteral("P"), 100}, {QStringLiteral("C"), cards[0]}});
    f.commit();

    StockDoc::cancelPosting(Kind::Transfer, QStringLiteral("DB0001"), kKeeper);
    // The cancel restores every use row, ended ones included, and puts 0002 back at 303, where it
    // stood.
    QCOMPARE(f.useRows(false), entered);
    QCOMPARE(f.standing(), stood);
    // and posted again, the same
    StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
    // The repost yields three active rows again.
    QCOMPARE(f.useRows(true).size(), 3);
}

void TestStockDocs::cancelIssueRefusedOnceCardsMovedOn()
{
    Fixture f;
    f.postedReceipt();
    const qint64 issue = f.issue({"020100010001"});
    QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    // a later document (a return to store being entered) names the card
    const qint64 later = f.newDocument(Kind::ReturnToStore);
    // A line of the later, still entered document names the card with CXBZ00 'Z'; the cancel below
    // is expected to be refused because of it.
    ExecSQLText(QStringLiteral(
                    "insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,CXBZ00) select "
                    "SQ_SB_RCKMX0_MXID00.NEXTVAL,:ID,DAXXID,'Z' from SB_DA0000 where DAH000='020100010001'"),
                {{QStringLiteral("ID"), later}});
    ExecSQLText(QStringLiteral("Commit"));
    try {
        StockDoc::cancelPosting(Kind::Issue, issue, kKeeper);
        QFAIL("cancelled");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("该出库单的资产已退库或已变动，不能取消审核！"));
    }
    // The refusal leaves the issue posted and the card out.
    QCOMPARE(f.status(issue), QStringLiteral("2"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where KCBZ00='3'")), 1);
    // an entered return to store has no posting to cancel
    try {
        // Cancelling an entered return is refused because it is not posted.
        StockDoc::cancelPosting(Kind::ReturnToStore, later, kKeeper);
        QFAIL("cancelled");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("该退库单不存在或未审核，不能取消审核！"));
    }
}

// A card changed in store carries the issue stamps of the card it replaced: the issue keeps them on
// its line and its cancel gives them back. A line posted before the stamps were kept has none: the
// card then takes those of its latest other posted issue (here none).
void TestStockDocs::cancelIssueGivesBackTheStampsKept()
{
    // Each mode runs on a fresh Fixture of its own, so the first mode's postings do not reach the
    // second.
    for (const bool keptOnLine : {true, false}) {
        Fixture f;
        f.postedReceipt();
        // Gives card 0001 issue stamps and XQBZ00 '1' while it is still in store; these are the
        // stamps the issue is to keep.
        ExecSQLText(QStringLiteral("update SB_DA0000 set CKRQ00='20241203', CKSJ00='10:15:00', XQBZ00='1' "
                                   "where DAH000='020100010001'"));
        ExecSQLText(QStringLiteral("Commit"));
        // the fixture's receipt holds accessories the register does not count: the books stand as
        // they did before the issue
        const QStringList before = RegisterInvariants::check(f.db());
        // The report is taken before the issue and compared as it is, since the receipt's
        // accessories may already appear in it.
        const qint64 issue = f.issue({"020100010001"});
        QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
        // Without kept stamps, the line's YCKRQ0, YCKSJ0 and YXQBZ0 are cleared after posting.
        if (!keptOnLine) {
            ExecSQLText(QStringLiteral("update SB_RCKMX0 set YCKRQ0=null, YCKSJ0=null, YXQBZ0=null "
                                       "where RCKID0=:ID"),
                        {{QStringLiteral("ID"), issue}});
            ExecSQLText(QStringLiteral("Commit"));
        }
        StockDoc::cancelPosting(Kind::Issue, issue, kKeeper);
        // With kept stamps the cancel restores 20241203, 10:15:00 and '1'. Without them there is
        // no other posted issue, so the card ends with no dates and XQBZ00 '2'.
        QCOMPARE(f.value(QStringLiteral("select nvl(CKRQ00,'-')||' '||nvl(CKSJ00,'-')||' '||nvl(XQBZ00,'-') "
                                        "from SB_DA0000 where DAH000='020100010001'"))
                     .toString(),
                 keptOnLine ? QStringLiteral("20241203 10:15:00 1") : QStringLiteral("- - 2"));
        // After the cancel, no line keeps YXQBZ0.
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where YXQBZ0 is not null")), 0);
        QCOMPARE(RegisterInvariants::check(f.db()), before);
    }
}

// The issue's cancel takes away the using-department rows its posting added: the cards' rows, and
// the register, are as they were before the posting, also for a card that was in use before
// (ended rows of an earlier issue and return stay as they were).
void TestStockDocs::cancelIssueLeavesTheUsingDepartmentsAsBefore()
{
    Fixture f;
    f.postedReceipt();
    const QStringList cards{QStringLiteral("020100010001"), QStringLiteral("020100010002")};
    // DAXXIDs of both cards, for the RegisterInvariants::recordRows snapshots.
    QList<qint64> records;
    for (const QString &card : cards)
        records << f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                           {{QStringLiteral("C"), card}})
                       .toLongLong();
    // the second card was in use once: issued and returned to store
    const qint64 earlier = f.issue({cards.last()});
    // Card 0002 is issued and then returned, leaving one ended use row that must survive the later
    // issue and cancel.
    QCOMPARE(StockDoc::postIssue(earlier, kKeeper, kStore), QString());
    const qint64 back = f.newDocument(Kind::ReturnToStore);
    // The return's line reverses the issue line: quantity −1, amount minus the price, and CXMXID
    // pointing at the issue line it takes back.
    f.exec(QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,ZJE000,"
                          "CXBZ00,CXMXID) select SQ_SB_RCKMX0_MXID00.nextval,:ID,m.DAXXID,m.SBID00,m.ZWPM00,"
                          "-1,m.DJ0000,-m.DJ0000,'-',m.RCMXID from SB_RCKMX0 m where m.RCKID0=:ISSUE"),
           {{QStringLiteral("ID"), back}, {QStringLiteral("ISSUE"), earlier}});
    f.commit();
    QCOMPARE(StockDoc::postReturn(Kind::ReturnToStore, back, kKeeper, kStore), QString());
    // Only the ended row of the earlier issue remains.
    QCOMPARE(f.useRows(false).size(), 1);

    const QStringList books = RegisterInvariants::check(f.db());
    // Snapshot of both records' rows before the second issue.
    const RegisterInvariants::Snapshot before = RegisterInvariants::recordRows(f.db(), records);
    const qint64 issue = f.issue(cards);
    QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    // Both cards are active at 301 at 100 % and 12000.00, shown as 1200000 cents.
    QCOMPARE(f.useRows(true), QStringList({QStringLiteral("020100010001:301:100:1200000"),
                                           QStringLiteral("020100010002:301:100:1200000")}));
    StockDoc::cancelPosting(Kind::Issue, issue, kKeeper);

    // An empty list from compare means every record row is as it was before the issue.
    QCOMPARE(RegisterInvariants::compare(before, RegisterInvariants::recordRows(f.db(), records),
                                         QStringLiteral("cancel")),
             QStringList());
    // The cancel removes the rows its posting added and leaves the earlier ended row.
    QCOMPARE(f.useRows(false).size(), 1);
    QCOMPARE(RegisterInvariants::check(f.db()), books);
}

// One line of two units with three accessories each at 10.50; the procedure is called directly on
// the line id with a new quantity.
void TestStockDocs::accessoriesFollowQuantity()
{
    Fixture f;
    const qint64 id = f.receipt({{1001, 2, 12000, {{1002, 3, 10.5}}}});
    const QVariant line = f.value(QStringLiteral("select RCMXID from SB_RCKMX0 where RCKID0=:ID"),
                                  {{QStringLiteral("ID"), id}});
    StoredProc proc(&f.db(), QStringLiteral("SP_SB_GXRCKFJ0"));
    proc.setParam(QStringLiteral("AS_RCMXID"), line);
    proc.setParam(QStringLiteral("AS_SL0000"), 5);
    // Trace: 5 units × 3 accessories gives SL0000 15 and amount 15 × 10.5 = 157.5, while DJSL00
    // keeps the per-unit 3.
    proc.ExecProc();
    QCOMPARE(f.value(QStringLiteral("select SL0000||'/'||ZJE000||'/'||DJSL00 from SB_RCKFJ0 where RCMXID=:L"),
                     {{QStringLiteral("L"), line}})
                 .toString(),
             QStringLiteral("15/157.5/3"));
    ExecSQLText(QStringLiteral("RollBack"));
}

void TestStockDocs::cardNumberFunction()
{
    Fixture f;
    // Each call draws the next four-digit serial after the eight-digit code: first 0001, then
    // 0002.
    QCOMPARE(f.value(QStringLiteral(" select  SP_SB_GetKPH000('02010001') KPH000  from  dual ")).toString(),
             QStringLiteral("020100010001"));
    QCOMPARE(f.value(QStringLiteral(" select  SP_SB_GetKPH000('02010001') KPH000  from  dual ")).toString(),
             QStringLiteral("020100010002"));
    // a number already on a record is skipped
    ExecSQLText(QStringLiteral("insert into SB_DA0000 (DAXXID, DAH000) values (1, '020100010003')"));
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(f.value(QStringLiteral(" select  SP_SB_GetKPH000('02010001') KPH000  from  dual ")).toString(),
             QStringLiteral("020100010004"));
    // A 17-character code is refused with DbError.
    QVERIFY_THROWS_EXCEPTION(
        DbError, f.value(QStringLiteral("select SP_SB_GetKPH000('12345678901234567') from dual")));
}

// A line of many units takes its card numbers in one go, yet as one by one: in the order of the
// records, past numbers entered by hand, and never past the last four-digit number.
// Lines of two asset names taking turns: each line's records carry the next numbers of its own
// code in the lines' order, and only their own line's accessories.
void TestStockDocs::postingNumbersLinesInTheirOrderAcrossCodes()
{
    // The lines alternate codes: monitors, then land, then monitors again.
    Fixture f;
    const qint64 id = f.receipt({{1001, 2, 12000, {{1002, 1, 100}}},
                                 {1003, 2.5, 800},
                                 {1001, 2, 11000, {{1002, 2, 50}, {1002, 1, 30}}}});
    StockDoc::postReceipt(id, kKeeper, kStore);
    Query records(&f.db());
    // Per record: card number, price, accessory count and accessory total, ordered by DAXXID,
    // which follows creation.
    records.SetSQL(
        QStringLiteral("select d.DAH000, d.DJ0000, (select count(*) from SB_DAFJ00 a where a.DAXXID = "
                       "d.DAXXID) N, (select sum(a.ZJE000) from SB_DAFJ00 a where a.DAXXID = "
                       "d.DAXXID) TOTAL from SB_DA0000 d where d.RCKID0 = :ID order by d.DAXXID"));
    records.setParam(QStringLiteral("ID"), id);
    records.Open();
    QStringList lines;
    for (records.First(); !records.Eof(); records.Next())
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(records.FieldByName(QStringLiteral("DAH000")).AsString())
                     .arg(records.FieldByName(QStringLiteral("DJ0000")).AsFloat())
                     .arg(records.FieldByName(QStringLiteral("N")).AsInteger())
                     .arg(records.FieldByName(QStringLiteral("TOTAL")).AsFloat());
    // Trace: the first line's monitors take 0001 and 0002 with one 100 lead each. The land line
    // makes one record priced 2.5 × 800 = 2000 with no accessories. The third line's monitors go
    // on at 0003 and 0004, each with two accessories totalling 2 × 50 + 30 = 130.
    QCOMPARE(lines,
             (QStringList{"020100010001 12000 1 100", "020100010002 12000 1 100", "010100010001 2000 0 0",
                          "020100010003 11000 2 130", "020100010004 11000 2 130"}));
    ExecSQLText(QStringLiteral("RollBack"));
}

void TestStockDocs::areaLinePostsItsWholeAmount_data()
{
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("price");
    // Funds per unit of area, bound to DJCZZJ, DJKJXM and DJQTZJ; an empty list leaves the line's
    // funds unset.
    QTest::addColumn<QList<double>>("funds"); // per unit of area; none: no price split
    // the record's value, 财政资金, 科教项目 and 其他资金 in cents
    QTest::addColumn<QList<qint64>>("record");
    QTest::addColumn<QString>("areaText");
    // 120.5 × 3000 = 361500.00, which is 36150000 cents, all of it in the last column.
    QTest::newRow("120.5 m² at 3,000")
        << 120.5 << 3000.0 << QList<double>{} << QList<qint64>{36150000, 0, 0, 36150000} << "120.5";
    // Funds times area: 1000 gives 120500.00 and 500 gives 60250.00; the last column is 361500 −
    // 120500 − 60250 = 180750.00.
    QTest::newRow("funds times the area") << 120.5 << 3000.0 << QList<double>{1000, 500, 1500}
                                          << QList<qint64>{36150000, 12050000, 6025000, 18075000} << "120.5";
    // each fund times the area is rounded to the cent; other funds take what the others leave
    QTest::newRow("other funds balance") << 120.4 << 600.06 << QList<double>{200.02, 200.02, 200.02}
                                         << QList<qint64>{7224722, 2408241, 2408241, 2408240} << "120.4";
    // Above: 120.4 × 600.06 = 72247.224, so 7224722 cents; each of the first two funds is 200.02 ×
    // 120.4 = 24082.408, so 2408241; the last column takes 7224722 − 2 × 2408241 = 2408240, one
    // cent below its own product. Here 80 is written as "80" in FJZD01.
    QTest::newRow("a whole area") << 80.0 << 2500.0 << QList<double>{}
                                  << QList<qint64>{20000000, 0, 0, 20000000} << "80";
    // an area of more square metres than an asset name has card numbers is still one record
    QTest::newRow("a large area") << 25000.0 << 100.0 << QList<double>{}
                                  << QList<qint64>{250000000, 0, 0, 250000000} << "25000";
}

// A line of the area category (库房用地, category 1) posts one record of the whole line: quantity 1,
// the line's amount as its price, value and net value, its funds times the area, the area in
// FJZD01, the line's accessories whole; the change lines count it once at its value, a cancel voids
// it, and a return to the supplier takes its whole value off the books.
void TestStockDocs::areaLinePostsItsWholeAmount()
{
    QFETCH(double, area);
    QFETCH(double, price);
    QFETCH(QList<double>, funds);
    QFETCH(QList<qint64>, record);
    QFETCH(QString, areaText);
    Fixture f;
    // One land line with two accessories per unit of area.
    const qint64 id = f.receipt({{1003, area, price, {{1002, 2, 50}}}});
    // Funds are set on the line only when the row gives them, and committed before posting.
    if (!funds.isEmpty()) {
        f.exec(QStringLiteral("update SB_RCKMX0 set DJCZZJ=:A, DJKJXM=:B, DJQTZJ=:C where RCKID0=:ID"),
               {{QStringLiteral("A"), funds.at(0)},
                {QStringLiteral("B"), funds.at(1)},
                {QStringLiteral("C"), funds.at(2)},
                {QStringLiteral("ID"), id}});
        f.commit();
    }
    // Fails with the label and the broken invariants when RegisterInvariants reports any.
    const auto checked = [&f](const char *what) {
        const QStringList broken = RegisterInvariants::check(f.db());
        QVERIFY2(broken.isEmpty(),
                 qPrintable(QLatin1String(what) + QLatin1Char('\n') + broken.join(QLatin1Char('\n'))));
    };
    // DAXXIDs of a receipt's valid records; voided ones are left out, so after a cancel and repost
    // only the new record is returned.
    const auto recordOf = [&f](qint64 receipt) {
        return f.rows(QStringLiteral("select DAXXID from SB_DA0000 where RCKID0=:ID and SFYX00='Y'"),
                      {{QStringLiteral("ID"), receipt}});
    };

    StockDoc::postReceipt(id, kKeeper, kStore);
    QStringList made = recordOf(id);
    // Exactly one valid record for the whole line, whatever the area.
    QCOMPARE(made.size(), 1);
    Query card(&f.db());
    card.SetSQL(
        QStringLiteral("select SL0000, DJ0000, YZ0000, JZ0000, XBJE00, QTJFJE, ZCJE00, FJZD01, KCBZ00, "
                       "CFDD00 from SB_DA0000 where DAXXID=:ID"));
    card.setParam(QStringLiteral("ID"), made.first());
    card.Open();
    // Quantity 1; price, value and net value each carry the line's amount in cents.
    QCOMPARE(card.FieldByName(QStringLiteral("SL0000")).AsFloat(), 1.0);
    for (const char *column : {"DJ0000", "YZ0000", "JZ0000"})
        QCOMPARE(Money::toCents(card.FieldByName(QLatin1String(column)).Value()), record.at(0));
    // The three fund columns in cents, as the data rows trace them.
    QCOMPARE(Money::toCents(card.FieldByName(QStringLiteral("XBJE00")).Value()), record.at(1));
    QCOMPARE(Money::toCents(card.FieldByName(QStringLiteral("QTJFJE")).Value()), record.at(2));
    QCOMPARE(Money::toCents(card.FieldByName(QStringLiteral("ZCJE00")).Value()), record.at(3));
    // FJZD01 holds the area as text.
    QCOMPARE(card.FieldByName(QStringLiteral("FJZD01")).AsString(), areaText);
    QCOMPARE(card.FieldByName(QStringLiteral("KCBZ00")).AsString(), QStringLiteral("1"));
    QCOMPARE(card.FieldByName(QStringLiteral("CFDD00")).AsInteger(), kStore);
    // the record's accessories are the line's: two per unit of area
    QCOMPARE(Money::toCents(f.value(QStringLiteral("select SL0000 from SB_DAFJ00 where DAXXID=:ID"),
                                    {{QStringLiteral("ID"), made.first()}})),
             Money::toCents(2 * area));
    // the receipt's total, the record's value and the change lines of the store agree
    QCOMPARE(Money::toCents(f.value(QStringLiteral("select HJJE00 from vw_SB_RCK000 where RCKID0=:ID"),
                                    {{QStringLiteral("ID"), id}})),
             record.at(0));
    // Counts the record's change lines in VW_SB_GDZCMX, with quantity and amount in cents.
    const auto changeLines = [&f](const QString &asset) {
        Query lines(&f.db());
        lines.SetSQL(
            QStringLiteral("select count(*), sum(SL0000), sum(ZJE000) from VW_SB_GDZCMX where DAXXID=:ID"));
        lines.setParam(QStringLiteral("ID"), asset);
        lines.Open();
        return QList<qint64>{lines.value(0, 0).toLongLong(), Money::toCents(lines.value(0, 1)),
                             Money::toCents(lines.value(0, 2))};
    };
    // One change line: quantity 1 reads as 100 through toCents, and the amount equals the value.
    QCOMPARE(changeLines(made.first()), (QList<qint64>{1, 100, record.at(0)}));
    checked("posted");

    // the cancel voids the record and takes its line off the books; posted again, a new one
    StockDoc::cancelPosting(Kind::Receipt, id, kKeeper);
    QCOMPARE(f.status(id), QStringLiteral("1"));
    // The cancel voids the record in place under the same DAXXID.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where DAXXID=:ID and KCBZ00='5' and "
                                    "SFYX00='G'"),
                     {{QStringLiteral("ID"), made.first()}}),
             1);
    // The voided record's change line drops out of the view.
    QCOMPARE(changeLines(made.first()), (QList<qint64>{0, 0, 0}));
    checked("cancelled");
    StockDoc::postReceipt(id, kKeeper, kStore);
    // The repost makes a new record, which recordOf returns in place of the voided one.
    made = recordOf(id);
    QCOMPARE(made.size(), 1);
    checked("posted again");

    // returned to the supplier as the return window lays the line out (the card's quantity and
    // price reversed): the whole value leaves the store
    const qint64 back = f.newDocument(Kind::ReturnToSupplier);
    // The line is built from the card: quantity −1, amount −1 × price (minus the whole value), and
    // CXMXID set to the card's RCMXID.
    f.exec(QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,ZJE000,"
                          "CXBZ00,CXMXID) select SQ_SB_RCKMX0_MXID00.NEXTVAL,:RCKID0,DAXXID,SBID00,SBMC00,"
                          "-SL0000,DJ0000,-SL0000*DJ0000,'-',RCMXID from SB_DA0000 where DAXXID=:ID"),
           {{QStringLiteral("RCKID0"), back}, {QStringLiteral("ID"), made.first()}});
    f.commit();
    QCOMPARE(Money::toCents(f.value(QStringLiteral("select ZJE000 from SB_RCKMX0 where RCKID0=:ID"),
                                    {{QStringLiteral("ID"), back}})),
             -record.at(0));
    // Two change lines now, in and out, netting quantity and amount to zero.
    QCOMPARE(StockDoc::postReturn(Kind::ReturnToSupplier, back, kKeeper, kStore), QString());
    QCOMPARE(changeLines(made.first()), (QList<qint64>{2, 0, 0}));
    checked("returned");
}

void TestStockDocs::postingDrawsCardNumbersInOrderSkippingUsedOnes()
{
    Fixture f;
    // Numbers 0002 and 0004 are entered by hand before posting.
    ExecSQLText(QStringLiteral("insert into SB_DA0000 (DAXXID, DAH000) values (900001, '020100010002')"));
    ExecSQLText(QStringLiteral("insert into SB_DA0000 (DAXXID, DAH000) values (900002, '020100010004')"));
    ExecSQLText(QStringLiteral("Commit"));
    // Five monitors, each to take two accessories: 1 × 100 and 2 × 50.
    const qint64 id = f.receipt({{1001, 5, 12000, {{1002, 1, 100}, {1002, 2, 50}}}});
    StockDoc::postReceipt(id, kKeeper, kStore);
    Query records(&f.db());
    records.SetSQL(QStringLiteral("select DAXXID, DAH000 from SB_DA0000 where RCKID0=:ID order by DAXXID"));
    records.setParam(QStringLiteral("ID"), id);
    records.Open();
    QStringList cards;
    qint64 previous = 0;
    // DAXXIDs must rise record by record, so the card numbers can be read in record order.
    for (records.First(); !records.Eof(); records.Next()) {
        cards << records.FieldByName(QStringLiteral("DAH000")).AsString();
        QVERIFY(records.FieldByName(QStringLiteral("DAXXID")).AsInteger() > previous);
        previous = records.FieldByName(QStringLiteral("DAXXID")).AsInteger();
    }
    // Trace: 0001, skip 0002, 0003, skip 0004, then 0005, 0006 and 0007.
    QCOMPARE(cards,
             (QStringList{"020100010001", "020100010003", "020100010005", "020100010006", "020100010007"}));
    // each record its two accessories, numbered in their order, with their own ids
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00 f, SB_DA0000 d where f.DAXXID=d.DAXXID "
                                    "and d.RCKID0=:ID and ((f.XLH000=1 and f.ZJE000=100) or "
                                    "(f.XLH000=2 and f.ZJE000=100 and f.SL0000=2))"),
                     {{QStringLiteral("ID"), id}}),
             10);
    // Every accessory row has its own DAFJID.
    QCOMPARE(f.count(QStringLiteral("select count(distinct DAFJID) from SB_DAFJ00")), 10);
    // The function's next draw is 0008, right after the posting's last number.
    QCOMPARE(f.value(QStringLiteral(" select  SP_SB_GetKPH000('02010001') KPH000  from  dual ")).toString(),
             QStringLiteral("020100010008"));
    // Discards anything this connection still has open before the series is moved.
    ExecSQLText(QStringLiteral("RollBack"));

    // three units where two numbers are left: refused whole, nothing written
    if (f.db().isServer())
        f.value(QStringLiteral("select setval('sp_sb_getkph000$02010001', 9997) from dual"));
    else
        f.db().sequences().nextVals(QStringLiteral("SP_SB_GetKPH000$02010001"), 9997 - 8);
    // The series has been advanced so that its next values are 9998 and 9999 (on the embedded
    // engine by 9997 − 8, as 8 was the last draw), which leaves two numbers for three units.
    const qint64 tooMany = f.receipt({{1001, 3, 12000, {{1002, 1, 100}}}});
    try {
        StockDoc::postReceipt(tooMany, kKeeper, kStore);
        QFAIL("posted");
    } catch (const DbError &e) {
        // Only the text "used up" is checked in the message.
        QVERIFY2(e.message().contains(QStringLiteral("used up")), qPrintable(e.message()));
    }
    // Refused whole: the receipt stays entered with no records, and the accessory table still
    // holds the ten earlier rows.
    QCOMPARE(f.status(tooMany), QStringLiteral("1"));
    QCOMPARE(f.recordsOf(tooMany), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00")), 10);
}

void TestStockDocs::secondWorkstationCannotPostTwice()
{
    Fixture f;
    const qint64 receipt = f.receipt({{1001, 3, 12000, {{1002, 1, 100}}}});
    // A second connection, standing for another workstation.
    auto second = f.openSecond();
    // both workstations list the receipt as open
    QCOMPARE(f.value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), receipt}}, second.get())
                 .toString(),
             QStringLiteral("1"));

    // The first workstation posts and commits.
    StockDoc::postReceipt(receipt, kKeeper, kStore);

    // The second connection calls the posting procedure directly with string parameters and is
    // refused, because the receipt is now posted.
    StoredProc post(second.get(), QStringLiteral("SP_SB_RKDSHRZ"));
    post.setParam(QStringLiteral("AS_RCKID0"), QString::number(receipt));
    post.setParam(QStringLiteral("AS_LRR000"), QStringLiteral("2001"));
    post.setParam(QStringLiteral("AS_DLKS00"), QString::number(kStore));
    try {
        post.ExecProc();
        QFAIL("posted twice");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("该入库单不存在或已审核！"));
    }
    // Rolls back whatever the second connection's refused call left open.
    second->exec(QStringLiteral("RollBack"));
    // Only the first posting's three records and three accessories exist, and SHR000 names the
    // first poster.
    QCOMPARE(f.recordsOf(receipt), 3);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00")), 3);
    QCOMPARE(f.value(QStringLiteral("select SHR000 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), receipt}})
                 .toInt(),
             kKeeper);

    // the same for an issue: the second workstation gets the refusal, the cards move once
    const qint64 issue = f.issue({"020100010001", "020100010002"});
    QCOMPARE(StockDoc::postIssue(issue, kKeeper, kStore), QString());
    // This procedure answers through RS_CWMS00 instead of raising, so its text is read after
    // ExecProc returns.
    StoredProc postIssue(second.get(), QStringLiteral("SP_SB_CKDSH"));
    postIssue.setParam(QStringLiteral("AS_RCKID0"), QString::number(issue));
    postIssue.setParam(QStringLiteral("AS_SHR000"), QStringLiteral("2001"));
    postIssue.setParam(QStringLiteral("AS_SHKS00"), QString::number(kStore));
    postIssue.ExecProc();
    QCOMPARE(postIssue.paramText(QStringLiteral("RS_CWMS00")), QStringLiteral("该出库单不存在或已审核"));
    second->exec(QStringLiteral("RollBack"));
    // Two use rows: each card moved once.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00")), 2);
}

void TestStockDocs::failureMidwayLeavesNoRow()
{
    Fixture f;
    // the second line's asset code leaves no room for a card number: the first line's records
    // are written before the posting fails
    const qint64 id = f.receipt({{1001, 2, 12000, {{1002, 1, 100}}}, {1004, 1, 500, {}}});
    try {
        StockDoc::postReceipt(id, kKeeper, kStore);
        QFAIL("posted");
    } catch (const DbError &e) {
        QVERIFY(e.message().contains(QStringLiteral("too long")));
    }
    // Although the first line's records were written, the failure rolled back the whole posting.
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.status(id), QStringLiteral("1"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00")), 0);
    QVERIFY(
        f.value(QStringLiteral("select RZRQ00 from SB_RCK000 where RCKID0=:ID"), {{QStringLiteral("ID"), id}})
            .isNull());
    // the card numbers drawn by the failed run are not handed out again
    ExecSQLText(QStringLiteral("delete from SB_RCKMX0 where SBID00=1004"));
    ExecSQLText(QStringLiteral("Commit"));
    // With the failing line deleted the receipt posts; 0001 and 0002 were drawn by the failed run,
    // so the lowest number is 0003.
    StockDoc::postReceipt(id, kKeeper, kStore);
    QCOMPARE(f.value(QStringLiteral("select min(DAH000) from SB_DA0000")).toString(),
             QStringLiteral("020100010003"));
}

// A transfer or a scrap document that names one record twice passes the checks of its rows, but
// the record can move or retire only once: the posting is refused naming that record, and nothing
// of it stays.
void TestStockDocs::aRecordNamedTwiceRefusesTheDocumentByName()
{
    Fixture f;
    f.postedReceipt();
    const QStringList cards{QStringLiteral("020100010001"), QStringLiteral("020100010002")};
    QCOMPARE(StockDoc::postIssue(f.issue(cards), kKeeper, kStore), QString());
    // DAXXID of card 0002, which the scrap refusal names in place of a card number.
    const qint64 second = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                                  {{QStringLiteral("C"), cards[1]}})
                              .toLongLong();
    const QStringList stood = f.standing();
    const QStringList used = f.useRows(false);
    // Counts records that are valid and not scrapped.
    const QString valid =
        QStringLiteral("select count(*) from SB_DA0000 where SFYX00='Y' and BFRQ00 is null");
    const int records = f.count(valid);
    // Invariant report before the refusals; it may already list problems, so the later report is
    // compared with it as it is.
    const QStringList broken = RegisterInvariants::check(f.db());

    // Card 0002 appears on two rows of one transfer.
    f.transfer(QStringLiteral("DB0001"), {cards[0], cards[1], cards[1]}, 302);
    try {
        StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
        QFAIL("the transfer was posted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("卡片号%1已不在调出科室，不能审核！").arg(cards[1]));
    }
    // The refused transfer changes no position and no use row.
    QCOMPARE(f.standing(), stood);
    QCOMPARE(f.useRows(false), used);

    // Three entered scrap rows under BF0001, card 0002 on two of them.
    for (const QString &card : {cards[0], cards[1], cards[1]})
        f.exec(QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0) select "
                              "SQ_SB_BF0000_BFID00.nextval, 'BF0001', DAXXID, 301, '1' from SB_DA0000 "
                              "where DAH000=:C"),
               {{QStringLiteral("C"), card}});
    f.commit();
    try {
        StockDoc::postScrap(QStringLiteral("BF0001"), today(), kKeeper);
        QFAIL("the scrap document was posted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("资产档案%1不存在或已报废！").arg(second));
    }
    // No record became scrapped or invalid, and all three scrap rows are still entered.
    QCOMPARE(f.count(valid), records);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_BF0000 where BFDBZ0='1'")), 3);
    QCOMPARE(f.useRows(false), used);
    // the refused postings leave the books as they found them
    QCOMPARE(RegisterInvariants::check(f.db()), broken);
}

void TestStockDocs::aCardMovedAfterTheChecksIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("statusChange"); // the document's status column, where the trigger waits
    QTest::addColumn<QString>("move");         // what the other workstation does to a card
    // For the return the status is the header's SHBZ00, and the move puts the cards in store 202.
    QTest::newRow("return to supplier") << "return"
                                        << "SHBZ00 ON SB_RCK000"
                                        << "CFDD00 = 202";
    // For the transfer, both owner and place of the cards go to 303.
    QTest::newRow("transfer") << "transfer"
                              << "DBDBZ0 ON SB_DB0000"
                              << "SSBM00 = 303, CFDD00 = 303";
    // For the scrap, the cards are made invalid.
    QTest::newRow("scrap") << "scrap"
                           << "BFDBZ0 ON SB_BF0000"
                           << "SFYX00 = 'N'";
}

// Another workstation moves the second and third cards of a document after the posting has checked
// them and before it changes them (a trigger on the document's status stands for it): the posting
// is refused naming the second card, the first the posting could not change, and nothing of it
// stays.
void TestStockDocs::aCardMovedAfterTheChecksIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, statusChange);
    QFETCH(QString, move);
    Fixture f;
    // The trigger is created through the SQLite handle, so it can only exist on the embedded
    // engine.
    if (f.db().isServer())
        QSKIP("the trigger standing for the other workstation is the embedded engine's");
    f.postedReceipt();
    const QStringList cards{QStringLiteral("020100010001"), QStringLiteral("020100010002"),
                            QStringLiteral("020100010003")};
    // Transfer and scrap take the cards from 301, so they are issued first; a return to supplier
    // takes them from the store.
    if (kind != QLatin1String("return"))
        QCOMPARE(StockDoc::postIssue(f.issue(cards), kKeeper, kStore), QString());
    // One register line per card: number, stock flag, validity, place, owner, keeper and scrap
    // date.
    const QString register_ = QStringLiteral(
        "select DAH000||':'||KCBZ00||':'||SFYX00||':'||nvl(CFDD00,0)||':'||nvl(SSBM00,0)||':'||"
        "nvl(BGR000,0)||':'||nvl(BFRQ00,'-') from SB_DA0000 order by DAH000");
    const QStringList before = f.rows(register_);
    const QStringList used = f.useRows(false);
    // The trigger runs inside the posting's own transaction, so its changes are expected to roll
    // back with the refusal.
    const QString trigger =
        QStringLiteral("CREATE TRIGGER another_workstation AFTER UPDATE OF %1 BEGIN UPDATE SB_DA0000 SET "
                       "%2 WHERE DAH000 IN ('%3', '%4'); END")
            .arg(statusChange, move, cards[2], cards[1]);
    // sqlite3_exec on the raw handle must report SQLITE_OK.
    QCOMPARE(sqlite3_exec(f.db().handle(), trigger.toUtf8().constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);

    // DAXXID of card 0002, which the scrap refusal names.
    const qint64 second = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                                  {{QStringLiteral("C"), cards[1]}})
                              .toLongLong();
    QString refusal;
    QString expected;
    QString open;
    try {
        if (kind == QLatin1String("return")) {
            const qint64 id = f.newDocument(Kind::ReturnToSupplier);
            // Each return line mirrors a card: quantity −1, amount minus its price, and CXMXID its
            // receipt line.
            for (const QString &card : cards)
                f.exec(QStringLiteral(
                           "insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,"
                           "ZJE000,CXBZ00,CXMXID) select SQ_SB_RCKMX0_MXID00.nextval,:ID,DAXXID,"
                           "SBID00,SBMC00,-1,DJ0000,-DJ0000,'-',RCMXID from SB_DA0000 where DAH000=:C"),
                       {{QStringLiteral("ID"), id}, {QStringLiteral("C"), card}});
            f.commit();
            expected = QStringLiteral("卡片号%1不在库，不能退货").arg(cards[1]);
            open = QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=%1").arg(id);
            // postReturn answers with text while the other two postings throw; either way the
            // message ends up in refusal.
            refusal = StockDoc::postReturn(Kind::ReturnToSupplier, id, kKeeper, kStore);
        } else if (kind == QLatin1String("transfer")) {
            f.transfer(QStringLiteral("DB0001"), cards, 302);
            expected = QStringLiteral("卡片号%1已不在调出科室，不能审核！").arg(cards[1]);
            // open reads the document's status after the attempt, whichever case ran.
            open = QStringLiteral("select max(DBDBZ0) from SB_DB0000");
            StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
        } else {
            for (const QString &card : cards)
                f.exec(
                    QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0) select "
                                   "SQ_SB_BF0000_BFID00.nextval, 'BF0001', DAXXID, 301, '1' from SB_DA0000 "
                                   "where DAH000=:C"),
                    {{QStringLiteral("C"), card}});
            f.commit();
            expected = QStringLiteral("资产档案%1不存在或已报废！").arg(second);
            open = QStringLiteral("select max(BFDBZ0) from SB_BF0000");
            StockDoc::postScrap(QStringLiteral("BF0001"), today(), kKeeper);
        }
    } catch (const DbError &e) {
        refusal = e.message();
    }
    // The refusal names card 0002, not 0003, which the trigger also moved.
    QCOMPARE(refusal, expected);
    QVERIFY(!f.db().inTransaction());
    // The document is still entered.
    QCOMPARE(f.value(open).toString(), QStringLiteral("1"));
    // The register matches the snapshot, so the trigger's moves were undone along with the
    // posting.
    QCOMPARE(f.rows(register_), before);
    QCOMPARE(f.useRows(false), used);
}

void TestStockDocs::noAssetGoesIntoUseAtAStoreRoom_data()
{
    QTest::addColumn<QString>("road");
    // One data row per road into use.
    for (const char *road : {"issue", "transfer", "record window's move", "card change", "using department",
                             "cancelled transfer", "cancelled return to store", "cancelled scrap"})
        QTest::newRow(road) << QString::fromUtf8(road);
}

// No road puts an asset in use at a store room's department, whose books would count it as stock:
// an issue to 二号库房, a transfer there, a record window's move or a card change there, a share of
// its use there; nor does a cancel take an asset back into use at 心内科 once 心内科 has been made a
// store room (it held nothing in use then). Each is refused naming the department, and leaves the
// register as it was.
void TestStockDocs::noAssetGoesIntoUseAtAStoreRoom()
{
    QFETCH(QString, road);
    Fixture f;
    f.postedReceipt();
    const QStringList cards{QStringLiteral("020100010001"), QStringLiteral("020100010002")};
    QCOMPARE(StockDoc::postIssue(f.issue(cards), kKeeper, kStore), QString());
    const QVariant record = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                                    {{QStringLiteral("C"), cards[0]}});
    // %1 is filled with the refused department's name.
    const QString refusal = QStringLiteral("科室“%1”是库房，不能作为使用部门：库房的账只记在库的资产");
    // Runs the work and returns its DbError message, or an empty string when nothing was raised.
    const auto raised = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    };

    // a cancel: first the posting that takes both cards away from 心内科, which is then made a
    // store room
    QString cancelled;
    QStringList books;
    // Makes 301 a store room after the cards have left it, then takes the invariant report that
    // the refused cancel must leave unchanged.
    const auto ward = [&f, &books] {
        f.exec(QStringLiteral("insert into bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) values "
                              "('3', 301, '心内科', '0')"));
        f.commit();
        books = RegisterInvariants::check(f.db());
    };
    // Both cards are transferred to 302; cancelling would bring them back into use at 301.
    if (road == QLatin1String("cancelled transfer")) {
        f.transfer(QStringLiteral("DB0001"), cards, 302);
        StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
        ward();
        cancelled =
            raised([] { StockDoc::cancelPosting(Kind::Transfer, QStringLiteral("DB0001"), kKeeper); });
    } else if (road == QLatin1String("cancelled return to store")) {
        const qint64 back = f.newDocument(Kind::ReturnToStore);
        // The return's lines are copied, reversed, from lines of issue documents (DJLX00 '3',
        // CXBZ00 'Z'), here the two cards issued above.
        f.exec(
            QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,ZJE000,"
                           "CXBZ00,CXMXID) select SQ_SB_RCKMX0_MXID00.nextval,:ID,m.DAXXID,m.SBID00,"
                           "m.ZWPM00,-1,m.DJ0000,-m.DJ0000,'-',m.RCMXID from SB_RCKMX0 m, SB_RCK000 h "
                           "where h.RCKID0=m.RCKID0 and h.DJLX00='3' and m.CXBZ00='Z'"),
            {{QStringLiteral("ID"), back}});
        f.commit();
        QCOMPARE(StockDoc::postReturn(Kind::ReturnToStore, back, kKeeper, kStore), QString());
        ward();
        cancelled = raised([back] { StockDoc::cancelPosting(Kind::ReturnToStore, back, kKeeper); });
    } else if (road == QLatin1String("cancelled scrap")) {
        // Scrap rows dated today; cancelling the scrap would put both cards back in use at 301.
        for (const QString &card : cards)
            f.exec(QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00) "
                                  "select SQ_SB_BF0000_BFID00.nextval, 'BF0001', DAXXID, 301, '1', :D from "
                                  "SB_DA0000 where DAH000=:C"),
                   {{QStringLiteral("C"), card}, {QStringLiteral("D"), today()}});
        f.commit();
        StockDoc::postScrap(QStringLiteral("BF0001"), today(), kKeeper);
        ward();
        cancelled =
            raised([] { StockDoc::cancelPosting(Kind::Scrapping, QStringLiteral("BF0001"), kKeeper); });
    }
    // The other roads each try to put an asset into use at 202.
    if (!road.startsWith(QLatin1String("cancelled"))) {
        const QString register_ = QStringLiteral(
            "select DAH000||':'||KCBZ00||':'||SFYX00||':'||nvl(CFDD00,0)||':'||nvl(SSBM00,0)||':'||"
            "nvl(SYZT00,0) from SB_DA0000 order by DAH000");
        const QStringList before = f.rows(register_);
        const QStringList used = f.useRows(false);
        books = RegisterInvariants::check(f.db());
        QString answer;
        if (road == QLatin1String("issue")) {
            // An issue of the third monitor, still in store, with its using department changed to
            // 202.
            const qint64 issue = f.newDocument(Kind::Issue);
            StockDocSetup::insertIssueLines(issue, {QStringLiteral("020100010003")});
            f.exec(QStringLiteral("update SB_RCK000 set SYBM00=202 where RCKID0=:ID"),
                   {{QStringLiteral("ID"), issue}});
            f.commit();
            answer = StockDoc::postIssue(issue, kKeeper, kStore);
            // Refused by returned text, the issue stays entered.
            QCOMPARE(f.status(issue), QStringLiteral("1"));
        } else if (road == QLatin1String("transfer")) {
            // A transfer of card 0001 to 202; the document must stay entered.
            f.transfer(QStringLiteral("DB0001"), {cards[0]}, 202);
            answer = raised([] { StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper); });
            QCOMPARE(f.value(QStringLiteral("select DBDBZ0 from SB_DB0000")).toString(), QStringLiteral("1"));
        } else if (road == QLatin1String("record window's move")) {
            // The record window's save with operation '2', moving the record into use at 202.
            answer = callProcedure(QStringLiteral("SP_SB_DAXX00_REG000"),
                                   {{QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                                    {QStringLiteral("AD_DAXXID"), record},
                                    {QStringLiteral("AD_SSBM00"), 202},
                                    {QStringLiteral("AD_SYZT00"), QStringLiteral("2")}});
        } else if (road == QLatin1String("card change")) {
            // A card change to a new DAXXID drawn from the record sequence and a new number, owned
            // by 202.
            answer = callProcedure(
                QStringLiteral("SP_SB_DAXX00_GHKP"),
                {{QStringLiteral("AD_DAXXID"), record},
                 {QStringLiteral("AD_GHHDAI"), f.db().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"))},
                 {QStringLiteral("AD_GHHDAB"), QStringLiteral("GH-0001")},
                 {QStringLiteral("AD_SSBM00"), 202}});
        } else {
            // A 40 % share worth 4800.00 registered for 202.
            answer =
                callProcedure(QStringLiteral("SP_SB_DAXX00_KSSYDJ"), {{QStringLiteral("AD_DAXXID"), record},
                                                                      {QStringLiteral("AD_BMBH00"), 202},
                                                                      {QStringLiteral("AD_SYBFB0"), 40},
                                                                      {QStringLiteral("AD_FTJE00"), 4800},
                                                                      {QStringLiteral("AS_QYRQ00"), today()},
                                                                      {QStringLiteral("ad_CZY000"), kKeeper},
                                                                      {QStringLiteral("ad_YBMBH0"), 0}});
        }
        // Each road is refused naming 二号库房 and leaves the register, the use rows and the
        // invariants as they were.
        QCOMPARE(answer, refusal.arg(QStringLiteral("二号库房")));
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(f.rows(register_), before);
        QCOMPARE(f.useRows(false), used);
        QCOMPARE(RegisterInvariants::check(f.db()), books);
        return;
    }
    // Each cancel is refused naming 心内科: no valid card belongs to 301 and no use row there is
    // active.
    QCOMPARE(cancelled, refusal.arg(QStringLiteral("心内科")));
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where SSBM00=301 and SFYX00='Y'")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00 where BMBH00=301 and SYZT00='Y'")), 0);
    QCOMPARE(RegisterInvariants::check(f.db()), books);
}

void TestStockDocs::returnToStoreNamesTheFirstLineNotAtTheDepartment_data()
{
    // the three monitors issued to 301 are 1, 2, 3 (ascending ids); "-" is a line without a card
    QTest::addColumn<QStringList>("lines");     // the return's lines in their order
    QTest::addColumn<QStringList>("movedAway"); // moved to 302 before the posting
    QTest::addColumn<QString>("named");         // the card the refusal names; none: posted
    // Posted: both cards still stand at 301.
    QTest::newRow("posted") << QStringList{"3", "1"} << QStringList{} << "-";
    // Cards 1 and 3 are moved away; the document's second line, card 3, is named rather than card
    // 1, which has the lower id.
    QTest::newRow("lines in their order, not the cards'")
        << QStringList{"2", "3", "1"} << QStringList{"1", "3"} << "3";
    // Card 1 on two lines is refused naming card 1.
    QTest::newRow("a card on two lines") << QStringList{"1", "2", "1"} << QStringList{} << "1";
    // A line without a card: the card placeholder of the message is filled with an empty string.
    QTest::newRow("a line without a card") << QStringList{"2", "-"} << QStringList{} << "";
}

// A return to store is posted whole or refused naming the first line, in the document's order,
// whose card no longer stands at its department; a refusal changes nothing.
void TestStockDocs::returnToStoreNamesTheFirstLineNotAtTheDepartment()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, movedAway);
    QFETCH(QString, named);
    Fixture f;
    f.postedReceipt();
    // Card n is 02010001000 followed by one digit; 1 gives 020100010001.
    auto card = [](const QString &n) { return QStringLiteral("02010001000") + n; };
    // All three monitors go to 301.
    QCOMPARE(StockDoc::postIssue(f.issue({card("1"), card("2"), card("3")}), kKeeper, kStore), QString());
    const qint64 id = f.newDocument(Kind::ReturnToStore);
    // The aggregates make each insert produce exactly one line: for "-" the card matches nothing,
    // and the line gets a null DAXXID and null amounts.
    for (const QString &n : lines)
        f.exec(QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,"
                              "ZJE000,CXBZ00) select SQ_SB_RCKMX0_MXID00.nextval,:ID,max(DAXXID),1001,"
                              "max(SBMC00),1,max(YZ0000),max(YZ0000),'-' from SB_DA0000 where DAH000=:C"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("C"), n == QLatin1String("-") ? QString() : card(n)}});
    // Moved cards change both owner and place to 302.
    for (const QString &n : movedAway)
        f.exec(QStringLiteral("update SB_DA0000 set SSBM00=302, CFDD00=302 where DAH000=:C"),
               {{QStringLiteral("C"), card(n)}});
    f.commit();
    const QString places = QStringLiteral("select DAH000||':'||KCBZ00||':'||nvl(SSBM00,0)||':'||CFDD00 "
                                          "from SB_DA0000 where SBID00=1001 order by DAH000");
    const QStringList before = f.rows(places);
    const QStringList used = f.useRows(false);
    const QStringList books = RegisterInvariants::check(f.db());

    QString refusal;
    try {
        QCOMPARE(StockDoc::postReturn(Kind::ReturnToStore, id, kKeeper, kStore), QString());
    } catch (const DbError &e) {
        refusal = e.message();
    }
    // named "-" means the row expects the return to post.
    if (named != QLatin1String("-")) {
        // An empty named yields an empty card in the message.
        QCOMPARE(refusal, QStringLiteral("卡片号%1已不在申请科室，不能退库")
                              .arg(named.isEmpty() ? QString() : card(named)));
        QCOMPARE(f.rows(places), before);
        QCOMPARE(f.useRows(false), used);
        QCOMPARE(f.value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"),
                         {{QStringLiteral("ID"), id}})
                     .toString(),
                 QStringLiteral("1"));
        return;
    }
    // Posted: cards 1 and 3 are back in store 201 with no owner, and card 2 is still issued at
    // 301.
    QCOMPARE(refusal, QString());
    // the returned cards back in the store, each line keeping where its card was
    QCOMPARE(f.rows(places),
             (QStringList{card("1") + ":1:0:201", card("2") + ":3:301:301", card("3") + ":1:0:201"}));
    // Each returned line keeps 301 in YCFDD0 as its card's previous place.
    QCOMPARE(f.rows(QStringLiteral("select YCFDD0 from SB_RCKMX0 where RCKID0=:ID order by RCMXID"),
                    {{QStringLiteral("ID"), id}}),
             (QStringList{"301", "301"}));
    // The two cards' use rows are ended and carry the return's id.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00 where TYDJID=:ID and SYZT00='N'"),
                     {{QStringLiteral("ID"), id}}),
             2);
    QCOMPARE(RegisterInvariants::check(f.db()), books);
}

void TestStockDocs::returnToSupplierNamesTheFirstLineRefused_data()
{
    // the three monitors in the store are 1, 2, 3 (ascending ids); "-" is a line without a card
    QTest::addColumn<QStringList>("lines");     // the return's lines in their order
    QTest::addColumn<QStringList>("elsewhere"); // moved to the store 202 before the posting
    QTest::addColumn<QString>("refusal");       // none: posted
    // Cards 3 and 1 leave the store; card 2 stays.
    QTest::newRow("posted") << QStringList{"3", "1"} << QStringList{} << "";
    // Cards 1 and 3 stand at 202; the first failing line in document order is card 3's.
    QTest::newRow("lines in their order, not the cards'")
        << QStringList{"2", "3", "1"} << QStringList{"1", "3"} << "卡片号020100010003不在库，不能退货";
    // Card 1 on lines one and three is refused as repeated.
    QTest::newRow("a card on two lines")
        << QStringList{"1", "2", "1"} << QStringList{} << "卡片号020100010001重复";
    // The second line has no card and comes before card 3's line, so it is named by its position.
    QTest::newRow("a line without a card")
        << QStringList{"2", "-", "3"} << QStringList{"3"} << "第2条明细没有卡片";
}

// A return to supplier is posted whole or refused by its first line, in the document's order,
// that has no card, repeats a card or whose card is not in the store; a refusal changes nothing.
void TestStockDocs::returnToSupplierNamesTheFirstLineRefused()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, elsewhere);
    QFETCH(QString, refusal);
    Fixture f;
    f.postedReceipt();
    auto card = [](const QString &n) { return QStringLiteral("02010001000") + n; };
    const qint64 id = f.newDocument(Kind::ReturnToSupplier);
    // The same single-row insert as in the return-to-store test; a "-" line gets a null DAXXID.
    for (const QString &n : lines)
        f.exec(QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,"
                              "ZJE000,CXBZ00) select SQ_SB_RCKMX0_MXID00.nextval,:ID,max(DAXXID),1001,"
                              "max(SBMC00),1,max(YZ0000),max(YZ0000),'-' from SB_DA0000 where DAH000=:C"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("C"), n == QLatin1String("-") ? QString() : card(n)}});
    // Only the place moves; KCBZ00 stays '1'.
    for (const QString &n : elsewhere)
        f.exec(QStringLiteral("update SB_DA0000 set CFDD00=202 where DAH000=:C"),
               {{QStringLiteral("C"), card(n)}});
    f.commit();
    const QString places = QStringLiteral("select DAH000||':'||KCBZ00||':'||SFYX00||':'||nvl(CFDD00,0) "
                                          "from SB_DA0000 where SBID00=1001 order by DAH000");
    const QStringList before = f.rows(places);
    const QStringList books = RegisterInvariants::check(f.db());

    // postReturn returns the refusal text, or an empty string on success.
    QCOMPARE(StockDoc::postReturn(Kind::ReturnToSupplier, id, kKeeper, kStore), refusal);
    if (!refusal.isEmpty()) {
        QCOMPARE(f.rows(places), before);
        return;
    }
    // Cards 1 and 3 leave the store as KCBZ00 '4' and SFYX00 'N' with no place; card 2 is
    // unchanged.
    QCOMPARE(f.rows(places),
             (QStringList{card("1") + ":4:N:0", card("2") + ":1:Y:201", card("3") + ":4:N:0"}));
    QCOMPARE(RegisterInvariants::check(f.db()), books);
}

namespace {

// Another workstation moves the card through its own posting, committed: "transfer" from 301 to
// 302, "return" from 301 to the store, "issue" from the store to 301.
void moveOnSecond(Fixture &f, const QString &move, const QString &card)
{
    // The second connection is released when the function returns; its work is committed first.
    const std::unique_ptr<HisConnection> second = f.openSecond();
    const QVariantHash named{{QStringLiteral("C"), card}, {QStringLiteral("D"), today()}};
    if (move == QLatin1String("transfer")) {
        second->exec(QStringLiteral("insert into SB_DB0000 (DBID00,DBDH00,DAXXID,YKSBH0,XKSBH0,YBGR00,XBGR00,"
                                    "DBLRR0,DBLRRQ,DBDBZ0) select SQ_SB_DB0000_DBID00.nextval,'DB-2',DAXXID,"
                                    "301,302,BGR000,2001,1001,:D,'1' from SB_DA0000 where DAH000=:C"),
                     named);
        // The transfer is posted through the procedure registry on the second connection.
        QVariantHash params{{QStringLiteral("AS_DBDH00"), QStringLiteral("DB-2")},
                            {QStringLiteral("AD_SHR000"), kKeeper}};
        ProcedureRegistry::call(QStringLiteral("SP_SB_DBDSH0"), *second, params);
        second->commit();
        return;
    }
    const bool back = move == QLatin1String("return");
    // The header id comes from SQ_SB_RCK000_RCKID0. DJLX00 is '4' for a return and '3' for an
    // issue; both are of store 201 with department 301.
    const qint64 id = second->nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    second->exec(
        QStringLiteral("insert into SB_RCK000 (RCKID0,RCKDH0,LXID00,DJLX00,CKBH00,CBR000,SYBM00,LRR000,"
                       "DJRQ00,SHBZ00) values (:ID,:DH,2,:KIND,201,2001,301,1001,:D,'1')"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("DH"), back ? QStringLiteral("TK-2") : QStringLiteral("CK-2")},
         {QStringLiteral("KIND"), back ? QStringLiteral("4") : QStringLiteral("3")},
         {QStringLiteral("D"), today()}});
    // A return line has quantity −1 marked '-', an issue line +1 marked 'Z'.
    second->exec(
        QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,ZJE000,"
                       "CXBZ00) select SQ_SB_RCKMX0_MXID00.nextval,:ID,DAXXID,SBID00,SBMC00,:SL,DJ0000,"
                       ":SL*DJ0000,:CX from SB_DA0000 where DAH000=:C"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("C"), card},
         {QStringLiteral("SL"), back ? -1 : 1},
         {QStringLiteral("CX"), back ? QStringLiteral("-") : QStringLiteral("Z")}});
    // RS_CWMS00 is passed in the hash and read back after the call; empty means the move posted.
    QVariantHash params{{QStringLiteral("AS_RCKID0"), QString::number(id)},
                        {QStringLiteral("AS_SHR000"), QString::number(kKeeper)},
                        {QStringLiteral("AS_SHKS00"), QString::number(kStore)},
                        {QStringLiteral("RS_CWMS00"), QString()}};
    ProcedureRegistry::call(back ? QStringLiteral("SP_SB_TKDSH") : QStringLiteral("SP_SB_CKDSH"), *second,
                            params);
    QCOMPARE(params.value(QStringLiteral("RS_CWMS00")).toString(), QString());
    second->commit();
}

} // namespace

void TestStockDocs::aPostingTakesNoCardMovedSinceItWasEntered_data()
{
    QTest::addColumn<QString>("document"); // of the monitors 0001 and 0002, entered
    QTest::addColumn<bool>("inUse");       // the monitors issued to 301 before
    QTest::addColumn<QString>("move");     // what another workstation then does to 0002
    QTest::addColumn<QString>("refusal");  // of the posting, naming 0002
    // A scrap from 301 refused once card 0002 has been transferred to 302.
    QTest::newRow("scrap, transferred since") << "scrap" << true << "transfer"
                                              << "卡片号%1已不在报废科室，不能审核！";
    QTest::newRow("scrap, returned to the store since") << "scrap" << true << "return"
                                                        << "卡片号%1已不在报废科室，不能审核！";
    // A scrap taken from the store (inUse false), refused once 0002 has been issued.
    QTest::newRow("scrap in the store, issued since") << "scrap" << false << "issue"
                                                      << "卡片号%1已不在报废科室，不能审核！";
    QTest::newRow("external transfer, transferred since") << "external transfer" << true << "transfer"
                                                          << "卡片号%1已不在申请科室，不能外调";
    QTest::newRow("external transfer from the store, issued since") << "external transfer" << false << "issue"
                                                                    << "卡片号%1已不在申请科室，不能外调";
    QTest::newRow("transfer, returned to the store since") << "transfer" << true << "return"
                                                           << "卡片号%1已不在调出科室，不能审核！";
    QTest::newRow("return to the store, transferred since") << "return to the store" << true << "transfer"
                                                            << "卡片号%1已不在申请科室，不能退库";
    QTest::newRow("issue, issued since") << "issue" << false << "issue"
                                         << "卡片号%1不在库，不能出库";
    QTest::newRow("return to the supplier, issued since") << "return to the supplier" << false << "issue"
                                                          << "卡片号%1不在库，不能退货";
}

// A document entered for two monitors, the second moved by another workstation's posting before
// this one posts it: the posting is refused by that card, in the statement that posts, and changes
// nothing; the books agree (no change line takes a card from where it no longer stands).
void TestStockDocs::aPostingTakesNoCardMovedSinceItWasEntered()
{
    QFETCH(QString, document);
    QFETCH(bool, inUse);
    QFETCH(QString, move);
    QFETCH(QString, refusal);
    Fixture f;
    // Adds type 6, which the external transfer header below is set to.
    f.exec(QStringLiteral("insert into BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) values "
                          "(6, '06', '外调出库', '6', 'Y')"));
    f.commit();
    f.postedReceipt();
    const QStringList cards{QStringLiteral("020100010001"), QStringLiteral("020100010002")};
    if (inUse)
        QCOMPARE(StockDoc::postIssue(f.issue(cards), kKeeper, kStore), QString());
    // Scrap rows and return headers take the cards from here: 301 when issued, else the store.
    const int from = inUse ? kWard : kStore; // where the document takes them from
    qint64 id = 0;
    QString number;
    if (document == QLatin1String("scrap")) {
        number = QStringLiteral("BF-1");
        for (const QString &card : cards)
            f.exec(QStringLiteral(
                       "insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFRQ00, BFDBZ0) select "
                       "SQ_SB_BF0000_BFID00.nextval, :N, DAXXID, :FROM, :D, '1' from SB_DA0000 "
                       "where DAH000=:C"),
                   {{QStringLiteral("N"), number},
                    {QStringLiteral("FROM"), from},
                    {QStringLiteral("D"), today()},
                    {QStringLiteral("C"), card}});
    } else if (document == QLatin1String("transfer")) {
        number = QStringLiteral("DB-1");
        f.transfer(number, cards, 302);
    } else if (document == QLatin1String("issue")) {
        id = f.issue(cards);
    } else {
        // The remaining document names map to external transfer, return to store or return to
        // supplier.
        const Kind kind = document == QLatin1String("external transfer")     ? Kind::ExternalTransfer
                          : document == QLatin1String("return to the store") ? Kind::ReturnToStore
                                                                             : Kind::ReturnToSupplier;
        id = f.newDocument(kind);
        // Returns reverse the card (−1, '-'); an external transfer takes it out (+1, 'Z').
        const bool reversal = kind != Kind::ExternalTransfer;
        f.exec(QStringLiteral("update SB_RCK000 set SYBM00=:FROM, LXID00=:LX where RCKID0=:ID"),
               {{QStringLiteral("FROM"), from},
                {QStringLiteral("LX"), kind == Kind::ExternalTransfer ? 6 : 2},
                {QStringLiteral("ID"), id}});
        for (const QString &card : cards)
            f.exec(
                QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,"
                               "ZJE000,CXBZ00) select SQ_SB_RCKMX0_MXID00.nextval,:ID,DAXXID,SBID00,SBMC00,"
                               ":SL,DJ0000,:SL*DJ0000,:CX from SB_DA0000 where DAH000=:C"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("C"), card},
                 {QStringLiteral("SL"), reversal ? -1 : 1},
                 {QStringLiteral("CX"), reversal ? QStringLiteral("-") : QStringLiteral("Z")}});
    }
    f.commit();
    // The document is committed before the other workstation moves card 0002.
    moveOnSecond(f, move, cards.at(1));
    const QString register_ = QStringLiteral(
        "select DAH000||':'||KCBZ00||':'||SFYX00||':'||nvl(CFDD00,0)||':'||nvl(SSBM00,0)||':'||"
        "nvl(BFRQ00,'-') from SB_DA0000 order by DAH000");
    // The snapshot is taken after the move, so the refusal must leave the other posting's result
    // in place.
    const QStringList before = f.rows(register_);
    const QStringList used = f.useRows(false);

    QString refused;
    try {
        // Scrap and transfer throw; issue and returns answer with text; either way the message
        // lands in refused.
        if (document == QLatin1String("scrap"))
            StockDoc::postScrap(number, today(), kKeeper);
        else if (document == QLatin1String("transfer"))
            StockDoc::postTransfer(number, kKeeper);
        else if (document == QLatin1String("issue"))
            refused = StockDoc::postIssue(id, kKeeper, kStore);
        else
            refused = StockDoc::postReturn(
                document == QLatin1String("external transfer")     ? Kind::ExternalTransfer
                : document == QLatin1String("return to the store") ? Kind::ReturnToStore
                                                                   : Kind::ReturnToSupplier,
                id, kKeeper, kStore);
    } catch (const DbError &e) {
        refused = e.message();
    }
    QCOMPARE(refused, refusal.arg(cards.at(1)));
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.rows(register_), before);
    QCOMPARE(f.useRows(false), used);
    // the document is still entered
    const QString status = document == QLatin1String("scrap")
                               ? QStringLiteral("select max(BFDBZ0) from SB_BF0000 where BFDH00=:N")
                           : document == QLatin1String("transfer")
                               ? QStringLiteral("select max(DBDBZ0) from SB_DB0000 where DBDH00=:N")
                               : QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:N");
    // Bound by number for scrap and transfer, by id for header documents.
    QCOMPARE(f.value(status, {{QStringLiteral("N"), number.isEmpty() ? QVariant(id) : QVariant(number)}})
                 .toString(),
             QStringLiteral("1"));
    // Any violation found by checkPostedWhereTheyStood is printed and fails the row.
    const QStringList violations = RegisterInvariants::checkPostedWhereTheyStood(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestStockDocs)
#include "tst_stockdocs.moc"
