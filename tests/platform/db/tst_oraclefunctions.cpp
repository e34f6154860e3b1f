/*
 * Tests the SQL functions that OracleFunctions registers on a private in-memory SQLite connection,
 * with session id 4242. The connection is opened once and shared by every test. The data-driven
 * tests send each expression through select(), which runs "SELECT <expression>" and renders the
 * single value with a type marker, or returns the engine's error message. cleanup() resets the
 * server clock offset after each test function, because sysdateFollowsServerClock changes it and
 * ora_sysdate reads it. decodeOverTableRows creates and drops its own table on the same
 * connection.
 */
#include "OracleFunctions.h"

#include <QtTest>

#include <sqlite3.h>

// The hospital database's functions on a raw in-memory engine handle: each case runs a real
// SELECT and compares the value the engine returns, rendered with its type:
// null, 5 (integer), 2.5r (real), 'text', blob[0].
class TestOracleFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests; registration has to happen before any statement is prepared,
    // since prepare resolves the function names.
    void initTestCase();
    void cleanupTestCase();
    // QTest calls this after every test function, also when one fails part way, so a changed clock
    // offset never reaches the next test.
    void cleanup();

    // Supplies the rows for values(); each row has an expression and its expected rendering.
    void values_data();
    void values();
    // Supplies the rows for errors(); the second column there is a fragment of the expected error
    // message, not a rendering.
    void errors_data();
    void errors();
    void decodeOverTableRows();
    void sysdateFollowsServerClock();
    void dateTextHelpers();

private:
    // Result of one select(): error is empty exactly when the statement returned a row, and value
    // then holds the typed rendering.
    struct Outcome
    {
        // Rendering by column type: null, a bare integer, a real with a trailing r, quoted text,
        // or blob[n] with the byte count.
        QString value;
        // Engine message from sqlite3_errmsg, taken right after the failing call so no later call
        // can overwrite it.
        QString error;
    };
    // Reads only the first row and first column; the expression may be a parenthesised subquery,
    // since it is pasted after SELECT without escaping.
    Outcome select(const QString &expression);
    // Each expression text doubles as the data tag, so a failure report names the expression that
    // failed.
    void addCases(const QList<std::pair<const char *, const char *>> &cases);

    // Owned by the test object: opened in initTestCase, closed in cleanupTestCase, shared by every
    // case in between.
    sqlite3 *m_db = nullptr;
};

void TestOracleFunctions::initTestCase()
{
    // ":memory:" gives a private database that disappears when the connection closes, so no file
    // is left between runs.
    QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
    // 4242 is the session id that the userenv('SESSIONID') rows in values_data expect back, in
    // either letter case.
    OracleFunctions::registerAll(m_db, 4242);
}

void TestOracleFunctions::cleanupTestCase()
{
    sqlite3_close(m_db);
}

void TestOracleFunctions::cleanup()
{
    // Zero means ora_sysdate and serverNow follow the local clock again.
    OracleFunctions::setServerClockOffsetMs(0);
}

TestOracleFunctions::Outcome TestOracleFunctions::select(const QString &expression)
{
    Outcome outcome;
    // The UTF-8 bytes are kept alive in sql for the whole prepare, and their exact size is passed,
    // so the Chinese literals in the cases reach the engine intact.
    const QByteArray sql = ("SELECT " + expression).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    // A prepare failure covers syntax errors and unknown function names; stmt is left null then,
    // so there is nothing to finalize.
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        outcome.error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return outcome;
    }
    // A function that reports an error, such as an ORA- code, makes the step fail rather than the
    // prepare, so its message is read here.
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        outcome.error = QString::fromUtf8(sqlite3_errmsg(m_db));
    } else {
        // The type is taken before any sqlite3_column_* getter runs, because a getter may convert
        // the stored value and change the reported type.
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
            outcome.value = QStringLiteral("null");
            break;
        case SQLITE_INTEGER:
            // Integers are rendered in full 64-bit form, so 9223372036854775807 survives exactly,
            // unlike the real path below.
            outcome.value = QString::number(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_FLOAT:
            // Fifteen significant digits with 'g' drop the binary noise in the display:
            // 0.30000000000000004 renders as "0.3r". This is why the sum rows also compare sum(x)
            // = 1 inside the engine. The r suffix separates a real 1.5 from an integer result, for
            // example "1" versus "1r".
            outcome.value = QString::number(sqlite3_column_double(stmt, 0), 'g', 15) + "r";
            break;
        case SQLITE_TEXT:
            // Quotes make an empty text differ from null and keep edge blanks visible, as in
            // substrb's expected 'ab '.
            outcome.value =
                "'" + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))) + "'";
            break;
        case SQLITE_BLOB:
            // Only the length is shown, so empty_blob() renders as blob[0] whatever its bytes
            // would be.
            outcome.value = QStringLiteral("blob[%1]").arg(sqlite3_column_bytes(stmt, 0));
            break;
        }
    }
    // Reached on both the row and the error path after a successful prepare, so the statement is
    // released either way.
    sqlite3_finalize(stmt);
    return outcome;
}

