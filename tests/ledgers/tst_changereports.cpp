// The grouped change reports: their statements over the change lines with every condition bound,
// the subtotal and total lines and their sums, and the windows that show, mark and open the ledger.
#include "LedgerFixture.h"
#include "WindowDriver.h"

#include "ChangeReportRules.h"
#include "DataGrid.h"
#include "SysUserParams.h"
#include "UnitZIZI_DAXX00_ZJMXBB.h"
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QtTest>

namespace {

using Conditions = ChangeReportRules::Conditions;

struct Fixture : LedgerFixture, WindowDriver, Boxes
{
    // The QPointer lets the destructor's delete do nothing if the window is already gone.
    QPointer<ChangeReportForm> window;
    // The fixture's own server day is 20 March.
    std::unique_ptr<ServerDate> server = std::make_unique<ServerDate>(QDate(2024, 3, 20));
    QString monitors;
    QString computer;

    Fixture() : WindowDriver(nullptr, "DBGridEh1")
    {
        // The parameters are set before any window is built.
        Param_SB_KCDWSFFK = QStringLiteral("N");
        Param_SF_TJKSSJ = QStringLiteral("00:00:00");
        // The statistic day runs from 00:00:00 to 23:59:59, a full day.
        Param_SF_TJJSSJ = QStringLiteral("23:59:59");
    }
    ~Fixture()
    {
        delete window;
        QList<QPointer<QWidget>> ledgers;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(w))
                ledgers << w;
        for (const QPointer<QWidget> &ledger : ledgers)
            delete ledger.data();
    }

    qint64 receipt(const QDate &day, const QTime &time, int asset, int units, double price)
    {
        // The local ServerDate stays in scope until postReceipt returns, so the posting runs while
        // it is in effect.
        const ServerDate at(day, time);
        StockDocSetup::Header header;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = kBuyer;
        header.date = day.toString(QStringLiteral("yyyyMMdd"));
        const qint64 id = StockDocSetup::insertHeader(header);
        StockDocSetup::insertLines(id, {{asset, double(units), price}});
        // The header and its lines are committed first, then posted as the keeper to the store.
        commit();
        StockDoc::postReceipt(id, kKeeper, kStore);
        return id;
    }
    // Two monitors at 12000.01 on 5 March, 9 o'clock; a computer at 5200 on 6 March.
    void scenario()
    {
        // The monitors total 2 × 12000.01 = 24000.02; adding the computer's 5200 gives the
        // 29200.02 the reports check.
        monitors = numberOf(receipt(QDate(2024, 3, 5), QTime(9, 0), 1001, 2, 12000.01));
        computer = numberOf(receipt(QDate(2024, 3, 6), QTime(14, 0), 1004, 1, 5200));
    }
    // Each test copies this whole-March period and narrows it as needed.
    static Conditions march()
    {
        Conditions c;
        c.from = QDate(2024, 3, 1);
        c.to = QDate(2024, 3, 31);
        c.fromTime = QStringLiteral("00:00:00");
        c.toTime = QStringLiteral("23:59:59");
        return c;
    }
    // Each row becomes the requested fields joined by '|'; as the expectations show, the total
    // line's missing values come out as empty cells.
    QStringList run(const BoundStatement &statement, const QStringList &fields)
    {
        Query q;
        OpenStatement(q, statement);
        QStringList result;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (const QString &field : fields)
                cells << Field::valueText(q.FieldByName(field).Value());
            result << cells.join(QLatin1Char('|'));
        }
        return result;
    }
    template <typename T> T *open()
    {
        auto *w = new T;
        window = w;
        setWindow(w);
        w->show();
        w->activateWindow();
        // QVERIFY returns from the function it sits in, and open returns a pointer, so the check
        // runs inside a void lambda and open still returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
        return w;
    }
};

// These are the columns the detail checks compare, in this order; the subtotal marker sits in the
// third cell and the total marker in the first.
const QStringList kDetailFields = {QStringLiteral("SBLBMC"), QStringLiteral("SBMC00"),
                                   QStringLiteral("DAH000"), QStringLiteral("SL0000"),
                                   QStringLiteral("ZJE000")};

} // namespace

class TestChangeReports : public QObject
{
    Q_OBJECT
private slots:
    void detailHasSubtotalsAndTotal();
    void detailConditionsAreBound();
    void voucherNamesEachLinesDocument();
    void summaryByTypeAndDepartmentTotalLast();
    void windowMarksTotalsAndOpensTheLedger();
    void onlyTheTotalLineMeansNoData();
};

