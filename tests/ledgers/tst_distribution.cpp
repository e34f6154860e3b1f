// The distribution ledgers' procedures: a row per place (or place and asset name) and period with
// a change, the increase, the decrease and the balance carried from before the start, periods by
// day, month and year, returns counted at both sides, the filters bound, refusals, and runs that
// write only the session's table.
#include "LedgerFixture.h"

#include "WindowDriver.h"

#include "BusyWait.h"
#include "DataGrid.h"
#include "InputEditBDE.h"
#include "StoredProc.h"
#include "SysUserParams.h"
#include "UnitZIZI_FBZ000_PM0000.h"

#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>

#include <QtTest>

namespace {

// Adds to the ledger fixture a fixed stock scenario and a helper that calls a distribution
// procedure and reads its rows back as text, so each test compares plain strings.
struct Fixture : LedgerFixture
{
    // Two monitors received on 5 March 2024; one issued to 心内科 on 10 March, the other to 骨科 on
    // 8 April.
    QStringList cards;
    // cards keeps the receipt's card numbers in the order cardsOf returns them, and the tests
    // index it with at(0) and at(1), so the receipt must yield at least two.
    void scenario()
    {
        cards = cardsOf(receiptOn(QDate(2024, 3, 5)));
        issueOn(QDate(2024, 3, 10), {cards.at(0)}, kWard);
        issueOn(QDate(2024, 4, 8), {cards.at(1)}, 302);
    }
    // "MC0000 CZRQ00 +increase decrease =balance" in the window's order.
    QStringList run(const QString &procedure, QVariantHash params, HisConnection *on = nullptr)
    {
        // The fixture's own connection is the default; passing another lets a test run the
        // procedure as a second workstation, as runWritesOnlyTheSessionsTable does.
        HisConnection &connection = on ? *on : db();
        // Each input the procedure takes gets a value here. The 所有… words ask for no filter, the
        // period is 1 March to 30 April 2024, and kind "2" groups by month ("1" by day, "3" by
        // year, as the data rows show). A test names only the inputs it changes.
        QVariantHash defaults{{QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室")},
                              {QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产")},
                              {QStringLiteral("AS_GG0000"), QStringLiteral("所有规格")},
                              {QStringLiteral("AS_XH0000"), QStringLiteral("所有型号")},
                              {QStringLiteral("AS_TJLB00"), QStringLiteral("1")},
                              {QStringLiteral("AS_KSRQ00"), QStringLiteral("20240301")},
                              {QStringLiteral("AS_JSRQ00"), QStringLiteral("20240430")},
                              {QStringLiteral("AS_XSLX00"), QStringLiteral("2")},
                              {QStringLiteral("AS_CKBH00"), -1}};
        // QHash::insert replaces an existing key, so a caller's value overrides the default. The
        // same hash is handed to the call and later read for AS_YHMSG0 and AD_ID0000, so the
        // procedure's outputs come back through it.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            defaults.insert(it.key(), it.value());
        ProcedureRegistry::call(procedure, connection, defaults);
        // A non-empty message is returned as the list's only element, which is why refusals
        // compares against QStringList{message}. An empty list means no rows, not a refusal.
        const QString refusal = defaults.value(QStringLiteral("AS_YHMSG0")).toString();
        if (!refusal.isEmpty())
            return {refusal};
        // The temp table is read filtered by this run's id, so rows written by other runs are left
        // out. The sort is the stored group, then the name descending, then the period.
        Query q(&connection);
        q.SetSQL(QStringLiteral("select MC0000,CZRQ00,XM0001,XM0002,XM0003 from BM_SBTJ00_TEMP where "
                                "ID0000=:lvID0000 order by BZ0000,MC0000 desc,CZRQ00"));
        q.setParam(QStringLiteral("lvID0000"), defaults.value(QStringLiteral("AD_ID0000")));
        q.Open();
        QStringList rows;
        // The increase gets a literal plus sign and the decrease is printed as stored, negative.
        // So an issue reads "+0 -1" and a place with no decrease reads "0".
        for (q.First(); !q.Eof(); q.Next())
            rows << QStringLiteral("%1 %2 +%3 %4 =%5")
                        .arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                             q.Fields(3).AsString(), q.Fields(4).AsString());
        return rows;
    }
};

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows that its
// partner fetches with QFETCH.
class TestDistribution : public QObject
{
    Q_OBJECT
private slots:
    void byNameByPeriod_data();
    void byNameByPeriod();
    void byDepartmentListsAssetNamesOfThePlace();
    void returnsCountAtBothSides();
    void filtersAreBoundAndWordsMeanAll();
    void refusals_data();
    void refusals();
    void runWritesOnlyTheSessionsTable();
    void windowShowsDecreasesAsQuantities();
    void windowTellsNoRowsAndPassesTheStore();
    void specificationListsFollowTheChosenName();
    void departmentIsFoundByTheUsersInputField();
};

// Trace by month: the store receives 2 on 5 March and issues 1 on 10 March, giving +2 -1 =1.
// April's issue gives +0 -1 =0. By year these merge into +2 -2 =0.
void TestDistribution::byNameByPeriod_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("by month") << "2"
                              << "20240301"
                              << QStringList{"骨科 202404 +1 0 =1", "设备库房 202403 +2 -1 =1",
                                             "设备库房 202404 +0 -1 =0", "心内科 202403 +1 0 =1"};
    QTest::newRow("by year") << "3"
                             << "20240301"
                             << QStringList{"骨科 2024 +1 0 =1", "设备库房 2024 +2 -2 =0",
                                            "心内科 2024 +1 0 =1"};
    // the lines before the start count in the balance only
    QTest::newRow("by day from 6 March")
        << "1"
        << "20240306"
        << QStringList{"骨科 20240408 +1 0 =1", "设备库房 20240310 +0 -1 =1", "设备库房 20240408 +0 -1 =0",
                       "心内科 20240310 +1 0 =1"};
}

void TestDistribution::byNameByPeriod()
{
    QFETCH(QString, kind);
    QFETCH(QString, from);
    QFETCH(QStringList, rows);
    Fixture f;
    f.scenario();
    const QStringList found =
        f.run(QStringLiteral("SP_SB_DAXX00_PMFBZ0"),
              {{QStringLiteral("AS_XSLX00"), kind}, {QStringLiteral("AS_KSRQ00"), from}});
    // the order is the places' names, descending, in the database's collation: compare as sets
    QCOMPARE(QSet<QString>(found.cbegin(), found.cend()), QSet<QString>(rows.cbegin(), rows.cend()));
    // The set comparison hides duplicated rows; the size check catches them.
    QCOMPARE(found.size(), rows.size());
}

// Both monitors share one asset name, so the store's rows merge under 心电监护仪: +2 -1 in March and -1
// in April. 骨科 has only its April receipt.
void TestDistribution::byDepartmentListsAssetNamesOfThePlace()
{
    Fixture f;
    f.scenario();
    QCOMPARE(f.run(QStringLiteral("SP_SB_DAXX00_KSFBZ0"),
                   {{QStringLiteral("AS_KSMC00"), QStringLiteral("设备库房")},
                    {QStringLiteral("AS_TJLB00"), QStringLiteral("2")}}),
             QStringList({QStringLiteral("心电监护仪 202403 +2 -1 =1"),
                          QStringLiteral("心电监护仪 202404 +0 -1 =0")}));
    QCOMPARE(
        f.run(QStringLiteral("SP_SB_DAXX00_KSFBZ0"), {{QStringLiteral("AS_KSMC00"), QStringLiteral("骨科")}}),
        QStringList{QStringLiteral("心电监护仪 202404 +1 0 =1")});
}

void TestDistribution::returnsCountAtBothSides()
{
    Fixture f;
    f.scenario();
    const QString card = f.cards.at(0);
    // back to the store from 心内科 on 20 April, then back to its supplier on 6 May
    f.returnOn(QDate(2024, 4, 20), StockDoc::Kind::ReturnToStore, card, kWard);
    f.returnOn(QDate(2024, 5, 6), StockDoc::Kind::ReturnToSupplier, card, QVariant());
    const QStringList found = f.run(QStringLiteral("SP_SB_DAXX00_PMFBZ0"),
                                    {{QStringLiteral("AS_JSRQ00"), QStringLiteral("20240531")}});
    const QStringList rows{"骨科 202404 +1 0 =1",      "设备库房 202403 +2 -1 =1", "设备库房 202404 +1 -1 =1",
                           "设备库房 202405 +0 -1 =0", "心内科 202403 +1 0 =1",    "心内科 202404 +0 -1 =0"};
    QCOMPARE(QSet<QString>(found.cbegin(), found.cend()), QSet<QString>(rows.cbegin(), rows.cend()));
    QCOMPARE(found.size(), rows.size());
}

void TestDistribution::filtersAreBoundAndWordsMeanAll()
{
    Fixture f;
    f.scenario();
    const QString proc = QStringLiteral("SP_SB_DAXX00_PMFBZ0");
    // 心内科 alone gives one row, while the matching specification and model keep all four. A
    // quote-laden name matches nothing instead of everything, which shows the value is bound as
    // data. An unknown model or store 999 gives no rows.
    QCOMPARE(f.run(proc, {{QStringLiteral("AS_KSMC00"), QStringLiteral("心内科")}}).size(), 1);
    QCOMPARE(f.run(proc, {{QStringLiteral("AS_GG0000"), QStringLiteral("BSM-2301")},
                          {QStringLiteral("AS_XH0000"), QStringLiteral("A型")}})
                 .size(),
             4);
    QCOMPARE(f.run(proc, {{QStringLiteral("AS_ZCMC00"), QStringLiteral("心电监护仪' or '1'='1")}}),
             QStringList());
    QCOMPARE(f.run(proc, {{QStringLiteral("AS_XH0000"), QStringLiteral("B型")}}), QStringList());
    QCOMPARE(f.run(proc, {{QStringLiteral("AS_CKBH00"), kStore}}).size(), 4);
    QCOMPARE(f.run(proc, {{QStringLiteral("AS_CKBH00"), 999}}), QStringList());
}

void TestDistribution::refusals_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // Dates must be eight digits with no dashes, the end may not precede the start, and the store
    // must be numeric. Each refusal comes back in AS_YHMSG0.
    QTest::newRow("no date") << "AS_KSRQ00"
                             << "2024-03-01"
                             << "统计日期[2024-03-01]不正确！";
    QTest::newRow("reversed") << "AS_JSRQ00"
                              << "20240201"
                              << "起始日期不能大于终止日期!";
    QTest::newRow("store") << "AS_CKBH00"
                           << "x"
                           << "库房不正确！";
}