void TestOracleFunctions::addCases(const QList<std::pair<const char *, const char *>> &cases)
{
    // The same UTF-8 text becomes both the row tag and the expression column.
    for (const auto &[expression, expected] : cases)
        QTest::newRow(expression) << QString::fromUtf8(expression) << QString::fromUtf8(expected);
}

void TestOracleFunctions::values_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // Expected strings use select()'s rendering, so each row also checks the result type. For
    // example, decode(5,3,0,1) must give integer 1, round(2.675,2) must give real 2.68r, and
    // substr(20240115,5,2) must give text '01'. Comments inside the list group the cases by
    // function, and the nested rows reproduce whole expressions as the application uses them, such
    // as the depreciation month count and a year and month turned into the next month's first day.
    addCases({
        // DECODE: NULL matches NULL ('' is NULL), no default gives NULL, decodes nest, and the
        // comparison follows the type of the first search value.
        {"decode(1,1,'a','b')", "'a'"},
        {"decode(3,1,'a',2,'b','c')", "'c'"},
        {"decode(3,1,'a')", "null"},
        {"decode(NULL,NULL,'n','x')", "'n'"},
        {"decode('',NULL,'n','x')", "'n'"},
        {"decode(NULL,'1','a','d')", "'d'"},
        {"decode('2','2',decode(NULL,null,'已确认','已审核'),'1','未确认','3','已作废')", "'已确认'"},
        {"decode('2','2',decode('20240101',null,'已确认','已审核'),'1','未确认','3','已作废')", "'已审核'"},
        {"decode(length(7),1,'0')", "'0'"},
        {"decode(length(12),1,'0')", "null"},
        {"decode(2,'2','t','f')", "'t'"},
        {"decode(2.0,'2','t','f')", "'t'"},
        {"decode('02',2,'t','f')", "'t'"},
        {"decode('02','2','t','f')", "'f'"},
        {"decode(1,1,'','x')", "null"},
        {"decode(5,3,0,1)", "1"},
        // NVL
        {"nvl(NULL,0)", "0"},
        {"nvl('','x')", "'x'"},
        {"nvl('a','b')", "'a'"},
        {"nvl(NULL,'')", "null"},
        {"nvl(max(NULL),0)+1", "1"},
        // TO_CHAR of numbers and texts
        {"to_char(2024)", "'2024'"},
        {"to_char(2024.0)", "'2024'"},
        {"to_char(0.5)", "'.5'"},
        {"to_char(-0.25)", "'-.25'"},
        {"to_char(12.5)", "'12.5'"},
        {"to_char(0.1+0.2)", "'.3'"},
        {"to_char(1e20)", "'100000000000000000000'"},
        {"to_char(-3)", "'-3'"},
        {"to_char(NULL)", "null"},
        {"to_char('')", "null"},
        {"to_char('abc')", "'abc'"},
        {"to_char(NULL,'YYYYMMDD')", "null"},
        // TO_CHAR of numbers with a format model: a place for the sign, blanks before, '#' when
        // the number does not fit; FM drops the blanks and the trailing zeros of 9s
        {"to_char(2024,'0000')", "' 2024'"},
        {"to_char(-2024.5,'9,999,990.00')", "'    -2,024.50'"},
        {"to_char(0.125,'fm990.00')", "'0.13'"},
        {"to_char(-0.004,'FM990.00')", "'0.00'"},
        {"to_char(99.995,'FM90.00')", "'######'"},
        {"to_char('12.5','FM9990.00')", "'12.50'"},
        {"to_char(9223372036854775807,'FM9999999999999999999')", "'9223372036854775807'"},
        {"to_char(-9223372036854775808,'FM9999999999999999999')", "'-9223372036854775808'"},
        {"to_char(1e20,'FM9990.00')", "'########'"},
        {"to_char(NULL,'FM9990.00')", "null"},
        // TO_CHAR of dates: the masks in any case, separators and other characters kept
        {"to_char('2006-03-07 08:05:09','YYYYMMDD')", "'20060307'"},
        {"to_char('2006-03-07 08:05:09','yyyymmdd')", "'20060307'"},
        {"to_char('2006-03-07 08:05:09','YYYY.MM.DD')", "'2006.03.07'"},
        {"to_char('2006-03-07 08:05:09','YYYY')", "'2006'"},
        {"to_char('2006-03-07 18:05:09','HH24:MI:SS')", "'18:05:09'"},
        {"to_char('2006-03-07 18:05:09','hh24:mi:ss')", "'18:05:09'"},
        {"to_char('2006-03-07 18:05:09','YYYY-MM-DD HH24MISS')", "'2006-03-07 180509'"},
        {"to_char('2006-03-07 18:05:09','yyyy\"年\"mm\"月\"dd')", "'2006年03月07'"},
        {"to_char('0999-12-31 00:00:00','YYYY')", "'0999'"},
        // TO_DATE: strict dates, unpadded parts, Oracle's separator rules
        {"to_date('2006.02.28','YYYY.MM.DD')", "'2006-02-28 00:00:00'"},
        {"to_date('2006.3.7','YYYY.MM.DD')", "'2006-03-07 00:00:00'"},
        {"to_char(to_date('2006.3.7','YYYY.MM.DD'),'YYYY.MM.DD')", "'2006.03.07'"},
        {"to_date('2024.02.29','YYYY.MM.DD')", "'2024-02-29 00:00:00'"},
        {"to_date('20240115','yyyymmdd')", "'2024-01-15 00:00:00'"},
        {"to_date('20240115','YYYYMMDD')", "'2024-01-15 00:00:00'"},
        {"to_date(20240115,'YYYYMMDD')", "'2024-01-15 00:00:00'"},
        {"to_date('202403','yyyymm')", "'2024-03-01 00:00:00'"},
        {"to_date('2006-03-07','YYYY.MM.DD')", "'2006-03-07 00:00:00'"},
        {"to_date('20060307','YYYY.MM.DD')", "'2006-03-07 00:00:00'"},
        {"to_date(' 2006.03.07 ','YYYY.MM.DD')", "'2006-03-07 00:00:00'"},
        {"to_date('2006.03.07','YYYY.MM.DD HH24:MI:SS')", "'2006-03-07 00:00:00'"},
        {"to_date('2006.03.07 8:5:9','YYYY.MM.DD HH24:MI:SS')", "'2006-03-07 08:05:09'"},
        {"to_date('','YYYY.MM.DD')", "null"},
        {"to_date(NULL,'YYYY.MM.DD')", "null"},
        {"to_date('2006-03-07 08:05:09')", "'2006-03-07 08:05:09'"},
        // SUBSTR counts characters; positions 0 and negative as Oracle; empty results are NULL
        {"substr('abcdef',2,3)", "'bcd'"},
        {"substr('abcdef',0,2)", "'ab'"},
        {"substr('abcdef',-2)", "'ef'"},
        {"substr('abcdef',-2,1)", "'e'"},
        {"substr('abc',4)", "null"},
        {"substr('abc',-4)", "null"},
        {"substr('abc',2,0)", "null"},
        {"substr('abc',2,-1)", "null"},
        {"substr('abc',1.9,1.9)", "'a'"},
        {"substr('中文字',2,1)", "'文'"},
        {"substr(20240115,5,2)", "'01'"},
        {"substr(substr('20240115',1,6),5,6)", "'01'"},
        {"substr('',1,2)", "null"},
        // SUBSTRB and INSTRB count GBK bytes: a Chinese character is two
        {"substrb('ab中文',3,2)", "'中'"},
        {"substrb('ab中文',5)", "'文'"},
        {"substrb('ab中文',1,3)", "'ab '"},
        {"substrb('中文',2,2)", "'  '"},
        {"substrb('1abc',1,1)", "'1'"},
        {"substrb('中文',-2)", "'文'"},
        {"substrb('中',3)", "null"},
        {"substrb('ab中',2,9223372036854775807)", "'b中'"},
        {"instrb('中ke','ke')", "3"},
        {"instrb('内科','ke')", "0"},
        {"instrb('ke科ke','ke',2)", "5"},
        {"instrb('ke科ke','ke',1,2)", "5"},
        {"instrb('ke科ke','ke',-1)", "5"},
        {"instrb('ke科ke','ke',-1,2)", "1"},
        {"instrb('abc','b',0)", "0"},
        // INSTR counts characters, with INSTRB's start and occurrence
        {"instr('ke科ke','ke',-1)", "4"},
        {"instr('ke科ke','科')", "3"},
        {"instr('aaaa','aa',1,3)", "3"},
        {"instr('abc','c',-1,2)", "0"},
        {"instr('abc',NULL)", "null"},
        {"instrb(NULL,'a')", "null"},
        {"instrb('abc','')", "null"},
        // LPAD and RPAD: cut longer texts, take numbers
        {"lpad(10000,4,'0')", "'1000'"},
        {"lpad(13,4,'0')", "'0013'"},
        {"lpad(nvl(max(NULL),0)+1,4,'0')", "'0001'"},
        {"lpad(12.0,4,'0')", "'0012'"},
        {"lpad('abc',5)", "'  abc'"},
        {"lpad('x',6,'ab')", "'ababax'"},
        {"lpad('中文',3,'0')", "'0中文'"},
        {"rpad('12',7,'0')", "'1200000'"},
        {"rpad('abcdefgh',7,'0')", "'abcdefg'"},
        {"lpad('a',0)", "null"},
        {"lpad('',3,'0')", "null"},
        {"lpad('a',3,'')", "null"},
        // TRIM and RTRIM remove blanks only; empty results are NULL
        {"trim('  a b  ')", "'a b'"},
        {"trim('   ')", "null"},
        {"trim(char(9)||'a ')", "'\ta'"},
        {"trim(to_char(12))", "'12'"},
        {"rtrim('ab  ')", "'ab'"},
        {"rtrim('abxyx','xy')", "'ab'"},
        {"rtrim('xx','x')", "null"},
        {"rtrim('  ')", "null"},
        // LENGTH: characters; numbers by their text; '' is NULL
        {"length('abc')", "3"},
        {"length('中文')", "2"},
        {"length('')", "null"},
        {"length(NULL)", "null"},
        {"length(12)", "2"},
        {"length(3.0)", "1"},
        {"length(trim('  '))", "null"},
        // Month arithmetic
        {"add_months('2024-01-31 10:00:00',1)", "'2024-02-29 10:00:00'"},
        {"add_months('2024-02-29 00:00:00',1)", "'2024-03-31 00:00:00'"},
        {"add_months('2024-02-28 00:00:00',1)", "'2024-03-28 00:00:00'"},
        {"add_months('2024-01-15 08:00:00',-1)", "'2023-12-15 08:00:00'"},
        {"add_months('2023-03-31 00:00:00',-13)", "'2022-02-28 00:00:00'"},
        {"add_months('2024-01-15 00:00:00',1.7)", "'2024-02-15 00:00:00'"},
        {"add_months(NULL,1)", "null"},
        {"months_between('2024-03-15 00:00:00','2024-01-15 00:00:00')", "2"},
        {"months_between('2024-03-31 00:00:00','2024-02-29 00:00:00')", "1"},
        {"months_between('2024-01-15 00:00:00','2024-03-15 00:00:00')", "-2"},
        {"months_between('2024-03-16 00:00:00','2024-03-15 00:00:00')", "0.032258064516129r"},
        {"months_between('2024-03-15 12:00:00','2024-03-15 00:00:00')", "0"},
        {"months_between('2024-03-16 12:00:00','2024-03-15 00:00:00')", "0.0483870967741935r"},
        {"last_day('2024-02-10 08:00:00')", "'2024-02-29 08:00:00'"},
        {"last_day('2023-12-31 00:00:00')", "'2023-12-31 00:00:00'"},
        {"last_day('')", "null"},
        // GREATEST and CEIL
        {"greatest(1,5,3)", "5"},
        {"greatest(-1,0)", "0"},
        {"greatest(2,'10')", "10"},
        {"greatest('2','10')", "'2'"},
        {"greatest('b','a')", "'b'"},
        {"greatest(1,NULL)", "null"},
        {"least(3,1,2)", "1"},
        {"least('b','a','c')", "'a'"},
        {"least(2,'10')", "2"},
        {"least('中','a')", "'a'"},
        {"least(1,NULL)", "null"},
        {"ceil(2.1)", "3"},
        {"ceil(-2.1)", "-2"},
        {"ceil(5)", "5"},
        {"ceil('2.5')", "3"},
        {"ceil(NULL)", "null"},
        // The month count of the depreciation window: months since a start month, less two
        {"greatest(ceil(months_between(last_day('2024-03-10 14:00:00'),to_date('202401','yyyymm')))-2,0)",
         "1"},
        {"greatest(ceil(months_between(last_day('2024-01-10 14:00:00'),to_date('202401','yyyymm')))-2,0)",
         "0"},
        // Year and month columns turned into the next month's first day (one-digit months padded)
        {"add_months(to_date(ora_concat(to_char(2024),decode(length(3),1,'0'),to_char(3),'01'),'YYYYMMDD'),"
         "1)",
         "'2024-04-01 00:00:00'"},
        {"add_months(to_date(ora_concat(to_char(2024),decode(length(12),1,'0'),to_char(12),'01'),'YYYYMMDD'),"
         "1)",
         "'2025-01-01 00:00:00'"},
        // USERENV, EMPTY_BLOB
        {"userenv('SESSIONID')", "4242"},
        {"userenv('sessionid')", "4242"},
        {"empty_blob()", "blob[0]"},
        {"empty_blob() IS NULL", "0"},
        // Date plus days
        {"ora_date_add('2024-02-28 12:00:00',1)", "'2024-02-29 12:00:00'"},
        {"ora_date_add('2024-03-01 00:00:00',-3)", "'2024-02-27 00:00:00'"},
        {"ora_date_add('2024-03-01 00:00:00',0.5)", "'2024-03-01 12:00:00'"},
        {"ora_date_add('2024-03-01 00:00:00',-1/24.0)", "'2024-02-29 23:00:00'"},
        {"to_char(ora_date_add('2024-12-31 23:00:00',1),'YYYYMMDD')", "'20250101'"},
        {"ora_date_add(NULL,1)", "null"},
        // Oracle's ||
        {"ora_concat('a',NULL,'b')", "'ab'"},
        {"ora_concat(NULL,'')", "null"},
        {"ora_concat(2024,'01')", "'202401'"},
        {"ora_concat(1.5,'x')", "'1.5x'"},
        {"ora_concat('0@',trim(' 12 '))", "'0@12'"},
        // ROUND: half away from zero on the decimal digits; a negative place rounds to tens, hundreds
        {"round(1234.5678,-2)", "1200"},
        {"round(1250,-2)", "1300"},
        {"round(-1250,-2)", "-1300"},
        {"round(1249,-2)", "1200"},
        {"round(4,-1)", "0"},
        {"round(1.5,-5)", "0"},
        {"round(99.5,-2)", "100"},
        {"round(9223372036854775807,-30)", "0"},
        {"round(2.675,2)", "2.68r"},
        {"round(1.005,2)", "1.01r"},
        {"round(-2.5)", "-3"},
        {"round(0.30000000000000004,10)", "0.3r"},
        {"round('12.345',1)", "12.3r"},
        {"round(7,2)", "7"},
        {"round(NULL,1)", "null"},
        // MOD: the sign of the first; MOD(n, 0) is n; decimals as decimals
        {"mod(7,0)", "7"},
        {"mod(7.5,0)", "7.5r"},
        {"mod(-11,4)", "-3"},
        {"mod(11,-4)", "3"},
        {"mod(0.3,0.1)", "0"},
        {"mod(5.5,2)", "1.5r"},
        {"mod(-9223372036854775808,-1)", "0"},
        {"mod(NULL,2)", "null"},
        // SUM and AVG add decimals exactly
        {"(select sum(x) from (select 0.3 x union all select 0.6 union all select 0.1))", "1"},
        {"(select sum(x) = 1 from (select 0.3 x union all select 0.6 union all select 0.1))", "1"},
        {"(select sum(x) from (select 0.1 x union all select 0.2))", "0.3r"},
        {"(select sum(x) from (select 2 x union all select 3 union all select NULL))", "5"},
        {"(select sum(x) from (select '1.5' x union all select 2 union all select ''))", "3.5r"},
        {"(select sum(x) from (select 9223372036854775807 x union all select 1))", "9.22337203685478e+18r"},
        {"(select sum(x) from (select 1e30 x union all select 1))", "1e+30r"},
        {"(select sum(x) from (select NULL x))", "null"},
        {"(select avg(x) from (select 0.1 x union all select 0.2 union all select 0.3))", "0.2r"},
        {"(select avg(x) from (select 1 x union all select 2))", "1.5r"},
        // ORA_DECIMAL: a computed real as its decimal, to ten places; other values unchanged
        {"ora_decimal(0.1+0.2)", "0.3r"},
        {"ora_decimal(0.1+0.2) = 0.3", "1"},
        {"ora_decimal(0.1+0.2-0.3)", "0"},
        {"ora_decimal(0.00000000004)", "0"},
        {"ora_decimal(0.00000000005)", "1e-10r"},
        {"ora_decimal(-0.1-0.2)", "-0.3r"},
        {"ora_decimal(99999.99999999996)", "100000"},
        {"ora_decimal(123456789.123456789)", "123456789.123457r"},
        {"ora_decimal(5)", "5"},
        {"ora_decimal('0.30000000000000004')", "'0.30000000000000004'"},
        {"ora_decimal(NULL)", "null"},
        // ORA_TO_NUMBER: a text as the number it reads as
        {"ora_to_number(' 010 ')", "10"},
        {"ora_to_number('1.50')", "1.5r"},
        {"ora_to_number(7)", "7"},
        {"ora_to_number('')", "null"},
        // TRUNC: toward zero at d places (negative: tens, ...); a date to its day
        {"trunc(-15,-1)", "-10"},
        {"trunc(9223372036854775807,-1)", "9223372036854775800"},
        {"trunc(5,-19)", "0"},
        {"trunc(2.999,2)", "2.99r"},
        {"trunc(-2.5)", "-2"},
        {"trunc(0.0001,2)", "0"},
        {"trunc('7.9')", "7"},
        {"trunc('2024-03-05 23:59:59')", "'2024-03-05 00:00:00'"},
        // ROUND of a date: the nearest day, noon rounding up
        {"round('2024-02-29 11:59:59')", "'2024-02-29 00:00:00'"},
        {"round('2024-02-29 12:00:00')", "'2024-03-01 00:00:00'"},
        {"trunc(5,NULL)", "null"},
        {"trunc('')", "null"},
        // NVL2: '' is NULL
        {"nvl2('',1,2)", "2"},
        {"nvl2(0,'a','b')", "'a'"},
        {"nvl2(NULL,1,NULL)", "null"},
        // date - date, column - column
        {"ora_date_diff('2024-03-01 00:00:00','2024-02-28 12:00:00')", "1.5r"},
        {"ora_date_diff('2024-01-01 00:00:00','2025-01-01 00:00:00')", "-366"},
        {"ora_minus('2024-03-01 06:00:00',0.25)", "'2024-03-01 00:00:00'"},
        {"ora_minus('0012','0003')", "9"},
        {"ora_minus(-9223372036854775808,1)", "-9.22337203685478e+18r"},
        {"ora_minus(5,'')", "null"},
        // TRIM(LEADING|TRAILING|BOTH c FROM s)
        {"ora_trim('00120','0','L')", "'120'"},
        {"ora_trim('01200','0','T')", "'012'"},
        {"ora_trim('xxaxx','x','B')", "'a'"},
        {"ora_trim('xx','x','B')", "null"},
        {"ora_trim('  a ',' ','L')", "'a '"},
        {"ora_trim('科室科','科','B')", "'室'"},
        {"ora_trim(NULL,'x','B')", "null"},
        {"ora_trim('xa',NULL,'B')", "null"},
    });
}

