// Conditions handed from window to window: the text they add to a statement, their values bound,
// what they refuse, and the rows they select on a real database.
#include "DbError.h"
#include "HisConnection.h"
#include "Query.h"
#include "QueryCondition.h"
#include "TestDatabase.h"

#include <QtTest>

// Registering QueryCondition as a metatype lets it be a QTest data column and be fetched by value
// with QFETCH.
Q_DECLARE_METATYPE(QueryCondition)

class TestQueryCondition : public QObject
{
    Q_OBJECT
private slots:
    void conditionsAddBoundText_data();
    void conditionsAddBoundText();
    void noSqlPassesAsAColumn_data();
    void noSqlPassesAsAColumn();
    void valuesMustFitTheComparison();
    void conditionsSelectRows();
};

// Each row pairs a condition with the exact text AppendConditions adds and the number of values it
// binds. Placeholder names run QC_1, QC_2 in order, so in(DJLX00, {8, 11}) writes ":QC_1,:QC_2"
// and binds two values.
void TestQueryCondition::conditionsAddBoundText_data()
{
    using C = QueryCondition;
    QTest::addColumn<QueryCondition>("condition");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("values");
    QTest::newRow("equal") << C::equal(QStringLiteral("BDKSMC"), QStringLiteral("心内科"))
                           << " and BDKSMC = :QC_1 " << 1;
    QTest::newRow("list") << C::in(QStringLiteral("DJLX00"), {8, 11}) << " and DJLX00 in (:QC_1,:QC_2) " << 2;
    QTest::newRow("range of date and time")
        << C::between(QStringLiteral("RZRQ00||RZSJ00"), QStringLiteral("2024010108:00:00"),
                      QStringLiteral("2024033117:00:00"))
        << " and RZRQ00||RZSJ00 between :QC_1 and :QC_2 " << 2;
    QTest::newRow("sign") << C::compare(QStringLiteral("x.SL0000"), C::Comparison::Less, 0)
                          << " and x.SL0000 < :QC_1 " << 1;
    // An is-null test has no placeholder, so nothing is bound and the expected count is 0.
    QTest::newRow("null") << C::isNull(QStringLiteral("BFRQ00")) << " and BFRQ00 is null " << 0;
    QTest::newRow("trimmed name") << C::equal(QStringLiteral("trim(x.SBLBMC)"), QStringLiteral("专用设备"))
                                  << " and trim(x.SBLBMC) = :QC_1 " << 1;
}

void TestQueryCondition::conditionsAddBoundText()
{
    QFETCH(QueryCondition, condition);
    QFETCH(QString, text);
    QFETCH(int, values);
    BoundStatement statement;
    statement.add(QStringLiteral("select * from T where 1 = 1"));
    // The added text has a space on each side, " and … ", so it can follow any where clause, even
    // one that ends without a space.
    AppendConditions(statement, {condition});
    QCOMPARE(statement.sql, QStringLiteral("select * from T where 1 = 1") + text);
    QCOMPARE(statement.params.size(), values);
}

// Every column here is refused: a second statement, an expression, a quote, an empty name, any
// function other than trim, trim of an expression, and trim followed by more text.
void TestQueryCondition::noSqlPassesAsAColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("a second statement") << "DJLX00; delete from T";
    QTest::newRow("an expression") << "1=1 or DJLX00";
    QTest::newRow("a quote") << "BDKSMC'";
    QTest::newRow("empty") << "";
    QTest::newRow("a function") << "upper(BDKSMC)";
    QTest::newRow("trim of an expression") << "trim(x.A||x.B)";
    QTest::newRow("trim with more") << "trim(x.A) or 1=1";
}

void TestQueryCondition::noSqlPassesAsAColumn()
{
    QFETCH(QString, column);
    BoundStatement statement;
    QVERIFY_THROWS_EXCEPTION(DbError, AppendConditions(statement, {QueryCondition::equal(column, 1)}));
    // The statement is still empty after the throw, so a refused condition adds none of its text.
    QVERIFY(statement.sql.isEmpty());
}

void TestQueryCondition::valuesMustFitTheComparison()
{
    using C = QueryCondition;
    BoundStatement statement;
    // Each call passes the wrong number of values: between with one value, in with none, and is
    // null with one. Each must throw DbError.
    QVERIFY_THROWS_EXCEPTION(
        DbError, AppendConditions(statement, {C{QStringLiteral("A"), C::Comparison::Between, {1}}}));
    QVERIFY_THROWS_EXCEPTION(DbError, AppendConditions(statement, {C::in(QStringLiteral("A"), {})}));
    QVERIFY_THROWS_EXCEPTION(
        DbError, AppendConditions(statement, {C{QStringLiteral("A"), C::Comparison::IsNull, {1}}}));
    // names of values already bound are not taken again
    statement = BoundStatement();
    // QC_1 is already bound here, so the condition takes the next free name, QC_2. The text was
    // emptied just before, so the result starts with " and".
    statement.bind(QStringLiteral("QC_1"), 5);
    AppendConditions(statement, {C::equal(QStringLiteral("A"), 6)});
    QCOMPARE(statement.sql, QStringLiteral(" and A = :QC_2 "));
}

void TestQueryCondition::conditionsSelectRows()
{
    TestDatabase t;
    // O'Brien is written with a doubled quote in the script. Passed later as a bound value, it
    // needs no quoting.
    t.db().execScript(QStringLiteral("CREATE TABLE T_LINE(KIND INTEGER, NAME TEXT, DAY TEXT, TIME TEXT);"
                                     "INSERT INTO T_LINE VALUES(8, '心内科', '20240105', '09:00:00');"
                                     "INSERT INTO T_LINE VALUES(11, 'O''Brien', '20240105', '18:00:00');"
                                     "INSERT INTO T_LINE VALUES(3, '心内科', '20240201', '10:00:00');"));
    t.db().commit();
    auto count = [&t](const QueryConditions &conditions) {
        BoundStatement statement;
        statement.add(QStringLiteral("select count(*) from T_LINE where 1 =1 "));
        AppendConditions(statement, conditions);
        Query q(&t.db());
        OpenStatement(q, statement);
        // This reads row 0, column 0 of the open query, which holds the count.
        return q.value(0, 0).toInt();
    };
    // Kinds 8 and 11 match the first two rows.
    QCOMPARE(count({QueryCondition::in(QStringLiteral("KIND"), {8, 11})}), 2);
    QCOMPARE(count({QueryCondition::equal(QStringLiteral("NAME"), QStringLiteral("O'Brien"))}), 1);
    // The two rows named 心内科 give DAY||TIME values of "2024010509:00:00" and "2024020110:00:00".
    // Compared as text, only the first lies between "2024010108:00:00" and "2024013117:00:00", so
    // the count is 1.
    QCOMPARE(count({QueryCondition::equal(QStringLiteral("NAME"), QStringLiteral("心内科")),
                    QueryCondition::between(QStringLiteral("DAY||TIME"), QStringLiteral("2024010108:00:00"),
                                            QStringLiteral("2024013117:00:00"))}),
             1);
    // An empty list adds no text, so all three rows are counted.
    QCOMPARE(count({}), 3);
}

QTEST_MAIN(TestQueryCondition)
#include "tst_querycondition.moc"
