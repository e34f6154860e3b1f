// The road through the main window on the demo database for the detail classified ledger, the
// distribution ledgers, the statistics windows, the grouped change report and the windows without
// work of their own, as the demo's administrator walks it.
#include "LedgerFixture.h"
#include "PdfTools.h"
#include "WindowDriver.h"

#include "DemoPasswords.h"
#include "DataGrid.h"
#include "LedgerWindows.h"
#include "ReportPreviewDialog.h"
#include "ShellServices.h"
#include "StockWindows.h"
#include "SysUserParams.h"
#include "UnitMain.h"
#include "UnitZIZI_DATA00.h"
#include "UnitZIZI_DAXX00_ZJMXBB.h"
#include "UnitZIZI_FBZ000_PM0000.h"
#include "UnitZIZI_ReportShells.h"
#include "UnitZIZI_ZBGL00_FKFBZ.h"
#include "UnitZIZI_ZBGL00_FLZ000.h"
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The user number the road logs in with; loginAs takes it with the department and the name shown
// for the session.
constexpr int kDemoAdmin = 1001;

// Each test builds its own fixture, so the login, the demo rows, the window-class hook and the
// main window never carry over from one test to the next.
struct RoadFixture : LedgerFixture, Boxes
{
    std::unique_ptr<TfrmMain> main;

    // The order matters: demo rows, then the login and the system parameters, then the
    // window-class hook, and only then TfrmMain, so the main window is built with the hook already
    // set. The department defaults to kStore; the department query passes kWard instead.
    explicit RoadFixture(int department = kStore)
    {
        HisDb::insertLoginDemoRows(db(), demoPasswordForms());
        HisDb::insertLedgerDemoRows(db());
        loginAs(kDemoAdmin, department, QStringLiteral("演示管理员"));
        readSystemParams();
        // The hook registers the stock and the ledger window classes; the windows this road opens
        // are drawn from both.
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            RegisterStockWindows(registry);
            RegisterLedgerWindows(registry);
        };
        main = std::make_unique<TfrmMain>();
        main->show();
    }
    // The main window is destroyed first, while the hook is still set, and only then is the hook
    // emptied, so no later fixture finds these registrations.
    ~RoadFixture()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
    }
    // Every child window is checked and the found pointer is overwritten on each match, so the
    // last window of that class in ChildWindows' order is returned, or nullptr when none is open.
    template <typename Window> Window *child()
    {
        Window *found = nullptr;
        for (QWidget *w : main->ChildWindows())
            if (auto *window = qobject_cast<Window *>(w))
                found = window;
        return found;
    }
    // Triggers the main window's action of that name, as a menu click would, so each test opens
    // its window the way a user does.
    void entry(const char *action) { main->Action(QLatin1String(action))->trigger(); }
    // Gives one text per grid row for the named field, looked up by field name rather than
    // position; an empty grid gives an empty list.
    static QStringList column(DataGrid *grid, const char *field)
    {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << grid->cellText(row, grid->columnIndexByField(QLatin1String(field)));
        return texts;
    }
};

} // namespace

// Each slot walks one part of the road on the demo database and checks what the windows show
// against the demo's rows or the database.
class TestStatisticsRoad : public QObject
{
    Q_OBJECT
private slots:
    void classifiedLedgerShowsTheSplitRecordItsHistoryAndPage();
    void distributionLedgersShowTheTransfer_data();
    void distributionLedgersShowTheTransfer();
    void statisticsWindowsListTheDemo();
    void departmentQueryListsTheLoginDepartmentOnly();
    void changeReportTotalsAndOpensTheLedger();
    void unfinishedWindowsOpenFromTheirEntries();
};

