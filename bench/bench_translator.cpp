// The statement translator on the hot path: a cached translation against the same lookup written
// for the engine by hand (run both in one run and compare), and the first translation of the
// largest outer-join statement the windows send. Then what decimal numbers cost: a comparison of
// computed numbers (rounded by ORA_DECIMAL) and a decimal SUM, each against the engine's binary
// form of the same statement.
#include "HisConnection.h"
#include "Query.h"
#include "SqlTranslator.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The lookup of every code edit and popup, here over the departments.
const QString lookupInDialect = QStringLiteral("Select * from (select BMBH00,BMMC00 from BM_BMBM00 where "
                                               "PYSM00 like :BM0000 order by BMBH00) where Rownum<=30");
const QString lookupForEngine =
    QStringLiteral("select BMBH00,BMMC00 from BM_BMBM00 where PYSM00 like :BM0000 order by BMBH00 limit 30");

// A database file with a department table of a few thousand rows, as the stand-in declares it,
// on a connection that runs statements as given.
class LookupDatabase
{
public:
    LookupDatabase() : m_db(engineOnly())
    {
        m_db.open(QDir(m_dir.path()).filePath(QStringLiteral("bench.sqlite")));
        m_db.execScript(
            QStringLiteral("CREATE TABLE BM_BMBM00(BMBH00 INTEGER PRIMARY KEY, BMMC00 TEXT, BH0000 TEXT,"
                           " BMXZ00 TEXT, FLAG00 TEXT, YYID00 TEXT, PYSM00 TEXT, WBSM00 TEXT)"));
        QRandomGenerator random(20240101);
        for (int i = 1; i <= 3000; ++i) {
            QString initials;
            for (int k = 0; k < 2 + int(random.bounded(3)); ++k)
                initials += QLatin1Char(char('a' + random.bounded(26)));
            m_db.exec(QStringLiteral(
                          "insert into BM_BMBM00(BMBH00,BMMC00,BH0000,PYSM00) values(:ID,:NAME,:CODE,:PY)"),
                      {{QStringLiteral("ID"), i},
                       {QStringLiteral("NAME"), QStringLiteral("科室%1").arg(i)},
                       {QStringLiteral("CODE"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))},
                       {QStringLiteral("PY"), initials}});
        }
        m_db.commit();
        m_engine.open(m_db.filePath());
        m_dialect.open(m_db.filePath());
    }

    HisConnection &connection() { return m_db; }
    // The same file on two connections opened alike: one runs statements as given, the other
    // translates them, as the windows' connection does.
    HisConnection &engineConnection() { return m_engine; }
    HisConnection &dialectConnection() { return m_dialect; }

private:
    static HisConnection::Options engineOnly()
    {
        HisConnection::Options options;
        options.translate = false;
        return options;
    }

    QTemporaryDir m_dir;
    HisConnection m_db;
    HisConnection m_engine{engineOnly()};
    HisConnection m_dialect;
};

LookupDatabase &lookupDatabase()
{
    static LookupDatabase db;
    return db;
}

HisConnection &lookupConnection()
{
    return lookupDatabase().connection();
}

// One lookup as a window runs it: text, parameter, open (all rows read), close. `translate`
// stands for what the connection does before preparing a statement of the dialect.
template <typename Translate>
void runLookup(benchmark::State &state, const QString &sql, Translate translate,
               const QString &param = QStringLiteral("BM0000"), const QVariant &value = QStringLiteral("s%"))
{
    Query q(&lookupConnection());
    for (auto _ : state) {
        q.SetSQL(translate(sql));
        q.setParam(param, value);
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
        q.Close();
    }
}

QString asWritten(const QString &sql)
{
    return sql;
}

QString translated(const QString &sql)
{
    return SqlTranslator::translate(sql);
}

// Every department's number as a decimal, compared: 3000 rows, about half of them pass.
const QString computedComparison =
    QStringLiteral("select count(*) N from BM_BMBM00 where BMBH00 * 0.1 >= :LOW");
// The decimal SUM against the engine's own binary total.
const QString decimalSum = QStringLiteral("select sum(BMBH00 * 0.1) S from BM_BMBM00 where BMBH00 > :LOW");
const QString binarySum = QStringLiteral("select total(BMBH00 * 0.1) S from BM_BMBM00 where BMBH00 > :LOW");

