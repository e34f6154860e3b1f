// The repair-and-purchase fund summary and the month-end closing: the month's checks, the
// depreciation run first when the month has none, the fund rows and their detail, and the closing
// as one unit of work claimed once per store and month, after which the month's postings cannot
// be cancelled.
#include "LedgerFixture.h"
#include "WindowDriver.h"

#include "DataGrid.h"
#include "FundRules.h"
#include "RegisterInvariants.h"
#include "LedgerWindows.h"
#include "RegisterInvariants.h"
#include "StockDocRules.h"
#include "SysUserParams.h"
#include "UnitZIZI_XGJJ00_RBB000.h"

#include <QApplication>
#include <QComboBox>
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
    qint64 wardRecord = 0; // 心内科's own, 12,000.00

    Fixture() : WindowDriver(nullptr, "DBGridEh1")
    {
        Record ward;
        ward.fiscal = 3000;
        ward.science = 2000;
        wardRecord = addRecord(ward);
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
    // Whether the grid draws the row in the fuchsia of total rows.
    bool rowMarked(int row)
    {
        const QVariant colour = window->DBGridEh1->model()->index(row, 1).data(Qt::ForegroundRole);
        return colour.isValid() && colour.value<QColor>() == QColor(Qt::magenta);
    }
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
    void typedYearAndMonth();
    void fundRowsAfterTheDepreciation_data();
    void fundRowsAfterTheDepreciation();
    void declinedDepreciationStops();
    void detailOfARow();
    void detailWithRecordsWithoutDepreciation_data();
    void detailWithRecordsWithoutDepreciation();
    void closingOnceAndTheMonthStaysClosed();
    void closingRefusedWhenFiltered();
    void closingFromADepartmentThatIsNoStoreIsRefused();
    void failedClosingLeavesNothing();
    void closingAfterAnotherWorkstationChangedTheMonth();
    void aClosedMonthStaysClosedOnEveryRoad_data();
    void aClosedMonthStaysClosedOnEveryRoad();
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

// The year and month take digits only; left empty (the month also past 12) they are this year and
// this month.
void TestMonthEnd::typedYearAndMonth()
{
    Fixture f;
    f.open();
    QLineEdit *year = f.window->e_nf;
    QLineEdit *month = f.window->e_yf;
    const QDate today = OracleFunctions::serverNow().date();
    year->selectAll();
    QTest::keyClicks(year, QStringLiteral("2a0b2-3"));
    QCOMPARE(year->text(), QStringLiteral("2023"));
    year->clear();
    QTest::keyClick(year, Qt::Key_Tab);
    QCOMPARE(year->text(), QString::number(today.year()));
    month->setFocus();
    month->selectAll();
    QTest::keyClicks(month, QStringLiteral("13"));
    QTest::keyClick(month, Qt::Key_Tab);
    QCOMPARE(month->text(), QString::number(today.month()));
    month->setFocus();
    month->selectAll();
    QTest::keyClick(month, Qt::Key_Backspace);
    QCOMPARE(month->text(), QString());
    QTest::keyClick(month, Qt::Key_Tab);
    QCOMPARE(month->text(), QString::number(today.month()));
}

void TestMonthEnd::fundRowsAfterTheDepreciation_data()
{
    QTest::addColumn<QString>("display"); // EcmbXSFS
    QTest::addColumn<QStringList>("names");
    // 骨科 is of another nature than 心内科; only 骨科 has a reporting category
    QTest::newRow("by nature") << "0"
                               << QStringList{"心内科", "部门性质1 小计", "骨科", "部门性质3 小计", "合计"};
    QTest::newRow("by reporting category")
        << "1" << QStringList{"骨科", "临床科室 小计", "心内科", "其他 小计", "合计"};
}

// The fund rows of a month: each department's fund triples add up to its totals; each group of
// departments is followed by its subtotal and the subtotals add up to "合计", to the cent.
void TestMonthEnd::fundRowsAfterTheDepreciation()
{
    QFETCH(QString, display);
    QFETCH(QStringList, names);
    Fixture f;
    f.exec(QStringLiteral("update BM_BMBM00 set BMXZ00 = '3' where BMBH00 = 302"));
    f.exec(QStringLiteral("insert into sb_bmflb0 (bmbh00, bmmc00, BH0000, BMLBMC) values (302, '骨科', 1, "
                          "'临床科室')"));
    f.commit();
    f.open();
    f.window->EcmbXSFS->setCurrentIndex(f.window->EcmbXSFS->findData(display));
    f.yes(); // 本月未提取折旧，是否要进行提取！
    f.ok();  // 恭喜！本月折旧提取成功！
    f.click("BtnQuery");
    QVERIFY(f.count(QStringLiteral("select count(*) from SB_GDZCZJ where TQNF00 = 2024 and TQYF00 = 2")) > 0);
    QVERIFY(!f.window->b_ts->isVisible());
    QCOMPARE(f.column("BMMC00"), names);
    const Query &rows = *f.window->View()->List;
    auto cents = [&rows](int row, const char *field) {
        return Money::toCents(rows.value(row, rows.fieldIndex(QLatin1String(field))));
    };
    const char *triples[][4] = {{"YZ0000", "YZCZZJ", "YZKJXM", "YZQTZJ"},
                                {"BYZJE0", "BYCZZJ", "BYKJXM", "BYQTZJ"},
                                {"LJZJ00", "LJCZZJ", "LJKJXM", "LJQTZJ"},
                                {"JZ0000", "JZCZZJ", "JZKJXM", "JZQTZJ"}};
    const QList<const char *> fields = {"YZ0000", "YZCZZJ", "YZKJXM", "YZQTZJ", "BYZJE0", "BYCZZJ",
                                        "BYKJXM", "BYQTZJ", "BYBTJE", "LJZJ00", "LJCZZJ", "LJKJXM",
                                        "LJQTZJ", "JZ0000", "JZCZZJ", "JZKJXM", "JZQTZJ"};
    QHash<QString, qint64> group, subtotals;
    for (int row = 0; row < rows.RecordCount(); ++row) {
        for (const auto &t : triples)
            QCOMPARE(cents(row, t[1]) + cents(row, t[2]) + cents(row, t[3]), cents(row, t[0]));
        const QString name = names.at(row);
        for (const char *field : fields) {
            if (name.endsWith(QStringLiteral("小计"))) {
                QCOMPARE(cents(row, field), group.value(QLatin1String(field)));
                subtotals[QLatin1String(field)] += cents(row, field);
            } else if (name == QStringLiteral("合计")) {
                QCOMPARE(cents(row, field), subtotals.value(QLatin1String(field)));
            } else {
                group[QLatin1String(field)] += cents(row, field);
            }
        }
        if (name.endsWith(QStringLiteral("小计")))
            group.clear();
    }
    QCOMPARE(cents(rows.RecordCount() - 1, "YZ0000"), 2000000); // 12000 + 8000 split half and half
    QCOMPARE(cents(names.indexOf(QStringLiteral("心内科")), "YZCZZJ"), 300000);
    // subtotals and the total drawn in fuchsia
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(f.rowMarked(row), names.at(row).endsWith(QStringLiteral("小计")) || row == names.size() - 1);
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

// The detail of a department row lists its depreciation rows; a subtotal's lists those of the
// departments of its group; each adds up to the row's value.
void TestMonthEnd::detailOfARow()
{
    Fixture f;
    f.runFebruary();
    QCOMPARE(f.column("BMMC00"), (QStringList{"心内科", "骨科", "部门性质1 小计", "合计"}));
    for (const auto &[row, name, lines] : {std::tuple{0, "心内科", 2}, std::tuple{2, "部门性质1 小计", 3}}) {
        f.window->DBGridEh1->setCurrentCell(row, 1);
        int shown = 0;
        qint64 shares = 0;
        QString title;
        f.script.handleDialog([&](QDialog &dialog) {
            auto *detail = qobject_cast<TfrmZIZI_XGJJ00_ZJMXXX *>(&dialog);
            QVERIFY(detail);
            title = detail->edMC0000->text();
            shown = detail->DBGridEh1->rowCount();
            shares = Money::toCents(detail->DBGridEh1->footerValue(3));
            dialog.reject();
        });
        f.window->DBGridEh1DblClick();
        QCOMPARE(title, QString::fromUtf8(name));
        QCOMPARE(shown, lines);
        QCOMPARE(shares, Money::toCents(f.window->View()->List->value(
                             row, f.window->View()->List->fieldIndex(QStringLiteral("YZ0000")))));
    }
}

void TestMonthEnd::detailWithRecordsWithoutDepreciation_data()
{
    QTest::addColumn<QString>("rule"); // ZIZI_XXGJBKZKHBZJ
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("depreciation rows only") << "N" << QStringList{"ward", "shared"};
    QTest::newRow("with the records without")
        << "Y" << QStringList{"ward", "shared", "still", "late", "missed"};
}

// With ZIZI_XXGJBKZKHBZJ "Y" the detail of a department adds the records of the month's register
// that have no depreciation row of the month: one that does not depreciate, one scrapped after the
// month, one entered before it but left out of its run; not one scrapped within the month nor one
// entered after it. Records not in use are listed under their store.
void TestMonthEnd::detailWithRecordsWithoutDepreciation()
{
    QFETCH(QString, rule);
    QFETCH(QStringList, kinds);
    Fixture f;
    QHash<QString, QString> cards;
    auto card = [](qint64 id) { return QStringLiteral("T%1").arg(id, 6, 10, QLatin1Char('0')); };
    cards.insert(QStringLiteral("ward"), f.value(QStringLiteral("select min(DAH000) from SB_DA0000 where "
                                                                "DAH000 like 'T%'"))
                                             .toString());
    cards.insert(QStringLiteral("shared"), card(f.value(QStringLiteral("select max(DAXXID) from SB_DA0000 "
                                                                       "where DAH000 like 'T%'"))
                                                    .toLongLong()));
    LedgerFixture::Record still;
    still.depreciates = QStringLiteral("2");
    still.value = 5000;
    still.accumulated = 1000;
    const qint64 stillId = f.addRecord(still);
    cards.insert(QStringLiteral("still"), card(stillId));
    f.exec(QStringLiteral("update SB_SYKS00 set FTJE00 = 5000 where DAXXID = :ID"), {{"ID", stillId}});
    f.commit();
    LedgerFixture::Record early = still;
    early.valid = QStringLiteral("N");
    early.scrapped = QStringLiteral("20240220");
    cards.insert(QStringLiteral("early"), card(f.addRecord(early)));
    LedgerFixture::Record late = early;
    late.scrapped = QStringLiteral("20240305");
    cards.insert(QStringLiteral("late"), card(f.addRecord(late)));
    f.runFebruary();
    LedgerFixture::Record missed;
    missed.booked = QStringLiteral("20240110");
    cards.insert(QStringLiteral("missed"), card(f.addRecord(missed)));
    LedgerFixture::Record march = missed;
    march.booked = QStringLiteral("20240302");
    f.addRecord(march);

    const QString saved = Param_ZIZI_XXGJBKZKHBZJ;
    Param_ZIZI_XXGJBKZKHBZJ = rule;
    QStringList expected;
    for (const QString &kind : kinds)
        expected << cards.value(kind);
    QStringList listed;
    QString stillLine;
    f.script.handleDialog([&](QDialog &dialog) {
        auto *detail = qobject_cast<TfrmZIZI_XGJJ00_ZJMXXX *>(&dialog);
        const Query &q = *detail->qryGetMX;
        for (int row = 0; row < q.RecordCount(); ++row) {
            auto text = [&q, row](const char *field) {
                return q.value(row, q.fieldIndex(QLatin1String(field))).toString();
            };
            listed << text("DAH000");
            if (text("DAH000") == cards.value(QStringLiteral("still")))
                stillLine = QStringList{text("SZYZ00"), text("SYBFB0"), text("BYZJE0"), text("LJZJ00"),
                                        text("JZ0000")}
                                .join(QLatin1Char(' '));
        }
        dialog.reject();
    });
    f.window->DBGridEh1->setCurrentCell(0, 1);
    f.window->DBGridEh1DblClick();
    QCOMPARE(listed, expected);
    if (rule == QLatin1String("Y"))
        QCOMPARE(stillLine, QStringLiteral("5000 100 0 1000 4000"));

    // the monitors of February's receipt, not in use, under their store
    Query store;
    OpenStatement(store, FundRules::FundDetail(
                             {2024, 2},
                             {QueryCondition::equal(QStringLiteral("E.BMMC00"), QStringLiteral("设备库房"))},
                             rule == QLatin1String("Y")));
    QStringList inStore;
    for (int row = 0; row < store.RecordCount(); ++row)
        inStore << store.value(row, store.fieldIndex(QStringLiteral("DAH000"))).toString() +
                       QLatin1Char(':') +
                       store.value(row, store.fieldIndex(QStringLiteral("SZYZ00"))).toString();
    if (rule == QLatin1String("Y")) {
        for (const QString &monitor : f.cardsOf(f.februaryReceipt))
            QVERIFY2(inStore.contains(monitor + QStringLiteral(":12000")), qPrintable(inStore.join(u' ')));
    } else {
        QCOMPARE(inStore, QStringList());
    }
    Param_ZIZI_XXGJBKZKHBZJ = saved;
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
             4); // the two departments, their subtotal and the total
    // what it stored adds up to the month's depreciation rows, and those to the records
    QVERIFY2(RegisterInvariants::checkMonthEnd(f.db()).isEmpty(),
             qPrintable(RegisterInvariants::checkMonthEnd(f.db()).join(QLatin1Char('\n'))));
    QVERIFY2(RegisterInvariants::checkDepreciation(f.db()).isEmpty(),
             qPrintable(RegisterInvariants::checkDepreciation(f.db()).join(QLatin1Char('\n'))));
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
             4 + f.count(QStringLiteral("select count(*) from SB_YJHZB0 where LX0000 = '1'")));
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

// Logged in to a department that is no store room the closing would close nothing: the window
// says why and stores nothing, the rules and the closing step refuse it too, and the store's month
// stays open (its postings can still be cancelled) until it is closed from the store.
void TestMonthEnd::closingFromADepartmentThatIsNoStoreIsRefused()
{
    Fixture f;
    LoginState.CurDeptID = kWard;
    f.runFebruary();
    f.ok();
    f.click("TBtnYJ");
    QCOMPARE(f.lastText(), QStringLiteral("所在部门不是仓库，无法进行月结！"));
    const FundRules::ClosingOutcome outcome = FundRules::CloseMonth({2024, 2}, kWard, kKeeper, {});
    QCOMPARE(int(outcome.result), int(FundRules::ClosingOutcome::Result::NotAStore));
    QVariantHash step{{QStringLiteral("as_TQNF00"), QStringLiteral("2024")},
                      {QStringLiteral("as_TQYF00"), QStringLiteral("2")},
                      {QStringLiteral("as_JCKSRQ"), QString()},
                      {QStringLiteral("as_JCJSRQ"), QString()},
                      {QStringLiteral("as_LX0000"), QStringLiteral("0")},
                      {QStringLiteral("as_CKBH00"), QString::number(kWard)},
                      {QStringLiteral("as_CZY000"), QString::number(kKeeper)}};
    QVERIFY_THROWS_EXCEPTION(DbError,
                             ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_YJZ000"), f.db(), step));
    f.db().rollback();
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJHZB0")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJJZ00")), 0);
    QVERIFY(!FundRules::MonthClosed(kStore, {2024, 2}));

    // from the store the month closes
    LoginState.CurDeptID = kStore;
    f.yes();
    f.ok();
    f.click("TBtnYJ");
    QCOMPARE(f.lastText(), QStringLiteral("月结执行完成！"));
    QVERIFY(FundRules::MonthClosed(kStore, {2024, 2}));
}