void TestDistribution::refusals()
{
    QFETCH(QString, param);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Fixture f;
    // No scenario is built because each refusal is returned before any data is needed.
    QCOMPARE(f.run(QStringLiteral("SP_SB_DAXX00_KSFBZ0"), {{param, value}}), QStringList{message});
}

void TestDistribution::runWritesOnlyTheSessionsTable()
{
    Fixture f;
    f.scenario();
    auto second = f.openSecond();
    // another workstation holds a write transaction open: the run does not wait for it
    second->exec(QStringLiteral("update SB_DA0000 set BZ0000 = 'x'"));
    QVERIFY(second->inTransaction());
    // The timeout is restored before any QCOMPARE, so a failing comparison cannot leave the
    // shortened value for later tests.
    const int savedTimeout = BusyWait::timeout();
    BusyWait::setTimeout(200);
    const QStringList rows = f.run(QStringLiteral("SP_SB_DAXX00_PMFBZ0"), {});
    BusyWait::setTimeout(savedTimeout);
    QCOMPARE(rows.size(), 4);
    // The second session's update is rolled back before it runs its own query, so that query sees
    // the unchanged table.
    second->rollback();
    // nothing of it in the shared file, nothing left pending
    QCOMPARE(f.run(QStringLiteral("SP_SB_DAXX00_KSFBZ0"), {}, second.get()).size(), 4);
    Query other(second.get());
    other.SetSQL(QStringLiteral("select count(distinct ID0000) from BM_SBTJ00_TEMP"));
    other.Open();
    QCOMPARE(other.value(0, 0).toInt(), 1);
    QVERIFY(!f.db().inTransaction());
}