// The shares add up to the pump's value: 5,100.30 + 3,400.20 = 8,500.50, which is 60 and 40
// percent of it. The footer counts the record once although it shows on two rows.
void TestStatisticsRoad::classifiedLedgerShowsTheSplitRecordItsHistoryAndPage()
{
    RoadFixture f;
    f.entry("Z_MXFLZ");
    auto *ledger = f.child<TfrmZIZI_ZBGL00_FLZ000>();
    QVERIFY(ledger);
    WindowDriver w(ledger, "DBGridEh2");
    ledger->edZCDM00->setText(QStringLiteral("输液泵"));
    w.click("BtnQuery");
    // the pump shared 60/40 by 心内科 and 骨科: twice, with the shares of its value
    QCOMPARE(RoadFixture::column(w.grid(), "BMMC00"),
             QStringList({QStringLiteral("心内科"), QStringLiteral("骨科")}));
    QCOMPARE(RoadFixture::column(w.grid(), "YZ0000"),
             QStringList({QStringLiteral("5,100.30"), QStringLiteral("3,400.20")}));
    QCOMPARE(w.grid()->footerText(w.column("SL0000")), QStringLiteral("1"));
    // its history: the first of the month after each month; the last month carries the catch-up
    DataGrid *history = ledger->DBGridEh1;
    // At least twelve history rows are required, then the grid must match row for row the
    // depreciation rows read straight from SB_GDZCZJ for that record.
    QVERIFY(history->rowCount() >= 12);
    Query rows(&f.db());
    rows.SetSQL(
        QStringLiteral("select TQNF00, TQYF00, BYZJE0, BYBTJE from SB_GDZCZJ g, SB_DA0000 d where "
                       "g.DAXXID = d.DAXXID and d.SBID00 = 1003 and d.SSBM00 is not null and g.TQKS00 = 301 "
                       "order by TQNF00, TQYF00"));
    rows.Open();
    QCOMPARE(history->rowCount(), rows.RecordCount());
    // Each row's date is the first of the month after the row's year and month; addMonths carries
    // the year, so a December row shows the first of January of the next year.
    for (int row = 0; row < rows.RecordCount(); ++row) {
        const QDate next = QDate(rows.value(row, 0).toInt(), rows.value(row, 1).toInt(), 1).addMonths(1);
        QCOMPARE(history->cellText(row, history->columnIndexByField(QStringLiteral("ZJRQ00"))),
                 next.toString(QStringLiteral("yyyy-MM-dd")));
    }
    // The last month's BYBTJE is 12.34 and the grid shows BYZJE0 plus it: a BYZJE0 of 100.00 would
    // show as 112.34. Both sides are compared in cents.
    const int last = rows.RecordCount() - 1;
    QCOMPARE(Money::toCents(rows.value(last, 3)), qint64(1234));
    QCOMPARE(Money::toCents(history->cellValue(last, history->columnIndexByField(QStringLiteral("ZJJE00")))),
             Money::toCents(rows.value(last, 2)) + 1234);
    // the page of the card and its history
    QTemporaryDir dir;
    // The PDF goes into a temporary directory removed when the test ends; the check of the first
    // row's date uses the yyyyMMdd form the page prints.
    const QString file = dir.filePath(QStringLiteral("card.pdf"));
    w.click("btnPrint");
    QVERIFY(saveShownLedgerPreview(file) > 0);
    const QString text = PdfTools::text(file);
    QVERIFY2(text.contains(QStringLiteral("名称:输液泵")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("使用部门:心内科")));
    QVERIFY(text.contains(QStringLiteral("本月折旧")));
    QVERIFY(text.contains(QDate(rows.value(0, 0).toInt(), rows.value(0, 1).toInt(), 1)
                              .addMonths(1)
                              .toString(QStringLiteral("yyyyMMdd"))));
}

// The demo's road of this year: a computer issued to 骨科 on 12 January, transferred to 心内科 on
// 10 March and scrapped there on 18 June; a pump issued to 心内科 on 6 February (where the shared
// pump stands since last year) and returned to the store on 16 April. Rows as "name period
// +increase decrease =balance", periods as "MMDD" after the year (day), "MM" (month) or none (year).
void TestStatisticsRoad::distributionLedgersShowTheTransfer_data()
{
    // mode is the object name of the radio button to check. In the year mode the period is the
    // year alone, so mid(4) leaves nothing and the row carries two spaces, as in "骨科  +1 1 =0".
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("byName");       // 台式计算机 at every place
    QTest::addColumn<QStringList>("orthopaedics"); // by department: 骨科
    QTest::addColumn<QStringList>("ward");         // by department: 心内科
    QTest::newRow("by day") << "rbDay"
                            << QStringList{"设备库房 0112 +0 1 =1", "骨科 0112 +1 0 =1", "骨科 0310 +0 1 =0",
                                           "心内科 0310 +1 0 =1", "心内科 0618 +0 1 =0"}
                            << QStringList{"台式计算机 0112 +1 0 =1", "台式计算机 0310 +0 1 =0"}
                            << QStringList{"台式计算机 0310 +1 0 =1", "台式计算机 0618 +0 1 =0",
                                           "输液泵 0206 +1 0 =2", "输液泵 0416 +0 1 =1"};
    QTest::newRow("by month") << "rbMonth"
                              << QStringList{"设备库房 01 +0 1 =1", "骨科 01 +1 0 =1", "骨科 03 +0 1 =0",
                                             "心内科 03 +1 0 =1", "心内科 06 +0 1 =0"}
                              << QStringList{"台式计算机 01 +1 0 =1", "台式计算机 03 +0 1 =0"}
                              << QStringList{"台式计算机 03 +1 0 =1", "台式计算机 06 +0 1 =0",
                                             "输液泵 02 +1 0 =2", "输液泵 04 +0 1 =1"};
    QTest::newRow("by year") << "rbYear"
                             << QStringList{"设备库房  +0 1 =1", "骨科  +1 1 =0", "心内科  +1 1 =0"}
                             << QStringList{"台式计算机  +1 1 =0"}
                             << QStringList{"台式计算机  +1 1 =0", "输液泵  +1 1 =1"};
}

