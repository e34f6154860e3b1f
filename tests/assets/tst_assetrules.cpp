// The record rules as every asset window computes them, and the arithmetic they share with the
// database's procedures.
#include "AssetArithmetic.h"
#include "AssetRecordRules.h"
#include "Money.h"
#include "DepartmentListRules.h"
#include "PaymentRules.h"
#include "RepairRules.h"
#include "ValueChangeRules.h"

#include <QtTest>

using namespace AssetRecordRules;

// Each private slot runs as one QtTest case. A slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending, and QFETCH reads them back by column name.
class TestAssetRules : public QObject
{
    Q_OBJECT
private slots:
    void valueAndMonthlyDepreciation();
    void fundsBalance_data();
    void fundsBalance();
    void residualValue();
    void percentOfCents_data();
    void percentOfCents();
    void rateCannotBeComputed();
    void cardNumberSeries_data();
    void cardNumberSeries();
    void assetKinds_data();
    void assetKinds();
    void captionsOfCreationAndModificationDiffer();
    void apportionmentGivesTheRemainderToTheLast();
    void departmentListCheck_data();
    void departmentListCheck();
    void amountsOfTheWindows();
};

void TestAssetRules::valueAndMonthlyDepreciation()
{
    // 1000 + 50 + 0; residual 52.5 on five years: (1 - 0.05) / 60 x 100 = 1.58, 1050 x 1.58 % = 16.59
    const QString value = assetValue(QStringLiteral("1000"), QStringLiteral("50"), QStringLiteral("0"));
    QCOMPARE(value, QStringLiteral("1050"));
    QCOMPARE(fixed2(cents(value)), QStringLiteral("1050.00"));
    const double rate =
        *AssetArithmetic::monthlyRatePercent(5, residualRate(cents(QStringLiteral("52.5")), 105000));
    // monthlyDepreciation takes the percent and the value in cents and returns both as two-decimal
    // text. The amount is 105000 x 1.58 % = 1659 cents, shown as 16.59.
    const MonthlyDepreciation monthly = monthlyDepreciation(rate, 105000);
    QCOMPARE(monthly.rate, QStringLiteral("1.58"));
    QCOMPARE(monthly.amount, QStringLiteral("16.59"));
    QCOMPARE(assetValue(QStringLiteral("1000"), QString(), QStringLiteral("0")), QString());
    // netValue subtracts the second amount from the first and formats the result to two decimals:
    // 1050 - 200.5 = 849.50.
    QCOMPARE(netValue(QStringLiteral("1050"), QStringLiteral("200.5")), QStringLiteral("849.50"));
    // the rate as a record stores it
    QCOMPARE(AssetArithmetic::storedMonthlyRate(5, 0), 1.67);
    QCOMPARE(AssetArithmetic::storedMonthlyRate(0, 0), 0.0);
}

void TestAssetRules::fundsBalance_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("other balances") << "1050" << QStringList{"300", "", "200"}
                                    << QStringList{"300", "550", "200"};
    QTest::newRow("already whole") << "1000" << QStringList{"300", "500", "200"}
                                   << QStringList{"300", "500", "200"};
    QTest::newRow("in cents") << "0.3" << QStringList{"0.1", "", "0.1"} << QStringList{"0.1", "0.1", "0.1"};
    // The other fund comes out as 1000.01 - 500.01 = 500. This means 500.005 counts as 500.01,
    // rounded half up, in the subtraction, while the fiscal text itself stays as typed.
    QTest::newRow("half cents") << "1000.01" << QStringList{"500.005", "0", "0"}
                                << QStringList{"500.005", "500", "0"};
    QTest::newRow("no value clears") << "" << QStringList{"300", "1", "200"} << QStringList{"", "", ""};
}

void TestAssetRules::fundsBalance()
{
    QFETCH(QString, value);
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);
    // balanceFunds only reads the three given texts and returns new ones. The table's given list
    // is never changed.
    const Funds funds = balanceFunds(value, {given[0], given[1], given[2]});
    QCOMPARE((QStringList{funds.fiscal, funds.other, funds.science}), expected);
}

