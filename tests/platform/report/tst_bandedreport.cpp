// The banded builder: headers on every page, page breaks, page totals, "page N of M", filler rows
// and the summary, checked on the built pages and in the PDF.
#include "BandedReport.h"
#include "PdfTools.h"
#include "ReportRenderer.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// 9-point text is the default for every band; the title copies it and enlarges it.
TextStyle plain()
{
    TextStyle style;
    style.pointSize = 9;
    return style;
}

// Totals print with two decimals, so 276 becomes "276.00", the form the checks below look for.
QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// Texts of a page that begin with a prefix.
QStringList textsStarting(const ReportPage &page, const QString &prefix)
{
    // Keeps the page's text order, so first() and last() are the topmost and lowest match.
    QStringList result;
    for (const QString &text : page.texts()) {
        if (text.startsWith(prefix))
            result << text;
    }
    return result;
}

// A ledger of `rows` rows whose amount is the row number (from 1): A4 with 10 mm margins, so
// 2770 units of height; header 200 + column header 80 + footer 100 leave 2390, 23 rows of 100.
BandedReport ledger(int rows)
{
    PageSetup setup;
    setup.margins = QMarginsF(100, 100, 100, 100);
    BandedReport report(setup);
    report.setTitle(QStringLiteral("固定资产明细账"));
    // The header prints pageCount before the later pages are laid out; rowsNeverRunIntoTheFooter
    // expects build to run two passes.
    report.setPageHeader(
        {200, [](BandContext &c) {
             TextStyle title = plain();
             title.pointSize = 16;
             title.alignment = Qt::AlignCenter;
             c.addText(QRectF(0, 0, c.width(), 120), QStringLiteral("固定资产明细账"), title);
             c.addText(QRectF(0, 120, 800, 80),
                       QStringLiteral("第 %1 页 共 %2 页").arg(c.pageNumber()).arg(c.pageCount()), plain());
             // At the header, runningTotal holds only earlier pages' rows, so it prints what is
             // carried forward, 276.00 on page 2.
             c.addText(QRectF(1000, 120, 800, 80),
                       QStringLiteral("承前页：%1").arg(money(c.runningTotal(QStringLiteral("JE")))),
                       plain());
         }});
    report.setColumnHeader({80, [](BandContext &c) {
                                c.addBox(QRectF(0, 0, c.width(), c.height()));
                                c.addText(QRectF(10, 0, 500, 80), QStringLiteral("资产名称"), plain());
                                c.addText(QRectF(1000, 0, 500, 80), QStringLiteral("金额"), plain());
                            }});
    // Each row adds its 1-based number to the JE total, so totals are sums of consecutive
    // integers, 1 to 23 making 276.
    report.setDetail(rows, {100, [](BandContext &c) {
                                const int n = c.row() + 1;
                                c.addToTotal(QStringLiteral("JE"), n);
                                c.addBox(QRectF(0, 0, c.width(), c.height()));
                                c.addText(QRectF(10, 0, 500, 100), QStringLiteral("行%1").arg(n), plain());
                                c.addText(QRectF(1000, 0, 500, 100), money(n), plain());
                            }});
    report.setPageFooter(
        {100, [](BandContext &c) {
             // pageTotal sums this page's rows only; runningTotal here includes them as well.
             c.addText(QRectF(0, 0, 900, 100),
                       QStringLiteral("本页合计：%1").arg(money(c.pageTotal(QStringLiteral("JE")))), plain());
             c.addText(QRectF(1000, 0, 900, 100),
                       QStringLiteral("累计：%1").arg(money(c.runningTotal(QStringLiteral("JE")))), plain());
         }});
    // The summary follows the last row and shows the whole total, 1275.00 for 50 rows.
    report.setSummary(
        {100, [](BandContext &c) {
             c.addText(QRectF(0, 0, 900, 100),
                       QStringLiteral("合计金额：%1").arg(money(c.runningTotal(QStringLiteral("JE")))),
                       plain());
         }});
    return report;
}