namespace {

// Drives the window through its grid "DBGrid1" and scripted message boxes. Param_SB_KCDWSFFK is
// set to "N" before any window opens; one test changes it to "Y" before opening.
struct WindowFixture : Fixture, WindowDriver, Boxes
{
    std::unique_ptr<DistributionLedgerForm> window;
    WindowFixture() : WindowDriver(nullptr, "DBGrid1") { Param_SB_KCDWSFFK = QStringLiteral("N"); }
    template <typename T> T *open()
    {
        auto *w = new T;
        window.reset(w);
        // The unique_ptr owns the window, so delete-on-close is turned off; otherwise closing it
        // would delete an object the pointer still holds.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        setWindow(w);
        w->show();
        w->activateWindow();
        // QVERIFY returns from the function it is in, which a function returning T* cannot do. The
        // lambda gives it a void function to leave.
        [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
        // The dates are set after showing so the window queries the same 1 March to 30 April range
        // as run()'s defaults.
        w->edFromDate->setDate(QDate(2024, 3, 1));
        w->edToDate->setDate(QDate(2024, 4, 30));
        return w;
    }
};

} // namespace

void TestDistribution::windowShowsDecreasesAsQuantities()
{
    WindowFixture f;
    f.scenario();
    auto *ledger = f.open<TfrmZIZI_FBZ000_PM0000>();
    QVERIFY(!f.find<QWidget>("btnPrint")->isEnabled());
    f.find<QRadioButton>("rbMonth")->setChecked(true);
    f.click("BtnQuery");
    QCOMPARE(ledger->Procedure->param(QStringLiteral("as_XSLX00")).toString(), QStringLiteral("2"));
    QCOMPARE(ledger->Procedure->param(QStringLiteral("as_ZCMC00")).toString(), QStringLiteral("所有资产"));
    QCOMPARE(f.rowCount(), 4);
    // The row is searched for by period and place because the grid's order follows the database's
    // collation.
    int row = 0;
    while (f.cellText(row, "CZRQ00") != QStringLiteral("202404") ||
           f.cellText(row, "MC0000") != QStringLiteral("设备库房"))
        ++row;
    QCOMPARE(f.cellText(row, "XM0002"), QStringLiteral("1")); // stored as -1
    QCOMPARE(f.cellText(row, "XM0003"), QStringLiteral("0"));
    QVERIFY(f.find<QWidget>("BtnTSDY")->isEnabled());
    // a refusal keeps the rows shown
    ledger->edToDate->setDate(QDate(2024, 2, 1));
    f.script.handleDialog([](QDialog &dialog) { dialog.reject(); });
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 4);
    f.click("BtnRefresh");
    QCOMPARE(f.rowCount(), 0);
    QVERIFY(!f.find<QWidget>("btnPrint")->isEnabled());
}