void TestAssetRules::residualValue()
{
    // stored 5 % of 1000 shows 50.00, and 50 is stored as 5 again
    QCOMPARE(fixed2(residualCents(5, 100000)), QStringLiteral("50.00"));
    // The stored percent is recovered as 5000 / 100000 x 100 = 5.0. This is the inverse of
    // residualCents on the line above.
    QCOMPARE(residualPercent(5000, 100000), 5.0);
    QCOMPARE(residualPercent(5000, 0), 0.0); // no division by a value of zero
    QCOMPARE(residualRate(5000, 0), 0.0);
    // Surrounding spaces are ignored and any zero spelling passes. Empty text does not read as
    // zero, so a blank field stays distinct from a typed 0.
    QVERIFY(readsAsZero(QStringLiteral("0.00")));
    QVERIFY(readsAsZero(QStringLiteral(" 0 ")));
    QVERIFY(!readsAsZero(QStringLiteral("0.01")));
    QVERIFY(!readsAsZero(QString()));
}

void TestAssetRules::percentOfCents_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<double>("percent");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("monthly amount") << qint64(105000) << 1.58 << qint64(1659);
    QTest::newRow("half up") << qint64(50) << 1.0 << qint64(1);
    QTest::newRow("below half") << qint64(49) << 1.0 << qint64(0);
    QTest::newRow("half away from zero") << qint64(-50) << 1.0 << qint64(-1);
    QTest::newRow("negative percent") << qint64(150) << -1.0 << qint64(-2);
    QTest::newRow("percent to four decimals") << qint64(1000000) << 0.00005 << qint64(1);
    // These rows check that large amounts stay exact. For example, -4000000000000001 x 50 % =
    // -2000000000000000.5 rounds away from zero to -2000000000000001.
    QTest::newRow("product beyond 64 bits") << qint64(4000000000000000) << 60.0 << qint64(2400000000000000);
    QTest::newRow("negative beyond 64 bits")
        << qint64(-4000000000000001) << 50.0 << qint64(-2000000000000001);
}

void TestAssetRules::percentOfCents()
{
    QFETCH(qint64, cents);
    QFETCH(double, percent);
    QFETCH(qint64, expected);
    // The comparison is on qint64, so a result one cent off fails the row.
    QCOMPARE(AssetArithmetic::percentOfCents(cents, percent), expected);
}

void TestAssetRules::rateCannotBeComputed()
{
    QVERIFY(!AssetArithmetic::monthlyRatePercent(0, 0.05));
    // Given no rate, the record shows 0.00 for both the rate and the amount, with no error.
    const MonthlyDepreciation none = monthlyDepreciation(std::nullopt, 100000);
    QCOMPARE(none.rate, QStringLiteral("0.00"));
    QCOMPARE(none.amount, QStringLiteral("0.00"));
}

// The trailing number is incremented at its own width, so leading zeros stay and carries run
// through them (0999 becomes 1000). The text grows only when every digit is 9. The long row's
// number, about 2.01 x 10^19, is beyond the range of qint64 and still increments. A card number
// with anything but digits ("A-12") and a blank one both come back unchanged.
void TestAssetRules::cardNumberSeries_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("next");
    QTest::newRow("padded") << "000123"
                            << "000124";
    QTest::newRow("carries") << "0999"
                             << "1000";
    QTest::newRow("grows") << "9999"
                           << "10000";
    QTest::newRow("long") << "020100010000000000099"
                          << "020100010000000000100";
    QTest::newRow("no number") << "A-12"
                               << "A-12";
    QTest::newRow("blank") << ""
                           << "";
}

void TestAssetRules::cardNumberSeries()
{
    QFETCH(QString, previous);
    QFETCH(QString, next);
    // The comparison is on text, so a lost leading zero fails the row.
    QCOMPARE(nextInSeries(previous), next);
}

// A category and a metering flag go in. The kind, the first of the captions, and the flags for the
// land area and the instrument boxes come out. In these rows the instrument boxes show only for
// the equipment kind, and the land area only for land. A category holding both the house and the
// book words is classed as a house.
void TestAssetRules::assetKinds_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("metering");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("firstCaption");
    QTest::addColumn<bool>("landArea");
    QTest::addColumn<bool>("instruments");
    QTest::newRow("blank") << "" << false << "设备"
                           << "" << false << true;
    QTest::newRow("instrument") << "医疗设备" << true << "设备"
                                << "位置号" << false << true;
    QTest::newRow("transport equipment") << "交通设备" << false << "设备"
                                         << "" << false << true;
    QTest::newRow("vehicle") << "交通运输工具" << false << "车辆"
                             << "车辆类型" << false << false;
    QTest::newRow("house before books") << "房屋图书" << false << "房屋"
                                        << "房产证号" << false << false;
    QTest::newRow("books") << "图书资料" << false << "图书"
                           << "著者" << false << false;
    QTest::newRow("land") << "土地" << false << "土地"
                          << "土地证号" << true << false;
}

