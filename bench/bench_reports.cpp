// Report speed: a spreadsheet report of 10,000 rows by 12 columns (every cell formatted and ruled),
// the designer's tree of 500 reports, an integrated report of 10,000 rows to its first page shown,
// a grid report of 10,000 rows by 15 columns, and its 300 pages saved and opened as a ".QR" file.
#include "BenchMain.h"
#include "DataGrid.h"
#include "F1Book.h"
#include "F1BookFile.h"
#include "GridReport.h"
#include "HisConnection.h"
#include "IntegratedReportRules.h"
#include "Query.h"
#include "ReportDefinition.h"
#include "ReportPageView.h"
#include "ReportPagesFile.h"
#include "ReportPreviewDialog.h"
#include "SheetReport.h"
#include "SysLogin.h"
#include "TestDatabase.h"
#include "UnitMZSF_PreviewSFRBB.h"
#include "UnitReportBuild.h"
#include "UnitDB.h"

#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// Both the table size and the 10,000 rows named by the benchmarks come from this count.
constexpr int kRows = 10000;

// TST_ROWS: 10,000 rows of 15 columns (texts, whole numbers, amounts).
void createRows(HisConnection &db)
{
    db.execScript(
        QStringLiteral("CREATE TABLE TST_ROWS (C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT, C5 INTEGER, C6 NUMERIC, "
                       "C7 NUMERIC, C8 TEXT, C9 TEXT, C10 INTEGER, C11 NUMERIC, C12 TEXT, C13 TEXT, "
                       "C14 NUMERIC, C15 TEXT)"));
    for (int i = 1; i <= kRows; ++i) {
        // N, D and E each fill two columns. For i = 2, C5 and C10 get 2, C6 and C11 get 1006.5,
        // and C7 and C14 get 1. C4 has the same value in every row.
        db.exec(QStringLiteral(
                    "insert into TST_ROWS values (:A, '彩色多普勒超声诊断仪', :G, '超声科', :N, :D, :E, "
                    "'台', '华东医疗器械有限公司', :N, :D, '在用', '20240105', :E, '备注')"),
                {{QStringLiteral("A"), QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0'))},
                 {QStringLiteral("G"), QStringLiteral("LOGIQ E%1").arg(i % 97)},
                 {QStringLiteral("N"), i},
                 {QStringLiteral("D"), 1000 + i * 3.25},
                 {QStringLiteral("E"), i * 0.5}});
    }
    db.exec(QStringLiteral("Commit"));
}

// A template whose data row (row 3) has a number format, a font and borders on its 12 columns.
QByteArray ruledTemplate()
{
    F1Sheet sheet;
    sheet.setText(1, 1, QStringLiteral("[医院名称]资产清单"));
    // Only row 3 gets a style, on each of the 12 columns, matching the 12 columns the sheet report
    // selects.
    for (int col = 1; col <= 12; ++col) {
        sheet.setText(2, col, QStringLiteral("列%1").arg(col));
        F1CellStyle style;
        style.FontSize = 9;
        style.NumberFormat = QStringLiteral("#,##0.00");
        style.AlignHorizontal = F1HAlignRight;
        style.Left = style.Right = style.Top = style.Bottom = F1Edge{F1BorderThin, 0};
        sheet.setStyle(3, col, style);
    }
    sheet.setText(4, 1, QStringLiteral("{起始注脚}"));
    sheet.setText(5, 1, QStringLiteral("制表人：[制表人]"));
    sheet.setText(6, 1, QStringLiteral("{结束注脚}"));
    // The sheet is stored as a template document, and the benchmarks put these bytes into the
    // BBMB00 column of XT_BBMC00.
    return F1BookFile::toDocument(sheet, F1FileBookTemplate);
}

} // namespace

