// Amounts in cents: the decimal an amount reads as decides its rounding, not its binary float.
#include "Money.h"

#include <QtTest>

#include <limits>

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void toCents_data();
    void toCents();
    void fromTexts_data();
    void fromTexts();
    void fourDecimals();
    void comparesAndSums();
};

void TestMoney::toCents_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("sum with float noise") << 0.1 + 0.2 << qint64(30);
    QTest::newRow("typed half, below in binary") << 1.005 << qint64(101);
    QTest::newRow("negative half away from zero") << -1.005 << qint64(-101);
    QTest::newRow("another binary half below") << 2.675 << qint64(268);
    QTest::newRow("exact half") << 0.125 << qint64(13);
    QTest::newRow("exact negative half") << -0.125 << qint64(-13);
    QTest::newRow("just below a half") << 0.12499 << qint64(12);
    QTest::newRow("large amount") << 12345678901.235 << qint64(1234567890124);
    QTest::newRow("large, below the half") << 12345678901.2349 << qint64(1234567890123);
    QTest::newRow("whole") << 12000.0 << qint64(1200000);
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void TestMoney::toCents()
{
    QFETCH(double, amount);
    QFETCH(qint64, cents);
    QCOMPARE(Money::toCents(amount), cents);
    QCOMPARE(Money::round(amount), Money::fromCents(cents));
}

void TestMoney::fromTexts_data()
{
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("typed text") << QVariant(QStringLiteral("12000.50")) << qint64(1200050);
    QTest::newRow("blanks and a tab around") << QVariant(QStringLiteral(" 3.3\t")) << qint64(330);
    QTest::newRow("empty text") << QVariant(QString()) << qint64(0);
    QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << qint64(0);
    QTest::newRow("null") << QVariant() << qint64(0);
    QTest::newRow("whole number") << QVariant(qint64(7)) << qint64(700);
}

void TestMoney::fromTexts()
{
    QFETCH(QVariant, amount);
    QFETCH(qint64, cents);
    QCOMPARE(Money::toCents(amount), cents);
}

void TestMoney::fourDecimals()
{
    QCOMPARE(Money::toFixed(2.00005, 4), qint64(20001));
    QCOMPARE(Money::toFixed(-0.00005, 4), qint64(-1));
    QCOMPARE(Money::toFixed(24100.0, 4), qint64(241000000));
}

void TestMoney::comparesAndSums()
{
    QVERIFY(Money::same(0.1 + 0.2, 0.3));
    QVERIFY(Money::same(QStringLiteral("100"), 100.0));
    QVERIFY(!Money::same(0.3, 0.31));
    QCOMPARE(Money::sumCents({0.1, 0.2, QVariant()}), Money::toCents(0.3));
    QCOMPARE(Money::sumCents({60, 30, 9}), qint64(9900));
}

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