void TestChangeReports::detailHasSubtotalsAndTotal()
{
    Fixture f;
    f.scenario();
    const QStringList lines = f.run(ChangeReportRules::DetailStatement(Fixture::march()), kDetailFields);
    // Six lines: the total, two subtotals, and three asset lines (two monitor cards and the
    // computer).
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.first(), QStringLiteral("  总计|总计||3|29200.02"));
    QVERIFY(lines.contains(QStringLiteral("专用设备|专用设备| 小计|2|24000.02")));
    QVERIFY(lines.contains(QStringLiteral("通用设备|通用设备| 小计|1|5200")));
    // the total is the sum of the subtotals, to the cent
    qint64 subtotals = 0;
    qint64 assetLines = 0;
    for (const QString &line : lines) {
        const QStringList cells = line.split(QLatin1Char('|'));
        // A line counts as an asset line only when it is neither a subtotal nor the total.
        if (cells.at(2) == ChangeReportRules::kSubtotal)
            subtotals += Money::toCents(cells.at(4));
        else if (cells.at(0) != ChangeReportRules::kTotal)
            assetLines += Money::toCents(cells.at(4));
    }
    QCOMPARE(subtotals, qint64(2920002));
    QCOMPARE(assetLines, subtotals);
}

void TestChangeReports::detailConditionsAreBound()
{
    Fixture f;
    f.scenario();
    Conditions c = Fixture::march();
    c.category = QStringLiteral("通用设备");
    // One category gives three lines: the total, its subtotal and the computer.
    QCOMPARE(f.run(ChangeReportRules::DetailStatement(c), kDetailFields).size(), 3);
    // The quoted value is matched as a literal category, so only the total line remains, with
    // empty sums.
    c.category = QStringLiteral("通用设备' or '1'='1");
    QCOMPARE(f.run(ChangeReportRules::DetailStatement(c), kDetailFields),
             QStringList{QStringLiteral("  总计|总计|||")});
    // the period runs from its first day's time to its last day's: 5 March 10:00 leaves the monitors out
    c = Fixture::march();
    c.from = QDate(2024, 3, 5);
    c.fromTime = QStringLiteral("10:00:00");
    QCOMPARE(f.run(ChangeReportRules::DetailStatement(c), kDetailFields).first(),
             QStringLiteral("  总计|总计||1|5200"));
    c = Fixture::march();
    // A store with no receipts leaves the total line alone.
    c.store = 999;
    QCOMPARE(f.run(ChangeReportRules::DetailStatement(c), kDetailFields).size(), 1);
}

void TestChangeReports::voucherNamesEachLinesDocument()
{
    Fixture f;
    f.scenario();
    // each asset line carries its document's number; the marker lines none
    Conditions c = Fixture::march();
    // Showing the voucher adds each line's document number.
    c.showVoucher = true;
    const QStringList lines =
        f.run(ChangeReportRules::DetailStatement(c), {QStringLiteral("RCKDH0"), QStringLiteral("DAH000")});
    QCOMPARE(lines.size(), 6);
    int withNumber = 0;
    for (const QString &line : lines)
        withNumber += line.startsWith(f.monitors) || line.startsWith(f.computer);
    // Two monitor lines plus one computer line carry a number, and the three marker lines do not.
    QCOMPARE(withNumber, 3);
}

void TestChangeReports::summaryByTypeAndDepartmentTotalLast()
{
    Fixture f;
    f.scenario();
    const QStringList fields = {QStringLiteral("LXMC00"), QStringLiteral("BDKSMC"), QStringLiteral("SBMC00"),
                                QStringLiteral("SL0000"), QStringLiteral("ZJE000")};
    QStringList lines = f.run(ChangeReportRules::SummaryStatement(Fixture::march()), fields);
    // Three lines, with the total last, unlike the detail report where it comes first.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.last(), QStringLiteral("  总计|||3|29200.02"));
    Conditions c = Fixture::march();
    c.asset = QStringLiteral("台式计算机");
    lines = f.run(ChangeReportRules::SummaryStatement(c), fields);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.first().endsWith(QStringLiteral("|设备库房|台式计算机|1|5200")));
    // The department condition is added to the asset condition; the receipts were not booked to
    // that department, so only the total line remains.
    c.department = QStringLiteral("心内科");
    QCOMPARE(f.run(ChangeReportRules::SummaryStatement(c), fields).size(), 1);
    c = Fixture::march();
    // With the purchase date selected, RZRQ00 shows the computer's posting day of 6 March.
    c.purchaseDate = true;
    lines =
        f.run(ChangeReportRules::SummaryStatement(c), {QStringLiteral("SBMC00"), QStringLiteral("RZRQ00")});
    QVERIFY(lines.contains(QStringLiteral("台式计算机|20240306")));
}

