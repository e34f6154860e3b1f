// Filling a grid of 10,000 rows: opening the query into a shown grid, sorting it in memory by a
// title, and narrowing it with a record filter.
#include "BenchMain.h"
#include "DataGrid.h"
#include "HisConnection.h"
#include "Query.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Members are built in declaration order, so db exists before query takes its address. They are
// destroyed in reverse order: the grid first and the temporary directory last.
struct GridBench
{
    QTemporaryDir dir;
    HisConnection db;
    Query query{&db};
    DataGrid grid;
    GridBench()
    {
        db.open(QDir(dir.path()).filePath(QStringLiteral("bench.sqlite")));
        // 10,000 rows named 'item ' followed by i × 7919 % 10000. Since 7919 and 10000 share no
        // factor, each number from 0 to 9999 appears once, out of ID order (i = 2 gives item
        // 5838). Every third row has FLAG '1'.
        db.execScript(QStringLiteral(
            "CREATE TABLE T_LINE(ID INTEGER, NAME TEXT, QTY NUMBER, PRICE NUMBER, FLAG TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO T_LINE SELECT i, 'item ' || (i * 7919 % 10000), i % 13, (i % 997) * 1.5, "
            "CASE i % 3 WHEN 0 THEN '1' ELSE '2' END FROM n;"
            "COMMIT;"));
        db.commit();
        query.SetSQL(QStringLiteral("select * from T_LINE order by ID"));
        GridColumn qty(QStringLiteral("QTY"), QStringLiteral("数量"));
        qty.footerKind = FooterKind::Sum;
        GridColumn price(QStringLiteral("PRICE"), QStringLiteral("单价"));
        price.displayFormat = QStringLiteral("#,##0.00");
        price.footerKind = FooterKind::Sum;
        GridColumn flag(QStringLiteral("FLAG"), QStringLiteral("附件"));
        flag.checkBox = true;
        flag.keyList = QStringList{QStringLiteral("1"), QStringLiteral("2")};
        GridColumn name(QStringLiteral("NAME"), QStringLiteral("名称"));
        name.footerKind = FooterKind::Count;
        // The grid's column order matches the table's (ID, NAME, QTY, PRICE, FLAG), so footer
        // index 3 below is the PRICE sum and query column 4 is FLAG.
        grid.setColumns({GridColumn(QStringLiteral("ID"), QStringLiteral("序号")), name, qty, price, flag});
        grid.setQuery(&query);
        grid.resize(800, 600);
        grid.show();
    }
};

} // namespace

static void BM_OpenAndShow10000Rows(benchmark::State &state)
{
    GridBench b;
    for (auto _ : state) {
        // Each iteration reopens the query, reads a footer and forces a paint, so loading, summing
        // and drawing are timed together.
        b.query.Open();
        benchmark::DoNotOptimize(b.grid.footerValue(3));
        b.grid.repaint();
    }
}
BENCHMARK(BM_OpenAndShow10000Rows)->Unit(benchmark::kMillisecond);

static void BM_SortInMemory10000Rows(benchmark::State &state)
{
    GridBench b;
    b.query.Open();
    for (auto _ : state) {
        // Sorts down and then up by NAME, grid column 1, so each iteration sorts twice.
        b.grid.setSortMarker(1, SortMarker::Down);
        b.grid.gridModel()->sortRows();
        b.grid.setSortMarker(1, SortMarker::Up);
        b.grid.gridModel()->sortRows();
    }
}
BENCHMARK(BM_SortInMemory10000Rows)->Unit(benchmark::kMillisecond);

static void BM_Filter10000Rows(benchmark::State &state)
{
    GridBench b;
    b.query.Open();
    for (auto _ : state) {
        // Keeps the rows whose FLAG is '1', 3,333 of the 10,000. The filter is cleared again so
        // that every iteration starts from all rows.
        b.grid.setRecordFilter(
            [](const Query &q, int row) { return q.value(row, 4) == QStringLiteral("1"); });
        benchmark::DoNotOptimize(b.grid.rowCount());
        b.grid.clearRecordFilter();
    }
}
BENCHMARK(BM_Filter10000Rows)->Unit(benchmark::kMillisecond);

OSTREL_BENCHMARK_MAIN()
