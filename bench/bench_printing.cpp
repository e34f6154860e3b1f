// Printing speed: a grid print of 100 pages (laid out in the sheet and printed to PDF), a print
// template of 100 pages (loaded, drawn and written to PDF), and the cost of reading the texts a grid
// print writes as typed values (numbers and dates) against storing them as plain texts.
#include "BenchMain.h"
#include "DataGrid.h"
#include "F1Book.h"
#include "HisConnection.h"
#include "Query.h"
#include "ReportRenderer.h"
#include "SysLogin.h"
#include "TestDatabase.h"
#include "UnitPrintGrid.h"
#include "Unit_TplObj.h"
#include "Unit_Tpl_Render.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// BM_GridPrint100PagesToPdf fails unless exactly 100 pages come out, so this count is tied to the
// print layout: 99 full pages take 99 × 43 = 4257 rows and the remaining 41 go on page 100.
// Changing the count, the columns or the print window's layout can move the page total.
constexpr int gridRows = 4298; // 43 rows a page under the repeated titles, totals and signature on page 100
// 2000 / 20 = 100 pages. The template benchmark only reports its page count; it does not fail when
// the count differs.
constexpr int templateRows = 2000; // 20 rows a page

void insert(HisConnection &db, const QString &sql, const QVariantHash &values)
{
    db.exec(sql, values);
}

// TST_ASSETS: rows of an asset list.
void createAssets(HisConnection &db, int rows)
{
    // DJ, SL and JE are NUMERIC, so prices, quantities and amounts are stored as numbers; JE is
    // the column the grid print sums in its footer.
    db.execScript(
        QStringLiteral("CREATE TABLE TST_ASSETS (KPH TEXT, MC TEXT, GG TEXT, DJ NUMERIC, SL NUMERIC, "
                       "JE NUMERIC, KS TEXT)"));
    // Rows are numbered from 1 and card numbers are zero-padded to six digits, so i = 7 gives
    // ZC000007 and ordering by KPH as text follows i.
    for (int i = 1; i <= rows; ++i) {
        insert(db, QStringLiteral("insert into TST_ASSETS values (:KPH, :MC, :GG, :DJ, :SL, :JE, :KS)"),
               {{QStringLiteral("KPH"), QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0'))},
                {QStringLiteral("MC"), QStringLiteral("彩色多普勒超声诊断仪")},
                {QStringLiteral("GG"), QStringLiteral("LOGIQ E%1").arg(i % 97)},
                {QStringLiteral("DJ"), 1000 + i * 3.25},
                {QStringLiteral("SL"), 1},
                {QStringLiteral("JE"), 1000 + i * 3.25},
                {QStringLiteral("KS"), QStringLiteral("超声科")}});
    }
    db.exec(QStringLiteral("Commit"));
}

} // namespace

static void BM_GridPrint100PagesToPdf(benchmark::State &state)
{
    // The database, query and grid are built once, outside the timed loop; only filling the print
    // window and printing are measured.
    TestDatabase database;
    createAssets(database.db(), gridRows);
    Query query;
    query.SetSQL(QStringLiteral("select * from TST_ASSETS order by KPH"));
    query.Open();
    DataGrid grid;
    grid.setQuery(&query);
    QList<GridColumn> columns = {GridColumn(QStringLiteral("KPH"), QStringLiteral("卡片号"), 90),
                                 GridColumn(QStringLiteral("MC"), QStringLiteral("资产名称"), 160),
                                 GridColumn(QStringLiteral("GG"), QStringLiteral("规格型号"), 90),
                                 GridColumn(QStringLiteral("DJ"), QStringLiteral("单价"), 80),
                                 GridColumn(QStringLiteral("SL"), QStringLiteral("数量"), 40),
                                 GridColumn(QStringLiteral("JE"), QStringLiteral("金额"), 80),
                                 GridColumn(QStringLiteral("KS"), QStringLiteral("使用科室"), 80)};
    // Footers are set by list position: index 1 is MC and index 5 is JE, so reordering the list
    // moves the caption and the sum to other columns.
    columns[1].footerKind = FooterKind::Text;
    columns[1].footerText = QStringLiteral("合计：");
    columns[5].footerKind = FooterKind::Sum;
    grid.setColumns(columns);
    // Each iteration's window points at this source, so it has to outlive the loop.
    const DataGridPrintSource source(&grid);

    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        TfrmPrintGrid window;
        window.GridData = TGridData{QStringLiteral("固定资产清单"), QStringLiteral("2024年1月"),
                                    QStringLiteral("审核人:_________    制表人: 张三   制表时间:2024.01.31"),
                                    QString(), &source};
        // Fill has to run before printTo, which prints what Fill put into the window's sheet.
        window.Fill();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("grid.pdf")));
        pages = window.F1Book1->printTo(&printer);
    }
    // The page count is checked once, after the loop, and comes from the last iteration. A wrong
    // count still lets every iteration run and be timed before the run is marked as failed.
    if (pages != 100)
        state.SkipWithError(qPrintable(QStringLiteral("%1 pages printed").arg(pages)));
    state.counters["pages"] = pages;
}
BENCHMARK(BM_GridPrint100PagesToPdf)->Unit(benchmark::kMillisecond);

