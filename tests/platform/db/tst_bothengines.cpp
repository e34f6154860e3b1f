// Statements of the hospital's dialect give the same rows on the embedded engine and on the
// database server, over the same seeded rows: one construct of the translator after another.
#include "ChineseInitials.h"
#include "ColumnLengths.h"
#include "FirstValue.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SequenceStore.h"
#include "ServerDialect.h"
#include "ServerSession.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "UnitOfWork.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A value as both engines must agree on it.
QString shown(const QVariant &v)
{
    // An invalid QVariant and a null one both print as "<null>", so a value that never arrived and
    // a SQL NULL read the same on either engine.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("<null>");
    // Integers and doubles all go through a double printed with up to 15 significant digits, so an
    // engine that gives 4 as an integer and one that gives 4.0 as a double both show "4", and 0.1
    // shows "0.1" rather than its binary tail. Texts, dates and any other type keep their own
    // text.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Runs one statement and turns its result into texts. The first entry is the column headers joined
// by '|', and each further entry is one row's values, passed through shown() and joined the same
// way. A result of no rows is the header alone, so one-row answers below are read with .last() and
// have size 2.
QStringList rowsOf(HisConnection &db, const QString &sql, const QVariantHash &params)
{
    Query q(&db);
    q.SetSQL(sql);
    // Each value is bound under its own name, so the order in which the hash hands them out does
    // not matter.
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
    QStringList rows{q.fieldNames().join(QLatin1Char('|'))};
    // Walks the cursor from its first record; q.RecNo() below is the position of the record the
    // loop stands on.
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList values;
        // The header and every row have one part for each name in fieldNames(), so both engines'
        // lists split alike on '|'.
        for (int c = 0; c < q.fieldNames().size(); ++c)
            values << shown(q.value(q.RecNo(), c));
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// The same rows on either engine, written through the dialect (bound values, '' among them).
void seed(HisConnection &db)
{
    // DAY is bound as text and turned into a date by the dialect's to_date on each engine; a NULL
    // DAY stays NULL through it.
    const QString insert =
        QStringLiteral("insert into T_K(ID,CODE,NAME,AMOUNT,DAY,REF) "
                       "values(:ID,:CODE,:NAME,:AMOUNT,to_date(:DAY,'YYYYMMDD HH24MISS'),:REF)");
    // The four rows carry the edge cases. Row 2's NAME is '', which the dialect holds as NULL. Row
    // 3 has no DAY and no REF. Row 4 has no NAME and a REF of 9 that no T_R row matches. AMOUNT
    // 0.1 and 0.2 are decimals that a binary double cannot hold exactly.
    const QVariantList rows[] = {
        {1, "A", "pump", 0.1, "20260131 083000", 1},
        {2, "B", "", 1234.5, "20260228 235959", 2},
        {3, "A", "bed", 10, QVariant(), QVariant()},
        {4, "C", QVariant(), 0.2, "20251231 000000", 9},
    };
    // The names follow the order of each row's six values; the loop below pairs names[i] with
    // row[i].
    const QStringList names{"ID", "CODE", "NAME", "AMOUNT", "DAY", "REF"};
    for (const QVariantList &row : rows) {
        QVariantHash params;
        for (int i = 0; i < names.size(); ++i)
            params.insert(names[i], row[i]);
        // Each row is one statement with its own bound values; nothing is committed until the
        // "Commit" at the end.
        db.exec(insert, params);
    }
    // Only labels 1 and 2 exist, so T_K's REF 1 and 2 find a label while REF 9 and NULL find none.
    db.exec(QStringLiteral("insert into T_R(ID,LABEL) values(1,'one')"));
    db.exec(QStringLiteral("insert into T_R(ID,LABEL) values(2,'two')"));
    // Codes kept as texts of digits, and names in Chinese (two GBK bytes a character).
    db.exec(QStringLiteral("insert into T_C(CODE,NAME) values('0012','心电图机')"));
    // Mixes one-byte and two-byte characters, so the byte functions give other numbers than the
    // character ones: 'ke' stands at characters 1 and 4 but at bytes 1 and 5.
    db.exec(QStringLiteral("insert into T_C(CODE,NAME) values('0003','ke科ke')"));
    // The 'b' is character 3 but byte 4, behind the two bytes of '中'.
    db.exec(QStringLiteral("insert into T_C(CODE,NAME) values('0100','a中b')"));
    // A row of two NULLs. MAX skips it, and any test on CODE leaves it out.
    db.exec(QStringLiteral("insert into T_C(CODE,NAME) values(NULL,NULL)"));
    // LIKE's own characters, and a backslash, which escapes nothing in the hospital's LIKE.
    db.exec(QStringLiteral("insert into T_C(CODE,NAME) values('0201','a%b')"));
    // The C++ literal holds one backslash, so the stored name is 'a', a backslash, 'b'.
    db.exec(QStringLiteral("insert into T_C(CODE,NAME) values('0202','a\\b')"));
    // '_' is LIKE's one-character wildcard, and '%' in the row before is its any-length one.
    db.exec(QStringLiteral("insert into T_C(CODE,NAME) values('0203','a_bc')"));
    // Department names, here in the order of their code points.
    const char *const departments[] = {"心内科", "总计", "手术室", "眼科", "骨科"};
    // IDs run 1 to 5 in the order listed: 心内科 is 1, 总计 2, 手术室 3, 眼科 4 and 骨科 5. The expected
    // orders further down are written with these IDs.
    for (int i = 0; i < 5; ++i)
        db.exec(QStringLiteral("insert into T_G(ID,NAME) values(:ID,:NAME)"),
                {{QStringLiteral("ID"), i + 1}, {QStringLiteral("NAME"), QString::fromUtf8(departments[i])}});
    // Committed through the dialect's own statement text, the same way on both engines.
    db.exec(QStringLiteral("Commit"));
}

// A table T_N of `rows` numbered rows (ID from 1, CODE its text), committed; `lastCode` is the
// code of one more row after them.
void makeNumbers(HisConnection &db, int rows, const QString &lastCode = QString())
{
    // Each engine gets the column types it has: numeric and varchar on the server, INTEGER and
    // TEXT on the embedded engine.
    db.execScript(db.isServer() ? QStringLiteral("CREATE TABLE T_N(ID numeric(10), CODE varchar(10))")
                                : QStringLiteral("CREATE TABLE T_N(ID INTEGER, CODE TEXT)"));
    // One recursive WITH writes IDs 1 to `rows` in a single statement, and each CODE is the text
    // of its ID; for example, row 42 holds '42'.
    db.execScript(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO T_N (ID, CODE) SELECT i, CAST(i AS TEXT) FROM n")
            .arg(rows));
    // An extra row with ID rows + 1. Given "x", its code fails any comparison with a number.
    if (!lastCode.isEmpty())
        db.exec(QStringLiteral("insert into T_N(ID,CODE) values(:ID,:CODE)"),
                {{QStringLiteral("ID"), rows + 1}, {QStringLiteral("CODE"), lastCode}});
    // Committed, so readers and later transactions start from the whole table.
    db.commit();
}

void dropNumbers(HisConnection &db)
{
    // Ends whatever transaction a test left open before the table is dropped, then commits the
    // drop.
    db.rollback();
    db.execScript(QStringLiteral("DROP TABLE T_N"));
    db.commit();
}

// The cursors the server's session has open (none on the embedded engine).
int openCursors(HisConnection &db)
{
    if (!db.isServer())
        return 0;
    // Counts the rows of the server's pg_cursors whose names match the pattern. The last entry of
    // rowsOf is that one count, as text.
    return rowsOf(db, QStringLiteral("select count(*) N from pg_cursors where name like 'ostrel%'"), {})
        .last()
        .toInt();
}

} // namespace

// Holds one embedded database for the whole run and, when a service is named, one server database
// seeded with the same rows. Each method either compares the two engines with each other or holds
// both to fixed answers. Every method that touches the server begins with REQUIRE_TEST_SERVER.
class TestBothEngines : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_embedded;
    // Left empty when TestServer::runService() names no service, and m_serverDb then stays empty
    // too.
    std::unique_ptr<TestServer> m_server;
    // Declared after m_server and reset before it in cleanupTestCase, so the connection closes
    // before its server does.
    std::unique_ptr<HisConnection> m_serverDb;

private slots:
    void initTestCase()
    {
        m_embedded = std::make_unique<TestDatabase>();
        // The embedded engine's types are loose (DAY is TEXT), while the server's below are fixed:
        // DAY is timestamp(0), to the whole second, and AMOUNT is numeric(14,2).
        m_embedded->db().execScript(QStringLiteral(
            "CREATE TABLE T_K(ID INTEGER, CODE TEXT, NAME TEXT, AMOUNT NUMERIC, DAY TEXT, REF INTEGER);"
            "CREATE TABLE T_R(ID INTEGER, LABEL TEXT);"
            "CREATE TABLE T_C(CODE TEXT, NAME TEXT);"
            "CREATE TABLE T_G(ID INTEGER, NAME TEXT);"));
        // The tables are committed on their own, before the sequence and the rows.
        m_embedded->db().commit();
        // The embedded sequence starts at 100, like the server's CREATE SEQUENCE ... START WITH
        // 100 below, so NextVal gives IDs clear of the seeded 1 to 4.
        m_embedded->db().sequences().create(QStringLiteral("SQ_T_K_ID"), 100);
        seed(m_embedded->db());
        // With no service named, the server side is never built and only the embedded database
        // exists.
        if (TestServer::runService().isEmpty())
            return;
        m_server = std::make_unique<TestServer>();
        m_serverDb = m_server->connect();
        // The dialect is installed before the first statement, because every statement below is
        // written in it, the seed's to_date among them.
        ServerDialect::install(*m_serverDb);
        m_serverDb->execScript(QStringLiteral(
            "CREATE TABLE T_K(ID numeric(10), CODE varchar(10), NAME varchar(40), AMOUNT numeric(14,2),"
            " DAY timestamp(0), REF numeric(10));"
            "CREATE TABLE T_R(ID numeric(10), LABEL varchar(20));"
            "CREATE TABLE T_C(CODE varchar(10), NAME varchar(40));"
            "CREATE TABLE T_G(ID numeric(10), NAME varchar(20));"
            "CREATE SEQUENCE SQ_T_K_ID START WITH 100;"));
        m_serverDb->commit();
        // The same rows as on the embedded engine, through the same seed().
        seed(*m_serverDb);
    }

    void cleanupTestCase()
    {
        // Closes the connection, then the server, then the embedded database.
        m_serverDb.reset();
        m_server.reset();
        m_embedded.reset();
    }

    // Each row is one statement of the dialect and its bound values. sameRows runs it on both
    // engines and asks for the same headers and rows, whatever they are.
    void sameRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantHash>("params");
        const QVariantHash none;
        // Every T_K row is kept; IDs 3 and 4 (REF NULL and 9) get a NULL LABEL.
        QTest::newRow("outer join (+)")
            << "select a.ID, b.LABEL from T_K a, T_R b where a.REF=b.ID(+) order by a.ID" << none;
        // ROWNUM counts after the inner ORDER BY, so the two rows are IDs 4 and 3.
        QTest::newRow("rownum over an ordered derived table")
            << "select * from (select ID from T_K order by ID desc) where rownum<=2" << none;
        // CODE 'A' is rows 1 and 3, and ROWNUM=1 keeps one of them; both engines must keep the
        // same one.
        QTest::newRow("rownum=1 with a bound value")
            << "select NAME from T_K where CODE=:CODE and rownum=1 order by ID"
            << QVariantHash{{"CODE", "A"}};
        // DECODE matches a NULL search value with NULL: row 3 (REF NULL) gives 'none' and row 4
        // (REF 9) gives 'many'.
        QTest::newRow("decode, NULL matching NULL")
            << "select ID, decode(CODE,'A','alpha','B','beta','other') D, "
               "decode(REF,null,'none',1,'one','many') R "
               "from T_K order by ID"
            << none;
        QTest::newRow("nvl") << "select ID, nvl(NAME,'-') N, nvl(REF,0) R from T_K order by ID" << none;
        // Row 2's '' was stored as NULL, and a bound or literal '' compares as NULL. So NAME='' is
        // never true, and only IS NULL picks rows 2 and 4.
        QTest::newRow("'' is NULL, bound and literal")
            << "select ID from T_K where NAME is null or NAME=:EMPTY or NAME='' order by ID"
            << QVariantHash{{"EMPTY", ""}};
        // A NULL part adds nothing to ||: row 3 gives 'A-bed', row 4 'C-9' and row 2 'B-2'.
        QTest::newRow("|| skips NULLs") << "select ID, CODE||'-'||NAME||REF S from T_K order by ID" << none;
        // 'bed' comes before 'pump', then the NULL names of rows 2 and 4 follow in ID order.
        QTest::newRow("NULLs last ascending") << "select ID, NAME from T_K order by NAME, ID" << none;
        // Descending puts the NULL names of rows 2 and 4 first, then 'pump' and 'bed'.
        QTest::newRow("NULLs first descending") << "select ID, NAME from T_K order by NAME desc, ID" << none;
        // The bound '20260301' less half a day is '20260228 12'. Row 1's 31 January plus a month
        // lands in a month with no 31st. Row 3 has no DAY and is left out.
        QTest::newRow("dates, their arithmetic and masks")
            << "select ID, to_char(DAY,'YYYY-MM-DD HH24:MI:SS') D0, "
               "to_char(to_date(:D,'YYYYMMDD')-0.5,'YYYYMMDD HH24') "
               "D1, to_char(add_months(DAY,1),'YYYYMMDD') M, to_char(last_day(DAY),'DD') L from T_K where "
               "DAY is not "
               "null order by ID"
            << QVariantHash{{"D", "20260301"}};
        QTest::newRow("to_date and to_char of a literal")
            << "select to_char(to_date('20260304','YYYYMMDD'),'YYYY-MM-DD') D from dual" << none;
        // sysdate+1 is the next calendar day on both engines.
        QTest::newRow("sysdate")
            << "select to_char(sysdate,'YYYYMMDD') D, to_char(sysdate+1,'YYYYMMDD') E from dual" << none;
        // Every row passes one side of the OR or the other, whether an engine's decimals are exact
        // or not, so both must give 1244.8 over 4 rows.
        QTest::newRow("decimal sums and comparisons")
            << "select sum(AMOUNT) S, count(*) N from T_K where AMOUNT*3 <> 0.3 or AMOUNT+0.2=0.3" << none;
        // Row 2's NAME is NULL, so its SUBSTR, INSTR and LENGTH are NULL; lpad('A',3,'0') is
        // '00A'.
        QTest::newRow("text functions") << "select ID, substr(NAME,2,2) S, instr(NAME,'e') I, "
                                           "lpad(CODE,3,'0') L, trim('  x ') T, length(NAME) N "
                                           "from T_K order by ID"
                                        << none;
        // The groups are A (rows 1 and 3, max 10), B (1234.5) and C (0.2).
        QTest::newRow("aggregates by group")
            << "select CODE, count(*) N, max(AMOUNT) M from T_K group by CODE order by CODE" << none;
        // (+) among comma-joined tables: the joined table's condition names a table listed
        // before another one; chained; filtered by a constant; tested for NULL in WHERE.
        QTest::newRow("(+) after comma joins, chained and filtered")
            << "select a.ID, b.LABEL B, c.LABEL C from T_K a, T_R d, T_R b, T_R c where a.REF = b.ID(+) "
               "and b.ID = c.ID(+) and c.LABEL(+) = 'one' and d.ID = 2 order by a.ID"
            << none;
        // b.ID is null keeps the rows that found no label, IDs 3 and 4, each beside d's LABEL
        // 'one'.
        QTest::newRow("(+) table tested for NULL")
            << "select a.ID, d.LABEL from T_K a, T_R d, T_R b where a.REF = b.ID(+) and b.ID is null "
               "and d.ID = :D order by a.ID"
            << QVariantHash{{"D", 1}};
        // d.ID = 1 leaves one group, 'one', over all four rows: S is 1244.8, and count(b.ID)
        // counts the 2 rows with a match.
        QTest::newRow("(+) with a grouped sum over comma joins")
            << "select d.LABEL, sum(nvl(a.AMOUNT,0)) S, count(b.ID) N from T_K a, T_R d, T_R b "
               "where a.REF = b.ID(+) and d.ID = 1 group by d.LABEL"
            << none;
        // NVL of a text and a number: the number becomes text, and the text a number in arithmetic.
        QTest::newRow("nvl of a text code and a number, plus one, padded")
            << "select lpad(nvl(max(CODE),0)+1,4,'0') N from T_C" << none;
        // In the row above, max(CODE) is the text '0203', read as 203 by +1, which gives '0204'.
        // Here no row has a CODE, so max is NULL, nvl gives 0, and the answer is '0001'.
        QTest::newRow("nvl of no code and a number")
            << "select lpad(nvl(max(CODE),0)+1,4,'0') N from T_C where CODE is null" << none;
        // Rows 2 and 4 show 5 for their NAME, and row 3 shows 7 for its REF.
        QTest::newRow("nvl of mixed types, either way round")
            << "select ID, nvl(NAME,5) N, nvl(REF,'7') R, nvl(CODE,'-') C from T_K order by ID" << none;
        // 1234.5 − 0.1 is 1234.4, REF 2 − 1 is 1, and '0012' − '0003' read as numbers is 9.
        QTest::newRow("column minus column: numbers and codes kept as texts")
            << "select a.AMOUNT - b.AMOUNT D, a.REF - b.REF R, c.CODE - e.CODE C from T_K a, T_K b, T_C c, "
               "T_C e where a.ID = 2 and b.ID = 1 and c.NAME = '心电图机' and e.NAME = 'ke科ke'"
            << none;
        // SUBSTRB and INSTRB count GBK bytes.
        QTest::newRow("substrb and instrb of columns")
            << "select CODE, substrb(NAME,1,3) A, substrb(NAME,-2) B, substrb(NAME,2,2) C, "
               "instrb(NAME,'ke',-1) I, instrb(NAME,'图') J, instrb(NAME,'b',2) K from T_C order by CODE"
            << none;
        // In the row above, instrb('心电图机','图') is 5 and the last 'ke' of 'ke科ke' starts at byte 5.
        // Here a start of 2 falls in the middle of '中', the length is the largest 64-bit integer,
        // and the number 12345 is read as its text.
        QTest::newRow("substrb and instrb at the edges")
            << "select substrb('中文',2,2) A, substrb('ab中',2,9223372036854775807) B, substrb('中',3) C, "
               "instrb('ke科ke','ke',-1,2) D, instrb('ke科ke','ke',1,2) E, instrb('abc','b',0) F, "
               "substrb(12345,2,2) G from dual"
            << none;
        // '%' takes every named row. Rows whose NAME has no 'b' get 0 from INSTRB and sort first,
        // then by NAME, and ROWNUM keeps three.
        QTest::newRow("lookup ordered by the byte position of the typed text")
            << "Select * from (select CODE,NAME from T_C where (NAME Like :BM0000) Order By "
               "Instrb(NAME,:typed),NAME) where Rownum<=:max_rows"
            << QVariantHash{{"BM0000", "%"}, {"typed", "b"}, {"max_rows", 3}};
        // LIKE with a bound pattern: on the server a fixed beginning also gives the column's
        // range (the same rows), the other patterns run as written; no escape character, whether
        // the pattern holds a backslash or not; case counts.
        const QString like = QStringLiteral("select CODE, NAME from T_C where NAME like :P order by CODE");
        // The patterns are as the C++ text shows them. "a\\%" is 'a', a backslash and any text, so
        // it matches 'a\b'. "" is a NULL pattern and matches nothing. "Ke%" and "A_%" find
        // nothing, because case counts.
        for (const char *pattern :
             {"a%", "a\\%", "a_b%", "a%%b", "%b", "", "心%", "ke科ke", "b%", "a\\", "a\\b", "Ke%", "A_%"})
            QTest::addRow("like '%s'", pattern) << like << QVariantHash{{"P", QString::fromUtf8(pattern)}};
        // The same :P is bound in both places. '02%' matches codes 0201 to 0203, and ROWNUM keeps
        // all three.
        QTest::newRow("like of qualified columns, either of two, as a lookup asks")
            << "Select * from (select c.CODE, c.NAME from T_C c where (c.NAME like :P or c.CODE like :P) "
               "order by c.CODE) where rownum<=3"
            << QVariantHash{{"P", "02%"}};
        // A code kept as a number, matched with LIKE as a lookup does with the digits typed: its
        // text is matched (on the server too, where the pattern's beginning also gives a range).
        QTest::newRow("like of number columns with a bound pattern, as a lookup asks")
            << "Select * from (select ID, NAME from T_K where (REF Like :BM0000 or ID Like :BM0000) "
               "Order By ID) where Rownum<=10"
            << QVariantHash{{"BM0000", "1%"}};
        // 1234.5 matches '12%' (row 2). REF not like '9%' holds for rows 1 and 2, is unknown for
        // row 3's NULL and is false for row 4, so the rows are 1 and 2.
        QTest::newRow("like and not like of number columns with literals, a decimal among them")
            << "select ID from T_K where AMOUNT like '12%' or REF not like '9%' order by ID" << none;
        // The first test leaves out 'a\b'; of the rest, '0100a中b', '0201a%b' and '0203a_bc' match
        // '0%a%'.
        QTest::newRow("not like and like of literals, like of an expression")
            << "select CODE from T_C where NAME not like 'a\\%' and CODE like '0%' and "
               "CODE||NAME like :P order by CODE"
            << QVariantHash{{"P", "0%a%"}};
        // Masks of the windows' statements.
        QTest::newRow("to_date of unpadded parts and masks in either case")
            << "select to_char(to_date(:text,'YYYY.MM.DD'),'YYYY.MM.DD') A, "
               "to_char(to_date('200603','yyyymm'),'yyyymmdd hh24:mi:ss') B, "
               "to_char(to_date('20060307 131415','YYYYMMDD HH24MISS'),'HH24:MI:SS') C from dual"
            << QVariantHash{{"text", "2006.3.7"}};
        // Adding 1 keeps the time. 0.25 of a day is six hours, so 20260301 03:00:00 less it is
        // 20260228 21:00:00, and 1 + date adds the same way.
        QTest::newRow("a date with its time, plus and minus days")
            << "select to_char(to_date('20260307 131415','YYYYMMDD HH24MISS') + 1,'YYYYMMDD HH24:MI:SS') A, "
               "to_char(to_date(:T,'YYYYMMDD HH24MISS') - 0.25,'YYYYMMDD HH24:MI:SS') B, "
               "to_char(1 + to_date(:T,'YYYYMMDD HH24MISS'),'YYYYMMDD HH24:MI:SS') C from dual"
            << QVariantHash{{"T", "20260301 030000"}};
        // The last day of March 2024 against 1 November 2023 is 4 months and 30/31 of another.
        // ceil gives 5, less 2 is 3, and GREATEST keeps 3.
        QTest::newRow("months between a month's last day and a month")
            << "select GREATEST(ceil(months_between(last_day(to_date('20240315','YYYYMMDD')),"
               "to_date(:start_month,'yyyymm')))-2,0) N from dual"
            << QVariantHash{{"start_month", "202311"}};
        // Functions of sites' reports: TRUNC of numbers toward zero and of dates to the day,
        // TO_NUMBER of texts, NVL2, date - date as days with the fraction of a day.
        QTest::newRow("trunc of numbers, toward zero, at decimal places either side")
            << "select ID, trunc(AMOUNT) A, trunc(AMOUNT,1) B, trunc(AMOUNT,-1) C, trunc(-AMOUNT) D, "
               "trunc(1234.5678,2) E, trunc(-7.95,1) F, trunc(-1234,-2) G, trunc(:P,1.9) H, trunc(REF) I "
               "from T_K order by ID"
            << QVariantHash{{"P", "12.75"}};
        QTest::newRow("trunc of a date to its day, and days from it")
            << "select ID, to_char(trunc(DAY),'YYYYMMDD HH24:MI:SS') A, "
               "to_char(trunc(to_date(:T,'YYYYMMDD HH24MISS')) - 0.5,'YYYYMMDD HH24:MI:SS') B, "
               "DAY - trunc(DAY) C from T_K where DAY is not null order by ID"
            << QVariantHash{{"T", "20260301 133000"}};
        // Every non-NULL CODE is a text of digits: '0012' gives 12 and then 13. ' -1.5e1 ' with
        // its blanks is −15, '.5' is 0.5, and the bound '' is NULL.
        QTest::newRow("to_number of texts, numbers and NULL")
            << "select CODE, to_number(CODE) N, to_number(CODE) + 1 M, to_number(' -1.5e1 ') E, "
               "to_number('.5') F, to_number(12) G, to_number(:EMPTY) H from T_C where CODE is not null "
               "order by CODE"
            << QVariantHash{{"EMPTY", ""}};
        // Row 2's NAME is NULL, so A is 'unnamed' and D is NULL. Row 3 has no REF, so B is 0 and E
        // is the year 2027.
        QTest::newRow("nvl2 of texts, numbers and dates")
            << "select ID, nvl2(NAME,'named','unnamed') A, nvl2(REF, REF * 2, 0) B, "
               "nvl2(DAY, to_char(DAY,'YYYYMMDD'), 'none') C, nvl2(CODE, NAME, 'x') D, "
               "to_char(nvl2(REF, to_date('20260101','YYYYMMDD'), to_date('20270101','YYYYMMDD')),'YYYY') E "
               "from T_K order by ID"
            << none;
        // 12:00 on 2 March less 1 March is 1.5; M is 2 and T is 3. Y is 365 days less one second.
        // 2024 is a leap year, so 1 March less 28 February is 2 days, which is 48 hours.
        QTest::newRow("date - date: of dates, of columns, of days truncated")
            << "select to_date('20260302 120000','YYYYMMDD HH24MISS') - to_date(:D,'YYYYMMDD') N, "
               "sysdate - (sysdate - 2) M, trunc(sysdate) - trunc(sysdate - 3) T, "
               "to_date('20260301','YYYYMMDD') - to_date('20250301 000001','YYYYMMDD HH24MISS') Y, "
               "(to_date('20240301','YYYYMMDD') - to_date('20240228','YYYYMMDD')) * 24 H from dual"
            << QVariantHash{{"D", "20260301"}};
        // Against row 4's 20251231 00:00:00, row 1 is 31 days and 8.5 hours later and row 2 is one
        // second short of 60 days. a.DAY − a.ID moves row 1 back one day, to 20260130 08:30.
        QTest::newRow("date column - date column, and a date column less a number column")
            << "select a.ID, a.DAY - b.DAY N, b.DAY - a.DAY M, to_char(a.DAY - a.ID,'YYYYMMDD HH24:MI') D "
               "from T_K a, T_K b where b.ID = 4 and a.DAY is not null order by a.ID"
            << none;
        // A DATE selected as a column of a derived table, a WITH query or a subquery (a table of the
        // embedded engine keeps none: its dates are "YYYYMMDD" texts).
        const QString dates = QStringLiteral(
            "(select ID, to_date(to_char(DAY,'YYYYMMDD HH24MISS'),'YYYYMMDD HH24MISS') D from T_K)");
        // Row 3's D is NULL, so every value of its row is NULL; the other rows add or subtract a
        // fraction of a day or their own ID.
        QTest::newRow("a date column of a derived table plus and minus days")
            << "select ID, to_char(D + 1,'YYYYMMDD HH24:MI:SS') A, to_char(1 + D,'YYYYMMDD') B, "
               "to_char(D - 0.25,'YYYYMMDD HH24:MI') C, to_char(d.D + d.ID,'YYYYMMDD') E, "
               "to_char(D - ID,'YYYYMMDD') F from " +
                   dates + " d order by ID"
            << none;
        // Rows 1 and 2 pass k.D > 1 January 2026 (row 4 is 31 December 2025, row 3 is NULL) and
        // come newest first. Row 2's N is one second short of 0: 23:59:59 on 28 February against 1
        // March.
        QTest::newRow("date columns of a WITH query compared, ordered, shown, days between them")
            << "with k as " + dates +
                   ", t as (select ID, trunc(D) T from k) "
                   "select k.ID, k.D, to_char(k.D,'YYYY-MM-DD HH24:MI:SS') S, k.D - t.T H, "
                   "k.D - to_date(:D,'YYYYMMDD') N, to_date(:D,'YYYYMMDD') - k.D M from k, t "
                   "where t.ID = k.ID and k.D > to_date('20260101','YYYYMMDD') and k.D < sysdate + 3000 "
                   "order by k.D desc"
            << QVariantHash{{"D", "20260301"}};
        // The union's dates are 15 March, NULL and 28 February 2026. MAX ignores the NULL and
        // gives 20260316 after +1, and MIN gives 20260227 after −1. add_months of 31 January is 28
        // February, so C is 20260301.
        QTest::newRow("dates of nested queries, a union and a subquery, their greatest and least")
            << "select to_char(max(D) + 1,'YYYYMMDD') A, to_char(min(D) - 1,'YYYYMMDD') B, "
               "to_char((select max(D) from (select add_months(to_date('20260131','yyyymmdd'),1) D from "
               "dual)) + 1,'YYYYMMDD') C from (select * from (select to_date(:D,'YYYYMMDD') D from dual "
               "union all select null from dual union all select last_day(to_date('20260210','yyyymmdd')) "
               "from dual))"
            << QVariantHash{{"D", "20260315"}};
        // DECODE gives NULL for rows 3 and 4, and CASE gives NULL for row 1. Rounding to the day
        // sends row 1's 08:30 back to its midnight and row 2's 23:59:59 on to 1 March, so row 2's
        // E is slightly negative.
        QTest::newRow("NVL, DECODE, CASE and ROUND of date columns, then days")
            << "select ID, to_char(nvl(D, to_date('20260101','YYYYMMDD')) + 1,'YYYYMMDD') A, "
               "to_char(decode(ID, 1, D, 2, D + 1) - 1,'YYYYMMDD HH24:MI') B, "
               "to_char(case when ID > 1 then D end + 0.5,'YYYYMMDD HH24:MI') C, "
               "to_char(round(D) + 1,'YYYYMMDD HH24:MI') R, D - round(D) E from " +
                   dates + " order by ID"
            << none;
        // The standard forms sites write in their own report SQL, with the dialect's rewrites
        // inside them: joins written out, WITH, CASE, analytic functions, set operators.
        QTest::newRow("left join: '' as NULL and || in ON, schema prefixes, aliases without AS")
            << "select a.ID, b.LABEL||'-'||a.NAME S from qv_hospital.T_K a left outer join qv_hospital.T_R b "
               "on b.ID = a.REF and a.NAME <> '' order by a.ID"
            << none;
        // c.CODE = 12 compares the text with a number, so only '0012' matches; the inner join
        // keeps rows 1 and 2.
        QTest::newRow("inner join, then a plain join with a text code compared with a number")
            << "select a.ID, b.LABEL, c.NAME from T_K a inner join T_R b on a.REF = b.ID join T_C c "
               "on c.CODE = 12 order by a.ID"
            << none;
        // Only row 2 has REF 2 and CODE 'B'. Label 1 finds no row, so its K is NULL.
        QTest::newRow("right join keeping the unmatched")
            << "select b.ID, a.ID K from T_K a right join T_R b on a.REF = b.ID and a.CODE = 'B' "
               "order by b.ID"
            << none;
        // Only row 1 matches (REF < 2). Label 2 and rows 2, 3 and 4 come back unmatched, and the
        // unmatched label comes last in a.ID's order.
        QTest::newRow("full outer join, NULLs last")
            << "select a.ID, b.ID R from T_K a full outer join T_R b on a.REF = b.ID and a.REF < 2 "
               "order by a.ID, b.ID"
            << none;
        // The limit applies to the eight joined pairs, so N is 3.
        QTest::newRow("cross join under a rownum limit")
            << "select count(*) N from (select a.ID from T_K a cross join T_R b where rownum <= 3)" << none;
        // USING (ID) keeps T_K IDs 1 and 2. The natural join's only shared column is ID, so it
        // also gives 2.
        QTest::newRow("join using, natural join")
            << "select ID, a.CODE, b.LABEL, (select count(*) from T_K natural join T_R) N from T_K a "
               "join T_R b using (ID) order by ID"
            << none;
        // Each REF group counts 1, and only IDs 1 and 2 find one. NULLs come first in a descending
        // order, so ROWNUM keeps IDs 3, 4 and 1.
        QTest::newRow("left join to a grouped derived table, ordered under rownum")
            << "select * from (select a.ID, d.N from T_K a left join (select REF, count(*) N from T_K "
               "group by REF) d on d.REF = a.ID order by d.N desc, a.ID) where rownum <= 3"
            << none;
        // min(AMOUNT) is 0.1, so of the joined rows 1 and 2 only row 2 remains, with LABEL 'two'
        // and the 7 rows of T_C.
        QTest::newRow("(+) in a subquery of a joined query, scalar subqueries")
            << "select a.ID, (select max(c.LABEL) from T_R c, T_R d where c.ID = d.ID(+) and c.ID = a.REF) "
               "L, "
               "(select count(*) from T_C) N from T_K a inner join T_R b on b.ID = a.REF "
               "where a.AMOUNT > (select min(AMOUNT) from T_K) order by a.ID"
            << none;
        // k leaves out row 4. Ordered by NAME, 'bed' (3) and 'pump' (1) come before row 2's NULL,
        // and N counts k's smaller IDs.
        QTest::newRow("with: two queries, one read twice")
            << "with k as (select ID, REF, NAME from T_K where CODE <> 'C'), r as (select ID, LABEL from "
               "T_R) "
               "select k.ID, r.LABEL, (select count(*) from k k2 where k2.ID < k.ID) N from k "
               "left join r on r.ID = k.REF order by k.NAME, k.ID"
            << none;
        // s counts A 2, B 1 and C 1; ordered C, B, A, then cut to two.
        QTest::newRow("with naming its columns, in a derived table")
            << "select * from (with s(c, n) as (select CODE, count(*) from T_K group by CODE) "
               "select c, n from s order by c desc) where rownum <= 2"
            << none;
        // Row 2 is 'big' before its NULL name is looked at, and row 4 is 'none'. A NULL name never
        // equals '' in the simple CASE, so E always falls to nvl.
        QTest::newRow("case, searched and simple, '' never matching")
            << "select ID, case when AMOUNT > 100 then 'big' when NAME is null then 'none' else 'small' end "
               "S, "
               "case CODE when 'A' then 1 when 'B' then 2 else 0 end C, "
               "case NAME when '' then 'empty' else nvl(NAME, '-') end E from T_K order by ID"
            << none;
        // NAME orders row 3, then row 1, then the NULL names of rows 2 and 4, which share one
        // rank.
        QTest::newRow("row_number and rank over partitions, NULLs last in the window")
            << "select ID, row_number() over (partition by CODE order by AMOUNT desc) RN, "
               "rank() over (order by NAME) R, dense_rank() over (order by NAME desc) D from T_K order by ID"
            << none;
        // The running sum is 0.1, 1234.6, 1244.6 and 1244.8, each of which must print as written
        // on both engines. The moving sum adds only the row before.
        QTest::newRow("sums over windows: by group, running, moving, decimals exact")
            << "select ID, sum(AMOUNT) over (partition by CODE) S, sum(AMOUNT) over (order by ID) R, "
               "sum(AMOUNT) over (order by ID rows between 1 preceding and current row) M, "
               "count(*) over () N from T_K order by ID"
            << none;
        // lag gives NULL before the first row; lead's third argument gives '-' past the last one.
        QTest::newRow("lag and lead")
            << "select ID, lag(ID) over (order by ID) P, lead(CODE, 1, '-') over (order by ID) N from T_K "
               "order by ID"
            << none;
        // The highest ID of each CODE: 3 for A, 2 for B and 4 for C.
        QTest::newRow("the first row of each group") << "select ID, CODE from (select ID, CODE, row_number() "
                                                        "over (partition by CODE order by ID desc) "
                                                        "RN from T_K) where RN = 1 order by CODE"
                                                     << none;
        // MINUS also removes duplicates, leaving A and C.
        QTest::newRow("minus") << "select CODE from T_K minus select 'B' from dual order by CODE" << none;
        // The codes of IDs 3 and 4 are A and C, shown C then A.
        QTest::newRow("intersect")
            << "select CODE from T_K intersect select CODE from T_K where ID > 2 order by CODE desc" << none;
        // Taken left to right, {1, 2} ∪ {3} and then ∩ {2, 3, 4} gives 2 and 3. Binding INTERSECT
        // first would have given 1, 2 and 3.
        QTest::newRow("set operators left to right")
            << "select ID from T_R union select 3 from dual intersect select ID from T_K where ID >= 2 "
               "order by 1"
            << none;
        // 1 and 2 from T_R, then 4 from T_K.
        QTest::newRow("members in parentheses")
            << "(select ID from T_R) union all (select ID from T_K where ID > 3) order by 1" << none;
        // Row 4 gives 9 / −4 = −2.25 and 7 / 10 = 0.7. Row 3's NULL REF makes B, C and D NULL.
        QTest::newRow("divisions by numbers, columns and NULL")
            << "select ID, AMOUNT / 2 A, AMOUNT / REF B, REF / -4 C, 7 / (REF + 1) D from T_K order by ID"
            << none;
        // In the hospital's dialect a NULL operand gives NULL, over a zero divisor too.
        QTest::newRow("a NULL divided by zero")
            << "select ID, REF / 0 A, null / 0 B, AMOUNT * REF / (REF - REF) C from T_K where REF is null"
            << none;
        // No row passes 1 = 0, so sum and max are NULL, and NULL divided by anything, zero
        // included, is NULL.
        QTest::newRow("the sum of no rows by their count")
            << "select sum(AMOUNT) / count(*) N, max(REF) / 0 M from T_K where 1 = 0" << none;
        // Operators of one level run left to right: row 2's 1234.5 / 2 * 2 / 4 is 308.625.
        QTest::newRow("quotients in a chain of products and sums")
            << "select ID, AMOUNT / REF * 2 / 4 A, -AMOUNT / 2 / REF B, 10 - AMOUNT / REF * -3 C, "
               "(AMOUNT + 1) / (REF + 1) / 2 D from T_K order by ID"
            << none;
        // 9.99e125 is within the range, where 1e126 is refused further down; 1e-130 must come back
        // as such.
        QTest::newRow("a number at the edge of the hospital's range")
            << "select 9.99e125 A, -1e125 B, 1e-130 C from dual" << none;
        // Mask letters are read in any case, and text in double quotes is copied as it stands, 年
        // and "day" alike.
        QTest::newRow("date masks in any case, with quoted text")
            << "select ID, to_char(DAY,'Yyyy-Mm-dD hH24:Mi:sS') A, to_char(DAY,'YYYY\"年\"MM\"月\"DD\"日\"') "
               "B, "
               "to_char(DAY,'\"day\" DD \"at\" HH24') C from T_K where DAY is not null order by ID"
            << none;
    }

    // Runs the row's statement on each engine and compares the whole lists, headers included. A
    // failure on the server shows what engineText gives for the statement beside the message.
    void sameRows()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(QString, sql);
        QFETCH(QVariantHash, params);
        QStringList embedded;
        QStringList server;
        try {
            embedded = rowsOf(m_embedded->db(), sql, params);
        } catch (const DbError &e) {
            // QFAIL returns from the method, so the server is not asked once the embedded engine
            // has failed.
            QFAIL(qPrintable(QStringLiteral("embedded: %1").arg(e.message())));
        }
        try {
            server = rowsOf(*m_serverDb, sql, params);
        } catch (const DbError &e) {
            QFAIL(qPrintable(
                QStringLiteral("server: %1\n%2").arg(e.message(), m_serverDb->engineText(sql, params))));
        }
        // The header and the order of rows must match exactly; the server's list is the actual
        // value and the embedded one the expected.
        QCOMPARE(server, embedded);
    }

    // The hospital database's own answers, on both engines: NVL2 of values the server cannot type,
    // INSTR with a start and an occurrence, number format models, GREATEST and LEAST, texts in
    // arithmetic, and the headers of columns without alias.
    void oracleAnswers_data()
    {
        // Each row carries the exact list rowsOf must give on each engine, header first.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantHash>("params");
        QTest::addColumn<QStringList>("expected");
        const QVariantHash none;
        // A NULL first argument or a bound '' gives the third argument, and any other value the
        // second. Row 2's stored '' is NULL, so D is 4.
        QTest::newRow("nvl2 of NULL, a literal, an empty text")
            << "select nvl2(null, 1, 2) A, nvl2('x', 1, 2) B, nvl2(:E, 'a', 'b') C, nvl2(NAME, 3, 4) D "
               "from T_K where ID = 2"
            << QVariantHash{{"E", ""}} << QStringList{"A|B|C|D", "2|1|b|4"};
        // instr counts characters, and a negative start searches backwards from that place from
        // the end. −1 finds 'bc' at 5 and its second occurrence at 2; −3 starts at 4 and finds 2.
        // 'aa' occurs twice in 'aaa', overlapping. A start of 0 or past the end gives 0, and an
        // empty text to find gives NULL.
        QTest::newRow("instr from a start, an occurrence, backwards")
            << "select instr('ke科ke','ke',1,2) A, instr('abcabc','bc',-1) B, instr('abcabc','bc',-1,2) C, "
               "instr('abcabc','bc',-3) D, instr('aaa','aa',1,2) E, instr('abc','b',0) F, instr('abc','b',5) "
               "G, "
               "instr('abc','d') H, instr('abc','') I, instr('abcabc','c',2,2) J, instr('abc','a',-4) K "
               "from dual"
            << none << QStringList{"A|B|C|D|E|F|G|H|I|J|K", "4|5|2|2|2|0|0|0|<null>|6|0"};
        // Counted in characters, the last 'ke' of 'ke科ke' is at 4, where INSTRB gave 5. CODE like
        // '0%' leaves out the NULL row.
        QTest::newRow("instr of columns")
            << "select CODE, instr(NAME,'ke',-1) A, instr(NAME,'b',1,1) B from T_C where CODE like '0%' "
               "order by CODE"
            << none << QStringList{"CODE|A|B", "0003|4|0", "0012|0|0", "0100|0|3",
                                   "0201|0|3", "0202|0|3", "0203|0|3"};
        // The mask has four places before the point. 12345 needs five, so it shows as '########'.
        // 2.005 rounds to 2.01, and FM drops the leading blanks.
        QTest::newRow("to_char of numbers with FM9990.00")
            << "select to_char(1234.5,'FM9990.00') A, to_char(0.5,'FM9990.00') B, to_char(-3,'FM9990.00') C, "
               "to_char(0,'FM9990.00') D, to_char(2.005,'FM9990.00') E, to_char(12345,'FM9990.00') F, "
               "to_char(AMOUNT,'FM9990.00') G from T_K where ID = 1"
            << none << QStringList{"A|B|C|D|E|F|G", "1234.50|0.50|-3.00|0.00|2.01|########|0.10"};
        // 1234567 needs more places than 'FM999,990.00' has and shows as eleven '#'. G and D are
        // the group and decimal marks, and with FM the unfilled 9s after the mark leave '1,234.'.
        // 123456.785 rounds to 123,456.79.
        QTest::newRow("to_char of numbers with groups")
            << "select to_char(123456.785,'FM999,990.00') A, to_char(1234.5,'FM999,990.00') B, "
               "to_char(-1234,'FM999,990.00') C, to_char(0.4,'FM999,990.00') D, "
               "to_char(1234567,'FM999,990.00') E, to_char(1234,'FM9G999D99') F from dual"
            << none << QStringList{"A|B|C|D|E|F", "123,456.79|1,234.50|-1,234.00|0.40|###########|1,234."};
        // Without FM the text is one wider than the mask, the extra place being for the sign:
        // '9990.00' gives eight characters, '   12.50' and '  -12.50'. A 9 before the point shows
        // nothing for 0.25, and a leading 0 in the mask pads 5 to '0005'.
        QTest::newRow("to_char of numbers without FM: a place for the sign, blanks before")
            << "select '[' || to_char(12.5,'9990.00') || ']' A, '[' || to_char(-12.5,'9990.00') || ']' B, "
               "'[' || to_char(0.25,'9.99') || ']' C, '[' || to_char(7,'999') || ']' D, "
               "'[' || to_char(0,'999') || ']' E, '[' || to_char(1234,'9,999') || ']' F, "
               "'[' || to_char(5,'0999') || ']' G, '[' || to_char(123,'9,999') || ']' H from dual"
            << none
            << QStringList{"A|B|C|D|E|F|G|H",
                           "[   12.50]|[  -12.50]|[  .25]|[   7]|[   0]|[ 1,234]|[ 0005]|[   123]"};
        // With FM, 9s after the point drop trailing zeros ('1.' for 1, '.5' for 0.5), while 0s
        // keep them ('1.50').
        QTest::newRow("to_char of fractions with FM: the 9s drop their trailing zeros")
            << "select to_char(1.5,'FM9.99') A, to_char(1,'FM9.99') B, to_char(0.5,'FM9.99') C, "
               "to_char(1.5,'FM9.90') D, to_char(AMOUNT,'FM99990.9999') E from T_K where ID = 2"
            << none << QStringList{"A|B|C|D|E", "1.5|1.|.5|1.50|1234.5"};
        // Texts compare as texts, so greatest('2','10') is '2', while least(2,10) compares numbers
        // and gives 2. Any NULL argument makes the answer NULL.
        QTest::newRow("greatest and least of numbers, texts and dates")
            << "select greatest(1, 3, 2) A, least('b', 'a') B, least(2, 10) C, greatest('2', '10') D, "
               "least(1, null) E, to_char(least(to_date('20260301','yyyymmdd'), "
               "to_date('20250101','yyyymmdd')),"
               "'yyyymmdd') F, to_char(greatest(DAY, to_date('20260201','yyyymmdd')),'yyyymmdd') G, "
               "least(AMOUNT, 1) H from T_K where ID = 1"
            << none << QStringList{"A|B|C|D|E|F|G|H", "3|a|2|2|<null>|20250101|20260201|0.1"};
        // Row 2's day is 28 February 2026: '2026' − '2024' is 2, '02' + '28' is 30, and '2026' × 2
        // is 4052.
        QTest::newRow("texts in arithmetic are numbers")
            << "select to_char(to_date('20260301','yyyymmdd'),'yyyy') - "
               "to_char(to_date('20240101','yyyymmdd'),"
               "'yyyy') A, to_char(DAY,'mm') + to_char(DAY,'dd') B, to_char(DAY,'yyyy') * 2 C from T_K "
               "where ID = 2"
            << none << QStringList{"A|B|C", "2|30|4052"};
        // A column without an alias is headed by its own text in upper case with the blanks taken
        // out, so 'a b' heads as 'AB' while its value keeps the blank.
        QTest::newRow("headers of columns without alias")
            << "select ID, a.CODE, nvl(NAME, '-'), 'a b', null, sysdate - sysdate, ID + 1, "
               "to_char(DAY, 'yyyy'), CODE || NAME from T_K a where ID = 1"
            << none
            << QStringList{
                   "ID|CODE|NVL(NAME,'-')|'AB'|NULL|SYSDATE-SYSDATE|ID+1|TO_CHAR(DAY,'YYYY')|CODE||NAME",
                   "1|A|pump|a b|<null>|0|2|2026|Apump"};
        // The derived table's headers pass through SELECT *, and the alias n comes out as N. The
        // sum 1244.8 + 1 is 1245.8.
        QTest::newRow("headers of aggregates, through a derived table, and aliases kept")
            << "select * from (select count(*), max(ID), sum(AMOUNT) + 1, count(*) n from T_K)" << none
            << QStringList{"COUNT(*)|MAX(ID)|SUM(AMOUNT)+1|N", "4|4|1245.8|4"};
        // A quoted number compared with a number the statement computes is read as a number; with a
        // text, it stays a text.
        QTest::newRow("quoted numbers compared with computed numbers")
            << "select ID, case when nvl(REF,0)='1' then 'y' else 'n' end A, "
               "case when length(NAME)='4' then 'y' else 'n' end B, case when 10>'9' then 'y' else 'n' end "
               "C, "
               "case when 1='1' then 'y' else 'n' end D, case when REF*2 between '3' and '18' then 'y' end "
               "E, "
               "case when length(CODE) in ('1','2') then 'y' end F, case when nvl(REF,0)=:R then 'y' end G, "
               "case when to_char(REF)='01' then 'y' end H, case when '2'=ID+1 then 'y' end I from T_K order "
               "by ID"
            << QVariantHash{{"R", "9"}}
            << QStringList{"ID|A|B|C|D|E|F|G|H|I", "1|y|y|y|y|<null>|y|<null>|<null>|y",
                           "2|n|n|y|y|y|y|<null>|<null>|<null>", "3|n|n|y|y|<null>|y|<null>|<null>|<null>",
                           "4|n|n|y|y|y|y|y|<null>|<null>"};
        // In the row above, 10 > '9' reads '9' as a number, so C is y on every row, while
        // to_char(REF)='01' compares texts, and '1' is not '01'. Here only group A has more than
        // one row.
        QTest::newRow("a count compared with a quoted number")
            << "select CODE, count(*) N from T_K group by CODE having count(*)>'1'" << none
            << QStringList{"CODE|N", "A|2"};
        // '心电图机' is four two-byte characters, so 8. 'ke科ke' is 6. 12.5 counts its text '12.5', so
        // 4. The bound '' is NULL.
        QTest::newRow("lengthb counts the hospital's bytes")
            << "select lengthb(NAME) A, lengthb('ke科ke') B, lengthb(12.5) C, lengthb(:E) D, lengthb(CODE) E "
               "from T_C where CODE = '0012'"
            << QVariantHash{{"E", ""}} << QStringList{"A|B|C|D|E", "8|6|4|<null>|4"};
        // Separators may be left out where the parts are given in full, and a part may be shorter
        // where a separator follows; blanks alone are no date.
        QTest::newRow("to_date of texts that leave out separators or pad parts")
            << "select to_char(to_date('20261215','YYYY-MM-DD'),'YYYYMMDD') A, "
               "to_char(to_date('2026-1-5','YYYY-MM-DD'),'YYYYMMDD') B, "
               "to_char(to_date(' 2026/01/05 08:09 ','yyyy.mm.dd hh24:mi'),'YYYYMMDD HH24:MI:SS') C, "
               "to_char(to_date('2026年1月5日','YYYY\"年\"MM\"月\"DD\"日\"'),'YYYYMMDD') D, "
               "to_char(to_date('202602','YYYYMM'),'YYYYMMDD') E, to_date('   ','YYYYMMDD') F, "
               "to_char(to_date('20260105','YYYYMMDD HH24:MI'),'YYYYMMDD HH24:MI') G from dual"
            << none
            << QStringList{"A|B|C|D|E|F|G", "20261215|20260105|20260105 08:09:00|20260105|20260201|<null>|"
                                            "20260105 00:00"};
        // ln(1) is 0, sqrt(6.25) is 2.5, log base 10 of 1000 is 3, and ln(NULL) is NULL.
        QTest::newRow("logarithms and square roots within their domains")
            << "select ln(1) A, sqrt(6.25) B, log(10, 1000) C, ln(null) D from dual" << none
            << QStringList{"A|B|C|D", "0|2.5|3|<null>"};
        // The header keeps 63 characters, the quote and 62 digits, on both engines, while the
        // value keeps all 70 digits.
        QTest::newRow("a header cut at the server's length of a name")
            << "select '0123456789012345678901234567890123456789012345678901234567890123456789' from dual"
            << none
            << QStringList{"'01234567890123456789012345678901234567890123456789012345678901",
                           "0123456789012345678901234567890123456789012345678901234567890123456789"};
    }

    // Unlike sameRows, each engine is held to the row's fixed list, so two engines agreeing on a
    // wrong answer still fail.
    void oracleAnswers()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(QString, sql);
        QFETCH(QVariantHash, params);
        QFETCH(QStringList, expected);
        // The embedded engine is checked first; a failed QVERIFY2 or QFAIL returns before the
        // server is run.
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            const char *engine = db->isServer() ? "server" : "embedded";
            try {
                const QStringList rows = rowsOf(*db, sql, params);
                QVERIFY2(rows == expected,
                         qPrintable(QStringLiteral("%1: %2").arg(engine, rows.join(u'\n'))));
            } catch (const DbError &e) {
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(engine, e.message())));
            }
        }
    }

    // The system codes that the menus compare with blank-padded literals ('0 ', '+ ') compare
    // ignoring trailing blanks on both engines, in the stand-in schema as each engine makes it:
    // against literals, bound values and each other, and a code is held once however padded.
    void blankPaddedCodesCompareAlike()
    {
        REQUIRE_TEST_SERVER();
        TestServer schema(TestServer::Content::StandInSchema);
        const std::unique_ptr<HisConnection> server = schema.connect();
        // One statement, its bound values and the count(*) it must give.
        struct Case
        {
            const char *sql;
            QVariantHash params;
            int count;
        };
        // The rows written below store '0' and '+ ' in XT_XTMK00, and '0 ' and '+' in XT_YHMKQX,
        // so each case meets a code padded otherwise than it is written. '0 ' finds '0', '+' finds
        // '+ ', and the join pairs both. '0  x' has text after its blanks and finds nothing.
        const Case cases[] = {
            {"select count(*) from XT_XTMK00 where XTDM00 = '0 '", {}, 1},
            {"select count(*) from XT_XTMK00 where XTDM00 = '+'", {}, 1},
            {"select count(*) from XT_XTMK00 where XTDM00 = :S", {{"S", "0 "}}, 1},
            {"select count(*) from XT_XTMK00 where XTDM00 = :S", {{"S", "+"}}, 1},
            {"select count(*) from XT_XTMK00 where XTDM00 in ('0 ', '+ ')", {}, 2},
            {"select count(*) from XT_XTMK00 A, XT_YHMKQX B where A.XTDM00 = B.XTDM00", {}, 2},
            {"select count(*) from VW_XT_YHMKQX where XTDM00 = '0 '", {}, 1},
            {"select count(*) from XT_XTMK00 where XTDM00 = '0  x'", {}, 0},
        };
        for (HisConnection *db : {&m_embedded->db(), server.get()}) {
            const char *engine = db->isServer() ? "server" : "embedded";
            db->exec(QStringLiteral("insert into XT_XTMK00 (XTDM00, MKDM00) values ('0', '0@5')"));
            db->exec(QStringLiteral("insert into XT_XTMK00 (XTDM00, MKDM00) values ('+ ', '+$3')"));
            db->exec(
                QStringLiteral("insert into XT_YHMKQX (XTDM00, MKDM00, YGBH00) values ('0 ', '0@5', 1)"));
            db->exec(QStringLiteral("insert into XT_YHMKQX (XTDM00, MKDM00, YGBH00) values ('+', '+$3', 1)"));
            // firstValue reads the one count(*) of each case.
            for (const Case &c : cases)
                QVERIFY2(firstValue(*db, QLatin1String(c.sql), c.params).toInt() == c.count,
                         qPrintable(QStringLiteral("%1: %2").arg(engine, QLatin1String(c.sql))));
            // 'G ' differs from 'G' only by a trailing blank, so the second insert must fail as a
            // duplicate key.
            db->exec(QStringLiteral("insert into XT_YYXT00 (XTDM00, XTMC00) values ('G', 'x')"));
            try {
                db->exec(QStringLiteral("insert into XT_YYXT00 (XTDM00, XTMC00) values ('G ', 'y')"));
                QFAIL(qPrintable(QStringLiteral("%1: a code held twice").arg(engine)));
            } catch (const DbError &e) {
                QVERIFY2(e.kind() == DbError::Kind::Unique, qPrintable(e.message()));
            }
            // Rolls back every row written here, so the embedded database's tables are left as
            // they were for later methods.
            db->rollback();
        }
    }

    // A name longer than its column is refused alike by both engines, by the column's name, with
    // nothing written (a name of megabytes too, more than the server's index of the names could
    // take); a name as long as the column is kept.
    void namesBeyondTheirLengthAreRefusedAlike()
    {
        REQUIRE_TEST_SERVER();
        TestServer schema(TestServer::Content::StandInSchema);
        const std::unique_ptr<HisConnection> server = schema.connect();
        // fits is exactly ColumnLengths::kName characters, tooLong is one character more, and huge
        // is five mebibytes of 'a'.
        const QString fits(ColumnLengths::kName, QChar(0x79D1));
        const QString tooLong = fits + QLatin1Char('x');
        const QString huge(5 * 1024 * 1024, QLatin1Char('a'));
        // The SQL, the name bound as :N, and the quoted "TABLE"."COLUMN" the refusal must name.
        struct Write
        {
            const char *sql;
            QString name;
            const char *column;
        };
        // Name columns of three tables, written by insert, and once by an update of the row 9001
        // written below.
        const Write refused[] = {
            {"insert into BM_BMBM00 (BMBH00, BMMC00, PYSM00) values (9002, :N, 'x')", tooLong,
             "\"BM_BMBM00\".\"BMMC00\""},
            {"insert into BM_BMBM00 (BMBH00, BMMC00, PYSM00) values (9003, :N, 'x')", huge,
             "\"BM_BMBM00\".\"BMMC00\""},
            {"update BM_BMBM00 set BMMC00 = :N where BMBH00 = 9001", tooLong, "\"BM_BMBM00\".\"BMMC00\""},
            {"insert into BM_SBBM00 (SBID00, SBBH00, SBMC00) values (9001, '9001', :N)", tooLong,
             "\"BM_SBBM00\".\"SBMC00\""},
            {"insert into BM_CJ0000 (CJID00, CJBH00, CJMC00, SFYX00) values (9001, '9001', :N, 'Y')", tooLong,
             "\"BM_CJ0000\".\"CJMC00\""},
        };
        for (HisConnection *db : {&m_embedded->db(), server.get()}) {
            const char *engine = db->isServer() ? "server" : "embedded";
            // Row 9001, with a name that just fits, must be taken; the refused update below
            // targets it.
            db->exec(QStringLiteral("insert into BM_BMBM00 (BMBH00, BMMC00, PYSM00) values (9001, :N, 'x')"),
                     {{QStringLiteral("N"), fits}});
            for (const Write &write : refused) {
                try {
                    db->exec(QLatin1String(write.sql), {{QStringLiteral("N"), write.name}});
                    QFAIL(qPrintable(
                        QStringLiteral("%1: %2 took a name too long").arg(engine, QLatin1String(write.sql))));
                } catch (const DbError &e) {
                    // Each refusal must be a constraint error that names ORA-12899 and the column.
                    QVERIFY2(e.kind() == DbError::Kind::Constraint, qPrintable(e.message()));
                    QVERIFY2(e.message().contains(QLatin1String("ORA-12899")) &&
                                 e.message().contains(QLatin1String(write.column)),
                             qPrintable(QStringLiteral("%1: %2").arg(engine, e.message())));
                    QVERIFY(e.message().size() < 2000); // the value itself is not repeated
                }
            }
            // Only row 9001 is there; the refused inserts of 9002 and 9003 left nothing.
            QCOMPARE(firstValue(*db, QStringLiteral("select count(*) from BM_BMBM00 where BMBH00 >= 9001"))
                         .toInt(),
                     1);
            // The refused update left the fitting name in place.
            QCOMPARE(firstValue(*db, QStringLiteral("select BMMC00 from BM_BMBM00 where BMBH00 = 9001"))
                         .toString(),
                     fits);
            QCOMPARE(
                firstValue(*db, QStringLiteral("select count(*) from BM_SBBM00 where SBID00 = 9001")).toInt(),
                0);
            // Undoes row 9001, so the embedded database is left as it was.
            db->rollback();
        }
    }

    // What neither engine can give the hospital database's answer for is refused by both: a date
    // beyond the years 1 to 9999, a text that is no number, the forms not translated.
    void bothEnginesRefuseAlike_data()
    {
        // Each row is a statement both engines must refuse and a text the refusal's message must
        // contain.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("named");
        QTest::newRow("a day after 9999-12-31")
            << "select to_char(to_date('99991231','yyyymmdd')+1,'YYYYMMDD') D from dual"
            << "ORA-01841";
        QTest::newRow("a month after December 9999")
            << "select to_char(add_months(to_date('99991215','yyyymmdd'),1),'YYYYMMDD') D from dual"
            << "ORA-01841";
        QTest::newRow("a day before the year 1")
            << "select to_char(to_date('00010101','yyyymmdd')-1,'YYYYMMDD') D from dual"
            << "ORA-01841";
        // Subtracting −3000000 days moves 2026 about eight thousand years on, past 9999.
        QTest::newRow("a date column moved past 9999")
            << "select a.DAY - b.N D from T_K a, (select -3000000 N from dual) b where a.ID = 1"
            << "ORA-01841";
        QTest::newRow("a date column of a query moved past 9999")
            << "select to_char(D + 1,'YYYYMMDD') D from (select to_date('99991231','yyyymmdd') D from dual)"
            << "ORA-01841";
        QTest::newRow("the logarithm of zero") << "select ln(0) N from dual"
                                               << "ORA-01428: argument '0'";
        // Row 1's AMOUNT less 1 is −0.9, which the message names as '-.9'.
        QTest::newRow("the square root of a negative number")
            << "select sqrt(AMOUNT - 1) N from T_K where ID = 1"
            << "ORA-01428: argument '-.9'";
        QTest::newRow("a logarithm to the base 1") << "select log(1, 8) N from dual"
                                                   << "ORA-01428: argument '1'";
        // The derived table's D is a date; a number less a date, and a date times or divided by a
        // number, are refused with the words given.
        QTest::newRow("a number minus a date column") << "select 1 - D N from (select sysdate D from dual)"
                                                      << "a number minus a date";
        QTest::newRow("a date column times a number") << "select D * 24 N from (select sysdate D from dual)"
                                                      << "a date multiplied";
        QTest::newRow("a date column divided by a number")
            << "select D / 24 N from (select sysdate D from dual)"
            << "a date multiplied, divided";
        // NVL of a date and a text could give either one, so whether the sum adds days is not
        // known.
        QTest::newRow("NVL of a date column and a text, plus days")
            << "select nvl(D, 'x') + 1 N from (select sysdate D from dual)"
            << "may or may not be a date";
        // T_R has no column D, but a table of the subquery could have: which D is meant is not known
        // when the statement is translated.
        QTest::newRow("a name a table of a subquery may also have")
            << "select (select D + 1 from T_R where ID = 1) N from (select sysdate D from dual)"
            << "may or may not be a date";
        QTest::newRow("round of a date with a format") << "select round(sysdate,'MM') D from dual"
                                                       << "ROUND of a date with a format";
        QTest::newRow("to_number of a word") << "select to_number('abc') N from dual"
                                             << "";
        // bothEnginesRefuseAlike binds :T to the text 'NaN'.
        QTest::newRow("to_number of NaN") << "select to_number(:T) N from dual"
                                          << "";
        // DECODE hands row 2 the text 'Infinity', which must be refused rather than read as a
        // number above 0.
        QTest::newRow("to_number of Infinity, compared")
            << "select ID N from T_K where to_number(decode(ID, 2, 'Infinity', '1')) > 0"
            << "";
        QTest::newRow("to_number with a format") << "select to_number('1,234.5','9,999.9') N from dual"
                                                 << "TO_NUMBER with a format";
        QTest::newRow("trunc of a date with a format") << "select trunc(sysdate,'MM') D from dual"
                                                       << "TRUNC of a date with a format";
        // The message names the unknown format itself.
        QTest::newRow("to_char of a number with a format model not known")
            << "select to_char(AMOUNT,'$9990.00') D from T_K"
            << "TO_CHAR of a number with the format '$9990.00'";
        QTest::newRow("to_char of a number with two decimal marks") << "select to_char(1,'9.9.9') D from dual"
                                                                    << "ORA-01481";
        // An occurrence below 1 is refused.
        QTest::newRow("instr of a zeroth occurrence") << "select instr('abc','b',1,0) D from dual"
                                                      << "ORA-01428";
        QTest::newRow("a number divided by zero") << "select 1/0 N from dual"
                                                  << "ORA-01476";
        // REF − REF is 0 on rows 1, 2 and 4 (row 3's NULL gives NULL), so the division is refused.
        QTest::newRow("a column divided by a zero it computes")
            << "select ID, AMOUNT / (REF - REF) N from T_K"
            << "ORA-01476";
        // 10^300 × 10^300 is 10^600, beyond any number either engine holds.
        QTest::newRow("a product beyond every number") << "select power(10,300)*power(10,300) N from dual"
                                                       << "ORA-01426";
        QTest::newRow("an exponential beyond every number") << "select exp(1000) N from dual"
                                                            << "ORA-01426";
        QTest::newRow("a product beyond every number, through a derived table")
            << "select N from (select ID, AMOUNT * power(10,300) * power(10,300) N from T_K) where ID = 1"
            << "ORA-01426";
        QTest::newRow("an exponential beyond every number, in a condition")
            << "select ID from T_K where exp(AMOUNT * 10000) > 0"
            << "ORA-01426";
        // A literal far beyond the range is refused where it is written.
        QTest::newRow("a number beyond the range") << "select 1e400 N from dual"
                                                   << "ORA-01426";
        // 9.99e125 is taken further up, and 1e126 is just past it, refused even as the bound of a
        // comparison.
        QTest::newRow("a number just beyond the range") << "select ID from T_K where AMOUNT < 1e126"
                                                        << "ORA-01426";
        // 'abc' is compared with the number ID + 1 and so must be read as a number, which it is
        // not.
        QTest::newRow("a quoted text that is no number, compared with a number")
            << "select ID from T_K where ID + 1 = 'abc'"
            << "ORA-01722";
        // The branches give a number and a text, which one CASE cannot return.
        QTest::newRow("case giving a number or a text")
            << "select case when ID > 1 then 1 else 'a' end N from T_K"
            << "ORA-00932";
        QTest::newRow("case giving a text or a number")
            << "select case CODE when 'A' then NAME || 'x' when 'B' then REF + 1 end N from T_K"
            << "ORA-00932";
        // The message names the unknown function in upper case.
        QTest::newRow("a function neither knows") << "select lengthx(CODE) N from T_K"
                                                  << "ORA-00904: \"LENGTHX\"";
        // Each pair is the element written into the mask and the text the message must quote; DDD
        // is quoted as 'D'.
        const std::pair<const char *, const char *> unknownElements[] = {
            {"D", "D"},   {"DAY", "DAY"}, {"MON", "MON"}, {"YY", "YY"},
            {"DDD", "D"}, {"HH", "HH"},   {"AM", "AM"}};
        // Each element follows 'YYYY-' in to_char of row 1's DAY.
        for (const auto &[element, named] : unknownElements)
            QTest::addRow("to_char of a date with %s", element)
                << QStringLiteral("select to_char(DAY,'YYYY-%1') N from T_K where ID = 1").arg(element)
                << QStringLiteral("ORA-01821: date format not recognized: '%1'").arg(named);
        QTest::newRow("to_date with a mask element not known")
            << "select to_date('2026-JAN-01','YYYY-MON-DD') N from dual"
            << "ORA-01821: date format not recognized: 'MON'";
        // 13 is no month, 30 February is no day, '2026' is too short for 'YYYYMMDD', and the 'x'
        // in the last row is left over.
        QTest::newRow("to_date of a month 13") << "select to_date('2026-13-01','YYYY-MM-DD') N from dual"
                                               << "ORA-01843";
        QTest::newRow("to_date of February 30") << "select to_date('20260230','YYYYMMDD') N from dual"
                                                << "ORA-01839";
        QTest::newRow("to_date of a text too short") << "select to_date('2026','YYYYMMDD') N from dual"
                                                     << "ORA-01840";
        QTest::newRow("to_date of a text too long") << "select to_date('20260101x','YYYYMMDD') N from dual"
                                                    << "ORA-01830";
    }

    // Every statement gets :T bound to 'NaN'; only the to_number row reads it.
    void bothEnginesRefuseAlike()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(QString, sql);
        QFETCH(QString, named);
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            try {
                const QStringList rows = rowsOf(*db, sql, {{QStringLiteral("T"), QStringLiteral("NaN")}});
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(db->isServer() ? "server" : "embedded",
                                                              rows.join(QLatin1Char(';')))));
            } catch (const DbError &e) {
                // The row's text must appear in the refusal's message.
                QVERIFY2(e.message().contains(named), qPrintable(e.message()));
                // in the dialect's words, not the inner workings of the server's functions
                QVERIFY2(!e.message().contains(QLatin1String("CONTEXT")), qPrintable(e.message()));
            }
            // Rolls back after each engine, so a refused statement leaves no transaction open for
            // the next row.
            db->rollback();
        }
    }

    // A statement that would store a value the hospital database cannot hold (a quotient by zero, a
    // number beyond its range or beyond every number) is refused on both engines and changes nothing.
    void aValueItCannotHoldIsNotWritten()
    {
        REQUIRE_TEST_SERVER();
        // Each statement is paired with the code its refusal must name. ID 1 has REF 1, so REF − 1
        // is 0. The union's first part would write four good rows, and refusing its last row must
        // keep those out too.
        const std::pair<const char *, const char *> updates[] = {
            {"update T_K set AMOUNT = AMOUNT / 0 where ID = 1", "ORA-01476"},
            {"update T_K set AMOUNT = AMOUNT / (REF - 1) where ID = 1", "ORA-01476"},
            {"update T_K set AMOUNT = 1e400 where ID = 1", "ORA-01426"},
            {"update T_K set AMOUNT = power(10,300)*power(10,300) where DAY is not null", "ORA-01426"},
            {"update T_K set AMOUNT = exp(1000) where ID = 1", "ORA-01426"},
            {"update T_K set AMOUNT = (select power(10,300)*power(10,300) from dual) where ID = 1",
             "ORA-01426"},
            {"update T_K set NAME = 'x', AMOUNT = AMOUNT * power(10,300) * power(10,300) where ID = 1",
             "ORA-01426"},
            {"insert into T_K(ID, AMOUNT) values (9, power(10,300)*power(10,300))", "ORA-01426"},
            {"insert into T_K(ID, AMOUNT) select 9, AMOUNT * power(10,300) * power(10,300) N from T_K "
             "where ID = 2",
             "ORA-01426"},
            {"insert into T_K(ID, AMOUNT) select ID + 10, AMOUNT from T_K union all "
             "select 9, power(10,300)*power(10,300) from dual",
             "ORA-01426"},
        };
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            for (const auto &[sql, named] : updates) {
                try {
                    // When exec throws, unit.commit() is never reached; the checks below show
                    // nothing of the statement stayed.
                    UnitOfWork unit(db);
                    db->exec(QString::fromLatin1(sql));
                    unit.commit();
                    QFAIL(qPrintable(QStringLiteral("%1: written: %2")
                                         .arg(db->isServer() ? "server" : "embedded", QLatin1String(sql))));
                } catch (const DbError &e) {
                    QVERIFY2(e.message().contains(QLatin1String(named)), qPrintable(e.message()));
                }
                // After every statement, row 1 still holds 0.1 and T_K its 4 rows.
                QCOMPARE(rowsOf(*db, QStringLiteral("select AMOUNT from T_K where ID = 1"), {}).last(),
                         QStringLiteral("0.1"));
                QCOMPARE(rowsOf(*db, QStringLiteral("select count(*) N from T_K"), {}).last(),
                         QStringLiteral("4"));
            }
        }
    }

    // A number that is none (an infinity the embedded engine's arithmetic gave, an infinity or NaN of
    // the server's numbers) is refused on both engines where a row holding it is read, summed or
    // copied into another row or table: nothing is read as a figure, nothing written.
    void aNumberThatIsNoneIsNeitherReadNorCopied()
    {
        REQUIRE_TEST_SERVER();
        // The embedded engine is given 1e999 and −1e999, and the server's unbounded numeric takes
        // 'Infinity' and 'NaN'; M is 0 in both rows.
        m_embedded->db().execScript(QStringLiteral("CREATE TABLE T_F(ID INTEGER, N NUMERIC, M NUMERIC);"
                                                   "INSERT INTO T_F VALUES(1, 1e999, 0);"
                                                   "INSERT INTO T_F VALUES(2, -1e999, 0);"));
        m_embedded->db().commit();
        m_serverDb->execScript(QStringLiteral("CREATE TABLE T_F(ID numeric(10), N numeric, M numeric);"
                                              "INSERT INTO T_F VALUES(1, 'Infinity', 0);"
                                              "INSERT INTO T_F VALUES(2, 'NaN', 0);"));
        m_serverDb->commit();
        // Reads of each row, a sum, two copies into T_F and an update of M; each must be refused
        // with ORA-01426.
        const char *const statements[] = {
            "select N from T_F where ID = 1",
            "select N from T_F where ID = 2",
            "select sum(N) S from T_F",
            "insert into T_F(ID, N) select ID + 10, N from T_F",
            "insert into T_F(ID, N) select 3, nvl(N, 0) from T_F where ID = 2",
            "update T_F set M = N where ID = 2",
        };
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            const QString engine = db->isServer() ? QStringLiteral("server") : QStringLiteral("embedded");
            for (const char *sql : statements) {
                try {
                    UnitOfWork unit(db);
                    const QString text = QString::fromLatin1(sql);
                    // Selects run through rowsOf and show their rows; the other statements run
                    // through exec and show the number it returns, so a failure tells what got
                    // through.
                    const QString shownRows = text.startsWith(QLatin1String("select"))
                                                  ? rowsOf(*db, text, {}).join(u';')
                                                  : QString::number(db->exec(text));
                    unit.commit();
                    QFAIL(qPrintable(QStringLiteral("%1: %2 gave %3").arg(engine, text, shownRows)));
                } catch (const DbError &e) {
                    QVERIFY2(e.message().contains(QLatin1String("ORA-01426")),
                             qPrintable(QStringLiteral("%1: %2").arg(engine, e.message())));
                }
            }
            // Nothing was copied or set: there are still two rows, and M sums to 0.
            QCOMPARE(rowsOf(*db, QStringLiteral("select count(*) N, sum(M) M from T_F"), {}).last(),
                     QStringLiteral("2|0"));
            // Ends any transaction before T_F is dropped, then commits the drop.
            db->rollback();
            db->execScript(QStringLiteral("DROP TABLE T_F"));
            db->commit();
        }
    }

    // Texts order as the hospital's database orders them, by their GBK bytes (pinyin for the common
    // characters), on both engines: ORDER BY of a column, of a value computed, of an alias (the
    // department summary reads "rtrim(MC0000) MC0000 ... order by MC0000"), of a position, over
    // DISTINCT, UNION and a derived table, in a window; comparisons, MIN and MAX, GREATEST and
    // LEAST, and the groups of a GROUP BY. Code points would give 心内科, 总计, 手术室, 眼科, 骨科.
    void textsOrderAsTheHospitalsDatabaseDoes_data()
    {
        // Each row is a statement over T_G's five names and the list it must give on each engine.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantHash>("params");
        QTest::addColumn<QStringList>("expected");
        const QVariantHash none;
        // The names in GBK byte order, which are IDs 5, 3, 1, 4 and 2; the seed wrote them in
        // code-point order.
        const QStringList sorted{"骨科", "手术室", "心内科", "眼科", "总计"};
        QTest::newRow("a column") << "select NAME from T_G order by NAME" << none
                                  << QStringList{"NAME"} + sorted;
        QTest::newRow("the alias of a value computed")
            << "select rtrim(NAME) NAME from T_G order by NAME" << none << QStringList{"NAME"} + sorted;
        // Descending by that order: 总计 (2), 眼科 (4), 心内科 (1), 手术室 (3), 骨科 (5).
        QTest::newRow("a value computed, descending") << "select ID from T_G order by trim(NAME) desc" << none
                                                      << QStringList{"ID", "2", "4", "1", "3", "5"};
        QTest::newRow("a position") << "select ID, trim(NAME) N from T_G order by 2" << none
                                    << QStringList{"ID|N",     "5|骨科", "3|手术室",
                                                   "1|心内科", "4|眼科", "2|总计"};
        QTest::newRow("distinct") << "select distinct trim(NAME) N from T_G order by N" << none
                                  << QStringList{"N"} + sorted;
        QTest::newRow("a union by position")
            << "select NAME from T_G where ID < 3 union select trim(NAME) from T_G where ID >= 3 order by 1"
            << none << QStringList{"NAME"} + sorted;
        QTest::newRow("a derived table's column")
            << "select N from (select trim(NAME) N from T_G) order by N" << none << QStringList{"N"} + sorted;
        QTest::newRow("rownum over an ordered derived table")
            << "select * from (select NAME from T_G order by NAME) where rownum <= 2" << none
            << QStringList{"NAME", "骨科", "手术室"};
        // Each ID gets its place in the sorted list; 骨科, ID 5, is first.
        QTest::newRow("a window's order")
            << "select ID, row_number() over (order by trim(NAME)) R from T_G order by ID" << none
            << QStringList{"ID|R", "1|3", "2|5", "3|2", "4|4", "5|1"};
        QTest::newRow("min and max")
            << "select min(NAME) A, max(NAME) B, min(trim(NAME)) C, max(NAME || '') D from T_G" << none
            << QStringList{"A|B|C|D", "骨科|总计|骨科|总计"};
        QTest::newRow("greatest and least")
            << "select greatest('心内科', NAME, '总计') A, least(NAME, '手术室') B from T_G where ID = 5"
            << none << QStringList{"A|B", "总计|骨科"};
        // Above 手术室 are 心内科, 眼科 and 总计 (3). From 手术室 to 眼科 inclusive are three. Below 心内科 are 骨科
        // and 手术室 (2).
        QTest::newRow("comparisons of a column and of values computed")
            << "select (select count(*) from T_G where NAME > '手术室') A, "
               "(select count(*) from T_G where trim(NAME) between '手术室' and '眼科') B, "
               "(select count(*) from T_G where NAME || '' < '心内科') C from dual"
            << none << QStringList{"A|B|C", "3|3|2"};
        // Bound texts order the same way. All five names are above 'Zz', because each Chinese
        // character's first GBK byte is above any ASCII letter.
        QTest::newRow("a column compared with bound texts")
            << "select (select count(*) from T_G where NAME < :N) A, "
               "(select count(*) from T_G where trim(NAME) between :F and :T) B, "
               "(select count(*) from T_G where NAME > :Z) C from dual"
            << QVariantHash{{"N", "手术室"}, {"F", "手术室"}, {"T", "眼科"}, {"Z", "Zz"}}
            << QStringList{"A|B|C", "1|3|5"};
        // There is no ORDER BY, yet the groups are expected in the sorted order on both engines.
        QTest::newRow("the groups of a GROUP BY")
            << "select trim(NAME) N, count(*) C from T_G group by trim(NAME)" << none
            << QStringList{"N|C", "骨科|1", "手术室|1", "心内科|1", "眼科|1", "总计|1"};
    }

    void textsOrderAsTheHospitalsDatabaseDoes()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(QString, sql);
        QFETCH(QVariantHash, params);
        QFETCH(QStringList, expected);
        // A failure shows the rows separated by blanks, beside what engineText gives for the
        // statement.
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            const char *engine = db->isServer() ? "server" : "embedded";
            try {
                const QStringList rows = rowsOf(*db, sql, params);
                QVERIFY2(rows == expected,
                         qPrintable(QStringLiteral("%1: %2\n%3")
                                        .arg(engine, rows.join(u' '), db->engineText(sql, params))));
            } catch (const DbError &e) {
                QFAIL(qPrintable(
                    QStringLiteral("%1: %2\n%3").arg(engine, e.message(), db->engineText(sql, params))));
            }
        }
    }

    // Every character orders alike on both engines: the embedded engine's order and the server's
    // conversion to GB18030 agree on each character of the basic plane and a few beyond it.
    void everyCharacterOrdersAlikeOnBothEngines()
    {
        REQUIRE_TEST_SERVER();
        // Writes each code point from 1 to 65535 except 55296 to 57343, 63487 in all, plus the
        // three beyond, then both engines order them by CH.
        m_embedded->db().execScript(
            QStringLiteral("CREATE TABLE T_U(CP INTEGER, CH TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65535) "
                           "INSERT INTO T_U SELECT i, char(i) FROM n WHERE i NOT BETWEEN 55296 AND 57343;"
                           "INSERT INTO T_U SELECT i, char(i) FROM (SELECT 65536 i UNION SELECT 131071 UNION "
                           "SELECT 1114111);"));
        m_embedded->db().commit();
        // The server builds the same set with generate_series and unnest.
        m_serverDb->execScript(
            QStringLiteral("CREATE TABLE T_U(CP numeric(10), CH varchar(2));"
                           "INSERT INTO T_U SELECT i, chr(i) FROM generate_series(1, 65535) i WHERE i NOT "
                           "BETWEEN 55296 AND 57343;"
                           "INSERT INTO T_U SELECT i, chr(i) FROM unnest(ARRAY[65536, 131071, 1114111]) i;"));
        m_serverDb->commit();
        const QString sql = QStringLiteral("select CP from T_U order by CH");
        const QStringList embedded = rowsOf(m_embedded->db(), sql, {});
        const QStringList server = rowsOf(*m_serverDb, sql, {});
        // The 63487 characters, the three more, and the header.
        QCOMPARE(embedded.size(), 63487 + 3 + 1);
        // server.value(i) is an empty string past the server's end, so a shorter list fails at its
        // first missing place; the message shows both code points in hexadecimal.
        for (qsizetype i = 0; i < embedded.size(); ++i)
            QVERIFY2(embedded[i] == server.value(i),
                     qPrintable(QStringLiteral("place %1: U+%2 on the embedded engine, U+%3 on the server")
                                    .arg(i)
                                    .arg(embedded[i].toInt(), 4, 16, QLatin1Char('0'))
                                    .arg(server.value(i).toInt(), 4, 16, QLatin1Char('0'))));
        // Both tables are dropped and committed.
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            db->execScript(QStringLiteral("DROP TABLE T_U"));
            db->commit();
        }
    }

    // A date that does not exist, or text that does not fit the mask, raises on both engines.
    void invalidDatesRaise()
    {
        // Any DbError passes; the message is not checked here.
        REQUIRE_TEST_SERVER();
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            // 30 February does not exist, 13 is no month, and 'x' is no number.
            for (const char *text : {"2006.02.30", "2006.13.01", "2006.x.01"}) {
                try {
                    rowsOf(*db, QStringLiteral("Select TO_DATE(:text,'YYYY.MM.DD') D from dual"),
                           {{QStringLiteral("text"), QString::fromLatin1(text)}});
                    QFAIL(qPrintable(QStringLiteral("%1 was taken as a date").arg(QLatin1String(text))));
                } catch (const DbError &) {
                }
            }
        }
    }

    // date - date is the days between, with the fraction of a day, also of two columns, on either
    // engine (sameRows holds them to each other, this to the calendar).
    void dateMinusDateIsDays()
    {
        REQUIRE_TEST_SERVER();
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            // 12:00 on 2 March less midnight of 1 March is 1.5 days, and sysdate less two days is
            // 2 days before it whatever the clock reads.
            QCOMPARE(rowsOf(*db,
                            QStringLiteral("select to_date('20260302 120000','YYYYMMDD HH24MISS') - "
                                           "to_date(:D,'YYYYMMDD') N, sysdate - (sysdate - 2) M from dual"),
                            {{QStringLiteral("D"), QStringLiteral("20260301")}}),
                     (QStringList{QStringLiteral("N|M"), QStringLiteral("1.5|2")}));
            // Rows 1, 2 and 4 have a DAY, and row 4 is the base.
            const QStringList between =
                rowsOf(*db,
                       QStringLiteral(
                           "select a.ID, a.DAY - b.DAY N, b.DAY - a.DAY M from T_K a, T_K b where b.ID = 4 "
                           "and a.DAY is not null order by a.ID"),
                       {});
            // The header and three rows.
            QCOMPARE(between.size(), 4);
            // Row 1 is 31 January 08:30 against 31 December 00:00, which is 31 days and 8.5 hours.
            // Row 2 is 28 February 23:59:59, one second short of 60 days. Row 4 against itself is
            // 0.
            const struct
            {
                const char *id;
                double days;
            } expected[] = {{"1", 31 + 8.5 / 24}, {"2", 60 - 1.0 / 86400}, {"4", 0}};
            // The loop skips the header at index 0.
            for (int i = 0; i < 3; ++i) {
                const QStringList row = between.at(i + 1).split(QLatin1Char('|'));
                QCOMPARE(row.at(0), QLatin1String(expected[i].id));
                // The days pass through shown()'s 15 digits, hence the tolerance of 1e-9; M must
                // be the negative of N.
                QVERIFY2(qAbs(row.at(1).toDouble() - expected[i].days) < 1e-9, qPrintable(between.at(i + 1)));
                QVERIFY2(qAbs(row.at(2).toDouble() + expected[i].days) < 1e-9, qPrintable(between.at(i + 1)));
            }
        }
    }

    // A DATE column plus or minus a number on the server (no table of the embedded engine keeps a
    // DATE: its stored dates are "YYYYMMDD" texts).
    void dateColumnArithmeticOnTheServer()
    {
        REQUIRE_TEST_SERVER();
        HisConnection &db = *m_serverDb;
        // Row 1's 31 January 08:30 plus 1.5 days is 1 February 20:30; less 1, or less its ID of 1,
        // is 30 January.
        QCOMPARE(
            rowsOf(db,
                   QStringLiteral("select to_char(DAY + 1.5,'YYYYMMDD HH24:MI:SS') A, "
                                  "to_char(DAY - 1,'YYYYMMDD') B, to_char(DAY - ID,'YYYYMMDD') C "
                                  "from T_K where ID = 1"),
                   {}),
            (QStringList{QStringLiteral("A|B|C"), QStringLiteral("20260201 20:30:00|20260130|20260130")}));
    }

    // The stand-in's own functions, keys and work table behave alike on a server database with
    // the whole schema and on the embedded one.
    void standInObjectsOnBothEngines()
    {
        REQUIRE_TEST_SERVER();
        TestDatabase embedded;
        TestServer schema(TestServer::Content::StandInSchema);
        auto server = schema.connect();
        for (HisConnection *db : {&embedded.db(), server.get()}) {
            const QString engine = db->isServer() ? QStringLiteral("server") : QStringLiteral("embedded");
            // input codes: Chinese characters by their initials, letters (full-width too) in lower
            // case, digits; anything else left out, nothing left is NULL
            QCOMPARE(rowsOf(*db,
                            QStringLiteral("select SF_YJ_GETPYSM(:A) P1, SF_YJ_GETWBSM(:A) W1, "
                                           "SF_YJ_GETPYSM(:B) P2, SF_YJ_GETPYSM(:C) P3, "
                                           "SF_YJ_GETWBSM(:C) W3 from dual"),
                            {{QStringLiteral("A"), QStringLiteral("设备科")},
                             {QStringLiteral("B"), QStringLiteral("ＢＳＭ-２3０1型 监护仪㐀")},
                             {QStringLiteral("C"), QStringLiteral("- ·（）")}})
                         .last(),
                     QStringLiteral("sbk|ytt|bsm2301xjhy%1|<null>|<null>")
                         .arg(ChineseInitials::pinyin(QStringLiteral("㐀"))));

            // a key of the engine's row ids: left out or NULL, it is one past the largest
            db->exec(QStringLiteral("insert into BM_CJ0000 (CJID00, CJBH00, CJMC00) values (7, '7', 'a')"));
            // CJID00 is left out.
            db->exec(QStringLiteral("insert into BM_CJ0000 (CJBH00, CJMC00) values ('8', 'b')"));
            // CJID00 is bound as NULL, and becomes 9 with 7 and 8 already there.
            db->exec(QStringLiteral("insert into BM_CJ0000 (CJID00, CJBH00, CJMC00) values (:ID, '9', 'c')"),
                     {{QStringLiteral("ID"), QVariant()}});
            db->exec(QStringLiteral("Commit"));
            // 7 as given, then one past 7, then one past 8.
            QCOMPARE(rowsOf(*db, QStringLiteral("select CJID00, CJBH00 from BM_CJ0000 order by CJID00"), {}),
                     QStringList({"CJID00|CJBH00", "7|7", "8|8", "9|9"}));

            // card numbers: the code and four digits, a number on a record already skipped
            db->exec(QStringLiteral("insert into SB_DA0000 (DAXXID, DAH000) values (1, '020100010002')"));
            // The code ' 02010001 ' is trimmed. The first number ends in 0001; the next skips
            // 0002, already on record, and ends in 0003. A NULL code gives NULL.
            QCOMPARE(rowsOf(*db,
                            QStringLiteral("select SP_SB_GetKPH000(:C) A, SP_SB_GetKPH000(:C) B, "
                                           "SP_SB_GetKPH000(:N) N from dual"),
                            {{QStringLiteral("C"), QStringLiteral(" 02010001 ")},
                             {QStringLiteral("N"), QVariant()}})
                         .last(),
                     QStringLiteral("020100010001|020100010003|<null>"));
            // A code of blanks alone, and a code too long, are both refused with SP_SB_GetKPH000's
            // own message.
            for (const QString &code : {QStringLiteral("   "), QStringLiteral("02010001000200030")}) {
                try {
                    rowsOf(*db, QStringLiteral("select SP_SB_GetKPH000(:C) from dual"),
                           {{QStringLiteral("C"), code}});
                    QFAIL(qPrintable(engine + QStringLiteral(": a card number for '") + code + "'"));
                } catch (const DbError &e) {
                    QVERIFY2(e.message().contains(QLatin1String("SP_SB_GetKPH000: the asset-name code")),
                             qPrintable(engine + QStringLiteral(": ") + e.message()));
                }
            }
            // Rolls back the card record; the BM_CJ0000 rows were committed above.
            db->exec(QStringLiteral("RollBack"));

            // the statistics work table is the session's own and keeps its rows across commits
            db->exec(QStringLiteral("insert into BM_SBTJ00_TEMP (ID0000, MC0000) values (1, 'x')"));
            db->exec(QStringLiteral("Commit"));
            QCOMPARE(rowsOf(*db, QStringLiteral("select count(*) N from BM_SBTJ00_TEMP"), {}).last(),
                     QStringLiteral("1"));
            // A second connection to the same service or file sees none of this session's
            // committed work-table rows.
            HisConnection other;
            other.open(db->isServer() ? schema.service() : embedded.path());
            QCOMPARE(rowsOf(other, QStringLiteral("select count(*) N from BM_SBTJ00_TEMP"), {}).last(),
                     QStringLiteral("0"));
        }
    }

    // `--init-db SERVICE --empty`: the dialect's server objects, the schema with its views and
    // sequences, and no rows.
    void initDbEmptyOnTheServer()
    {
        REQUIRE_TEST_SERVER();
        TestServer empty;
        try {
            // The second argument is true here, the --empty run. A failure shows the message and
            // the first 2000 characters of the statement that failed.
            HisDb::createServerDatabase(empty.service(), true);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message() + QLatin1Char('\n') + e.sql().left(2000)));
        }
        auto bare = empty.connect();
        // Tables of the schema that must exist and hold no row.
        for (const char *table :
             {"BM_YGBM00", "SB_RCK000", "SB_RCKMX0", "SB_DA0000", "SB_GDZCZJ", "XT_DBMS00"}) {
            const QString count = QStringLiteral("select count(*) N from %1").arg(QLatin1String(table));
            QCOMPARE(rowsOf(*bare, count, {}).last(), QStringLiteral("0"));
        }
        QVERIFY(bare->sequences().exists(QStringLiteral("SQ_XT_XTRZ00_LSH000")));
        // The view answers with a header and one count row.
        QVERIFY(rowsOf(*bare, QStringLiteral("select count(*) N from vw_SB_DAJBXX"), {}).size() == 2);
    }

    // `--init-db SERVICE`: the whole demo written by the stand-in procedures on the server gives
    // the rows it gives on the embedded engine, also after a second run.
    void initDbDemoOnTheServer()
    {
        REQUIRE_TEST_SERVER();
        QTemporaryDir dir;
        // The embedded demo is made in a temporary directory and opened from its default file
        // name.
        HisDb::createDemoDatabase(dir.path());
        HisConnection embedded;
        embedded.open(QDir(dir.path()).filePath(HisDb::defaultDatabaseFileName()));
        TestServer demo;
        try {
            HisDb::createServerDatabase(demo.service(), false);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message() + QLatin1Char('\n') + e.sql().left(2000)));
        }
        // Each statement reads the demo's rows in a fixed order, so the two engines' lists compare
        // row by row.
        const char *const statements[] = {
            "select SBID00, SBMC00, PYSM00, WBSM00 from BM_SBBM00 order by SBID00",
            "select BMBH00, PYSM00, WBSM00 from BM_BMBM00 order by BMBH00",
            "select RCKDH0, DJLX00, SHBZ00, RZRQ00 from SB_RCK000 order by RCKDH0",
            "select DAH000, SBMC00, YZ0000, SFYX00, KCBZ00 from SB_DA0000 order by DAH000",
            ("select TQNF00, TQYF00, count(*) N, sum(BYZJE0) S from SB_GDZCZJ group by TQNF00, TQYF00 "
             "order by TQNF00, TQYF00"),
            "select count(*) N from SB_YJHZB0",
        };
        // Run again on the complete database, it keeps the rows as they are.
        for (const bool again : {false, true}) {
            // The second pass runs the same creation again on the filled database, and a fresh
            // connection reads after it.
            if (again) {
                try {
                    HisDb::createServerDatabase(demo.service(), false);
                } catch (const DbError &e) {
                    QFAIL(qPrintable(QStringLiteral("run again: ") + e.message()));
                }
            }
            auto server = demo.connect();
            for (const char *statement : statements) {
                const QString sql = QString::fromLatin1(statement);
                QStringList expected;
                QStringList actual;
                try {
                    expected = rowsOf(embedded, sql, {});
                    actual = rowsOf(*server, sql, {});
                } catch (const DbError &e) {
                    QFAIL(qPrintable(sql + QStringLiteral(": ") + e.message()));
                }
                // At least one row besides the header, so an empty result on both sides cannot
                // pass.
                QVERIFY2(expected.size() > 1, statement);
                QCOMPARE(actual, expected);
            }
        }
    }

    // SYSDATE is the program's clock on both engines, moved as the demo and the tests move it (also
    // when the move falls inside a transaction that is then rolled back), and on the server one
    // value for the whole statement.
    void sysdateFollowsTheProgramsClock()
    {
        REQUIRE_TEST_SERVER();
        // The scope guard restores the saved offset on every way out of the method, a failed
        // QCOMPARE included.
        const qint64 saved = OracleFunctions::serverClockOffsetMs();
        const auto restore = qScopeGuard([saved] { OracleFunctions::setServerClockOffsetMs(saved); });
        // Sets the offset to the milliseconds from now to `at`, so sysdate reads as `at` plus
        // whatever time has passed since.
        const auto moveTo = [](const QDateTime &at) {
            OracleFunctions::setServerClockOffsetMs(QDateTime::currentDateTime().msecsTo(at));
        };
        const QString hour = QStringLiteral("select to_char(sysdate,'YYYYMMDD HH24') S from dual");
        // 15 March 2023, 14:30:30.
        const QDateTime moved(QDate(2023, 3, 15), QTime(14, 30, 30));
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            moveTo(moved);
            QCOMPARE(rowsOf(*db, hour, {}).last(), QStringLiteral("20230315 14"));
            db->exec(QStringLiteral("insert into T_R(ID,LABEL) values(9,'nine')")); // begins a transaction
            moveTo(moved.addDays(1));
            QCOMPARE(rowsOf(*db, hour, {}).last(), QStringLiteral("20230316 14"));
            // The move to 16 March was made inside the rolled-back transaction and must outlast
            // it.
            db->rollback();
            QCOMPARE(rowsOf(*db, hour, {}).last(), QStringLiteral("20230316 14"));
            QCOMPARE(rowsOf(*db, QStringLiteral("select count(*) N from T_R where ID=9"), {}).last(),
                     QStringLiteral("0"));
            // Back at the saved offset, sysdate must agree with serverNow() to the hour.
            OracleFunctions::setServerClockOffsetMs(saved);
            const QString today = OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd HH"));
            QCOMPARE(rowsOf(*db, hour, {}).last(), today);
        }
        // The second read of the clock comes after a pause of more than a second.
        moveTo(moved);
        const QStringList twice = rowsOf(
            *m_serverDb,
            QStringLiteral("select to_char(sysdate,'HH24:MI:SS') A, (select to_char(sysdate,'HH24:MI:SS') "
                           "from dual where pg_sleep(1.2) is not null) B from dual"),
            {});
        const QStringList reads = twice.last().split(QLatin1Char('|'));
        QVERIFY2(reads.value(0).startsWith(QLatin1String("14:30:")), qPrintable(twice.last()));
        // A and B must match to the second, and A must read the moved 14:30.
        QCOMPARE(reads.value(1), reads.value(0));
    }

    // The login's session statement finds this session on both; DELETE without FROM and NextVal in
    // an insert write alike.
    void sessionAndWrites()
    {
        REQUIRE_TEST_SERVER();
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            // The session must be found exactly once, with none of SID, serial# and PROGRAM NULL.
            const QStringList session =
                rowsOf(*db,
                       QStringLiteral("select SID, serial#, PROGRAM from v$session a where AUDSID=(select "
                                      "userenv('SESSIONID') from dual where rownum=1)"),
                       {});
            QCOMPARE(session.size(), 2);
            QCOMPARE(session.first(), QStringLiteral("SID|SERIAL#|PROGRAM"));
            QVERIFY2(!session.last().contains(QLatin1String("<null>")), qPrintable(session.last()));
            // NextVal gives 100 or more, from the sequences created in initTestCase.
            db->exec(QStringLiteral("insert into T_K(ID,CODE) values(SQ_T_K_ID.NextVal,'S')"));
            // A DELETE without FROM. ID >= 100 spares the seeded rows 1 to 4, so 4 rows remain.
            db->exec(QStringLiteral("delete T_K where CODE=:CODE and ID>=100"),
                     {{QStringLiteral("CODE"), "S"}});
            db->exec(QStringLiteral("Commit"));
            QCOMPARE(rowsOf(*db, QStringLiteral("select count(*) N from T_K"), {}).last(),
                     QStringLiteral("4"));
        }
    }

    // A site's INSERT ... WITH ... SELECT writes alike.
    void insertFromAWithQuery()
    {
        REQUIRE_TEST_SERVER();
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            // x holds rows 1 and 3 (CODE 'A'), written as IDs 11 and 13 with LABEL 'A'.
            db->exec(QStringLiteral("insert into T_R(ID, LABEL) with x as (select ID, CODE from T_K where "
                                    "CODE = 'A') select ID + 10, CODE from x"));
            QCOMPARE(rowsOf(*db, QStringLiteral("select ID, LABEL from T_R where ID > 10 order by ID"), {}),
                     (QStringList{"ID|LABEL", "11|A", "13|A"}));
            // Undoes both rows.
            db->rollback();
        }
    }

    // A lookup by a pattern's beginning runs on the plan the server made once for it; the setting
    // that asks for that plan reaches no other statement with values, and no transaction.
    void lookupPlanStaysWithLookups()
    {
        REQUIRE_TEST_SERVER();
        HisConnection &db = *m_serverDb;
        const QString mode = QStringLiteral("select current_setting('plan_cache_mode') M from dual");
        const QString lookup = QStringLiteral("select CODE from T_C where NAME like :P order by CODE");
        // Four names begin with 'a' ('a中b', 'a%b', 'a\b' and 'a_bc'), so the list has five entries
        // with the header.
        QCOMPARE(rowsOf(db, lookup, {{"P", "a%"}}).size(), 5);
        // Right after a lookup with a fixed beginning, the session's plan_cache_mode reads
        // force_generic_plan.
        QCOMPARE(rowsOf(db, mode, {}).last(), QStringLiteral("force_generic_plan"));
        rowsOf(db, lookup, {{"P", "%b"}}); // no fixed beginning: the server's own choice
        // A pattern without a fixed beginning leaves the setting at auto.
        QCOMPARE(rowsOf(db, mode, {}).last(), QStringLiteral("auto"));
        rowsOf(db, lookup, {{"P", "ke%"}});
        // Another statement with a bound value sets it back to auto.
        rowsOf(db, QStringLiteral("select ID from T_K where CODE=:C"), {{"C", "A"}});
        QCOMPARE(rowsOf(db, mode, {}).last(), QStringLiteral("auto"));
        rowsOf(db, lookup, {{"P", "ke%"}});
        // The write that begins the transaction leaves auto.
        db.exec(QStringLiteral("insert into T_R(ID,LABEL) values(8,'eight')")); // begins a transaction
        QCOMPARE(rowsOf(db, mode, {}).last(), QStringLiteral("auto"));
        // Inside a transaction, a lookup does not change the setting.
        QCOMPARE(rowsOf(db, lookup, {{"P", "a%"}}).size(), 5); // inside it: the server's choice
        QCOMPARE(rowsOf(db, mode, {}).last(), QStringLiteral("auto"));
        db.rollback();
    }

    // A reader's rows come in their order past the blocks the server sends them in, while the
    // connection runs other statements between them: a query, a second reader, a write (which
    // begins the transaction) and a commit.
    void aReaderStreamsItsRowsBesideOtherStatements()
    {
        REQUIRE_TEST_SERVER();
        // Two blocks and 500 rows, so the reader crosses two block boundaries.
        const int total = 2 * ServerRows::kBlockRows + 500;
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            makeNumbers(*db, total);
            {
                // The reader stays open for all its rows while the same connection runs the
                // statements below.
                HisConnection::Reader rows(
                    *db, QStringLiteral("select ID, CODE from T_N where ID >= :LOW order by ID"),
                    {{QStringLiteral("LOW"), 1}});
                QCOMPARE(rows.columnNames(), (QStringList{"ID", "CODE"}));
                int read = 0;
                while (rows.next()) {
                    ++read;
                    QCOMPARE(rows.integer(0), qint64(read));
                    QCOMPARE(rows.value(1).toString(), QString::number(read));
                    // Once inside the first block (row 10) and once at the first row of the second
                    // block, the connection runs a query, opens a second reader, writes a row and
                    // reads on from the second reader.
                    if (read == 10 || read == ServerRows::kBlockRows + 1) {
                        QCOMPARE(rowsOf(*db, QStringLiteral("select LABEL from T_R where ID = 2"), {}).last(),
                                 QStringLiteral("two"));
                        HisConnection::Reader other(*db, QStringLiteral("select ID from T_R order by ID"));
                        QVERIFY(other.next());
                        QCOMPARE(other.integer(0), 1);
                        // IDs 110 and 101 + kBlockRows, both labelled 'streamed'.
                        db->exec(QStringLiteral("insert into T_R(ID,LABEL) values(:ID,'streamed')"),
                                 {{QStringLiteral("ID"), 100 + read}});
                        QVERIFY(db->inTransaction());
                        QVERIFY(other.next());
                        QCOMPARE(other.integer(0), 2);
                    }
                    // The commit comes while the first reader still has rows to give, and the
                    // reader must read on past it.
                    if (read == ServerRows::kBlockRows + 1)
                        db->exec(QStringLiteral("Commit"));
                }
                // Every row came, in order, and the reader then reports its end.
                QCOMPARE(read, total);
                QVERIFY(rows.atEnd());
                QVERIFY(!rows.next());
            }
            // Both readers are gone with their scope, and no cursor remains.
            QCOMPARE(openCursors(*db), 0);
            // The row written at 10 was committed with the second one at kBlockRows + 1, so both
            // are there.
            QCOMPARE(
                rowsOf(*db, QStringLiteral("select count(*) N from T_R where LABEL = 'streamed'"), {}).last(),
                QStringLiteral("2"));
            db->exec(QStringLiteral("delete from T_R where LABEL = 'streamed'"));
            db->commit();
            dropNumbers(*db);
        }
    }

    // A reader gives a row's texts in UTF-8 alike, a number as its text and NULL as nothing.
    void aReaderGivesItsTextsInUtf8()
    {
        REQUIRE_TEST_SERVER();
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            HisConnection::Reader row(*db, QStringLiteral("select '心内科' A, null B, 12 C from dual"));
            QVERIFY(row.next());
            QCOMPARE(row.utf8(0), QStringLiteral("心内科").toUtf8());
            // NULL gives an empty byte array.
            QVERIFY(row.utf8(1).isEmpty());
            // The number 12 comes as its text "12".
            QCOMPARE(row.utf8(2), QByteArray("12"));
            QVERIFY(!row.next());
        }
    }

    // A reader left in the middle of its rows, outside a transaction and inside one, lets go of
    // them: the next statements run, and the server's session keeps no cursor of it.
    void aReaderLeftMidwayLetsTheNextStatementsRun()
    {
        REQUIRE_TEST_SERVER();
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            // Two blocks of rows, so the five read leave more still to come.
            makeNumbers(*db, 2 * ServerRows::kBlockRows);
            for (const bool inTransaction : {false, true}) {
                // The second pass first opens a transaction with row 50.
                if (inTransaction)
                    db->exec(QStringLiteral("insert into T_R(ID,LABEL) values(50,'left')"));
                {
                    HisConnection::Reader rows(*db, QStringLiteral("select ID from T_N order by ID"));
                    for (int i = 1; i <= 5; ++i) {
                        QVERIFY(rows.next());
                        QCOMPARE(rows.integer(0), i);
                    }
                    // While the reader is open, the server holds one cursor for it.
                    QCOMPARE(openCursors(*db), db->isServer() ? 1 : 0);
                }
                // Destroyed midway, the reader frees its cursor and neither ends nor begins a
                // transaction.
                QCOMPARE(openCursors(*db), 0);
                QCOMPARE(db->inTransaction(), inTransaction);
                db->exec(QStringLiteral("update T_N set CODE = 'x' where ID = 1"));
                // In the second pass this commit also keeps row 50.
                db->commit();
                QCOMPARE(rowsOf(*db, QStringLiteral("select CODE from T_N where ID = 1"), {}).last(),
                         QStringLiteral("x"));
            }
            // Row 50 was committed with the update of the second pass.
            QCOMPARE(rowsOf(*db, QStringLiteral("select LABEL from T_R where ID = 50"), {}).last(),
                     QStringLiteral("left"));
            db->exec(QStringLiteral("delete from T_R where ID = 50"));
            db->commit();
            dropNumbers(*db);
        }
    }

    // A row that fails far into the rows (a code that is no number) fails the reader where it is
    // met, past the rows read before it; the unit of work rolls back what it wrote, and the
    // connection goes on.
    void anErrorInTheMiddleOfTheRowsIsRaised()
    {
        REQUIRE_TEST_SERVER();
        const int good = 2 * ServerRows::kBlockRows + 10;
        for (HisConnection *db : {&m_embedded->db(), m_serverDb.get()}) {
            // Numbers 1 to good, then row good + 1 with CODE 'x'.
            makeNumbers(*db, good, QStringLiteral("x"));
            int read = 0;
            try {
                UnitOfWork unit(db);
                db->exec(QStringLiteral("insert into T_R(ID,LABEL) values(60,'undone')"));
                // no order: the rows come as the table holds them, the failing one last
                HisConnection::Reader rows(*db, QStringLiteral("select ID from T_N where CODE > 0"));
                // CODE > 0 reads each code as a number, which 'x' fails.
                while (rows.next())
                    ++read;
                unit.commit();
                QFAIL("a reader gave no error for a row that fails");
            } catch (const DbError &e) {
                // the code that is no number, in the engine's words
                QVERIFY2(e.message().contains(QLatin1String("ORA-01722")) ||
                             e.message().contains(QLatin1String("\"x\"")),
                         qPrintable(e.message()));
            }
            // The error came after at least two blocks had been read and before more than the good
            // rows.
            QVERIFY2(read >= 2 * ServerRows::kBlockRows, qPrintable(QString::number(read)));
            QVERIFY(read <= good);
            // No transaction is left, the insert of row 60 is gone, and T_N still holds all good +
            // 1 rows that makeNumbers committed.
            QVERIFY(!db->inTransaction());
            QCOMPARE(openCursors(*db), 0);
            QCOMPARE(rowsOf(*db, QStringLiteral("select count(*) N from T_R where ID = 60"), {}).last(),
                     QStringLiteral("0"));
            QCOMPARE(rowsOf(*db, QStringLiteral("select count(*) N from T_N"), {}).last(),
                     QString::number(good + 1));
            dropNumbers(*db);
        }
    }
};

// QTEST_GUILESS_MAIN builds main() on a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBothEngines)
#include "tst_bothengines.moc"