static void BM_SheetReport10000x12(benchmark::State &state)
{
    TestDatabase database;
    createRows(database.db());
    QTemporaryDir dir;
    const QString sql =
        QStringLiteral("select C1,C2,C3,C4,C5,C6,C7,C8,C9,C10,C11,C12 from TST_ROWS order by C1");
    // The 3 and 1 given here reappear, with 0, in ptPrivateReportInfo below, and the SQL is the
    // same string in both places.
    database.db().exec(
        QStringLiteral("insert into XT_BBMC00 (BBXH00, BBMC00, BBMB00, MBMC00, XSSJY0, QSHS00, QSLS00, "
                       "SYBZ00, XSLS00) values (1, '资产清单', :B, 'bench.vts', :S, 3, 1, '1', 0)"),
        {{QStringLiteral("B"), ruledTemplate()}, {QStringLiteral("S"), sql}});
    database.db().exec(QStringLiteral("Commit"));
    LoginState.ConfigFolder = dir.path() + QLatin1Char('/');
    LoginState.HospitalName = QStringLiteral("Pendrake医院");
    TfrmDB module; // the server's date and time of the fixed placeholders
    module.DBHis->open(database.path());
    // frmDB is set before InitReportConstParams runs and is cleared at the end, before the module
    // is destroyed.
    frmDB = &module;
    InitReportConstParams();
    ptPrivateReportInfo = TPrivateReportInfo{QStringLiteral("资产清单"), sql, QString(), 3, 1, 0};
    // One book is reused across iterations. Each iteration fills a fresh Query and sheet and hands
    // the sheet to the book.
    TF1Book book;
    for (auto _ : state) {
        Query data;
        SheetReportFill fill(data);
        // fill.run(true) must return Done; any other result marks the run as failed, but the loop
        // goes on.
        if (fill.run(true) != SheetReportFill::Result::Done)
            state.SkipWithError("the fill stopped");
        book.SetSheet(fill.sheet());
        benchmark::DoNotOptimize(book.MaxRow());
    }
    frmDB = nullptr;
}
BENCHMARK(BM_SheetReport10000x12)->Unit(benchmark::kMillisecond);

static void BM_DesignerTree500Reports(benchmark::State &state)
{
    TestDatabase database;
    HisConnection &db = database.db();
    QTemporaryDir dir;
    LoginState.ConfigFolder = dir.path() + QLatin1Char('/');
    const QByteArray blob = ruledTemplate();
    // There are ten systems with codes 0 to 9. Report i goes to system i % 10, so each system gets
    // 50 reports; for example, report 37 falls under system 7.
    for (int s = 0; s < 10; ++s)
        db.exec(QStringLiteral("insert into XT_YYXT00 (XTDM00, XTMC00) values (:C, :N)"),
                {{QStringLiteral("C"), QString::number(s)},
                 {QStringLiteral("N"), QStringLiteral("系统%1").arg(s)}});
    for (int i = 1; i <= 500; ++i) {
        db.exec(QStringLiteral("insert into XT_BBMC00 (BBXH00, BBMC00, BBMB00, MBMC00, SYBZ00) values (:N, "
                               ":M, :B, 'a.vts', '1')"),
                {{QStringLiteral("N"), i},
                 {QStringLiteral("M"), QStringLiteral("报表%1").arg(i)},
                 {QStringLiteral("B"), blob}});
        db.exec(QStringLiteral("insert into XT_XTMK00 (XTDM00, MKDM00, BBXH00) values (:S, :K, :N)"),
                {{QStringLiteral("S"), QString::number(i % 10)},
                 {QStringLiteral("K"), QStringLiteral("BB%1").arg(i)},
                 {QStringLiteral("N"), i}});
    }
    db.exec(QStringLiteral("Commit"));
    TfrmReportBuild designer;
    for (auto _ : state) {
        // Only FormShow is timed: the designer is created once, and FormShow is called again on
        // each iteration.
        designer.FormShow();
        benchmark::DoNotOptimize(designer.TreeView1->topLevelItemCount());
    }
}
BENCHMARK(BM_DesignerTree500Reports)->Unit(benchmark::kMillisecond);

