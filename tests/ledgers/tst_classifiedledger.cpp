// The detail classified ledger: its list of records in use by department with the amounts taken
// from the card in cents, the history of a row, the card panel, and the card page.
#include "LedgerFixture.h"
#include "PdfTools.h"
#include "WindowDriver.h"

#include "ClassifiedLedgerRules.h"
#include "DataGrid.h"
#include "StockDocRules.h"
#include "ReportPreviewDialog.h"
#include "SysUserParams.h"
#include "UnitZIZI_ZBGL00_FLZ000.h"
#include "UnitZIZI_ZJMXZ0_Preview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Fixture : LedgerFixture, WindowDriver, Boxes
{
    QPointer<TfrmZIZI_ZBGL00_FLZ000> window;
    std::unique_ptr<ServerDate> server = std::make_unique<ServerDate>(QDate(2025, 2, 10));
    qint64 split = 0;
    qint64 single = 0;

    Fixture() : WindowDriver(nullptr, "DBGridEh2") {}
    ~Fixture() { delete window; }

    // A record standing in 设备科, kept by 赵领用, made by the demo maker, in use from the date, with
    // its departments' shares of the value.
    qint64 inUse(const Record &r, const QString &inUseDate)
    {
        const qint64 id = addRecord(r);
        exec(QStringLiteral("update SB_DA0000 set CFDD00=101, BGR000=2001, CJID00=1, JCZL00=5, QYRQ00=:QY, "
                            "DABH00='ZL-1', CCRQ00='20231201', SYZT00='2' where DAXXID=:ID"),
             {{QStringLiteral("QY"), inUseDate}, {QStringLiteral("ID"), id}});
        exec(QStringLiteral("update SB_SYKS00 set FTJE00 = round((select YZ0000 from SB_DA0000 d where "
                            "d.DAXXID=SB_SYKS00.DAXXID) * SYBFB0 / 100, 2) where DAXXID=:ID"),
             {{QStringLiteral("ID"), id}});
        commit();
        return id;
    }
    // 10000.05 split 60/40 between 心内科 and 骨科; 8000 in 心内科 alone.
    void scenario()
    {
        Record r;
        r.value = 10000.05;
        r.rate = 1.39;
        r.fiscal = 3000;
        r.departments = {{kWard, 60}, {302, 40}};
        r.booked = QStringLiteral("20241015");
        split = inUse(r, QStringLiteral("20241020"));
        Record s;
        s.value = 8000;
        s.booked = QStringLiteral("20241015");
        single = inUse(s, QStringLiteral("20241101"));
    }
    void open()
    {
        window = new TfrmZIZI_ZBGL00_FLZ000;
        setWindow(window);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    QStringList history()
    {
        QStringList lines;
        DataGrid *g = find<DataGrid>("DBGridEh1");
        for (int row = 0; row < g->rowCount(); ++row) {
            QStringList cells;
            for (const char *field : {"ZJRQ00", "YZ0000", "ZJJE00", "LJZJ00", "JZ0000"})
                cells << g->cellText(row, g->columnIndexByField(QLatin1String(field)));
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }
};

} // namespace

class TestClassifiedLedger : public QObject
{
    Q_OBJECT
private slots:
    void listTakesSharesAndCardAmountsInCents();
    void conditionsAreBound_data();
    void conditionsAreBound();
    void historyOfTheRowsDepartment();
    void windowShowsCardHistoryAndTotals();
    void transferredRecordKeepsItsHistory();
    void emptyResultIsTold();
    void pagePrintsCardAndHistoryOverPages();
};

void TestClassifiedLedger::listTakesSharesAndCardAmountsInCents()
{
    Fixture f;
    f.scenario();
    // neither an inactive department row nor a card out of effect is listed
    Fixture::Record gone;
    const qint64 off = f.inUse(gone, QStringLiteral("20241101"));
    f.exec(QStringLiteral("update SB_SYKS00 set SYZT00='N' where DAXXID=:ID"), {{QStringLiteral("ID"), off}});
    Fixture::Record invalid;
    invalid.valid = QStringLiteral("N");
    f.inUse(invalid, QStringLiteral("20241101"));
    f.commit();

    Query list;
    ClassifiedLedgerRules::OpenList(list, ClassifiedLedgerRules::ListStatement({}));
    QStringList rows;
    for (list.First(); !list.Eof(); list.Next()) {
        QStringList cells;
        for (const char *field :
             {"BMMC00", "YZ0000", "YZJJE0", "JCZJE0", "JZ0000", "SLHJ00", "CFDDMC", "ZWXM00"})
            cells << Field::valueText(list.FieldByName(QLatin1String(field)).Value());
        rows << cells.join(QLatin1Char('|'));
    }
    // 10000.05 x 1.39 % = 139.000695 -> 139.00; x 5 % = 500.0025 -> 500.00; the net shares of 60 and
    // 40 % of the value; the quantity counted on the record's first row only
    QCOMPARE(rows, QStringList({QStringLiteral("心内科|6000.03|139|500|6000.03|1|设备科|赵领用"),
                                QStringLiteral("骨科|4000.02|139|500|4000.02|0|设备科|赵领用"),
                                QStringLiteral("心内科|8000|111.2|400|8000|1|设备科|赵领用")}));
}

void TestClassifiedLedger::conditionsAreBound_data()
{
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("byDate");
    QTest::addColumn<int>("rows");
    QTest::newRow("name") << "心电监护仪"
                          << "" << false << 3;
    QTest::newRow("department") << ""
                                << "骨科" << false << 1;
    QTest::newRow("in-use date 1-31 October") << ""
                                              << "" << true << 2;
    QTest::newRow("a quote in the name") << "心电' or '1'='1"
                                         << "" << false << 0;
}

void TestClassifiedLedger::conditionsAreBound()
{
    QFETCH(QString, asset);
    QFETCH(QString, department);
    QFETCH(bool, byDate);
    QFETCH(int, rows);
    Fixture f;
    f.scenario();
    ClassifiedLedgerRules::Conditions c;
    c.asset = asset;
    c.department = department;
    c.byDate = byDate;
    c.from = QDate(2024, 10, 1);
    c.to = QDate(2024, 10, 31);
    Query list;
    ClassifiedLedgerRules::OpenList(list, ClassifiedLedgerRules::ListStatement(c));
    QCOMPARE(list.RecordCount(), rows);
    // a store rule keeps only the store's records
    c = {};
    c.store = 999;
    ClassifiedLedgerRules::OpenList(list, ClassifiedLedgerRules::ListStatement(c));
    QCOMPARE(list.RecordCount(), 0);
}

void TestClassifiedLedger::historyOfTheRowsDepartment()
{
    Fixture f;
    f.scenario();
    QCOMPARE(f.runMonth(2024, 12), QString()); // November
    QCOMPARE(f.runMonth(2025, 1), QString());  // December
    // December's catch-up of 5.00 at 心内科
    f.exec(QStringLiteral("update SB_GDZCZJ set BYBTJE=5 where DAXXID=:ID and TQYF00=12 and TQKS00=301"),
           {{QStringLiteral("ID"), f.split}});
    f.commit();
    Query q;
    OpenStatement(q, ClassifiedLedgerRules::HistoryStatement(f.split, kWard));
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.FieldByName(QStringLiteral("ZJRQ00")).AsDateTime().date(), QDate(2024, 12, 1));
    q.Last();
    // December gives the first of January; 本月计提 = 折旧 + 补提 (60 % of 139.00 + 5.00)
    QCOMPARE(q.FieldByName(QStringLiteral("ZJRQ00")).AsDateTime().date(), QDate(2025, 1, 1));
    QCOMPARE(Money::toCents(q.FieldByName(QStringLiteral("ZJJE00")).Value()), qint64(8340 + 500));
    QCOMPARE(Money::toCents(q.FieldByName(QStringLiteral("YZ0000")).Value()), qint64(600003));
    OpenStatement(q, ClassifiedLedgerRules::PageHistoryStatement(f.split, 302));
    QCOMPARE(q.RecordCount(), 2);
    q.Last();
    QCOMPARE(q.FieldByName(QStringLiteral("ZJRQ00")).AsString(), QStringLiteral("20250101"));
    QCOMPARE(Money::toCents(q.FieldByName(QStringLiteral("YZ0000")).Value()), qint64(400002));
}