void TestChangeReports::windowMarksTotalsAndOpensTheLedger()
{
    Fixture f;
    f.scenario();
    auto *report = f.open<TfrmZIZI_DAXX00_ZJMXBB>();
    // The ledger button stays disabled and the document-number column hidden until a query
    // succeeds and the box is ticked.
    QVERIFY(!f.find<QWidget>("btnMXZ000")->isEnabled());
    QVERIFY(!f.grid()->column(f.WindowDriver::column("RCKDH0")).visible);
    report->edFromDate->setDate(QDate(2024, 3, 1));
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 6);
    QVERIFY(f.find<QWidget>("btnMXZ000")->isEnabled());
    QAbstractItemModel *model = f.grid()->model();
    int fuchsia = 0;
    for (int row = 0; row < f.rowCount(); ++row) {
        // Marker rows are the subtotals, found by card number, and the total, found by asset name.
        const bool marker = f.cellText(row, "DAH000") == ChangeReportRules::kSubtotal ||
                            f.cellText(row, "SBMC00") == QStringLiteral("总计");
        const QVariant colour = model->index(row, 0).data(Qt::ForegroundRole);
        // Only marker rows get magenta text in the first column; every other row must have no
        // magenta text there.
        QCOMPARE(colour.isValid() && colour.value<QColor>() == QColor(Qt::magenta), marker);
        fuchsia += marker;
    }
    QCOMPARE(fuchsia, 3);
    // The window shows the statement's 29200.02 with a thousands separator.
    QCOMPARE(f.cellText(0, "ZJE000"), QStringLiteral("29,200.02"));
    // the department ledger of the current line's asset, over the report's period
    int row = 0;
    while (f.cellText(row, "SBMC00") != QStringLiteral("台式计算机"))
        ++row;
    f.grid()->setCurrentCell(row, 0);
    f.click("btnMXZ000");
    TfrmZIZI_ZBGL00_ZCMXZ0 *ledger = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(w))
            ledger = found;
    QVERIFY(ledger);
    QCOMPARE(ledger->windowTitle(), QStringLiteral("固定资产明细账（分科）"));
    QCOMPARE(ledger->edZCDM00->text(), QStringLiteral("台式计算机"));
    QCOMPARE(ledger->edFromDate->date(), QDate(2024, 3, 1));
    // The ledger receives the line's asset and the report's from-date, and is set to run by date.
    QVERIFY(ledger->ckByRQ->isChecked());
    // showing the document numbers closes the result
    f.click("ckShowPZH");
    // Ticking the box closes the query and disables printing, so the report must be queried again.
    QVERIFY(!report->qryGetZCZJHZ->Active());
    QVERIFY(f.grid()->column(f.WindowDriver::column("RCKDH0")).visible);
    QVERIFY(!f.find<QWidget>("BtnPrint")->isEnabled());
}

void TestChangeReports::onlyTheTotalLineMeansNoData()
{
    Fixture f;
    f.scenario();
    auto *report = f.open<TfrmZIZI_DAXX00_HZMXBB>();
    report->edFromDate->setDate(QDate(2024, 3, 1));
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 3);
    // The summary window puts its total line last, at row 2.
    QCOMPARE(f.cellText(2, "LXMC00"), ChangeReportRules::kTotal);
    // "刷新(&R)" shows every row again
    f.click("ToolButton1");
    QCOMPARE(f.rowCount(), 3);
    // a period without changes
    report->edFromDate->setDate(QDate(2024, 3, 10));
    f.ok();
    f.click("BtnQuery");
    // A result holding just the total line is treated as empty: a message is shown, the button is
    // disabled and focus returns to the from-date, while that line stays in the grid.
    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到固定资产增减明细信息！"));
    QVERIFY(!f.find<QWidget>("BtnTSDY")->isEnabled());
    QVERIFY(f.find<QWidget>("edFromDate")->hasFocus());
}

QTEST_MAIN(TestChangeReports)
#include "tst_changereports.moc"