// A fixed document layout: rows of 60 units, at most `perPage` to a page, filler rows to the page's
// end, and the document total in the first cell of the last filler row.
ReportDocument documentLayout(int lines, int perPage)
{
    PageSetup setup;
    setup.paper = PageSetup::customPaper(2170, 1400);
    BandedReport report(setup);
    report.setPageHeader({300, [](BandContext &c) {
                              // c.rect() is translated up by its own top, so the text starts at
                              // the band's top edge.
                              c.addText(c.rect().translated(0, -c.rect().top()), QStringLiteral("入库单"),
                                        plain());
                          }});
    report.setDetail(
        lines, {60, [](BandContext &c) {
                    c.addBox(QRectF(0, 0, 400, 60));
                    c.addBox(QRectF(400, 0, 400, 60));
                    // Real rows add 100.5 each to ZJE and filler rows add nothing, so the closing
                    // filler shows lines × 100.5.
                    if (!c.isFiller()) {
                        c.addToTotal(QStringLiteral("ZJE"), 100.5);
                        c.addText(QRectF(0, 0, 400, 60), QStringLiteral("line%1").arg(c.row() + 1), plain());
                    } else if (c.isLastOnPage()) {
                        c.addText(QRectF(0, 0, 400, 60), QStringLiteral("合计："), plain());
                        c.addText(QRectF(400, 0, 400, 60),
                                  QString::number(c.runningTotal(QStringLiteral("ZJE"))), plain());
                    } else {
                        c.addText(QRectF(0, 0, 400, 60), QStringLiteral("filler"), plain());
                    }
                }});
    report.setFillerRows(true);
    // Caps each page at perPage rows, even where the paper has room for more.
    report.setMaxRowsPerPage(perPage);
    report.setPageFooter(
        {100, [](BandContext &c) { c.addText(QRectF(0, 0, 400, 100), QStringLiteral("footer"), plain()); }});
    return report.build();
}

} // namespace