void TestClassifiedLedger::windowShowsCardHistoryAndTotals()
{
    Fixture f;
    f.scenario();
    QCOMPARE(f.runMonth(2024, 12), QString());
    f.open();
    QVERIFY(!f.find<QWidget>("btnPrint")->isEnabled());
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 3);
    QVERIFY(f.find<QWidget>("btnPrint")->isEnabled());
    QVERIFY(f.find<QWidget>("BtnTSDY")->isEnabled());
    QCOMPARE(f.cellText(0, "BMMC00"), QStringLiteral("心内科"));
    QCOMPARE(f.cellText(1, "BMMC00"), QStringLiteral("骨科"));
    QCOMPARE(f.cellText(1, "YZ0000"), QStringLiteral("4,000.02"));
    // the split record's quantity counts once; the values add up to the records' values
    DataGrid *g = f.grid();
    QCOMPARE(g->footerText(f.WindowDriver::column("DAH000")), QStringLiteral("合计"));
    QCOMPARE(g->footerText(f.WindowDriver::column("SL0000")), QStringLiteral("2"));
    QCOMPARE(g->footerText(f.WindowDriver::column("YZ0000")), QStringLiteral("18,000.05"));
    // the card: the funds as the record keeps them
    QCOMPARE(f.find<QLineEdit>("edXBJE00")->text(), QStringLiteral("3,000.00"));
    QCOMPARE(f.find<QLineEdit>("edZCJE00")->text(), QStringLiteral("7,000.05"));
    QCOMPARE(f.find<QLineEdit>("edYZJJE0")->text(), QStringLiteral("139.00"));
    QCOMPARE(f.history(), QStringList({QStringLiteral("2024-12-01|6,000.03|83.40|83.40|5,916.63")}));
    // the history follows the row
    g->setCurrentCell(1, 0);
    QCOMPARE(f.history(), QStringList({QStringLiteral("2024-12-01|4,000.02|55.60|55.60|3,944.42")}));
    QCOMPARE(f.find<QLineEdit>("edBMMC00")->text(), QStringLiteral("骨科"));
    // the card panel comes and goes
    f.click("CheckBox1");
    QVERIFY(!f.find<QWidget>("Panel3")->isVisible());
    f.click("CheckBox1");
    QVERIFY(f.find<QWidget>("Panel3")->isVisible());
    // clearing closes both grids and the prints
    f.click("BtnRefresh");
    QCOMPARE(f.rowCount(), 0);
    QCOMPARE(f.find<DataGrid>("DBGridEh1")->rowCount(), 0);
    QVERIFY(!f.find<QWidget>("btnPrint")->isEnabled());
}