// Runs once per values_data row, sharing the one connection and the registration from
// initTestCase.
void TestOracleFunctions::values()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    const Outcome outcome = select(expression);
    // Checked before the comparison so a failed statement reports the engine's message instead of
    // a mismatch against an empty value.
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.value, expected);
}

// Each row expects the statement to fail; the expected text is matched as a substring of the
// message.
void TestOracleFunctions::errors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // Most rows give only an ORA- code, for example ORA-01722 for text that is not a number and
    // ORA-01841 for a year out of range, so any wording around the code passes. Rows such as "not
    // supported", "too big" and "ROUND of a date with a format" match plain messages.
    // to_char(2024,'FM') is matched only by that shared phrase.
    addCases({
        {"to_date('2006.02.30','YYYY.MM.DD')", "ORA-01839"},
        {"to_date('2006.13.01','YYYY.MM.DD')", "ORA-01843"},
        {"to_date('2006.00.01','YYYY.MM.DD')", "ORA-01843"},
        {"to_date('2006.01.32','YYYY.MM.DD')", "ORA-01847"},
        {"to_date('0000.01.01','YYYY.MM.DD')", "ORA-01841"},
        {"to_date('2006','YYYY.MM.DD')", "ORA-01840"},
        {"to_date('2006.03.07x','YYYY.MM.DD')", "ORA-01830"},
        {"to_date('2006.03.071','YYYY.MM.DD')", "ORA-01830"},
        {"to_date('abcd.01.01','YYYY.MM.DD')", "ORA-01858"},
        {"to_date('2006.03.07 24:00:00','YYYY.MM.DD HH24:MI:SS')", "ORA-01850"},
        {"to_date('2006.03.07 23:60:00','YYYY.MM.DD HH24:MI:SS')", "ORA-01851"},
        {"to_date('2006.03.07 23:59:60','YYYY.MM.DD HH24:MI:SS')", "ORA-01852"},
        {"to_date('2006.03.07','YYYY.MM.YYYY')", "ORA-01810"},
        {"to_date('2006.03.07','YYYY.MON.DD')", "ORA-01821"},
        {"to_date('20060307')", "ORA-01861"},
        {"to_char('2006-03-07 08:05:09','HH:MI')", "ORA-01821"},
        {"to_char(2024,'S0000')", "TO_CHAR of a number with the format 'S0000' is not supported"},
        {"to_char(2024,'FM')", "not supported"},
        {"to_char(2024,',999')", "ORA-01481"},
        {"to_char(2024,'9.9,9')", "ORA-01481"},
        {"to_char('x','FM99')", "ORA-01722"},
        {"instr('abc','b',1,0)", "ORA-01428"},
        {"to_char('abc','YYYY')", "ORA-01722"},
        {"decode('x',2,'t','f')", "ORA-01722"},
        {"decode(1,2)", "ORA-00938"},
        {"ceil('x')", "ORA-01722"},
        {"greatest(1,'x')", "ORA-01722"},
        {"add_months('20240101',1)", "ORA-01861"},
        {"add_months(20240101,1)", "ORA-00932"},
        {"add_months('9999-12-01 00:00:00',1)", "ORA-01841"},
        {"ora_date_add('0001-01-01 00:00:00',-1)", "ORA-01841"},
        {"instrb('abc','b',1,0)", "ORA-01428"},
        {"userenv('TERMINAL')", "ORA-02003"},
        {"lpad('x',4000000000,'0')", "too big"},
        {"add_months('2024-01-01 00:00:00',9223372036854775807)", "ORA-01841"},
        {"round('abc')", "ORA-01722"},
        {"round('2024-01-01 12:00:00','MM')", "ROUND of a date with a format"},
        {"round('9999-12-31 12:00:00')", "ORA-01841"},
        {"round(9223372036854775807,-1)", "ORA-01426"},
        {"mod('x',2)", "ORA-01722"},
        {"(select sum(x) from (select 'abc' x))", "ORA-01722"},
        {"ora_to_number('12a')", "ORA-01722"},
        {"to_number('NaN')", "ORA-01722"},
        {"trunc('x')", "ORA-01722"},
        {"trunc('2024-03-05 23:59:59','MM')", "TRUNC of a date with a format"},
        {"ora_date_diff(5,'2024-01-01 00:00:00')", "ORA-00932"},
        {"ora_minus(5,'2024-01-01 00:00:00')", "ORA-00932"},
        {"ora_minus('abc',1)", "ORA-01722"},
        {"ora_minus('0001-01-01 00:00:00',1)", "ORA-01841"},
        {"ora_trim('abc','ab','B')", "ORA-30001"},
    });
}

