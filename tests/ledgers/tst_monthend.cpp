// The repair-and-purchase fund summary and the month-end closing: the month's checks, the
// depreciation run first when the month has none, the fund rows and their detail, and the closing
// as one unit of work claimed once per store and month, after which the month's postings cannot
// be cancelled.
#include "LedgerFixture.h"
#include "WindowDriver.h"

#include "DataGrid.h"
#include "FundRules.h"
#include "LedgerWindows.h"
#include "StockDocRules.h"
#include "SysUserParams.h"
#include "UnitZIZI_XGJJ00_RBB000.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace {

struct Fixture : LedgerFixture, WindowDriver, Boxes
{
    std::unique_ptr<ServerDate> server = std::make_unique<ServerDate>(QDate(2024, 3, 15));
    QPointer<TfrmZIZI_XGJJ00_RBB000> window;
    qint64 februaryReceipt = 0;

    Fixture() : WindowDriver(nullptr, "DBGridEh1")
    {
        Record ward;
        ward.fiscal = 3000;
        ward.science = 2000;
        addRecord(ward);
        Record shared;
        shared.value = 8000;
        shared.departments = {{kWard, 50}, {302, 50}};
        addRecord(shared);
        // a receipt posted in February, its monitors still in the store
        februaryReceipt = receiptOn(QDate(2024, 2, 20));
    }
    ~Fixture() { delete window; }
    void open()
    {
        window = new TfrmZIZI_XGJJ00_RBB000;
        setWindow(window);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // February, depreciated first.
    void runFebruary()
    {
        open();
        QCOMPARE(window->e_nf->text(), QStringLiteral("2024"));
        QCOMPARE(window->e_yf->text(), QStringLiteral("2"));
        yes(); // 本月未提取折旧，是否要进行提取！
        ok();  // 恭喜！本月折旧提取成功！
        click("BtnQuery");
    }
    int count(const QString &sql) { return value(sql).toInt(); }
    QStringList column(const char *field)
    {
        QStringList texts;
        for (int row = 0; row < rowCount(); ++row)
            texts << cellText(row, field);
        return texts;
    }
};

} // namespace

class TestMonthEnd : public QObject
{
    Q_OBJECT
private slots:
    void monthChecks_data();
    void monthChecks();
    void fundRowsAfterTheDepreciation();
    void declinedDepreciationStops();
    void detailOfARow();
    void closingOnceAndTheMonthStaysClosed();
    void closingRefusedWhenFiltered();
    void failedClosingLeavesNothing();
};

void TestMonthEnd::monthChecks_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("message");
    QTest::newRow("year not a number") << "20x4"
                                       << "2"
                                       << "请输入有效数字！";
    QTest::newRow("month blank") << "2024"
                                 << ""
                                 << "请输入有效数字！";
    QTest::newRow("the current month") << "2024"
                                       << "3"
                                       << "查询时间大于当前提取时间!不能进行提前折旧！";
    QTest::newRow("a later year") << "2025"
                                  << "1"
                                  << "查询时间大于当前提取时间!不能进行提前折旧！";
}

void TestMonthEnd::monthChecks()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, message);
    Fixture f;
    f.open();
    f.window->e_nf->setText(year);
    f.window->e_yf->setText(month);
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), message);
    QCOMPARE(QApplication::focusWidget(), f.window->e_nf);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ")), 0);
}

void TestMonthEnd::fundRowsAfterTheDepreciation()
{
    Fixture f;
    f.runFebruary();
    QVERIFY(f.count(QStringLiteral("select count(*) from SB_GDZCZJ where TQNF00 = 2024 and TQYF00 = 2")) > 0);
    QVERIFY(!f.window->b_ts->isVisible());
    QCOMPARE(f.column("BMMC00"),
             (QStringList{QStringLiteral("心内科"), QStringLiteral("骨科"), QStringLiteral("合计")}));
    // each fund triple adds up to its total, and the total row to the rows above it
    const Query &rows = *f.window->View()->List;
    auto cents = [&rows](int row, const char *field) {
        return Money::toCents(rows.value(row, rows.fieldIndex(QLatin1String(field))));
    };
    const char *triples[][4] = {{"YZ0000", "YZCZZJ", "YZKJXM", "YZQTZJ"},
                                {"BYZJE0", "BYCZZJ", "BYKJXM", "BYQTZJ"},
                                {"LJZJ00", "LJCZZJ", "LJKJXM", "LJQTZJ"},
                                {"JZ0000", "JZCZZJ", "JZKJXM", "JZQTZJ"}};
    for (int row = 0; row < rows.RecordCount(); ++row)
        for (const auto &t : triples)
            QCOMPARE(cents(row, t[1]) + cents(row, t[2]) + cents(row, t[3]), cents(row, t[0]));
    for (const auto &t : triples)
        QCOMPARE(cents(0, t[0]) + cents(1, t[0]), cents(2, t[0]));
    QCOMPARE(cents(0, "YZ0000") + cents(1, "YZ0000"), 2000000); // 12000 + 8000 split half and half
    QCOMPARE(cents(0, "YZCZZJ"), 300000);
    QVERIFY(f.find<QPushButton>("BtnPrint")->isEnabled());
    QCOMPARE(f.window->Label2->text(), QStringLiteral("计提日期: 2024年2月"));
}

