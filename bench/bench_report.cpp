// Printing speed: a 100-page banded ledger written to PDF, and a 100-page document opened in the
// preview up to its first page on screen.
#include "BenchMain.h"
#include "BandedReport.h"
#include "ReportPageView.h"
#include "ReportPreviewDialog.h"
#include "ReportRenderer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int rowsPerPage = 40;
constexpr int pages = 100;
// Captions and widths are indexed together, and the band code loops over exactly 8 columns, so
// both arrays must keep 8 entries. Captions are UTF-8 and converted with fromUtf8.
const char *captions[] = {"卡片号", "资产名称", "规格", "型号", "单价", "数量", "金额", "使用科室"};
const qreal widths[] = {220, 420, 240, 240, 200, 120, 220, 240}; // 1900 units: A4 less 10 mm margins

// A ledger of 100 A4 pages: title and "page N of M" on each, ruled cells of 8 columns, 40 rows a
// page, page totals in the footer.
ReportDocument ledger()
{
    PageSetup setup;
    setup.margins = QMarginsF(100, 100, 100, 100);
    BandedReport report(setup);
    report.setTitle(QStringLiteral("固定资产明细账"));
    TextStyle cell;
    cell.pointSize = 9;
    cell.ellipsis = true;
    // The title starts as a copy of the cell style, so it keeps the ellipsis and changes only
    // size, weight and alignment.
    TextStyle title = cell;
    title.pointSize = 16;
    title.bold = true;
    title.alignment = Qt::AlignCenter;

    // The 250-high page header holds the title in its top 150 and the page text in the 100 below
    // it.
    report.setPageHeader(
        {250, [=](BandContext &c) {
             c.addText(QRectF(0, 0, c.width(), 150), QStringLiteral("固定资产明细账"), title);
             c.addText(QRectF(0, 150, 900, 100),
                       QStringLiteral("第 %1 页 共 %2 页").arg(c.pageNumber()).arg(c.pageCount()), cell);
         }});
    report.setColumnHeader({80, [=](BandContext &c) {
                                qreal x = 0;
                                for (int i = 0; i < 8; ++i) {
                                    c.addBox(QRectF(x, 0, widths[i], 80), LinePen{}, QColor(235, 235, 235));
                                    c.addText(QRectF(x + 10, 0, widths[i] - 20, 80),
                                              QString::fromUtf8(captions[i]), cell);
                                    x += widths[i];
                                }
                            }});
    // Row height is what remains of the printable height after the 250 header, the 80 column
    // header and the 100 footer, split into 40. Exactly 40 detail rows fit on a page, so 4000 rows
    // give the 100 pages checked below.
    const qreal rowHeight = (setup.printableRect().height() - 250 - 80 - 100) / rowsPerPage;
    report.setDetail(rowsPerPage * pages,
                     {rowHeight, [=](BandContext &c) {
                          // n counts rows from 1, so row 0 gives card ZC000001 and amount 1003.25.
                          const int n = c.row() + 1;
                          const double amount = 1000 + n * 3.25;
                          // Adding the amount to the JE total is what lets the footer's pageTotal
                          // read it back.
                          c.addToTotal(QStringLiteral("JE"), amount);
                          const QString texts[] = {QStringLiteral("ZC%1").arg(n, 6, 10, QLatin1Char('0')),
                                                   QStringLiteral("彩色多普勒超声诊断仪"),
                                                   QStringLiteral("GE-%1").arg(n % 97),
                                                   QStringLiteral("LOGIQ E9"),
                                                   QString::number(amount, 'f', 2),
                                                   QStringLiteral("1"),
                                                   QString::number(amount, 'f', 2),
                                                   QStringLiteral("超声科")};
                          qreal x = 0;
                          for (int i = 0; i < 8; ++i) {
                              c.addBox(QRectF(x, 0, widths[i], c.height()));
                              c.addText(QRectF(x + 10, 0, widths[i] - 20, c.height()), texts[i], cell);
                              x += widths[i];
                          }
                      }});
    report.setPageFooter(
        {100, [=](BandContext &c) {
             // Prints the sum of JE over the rows of this page only, with two decimals.
             c.addText(QRectF(0, 0, 900, 100),
                       QStringLiteral("本页合计：%1").arg(c.pageTotal(QStringLiteral("JE")), 0, 'f', 2),
                       cell);
         }});
    return report.build();
}

} // namespace

static void BM_BandedReport100PagesToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ledger.pdf"));
    // Building the document and writing it to the same file are both timed on each iteration.
    for (auto _ : state) {
        const ReportDocument document = ledger();
        QString error;
        // Both the page count and the write are checked on each iteration; either failure marks
        // the run as failed.
        if (document.pageCount() != pages || !ReportRenderer::writePdf(document, file, &error))
            state.SkipWithError(
                qPrintable(QStringLiteral("%1 pages; %2").arg(document.pageCount()).arg(error)));
    }
}
BENCHMARK(BM_BandedReport100PagesToPdf)->Unit(benchmark::kMillisecond);

// The two parts of the above on their own.
static void BM_BandedReport100PagesBuild(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ledger().pageCount());
}
BENCHMARK(BM_BandedReport100PagesBuild)->Unit(benchmark::kMillisecond);

static void BM_Pdf100PagesWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    // The document is built once, outside the loop, so only writing the PDF is timed.
    const ReportDocument document = ledger();
    QString error;
    for (auto _ : state) {
        if (!ReportRenderer::writePdf(document, dir.filePath(QStringLiteral("ledger.pdf")), &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_Pdf100PagesWrite)->Unit(benchmark::kMillisecond);

// From a prepared 100-page document to its first page painted in the preview (thumbnails in sight too).
static void BM_PreviewFirstPageOf100(benchmark::State &state)
{
    const ReportDocument document = ledger();
    for (auto _ : state) {
        ReportPreviewDialog dialog;
        dialog.setDocument(document);
        dialog.show();
        // Grabbing the dialog makes it paint, so the timing includes drawing the first page.
        benchmark::DoNotOptimize(dialog.grab());
    }
}
BENCHMARK(BM_PreviewFirstPageOf100)->Unit(benchmark::kMillisecond);

// The same with the building of the document: from the print command to the first page on screen.
static void BM_BuildAndPreviewFirstPageOf100(benchmark::State &state)
{
    // Unlike the previous benchmark, the document is built inside the loop and handed straight to
    // the dialog.
    for (auto _ : state) {
        ReportPreviewDialog dialog;
        dialog.setDocument(ledger());
        dialog.show();
        benchmark::DoNotOptimize(dialog.grab());
    }
}
BENCHMARK(BM_BuildAndPreviewFirstPageOf100)->Unit(benchmark::kMillisecond);

OSTREL_BENCHMARK_MAIN()