static void BM_IntegratedReport10000RowsFirstPage(benchmark::State &state)
{
    TestDatabase database;
    createRows(database.db());
    HisConnection &db = database.db();
    const QByteArray definition =
        QByteArrayLiteral("report 清单\n"
                          "band pageheader 15\n"
                          "text 0 0 190 8 size=14 bold align=center | [master.医院名称]资产清单\n"
                          "band columnheader 7\n"
                          "cell 0 0 40 7 | 卡片号\ncell 40 0 80 7 | 名称\ncell 120 0 30 7 | 数量\n"
                          "cell 150 0 40 7 | 金额\n"
                          "band detail 6\n"
                          "cell 0 0 40 6 | [detail.C1]\ncell 40 0 80 6 | [detail.C2]\n"
                          "cell 120 0 30 6 align=right | [detail.C5]\n"
                          "cell 150 0 40 6 align=right | [detail.C6]\n"
                          "band pagefooter 8\ntext 0 0 190 6 align=right | 第[Page]页 共[Pages]页\n");
    db.exec(QStringLiteral("insert into BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000, bbdata, SQLLX0) "
                           "values (1, '清单', 1, '0', :D, 0)"),
            {{QStringLiteral("D"), definition}});
    // The KS parameter defined in BB_CSMX00 is filled from input.results with the same value that
    // every row of TST_ROWS has in C4, so the filter keeps all 10,000 rows.
    db.exec(QStringLiteral("insert into BB_SQL000 (BBID00, XH0000, SQL000) values (1, 1, "
                           "'select C1, C2, C5, C6 from TST_ROWS where C4 = :KS order by C1')"));
    db.exec(QStringLiteral(
        "insert into BB_CSMX00 (BBID00, WBXH00, XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, SFXTCS) "
        "values (1, 1, 1, 'KS', '科室', 1, 1, '0')"));
    db.exec(QStringLiteral("Commit"));
    // The report row is read once, outside the timed loop, and reused by every run.
    const IntegratedReport::ReportRow report = *IntegratedReport::ReadReport(1);
    ReportPreviewDialog preview;
    preview.resize(1000, 760);
    for (auto _ : state) {
        // A second connection is opened on each iteration, and the report runs on it.
        auto reports = database.openSecond();
        IntegratedReport::RunInput input;
        input.params = IntegratedReport::ReadParams(1);
        input.results = {IntegratedReport::Tresult{QStringLiteral("超声科"), QStringLiteral("超声科")}};
        IntegratedReport::RunData data;
        // Run returning true is treated as a failure.
        if (IntegratedReport::Run(*reports, report, input, data))
            state.SkipWithError("the report did not run");
        const ReportDocument document =
            ReportDefinition::fromBytes(report.definition, QStringLiteral("bench"))
                .render(*data.title, *data.data);
        preview.setDocument(document);
        // Grabbing the page view forces the first page to be painted, which is where the timing
        // ends.
        benchmark::DoNotOptimize(preview.pageView()->grab());
        state.counters["pages"] = document.pageCount();
    }
}
BENCHMARK(BM_IntegratedReport10000RowsFirstPage)->Unit(benchmark::kMillisecond);

namespace {

// Members are constructed in declaration order, so the database exists before the query and grid.
// They are destroyed in reverse order, so the grid goes before the query it points to.
struct GridReportSetUp
{
    TestDatabase database;
    Query query;
    DataGrid grid;
    GridReportSetUp()
    {
        createRows(database.db());
        query.SetSQL(QStringLiteral("select * from TST_ROWS order by C1"));
        query.Open();
        grid.setQuery(&query);
        QList<GridColumn> columns;
        for (int c = 1; c <= 15; ++c)
            columns << GridColumn(QStringLiteral("C%1").arg(c), QStringLiteral("列%1").arg(c), 60);
        grid.setColumns(columns);
    }
    ReportDocument prepare()
    {
        // Each call builds a new preview page, generates the report from the grid into its bands
        // and returns the prepared pages.
        TfrmMZSF_PreviewSFRBB page;
        page.SetPage(420, 297, false);
        CreateReportFromDBGridEh(&grid, &page.QuickRep1, &page.ColumnHeaderBand1, &page.DetailBand1,
                                 page.QRLabel1, QStringLiteral("资产清单"));
        return page.Prepare();
    }
};

} // namespace

static void BM_GridReport10000x15(benchmark::State &state)
{
    GridReportSetUp setUp;
    for (auto _ : state) {
        // Generating all pages from the grid is timed on every iteration.
        const ReportDocument document = setUp.prepare();
        state.counters["pages"] = document.pageCount();
    }
}
BENCHMARK(BM_GridReport10000x15)->Unit(benchmark::kMillisecond);

static void BM_GridReportSaveQR(benchmark::State &state)
{
    GridReportSetUp setUp;
    const ReportDocument document = setUp.prepare();
    QTemporaryDir dir;
    // Every iteration overwrites the same file; only writing is timed.
    for (auto _ : state)
        ReportPagesFile::write(document, dir.filePath(QStringLiteral("grid.QR")));
    state.counters["pages"] = document.pageCount();
}
BENCHMARK(BM_GridReportSaveQR)->Unit(benchmark::kMillisecond);

static void BM_GridReportOpenQR(benchmark::State &state)
{
    GridReportSetUp setUp;
    const ReportDocument document = setUp.prepare();
    QTemporaryDir dir;
    // The file is written once before the loop, so only reading it back is timed.
    ReportPagesFile::write(document, dir.filePath(QStringLiteral("grid.QR")));
    for (auto _ : state) {
        const ReportDocument read = ReportPagesFile::read(dir.filePath(QStringLiteral("grid.QR")));
        benchmark::DoNotOptimize(read.pageCount());
    }
    // The counter holds the page count of the written document, not of the one read back.
    state.counters["pages"] = document.pageCount();
}
BENCHMARK(BM_GridReportOpenQR)->Unit(benchmark::kMillisecond);

OSTREL_BENCHMARK_MAIN()