void TestMonthEnd::declinedDepreciationStops()
{
    Fixture f;
    f.open();
    f.no();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("本月未提取折旧，是否要进行提取！"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ")), 0);
    QVERIFY(!f.window->HasRun());
}

void TestMonthEnd::detailOfARow()
{
    Fixture f;
    f.runFebruary();
    f.window->DBGridEh1->setCurrentCell(0, 1);
    int rows = 0;
    qint64 shares = 0;
    QString name;
    f.script.handleDialog([&](QDialog &dialog) {
        auto *detail = qobject_cast<TfrmZIZI_XGJJ00_ZJMXXX *>(&dialog);
        QVERIFY(detail);
        name = detail->edMC0000->text();
        rows = detail->DBGridEh1->rowCount();
        shares = Money::toCents(detail->DBGridEh1->footerValue(3));
        dialog.reject();
    });
    f.window->DBGridEh1DblClick();
    QCOMPARE(name, QStringLiteral("心内科"));
    QCOMPARE(rows, 2);
    QCOMPARE(shares, Money::toCents(f.window->View()->List->value(
                         0, f.window->View()->List->fieldIndex(QStringLiteral("YZ0000")))));
}

void TestMonthEnd::closingOnceAndTheMonthStaysClosed()
{
    Fixture f;
    f.runFebruary();
    f.yes(); // 每月只进行一次月结 ...
    f.ok();  // 月结执行完成！
    f.click("TBtnYJ");
    QCOMPARE(f.lastText(), QStringLiteral("月结执行完成！"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJHZB0 where LX0000 = '0' and CKBH00 = 201 and "
                                    "TQNF00 = 2024 and TQYF00 = 2")),
             3);
    // the stock summary of the month, by category, closed to day 31
    QCOMPARE(f.rows(QStringLiteral("select distinct JCKSRQ||'-'||JCJSRQ from SB_YJHZB0 where LX0000 = '1'")),
             QStringList{QStringLiteral("20240201-20240231")});
    QVERIFY(f.count(QStringLiteral(
                "select count(*) from SB_YJHZB0 where LX0000 = '1' and XMMC00 = '总计'")) == 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJJZ00")), 1);

    // a second closing is refused by the window, and by the claim for one that passed its test
    f.ok();
    f.click("TBtnYJ");
    QCOMPARE(f.lastText(), FundRules::AlreadyClosedText());
    const FundRules::ClosingOutcome again = FundRules::CloseMonth({2024, 2}, kStore, kKeeper, {});
    QCOMPARE(int(again.result), int(FundRules::ClosingOutcome::Result::AlreadyClosed));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJHZB0")),
             3 + f.count(QStringLiteral("select count(*) from SB_YJHZB0 where LX0000 = '1'")));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJJZ00")), 1);

    // the receipt posted in February cannot be cancelled now, and stays posted
    QVariantHash params{{QStringLiteral("AS_RCKID0"), f.februaryReceipt},
                        {QStringLiteral("AS_CKLX00"), QStringLiteral("1")},
                        {QStringLiteral("AD_CZY000"), kKeeper}};
    try {
        ProcedureRegistry::call(QStringLiteral("SP_SB_RKDSH_QX"), f.db(), params);
        QFAIL("the cancel went through");
    } catch (const DbError &e) {
        f.db().rollback();
        QCOMPARE(e.message(), QStringLiteral("2024年02月已做过月结，不能再变动该月的资产！"));
    }
    QCOMPARE(f.value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0 = :ID"),
                     {{QStringLiteral("ID"), f.februaryReceipt}})
                 .toString(),
             QStringLiteral("2"));
    // nor can the month's depreciation be run again
    QCOMPARE(f.runMonth(2024, 3), QStringLiteral("2024年2月已做过月结，不能再计算折旧！"));
    // another store's February is open
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJHZB0 where CKBH00 <> 201")), 0);
}

void TestMonthEnd::closingRefusedWhenFiltered()
{
    Fixture f;
    f.runFebruary();
    f.window->rbFLTJ->setChecked(true); // by name: the result is closed
    f.click("TBtnYJ");
    QCOMPARE(f.shown().size(), 2); // the depreciation's two boxes only
    f.window->rbFKTJ->setChecked(true);
    f.window->edSYKSMC->setText(QStringLiteral("心内科"));
    f.click("BtnQuery");
    f.ok();
    f.click("TBtnYJ");
    QCOMPARE(f.lastText(), QStringLiteral("月结只能在未选科室、未选资产名称的分科统计结果上进行！"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJHZB0")), 0);
}

void TestMonthEnd::failedClosingLeavesNothing()
{
    Fixture f;
    f.runFebruary();
    // the second closing step fails
    f.db().execScript(QStringLiteral("CREATE TEMP TRIGGER fail_second_step BEFORE UPDATE ON SB_YJJZ00 "
                                     "BEGIN SELECT RAISE(ABORT, 'the period cannot be recorded'); END;"));
    f.commit();
    f.yes();
    QString caption, detail;
    f.expectErrorDialog(&caption, &detail);
    f.click("TBtnYJ");
    QCOMPARE(caption, QStringLiteral("月结出错！"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJHZB0")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJJZ00")), 0);
    f.db().execScript(QStringLiteral("DROP TRIGGER fail_second_step;"));
}

QTEST_MAIN(TestMonthEnd)
#include "tst_monthend.moc"