void TestMonthEnd::failedClosingLeavesNothing()
{
    Fixture f;
    f.runFebruary();
    // the second closing step fails
    f.failOn(QStringLiteral("fail_second_step"), QStringLiteral("UPDATE"), QStringLiteral("SB_YJJZ00"),
             QString(), QStringLiteral("the period cannot be recorded"));
    f.yes();
    QString caption, detail;
    f.expectErrorDialog(&caption, &detail);
    f.click("TBtnYJ");
    QCOMPARE(caption, QStringLiteral("月结出错！"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJHZB0")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJJZ00")), 0);
    f.failNoMore(QStringLiteral("fail_second_step"), QStringLiteral("SB_YJJZ00"));
}

// Another workstation runs 重新折旧 of a record between the summary and 月结: the month's figures
// are no longer those shown, so the closing closes nothing, says so and shows the summary as the
// month now stands; 月结 on those figures closes the month, and what it stored is the month's rows.
void TestMonthEnd::closingAfterAnotherWorkstationChangedTheMonth()
{
    Fixture f;
    f.runFebruary();
    QCOMPARE(f.column("BMMC00"), (QStringList{"心内科", "骨科", "部门性质1 小计", "合计"}));
    QCOMPARE(f.cellText(0, "YZ0000"), QStringLiteral("16,000.00")); // its own and half the shared one
    {
        auto second = f.openSecond();
        QCOMPARE(f.redepreciate(*second, f.wardRecord, QStringLiteral("12000"), QStringLiteral("3000"),
                                QStringLiteral("2000"), QStringLiteral("7000")),
                 QString());
        second->commit();
    }
    f.yes(); // 每月只进行一次月结 ...
    f.ok();  // the figures have changed
    f.click("TBtnYJ");
    QCOMPARE(f.lastText(), FundRules::FiguresChangedText());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJHZB0")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJJZ00")), 0);
    // the summary as the month now stands: the record's February rows are gone
    QCOMPARE(f.column("BMMC00"), (QStringList{"心内科", "骨科", "部门性质1 小计", "合计"}));
    QCOMPARE(f.column("YZ0000"), (QStringList{"4,000.00", "4,000.00", "8,000.00", "8,000.00"}));

    f.yes();
    f.ok(); // 月结执行完成！
    f.click("TBtnYJ");
    QCOMPARE(f.lastText(), QStringLiteral("月结执行完成！"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJHZB0 where LX0000 = '0' and rtrim(XMMC00) = "
                                    "'合计' and YZ0000 = 8000")),
             1);
    // what it stored is the month's rows, and those add up to the records (the fixture's records are
    // written straight into the register, without the change lines the rest of the books read)
    const QStringList violations =
        RegisterInvariants::checkMonthEnd(f.db()) + RegisterInvariants::checkDepreciation(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

namespace {

// A record created directly in the store (SP_SB_DAXX00_REG000 as 直接建档处理 calls it), booked on
// the day; its id.
qint64 createdDirectly(Fixture &f, const QString &booked)
{
    const qint64 id = f.db().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"));
    QVariantHash params{{QStringLiteral("AS_CZBZ00"), QStringLiteral("1")},
                        {QStringLiteral("AD_DAXXID"), id},
                        {QStringLiteral("AS_DAH000"), QStringLiteral("ZJ%1").arg(id)},
                        {QStringLiteral("AD_SBID00"), 1001},
                        {QStringLiteral("AS_SBMC00"), QStringLiteral("心电监护仪")},
                        {QStringLiteral("AD_SL0000"), 1},
                        {QStringLiteral("AD_DJ0000"), 5000},
                        {QStringLiteral("AD_YZ0000"), 5000},
                        {QStringLiteral("AD_JZ0000"), 5000},
                        {QStringLiteral("AD_SHJSZJ"), QStringLiteral("2")},
                        {QStringLiteral("AS_RZRQ00"), booked},
                        {QStringLiteral("AS_JDBZ00"), QStringLiteral("2")},
                        {QStringLiteral("AS_KCBZ00"), QStringLiteral("1")},
                        {QStringLiteral("AD_CFDD00"), kStore},
                        {QStringLiteral("AS_CKBH00"), kStore},
                        {QStringLiteral("AD_SYZT00"), QStringLiteral("1")},
                        {QStringLiteral("AD_LRR000"), kKeeper}};
    ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_REG000"), f.db(), params);
    if (!params.value(QStringLiteral("AS_YHMSG0")).toString().isEmpty())
        qFatal("direct creation refused: %s",
               qPrintable(params.value(QStringLiteral("AS_YHMSG0")).toString()));
    f.commit();
    return id;
}

} // namespace

void TestMonthEnd::aClosedMonthStaysClosedOnEveryRoad_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("refusal"); // none: done
    const QString february = QStringLiteral("2024年02月已做过月结，不能再变动该月的资产！");
    QTest::newRow("external transfer posted in it") << "external transfer" << february;
    QTest::newRow("a scrap dated in it posted after it") << "scrap" << february;
    QTest::newRow("a creation's booking date moved into it") << "booked into" << february;
    QTest::newRow("a creation's booking date moved out of it") << "booked out of" << february;
    QTest::newRow("a creation of it made none") << "no creation" << february;
    QTest::newRow("the value of a creation of it") << "value" << february;
    QTest::newRow("the remark of a creation of it") << "remark"
                                                    << "";
}