const QString largestOuterJoin = QString::fromUtf8(
    "select * from ( select  E.BMMC00,C.SBLBMC,F.SYZTMC,DECODE(A.JDBZ00,'2','直接建档','库存建档') "
    "JDBZMC,A.*,G.FTJE00, E.BMBH00,C.SBLBBH,B.SBBH00,B.TJLBID,B.GJBM00 from  sb_da0000 A,bm_sbbm00 "
    "B,bm_sblb00 C,bm_bmbm00 E,BM_SYZT00 F,SB_SYKS00 G   where A.sbid00 = B.sbid00 and B.SBLBID = "
    "C.SBLBID and A.SYZT00 = F.SYZT00(+) and A.SFYX00 = 'Y' and A.DAXXID=G.daxxid and G.BMBH00=E.BMBH00 "
    "and G.syzt00='Y'  ) x where 1=1  and  trim(x.SBLBMC) = trim(:category) and  x.DAH000 = :card_no and "
    " trim(x.SBMC00) = trim(:asset_name) and  exists ( select 1  from  BM_SBTJLB where TJLBID = x.TJLBID "
    "and TJLBMC =:stat_cat )  and  x.GG0000 = :spec and  x.XH0000 = :model and  x.JLDW00 = :unit and  "
    "x.CCBH00 = :serial and  exists ( select 1  from  BM_CJ0000 where CJID00 = x.CJID00 and CJMC00 "
    "=:maker )  and  x.SYNX00 = :life and  x.CCRQ00 >= :ccrq_from and  x.CCRQ00 <= :ccrq_to and  "
    "x.RZRQ00 >= :rzrq_from and  x.RZRQ00 <= :rzrq_to and  x.QYRQ00 >= :qyrq_from and  x.QYRQ00 <= "
    ":qyrq_to and  x.BXQ000 >= :bxq_from and  x.BXQ000 <= :bxq_to and exists(select 1 from SB_RCK000 "
    "a,SB_RCKMX0 b where a.RCKID0=b.RCKID0  and b.RCKID0=X.RCKID0 and a.SHRQ00>=:shrq_from and "
    "a.SHRQ00<=:shrq_to and a.DJLX00='1')  and  exists (select 1 from VW_SB_ZDLBZD where MC0000 = "
    ":change_kind )  and  trim(x.BMMC00) = trim(:dept_name) and  trim(x.SYZTMC) = trim(:status_name) and "
    " x.CFDD00 = :location and  exists (select 1 from VW_SB_CJ0000 where CJMC00 =:supplier )  and  "
    "x.YZ0000 >=:yz_from and  x.YZ0000 <=:yz_to and  x.JZ0000 >=:jz_from and  x.JZ0000 <=:jz_to and  "
    "exists (select 1 from BM_WHQK00 where WHQK00=x.WHQK00 AND WHQKMC= :condition) and  exists (select 1 "
    "from VW_SB_CGLBZD where ID0000=x.CGFS00 AND MC0000= :purchase) and  x.SHJSZJ ='1' and "
    "TRIM(x.GJBM00)= :gjbm order by bmbh00,SBLBBH,SBBH00,DAH000");

} // namespace

static void BM_LookupWrittenForEngine(benchmark::State &state)
{
    runLookup(state, lookupForEngine, [](const QString &sql) { return sql; });
}
BENCHMARK(BM_LookupWrittenForEngine)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

static void BM_LookupInDialectCached(benchmark::State &state)
{
    SqlTranslator::translate(lookupInDialect); // the windows have run it before
    runLookup(state, lookupInDialect, [](const QString &sql) { return SqlTranslator::translate(sql); });
}
BENCHMARK(BM_LookupInDialectCached)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

static void BM_CachedTranslation(benchmark::State &state)
{
    SqlTranslator::translate(lookupInDialect);
    for (auto _ : state)
        benchmark::DoNotOptimize(SqlTranslator::translate(lookupInDialect));
}
BENCHMARK(BM_CachedTranslation)->Unit(benchmark::kNanosecond);

static void BM_FirstTranslationOfLargestOuterJoin(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SqlTranslator::translateUncached(largestOuterJoin));
}
BENCHMARK(BM_FirstTranslationOfLargestOuterJoin)->Unit(benchmark::kMicrosecond);

// A department by its number through each connection: the translating one looks the column's
// declared type up (it is compared with a parameter) before it prepares the statement.
static void runById(benchmark::State &state, HisConnection &connection)
{
    Query q(&connection);
    int id = 0;
    for (auto _ : state) {
        q.SetSQL(QStringLiteral("select BMBH00,BMMC00 from BM_BMBM00 where BMBH00 = :ID"));
        q.setParam(QStringLiteral("ID"), 1 + id++ % 3000);
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
        q.Close();
    }
}

static void BM_ByIdWrittenForEngine(benchmark::State &state)
{
    runById(state, lookupDatabase().engineConnection());
}
BENCHMARK(BM_ByIdWrittenForEngine)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

static void BM_ByIdInDialect(benchmark::State &state)
{
    runById(state, lookupDatabase().dialectConnection());
}
BENCHMARK(BM_ByIdInDialect)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

static void BM_ComputedComparisonWrittenForEngine(benchmark::State &state)
{
    runLookup(state, computedComparison, asWritten, QStringLiteral("LOW"), 150.0);
}
BENCHMARK(BM_ComputedComparisonWrittenForEngine)->Unit(benchmark::kMicrosecond);

static void BM_ComputedComparisonAsDecimals(benchmark::State &state)
{
    runLookup(state, computedComparison, translated, QStringLiteral("LOW"), 150.0);
}
BENCHMARK(BM_ComputedComparisonAsDecimals)->Unit(benchmark::kMicrosecond);

static void BM_BinaryTotal(benchmark::State &state)
{
    runLookup(state, binarySum, asWritten, QStringLiteral("LOW"), 0);
}
BENCHMARK(BM_BinaryTotal)->Unit(benchmark::kMicrosecond);

static void BM_DecimalSum(benchmark::State &state)
{
    runLookup(state, decimalSum, asWritten, QStringLiteral("LOW"), 0);
}
BENCHMARK(BM_DecimalSum)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