// Runs the by-name ledger for the computer, then the by-department ledger for two departments in
// the same window, then prints the last query.
void TestStatisticsRoad::distributionLedgersShowTheTransfer()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, byName);
    QFETCH(QStringList, orthopaedics);
    QFETCH(QStringList, ward);
    RoadFixture f;
    const QString year = QString::number(QDate::currentDate().year());
    // the rows shown, and each name's periods in order with its balance carried from row to row
    auto shown = [&year](const WindowDriver &w) {
        QStringList rows;
        QHash<QString, QPair<QString, int>> last;
        for (int row = 0; row < w.rowCount(); ++row) {
            const QString name = w.cellText(row, "MC0000");
            // the period as kept: a day shows in the date format
            const QString period =
                w.cellText(row, "CZRQ00").remove(QRegularExpression(QStringLiteral("\\D")));
            const int balance = w.cellText(row, "XM0003").toInt();
            // Worked through 骨科 by day: 0112 ends at 1, then 0310 with +0 1 gives 1 + 0 - 1 = 0.
            // Periods of one mode have the same length, so comparing them as strings keeps their
            // order.
            if (last.contains(name)) {
                // QVERIFY and QCOMPARE return from the enclosing function on failure, which cannot
                // be done from a lambda returning QStringList; the immediately called void lambdas
                // take that return, and the failure is still recorded for the test.
                [&] { QVERIFY2(last[name].first < period, qPrintable(name + QLatin1Char(' ') + period)); }();
                [&] {
                    QCOMPARE(last[name].second + w.cellText(row, "XM0001").toInt() -
                                 w.cellText(row, "XM0002").toInt(),
                             balance);
                }();
            }
            last[name] = {period, balance};
            [&] { QVERIFY(period.startsWith(year)); }();
            rows << QStringLiteral("%1 %2 +%3 %4 =%5")
                        .arg(name, period.mid(4), w.cellText(row, "XM0001"), w.cellText(row, "XM0002"),
                             w.cellText(row, "XM0003"));
        }
        // The shown rows are sorted, and so are the expected rows, so the comparison does not
        // depend on the grid's row order; the order within each name is checked above.
        rows.sort();
        return rows;
    };
    auto sorted = [](QStringList rows) {
        rows.sort();
        return rows;
    };
    // Every query covers the whole current year, from 1 January to 31 December, in the mode under
    // test.
    auto query = [&](DistributionLedgerForm *ledger, WindowDriver &w) {
        ledger->edFromDate->setDate(QDate(year.toInt(), 1, 1));
        ledger->edToDate->setDate(QDate(year.toInt(), 12, 31));
        w.find<QRadioButton>(qPrintable(mode))->setChecked(true);
        w.click("BtnQuery");
        return shown(w);
    };

    f.entry("Z_PMFBZ");
    auto *byNameLedger = f.child<TfrmZIZI_FBZ000_PM0000>();
    QVERIFY(byNameLedger);
    WindowDriver n(byNameLedger, "DBGrid1");
    byNameLedger->edZCDM00->setText(QStringLiteral("台式计算机"));
    QCOMPARE(query(byNameLedger, n), sorted(byName));

    f.entry("Z_KSFBZ");
    auto *byDepartment = f.child<TfrmZIZI_FBZ000_KS0000>();
    QVERIFY(byDepartment);
    WindowDriver d(byDepartment, "DBGrid1");
    byDepartment->edKSMC00->setText(QStringLiteral("骨科"));
    QCOMPARE(query(byDepartment, d), sorted(orthopaedics));
    byDepartment->edKSMC00->setText(QStringLiteral("心内科"));
    QCOMPARE(query(byDepartment, d), sorted(ward));

    // its report page shows the run's rows
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("distribution.pdf"));
    // The handler is set before the print click because the preview dialog opens inside that
    // click; it saves the page as PDF and rejects the dialog so the click returns.
    f.script.handleDialog([&](QDialog &dialog) {
        QVERIFY(qobject_cast<ReportPreviewDialog *>(&dialog)->savePdf(file));
        dialog.reject();
    });
    d.click("btnPrint");
    const QString text = PdfTools::text(file);
    QVERIFY2(text.contains(QStringLiteral("固定资产分布账（按科室）")), qPrintable(text));
    QVERIFY(text.contains(year + QStringLiteral("-01-01至") + year + QStringLiteral("-12-31")));
    QVERIFY(text.contains(QStringLiteral("单位：元")));
    QVERIFY(text.contains(QStringLiteral("输液泵")));
}