void TestAssetRules::assetKinds()
{
    QFETCH(QString, category);
    QFETCH(bool, metering);
    QFETCH(QString, kind);
    QFETCH(QString, firstCaption);
    QFETCH(bool, landArea);
    QFETCH(bool, instruments);
    const KindLabels labels = kindLabels(category, metering, CaptionSet::Modification);
    QCOMPARE(labels.kind, kind);
    // Every kind gives exactly eleven captions, and the loop below checks that positions 7 to 10
    // are blank for each of them.
    QCOMPARE(labels.captions.size(), 11);
    QCOMPARE(labels.captions.first(), firstCaption);
    QCOMPARE(labels.landArea, landArea);
    QCOMPARE(labels.instrumentBoxes, instruments);
    for (int i = 7; i <= 10; ++i)
        QVERIFY(labels.captions.at(i).isEmpty());
}

void TestAssetRules::captionsOfCreationAndModificationDiffer()
{
    // For a metered instrument the two sets word caption 4 differently. For a house, the
    // Modification set has one more area caption, which shifts the later captions down one place,
    // so Creation's sixth caption is blank.
    QCOMPARE(kindLabels(QStringLiteral("医疗设备"), true, CaptionSet::Creation).captions.at(4),
             QStringLiteral("检定时间"));
    QCOMPARE(kindLabels(QStringLiteral("医疗设备"), true, CaptionSet::Modification).captions.at(4),
             QStringLiteral("检定日期"));
    QCOMPARE(kindLabels(QStringLiteral("房屋"), false, CaptionSet::Creation).captions.mid(0, 6),
             (QStringList{"房产证号", "建筑面积", "出租面积", "坐落地址", "房屋结构", ""}));
    QCOMPARE(kindLabels(QStringLiteral("房屋"), false, CaptionSet::Modification).captions.mid(0, 6),
             (QStringList{"房产证号", "建筑面积", "使用面积", "出租面积", "坐落地址", "房屋结构"}));
}

void TestAssetRules::apportionmentGivesTheRemainderToTheLast()
{
    // Each share but the last is rounded, and the last takes what is left. Here 100001 x 50 % =
    // 50000.5 rounds to 50001, and the last share gets 100001 - 50001 = 50000. In the next check
    // the last share is 100000 - 2 x 33330 = 33340.
    QCOMPARE(AssetArithmetic::apportionCents(100001, {50, 50}), (QList<qint64>{50001, 50000}));
    QCOMPARE(AssetArithmetic::apportionCents(100000, {33.33, 33.33, 33.34}),
             (QList<qint64>{33330, 33330, 33340}));
    QCOMPARE(AssetArithmetic::apportionCents(1000, {60, 40}), (QList<qint64>{600, 400}));
    QCOMPARE(AssetArithmetic::apportionCents(1000, {100}), (QList<qint64>{1000}));
    // percentsMakeWhole demands a total of exactly 100, fractions included.
    QVERIFY(AssetArithmetic::percentsMakeWhole({33.33, 33.33, 33.34}));
    QVERIFY(!AssetArithmetic::percentsMakeWhole({60, 40.6})); // the whole-number part alone would pass
}

// An empty message means the list passes. The row column is a zero-based index, so 1 points at the
// second row. A row with a blank name and a share of 0 is left out. The empty list fails its sum
// of 0 and has no row to point at (-1). The fraction row reports the sum 100.6.
void TestAssetRules::departmentListCheck_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("percents");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");
    const QString zero = QStringLiteral("系统要求您所输入是数值,同时该数值不能为零,请重新输入!");
    QTest::newRow("whole") << QStringList{"心内科", "设备科"} << QStringList{"60", "40"} << QString() << -1;
    QTest::newRow("blank row left out")
        << QStringList{"心内科", " "} << QStringList{"100", "0"} << QString() << -1;
    QTest::newRow("zero share") << QStringList{"心内科", "设备科"} << QStringList{"100", "0"} << zero << 1;
    QTest::newRow("empty list") << QStringList{} << QStringList{}
                                << "非法数据: 系统要求您所输入的百分比的累加值[0]应等于100,请重新核对!" << -1;
    QTest::newRow("fraction over") << QStringList{"心内科", "设备科"} << QStringList{"60", "40.6"}
                                   << "非法数据: 系统要求您所输入的百分比的累加值[100.6]应等于100,请重新核对!"
                                   << 1;
}