void TestClassifiedLedger::transferredRecordKeepsItsHistory()
{
    Fixture f;
    f.scenario();
    QCOMPARE(f.runMonth(2024, 12), QString()); // November, at 心内科
    QCOMPARE(f.runMonth(2025, 1), QString());  // December, at 心内科
    // the single record goes to 骨科 on 10 February; January is depreciated there
    f.exec(QStringLiteral("insert into SB_DB0000 (DBID00,DBDH00,DAXXID,YKSBH0,XKSBH0,YBGR00,XBGR00,DBYY00,"
                          "DBLRR0,DBLRRQ,DBLRSJ,DBDBZ0) values (SQ_SB_DB0000_DBID00.nextval,'DB0001',:ID,301,"
                          "302,2001,2102,'科室调整',1002,'20250210','10:00:00','1')"),
           {{QStringLiteral("ID"), f.single}});
    f.commit();
    StockDoc::postTransfer(QStringLiteral("DB0001"), kKeeper);
    QCOMPARE(f.runMonth(2025, 2), QString());
    f.open();
    f.click("BtnQuery");
    int row = -1;
    for (int r = 0; r < f.rowCount(); ++r)
        if (f.cellText(r, "DAH000") ==
            f.value(QStringLiteral("select DAH000 from SB_DA0000 where DAXXID=:ID"),
                    {{QStringLiteral("ID"), f.single}})
                .toString())
            row = r;
    QVERIFY(row >= 0);
    QCOMPARE(f.cellText(row, "BMMC00"), QStringLiteral("骨科"));
    f.grid()->setCurrentCell(row, 0);
    // the months at 心内科 before the transfer and January at 骨科, each month once (骨科's accumulated
    // amount is the sum of its own months)
    const QStringList history = f.history();
    QCOMPARE(history.size(), 3);
    QCOMPARE(history.mid(0, 2), (QStringList{QStringLiteral("2024-12-01|8,000.00|111.20|111.20|7,888.80"),
                                             QStringLiteral("2025-01-01|8,000.00|111.20|222.40|7,777.60")}));
    QVERIFY2(history.at(2).startsWith(QStringLiteral("2025-02-01|8,000.00|111.20|")),
             qPrintable(history.at(2)));
    // the shared record's row at 心内科 keeps to its own share's months
    f.grid()->setCurrentCell(0, 0);
    QCOMPARE(f.cellText(0, "BMMC00"), QStringLiteral("心内科"));
    QCOMPARE(f.history().size(), 3);
    QVERIFY(f.history().first().startsWith(QStringLiteral("2024-12-01|6,000.03|")));
}