void TestStatisticsRoad::statisticsWindowsListTheDemo()
{
    RoadFixture f;
    // 在用固定资产明细统计 answers a value range: the monitors at 12000, not the pump at 8500.50
    f.entry("T_ZCMXTJ");
    auto *detail = f.child<TfrmZIZI_ZBGL00_FKFBZ>();
    QVERIFY(detail);
    WindowDriver d(detail, "DBGridEh1");
    detail->edFromDJ->setText(QStringLiteral("10000"));
    d.click("BtnQuery");
    QVERIFY(d.rowCount() > 0);
    QVERIFY(!RoadFixture::column(d.grid(), "SBMC00").contains(QStringLiteral("输液泵")));
    detail->edFromDJ->setText(QStringLiteral("8000"));
    detail->edToDJ00->setText(QStringLiteral("9000"));
    d.click("BtnQuery");
    QCOMPARE(RoadFixture::column(d.grid(), "SBMC00"), QStringList{QStringLiteral("输液泵")});

    // 在用资产信息统计: the total first
    f.entry("T_ZCTJ");
    auto *summary = f.child<TfrmZIZI_ZBGL00_FLFBZ>();
    WindowDriver s(summary, "DBGrid1");
    s.click("BtnQuery");
    // The total row must come first, its text including the leading space.
    QCOMPARE(s.cellText(0, "BMMC00"), QStringLiteral(" 合计"));
    QVERIFY(RoadFixture::column(s.grid(), "BMMC00").contains(QStringLiteral("骨科")));

    // 资产信息汇总查询(科室), opened for the login store: nothing in use there; emptied, every department
    f.entry("T_HZCX_KS");
    auto *grouped = f.child<TfrmZIZI_ZBGL00_FKFBZ_HZ>();
    WindowDriver g(grouped, "DBGridEh1");
    grouped->edSYBMMC->clear();
    g.click("BtnQuery");
    // More than two rows are required, and the last one must be the total line.
    QVERIFY(g.rowCount() > 2);
    QCOMPARE(g.cellText(g.rowCount() - 1, "XH0000"), QStringLiteral("合计:"));

    // 资产库存查询: the monitor and the computer left in the store
    f.entry("S_ZCKCCX");
    auto *stock = f.child<TfrmZIZI_KCGL_ZCKC00>();
    WindowDriver k(stock, "DBGridEh1");
    k.click("BtnQuery");
    const QStringList names = RoadFixture::column(k.grid(), "SBMC00");
    QVERIFY(names.contains(QStringLiteral("心电监护仪")));
    QVERIFY(names.contains(QStringLiteral("台式计算机")));
}

void TestStatisticsRoad::departmentQueryListsTheLoginDepartmentOnly()
{
    // Logged in at kWard with Param_WZ_YYGXH set to "1" before the entry is triggered; the window
    // must open in department mode.
    RoadFixture f(kWard);
    Param_WZ_YYGXH = QStringLiteral("1");
    f.entry("T_MXCX_KS");
    auto *query = f.child<TfrmZIZI_ZBGL00_FKFBZ>();
    QVERIFY(query);
    QCOMPARE(query->windowTitle(), QStringLiteral("资产信息查询(科室)"));
    QVERIFY(query->DepartmentMode());
    WindowDriver w(query, "DBGridEh1");
    w.click("BtnQuery");
    // At least two rows are required, so the check that every row is 心内科 cannot pass on an empty
    // grid.
    QVERIFY(w.rowCount() >= 2);
    for (const QString &department : RoadFixture::column(w.grid(), "BMMC00"))
        QCOMPARE(department, QStringLiteral("心内科"));
}