// Runs once per errors_data row; a statement that succeeds fails the case and prints the value it
// returned.
void TestOracleFunctions::errors()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    const Outcome outcome = select(expression);
    QVERIFY2(!outcome.error.isEmpty(), qPrintable("no error, value " + outcome.value));
    // contains() rather than equality, so the message may carry the SQLite prefix or detail around
    // the expected fragment.
    QVERIFY2(outcome.error.contains(expected), qPrintable(outcome.error));
}

// A status column decoded for a list of documents, as the stock windows show it.
void TestOracleFunctions::decodeOverTableRows()
{
    // The rows cover each branch of the nested decode. Row 1 has status '2' and a null QRRQ00, row
    // 2 has status '2' with a date, and rows 3 and 4 hit the other search values. Row 5 has status
    // '9', which matches nothing, and with no default the result is null.
    const char *setup =
        "CREATE TABLE DOC(ID INTEGER, SHBZ00 TEXT, QRRQ00 TEXT);"
        "INSERT INTO DOC VALUES(1,'2',NULL),(2,'2','20240105'),(3,'1',NULL),(4,'3',''),(5,'9',NULL);";
    // sqlite3_exec runs both statements in the string in order; the table lives on the shared
    // connection.
    QCOMPARE(sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray sql =
        "SELECT decode(a.SHBZ00,'2',decode(QRRQ00,null,'已确认','已审核'),'1','未确认','3','已作废') "
        "FROM DOC a ORDER BY ID";
    sqlite3_stmt *stmt = nullptr;
    // A length of -1 makes SQLite read the SQL up to its terminating zero byte.
    QCOMPARE(sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
    QStringList shown;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // sqlite3_column_text gives a null pointer for an SQL NULL, which is mapped to the word
        // "null" so row 5 can be compared.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        shown << (text ? QString::fromUtf8(text) : QStringLiteral("null"));
    }
    sqlite3_finalize(stmt);
    // The table is dropped before the final comparison, so a mismatch in the decoded list still
    // leaves the shared connection without DOC.
    sqlite3_exec(m_db, "DROP TABLE DOC", nullptr, nullptr, nullptr);
    QCOMPARE(shown, QStringList({"已确认", "已审核", "未确认", "已作废", "null"}));
}

// SYSDATE is the server's time: the local clock plus the offset learned from the server.
void TestOracleFunctions::sysdateFollowsServerClock()
{
    // select() wraps text in quotes, so mid(1, size - 2) strips them before parsing the date text;
    // with a zero offset this is the local time.
    const auto sysdate = [this] {
        const QString value = select("ora_sysdate()").value;
        return OracleFunctions::dateFromText(value.mid(1, value.size() - 2));
    };
    const QDateTime local = sysdate();
    QVERIFY(local.isValid());
    // Two seconds of slack covers the whole-second rendering of the date and the time between the
    // query and the clock read.
    QVERIFY(qAbs(local.secsTo(QDateTime::currentDateTime())) <= 2);

    // Two days plus five seconds, 172805000 ms, so a shift that dropped the milliseconds or the
    // seconds would still be caught.
    const qint64 twoDaysMs = 2LL * 24 * 3600 * 1000 + 5000;
    // Process-wide state read by ora_sysdate; the getter below must give back the same value, and
    // cleanup() sets it to zero again.
    OracleFunctions::setServerClockOffsetMs(twoDaysMs);
    QCOMPARE(OracleFunctions::serverClockOffsetMs(), twoDaysMs);
    const QDateTime server = sysdate();
    QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime().addMSecs(twoDaysMs))) <= 2);
    // The C++ serverNow and the SQL ora_sysdate must agree under the same offset.
    QVERIFY(qAbs(OracleFunctions::serverNow().secsTo(server)) <= 2);

    // The server date as the shell asks for it, and a mask without year and month, which takes
    // them from the server's date.
    const QDate before = OracleFunctions::serverNow().date();
    const QString today = select("to_char(ora_sysdate(),'YYYY.MM.DD')").value;
    // A mask with only DD takes the year and month from the server's date and gives midnight, for
    // example '2024-03-15 00:00:00' during March 2024.
    const QString fifteenth = select("to_date('15','DD')").value;
    const QDate after = OracleFunctions::serverNow().date();
    // Builds the expected to_date rendering for a given server date, with day 15 and midnight
    // fixed.
    const auto expected = [](const QDate &d) {
        return QStringLiteral("'%1-15 00:00:00'").arg(d.toString(QStringLiteral("yyyy-MM")));
    };
    const auto dotted = [](const QDate &d) { return "'" + d.toString(QStringLiteral("yyyy.MM.dd")) + "'"; };
    // Each result only has to match one of the two sampled dates.
    QVERIFY2(today == dotted(before) || today == dotted(after), qPrintable(today));
    QVERIFY2(fifteenth == expected(before) || fifteenth == expected(after), qPrintable(fifteenth));
}