// The 4298 rows of the grid print's seven columns: cards, names, models, prices, quantities, amounts
// and dates. Argument 0 stores them as plain texts, 1 as typed (what the grid print does).
static void BM_SheetCellsAsTyped(benchmark::State &state)
{
    // The texts are built once, outside the timed loop: 4298 rows × 7 columns = 30,086 texts,
    // stored row by row in column order.
    QStringList texts;
    for (int i = 1; i <= gridRows; ++i)
        texts << QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0'))
              << QStringLiteral("彩色多普勒超声诊断仪") << QStringLiteral("LOGIQ E%1").arg(i % 97)
              << QString::number(1000 + i * 3.25, 'f', 2) << QStringLiteral("1")
              << QString::number(1000 + i * 3.25, 'f', 2)
              << QStringLiteral("2024.01.%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
    const bool typed = state.range(0) == 1;
    for (auto _ : state) {
        F1Sheet sheet;
        // Index i maps to row i / 7 + 1 and column i % 7 + 1, e.g. i = 9 goes to row 2, column 3.
        for (int i = 0; i < texts.size(); ++i) {
            if (typed)
                sheet.enterText(i / 7 + 1, i % 7 + 1, texts.at(i));
            else
                sheet.setText(i / 7 + 1, i % 7 + 1, texts.at(i));
        }
        benchmark::DoNotOptimize(sheet.maxRow());
    }
    state.counters["cells"] = double(texts.size());
}
BENCHMARK(BM_SheetCellsAsTyped)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_Template100PagesToPdf(benchmark::State &state)
{
    TestDatabase database;
    createAssets(database.db(), templateRows);
    HisConnection &db = database.db();
    // The system code G must match F_SYSID in the rows inserted below and the code passed to Open.
    LoginState.SystemCode = QStringLiteral("G");
    db.exec(QStringLiteral(
        "insert into T_CTLTEMP (F_SYSID, F_TEMPID, F_NameCn, F_Width, F_Height, F_Model, F_DataSrc) "
        "values ('G', 1, '固定资产清单', 210, 297, 0, 0)"));
    db.exec(QStringLiteral(
        "insert into T_CTLLABEL (F_SYSID, F_TEMPID, F_Sequence, F_Caption, F_Print, F_Visual, "
        "F_FontName, F_FontSize, F_FontStyle, F_HAlign, F_VAlign, F_Left, F_Top, F_Width, F_Height) "
        "values ('G', 1, 1, '固定资产清单', '1', '1', '黑体', 16, '1', '2', '2', 100, 100, 1900, 150)"));
    db.exec(QStringLiteral(
        "insert into T_CTLGRID (F_SYSID, F_TEMPID, F_Sequence, F_Sql, F_Visual, F_Left, F_Top, "
        "F_Width, F_Height, F_FixHeight, F_DetailHeight, F_FixRows, F_FontName1, F_FontSize1, "
        "F_FontStyle1, F_FontName2, F_FontSize2, F_FixColor, F_BorderStyle, F_PrintHeader, "
        "F_PrintDetail, F_PrintVLine, F_PrintHLine, F_Interval) values ('G', 1, 1, "
        "'select * from TST_ASSETS order by KPH', '1', 100, 300, 1900, 2500, 100, 120, 1, '宋体', "
        "10, '1', '宋体', 9, 14737632, 1, '1', '1', '1', '1', 0)"));
    // Each tuple is caption, field, width and alignment code. The alignment code is 1 for the
    // numeric columns DJ, SL and JE and 0 for the others.
    const QList<std::tuple<QString, QString, int, int>> columns = {
        {QStringLiteral("卡片号"), QStringLiteral("KPH"), 250, 0},
        {QStringLiteral("资产名称"), QStringLiteral("MC"), 450, 0},
        {QStringLiteral("规格型号"), QStringLiteral("GG"), 300, 0},
        {QStringLiteral("单价"), QStringLiteral("DJ"), 250, 1},
        {QStringLiteral("数量"), QStringLiteral("SL"), 150, 1},
        {QStringLiteral("金额"), QStringLiteral("JE"), 250, 1},
        {QStringLiteral("科室"), QStringLiteral("KS"), 250, 0}};
    for (int i = 0; i < columns.size(); ++i) {
        const auto &[caption, field, width, align] = columns.at(i);
        // F_ColID is the list index 0 to 6, and F_Sequence 1 ties every column to the grid row
        // with sequence 1. Only JE gets data type 2.
        db.exec(QStringLiteral(
                    "insert into T_CTLGRIDCOL (F_SYSID, F_TEMPID, F_Sequence, F_ColID, F_ColCaption, "
                    "F_ColField, F_ColAlign, F_ColWidth, F_ColPageType, F_ColDataType, F_ColVisual, "
                    "F_ColPrint, F_ColFixed) values ('G', 1, 1, :ID, :CAPTION, :FIELD, :ALIGN, :WIDTH, "
                    "'1', :DATATYPE, '1', '1', '0')"),
                {{QStringLiteral("ID"), i},
                 {QStringLiteral("CAPTION"), caption},
                 {QStringLiteral("FIELD"), field},
                 {QStringLiteral("ALIGN"), QString::number(align)},
                 {QStringLiteral("WIDTH"), width},
                 {QStringLiteral("DATATYPE"),
                  field == QLatin1String("JE") ? QStringLiteral("2") : QStringLiteral("0")}});
    }
    db.exec(QStringLiteral("Commit"));

    QTemporaryDir dir;
    int pages = 0;
    // Loading the template from the database, rendering it and writing the PDF are all timed on
    // each iteration.
    for (auto _ : state) {
        TPrintTemplate tpl;
        // A failed load or write returns at once, so the remaining iterations and the pages
        // counter are skipped.
        if (!tpl.Open({}, 1, QStringLiteral("G"))) {
            state.SkipWithError("the template did not load");
            return;
        }
        TplRenderer renderer(tpl);
        renderer.RenderDocument();
        QString error;
        if (!ReportRenderer::writePdf(renderer.document(), dir.filePath(QStringLiteral("template.pdf")),
                                      &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        pages = renderer.document().pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Template100PagesToPdf)->Unit(benchmark::kMillisecond);

OSTREL_BENCHMARK_MAIN()