void TestStatisticsRoad::changeReportTotalsAndOpensTheLedger()
{
    RoadFixture f;
    f.entry("B_ZCZJMX");
    auto *report = f.child<TfrmZIZI_DAXX00_ZJMXBB>();
    QVERIFY(report);
    WindowDriver w(report, "DBGridEh1");
    // The report starts at 1 January of last year, so the demo's changes of last year are included
    // as well.
    report->edFromDate->setDate(QDate(QDate::currentDate().year() - 1, 1, 1));
    w.click("BtnQuery");
    // total starts at -1, so a report without a 总计 row fails the check that it is positive. Every
    // sum is kept in cents, so the total must match the subtotals exactly, not within a rounding.
    qint64 subtotals = 0;
    qint64 total = -1;
    int pumpRow = -1;
    for (int row = 0; row < w.rowCount(); ++row) {
        const qint64 amount = Money::toCents(w.cell(row, "ZJE000"));
        if (w.cellText(row, "DAH000") == ChangeReportRules::kSubtotal)
            subtotals += amount;
        else if (w.cellText(row, "SBMC00") == QStringLiteral("总计"))
            total = amount;
        else if (w.cellText(row, "SBMC00") == QStringLiteral("输液泵"))
            pumpRow = row;
    }
    QVERIFY(total > 0);
    QCOMPARE(total, subtotals);
    QVERIFY(pumpRow >= 0);
    // With the pump's row current, the ledger button must open the detail ledger with the pump's
    // name filled in and its query already open.
    w.grid()->setCurrentCell(pumpRow, 0);
    w.click("btnMXZ000");
    auto *ledger = f.child<TfrmZIZI_ZBGL00_ZCMXZ0>();
    QVERIFY(ledger);
    QCOMPARE(ledger->edZCDM00->text(), QStringLiteral("输液泵"));
    QVERIFY(ledger->qryGetZCMXZ->Active());
}

void TestStatisticsRoad::unfinishedWindowsOpenFromTheirEntries()
{
    RoadFixture f;
    // the hidden entry's window by its class name
    f.main->OpenChild(QStringLiteral("TfrmZIZI_ZJTZDZ_RBB000"));
    QVERIFY(f.child<TfrmZIZI_ZJTZDZ_RBB000>());
    f.main->MenuEntry(QStringLiteral("固定资产采购执行表"))->trigger();
    QVERIFY(f.child<TfrmZIZI_CGZXQK_RBB000>());
    // A new handler is set before each trigger, since each entry shows a dialog inside the
    // trigger; the dialog's title must equal the entry's caption.
    for (const char *entry : {"数据上传", "数据接收"}) {
        QString caption;
        f.script.handleDialog([&caption](QDialog &dialog) {
            caption = dialog.windowTitle();
            dialog.reject();
        });
        f.main->MenuEntry(QString::fromUtf8(entry))->trigger();
        QCOMPARE(caption, QString::fromUtf8(entry) == QStringLiteral("数据上传")
                              ? QStringLiteral("数据上传")
                              : QStringLiteral("数据接收"));
    }
    // the clean-up says it cleans nothing, and closes
    f.main->MenuEntry(QStringLiteral("数据整理"))->trigger();
    // QPointer turns null if the window is deleted, so QTRY_VERIFY passes once the window is
    // either hidden or gone.
    QPointer<TfrmZIZI_DATA00_SJZL00> cleanUp = f.child<TfrmZIZI_DATA00_SJZL00>();
    QVERIFY(cleanUp);
    WindowDriver c(cleanUp);
    // f.ok() comes before the click that raises the message, and lastText is read after it; the
    // window must stay open after OK and close only on Cancel.
    f.ok();
    c.click("BtnOK");
    QVERIFY(f.lastText().startsWith(QStringLiteral("本系统不做数据整理")));
    QVERIFY(cleanUp->isVisible());
    c.click("BtnCancel");
    QTRY_VERIFY(!cleanUp || !cleanUp->isVisible());
    // the backup window without a stored path
    f.entry("S_XTBF");
    auto *backup = f.child<TFrmZIZI_sjbf>();
    QVERIFY(backup);
    // With no stored path, the backup window shows this default file.
    QCOMPARE(backup->edCWRJML->text(), QStringLiteral("C:\\DATA\\ZIZI.DMP"));
}

QTEST_MAIN(TestStatisticsRoad)
#include "tst_statisticsroad.moc"