void TestAssetRules::departmentListCheck()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, percents);
    QFETCH(QString, message);
    QFETCH(int, row);
    QList<DepartmentListRules::Row> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({QString::number(i + 1), names.at(i), percents.at(i)});
    const DepartmentListRules::CheckResult result = DepartmentListRules::check(rows);
    QCOMPARE(result.message, message);
    // The row is only checked when a message is expected; for lists that pass it is not compared.
    if (!message.isEmpty())
        QCOMPARE(result.row, row);
}

// Each window that takes an amount refuses one beyond the limit, below zero where it takes none or
// with a third decimal, naming its field; the figures worked out while typing leave such an amount out.
void TestAssetRules::amountsOfTheWindows()
{
    const QString beyond = QStringLiteral("超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！");
    // Each lambda turns one window's check into a (field, message) pair, so that the table below
    // can compare every window in the same way. An empty pair means the amount passed.
    const auto valueChange = [](const QString &value, const QString &fiscal) {
        ValueChangeRules::ValueChange change;
        change.value = value;
        change.fiscal = fiscal;
        const ValueChangeRules::AmountFault fault = ValueChangeRules::checkAmounts(change);
        return std::pair{fault.field, fault.message};
    };
    const auto record = [](const QString &field, const QString &text) {
        const AmountFault fault = checkAmounts({{field, text}});
        return std::pair{fault.field, fault.message};
    };
    const auto repairCosts = [](const QString &own, const QString &external) {
        const RepairRules::CostFault fault = RepairRules::checkCosts(own, external);
        return std::pair{fault.field, fault.message};
    };
    // The repair part check reports the price only as a flag. It is mapped here to the name of the
    // price column so it can be compared like the others.
    const auto part = [](const QString &price) {
        RepairRules::Part p;
        p.catalogueId = QStringLiteral("1002");
        p.quantity = QStringLiteral("1");
        p.price = price;
        const RepairRules::BadNumber bad = RepairRules::checkNumbers({p});
        return std::pair{bad.price ? QStringLiteral("DJ0000") : QString(), bad.message};
    };
    // A fund below zero passes the record's check, unlike the price and the residual. The amount
    // 10000000000 fails by one cent, while the limit itself, 9999999999.99, passes, so the bound
    // is inclusive. The payment check returns only a message, so its field is given as empty.
    const struct
    {
        const char *name;
        std::pair<QString, QString> fault;
        QString field;
        QString message;
    } cases[] = {
        {"record price 1e20", record("edGRJ000", "1e20"), "edGRJ000", "购入价" + beyond},
        {"record residual below zero", record("edJCZ000", "-1"), "edJCZ000",
         "净残值不能小于零，请重新输入！"},
        {"record fund below zero balances", record("edZCJF00", "-100"), "", ""},
        {"record price with three decimals", record("edAZFY00", "0.125"), "edAZFY00",
         "安装费用最多只能有两位小数，请重新输入！"},
        {"new value beyond", valueChange("10000000000", "0"), "edYZ0001", "变动后原值" + beyond},
        {"new value below zero", valueChange("-5", "0"), "edYZ0001", "变动后原值不能小于零，请重新输入！"},
        {"fund of a new value", valueChange("100", "1e20"), "edXBJE01", "财政资金" + beyond},
        {"the largest new value", valueChange("9999999999.99", "0"), "", ""},
        {"repair cost beyond", repairCosts("0", "100000000000"), "edWXJE00", "外修金额" + beyond},
        {"own repair cost below zero", repairCosts("-1", "0"), "edZXJE00",
         "自修金额不能小于零，请重新输入！"},
        {"part price beyond", part("1e20"), "DJ0000", "单价" + beyond},
        {"payment beyond",
         {QString(), PaymentRules::amountFault("1000000000000000.01")},
         "",
         "预付款金额" + beyond},
    };
    // The messages are compared first. QVERIFY2 then names the case, so that a wrong field reports
    // which row it came from.
    for (const auto &c : cases) {
        QCOMPARE(c.fault.second, c.message);
        QVERIFY2(c.fault.first == c.field, c.name);
    }
    // typed, a price beyond the limit makes no value and counts for nothing until it is refused
    QCOMPARE(assetValue(QStringLiteral("1e20"), QStringLiteral("0"), QStringLiteral("0")), QString());
    // A number beyond the limit converts to 0 cents, so it adds nothing to any sum it is typed
    // into.
    QCOMPARE(cents(QStringLiteral("100000000000000000000")), qint64(0));
    // The limit itself converts exactly, so it counts in full.
    QCOMPARE(cents(QStringLiteral("9999999999.99")), Money::kLimitCents);
}

QTEST_MAIN(TestAssetRules)
#include "tst_assetrules.moc"
