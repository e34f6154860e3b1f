// Amounts in cents: the decimal an amount reads as decides its rounding, not its binary float.
#include "Money.h"

#include <QtTest>

#include <limits>

// Each slot checks one rule of the Money helpers; QtTest runs a slot once per row that its _data
// twin adds to the table.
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
    void typedAmounts_data();
    void typedAmounts();
    void overflowIsAnError();
};

void TestMoney::toCents_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("cents");
    // 0.1 + 0.2 is 0.30000000000000004 as a double, yet it must come to exactly 30 cents.
    QTest::newRow("sum with float noise") << 0.1 + 0.2 << qint64(30);
    QTest::newRow("typed half, below in binary") << 1.005 << qint64(101);
    QTest::newRow("negative half away from zero") << -1.005 << qint64(-101);
    QTest::newRow("another binary half below") << 2.675 << qint64(268);
    // 0.125 is exact in binary, 12.5 cents; half away from zero gives 13, where half to even would
    // give 12.
    QTest::newRow("exact half") << 0.125 << qint64(13);
    QTest::newRow("exact negative half") << -0.125 << qint64(-13);
    QTest::newRow("just below a half") << 0.12499 << qint64(12);
    // 12345678901.235 is 1234567890123.5 cents, so it rounds up to 1234567890124; the next row, at
    // .49 of a cent, stays at 1234567890123.
    QTest::newRow("large amount") << 12345678901.235 << qint64(1234567890124);
    QTest::newRow("large, below the half") << 12345678901.2349 << qint64(1234567890123);
    QTest::newRow("whole") << 12000.0 << qint64(1200000);
    // NaN gives zero cents rather than an error.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void TestMoney::toCents()
{
    QFETCH(double, amount);
    QFETCH(qint64, cents);
    QCOMPARE(Money::toCents(amount), cents);
    // round must agree with toCents: the rounded amount equals the amount that the expected cents
    // stand for.
    QCOMPARE(Money::round(amount), Money::fromCents(cents));
}

void TestMoney::fromTexts_data()
{
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("typed text") << QVariant(QStringLiteral("12000.50")) << qint64(1200050);
    QTest::newRow("blanks and a tab around") << QVariant(QStringLiteral(" 3.3\t")) << qint64(330);
    // Empty text, text without a number and a null variant all come to zero.
    QTest::newRow("empty text") << QVariant(QString()) << qint64(0);
    QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << qint64(0);
    QTest::newRow("null") << QVariant() << qint64(0);
    // An integer variant is a whole amount, not cents, so 7 becomes 700.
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
    // toFixed scales to the given decimals: 2.00005 is 20000.5 ten-thousandths, rounded up to
    // 20001, and -0.00005 goes away from zero to -1.
    QCOMPARE(Money::toFixed(2.00005, 4), qint64(20001));
    QCOMPARE(Money::toFixed(-0.00005, 4), qint64(-1));
    QCOMPARE(Money::toFixed(24100.0, 4), qint64(241000000));
}

void TestMoney::comparesAndSums()
{
    // same compares rounded cents, so float noise does not separate 0.1 + 0.2 from 0.3, while one
    // cent apart does.
    QVERIFY(Money::same(0.1 + 0.2, 0.3));
    QVERIFY(Money::same(QStringLiteral("100"), 100.0));
    QVERIFY(!Money::same(0.3, 0.31));
    // A null variant adds nothing; integers count as whole amounts, so 60 + 30 + 9 = 99 gives 9900
    // cents.
    QCOMPARE(Money::sumCents({0.1, 0.2, QVariant()}), Money::toCents(0.3));
    QCOMPARE(Money::sumCents({60, 30, 9}), qint64(9900));
}

