// Statements of the hospital's dialect run through the connection (and so the translator) on a
// small fixture: judged by the rows they return and the rows they change.
#include "HisConnection.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SequenceStore.h"
#include "SqlTranslator.h"
#include "TestDatabase.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <sqlite3.h>
#include <thread>

namespace {

// Only the columns the statements below use; number columns NUMERIC, texts TEXT.
const char *const fixtureScript = R"(
CREATE TABLE XT_BBMC00(BBXH00 NUMERIC, BBMC00 TEXT, BBLX00 TEXT, BBMB00 BLOB, MBMC00 TEXT, SJLY00 TEXT, XSSJY0 TEXT,
  PXZD00 TEXT, QSHS00 NUMERIC, QSLS00 NUMERIC, SYBZ00 TEXT, QSBT00 TEXT, XSLS00 NUMERIC);
CREATE TABLE XT_YYXT00(XTDM00 TEXT, XTMC00 TEXT);
CREATE TABLE XT_XTMK00(BBXH00 NUMERIC, XTDM00 TEXT);
INSERT INTO XT_BBMC00(BBXH00, BBMC00) VALUES(1,'R1'),(2,'R2'),(3,'R3'),(4,'R4');
INSERT INTO XT_XTMK00 VALUES(1,'6'),(2,'7'),(4,'9');
INSERT INTO XT_YYXT00 VALUES('6','S6'),('7','S7');

CREATE TABLE BM_YGBM00(YGBH00 NUMERIC, ZWXM00 TEXT, XKH000 TEXT, CZBZ00 TEXT, YHKL00 TEXT, MMQRRQ TEXT);
INSERT INTO BM_YGBM00 VALUES(101,'张三','a01','1','k1','20240101'),(102,'李四','b02','1','k2',NULL);
CREATE TABLE IC_YHXX00(YGBH00 NUMERIC, ICKMM0 TEXT, ZT0000 TEXT);
INSERT INTO IC_YHXX00 VALUES(101,'m1','1'),(101,'m2','1');
CREATE TABLE BM_BMBM00(BMBH00 NUMERIC, BMMC00 TEXT, BH0000 TEXT, PYSM00 TEXT, WBSM00 TEXT);
INSERT INTO BM_BMBM00 VALUES(10,'设备科','003','sbk','ytu'),(11,'内科','001','nk','mt'),
  (12,'外科','002','wk','qt'),(13,'放射科',NULL,'fsk','yt'),(14,'口腔科','004','kqk','kt');
CREATE TABLE BM_RCKLX0(RCLXID NUMERIC, RCLXMC TEXT);
INSERT INTO BM_RCKLX0 VALUES(1,'采购入库');
CREATE TABLE BM_CJ0000(CJID00 NUMERIC, CJMC00 TEXT);
INSERT INTO BM_CJ0000 VALUES(7,'甲厂'),(8,'乙厂');
CREATE TABLE SB_RCK000(RCKID0 NUMERIC, RCKDH0 TEXT, LXID00 NUMERIC, DJLX00 TEXT, BGY000 NUMERIC, CKBH00 NUMERIC,
  CBR000 NUMERIC, YSR000 NUMERIC, SHR000 NUMERIC, JDBZ00 TEXT, CJID00 NUMERIC, DJRQ00 TEXT);
INSERT INTO SB_RCK000 VALUES(1,'D1',1,'1',999,10,101,NULL,101,'1',7,'20240105'),
  (2,'D1',1,'1',101,10,102,101,NULL,'0',7,'20240105'),(3,'D1',1,'1',NULL,10,101,NULL,NULL,'0',8,'20240105');
CREATE TABLE SB_RCKMX0(RCMXID NUMERIC, RCKID0 NUMERIC, CJID00 NUMERIC, FPH000 TEXT, SCCJID NUMERIC);
INSERT INTO SB_RCKMX0 VALUES(1,1,7,'F1',5),(2,3,8,'F1',NULL),(3,1,NULL,'F2',NULL);
CREATE TABLE SB_RCKFJ0(FJMXID NUMERIC, RCMXID NUMERIC, SBID00 NUMERIC, FJSBMC TEXT, GG0000 TEXT, XH0000 TEXT,
  DJSL00 NUMERIC, SL0000 NUMERIC, JLDW00 TEXT, DJ0000 NUMERIC, ZJE000 NUMERIC, CXBZ00 TEXT, CXFJID NUMERIC);
INSERT INTO SB_RCKFJ0(FJMXID, RCMXID) VALUES(1,1),(2,3),(3,77);

CREATE TABLE SB_DA0000(DAXXID NUMERIC, DAH000 TEXT, DABH00 TEXT, SBID00 NUMERIC, SBMC00 TEXT, GG0000 TEXT, XH0000 TEXT,
  JLDW00 TEXT, SYNX00 NUMERIC, YZ0000 NUMERIC, YZJL00 NUMERIC, JCZL00 NUMERIC, JZ0000 NUMERIC, SL0000 NUMERIC,
  QYRQ00 TEXT, CCRQ00 TEXT, RZRQ00 TEXT, XBJE00 NUMERIC, ZCJE00 NUMERIC, QTJFJE NUMERIC, SFYX00 TEXT, CKBH00 NUMERIC,
  CFDD00 NUMERIC, SSBM00 NUMERIC, BGR000 NUMERIC, CGR000 NUMERIC, YSR000 NUMERIC, CJID00 NUMERIC, GHDWID NUMERIC,
  SYZT00 TEXT, RCKID0 NUMERIC, RCMXID NUMERIC, JDLB00 NUMERIC, CGFS00 NUMERIC, WHQK00 NUMERIC, KSSYSL NUMERIC,
  DJ0000 NUMERIC, SHJSZJ TEXT, BFRQ00 TEXT, JDBZ00 TEXT);
INSERT INTO SB_DA0000(DAXXID, DAH000, SBID00, SBMC00, YZ0000, YZJL00, JCZL00, JZ0000, SL0000, QYRQ00, SFYX00, CKBH00,
  CFDD00, SSBM00, BGR000, CGR000, YSR000, CJID00, GHDWID, SYZT00, RCKID0, RCMXID, JDLB00, CGFS00, WHQK00) VALUES
  (1,'K001',1,'监护仪',5,3,5,NULL,1,'20240110','Y',1,10,11,NULL,NULL,999,NULL,8,'2',1,1,1,NULL,2),
  (2,'K002',4,'呼吸机',8,3,5,NULL,1,'20240110','Y',1,10,11,101,NULL,NULL,5,7,'2',NULL,NULL,NULL,NULL,NULL),
  (7,'K007',1,'监护仪',1,0,0,NULL,1,'20240110','Y',1,10,11,NULL,NULL,NULL,NULL,NULL,'2',NULL,NULL,NULL,NULL,NULL),
  (7,'K007',1,'监护仪',1,0,0,NULL,1,'20240110','Y',1,10,11,NULL,NULL,NULL,NULL,NULL,'2',NULL,NULL,NULL,NULL,NULL);
INSERT INTO SB_DA0000(DAXXID, DAH000, SBID00, SBMC00, YZ0000, QYRQ00, RZRQ00, SFYX00, CKBH00, SYZT00, RCMXID, CGFS00,
  SHJSZJ) VALUES(20,'K020',1,'监护仪',10,'20240110','20240105','Y',2,'2',1,1,'1'),
  (21,'K021',4,'呼吸机',7,NULL,'20240101','Y',2,'1',NULL,1,'1');
CREATE TABLE BM_SBBM00(SBID00 NUMERIC, SBBH00 TEXT, SBMC00 TEXT, SBLBID NUMERIC, TJLBID NUMERIC, SFYX00 TEXT,
  CKBH00 NUMERIC, FLAG00 TEXT, GJBM00 TEXT);
INSERT INTO BM_SBBM00 VALUES(1,'002','监护仪',1,99,'Y',1,NULL,'g1'),(2,'005','超声',98,1,'Y',1,'0','g2'),
  (3,'006','旧设备',2,1,'Y',1,'0','g3'),(4,'001','呼吸机',1,1,'Y',NULL,'0','g4');
CREATE TABLE BM_SBLB00(SBLBID NUMERIC, SBLBMC TEXT, SFYX00 TEXT, SBLBBH TEXT);
INSERT INTO BM_SBLB00 VALUES(1,'医疗设备','Y','01'),(2,'停用类','N','02');
CREATE TABLE BM_SBTJLB(TJLBID NUMERIC, TJLBMC TEXT);
INSERT INTO BM_SBTJLB VALUES(1,'台式');
CREATE TABLE SB_SYKS00(DAXXID NUMERIC, BMBH00 NUMERIC, SYZT00 TEXT, FTJE00 NUMERIC, SYBFB0 NUMERIC);
INSERT INTO SB_SYKS00 VALUES(1,10,'Y',4,50),(1,11,'N',1,50),(20,10,'Y',10,100),(21,11,'N',7,100);
CREATE TABLE BM_ZDZH00(ZDID00 NUMERIC, ZDMC00 TEXT);
INSERT INTO BM_ZDZH00 VALUES(1,'E1');
CREATE TABLE BM_CGFS00(CGFS00 NUMERIC, CGFSMC TEXT);
INSERT INTO BM_CGFS00 VALUES(1,'招标');
CREATE TABLE BM_WHQK00(WHQK00 NUMERIC, WHQKMC TEXT);
INSERT INTO BM_WHQK00 VALUES(2,'良好');
CREATE TABLE BM_SYZT00(SYZT00 TEXT, SYZTMC TEXT);
INSERT INTO BM_SYZT00 VALUES('2','在用');
CREATE TABLE VW_BM_SBSCCJ(CJID00 NUMERIC, SCCJZW TEXT);
INSERT INTO VW_BM_SBSCCJ VALUES(5,'某厂');
CREATE TABLE BM_SBSCCJ(CJID00 NUMERIC, SCCJZW TEXT);
INSERT INTO BM_SBSCCJ VALUES(5,'某厂');
CREATE TABLE SB_DAFJ00(DAXXID NUMERIC, SBID00 NUMERIC, SBMC00 TEXT, GG0000 TEXT, XH0000 TEXT, SL0000 NUMERIC,
  JLDW00 TEXT, DJ0000 NUMERIC, ZJE000 NUMERIC, FJMXID NUMERIC);
INSERT INTO SB_DAFJ00 VALUES(2,1,'电池','a','b',2,'个',3,6,1),(2,1,'导线','a','b',1,'根',1,1,2),(2,1,'探头','a','b',3,'个',5,15,3);
CREATE TABLE SB_KCPDMX(PDMXID NUMERIC, KCPDID NUMERIC, DAH000 TEXT);
INSERT INTO SB_KCPDMX VALUES(1,-1,'K001'),(2,-1,'K002'),(3,5,'K001');
CREATE TABLE BM_SBTJ00_TEMP(ID0000 NUMERIC, MC0000 TEXT, CZRQ00 TEXT, XM0007 NUMERIC, XM0008 NUMERIC, XM0009 NUMERIC,
  BZ0000 TEXT);
INSERT INTO BM_SBTJ00_TEMP VALUES(1,'本月合计','20240131',2,999,999,'b'),(1,'甲','20240105',1,10,1,'a'),
  (2,'乙','20240101',1,10,1,'a');
CREATE TABLE SB_GDZCZJ(DAXXID NUMERIC, TQNF00 NUMERIC, TQYF00 NUMERIC, BYZJE0 NUMERIC, BYBTJE NUMERIC, TQYZ00 NUMERIC,
  LJZJJE NUMERIC, ZJHJZ0 NUMERIC);
INSERT INTO SB_GDZCZJ VALUES(1,2024,11,1,0,5,2,3),(1,2024,3,1,0,5,1,4);
CREATE TABLE vw_SB_DAPD00(ZFBZ00 NUMERIC, DAXXID NUMERIC, DAH000 TEXT, SBID00 NUMERIC, SBBH00 TEXT, SBMC00 TEXT,
  JLDW00 TEXT, GG0000 TEXT, XH0000 TEXT, YZ0000 NUMERIC, SL0000 NUMERIC, CFDD00 NUMERIC, BMMC00 TEXT);
INSERT INTO vw_SB_DAPD00(ZFBZ00, DAXXID, SBMC00, CFDD00) VALUES(1,30,'c',10),(1,10,'a',10),(2,15,'x',10),(1,20,'b',10);
CREATE TABLE SB_SBYJTJ(CZRQ00 TEXT);
INSERT INTO SB_SBYJTJ VALUES('202401'),('202401'),('202401');
CREATE TABLE XT_DBMS00(DBBB00 TEXT);
INSERT INTO XT_DBMS00 VALUES('1.0'),('2.0');
CREATE TABLE XT_XTLJ00(IP0000 TEXT, XTDM00 TEXT, PROGRAM TEXT, SID000 NUMERIC, SERIAL NUMERIC, LJRQ00 TEXT,
  LJSJ00 TEXT, BZ0000 TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 502)
  INSERT INTO XT_XTLJ00(IP0000, LJRQ00) SELECT 'old', '20000101' FROM n;
CREATE TABLE BM_CKBM00(CKBH00 NUMERIC, CKMC00 TEXT, ZT0000 TEXT, BMBH00 NUMERIC, FLAG00 TEXT, JQBH00 TEXT);
INSERT INTO BM_CKBM00 VALUES(1,'一号','1',10,'x','m1'),(2,'二号',NULL,10,'x','m2'),(3,'三号','2',10,'x','m3'),
  (4,'四号','3',10,NULL,'m4');
CREATE TABLE XT_YHCS00(YGBH00 NUMERIC, NAME00 TEXT, VALUE0 TEXT);
INSERT INTO XT_YHCS00 VALUES(101,'SYSTEMSKIN','blue'),(101,'OTHER','x'),(102,'SYSTEMSKIN','red');
CREATE TABLE XT_YHXXRZ(ID0000 NUMERIC, XH0000 NUMERIC, XTDM00 TEXT, JSKSBH NUMERIC, JSYGBH NUMERIC, JSRQ00 TEXT,
  JSSJ00 TEXT);
CREATE TABLE vm_SB_BFMX00(BFDH00 TEXT, CKBH00 NUMERIC);
INSERT INTO vm_SB_BFMX00 VALUES('',1),('B1',1);
CREATE TABLE sb_BMLB00(BH0000 NUMERIC, LBBH00 TEXT, LBMC00 TEXT, SFYX00 TEXT, PYSM00 TEXT, WBSM00 TEXT);
INSERT INTO sb_BMLB00 VALUES(2,'02','乙类','Y','yl','nd'),(1,'01','甲类','Y','jl','ld'),(3,'03','丙类','N','bl','gd');
CREATE TABLE sb_bmflb0(bmbh00 NUMERIC, bmmc00 TEXT, BH0000 TEXT, BMLBMC TEXT);
INSERT INTO sb_bmflb0 VALUES(1,'x','1','y');
CREATE TABLE SB_SBXMDY(LSH000 NUMERIC, KSBH00 NUMERIC, ZLXMID NUMERIC, ZLXMJC TEXT, BL0000 NUMERIC);
INSERT INTO SB_SBXMDY VALUES(1,10,5,'CT',0.3),(2,10,5,'CT',0.6),(3,10,5,'CT',0.1),(4,10,6,'MR',0.5),
  (5,10,6,'MR',0.4);
)";

} // namespace