// With February closed at the store, nothing dates a change line in it, moves one out of it or
// changes one of its lines: the posting of an external transfer while the clock stands in February,
// the posting in March of a scrap document whose scrap date (the record's leaving the register) lies
// in February,
// the record window's save of a record created directly (固定资产档案修改, its 入账日期, its 建档标志
// or its 原值) that would move its creation line into or out of February or change it; each refused
// with the month named, February's rows as they were at the closing. A remark is saved.
void TestMonthEnd::aClosedMonthStaysClosedOnEveryRoad()
{
    QFETCH(QString, road);
    QFETCH(QString, refusal);
    Fixture f;
    qint64 created = 0;
    {
        const QDate booked = road == QLatin1String("booked into") ? QDate(2024, 3, 5) : QDate(2024, 2, 10);
        const ServerDate server(booked);
        created = createdDirectly(f, booked.toString(QStringLiteral("yyyyMMdd")));
    }
    QCOMPARE(int(FundRules::CloseMonth({2024, 2}, kStore, kKeeper, {}).result),
             int(FundRules::ClosingOutcome::Result::Closed));
    const RegisterInvariants::Snapshot closed =
        RegisterInvariants::monthRows(f.db(), QStringLiteral("202402"));

    QString refused;
    if (road == QLatin1String("external transfer")) {
        // the clock of the server back in February: a monitor of February's receipt leaves from the store
        const ServerDate server(QDate(2024, 2, 25));
        StockDocSetup::Header header;
        header.kind = StockDoc::Kind::ExternalTransfer;
        header.type = 9;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = 2001;
        header.department = kStore;
        header.date = QStringLiteral("20240225");
        const qint64 id = StockDocSetup::insertHeader(header);
        StockDocSetup::insertIssueLines(id, {f.cardsOf(f.februaryReceipt).first()});
        refused = StockDoc::postReturn(StockDoc::Kind::ExternalTransfer, id, kKeeper, kStore);
        QCOMPARE(f.value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0 = :ID"),
                         {{QStringLiteral("ID"), id}})
                     .toString(),
                 QStringLiteral("1"));
    } else if (road == QLatin1String("scrap")) {
        f.exec(
            QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, CZY000, "
                           "CZRQ00) values (SQ_SB_BF0000_BFID00.NEXTVAL, 'BF0220', :ID, :DEPT, '1', "
                           "'20240220', :USER, '20240220')"),
            {{QStringLiteral("ID"), f.wardRecord},
             {QStringLiteral("DEPT"), kWard},
             {QStringLiteral("USER"), kKeeper}});
        f.commit();
        try {
            StockDoc::postScrap(QStringLiteral("BF0220"), QStringLiteral("20240220"), kKeeper);
        } catch (const DbError &e) {
            refused = e.message();
        }
        QCOMPARE(f.AssetFixture::column(f.wardRecord, QStringLiteral("SFYX00")), QStringLiteral("Y"));
    } else {
        QVariantHash params{{QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                            {QStringLiteral("AD_DAXXID"), created},
                            {QStringLiteral("AD_LRR000"), kKeeper}};
        if (road == QLatin1String("booked into"))
            params.insert(QStringLiteral("AS_RZRQ00"), QStringLiteral("20240220"));
        else if (road == QLatin1String("booked out of"))
            params.insert(QStringLiteral("AS_RZRQ00"), QStringLiteral("20240305"));
        else if (road == QLatin1String("no creation"))
            params.insert(QStringLiteral("AS_JDBZ00"), QStringLiteral("1"));
        else if (road == QLatin1String("value"))
            params.insert(QStringLiteral("AD_YZ0000"), 5200);
        else
            params.insert(QStringLiteral("AS_BZ0000"), QStringLiteral("核对"));
        const QString booked = f.AssetFixture::column(created, QStringLiteral("RZRQ00"));
        ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_REG000"), f.db(), params);
        refused = params.value(QStringLiteral("AS_YHMSG0")).toString();
        if (refused.isEmpty())
            f.commit();
        else
            f.db().rollback();
        QCOMPARE(f.AssetFixture::column(created, QStringLiteral("RZRQ00")), booked);
    }
    QCOMPARE(refused, refusal);
    const QStringList changed = RegisterInvariants::compare(
        closed, RegisterInvariants::monthRows(f.db(), QStringLiteral("202402")), QStringLiteral("February"));
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    const QStringList violations = RegisterInvariants::checkClosedMonths(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestMonthEnd)
#include "tst_monthend.moc"