void TestMoney::typedAmounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("negativeAllowed");
    QTest::addColumn<int>("reading");
    QTest::addColumn<qint64>("cents");
    using R = Money::Reading;
    QTest::newRow("blank") << " " << false << int(R::Blank) << qint64(0);
    QTest::newRow("an amount") << "12000.5" << false << int(R::Amount) << qint64(1200050);
    // kLimitCents equals the cents of 9999999999.99; its negative is accepted only where negatives
    // are allowed.
    QTest::newRow("the limit") << "9999999999.99" << false << int(R::Amount) << Money::kLimitCents;
    QTest::newRow("the limit, negative") << "-9999999999.99" << true << int(R::Amount) << -Money::kLimitCents;
    QTest::newRow("a cent beyond") << "10000000000" << false << int(R::OutOfRange) << qint64(0);
    QTest::newRow("written with an exponent") << "1e20" << false << int(R::OutOfRange) << qint64(0);
    QTest::newRow("twenty-one digits") << "100000000000000000000" << false << int(R::OutOfRange) << qint64(0);
    // no double holds it: beyond the limit, not "no number"
    QTest::newRow("beyond a double") << "1e400" << false << int(R::OutOfRange) << qint64(0);
    // a double would read it as 1000000000000000 without the cent
    QTest::newRow("a cent a double loses")
        << "1000000000000000.01" << false << int(R::OutOfRange) << qint64(0);
    // Three decimals are refused although 1.005 would round, but trailing zeros past two decimals
    // count as none.
    QTest::newRow("three decimals") << "1.005" << false << int(R::Decimals) << qint64(0);
    QTest::newRow("trailing zeros are no decimals") << "12.500" << false << int(R::Amount) << qint64(1250);
    // Without negativeAllowed a minus sign is its own reading; with it, the same text gives -10000
    // cents.
    QTest::newRow("negative") << "-100" << false << int(R::Negative) << qint64(0);
    QTest::newRow("negative where taken") << "-100" << true << int(R::Amount) << qint64(-10000);
    QTest::newRow("no number") << "1.2.3" << false << int(R::NotNumber) << qint64(0);
}

void TestMoney::typedAmounts()
{
    QFETCH(QString, text);
    QFETCH(bool, negativeAllowed);
    QFETCH(int, reading);
    QFETCH(qint64, cents);
    const Money::Typed typed = Money::readTyped(text, negativeAllowed);
    QCOMPARE(int(typed.reading), reading);
    QCOMPARE(typed.cents, cents);
}

// kLimitCents × 9000001 is 9000000999990999999 cents, under the qint64 maximum of
// 9223372036854775807, so that sum must come back exact, while sums past either end must throw.
void TestMoney::overflowIsAnError()
{
    // the sum of nine million amounts at the limit still fits
    QCOMPARE(Money::add(Money::kLimitCents * 9'000'000, Money::kLimitCents), Money::kLimitCents * 9'000'001);
    QVERIFY_THROWS_EXCEPTION(Money::Overflow,
                             Money::add(std::numeric_limits<qint64>::max(), Money::kLimitCents));
    QVERIFY_THROWS_EXCEPTION(Money::Overflow, Money::add(std::numeric_limits<qint64>::min(), -1));
    // an amount whose cents no 64-bit number holds: an error, never a wrapped figure
    QVERIFY_THROWS_EXCEPTION(Money::Overflow, Money::toCents(1e20));
    QVERIFY_THROWS_EXCEPTION(Money::Overflow, Money::toCents(QVariant(QStringLiteral("-1e20"))));
    // Each 9e16 is 9e18 cents, below the qint64 maximum; together they make 1.8e19.
    QVERIFY_THROWS_EXCEPTION(Money::Overflow, Money::sumCents({9e16, 9e16})); // each fits, the sum does not
    // inRange rejects amounts past the limit and infinity, but takes the negative limit itself.
    QVERIFY(!Money::inRange(1e20));
    QVERIFY(!Money::inRange(std::numeric_limits<double>::infinity()));
    QVERIFY(Money::inRange(-9999999999.99));
}

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