// Each slot works on its own fixture database: init() builds it before every slot and before every
// row of a data-driven slot, and cleanup() rolls it back and drops it, so one case's writes never
// reach another. The data-driven slots share one shape: a _data function fills the five columns
// that addCaseColumns() declares, and the slot itself only calls runCase().
class TestSqlTranslator : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created by init() and destroyed by cleanup(). The helpers below dereference it, so they may
    // be called only from inside a test slot, while a fixture database is open.
    std::unique_ptr<HisConnection> m_db;

    // Every row of a query over the named columns, as "v1|v2|..."; NULL reads "NULL".
    QStringList rows(const QString &sql, const QVariantHash &params, const QStringList &columns)
    {
        // Each call builds a fresh Query over the current connection, so the helpers keep no
        // cursor or parameters from one call to the next.
        Query q(m_db.get());
        q.SetSQL(sql);
        // The keys go to setParam exactly as the case spells them, matching the :names in its
        // statement, such as lvDAXXID. exec() below upper-cases its keys instead, as the
        // connection requires.
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            q.setParam(it.key(), it.value());
        // Open runs the translated statement. A refusal by the translator or an error from the
        // engine arrives as DbError, which runCase turns into a failure that carries the message.
        q.Open();
        QStringList out;
        // Walks every row from First until Eof. The columns are read by name, so a list may name
        // computed aliases such as JDBZMC or CBRXM0 as well as plain table columns.
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList values;
            for (const QString &c : columns) {
                const Field f = q.FieldByName(c);
                // NULL is spelled out so that it differs from an empty text in the compared lists.
                // Since '' reads as NULL in this dialect, an empty text rarely comes back at all.
                values << (f.IsNull() ? QStringLiteral("NULL") : f.AsString());
            }
            // For example, report 3 of the first outer-join case has no module row and so no
            // system: over the columns BBXH00 and XTMC00 it reads "3|NULL".
            out << values.join(QLatin1Char('|'));
        }
        // The rows keep the engine's order; runCase sorts both lists when the case does not order
        // its rows.
        return out;
    }

    // Reads one scalar: column 0 of the row the query stands on once Open has run. The callers use
    // it for counts, NEXTVAL and single-row lookups, where that row is the only one.
    QString value(const QString &sql, const QVariantHash &params = {})
    {
        Query q(m_db.get());
        q.SetSQL(sql);
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        // Same NULL spelling as rows(), so a count over no rows reads "0" while a missing value
        // reads "NULL".
        return q.Fields(0).IsNull() ? QStringLiteral("NULL") : q.Fields(0).AsString();
    }

    // The connection takes parameter names in upper case.
    int exec(const QString &sql, const QVariantHash &params = {})
    {
        // A second hash is built because the keys of a QVariantHash cannot be renamed in place. If
        // two keys differ only in case, the one met later in iteration overwrites the other.
        QVariantHash upper;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            upper.insert(it.key().toUpper(), it.value());
        // Returns the count of rows the statement changed, which the tests compare, for example
        // 500 for the purge that ROWNUM limits.
        return m_db->exec(sql, upper);
    }

    // Data-driven cases: a statement the windows send, its binds, the columns read, the rows expected.
    static void addCaseColumns()
    {
        // These names are the ones runCase fetches. Every _data function that calls this must
        // stream exactly five values per row, in this order and of these types.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantHash>("params");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("expected");
        // When false, runCase sorts both lists before comparing, so the engine may return the rows
        // in any order.
        QTest::addColumn<bool>("ordered"); // the statement orders its rows
    }

    // Shared body of the data-driven slots: it runs the current row of the active _data table and
    // compares text lines built by rows().
    void runCase()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantHash, params);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, expected);
        QFETCH(bool, ordered);
        QStringList got;
        // A DbError is caught here so that the failure shows the translator's or the engine's own
        // message for the case.
        try {
            got = rows(sql, params, columns);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        // Sorting the lines makes the comparison ignore order only; duplicates still count, so two
        // equal rows must come back twice.
        if (!ordered) {
            got.sort();
            expected.sort();
        }
        // On a mismatch QCOMPARE reports the differing lists, with their sizes when those differ.
        QCOMPARE(got, expected);
    }