void TestClassifiedLedger::emptyResultIsTold()
{
    Fixture f;
    f.open();
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统没有查找到满足条件的固定资产信息!"));
    QCOMPARE(f.lastCaption(), QStringLiteral("系统提示"));
    QVERIFY(f.find<QWidget>("edZCDM00")->hasFocus());
    QVERIFY(!f.find<QWidget>("btnPrint")->isEnabled());
}

void TestClassifiedLedger::pagePrintsCardAndHistoryOverPages()
{
    Fixture f;
    f.scenario();
    // ten years of months at 心内科, more than a page holds
    for (int m = 0; m < 120; ++m)
        f.exec(QStringLiteral(
                   "insert into SB_GDZCZJ (DAXXID, TQNF00, TQYF00, TQKS00, TQYZ00, BYZJE0, BYBTJE, "
                   "LJZJJE, ZJHJZ0, TQBZ00) values (:ID, :Y, :M, 301, 6000.03, 83.4, 0, :LJ, :JZ, '1')"),
               {{QStringLiteral("ID"), f.split},
                {QStringLiteral("Y"), 2010 + m / 12},
                {QStringLiteral("M"), m % 12 + 1},
                {QStringLiteral("LJ"), 83.4 * (m + 1)},
                {QStringLiteral("JZ"), 6000.03 - 83.4 * (m + 1)}});
    f.commit();
    Param_SF_USER_PageWidth = QStringLiteral("210");
    Param_SF_USER_PageHeigh = QStringLiteral("297");
    f.open();
    f.click("BtnQuery");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("card.pdf"));
    f.click("btnPrint");
    const int pages = saveShownLedgerPreview(file);
    QVERIFY(pages > 1);
    const QString first = PdfTools::text(file, 1);
    QVERIFY2(first.contains(QStringLiteral("固定资产明细分类账")), qPrintable(first));
    QVERIFY(first.contains(QStringLiteral("使用部门:心内科")));
    QVERIFY(first.contains(QStringLiteral("规格型号:BSM-2301A型")));
    QVERIFY(first.contains(QStringLiteral("启用日期:2024年10月20日")));
    QVERIFY(first.contains(QStringLiteral("财政补助:3,000.00")));
    QVERIFY(first.contains(QStringLiteral("20100201"))); // January 2010 gives 1 February
    QVERIFY(first.contains(QStringLiteral("本月折旧")));
    // the last page goes on under the same headings, without a carry-forward row
    const QString last = PdfTools::text(file, pages);
    QVERIFY(last.contains(QStringLiteral("累计计提")));
    QVERIFY(last.contains(QStringLiteral("20200101"))); // December 2019
    QVERIFY(!last.contains(QStringLiteral("承上页")));
    // one printed row per month, none lost between pages
    TfrmZIZI_ZJMXZ0_Preview page;
    OpenStatement(*page.qryGetZJMX, ClassifiedLedgerRules::PageHistoryStatement(f.split, kWard));
    int lines = 0;
    for (const auto &row : page.PrintedRows())
        lines += row.kind == LedgerPageBuilder::RowKind::Line;
    QCOMPARE(lines, 120);
}

QTEST_MAIN(TestClassifiedLedger)
#include "tst_classifiedledger.moc"