// Checks the C++ date text helpers directly, without SQL: the text form is yyyy-MM-dd HH:mm:ss.
void TestOracleFunctions::dateTextHelpers()
{
    const QDateTime dt(QDate(2006, 3, 7), QTime(8, 5, 9));
    QCOMPARE(OracleFunctions::dateToText(dt), QStringLiteral("2006-03-07 08:05:09"));
    QCOMPARE(OracleFunctions::dateFromText("2006-03-07 08:05:09"), dt);
    QVERIFY(OracleFunctions::isDateText("2024-02-29 23:59:59"));
    // Each entry breaks the form in one way: no separators, no time, 30 February, hour 24, a T
    // separator, a leading blank with a short second field, and year 0.
    const QStringList notDates{"20240229",
                               "2024-02-29",
                               "2024-02-30 00:00:00",
                               "2024-02-29 24:00:00",
                               "2024-02-29T23:59:59",
                               " 2024-02-29 23:59:5",
                               "0000-01-01 00:00:00"};
    // Every rejected text must fail isDateText and also parse to an invalid QDateTime, so the two
    // helpers agree.
    for (const QString &text : notDates) {
        QVERIFY2(!OracleFunctions::isDateText(text), qPrintable(text));
        QVERIFY(!OracleFunctions::dateFromText(text).isValid());
    }
    // An invalid QDateTime renders as an empty string.
    QCOMPARE(OracleFunctions::dateToText(QDateTime()), QString());
}

// Creates only a QCoreApplication, since the tests need no widgets or display.
QTEST_GUILESS_MAIN(TestOracleFunctions)
#include "tst_oraclefunctions.moc"