private slots:
    // QtTest runs this before every slot and before every row of a data-driven slot, so each case
    // starts from the committed fixture and nothing else.
    void init()
    {
        // m_dir lives as long as the test object; if the temporary directory could not be made,
        // the slot stops here before any file is opened.
        QVERIFY(m_dir.isValid());
        m_db = std::make_unique<HisConnection>();
        // The current millisecond in the file name gives each test its own database file inside
        // the shared directory, so a later test does not reopen the file an earlier one wrote.
        m_db->open(QDir(m_dir.path())
                       .filePath(QStringLiteral("t%1.sqlite").arg(QDateTime::currentMSecsSinceEpoch())));
        try {
            // The fixture runs as one script. Among its statements a recursive WITH writes 502
            // 'old' rows dated 20000101 into XT_XTLJ00, which the purge test needs.
            m_db->execScript(QString::fromUtf8(fixtureScript));
            // The commit makes the fixture part of the file, so the "RollBack" statements the
            // tests execute, and the rollback in cleanup(), undo only the test's own writes and
            // never the fixture.
            m_db->commit();
        } catch (const DbError &e) {
            // QFAIL in init() skips the slot: with a broken fixture every row comparison would be
            // meaningless.
            QFAIL(qPrintable(e.message()));
        }
    }

    // Runs after every slot and every data row, whether the case passed or failed.
    void cleanup()
    {
        // m_db is null when init() stopped at its first check; otherwise any uncommitted writes
        // are rolled back before the connection is dropped.
        if (m_db)
            m_db->rollback();
        // Destroying the connection closes its file; the next init() opens a new one, so no state
        // carries over.
        m_db.reset();
    }

    // --- (+) outer joins: every shape the windows use ---

    void outerJoins_data()
    {
        // Trace of the first row: report 1 finds module code '6' and system S6 and passes the
        // filter; report 2 finds '7' whose S7 fails it and is dropped; report 3 has no module row
        // and report 4 has code '9' with no system, so both keep XTMC00 NULL and pass "is null".
        addCaseColumns();
        // Chain t1 -> t3 -> t2; "or t2.XTMC00 is null" keeps reports of no system or an unknown one.
        QTest::newRow("chain: reports of a system")
            << QStringLiteral(
                   "Select t1.BBXH00,BBMC00,BBLX00,BBMB00,MBMC00,SJLY00,XSSJY0,PXZD00,QSHS00,QSLS00,SYBZ00,"
                   "QSBT00,XSLS00,T2.XTDM00,XTMC00 From XT_BBMC00 t1,XT_YYXT00 t2,XT_XTMK00 t3  Where "
                   "t1.BBXH00=t3.BBXH00(+) and t2.XTDM00(+)=t3.XTDM00 and  (t2.XTMC00=:system_name or "
                   "t2.XTMC00 is null)")
            << QVariantHash{{QStringLiteral("system_name"), QStringLiteral("S6")}}
            << QStringList{QStringLiteral("BBXH00"), QStringLiteral("XTMC00")}
            << QStringList{QStringLiteral("1|S6"), QStringLiteral("3|NULL"), QStringLiteral("4|NULL")}
            << false;
        // Without "or t2.XTMC00 is null" the filter on the outer-joined t2 also discards the rows
        // that t2 extends with NULL, so only report 1 remains; reports 3 and 4 must not survive
        // with NULL here.
        QTest::newRow("chain: reports of a system, filtered")
            << QStringLiteral(
                   "Select t1.BBXH00,BBMC00,BBLX00,BBMB00,MBMC00,SJLY00,XSSJY0,PXZD00,QSHS00,QSLS00,SYBZ00,"
                   "QSBT00,XSLS00,T2.XTDM00,XTMC00 From XT_BBMC00 t1,XT_YYXT00 t2,XT_XTMK00 t3  Where "
                   "t1.BBXH00=t3.BBXH00(+) and t2.XTDM00(+)=t3.XTDM00 and  (t2.XTMC00=:system_name)")
            << QVariantHash{{QStringLiteral("system_name"), QStringLiteral("S6")}}
            << QStringList{QStringLiteral("BBXH00"), QStringLiteral("XTMC00")}
            << QStringList{QStringLiteral("1|S6")} << false;
        // One table under three aliases, lookups that find nothing, (+) inside a correlated EXISTS.
        QTest::newRow("one table under three aliases, EXISTS: receipt search")
            << QStringLiteral(
                   "select F.RCLXMC,E.BMMC00,B.ZWXM00 CBRXM0,C.ZWXM00 BGRXM0,D.ZWXM00 YSRXM0,"
                   "DECODE(A.JDBZ00,'1','已审核','未审核') JDBZMC,A.*   from  SB_RCK000 A,BM_YGBM00 "
                   "B,BM_YGBM00 "
                   "C,BM_YGBM00 D,BM_BMBM00 E,BM_RCKLX0 F  where A.CBR000 = B.YGBH00(+)  and A.BGY000 = "
                   "C.YGBH00(+)  and A.YSR000 = D.YGBH00(+)  and A.CKBH00 = E.BMBH00    and A.LXID00 = "
                   "F.RCLXID "
                   " and A.DJLX00 = '1'  and  A.RCKDH0 = :doc_no  and  B.ZWXM00 = :buyer and  exists ( "
                   "select "
                   "1  from SB_RCKMX0 X,BM_CJ0000 Y  where X.RCKID0 = A.RCKID0 and X.CJID00 = Y.CJID00(+)  "
                   "and "
                   " Y.CJMC00 = :supplier and  X.FPH000 = :invoice_no )")
            << QVariantHash{{QStringLiteral("doc_no"), QStringLiteral("D1")},
                            {QStringLiteral("buyer"), QStringLiteral("张三")},
                            {QStringLiteral("supplier"), QStringLiteral("甲厂")},
                            {QStringLiteral("invoice_no"), QStringLiteral("F1")}}
            << QStringList{QStringLiteral("RCKID0"), QStringLiteral("RCLXMC"), QStringLiteral("BMMC00"),
                           QStringLiteral("CBRXM0"), QStringLiteral("BGRXM0"), QStringLiteral("YSRXM0"),
                           QStringLiteral("JDBZMC")}
            << QStringList{QStringLiteral("1|采购入库|设备科|张三|NULL|NULL|已审核")} << false;
        // A -> G -> B where "G.SYZT00='Y'" without (+) makes G inner; A -> C, A -> F; decimal division.
        QTest::newRow("chain made inner by a filter: asset ledger")
            << QStringLiteral(
                   "select H.BMMC00 CFDDMC,E.SBLBMC,C.ZWXM00,B.BMMC00, A.YZ0000*A.YZJL00/100 YZJJE0,F.CJMC00,"
                   "A.JCZL00*A.YZ0000/100 JCZJE0,A.DAXXID,A.DAH000,A.DABH00,A.SBMC00,A.GG0000,A.CFDD00,"
                   "A.XH0000,A.JLDW00,A.SYNX00,nvl(G.FTJE00,A.YZ0000) YZ0000,A.QYRQ00,"
                   "nvl(A.JZ0000,G.FTJE00)*G.SYBFB0/100 jz0000,A.YZJL00,A.CCRQ00,A.XBJE00,A.ZCJE00,A.QTJFJE,"
                   "A.SL0000   from  SB_DA0000 A,BM_BMBM00 B,BM_YGBM00 C,BM_SBBM00 D,BM_SBLB00 E,BM_CJ0000 F,"
                   "BM_BMBM00 H,SB_SYKS00 G  where A.DAXXID=G.DAXXID(+) AND G.BMBH00 = B.BMBH00(+)  and "
                   "A.BGR000 = C.YGBH00(+) and A.SBID00 = D.SBID00  and D.SBLBID = E.SBLBID  and  A.CFDD00 = "
                   "H.BMBH00 and A.SFYX00='Y' and A.CJID00 = F.CJID00(+) and G.SYZT00='Y'  and "
                   "A.CKBH00=:dept  "
                   " and A.QYRQ00 >= :date1   and A.QYRQ00 <= :date2 and  B.BMMC00 = :dept_name and  "
                   "A.SBMC00 = :asset_name")
            << QVariantHash{{QStringLiteral("dept"), 1},
                            {QStringLiteral("date1"), QStringLiteral("20240101")},
                            {QStringLiteral("date2"), QStringLiteral("20241231")},
                            {QStringLiteral("dept_name"), QStringLiteral("设备科")},
                            {QStringLiteral("asset_name"), QStringLiteral("监护仪")}}
            << QStringList{QStringLiteral("DAXXID"), QStringLiteral("CFDDMC"), QStringLiteral("SBLBMC"),
                           QStringLiteral("ZWXM00"), QStringLiteral("BMMC00"), QStringLiteral("YZJJE0"),
                           QStringLiteral("JCZJE0"), QStringLiteral("CJMC00"), QStringLiteral("YZ0000"),
                           QStringLiteral("JZ0000")}
            << QStringList{QStringLiteral("1|设备科|医疗设备|NULL|设备科|0.15|0.25|NULL|4|2")} << false;
        // A -> h -> i among inner joins of eight tables, in both members of a UNION ALL.
        QTest::newRow("chain among eight tables: asset query")
            << QStringLiteral(
                   "select * from  ( select i.sccjzw, E.bmbh00,C.SBLBBH,B.SBBH00,E.BMMC00,B.TJLBID,C.SBLBMC,"
                   "DECODE(A.SFYX00,'N','报废',F.SYZTMC) SYZTMC,DECODE(A.JDBZ00,'2','直接建档','库存建档') "
                   "JDBZMC,"
                   "A.*,G.FTJE00,B.GJBM00  from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,bm_bmbm00 E,BM_SYZT00 F,"
                   "SB_SYKS00 G,sb_rckmx0 h,bm_sbsccj i   where A.sbid00 = B.sbid00 AND h.rcmxid(+)=a.rcmxid "
                   "AND "
                   "h.sccjid=i.cjid00(+) and B.SBLBID = C.SBLBID and A.SYZT00 = F.SYZT00(+)  and "
                   "A.DAXXID=G.daxxid and G.BMBH00=E.BMBH00 and G.syzt00='Y'  and A.SHJSZJ=1 and A.CKBH00= "
                   ":dept "
                   "and nvl(BFRQ00,'19000101') <=:qdate and QYRQ00<= :qdate and A.cgfs00=:cgfs and "
                   "A.SFYX00='Y' and A.SYZT00=:status union all  select i.sccjzw, E.bmbh00,C.SBLBBH,B.SBBH00,"
                   "E.BMMC00,B.TJLBID,C.SBLBMC,'未使用' SYZTMC,DECODE(A.JDBZ00,'2','直接建档','库存建档') "
                   "JDBZMC,"
                   "A.*,A.YZ0000 FTJE00,B.GJBM00  from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,bm_bmbm00 E,"
                   "sb_rckmx0 h,bm_sbsccj i    where A.sbid00 = B.sbid00 AND h.rcmxid(+)=a.rcmxid AND "
                   "h.sccjid=i.cjid00(+) and B.SBLBID = C.SBLBID  and A.CKBH00=E.BMBH00(+) and Not exists "
                   "(select 1 from sb_syks00 where daxxid=a.daxxid and syzt00='Y')  and A.SHJSZJ=1 and "
                   "A.CKBH00= :dept and A.cgfs00=:cgfs and nvl(BFRQ00,'19000101') <=:qdate and RZRQ00<= "
                   ":qdate "
                   "and A.SFYX00='Y' and (1=:status_no or 9=:status_no)) x where 1=1  and  trim(x.SBLBMC) = "
                   "trim(:category) and  x.YZ0000 >=:yz_from order by bmbh00,SBLBBH,SBBH00,DAH000")
            << QVariantHash{{QStringLiteral("dept"), 2},
                            {QStringLiteral("qdate"), QStringLiteral("20241231")},
                            {QStringLiteral("cgfs"), 1},
                            {QStringLiteral("status"), QStringLiteral("2")},
                            {QStringLiteral("status_no"), 1},
                            {QStringLiteral("category"), QStringLiteral("医疗设备")},
                            {QStringLiteral("yz_from"), 0}}
            << QStringList{QStringLiteral("DAH000"), QStringLiteral("SCCJZW"), QStringLiteral("BMBH00"),
                           QStringLiteral("SYZTMC"), QStringLiteral("FTJE00")}
            << QStringList{QStringLiteral("K020|某厂|10|在用|10"), QStringLiteral("K021|NULL|NULL|未使用|7")}
            << true;
        // B -> C and B -> D where B is inner-joined to A; A -> E, F, G.
        QTest::newRow("from a non-driving table: asset card")
            << QStringLiteral(
                   "select  E.ZDMC00,C.SBLBMC,D.TJLBMC,F.CGFSMC,G.WHQKMC, A.* ,(select sccjid from sb_rckmx0 "
                   "where rcmxid = a.rcmxid) sccjid from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,bm_sbtjlb D,"
                   "BM_ZDZH00 E,BM_CGFS00 F,BM_WHQK00 G where  A.sbid00 = B.sbid00  and  B.SBLBID = "
                   "C.SBLBID(+)  and  B.TJLBID = D.TJLBID(+)    and  A.JDLB00 = E.ZDID00(+)  and  A.DAXXID "
                   "=:lvDAXXID  and  A.CGFS00 = F.CGFS00(+)  and A.WHQK00 = G.WHQK00(+)")
            << QVariantHash{{QStringLiteral("lvDAXXID"), 1}}
            << QStringList{QStringLiteral("ZDMC00"), QStringLiteral("SBLBMC"), QStringLiteral("TJLBMC"),
                           QStringLiteral("CGFSMC"), QStringLiteral("WHQKMC"), QStringLiteral("DAXXID"),
                           QStringLiteral("SCCJID")}
            << QStringList{QStringLiteral("E1|医疗设备|NULL|NULL|良好|1|5")} << false;
        // "B.SFYX00 = 'Y'" without (+) drops the rows without B; C stays outer.
        QTest::newRow("outer made inner by a filter: asset names")
            << QStringLiteral("select  B.SBLBID,B.SBLBMC,C.TJLBMC,A.*  from  BM_SBBM00 A,BM_SBLB00 "
                              "B,BM_SBTJLB C  where  "
                              "A.SBLBID = B.SBLBID(+)  and  B.SFYX00 = 'Y'  and  A.TJLBID = C.TJLBID(+)  and "
                              " A.SFYX00 = "
                              "'Y'  and  (A.CKBH00=:dept or nvl(A.CKBH00,0)=0)   and  "
                              "decode(a.FLAG00,NULL,'0',a.FLAG00)='0'  order by  B.SBLBID,A.SBBH00")
            << QVariantHash{{QStringLiteral("dept"), 1}}
            << QStringList{QStringLiteral("SBLBID"), QStringLiteral("SBLBMC"), QStringLiteral("TJLBMC"),
                           QStringLiteral("SBID00")}
            << QStringList{QStringLiteral("1|医疗设备|台式|4"), QStringLiteral("1|医疗设备|NULL|1")} << true;
        // a = b, then b -> c -> d.
        QTest::newRow("inner join, then a chain: stocktaking lines")
            << QStringLiteral(
                   "select '1' ZFBZ00,a.*,d.ZWXM00 shrxm0 ,0 YZ0000,' ' RZRQ00,' ' BZ0000,' ' SJSL00 from "
                   "SB_KCPDMX a ,sb_da0000 b,sb_rck000 c,BM_YGBM00 d where a.dah000=b.dah000 and "
                   "b.rckid0=c.rckid0(+) and d.ygbh00(+)=c.shr000 and  a.KCPDID<0")
            << QVariantHash{}
            << QStringList{QStringLiteral("PDMXID"), QStringLiteral("DAH000"), QStringLiteral("SHRXM0")}
            << QStringList{QStringLiteral("1|K001|张三"), QStringLiteral("2|K002|NULL")} << false;
        // (+) against the outer query's columns in scalar subqueries: the marker has nothing to keep.
        QTest::newRow("scalar subqueries: asset labels")
            << QStringLiteral(
                   "select  F.SYZTMC,E.BMMC00,C.SBLBMC,(select SCCJZW from VW_BM_SBSCCJ where "
                   "CJID00(+)=A.CJID00) CJMC00,(select ZWXM00 from BM_YGBM00 where YGBH00(+)=A.BGR000) "
                   "BGRXM0,"
                   "(select ZWXM00 from BM_YGBM00 where YGBH00(+)=A.CGR000) CGRXM0,(select ZWXM00 from "
                   "BM_YGBM00 where YGBH00(+)=A.YSR000) YSRXM0,(select BMMC00 from BM_BMBM00 where "
                   "BMBH00(+)=A.CFDD00) CFDDMC,A.*  from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,bm_bmbm00 E,"
                   "BM_SYZT00 F where A.sbid00 = B.sbid00  and  B.SBLBID = C.SBLBID and A.SYZT00 = "
                   "F.SYZT00(+) and A.SFYX00 = 'Y'  and  A.SSBM00 = E.BMBH00(+) and A.CKBH00 =:dept and "
                   "A.DAXXID in (:id1,:id2)")
            << QVariantHash{{QStringLiteral("dept"), 1},
                            {QStringLiteral("id1"), 1},
                            {QStringLiteral("id2"), 2}}
            << QStringList{QStringLiteral("DAXXID"), QStringLiteral("SYZTMC"), QStringLiteral("BMMC00"),
                           QStringLiteral("SBLBMC"), QStringLiteral("CJMC00"), QStringLiteral("BGRXM0"),
                           QStringLiteral("CGRXM0"), QStringLiteral("YSRXM0"), QStringLiteral("CFDDMC")}
            << QStringList{QStringLiteral("1|在用|内科|医疗设备|NULL|NULL|NULL|NULL|设备科"),
                           QStringLiteral("2|在用|内科|医疗设备|某厂|张三|NULL|NULL|设备科")}
            << false;
        // Trace: ID0000 1 has two rows, ordered by CZRQ00. '20240105' (甲) splits into 2024|01|05,
        // XM0008 10 finds 设备科 and XM0009 1 finds device 1 of category 医疗设备. '20240131' (本月合计)
        // takes DECODE's NULLs, and 999 finds neither a department nor a device, so every column
        // reads NULL.
        QTest::newRow("scalar subquery over two tables: ledger lines")
            << QStringLiteral(
                   "select  DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,1,4)) CZRQ03,"
                   "DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,5,2)) CZRQ01,"
                   "DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,7,2)) CZRQ02,A.*,(select "
                   "B.BMMC00 from BM_BMBM00 B where A.XM0008=B.BMBH00(+)) BMMC00, (select D.SBLBMC from "
                   "BM_SBBM00 C,BM_SBLB00 D where A.XM0009=C.SBID00(+) and C.SBLBID=D.SBLBID) SBLBMC  from "
                   "BM_SBTJ00_TEMP  A  where  ID0000 =:lvID0000  order by CZRQ00,XM0007,BZ0000")
            << QVariantHash{{QStringLiteral("lvID0000"), 1}}
            << QStringList{QStringLiteral("CZRQ03"), QStringLiteral("CZRQ01"), QStringLiteral("CZRQ02"),
                           QStringLiteral("BMMC00"), QStringLiteral("SBLBMC")}
            << QStringList{QStringLiteral("2024|01|05|设备科|医疗设备"),
                           QStringLiteral("NULL|NULL|NULL|NULL|NULL")}
            << true;
        // A -> B, A -> D; (+) in a scalar subquery against the outer-joined D; ROWNUM = 1 in scalar
        // subqueries.
        QTest::newRow("mixed: assets by department")
            << QStringLiteral(
                   "select C.BMMC00,B.ZWXM00,(select sum(SL0000) from SB_DAFJ00 where DAXXID=A.DAXXID) "
                   "FJSL00,"
                   "A.DAH000,A.SBMC00,A.GG0000,A.XH0000,A.RZRQ00,A.QYRQ00,A.YZ0000 , (select G.ZWXM00 from "
                   "BM_YGBM00 G where G.YGBH00(+)= D.SHR000) SHRXM0,  (select SCCJZW from BM_SBSCCJ where "
                   "CJID00=a.CJID00 and rownum=1) SCCJMC,(select CJMC00 from BM_CJ0000 where CJID00=a.GHDWID "
                   "and rownum=1) GHDWMC   from  SB_DA0000 A,BM_YGBM00 B,BM_BMBM00 C ,SB_RCK000 D  where "
                   "A.SFYX00='Y'and A.SSBM00 = C.BMBH00  and  A.BGR000 = B.YGBH00(+)  and "
                   "a.rckid0=d.rckid0(+) "
                   "and  QYRQ00 >= :date1 and  QYRQ00 <= :date2 and C.BMMC00  = :dept_name and A.YZ0000 >= "
                   ":yz_from and A.YZ0000 <= :yz_to and  exists (select 1  from BM_SBBM00 D,BM_SBLB00 E "
                   "where "
                   "D.SBID00 = A.SBID00 and D.SBLBID=E.SBLBID and E.SBLBMC =:category )  and A.SSBM00= :dept "
                   " "
                   "order by bmmc00,sbmc00,dah000")
            << QVariantHash{{QStringLiteral("date1"), QStringLiteral("20240101")},
                            {QStringLiteral("date2"), QStringLiteral("20241231")},
                            {QStringLiteral("dept_name"), QStringLiteral("内科")},
                            {QStringLiteral("yz_from"), 2},
                            {QStringLiteral("yz_to"), 100},
                            {QStringLiteral("category"), QStringLiteral("医疗设备")},
                            {QStringLiteral("dept"), 11}}
            << QStringList{QStringLiteral("DAH000"), QStringLiteral("ZWXM00"), QStringLiteral("FJSL00"),
                           QStringLiteral("SHRXM0"), QStringLiteral("SCCJMC"), QStringLiteral("GHDWMC")}
            << QStringList{QStringLiteral("K002|张三|6|NULL|某厂|甲厂"),
                           QStringLiteral("K001|NULL|NULL|张三|NULL|乙厂")}
            << true;
    }

    // Runs each row of outerJoins_data through runCase.
    void outerJoins() { runCase(); }

    // "SELECT *" keeps the tables' column order when a LEFT JOIN has to move a table.
    void outerJoinKeepsColumnOrder()
    {
        // m is the table the (+) keeps and c the table it may leave empty, so the LEFT JOIN has to
        // name m first; the slot checks that SELECT * still lists c's columns before m's.
        Query q(m_db.get());
        q.SetSQL(QStringLiteral(
            "select * from BM_CJ0000 c, SB_RCKMX0 m where c.CJID00(+) = m.CJID00 order by m.RCMXID"));
        q.Open();
        QCOMPARE(q.fieldNames().mid(0, 3),
                 (QStringList{QStringLiteral("CJID00"), QStringLiteral("CJMC00"), QStringLiteral("RCMXID")}));
        // All three lines of SB_RCKMX0 survive the outer join, including the one whose CJID00 is
        // NULL.
        QCOMPARE(q.RecordCount(), 3);
        // The first line in RCMXID order, with CJID00 7, finds the maker 甲厂.
        QCOMPARE(q.FieldByName(QStringLiteral("CJMC00")).AsString(), QStringLiteral("甲厂"));
        q.Last();
        // The last line, RCMXID 3, has no CJID00, so c is extended with NULL and CJMC00 reads
        // NULL.
        QVERIFY(q.FieldByName(QStringLiteral("CJMC00")).IsNull());
    }

    // --- ROWNUM: the five patterns ---

    void rownum_data()
    {
        // Each row streams the statement, its binds, the columns read, the expected lines and
        // whether the statement orders them.
        addCaseColumns();
        // The badge 'A01' matches 'a01' through UPPER. Employee 101 has two IC rows with ZT0000
        // '1', so without ROWNUM = 1 the case would return 101 twice.
        QTest::newRow("= 1 over a join: staff card login")
            << QStringLiteral("select b.ICKMM0 DLMM00,a.YHKL00,a.YGBH00 from BM_YGBM00 a,IC_YHXX00 b where "
                              "UPPER(a.XKH000)=:badge and b.ZT0000='1' and a.YGBH00=b.YGBH00 and "
                              "a.CZBZ00='1' and rownum=1")
            << QVariantHash{{QStringLiteral("badge"), QStringLiteral("A01")}}
            << QStringList{QStringLiteral("YGBH00")} << QStringList{QStringLiteral("101")} << false;
        // XT_DBMS00 holds '1.0' and '2.0'; the case expects the row the fixture inserted first.
        QTest::newRow("= 1 alone: database version")
            << QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 WHERE ROWNUM = 1") << QVariantHash{}
            << QStringList{QStringLiteral("DBBB00")} << QStringList{QStringLiteral("1.0")} << false;
        // ROWNUM limits the rows before the count.
        QTest::newRow("= 1 under an aggregate: month already counted")
            << QStringLiteral("select count(1) c1 from SB_SBYJTJ where CZRQ00=:month_key and rownum=1")
            << QVariantHash{{QStringLiteral("month_key"), QStringLiteral("202401")}}
            << QStringList{QStringLiteral("C1")} << QStringList{QStringLiteral("1")} << false;
        // No row has CZRQ00 '202402', so COUNT over no rows still gives one row, 0; the case above
        // matches three rows and expects 1.
        QTest::newRow("= 1 under an aggregate: month not counted")
            << QStringLiteral("select count(1) c1 from SB_SBYJTJ where CZRQ00=:month_key and rownum=1")
            << QVariantHash{{QStringLiteral("month_key"), QStringLiteral("202402")}}
            << QStringList{QStringLiteral("C1")} << QStringList{QStringLiteral("0")} << false;
        // The fixture has no v$session or dual table, so the connection supplies them; the
        // subquery's ROWNUM = 1 over dual must still lead to the one session row, whose STATUS
        // reads ACTIVE.
        QTest::newRow("= 1 in a subquery: own session")
            << QStringLiteral("select * from v$session a where AUDSID=(select userenv('SESSIONID') from dual "
                              "where rownum=1)")
            << QVariantHash{} << QStringList{QStringLiteral("STATUS")}
            << QStringList{QStringLiteral("ACTIVE")} << false;
        // The lookup wrapper: the first rows in the inner order, NULL codes last.
        QTest::newRow("lookup wrapper")
            << QStringLiteral(
                   "Select * from (select BMMC00,BH0000,PYSM00,WBSM00,BMBH00 from BM_BMBM00 where (BH0000 "
                   "like "
                   ":BM0000 or PYSM00 like :BM0000 or WBSM00 like :BM0000 ) Order By BH0000,PYSM00) where "
                   "Rownum<=:max_rows")
            << QVariantHash{{QStringLiteral("BM0000"), QStringLiteral("%k%")},
                            {QStringLiteral("max_rows"), 3}}
            << QStringList{QStringLiteral("BMBH00")}
            << QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("10")} << true;
        // Trace for '%k%': all five departments match through their codes; ordered by BH0000 they
        // run 001 (11), 002 (12), 003 (10), 004 (14), and 13 with a NULL code last. The limit '30'
        // arrives as a text and still acts as a number, returning all five, where the limit 3
        // above stops at 11, 12, 10.
        QTest::newRow("lookup wrapper reaching the NULL code")
            << QStringLiteral(
                   "Select * from (select BMMC00,BH0000,PYSM00,WBSM00,BMBH00 from BM_BMBM00 where (BH0000 "
                   "like "
                   ":BM0000 or PYSM00 like :BM0000 or WBSM00 like :BM0000 ) Order By BH0000,PYSM00) where "
                   "Rownum<=:max_rows")
            << QVariantHash{{QStringLiteral("BM0000"), QStringLiteral("%k%")},
                            {QStringLiteral("max_rows"), QStringLiteral("30")}}
            << QStringList{QStringLiteral("BMBH00")}
            << QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("10"),
                           QStringLiteral("14"), QStringLiteral("13")}
            << true;
        // Every name holds 科. The two-character names 内科 and 外科 have it at the earliest position,
        // so Instrb ranks them first and BMMC00 breaks their tie; the limit 2 keeps just those
        // two.
        QTest::newRow("lookup wrapper ordered by a function")
            << QStringLiteral("Select * from (select BMMC00,BH0000,PYSM00,WBSM00,BMBH00 from BM_BMBM00 where "
                              "(BMMC00 Like "
                              ":BM0000) Order By Instrb(BMMC00,:typed),BMMC00) where Rownum<=:max_rows")
            << QVariantHash{{QStringLiteral("BM0000"), QStringLiteral("%科%")},
                            {QStringLiteral("typed"), QStringLiteral("科")},
                            {QStringLiteral("max_rows"), 2}}
            << QStringList{QStringLiteral("BMMC00")}
            << QStringList{QStringLiteral("内科"), QStringLiteral("外科")} << true;
        // Numbers follow the ordered inner query; the other member of the UNION has none.
        QTest::newRow("numbering in the select list: stocktaking sheet")
            << QStringLiteral(
                   "select to_char(rownum) as PDXH00,ZFBZ00,DAXXID,DAH000,SBID00,SBBH00,SBMC00,JLDW00,GG0000,"
                   "XH0000,YZ0000,SL0000,CFDD00,BMMC00 from (select * from vw_SB_DAPD00 where zfbz00=1 and "
                   "CFDD00=:dept order by DAXXID) UNION ALL select null as "
                   "PDXH00,ZFBZ00,DAXXID,DAH000,SBID00,"
                   "SBBH00,'★'||SBMC00,JLDW00,GG0000,XH0000,YZ0000,SL0000,CFDD00,BMMC00 from (select * from "
                   "vw_SB_DAPD00 where zfbz00=2 and CFDD00=:dept) order by CFDD00,DAXXID,ZFBZ00")
            << QVariantHash{{QStringLiteral("dept"), 10}}
            << QStringList{QStringLiteral("PDXH00"), QStringLiteral("DAXXID"), QStringLiteral("SBMC00")}
            << QStringList{QStringLiteral("1|10|a"), QStringLiteral("NULL|15|★x"), QStringLiteral("2|20|b"),
                           QStringLiteral("3|30|c")}
            << true;
    }

    // Runs each row of rownum_data through runCase.
    void rownum() { runCase(); }

    // The writes of this slot are undone by the RollBack statement at its end, while the fixture,
    // committed in init(), keeps its rows.
    void rownumInDeleteAndUpdate()
    {
        // The purge of old connection rows removes at most 500 per run.
        exec(QStringLiteral(
            "insert into XT_XTLJ00(IP0000,LJRQ00) values('new', to_char(sysdate,'YYYYMMDD'))"));
        QCOMPARE(exec(QStringLiteral(
                     "delete XT_XTLJ00 where LJRQ00<=to_char(sysdate-3,'YYYYMMDD') and rownum<=500")),
                 500);
        // Of the 502 'old' rows dated 20000101 the purge took 500 and two remain; the new row is
        // dated today, not three days back, so it stays.
        QCOMPARE(
            rows(QStringLiteral("select IP0000, count(*) N from XT_XTLJ00 group by IP0000 order by IP0000"),
                 {}, {QStringLiteral("IP0000"), QStringLiteral("N")}),
            (QStringList{QStringLiteral("new|1"), QStringLiteral("old|2")}));

        // One row of the two that share the id.
        QCOMPARE(exec(QStringLiteral(
                          "Update SB_DA0000  set  KSSYSL=:n,SSBM00 =:dept where DAXXID=:id and rownum=1"),
                      {{QStringLiteral("n"), 3}, {QStringLiteral("dept"), 12}, {QStringLiteral("id"), 7}}),
                 1);
        // DAXXID 7 has two identical rows in the fixture; the count of 1 shows that only one of
        // them took the department 12.
        QCOMPARE(value(QStringLiteral("select count(*) N from SB_DA0000 where DAXXID=7 and SSBM00=12")),
                 QStringLiteral("1"));
        // RollBack is sent as a statement through the connection and undoes the insert, the purge
        // and the update before cleanup().
        exec(QStringLiteral("RollBack"));
    }

    // --- expressions ---

    void expressions_data()
    {
        // Each expression case selects one column X, from dual or a fixture table, and expects
        // exactly the lines given.
        addCaseColumns();
        const QStringList x{QStringLiteral("X")};
        // The helper fills the rows with no binds and an unordered single line, so each case
        // states only its name, statement and expected text.
        const auto one = [&](const char *name, const char *sql, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(sql) << QVariantHash{} << x
                                << QStringList{QString::fromUtf8(expected)} << false;
        };
        // A NULL operand of || is skipped, as in the hospital database, rather than turning the
        // whole text NULL.
        one("|| skips NULL", "select 'a'||null||'b' X from dual", "ab");
        // Both operands are NULL, '' being NULL, so the result is NULL and not an empty text.
        one("|| of NULLs is NULL", "select null||'' X from dual", "NULL");
        // + and || are taken left to right here, so 1+2 is added first and 3 is concatenated with
        // 'x'.
        one("|| after +", "select 1+2||'x' X from dual", "3x");
        one("|| with a minus operand", "select -2||'x' X from dual", "-2x");
        // Two integers divide to the decimal 3.5; the engine's integer division would give 3.
        one("decimal division", "select 7/2 X from dual", "3.5");
        // Trace: 2*3 is 6, 6/4 is 1.5, minus 1 is 0.5; integer division would make it 1 - 1, that
        // is 0.
        one("division keeps precedence", "select 2*3/4-1 X from dual", "0.5");
        one("division of a negative", "select -7/2 X from dual", "-3.5");
        // '' is NULL, so NVL takes its second argument.
        one("'' is NULL", "select nvl('', 'empty') X from dual", "empty");
        // The colons of a format inside quotes are no bind markers; the case passes no parameters.
        one("colon inside a literal", "select 'HH24:MI:SS' X from dual", "HH24:MI:SS");
        one("-- inside a literal", "select 'a -- b' X from dual /* comment */", "a -- b");
        // V$INSTANCE has no fixture table; the case expects the instance name the connection
        // supplies.
        one("V$INSTANCE", "Select INSTANCE_NAME X,HOST_NAME from V$INSTANCE", "ostrel");
        one("TRIM LEADING", "select trim(leading '0' from '00120') X from dual", "120");
        one("TRIM TRAILING", "select TRIM(TRAILING '0' FROM '01200') X from dual", "012");
        one("TRIM BOTH", "select trim(both 'x' from 'xxaxx') X from dual", "a");
        one("TRIM c FROM", "select trim('x' from 'xax') X from dual", "a");
        one("TRIM LEADING FROM: blanks", "select trim(leading from '  a ')||'|' X from dual", "a |");
        // Trimming both x's leaves '', which in this dialect reads as NULL.
        one("TRIM leaving nothing is NULL", "select trim('x' from 'xx') X from dual", "NULL");
        // Device 3's SBBH00 is '006'; the leading zeros go and '6' remains.
        one("TRIM FROM a column", "select trim(leading '0' from SBBH00) X from BM_SBBM00 where SBID00 = 3",
            "6");
        // A negative place rounds left of the point: 1250.5 to hundreds is 1300.
        one("ROUND to hundreds", "select round(1250.5, -2) X from dual", "1300");
        // In decimals 0.1*3 + 2.675 - 0.3 is exactly 2.675, which rounds half up to 2.68; 2.675
        // has no exact binary double, and rounding such a value can give 2.67.
        one("ROUND of a computed amount", "select round(0.1*3 + 2.675 - 0.3, 2) X from dual", "2.68");
        // MOD by zero returns the dividend, 7, rather than NULL or an error.
        one("MOD by zero", "select mod(7, 0) X from dual", "7");
        // The depreciation dates rely on the skipped NULL of decode without a default.
        QTest::newRow("concat with decode: depreciation dates")
            << QStringLiteral(
                   "select  add_months(to_date((to_char(TQNF00)||decode(length(TQYF00),1,'0')||"
                   "to_char(TQYF00)||'01'),'YYYYMMDD'),1) ZJRQ00,\n(A.BYZJE0+A.BYBTJE) ZJJE00,B.SL0000,"
                   "B.DJ0000,A.TQYZ00 YZ0000,A.LJZJJE LJZJ00,A.ZJHJZ0 JZ0000,'本月折旧' BZ0000\nfrom  "
                   "SB_GDZCZJ "
                   "A,SB_DA0000 B  where A.DAXXID = B.DAXXID\nand  B.daxxid=:lvDAXXID\norder by "
                   "TQNF00,TQYF00")
            << QVariantHash{{QStringLiteral("lvDAXXID"), 1}} << QStringList{QStringLiteral("ZJRQ00")}
            << QStringList{QStringLiteral("2024-04-01 00:00:00"), QStringLiteral("2024-12-01 00:00:00")}
            << true;
        // nvl with '' is NULL; a test against '' finds nothing.
        QTest::newRow("nvl with ''")
            << QStringLiteral("select nvl(MMQRRQ,'') AS MMQRRQ from BM_YGBM00 WHERE YGBH00=:user")
            << QVariantHash{{QStringLiteral("user"), 102}} << QStringList{QStringLiteral("MMQRRQ")}
            << QStringList{QStringLiteral("NULL")} << false;
        // With '' read as NULL the comparison is never true, so neither row of vm_SB_BFMX00 comes
        // back, not even the one the fixture wrote with ''.
        QTest::newRow("= '' finds nothing")
            << QStringLiteral("SELECT * FROM vm_SB_BFMX00 where BFDH00='' and CKBH00=:store")
            << QVariantHash{{QStringLiteral("store"), 1}} << QStringList{QStringLiteral("BFDH00")}
            << QStringList{} << false;
        // The prefix qv_sb. is taken off so sb_BMLB00 is found in the fixture; 丙类 is dropped by
        // its SFYX00 'N', and 甲类 ('01', 1) sorts before 乙类 ('02', 2).
        QTest::newRow("schema prefix")
            << QStringLiteral("select BH0000 ID0000,LBBH00 BH0000,LBMC00 MC0000,SFYX00,PYSM00,WBSM00  from  "
                              "qv_sb.sb_BMLB00  where  sfyx00 = 'Y'  order by  BH0000")
            << QVariantHash{} << QStringList{QStringLiteral("MC0000")}
            << QStringList{QStringLiteral("甲类"), QStringLiteral("乙类")} << true;
    }

    // Runs each row of expressions_data through runCase.
    void expressions() { runCase(); }

    // SYSDATE must come back as a date value and lie within five seconds of
    // OracleFunctions::serverNow().
    void sysdateAndDateArithmetic()
    {
        Query q(m_db.get());
        q.SetSQL(QStringLiteral("Select SYSDATE from Dual"));
        q.Open();
        QVERIFY(q.Fields(0).IsDate());
        QVERIFY(qAbs(q.Fields(0).AsDateTime().secsTo(OracleFunctions::serverNow())) < 5);

        // Each case pairs a statement with the number of days its date lies from today.
        const QString format = QStringLiteral("yyyyMMdd");
        const QList<QPair<QString, int>> cases{
            {QStringLiteral("select to_char(sysdate-3,'YYYYMMDD') X from dual"), -3},
            {QStringLiteral(
                 "select NVL(min(TYKSRQ),to_char(sysdate+1,'YYYYMMDD')) X from (select null TYKSRQ from "
                 "dual where 1=0)"),
             1},
            {QStringLiteral("select to_char((sysdate - 1) - :n, 'YYYYMMDD') X from dual"), -3}};
        // Trace of the second case: MIN over a derived table with no rows is NULL, so NVL takes
        // sysdate+1, one day ahead. The third takes 1 away and then the bind n, 2, three days
        // back; the bind hash goes to every case, but only the third names :n.
        for (const auto &[sql, days] : cases) {
            // Today is read before and after the statement, so a run that crosses midnight still
            // matches one of the two dates.
            const QString before = OracleFunctions::serverNow().date().addDays(days).toString(format);
            const QString got = value(sql, {{QStringLiteral("n"), 2}});
            const QString after = OracleFunctions::serverNow().date().addDays(days).toString(format);
            QVERIFY2(got == before || got == after, qPrintable(got));
        }
        // A month count computed from SYSDATE and TO_DATE.
        QCOMPARE(
            value(QStringLiteral("select GREATEST(ceil(months_between(last_day(sysdate),to_date(:start_month,"
                                 "'yyyymm')))-2,0) X from dual"),
                  {{QStringLiteral("start_month"),
                    OracleFunctions::serverNow().date().toString(QStringLiteral("yyyyMM"))}}),
            QStringLiteral("0"));
    }

    // A DATE that a query selects as a column (of a derived table, a WITH query, a subquery) takes
    // the date arithmetic of the hospital database: days added and taken, the days between two.
    void dateColumnsOfQueries_data()
    {
        // Each case builds a text X from date arithmetic on a column of a query and expects the
        // lines in the given order.
        addCaseColumns();
        const QStringList x{QStringLiteral("X")};
        const auto add = [&](const char *name, const char *sql, const QStringList &expected) {
            QTest::newRow(name) << QString::fromUtf8(sql) << QVariantHash{} << x << expected << true;
        };
        // D is 2026-12-15: +1 and 1+ both give the 16th, half a day less gives 14 December at
        // 12:00, and adding the number column N, 3, gives the 18th.
        add("a derived table's date plus, minus and under a number",
            "select to_char(D + 1,'YYYYMMDD')||' '||to_char(1 + D,'YYYYMMDD')||' '||"
            "to_char(D - 0.5,'YYYYMMDD HH24:MI')||' '||to_char(d.D + d.N,'YYYYMMDD') X "
            "from (select to_date('20261215','yyyymmdd') D, 3 N from dual) d",
            {QStringLiteral("20261216 20261216 20261214 12:00 20261218")});
        // trunc drops the 18:30 time and N is 2, so the sum is 17 December at midnight; the WITH
        // list gives the columns their names N and D.
        add("a WITH query's columns, named by its list",
            "with w(N, D) as (select 2, trunc(to_date('20261215 1830','yyyymmdd hh24mi')) from dual) "
            "select to_char(D + N,'YYYYMMDD HH24:MI') X from w",
            {QStringLiteral("20261217 00:00")});
        // add_months from 31 January lands on 28 February 2026, that month's last day, and one day
        // more is 1 March.
        add("select * over a derived table's derived table",
            "select to_char(x.D + 1,'YYYYMMDD') X from "
            "(select * from (select add_months(to_date('20260131','yyyymmdd'),1) D from dual)) x",
            {QStringLiteral("20260301")});
        // last_day of February 2026 is the 28th; the subquery's MAX keeps it, and one day less is
        // the 27th.
        add("a subquery's date, its greatest",
            "select to_char((select max(D) from (select last_day(to_date('20260210','yyyymmdd')) D from "
            "dual)) - 1,'YYYYMMDD') X from dual",
            {QStringLiteral("20260227")});
        // The NULL member stays NULL after + 1, and ORDER BY 1 puts it after 20270101, NULL
        // sorting last ascending.
        add("a union's dates, NULL in one member",
            "select to_char(D + 1,'YYYYMMDD') X from (select to_date('20261231','yyyymmdd') D from dual "
            "union all select null from dual) order by 1",
            {QStringLiteral("20270101"), QStringLiteral("NULL")});
        // D is noon on 9999-01-01, later than sysdate, so CASE yields D; NVL and DECODE yield D
        // too; ROUND at noon moves to 2 January, and one more day makes the 3rd.
        add("NVL, DECODE and CASE of dates, ROUND of a date",
            "select to_char(nvl(D, sysdate) + 1,'YYYYMMDD')||' '||"
            "to_char(case when D > sysdate then D end - 1,'YYYYMMDD')||' '||"
            "to_char(decode(1, 2, sysdate, D) + 2,'YYYYMMDD')||' '||to_char(round(D) + 1,'YYYYMMDD') X "
            "from (select to_date('99990101 1200','yyyymmdd hh24mi') D from dual)",
            {QStringLiteral("99990102 99981231 99990103 99990103")});
        // 1 March 18:00 minus 28 February 00:00 in 2026, not a leap year, is one day and 18 hours,
        // 1.75 days.
        add("days between the dates of two queries",
            "select d.D - e.D X from (select to_date('20260301 1800','yyyymmdd hh24mi') D from dual) d, "
            "(select to_date('20260228','yyyymmdd') D from dual) e",
            {QStringLiteral("1.75")});
        // The select over dual reads D of the outer derived table and adds a day to 28 February,
        // giving 1 March.
        add("a subquery over dual reading an outer query's date",
            "select to_char((select D + 1 from dual),'YYYYMMDD') X from "
            "(select to_date('20260228','yyyymmdd') D from dual)",
            {QStringLiteral("20260301")});
        // E - 1 is 28 February for the first row and 9 February for the second; ordered by the day
        // texts '28' and '09', 20260210 comes first.
        add("an alias of a date in ORDER BY",
            "select x.D E, to_char(x.D,'YYYYMMDD') X from (select to_date('20260301','yyyymmdd') D from dual "
            "union all select to_date('20260210','yyyymmdd') from dual) x order by to_char(E - 1,'DD')",
            {QStringLiteral("20260210"), QStringLiteral("20260301")});
    }

    // Runs each row of dateColumnsOfQueries_data through runCase.
    void dateColumnsOfQueries() { runCase(); }

    // v$session must give exactly one row; its SID and SERIAL# are written through a
    // schema-prefixed INSERT ... SELECT and then used to find that row again.
    void sessionObjectsAndConcatenation()
    {
        const QStringList session = rows(QStringLiteral("select SID, a.SERIAL# from v$session a"), {},
                                         {QStringLiteral("SID"), QStringLiteral("SERIAL#")});
        QCOMPARE(session.size(), 1);
        // sidSerial holds the two values as text, in the order of the column list: SID first,
        // SERIAL# second.
        const QStringList sidSerial = session.front().split(QLatin1Char('|'));
        // The login writes the connection row into the schema user's table; the log reads it back.
        exec(QStringLiteral(
                 "Insert into QV_SB.XT_XTLJ00(IP0000,XTDM00,PROGRAM,SID000,serial,LJRQ00,LJSJ00,BZ0000)  "
                 "Select :ip,:syscode,:program||'+'||:label,:sid,:serial ,to_char(sysdate,'YYYYMMDD'),"
                 "to_char(sysdate,'HH24:MI:SS'),:conn_note from dual"),
             {{QStringLiteral("ip"), QStringLiteral("10.0.0.1")},
              {QStringLiteral("syscode"), QStringLiteral("6")},
              {QStringLiteral("program"), QStringLiteral("ostrel")},
              {QStringLiteral("label"), QString()},
              {QStringLiteral("sid"), sidSerial.at(0)},
              {QStringLiteral("serial"), sidSerial.at(1)},
              {QStringLiteral("conn_note"), QString()}});
        // The label bind is an empty QString and so NULL, which || skips: PROGRAM reads ostrel+.
        // The row is found through the pair (SID000, SERIAL) matched against v$session.
        QCOMPARE(value(QStringLiteral(
                     "select trim(IP0000)||'#'||trim(to_char(SID000))||':'||trim(to_char(SERIAL))||'@'||"
                     "trim(PROGRAM) BZ0000 from XT_XTLJ00  where (SID000,SERIAL) in (select SID,SERIAL# "
                     "from V$session where  AUDSID= userenv('SESSIONID'))")),
                 QStringLiteral("10.0.0.1#%1:%2@ostrel+").arg(sidSerial.at(0), sidSerial.at(1)));
        // The time format's colons stayed text, not binds, so LJSJ00 holds a time such as
        // 09:41:07; the IP filter picks this row among the fixture's 502 'old' ones.
        QVERIFY(value(QStringLiteral("select LJSJ00 X from XT_XTLJ00 where IP0000='10.0.0.1'"))
                    .contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))));
        // Commit is sent as a statement; the whole file is discarded with this test anyway.
        exec(QStringLiteral("Commit"));
    }

    // A name in double quotes is a name, as in the hospital database: never read as a text.
    void quotedNamesAreNames()
    {
        // dual has the one column DUMMY, holding 'X'.
        QCOMPARE(value(QStringLiteral("select \"DUMMY\" from dual")), QStringLiteral("X"));
        // An unknown name in double quotes must raise DbError; SQLite on its own can read an
        // unknown double-quoted name as a text literal.
        QVERIFY_THROWS_EXCEPTION(DbError, value(QStringLiteral("select \"NO_SUCH_COLUMN\" from dual")));
    }

    void sequences()
    {
        // create takes a sequence's name and the first value its NEXTVAL returns, as the reads
        // below show.
        m_db->sequences().create(QStringLiteral("SQ_XT_XTRZ00_LSH000"), 5);
        m_db->sequences().create(QStringLiteral("SQ_SB_RCKFJ0_FJMXID"), 100);
        m_db->sequences().create(QStringLiteral("SQ_XT_YHXXRZ_ID0000"), 1);
        // The first NEXTVAL returns the start value 5, the second 6.
        QCOMPARE(value(QStringLiteral("Select SQ_XT_XTRZ00_LSH000.NextVal SID from Dual")),
                 QStringLiteral("5"));
        QCOMPARE(value(QStringLiteral("Select SQ_XT_XTRZ00_LSH000.NextVal SID from Dual")),
                 QStringLiteral("6"));
        // One value per row of INSERT ... SELECT.
        QCOMPARE(
            exec(QStringLiteral(
                     "INSERT INTO SB_RCKFJ0(FJMXID,RCMXID,SBID00,FJSBMC,GG0000,XH0000,DJSL00,SL0000,JLDW00,"
                     "DJ0000,ZJE000,CXBZ00,CXFJID)select SQ_SB_RCKFJ0_FJMXID.nextval,:line_id,SBID00,SBMC00,"
                     "GG0000,XH0000,-SL0000,-SL0000,JLDW00,DJ0000,-ZJE000,'-',FJMXID from SB_DAFJ00 where "
                     "DAXXID=:card_id"),
                 {{QStringLiteral("line_id"), 9}, {QStringLiteral("card_id"), 2}}),
            3);
        // Card 2 in SB_DAFJ00 has three parts with quantities 2, 1 and 3. Each row drew its own
        // value from 100 upward and wrote its quantity negated, so 100 pairs with -2 and 102 with
        // -3, in the order the select read them.
        QCOMPARE(rows(QStringLiteral("select FJMXID, SL0000 from SB_RCKFJ0 where RCMXID=9 order by FJMXID"),
                      {}, {QStringLiteral("FJMXID"), QStringLiteral("SL0000")}),
                 (QStringList{QStringLiteral("100|-2"), QStringLiteral("101|-1"), QStringLiteral("102|-3")}));
        // Binds beside 'HH24:MI:SS' and a sequence in VALUES.
        exec(QStringLiteral(
                 "INSERT INTO XT_YHXXRZ(ID0000,XH0000,XTDM00,JSKSBH,JSYGBH,JSRQ00,JSSJ00) "
                 "VALUES(SQ_XT_YHXXRZ_ID0000.NEXTVAL,:xh,:syscode,:dept,:user,TO_CHAR(SYSDATE,'YYYYMMDD'),"
                 "TO_CHAR(SYSDATE,'HH24:MI:SS'))"),
             {{QStringLiteral("xh"), 1},
              {QStringLiteral("syscode"), QStringLiteral("6")},
              {QStringLiteral("dept"), 10},
              {QStringLiteral("user"), 101}});
        // The third sequence started at 1, and that value was written through VALUES beside the
        // binds.
        QCOMPARE(value(QStringLiteral("select ID0000 from XT_YHXXRZ")), QStringLiteral("1"));
        // Commit is sent as a statement; the file is discarded after the test.
        exec(QStringLiteral("Commit"));
    }

    // The writes here are undone by the RollBack statement at the end of the slot.
    void writingStatementForms()
    {
        // DELETE without FROM, and with a schema prefix.
        QCOMPARE(exec(QStringLiteral("DELETE XT_YHCS00 WHERE YGBH00=:user and NAME00='SYSTEMSKIN'"),
                      {{QStringLiteral("user"), 101}}),
                 1);
        // The prefix qv_sb. is dropped; the fixture's one row of sb_bmflb0 goes.
        QCOMPARE(exec(QStringLiteral("delete from qv_sb.sb_bmflb0")), 1);
        // The bind names equal the column names; exec() upper-cases them before the connection
        // sees them.
        exec(QStringLiteral("insert into qv_sb.sb_bmflb0(bmbh00,bmmc00,BH0000,BMLBMC) "
                            "values(:BMBH00,:BMMC00,:BH0000,:BMLBMC)"),
             {{QStringLiteral("BMBH00"), 5},
              {QStringLiteral("BMMC00"), QStringLiteral("b")},
              {QStringLiteral("BH0000"), QStringLiteral("5")},
              {QStringLiteral("BMLBMC"), QStringLiteral("c")}});
        // The new row is read back without the prefix: 5 replaced the deleted row.
        QCOMPARE(value(QStringLiteral("select bmbh00 from sb_bmflb0")), QStringLiteral("5"));
        // Aliases without AS.
        QCOMPARE(
            exec(QStringLiteral(
                     "update sb_da0000 a set BGR000=:custodian where  a.CKBH00=:dept and a.CFDD00=:location"),
                 {{QStringLiteral("custodian"), 102},
                  {QStringLiteral("dept"), 1},
                  {QStringLiteral("location"), 10}}),
            4);
        // The lines of SB_RCKFJ0 point at RCMXID 1, 3 and 77, while SB_RCKMX0 has 1, 2 and 3, so
        // only the line for 77 has no parent and goes.
        QCOMPARE(
            exec(QStringLiteral("delete from SB_RCKFJ0 a where not exists(select 1 from SB_RCKMX0 b where "
                                "a.rcmxid=b.rcmxid)")),
            1);
        // '' written into a number column is NULL.
        exec(QStringLiteral("Update SB_RCK000 set LXID00=:LXID00,CJID00=''  where RCKID0=:id"),
             {{QStringLiteral("LXID00"), 1}, {QStringLiteral("id"), 1}});
        // Receipts 1 to 3 had the makers 7, 7 and 8; after writing '' only receipt 1 has a NULL
        // maker.
        QCOMPARE(value(QStringLiteral("select count(*) N from SB_RCK000 where CJID00 is null")),
                 QStringLiteral("1"));
        // RollBack restores the deleted, inserted and updated rows before cleanup().
        exec(QStringLiteral("RollBack"));
    }

    // --- NULL ordering: last ascending, first descending, per term ---

    void nullOrdering_data()
    {
        addCaseColumns();
        // Trace: FLAG00 like '%' drops window 4, whose FLAG00 is NULL. Window 3 is the default and
        // sorts first; the empty prev_window reads NULL and matches no window, nor does m9; then
        // ZT0000 desc puts window 2, with a NULL status, before window 1 with '1'.
        QTest::newRow("descending term: window list")
            << QStringLiteral("select CKBH00,CKMC00,ZT0000 from BM_CKBM00 where BMBH00=:dept and FLAG00 like "
                              "'%' order by "
                              "decode(CKBH00,:default_window,0,1),decode(CKBH00,:prev_window,0,1),"
                              "decode(JQBH00,:machine,0,1),ZT0000 desc,CKBH00")
            << QVariantHash{{QStringLiteral("dept"), 10},
                            {QStringLiteral("default_window"), 3},
                            {QStringLiteral("prev_window"), QString()},
                            {QStringLiteral("machine"), QStringLiteral("m9")}}
            << QStringList{QStringLiteral("CKBH00")}
            << QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")} << true;
        // The total row, whose department is empty, sorts last.
        QTest::newRow("total row last")
            << QStringLiteral(
                   "select to_char(NULL) BMMC00,to_char(NULL) ZWXM00,sum(SL0000) as SL0000,to_char(NULL) "
                   "SBMC00,"
                   "to_char(NULL) GG0000,'合计:' XH0000,sum(D.FTJE00) YZ0000   from  SB_DA0000 A,BM_YGBM00 B,"
                   "BM_BMBM00 C,SB_SYKS00 D  where  A.SFYX00='Y' AND D.BMBH00 = C.BMBH00  and  A.BGR000 = "
                   "B.YGBH00(+)   AND A.DAXXID=D.DAXXID AND D.SYZT00='Y' AND A.SYZT00='2'  and  QYRQ00 >= "
                   ":date1 and  QYRQ00 <= :date2 and A.CKBH00= :dept union all  select C.BMMC00,B.ZWXM00,"
                   "sum(SL0000) as SL0000,A.SBMC00,A.GG0000,A.XH0000,sum(D.FTJE00) as YZ0000   from  "
                   "SB_DA0000 "
                   "A,BM_YGBM00 B,BM_BMBM00 C,SB_SYKS00 D  where  A.SFYX00='Y' AND D.BMBH00 = C.BMBH00  and  "
                   "A.BGR000 = B.YGBH00(+)   AND A.DAXXID=D.DAXXID AND D.SYZT00='Y' AND A.SYZT00='2'  and  "
                   "QYRQ00 >= :date1 and  QYRQ00 <= :date2 and A.CKBH00= :dept  group by C.BMMC00,B.ZWXM00,"
                   "A.SBMC00,A.GG0000,A.XH0000   order by bmmc00,sbmc00")
            << QVariantHash{{QStringLiteral("date1"), QStringLiteral("20240101")},
                            {QStringLiteral("date2"), QStringLiteral("20241231")},
                            {QStringLiteral("dept"), 1}}
            << QStringList{QStringLiteral("BMMC00"), QStringLiteral("XH0000"), QStringLiteral("YZ0000")}
            << QStringList{QStringLiteral("设备科|NULL|4"), QStringLiteral("NULL|合计:|4")} << true;
    }

    // Runs each row of nullOrdering_data through runCase.
    void nullOrdering() { runCase(); }

    // --- numbers compare as decimals ---

    void decimals_data()
    {
        // Each decimal case selects X and expects the listed lines; an empty list means the
        // condition found no row.
        addCaseColumns();
        const QStringList x{QStringLiteral("X")};
        const auto add = [&](const char *name, const char *sql, const QStringList &expected,
                             const QVariantHash &params = {}) {
            QTest::newRow(name) << QString::fromUtf8(sql) << params << x << expected << false;
        };
        const QStringList found{QStringLiteral("1")};
        // In binary doubles 0.1 + 0.2 is not 0.3; the case expects them equal, so the condition is
        // compared as decimals.
        add("sum of tenths = their total", "select 1 X from dual where 0.1+0.2 = 0.3", found);
        add(">= after a subtraction", "select 1 X from dual where 0.3-0.1 >= 0.2", found);
        // As decimals 0.1*3 is exactly 0.3, so <> finds nothing.
        add("<> of a product", "select 1 X from dual where 0.1*3 <> 0.3", {});
        add("< of a quotient", "select 1 X from dual where 0.3/3 < 0.1", {});
        // The upper bound arrives as a double bind, 0.3, and still admits the computed 0.3.
        add("between", "select 1 X from dual where 0.1*3 between 0.3 and :top", found,
            {{QStringLiteral("top"), 0.3}});
        add("in, the value computed", "select 1 X from dual where 0.1+0.2 in (0.3, 0.4)", found);
        add("not in, an item computed", "select 1 X from dual where 0.3 not in (0.1+0.2)", {});
        add("case when", "select case when 0.1+0.2 = 0.3 then 'eq' else 'ne' end X from dual",
            {QStringLiteral("eq")});
        // BL0000 holds 0.3, 0.6, 0.1, 0.5 and 0.4; only 0.1 times 3 gives 0.3, the row LSH000 3.
        add("a column times a number", "select LSH000 X from SB_SBXMDY where BL0000*3 = 0.3",
            {QStringLiteral("3")});
        // Project 5 sums 0.3 + 0.6 + 0.1 to 1 and project 6 sums 0.5 + 0.4 to 0.9; only project 5
        // equals 1, so the count is 1.
        add("a sum through a derived table",
            "select count(*) X from (select ZLXMID, sum(BL0000) S from SB_SBXMDY group by ZLXMID) where S = "
            "1",
            found);
        // Only BL0000 0.1 plus 0.2 gives 0.3, so one row of SB_SBXMDY passes the subquery; the
        // following case likewise sums project 5 to exactly 1, leaving only project 6.
        add("a computed value in an UPDATE's subquery",
            "select count(*) X from SB_SBXMDY where exists (select 1 from dual where BL0000 + 0.2 = 0.3)",
            found);
        // The share check of the project list: the shares of a project must add up to 1.
        QTest::newRow("having sum <> 1: shares of a project")
            << QStringLiteral(
                   "SELECT ZLXMID,ZLXMJC FROM sb_sbxmdy WHERE zlxmid IN (SELECT DISTINCT zlxmid FROM "
                   "sb_sbxmdy WHERE lsh000 IN (:id1,:id2)) AND ksbh00 = :dept Group by "
                   "KSBH00,ZLXMID,ZLXMJC Having sum(bl0000)<>1")
            << QVariantHash{{QStringLiteral("id1"), 1},
                            {QStringLiteral("id2"), 4},
                            {QStringLiteral("dept"), 10}}
            << QStringList{QStringLiteral("ZLXMID"), QStringLiteral("ZLXMJC")}
            << QStringList{QStringLiteral("6|MR")} << false;
    }

    // Runs each row of decimals_data through runCase.
    void decimals() { runCase(); }

    // An UPDATE's "=" in SET assigns: the value is stored as computed, only comparisons round.
    void assignmentsAreNotComparisons()
    {
        // translateUncached returns the embedded text without going through the cache, so the slot
        // can inspect the rewrite itself.
        const QString sql = SqlTranslator::translateUncached(
            QStringLiteral("update SB_SBXMDY set BL0000 = BL0000 * 2 where BL0000 + 0.2 = 0.3"));
        // (the value written goes through ORA_FINITE, which refuses a number beyond every number)
        QVERIFY2(sql.contains(QLatin1String("SET BL0000 = ORA_FINITE(BL0000 * 2) WHERE")), qPrintable(sql));
        // The comparison in WHERE rounds its computed side through ORA_DECIMAL, while the SET side
        // above does not.
        QVERIFY2(sql.contains(QLatin1String("ORA_DECIMAL(BL0000 + 0.2) = 0.3")), qPrintable(sql));
        // Only LSH000 3, with 0.1, meets the condition; it is doubled to 0.2, which the next read
        // returns.
        QCOMPARE(exec(QStringLiteral("update SB_SBXMDY set BL0000 = BL0000 * 2 where BL0000 + 0.2 = 0.3")),
                 1);
        QCOMPARE(value(QStringLiteral("select BL0000 from SB_SBXMDY where LSH000 = 3")),
                 QStringLiteral("0.2"));
        // RollBack restores the share before cleanup().
        exec(QStringLiteral("RollBack"));
    }

    // --- a text column compared with numbers compares as numbers ---

    void textColumnsAndNumbers_data()
    {
        // Each case selects X and expects the listed lines in any order; binds are optional.
        addCaseColumns();
        const QStringList x{QStringLiteral("X")};
        const auto add = [&](const char *name, const char *sql, const QStringList &expected,
                             const QVariantHash &params = {}) {
            QTest::newRow(name) << QString::fromUtf8(sql) << params << x << expected << false;
        };
        // SBBH00 is text: '002', '005', '006', '001'.
        add("= a number", "select SBID00 X from BM_SBBM00 where SBBH00 = 2", {QStringLiteral("1")});
        // The number on the left converts the text column all the same: '005' is 5, device 2.
        add("the number on the left", "select SBID00 X from BM_SBBM00 where 5 = SBBH00",
            {QStringLiteral("2")});
        // Every code converts to a number above -1, so all four count.
        add("> a negative number", "select count(*) X from BM_SBBM00 where SBBH00 > -1",
            {QStringLiteral("4")});
        // The integer bind 6 compares as a number with '006', device 3.
        add("a parameter holding a number", "select SBID00 X from BM_SBBM00 where SBBH00 = :code",
            {QStringLiteral("3")}, {{QStringLiteral("code"), 6}});
        // A text bind compares as text: '6' is not '006', so no row.
        add("a parameter holding a text compares texts",
            "select SBID00 X from BM_SBBM00 where SBBH00 = :code", {},
            {{QStringLiteral("code"), QStringLiteral("6")}});
        // The text bind '006' matches the stored text exactly.
        add("a parameter holding the text", "select SBID00 X from BM_SBBM00 where SBBH00 = :code",
            {QStringLiteral("3")}, {{QStringLiteral("code"), QStringLiteral("006")}});
        // A NULL bind compares as unknown and finds no row.
        add("a NULL parameter", "select SBID00 X from BM_SBBM00 where SBBH00 = :code", {},
            {{QStringLiteral("code"), QVariant()}});
        // '001' and '005' convert to 1 and 5: devices 4 and 2.
        add("in numbers", "select SBID00 X from BM_SBBM00 where SBBH00 in (1, 5)",
            {QStringLiteral("4"), QStringLiteral("2")});
        // Codes 5 and 6 are devices 2 and 3; the lower bound arrives as an integer bind.
        add("between, qualified by an alias",
            "select b.SBID00 X from BM_SBBM00 b where b.SBBH00 between :lo and 6",
            {QStringLiteral("2"), QStringLiteral("3")}, {{QStringLiteral("lo"), 5}});
        // SBBH00 = 2 matches device 1, which four ledger rows name: 1, both rows 7, and 20.
        add("in a subquery, the outer table a number column",
            "select DAXXID X from SB_DA0000 a where exists (select 1 from BM_SBBM00 where SBID00 = a.SBID00 "
            "and "
            "SBBH00 = 2)",
            {QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("20")});
        // The text '2' compared with a number column matches SBID00 2.
        add("a number column with a text", "select SBID00 X from BM_SBBM00 where SBID00 = '2'",
            {QStringLiteral("2")});
        // A text against a text stays a text comparison; '002' is device 1.
        add("a text column with a text", "select SBID00 X from BM_SBBM00 where SBBH00 = '002'",
            {QStringLiteral("1")});
    }

    // Runs each row of textColumnsAndNumbers_data through runCase.
    void textColumnsAndNumbers() { runCase(); }

    void textColumnsAndNumbersInWritesAndFaults()
    {
        // The code 1 matches '001' alone, device 4, so one row changes.
        QCOMPARE(exec(QStringLiteral("update BM_SBBM00 set FLAG00 = 'x' where SBBH00 = :code"),
                      {{QStringLiteral("code"), 1}}),
                 1);
        // In a DELETE with an alias, 5 matches '005' alone.
        QCOMPARE(exec(QStringLiteral("delete BM_SBBM00 b where b.SBBH00 = 5")), 1);
        // RollBack restores both rows before the read that must fail.
        exec(QStringLiteral("RollBack"));
        // A text that reads as no number fails as on the server, rather than matching nothing.
        try {
            // GJBM00 holds 'g1' to 'g4', which do not read as numbers, so the converted comparison
            // raises an error.
            value(QStringLiteral("select SBID00 from BM_SBBM00 where GJBM00 = 1"));
            QFAIL("a text that is no number must fail");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("ORA-01722")), qPrintable(e.message()));
        }
    }

    // Plain comparisons keep the statement as written, so the engine searches through an index;
    // a text column compared with a number is converted first, and read row by row (as on the
    // server).
    void comparisonsKeepTheirIndexes_data()
    {
        // This table has its own three columns, the last being a text to find in the plan, and is
        // not run through runCase.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantHash>("params");
        QTest::addColumn<QString>("expected");
        const auto add = [](const char *sql, const QVariantHash &params, const char *expected) {
            QTest::newRow(sql) << QString::fromUtf8(sql) << params << QString::fromUtf8(expected);
        };
        // A text bind keeps the plain comparison, so the index on SBBH00 serves the search.
        add("select SBID00 from BM_SBBM00 where SBBH00 = :code",
            {{QStringLiteral("code"), QStringLiteral("002")}}, "SEARCH BM_SBBM00 USING INDEX IX_SBBH");
        add("select SBID00 from BM_SBBM00 where SBBH00 = '002'", {}, "SEARCH BM_SBBM00 USING INDEX IX_SBBH");
        add("select * from SB_DA0000 where DAXXID = 7", {}, "SEARCH SB_DA0000 USING INDEX IX_DAXXID");
        add("select * from SB_DA0000 where DAXXID = :id", {{QStringLiteral("id"), 7}},
            "SEARCH SB_DA0000 USING INDEX IX_DAXXID");
        add("select * from SB_DA0000 where DAXXID between 1 and :id", {{QStringLiteral("id"), 7}},
            "SEARCH SB_DA0000 USING INDEX IX_DAXXID");
        add("select * from SB_DA0000 where DAXXID in (1, 2)", {}, "SEARCH SB_DA0000 USING INDEX IX_DAXXID");
        // The join on DAXXID can use an index on either table; the case asks only that some index
        // is used.
        add("select * from SB_DA0000 a, SB_SYKS00 b where b.BMBH00 = 10 and a.DAXXID = b.DAXXID", {},
            "USING INDEX");
        // Against the number 2 the text column is converted, so the plan scans the whole table.
        add("select SBID00 from BM_SBBM00 where SBBH00 = 2", {}, "SCAN BM_SBBM00");
    }

    // Runs per data row, each with the fresh database init() gave it.
    void comparisonsKeepTheirIndexes()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantHash, params);
        QFETCH(QString, expected);
        // The indexes are made on every row, because each row's database is new and has none.
        m_db->execScript(QStringLiteral("CREATE INDEX IX_SBBH ON BM_SBBM00(SBBH00);"
                                        "CREATE INDEX IX_DAXXID ON SB_DA0000(DAXXID);"
                                        "CREATE INDEX IX_SYKS ON SB_SYKS00(DAXXID)"));
        // Committed so that the plan, prepared on the raw handle, sees them.
        m_db->commit();
        QVariantHash upper;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            upper.insert(it.key().toUpper(), it.value());
        // engineText gives what the engine would be given for these binds, so the plan describes
        // that text; the keys are upper-cased as exec() does.
        const QByteArray explain = ("EXPLAIN QUERY PLAN " + m_db->engineText(sql, upper)).toUtf8();
        sqlite3_stmt *stmt = nullptr;
        // The raw handle prepares the EXPLAIN directly, with no second translation in between.
        QCOMPARE(sqlite3_prepare_v2(m_db->handle(), explain.constData(), -1, &stmt, nullptr), SQLITE_OK);
        QStringList plan;
        // Column 3 of each plan row is its detail text, such as "SEARCH ... USING INDEX ..." or
        // "SCAN ...".
        while (sqlite3_step(stmt) == SQLITE_ROW)
            plan << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
        // The statement is finalized before the check, so a failing check leaves nothing prepared.
        sqlite3_finalize(stmt);
        // The expected text need only appear somewhere in the joined plan lines.
        QVERIFY2(plan.join(QLatin1Char('\n')).contains(expected), qPrintable(plan.join(QLatin1Char('\n'))));
    }

    // Every NextVal of one sequence in a statement gives the row's one value.
    void nextValOncePerRow()
    {
        // SQ_X starts at 1.
        m_db->sequences().create(QStringLiteral("SQ_X"), 1);
        // Both mentions of NEXTVAL in the one row give the same value, 1.
        QCOMPARE(rows(QStringLiteral("select SQ_X.NEXTVAL A, 'n'||SQ_X.nextval B from dual"), {},
                      {QStringLiteral("A"), QStringLiteral("B")}),
                 QStringList{QStringLiteral("1|n1")});
        // Card 2 has three parts; each inserted row takes one value, written into both FJMXID and
        // CXFJID.
        QCOMPARE(exec(QStringLiteral("INSERT INTO SB_RCKFJ0(FJMXID, CXFJID, RCMXID) select SQ_X.nextval, "
                                     "SQ_X.NEXTVAL, 50 from SB_DAFJ00 where DAXXID = 2")),
                 3);
        const QString lines =
            QStringLiteral("select FJMXID, CXFJID from SB_RCKFJ0 where RCMXID = 50 order by FJMXID");
        const QStringList columns{QStringLiteral("FJMXID"), QStringLiteral("CXFJID")};
        // The three rows took 2, 3 and 4, one each.
        QCOMPARE(rows(lines, {}, columns),
                 (QStringList{QStringLiteral("2|2"), QStringLiteral("3|3"), QStringLiteral("4|4")}));
        // The engine sets an UPDATE's columns in the table's order, not as written.
        QCOMPARE(exec(QStringLiteral(
                     "update SB_RCKFJ0 set CXFJID = SQ_X.nextval, FJMXID = SQ_X.nextval where RCMXID = 50")),
                 3);
        // Each updated row again takes one value for both columns: 5, 6 and 7.
        QCOMPARE(rows(lines, {}, columns),
                 (QStringList{QStringLiteral("5|5"), QStringLiteral("6|6"), QStringLiteral("7|7")}));
        // After seven values the next is 8: each row drew one value however many times the
        // statement names NEXTVAL.
        QCOMPARE(value(QStringLiteral("select SQ_X.nextval from dual")), QStringLiteral("8"));
        // RollBack undoes the inserted and updated rows.
        exec(QStringLiteral("RollBack"));
    }

    // The rewrites walk the statement's parentheses: nesting is limited, deeper input refused.
    void nestingIsLimited()
    {
        // nested(2), for example, gives "select (( 1 )) X from dual".
        const auto nested = [](int depth) {
            return QStringLiteral("select %1 1 %2 X from dual")
                .arg(QString(depth, QLatin1Char('(')), QString(depth, QLatin1Char(')')));
        };
        // Sixty-four levels are still accepted and give 1.
        QCOMPARE(value(nested(64)), QStringLiteral("1"));
        // One level past the limit and a far deeper text both fail with the same named refusal.
        for (const int depth : {65, 20000}) {
            try {
                value(nested(depth));
                QFAIL("the statement must be refused");
            } catch (const DbError &e) {
                QVERIFY2(e.message().contains(QLatin1String("nested more than 64 deep")),
                         qPrintable(e.message()));
            }
        }
    }

    // --- what the translator does not know is refused, by name ---

    void refusals_data()
    {
        // Each row pairs a statement with the text its refusal must contain.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("named");
        const auto add = [](const char *sql, const char *named) {
            QTest::newRow(sql) << QString::fromUtf8(sql) << QString::fromUtf8(named);
        };
        add("select level from dual connect by level <= 3", "CONNECT BY");
        add("merge into T using S on (1=1) when matched then update set a=1", "MERGE");
        // (+) and an explicit JOIN in the same query block are refused together.
        add("select a.x from a join b on a.x = b.x where a.y = b.y(+)", "(+) in a query block with joins");
        add("select 1 from a join b", "JOIN without ON or USING");
        add("select 1 from a left join b using ()", "USING without a list of columns");
        add("select 1 from a cross join b on 1 = 1", "ON after a comma, CROSS JOIN or NATURAL JOIN");
        add("select 1 from a left b on 1 = 1", "the join \"left b\"");
        add("select 1 from (a join b on a.x = b.x)", "a join in parentheses");
        // ROWNUM is refused in a block with JOIN, even where it would limit rows.
        add("select 1 from a join b on a.x = b.x where rownum <= 2 and a.x = rownum", "ROWNUM");
        add("with t(n) as (select 1 from dual union all select n + 1 from t where n < 3) select n from t",
            "recursive WITH");
        add("with t as (select 1 x from dual)", "WITH without a query that uses it");
        add("with as (select 1 x from dual) select * from t", "WITH without the name");
        add("with t as select 1 x from dual select * from t", "WITH T without AS (query)");
        add("select ratio_to_report(x) over () from t", "the analytic function RATIO_TO_REPORT");
        add("select sum(x) over w from t", "OVER without a window");
        add("select sum(x) over (order by y range between interval '1' day preceding and current row) from t",
            "INTERVAL");
        add("select listagg(x, ',') within group (order by x) from t", "WITHIN GROUP");
        add("select max(x) keep (dense_rank first order by y) from t", "KEEP");
        add("select x from a intersect all select x from b", "INTERSECT ALL");
        add("select * from t where rownum > 1", "ROWNUM > 1");
        add("select * from t where rownum = :n", "ROWNUM = :n");
        add("select * from t where rownum <= 3 or a = 1", "ROWNUM");
        add("select count(*), rownum from t", "ROWNUM");
        add("select distinct a.x from a, b where a.x = b.x and rownum <= 2", "ROWNUM");
        add("select a.x from a, b where a.x = b.x(+) or a.y = 1", "(+)");
        add("select a.x from a, b where a.x(+) = b.x and b.y(+) = a.y", "outer-joined to each other");
        add("select a.x from a, b where a.x = b.x(+) and b.y(+) = (select 1 from dual)", "subquery");
        add("select a.x from a, b where x(+) = b.x", "(+)");
        add("select x(+) from t", "(+)");
        // Adding two dates is refused by name.
        add("select sysdate + to_date('20240101','YYYYMMDD') from dual", "two dates");
        add("select to_number(CODE, '9999') from T", "TO_NUMBER with a format");
        add("select nvl(to_date(:d,'YYYYMMDD'), '20240101') + 1 from dual", "date arithmetic");
        add("select decode(x, 1, null, sysdate) - 1 from t", "date arithmetic");
        add("select D + 1 from (select sysdate D from dual union all select 'x' from dual)",
            "date arithmetic");
        // D may be a column of T, which hides the outer query's.
        add("select (select D + 1 from T where ID = 1) from (select sysdate D from dual)", "date arithmetic");
        add("select 1 - D from (select sysdate D from dual)", "a number minus a date");
        add("select D + E from (select sysdate D, sysdate E from dual)", "two dates");
        add("select D * 24 from (select sysdate D from dual)", "a date multiplied");
        add("select -D from (select sysdate D from dual)", "given a sign");
        add("select SQ_X.CURRVAL from dual", "CURRVAL");
        add("select ltrim(x) from t", "LTRIM");
        add("select x from t for update", "FOR UPDATE");
        add("select x from t; delete from t", "one statement");
        add("select trim(leading '0' from) from dual", "TRIM");
        // NEXTVAL inside CASE is refused, and the refusal names the sequence.
        add("select case when 1=1 then SQ_X.NEXTVAL else SQ_X.nextval end from dual", "SQ_X.NEXTVAL");
    }

    // translate must throw; a returned text fails the row.
    void refusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, named);
        try {
            SqlTranslator::translate(sql);
            QFAIL("the statement must be refused");
        } catch (const DbError &e) {
            // The message must name the construct that has no translation.
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            // The refusal carries the statement exactly as given.
            QCOMPARE(e.sql(), sql);
        }
    }

    // Texts that once crashed the translator (data/fuzz-cases, kept from fuzz runs and reports):
    // each gives a statement for both engines or a DbError naming what it lacks, and what the
    // embedded engine is then given it runs or refuses.
    void fuzzFindingsNeverCrash_data()
    {
        // Each row holds the raw bytes of one case file.
        QTest::addColumn<QByteArray>("text");
        const QDir cases(TestDatabase::sourceDir() + QStringLiteral("/tests/platform/db/data/fuzz-cases"));
        // Files are listed by name, so the rows come in a stable order.
        const QFileInfoList files = cases.entryInfoList(QDir::Files, QDir::Name);
        // An empty directory would make the slot pass without testing anything, so it fails
        // instead.
        QVERIFY(!files.isEmpty());
        for (const QFileInfo &info : files) {
            QFile file(info.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Each row is named after its file, so a failure names the case.
            QTest::newRow(qPrintable(info.fileName())) << file.readAll();
        }
    }

    void fuzzFindingsNeverCrash()
    {
        QFETCH(QByteArray, text);
        // The bytes are read as UTF-8; invalid sequences become replacement characters rather than
        // stopping the row.
        const QString sql = QString::fromUtf8(text);
        // Both targets are tried, uncached, so each text is really translated rather than answered
        // from an earlier row.
        for (const SqlTarget target : {SqlTarget::Embedded, SqlTarget::Server}) {
            try {
                SqlTranslator::translationUncached(sql, target);
            } catch (const DbError &e) {
                // A refusal is accepted only when it names what it refuses.
                QVERIFY2(!e.message().isEmpty(), "a refusal names what it refuses");
            }
        }
        try {
            // Any DbError from preparing is accepted; the row fails only if the process crashes or
            // a check above fails.
            m_db->release(m_db->prepare(sql));
        } catch (const DbError &) {
        }
    }

    // The server target refuses by name what has no meaning there either.
    void serverRefusals_data()
    {
        // Each row pairs a statement with the text the server target's refusal must contain.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("named");
        QTest::newRow("date + date") << "select sysdate + to_date('20240101','YYYYMMDD') from dual"
                                     << "two dates";
        QTest::newRow("number - date") << "select 1 - sysdate from dual"
                                       << "a number minus a date";
        QTest::newRow("arithmetic on NVL of a date and a text")
            << "select nvl(to_date(:d,'YYYYMMDD'), 'x') - sysdate from dual"
            << "date arithmetic";
        // A (+) side that mixes columns of two tables cannot be expressed on the server.
        QTest::newRow("(+) on two tables") << "select a.x from a, b, c where a.x(+) = b.x + c.x(+)"
                                           << "two tables";
    }

    // translate with SqlTarget::Server must throw for every row.
    void serverRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, named);
        try {
            SqlTranslator::translate(sql, SqlTarget::Server);
            QFAIL("the statement must be refused");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            // The message must also say that the refusal is the database server's.
            QVERIFY2(e.message().contains(QLatin1String("database server")), qPrintable(e.message()));
        }
    }

    // The range of the texts a LIKE pattern's fixed beginning starts, in character codes.
    void likePrefixRanges_data()
    {
        // Each row gives a pattern, whether it has a fixed beginning, and the range it should
        // give.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("bounded");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // U+10FFFF, the greatest code point, has no successor.
        const QString top = QString::fromUcs4(U"\U0010FFFF");
        // Trace: the fixed beginning of "ke%" is "ke"; the upper end raises its last character, e
        // to f, giving "kf".
        QTest::newRow("prefix") << "ke%" << true << "ke"
                                << "kf";
        // The fixed beginning stops at the first _, so only "k" counts and the end is "l".
        QTest::newRow("up to the first _") << "k_x%" << true << "k"
                                           << "l";
        // A pattern without wildcards is all fixed, and the range still has an exclusive upper
        // end.
        QTest::newRow("no wildcard") << "abc" << true << "abc"
                                     << "abd";
        // 心 is U+5FC3; the upper end is the next code point.
        QTest::newRow("Chinese") << "心%" << true << "心" << QString(QChar(0x5FC3 + 1));
        // The successor of U+FFFF is U+10000, outside the BMP and held as two UTF-16 units.
        QTest::newRow("past the BMP") << QString(QChar(0xFFFF)) + "%" << true << QString(QChar(0xFFFF))
                                      << QString::fromUcs4(U"\U00010000");
        // The successor of U+D7FF skips the surrogates D800 to DFFF and lands on U+E000.
        QTest::newRow("over the surrogates")
            << QString(QChar(0xD7FF)) << true << QString(QChar(0xD7FF)) << QString(QChar(0xE000));
        // The greatest character cannot be raised, so it is dropped and the character before it is
        // raised: a becomes b.
        QTest::newRow("greatest character carries") << "a" + top + "%" << true << "a" + top << "b";
        // When no character can be raised there is no upper end, so the pattern is unbounded.
        QTest::newRow("only greatest characters") << top + top + "%" << false << ""
                                                  << "";
        // A pattern that starts with a wildcard has no fixed beginning and so no range.
        QTest::newRow("wildcard first") << "%ke" << false << ""
                                        << "";
        QTest::newRow("_ first") << "_e%" << false << ""
                                 << "";
        QTest::newRow("empty") << "" << false << ""
                               << "";
    }

    void likePrefixRanges()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, bounded);
        QString from;
        QString to;
        // The return says whether a range exists; from and to are checked only when it does.
        QCOMPARE(SqlTranslator::likePrefixRange(pattern, &from, &to), bounded);
        if (bounded) {
            QTEST(from, "from");
            QTEST(to, "to");
        }
    }

    // On the server a LIKE has no escape character; a column alone against a parameter alone
    // takes the range of the parameter's fixed beginning, where it has one, and goes without its
    // ESCAPE '' where the pattern holds no backslash (the server's only escape character).
    void serverLikes()
    {
        // translation returns the server text together with the LIKEs whose ranges are filled in
        // per call by serverTextFor.
        const auto t = SqlTranslator::translation(
            QStringLiteral("select X from T a where (a.PYSM00 like :P or NAME like :P) and CODE like :C "
                           "and NAME||CODE like :P and NAME not like 'x%' and NAME like :P||'%'"),
            SqlTarget::Server);
        // The statement has six LIKEs, and the stored server text gives each ESCAPE ''.
        QCOMPARE(t->sql.count(QLatin1String("ESCAPE ''")), 6);
        // Three are a column alone against a parameter alone: a.PYSM00 and NAME against :P, CODE
        // against :C; NAME||CODE and :P||'%' do not qualify.
        QCOMPARE(t->prefixLikes.size(), size_t(3));
        // "ke%" has the fixed beginning "ke"; "%1" has none.
        QVariantHash values{{"P", "ke%"}, {"C", "%1"}};
        // serverTextFor rewrites the text for these values and adds the range binds to the hash it
        // is given.
        const QString text = t->serverTextFor(&values);
        QVERIFY2(text.contains(QLatin1String("(a.PYSM00 like :P AND a.PYSM00 ~>=~ :ORA_LIKE_FROM_P AND "
                                             "a.PYSM00 ~<~ :ORA_LIKE_TO_P)")),
                 qPrintable(text));
        QVERIFY2(text.contains(QLatin1String(
                     "(NAME like :P AND NAME ~>=~ :ORA_LIKE_FROM_P AND NAME ~<~ :ORA_LIKE_TO_P)")),
                 qPrintable(text));
        // "%1" has no fixed beginning, so CODE gets no range, only its ESCAPE '' is dropped.
        QVERIFY2(text.contains(QLatin1String("(CODE like :C)")), qPrintable(text));
        QCOMPARE(text.count(QLatin1String("ESCAPE ''")), 3); // the patterns that are not a parameter alone
        // The range binds follow likePrefixRange: "ke" to "kf".
        QCOMPARE(values.value("ORA_LIKE_FROM_P").toString(), QStringLiteral("ke"));
        QCOMPARE(values.value("ORA_LIKE_TO_P").toString(), QStringLiteral("kf"));
        QVERIFY(!values.contains("ORA_LIKE_FROM_C"));
        // With backslashes in the patterns, ESCAPE '' must stay on the affected LIKEs.
        QVariantHash backslash{{"P", "a\\%"}, {"C", "%\\"}};
        const QString escaped = t->serverTextFor(&backslash);
        QVERIFY2(escaped.contains(QLatin1String("(NAME like :P ESCAPE '' AND NAME ~>=~ :ORA_LIKE_FROM_P AND "
                                                "NAME ~<~ :ORA_LIKE_TO_P)")),
                 qPrintable(escaped));
        QVERIFY2(escaped.contains(QLatin1String("(CODE like :C ESCAPE '')")), qPrintable(escaped));
        // Under ESCAPE '' the backslash is an ordinary character, so it belongs to the fixed
        // beginning.
        QCOMPARE(backslash.value("ORA_LIKE_FROM_P").toString(), QStringLiteral("a\\"));
        QVariantHash none{{"P", QVariant()}, {"C", ""}};
        // A NULL and an empty pattern change nothing: the text equals t->sql and the hash gains no
        // binds.
        QCOMPARE(t->serverTextFor(&none), t->sql);
        QCOMPARE(none.size(), 2);
        // The embedded translation of a plain LIKE carries no ESCAPE.
        QVERIFY(!SqlTranslator::translate(QStringLiteral("select X from T where NAME like :P"))
                     .contains("ESCAPE"));
        // A LIKE that names its own escape character keeps that one ESCAPE and gains no second.
        for (const QString &own : {QStringLiteral("select X from T where NAME like :P escape '!'"),
                                   QStringLiteral("select X from T where NAME like :P||'!%' escape '!'")})
            QVERIFY(SqlTranslator::translate(own, SqlTarget::Server)
                        .count(QLatin1String("ESCAPE"), Qt::CaseInsensitive) == 1);
    }

    // The cache answers the same text from several threads at once.
    void cacheIsSharedByThreads()
    {
        // The three texts exercise ROWNUM, (+) with ORDER BY, and '' with ROWNUM in a DELETE.
        const QStringList texts{
            QStringLiteral("select to_char(sysdate-3,'YYYYMMDD') from dual where rownum=1"),
            QStringLiteral("select a.x||b.y from a, b where a.k = b.k(+) order by 1"),
            QStringLiteral("delete T where x = '' and rownum <= 5")};
        QStringList expected;
        // The uncached translations are the reference every thread compares with.
        for (const QString &t : texts)
            expected << SqlTranslator::translateUncached(t);
        std::vector<std::thread> threads;
        // Atomic because all eight threads add to it at once.
        std::atomic<int> mismatches{0};
        // Eight threads, each 300 rounds over three texts: 7200 translations through the shared
        // cache.
        for (int n = 0; n < 8; ++n) {
            threads.emplace_back([&] {
                for (int i = 0; i < 300; ++i)
                    for (int k = 0; k < texts.size(); ++k)
                        if (SqlTranslator::translate(texts.at(k)) != expected.at(k))
                            ++mismatches;
            });
        }
        // Every thread is joined before the count is read.
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(mismatches.load(), 0);
    }
};

// Creates the application without a GUI and runs every private slot of TestSqlTranslator in order.
QTEST_GUILESS_MAIN(TestSqlTranslator)
#include "tst_sqltranslator.moc"