void TestDistribution::windowTellsNoRowsAndPassesTheStore()
{
    WindowFixture f;
    f.scenario();
    // With the parameter at "Y" the window takes kStore as its store and passes it as as_CKBH00 to
    // the procedure.
    Param_SB_KCDWSFFK = QStringLiteral("Y");
    auto *ledger = f.open<TfrmZIZI_FBZ000_KS0000>();
    QCOMPARE(ledger->Store(), kStore);
    ledger->edKSMC00->setText(QStringLiteral("心内科"));
    f.click("BtnQuery");
    QCOMPARE(ledger->Procedure->param(QStringLiteral("as_TJLB00")).toString(), QStringLiteral("2"));
    QCOMPARE(ledger->Procedure->param(QStringLiteral("as_CKBH00")).toInt(), kStore);
    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(f.cellText(0, "MC0000"), QStringLiteral("心电监护仪"));
    ledger->edKSMC00->setText(QStringLiteral("设备科"));
    // The OK answer is queued before the click that raises the box. After the message, focus goes
    // to edZCDM00.
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到该科室的分布账！"));
    QVERIFY(f.find<QWidget>("edZCDM00")->hasFocus());
}

// The user searches lookups by pinyin: "gk" typed in the department finds 骨科.
void TestDistribution::departmentIsFoundByTheUsersInputField()
{
    WindowFixture f;
    f.scenario();
    DefaultLookupInputField = svPYM;
    auto *ledger = f.open<TfrmZIZI_FBZ000_KS0000>();
    const QString problem = f.pick("edKSMC00", QStringLiteral("gk"));
    // The lookup field is reset before the assertions, so a failure cannot carry svPYM into later
    // tests. An empty string from pick means the choice was made.
    DefaultLookupInputField = svBM;
    QCOMPARE(problem, QString());
    QCOMPARE(ledger->edKSMC00->text(), QStringLiteral("骨科"));
}

void TestDistribution::specificationListsFollowTheChosenName()
{
    WindowFixture f;
    f.scenario();
    // The second card's specification gets a trailing space. The list still shows two entries and
    // contains "BSM-2302" without it, so the entries are compared with the space removed.
    f.exec(QStringLiteral(
        "update SB_DA0000 set GG0000='BSM-2302 ' where DAXXID=(select max(DAXXID) from SB_DA0000)"));
    f.commit();
    auto *ledger = f.open<TfrmZIZI_FBZ000_PM0000>();
    ledger->edZCDM00->setText(QStringLiteral("心电监护仪"));
    ledger->edZCDM00->ResultList = {QStringLiteral("心电监护仪"),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QStringLiteral("1001")};
    // The exit handler is called directly after ResultList is filled, so the specification list is
    // rebuilt for the chosen name without driving the lookup.
    ledger->edZCDM00Exit();
    QCOMPARE(ledger->edGG0000->count(), 2);
    QCOMPARE(ledger->edGG0000->currentText(), ledger->edGG0000->itemText(0));
    QVERIFY(QStringList({ledger->edGG0000->itemText(0), ledger->edGG0000->itemText(1)})
                .contains(QStringLiteral("BSM-2302")));
}

QTEST_MAIN(TestDistribution)
#include "tst_distribution.moc"