// Each slot builds a report through BandedReport and checks the texts and boxes of the pages that
// result, and one of them also checks the written PDF.
class TestBandedReport : public QObject
{
    Q_OBJECT

private slots:
    void threePagesCarryHeadersTotalsAndPageOfPages()
    {
        // 50 rows at 23 a page need three pages: rows 1 to 23, 24 to 46 and 47 to 50.
        const ReportDocument document = ledger(50).build();
        QCOMPARE(document.pageCount(), 3);
        QCOMPARE(document.title(), QStringLiteral("固定资产明细账"));

        const int firstRow[] = {1, 24, 47};
        const int lastRow[] = {23, 46, 50};
        for (int p = 0; p < 3; ++p) {
            const QStringList texts = document.page(p).texts();
            QVERIFY(texts.contains(QStringLiteral("固定资产明细账")));
            QVERIFY(texts.contains(QStringLiteral("第 %1 页 共 3 页").arg(p + 1)));
            QVERIFY(texts.contains(QStringLiteral("资产名称")));
            const QStringList rows = textsStarting(document.page(p), QStringLiteral("行"));
            QCOMPARE(rows.first(), QStringLiteral("行%1").arg(firstRow[p]));
            QCOMPARE(rows.last(), QStringLiteral("行%1").arg(lastRow[p]));
            QCOMPARE(rows.size(), lastRow[p] - firstRow[p] + 1);
        }
        // Page totals: 1..23, 24..46, 47..50; running totals, and what each page carries forward.
        const char *pageTotals[] = {"276.00", "805.00", "194.00"};
        // 276 + 805 = 1081, and 1081 + 194 = 1275, the sum of 1 to 50.
        const char *running[] = {"276.00", "1081.00", "1275.00"};
        // A page carries forward the running total of the page before it, 0.00 on the first.
        const char *carried[] = {"0.00", "276.00", "1081.00"};
        for (int p = 0; p < 3; ++p) {
            const QStringList texts = document.page(p).texts();
            QVERIFY(texts.contains(QStringLiteral("本页合计：") + QLatin1String(pageTotals[p])));
            QVERIFY(texts.contains(QStringLiteral("累计：") + QLatin1String(running[p])));
            QVERIFY(texts.contains(QStringLiteral("承前页：") + QLatin1String(carried[p])));
        }
        QVERIFY(document.page(2).texts().contains(QStringLiteral("合计金额：1275.00")));
        // The summary appears only on the last page.
        QVERIFY(!document.page(1).texts().contains(QStringLiteral("合计金额：1275.00")));

        // The same on paper.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ledger.pdf"));
        QString error;
        // PdfTools::text numbers pages from 1, while document.page counts from 0.
        QVERIFY2(ReportRenderer::writePdf(document, file, &error), qPrintable(error));
        QCOMPARE(PdfTools::pageCount(file), 3);
        for (int p = 1; p <= 3; ++p) {
            const QString text = PdfTools::text(file, p);
            QVERIFY2(text.contains(QStringLiteral("固定资产明细账")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("第 %1 页 共 3 页").arg(p)), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("本页合计：") + QLatin1String(pageTotals[p - 1])));
        }
    }

    void rowsNeverRunIntoTheFooter()
    {
        // Rows of varying height break where the next one no longer fits; the last row of each page
        // knows it is the last.
        BandedReport report = ledger(60);
        // Heights cycle through 60, 100, 140, 180 and 220 by row number modulo 5, so page breaks
        // fall at uneven rows.
        report.setRowHeight([](int row) { return 60.0 + (row % 5) * 40; });
        QList<int> lastOnPage;
        QList<int> lastOnPageFirstPass;
        int passes = 0;
        // Runs before each pass of build and keeps the previous pass's list, so the last two
        // passes can be compared.
        report.setBeforeBuild([&] {
            ++passes;
            lastOnPageFirstPass = lastOnPage;
            lastOnPage.clear();
        });
        report.setDetail(60, {100, [&lastOnPage](BandContext &c) {
                                  c.addBox(QRectF(0, 0, c.width(), c.height()));
                                  if (c.isLastOnPage())
                                      lastOnPage << c.row();
                              }});
        const ReportDocument document = report.build();
        // Exactly two passes are expected, and both must end the pages on the same rows.
        QCOMPARE(passes, 2);
        QCOMPARE(lastOnPage, lastOnPageFirstPass);
        // There is one last-on-page row for each page, the final page included.
        QCOMPARE(lastOnPage.size(), document.pageCount());
        // Boxes sit in printable-area coordinates, so the footer's 100 units start at the
        // printable height less 100.
        const qreal footerTop = document.pageSetup().printableRect().height() - 100;
        int boxes = 0;
        for (int p = 0; p < document.pageCount(); ++p) {
            qreal lowest = 0;
            for (const PageItem &item : document.page(p).items()) {
                if (const auto *box = std::get_if<BoxItem>(&item)) {
                    // The 0.01 allows for rounding in the summed heights.
                    QVERIFY(box->rect.bottom() <= footerTop + 0.01);
                    lowest = qMax(lowest, box->rect.bottom());
                    ++boxes;
                }
            }
            // Full pages leave less than the next row's height unused.
            if (p < document.pageCount() - 1)
                QVERIFY(footerTop - lowest < 60 + ((lastOnPage[p] + 1) % 5) * 40);
        }
        QCOMPARE(boxes, 60 + document.pageCount()); // the rows and one column header per page
    }

    void fillerRowsCloseTheLastPageWithTheTotal_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("lastPage"); // first cells of the last page's rows, in order
        QTest::addColumn<int>("pages");

        // Ten rows to a page: 3 lines, 6 fillers and the total row fill it exactly.
        QStringList three = {QStringLiteral("line1"), QStringLiteral("line2"), QStringLiteral("line3")};
        for (int i = 0; i < 6; ++i)
            three << QStringLiteral("filler");
        three << QStringLiteral("合计：");
        QTest::newRow("3 lines: 6 fillers, then the total") << 3 << three << 1;

        QStringList ten;
        for (int i = 1; i <= 10; ++i)
            ten << QStringLiteral("line%1").arg(i);
        // Ten lines fill the page, so no filler row, and with it no total, is added.
        QTest::newRow("10 lines fill the page: no filler, no total") << 10 << ten << 1;

        QStringList thirteen = {QStringLiteral("line11"), QStringLiteral("line12"), QStringLiteral("line13")};
        for (int i = 0; i < 6; ++i)
            thirteen << QStringLiteral("filler");
        thirteen << QStringLiteral("合计：");
        // 13 lines put 10 on page 1 and 3 on page 2, which then fills like the first case.
        QTest::newRow("13 lines: the second page is filled") << 13 << thirteen << 2;

        // With no lines there are no fillers either, yet the document still has one page.
        QTest::newRow("no lines: no rows at all") << 0 << QStringList() << 1;
    }

    void fillerRowsCloseTheLastPageWithTheTotal()
    {
        QFETCH(int, lines);
        QFETCH(QStringList, lastPage);
        QFETCH(int, pages);
        const ReportDocument document = documentLayout(lines, 10);
        QCOMPARE(document.pageCount(), pages);
        QStringList firstCells;
        // With 0 lines this is page 0, the only one.
        const QStringList texts = document.page(pages - 1).texts();
        // Collects first cells in page order; the total figure is left out, since it is none of
        // these texts.
        for (const QString &text : texts) {
            if (text.startsWith(QLatin1String("line")) || text == QLatin1String("filler") ||
                text == QStringLiteral("合计："))
                firstCells << text;
        }
        QCOMPARE(firstCells, lastPage);
        if (lastPage.contains(QStringLiteral("合计：")))
            QCOMPARE(texts.at(texts.indexOf(QStringLiteral("合计：")) + 1),
                     QString::number(lines * 100.5)); // the document's total
        for (int p = 0; p < pages; ++p)
            QVERIFY(document.page(p).texts().contains(QStringLiteral("footer")));
    }

    void summaryFindsItsPlace()
    {
        // Asked for a page of its own: the last page holds the headers, the summary and the footer,
        // but no column header.
        BandedReport own = ledger(10);
        // The third argument asks for a page of the summary's own.
        own.setSummary(
            {100,
             [](BandContext &c) { c.addText(QRectF(0, 0, 900, 100), QStringLiteral("summary"), plain()); }},
            true);
        ReportDocument document = own.build();
        // 10 rows fit on page 1, so page 2 holds only the summary.
        QCOMPARE(document.pageCount(), 2);
        QVERIFY(!document.page(0).texts().contains(QStringLiteral("summary")));
        const QStringList last = document.page(1).texts();
        QVERIFY(last.contains(QStringLiteral("summary")));
        QVERIFY(last.contains(QStringLiteral("第 2 页 共 2 页")));
        QVERIFY(!last.contains(QStringLiteral("资产名称")));
        // The summary page has no rows, so its page total is 0.00.
        QVERIFY(last.contains(QStringLiteral("本页合计：0.00")));

        // A summary that does not fit under a full page goes to the next one.
        BandedReport full = ledger(23);
        full.setSummary({300, [](BandContext &c) {
                             c.addText(QRectF(0, 0, 900, 100), QStringLiteral("summary"), plain());
                         }});
        document = full.build();
        QCOMPARE(document.pageCount(), 2);
        QVERIFY(document.page(1).texts().contains(QStringLiteral("summary")));

        // A summary of height 0 takes no room: filler rows run down to the footer.
        const auto fillerCount = [](const ReportDocument &d) {
            // This detail band never writes the total label, so the second count adds 0 here.
            return d.page(d.pageCount() - 1).texts().count(QStringLiteral("filler")) +
                   d.page(d.pageCount() - 1).texts().count(QStringLiteral("合计："));
        };
        // The custom paper leaves room for 10 rows of 100: 2 lines and 8 fillers, or 7 when a
        // 100-unit summary takes one row's room.
        for (qreal height : {0.0, 100.0}) {
            PageSetup setup;
            setup.paper = PageSetup::customPaper(2000, 1000);
            BandedReport report(setup);
            report.setDetail(
                2, {100, [](BandContext &c) {
                        c.addText(QRectF(0, 0, 100, 100),
                                  c.isFiller() ? QStringLiteral("filler") : QStringLiteral("line"), plain());
                    }});
            report.setFillerRows(true);
            report.setSummary({height, [](BandContext &c) {
                                   c.addText(QRectF(0, 0, 100, 50), QStringLiteral("summary"), plain());
                               }});
            document = report.build();
            QCOMPARE(document.pageCount(), 1);
            QCOMPARE(fillerCount(document), height > 0 ? 7 : 8); // 10 rows of room less the summary's
            // A summary of height 0 is not drawn at all.
            QCOMPARE(document.page(0).texts().contains(QStringLiteral("summary")), height > 0);
        }
    }
};

QTEST_MAIN(TestBandedReport)
#include "tst_bandedreport.moc"
