/*
 * Turns a DataGrid into a paged ReportDocument and previews it. BuildGridReport takes the visible
 * columns, divides the printable width among them by their widths, and gives a BandedReport
 * closures for the page header and footer lines, the title, a boxed column header and one detail
 * band per grid row; these closures draw only when the report builds. PreviewGridReport shows a
 * built document modally.
 */
#include "GridReport.h"

#include "BandedReport.h"
#include "DataGrid.h"
#include "MessageDialogs.h"
#include "ReportPreviewDialog.h"

namespace {

constexpr qreal kRowHeight = 50;    // units: 5 mm
constexpr qreal kTitleHeight = 100; // units
constexpr qreal kLineHeight = 45;

// Works on a copy and replaces every "&[Page]", so the stored texts keep the placeholder for later
// pages.
QString withPage(QString text, int page)
{
    return text.replace(QStringLiteral("&[Page]"), QString::number(page));
}

} // namespace

ReportDocument BuildGridReport(const DataGrid &grid, const GridReportSetup &setup)
{
    QList<int> columns;
    int totalWidth = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.column(c).visible) {
            columns << c;
            // A width below 1 counts as 1, so a zero-width visible column still gets a slice.
            totalWidth += qMax(grid.column(c).width, 1);
        }
    }
    PageSetup page;
    const qreal margin = ReportUnits::fromMm(setup.marginMm);
    page.margins = QMarginsF(margin, margin, margin, margin);
    BandedReport report(page);
    report.setTitle(setup.title);
    const qreal pageWidth = page.printableRect().width();
    // Column edges fitted to the page width.
    QList<qreal> edges{0};
    // Each edge adds the column's share of the width to the previous edge: widths 100 and 300 on
    // an 800 wide page give edges 0, 200 and 800.
    for (int c : columns)
        edges << edges.last() + pageWidth * qMax(grid.column(c).width, 1) / qMax(totalWidth, 1);

    TextStyle plain;
    TextStyle bold = plain;
    bold.bold = true;
    bold.alignment = Qt::AlignCenter;
    auto lineBand = [](const QString &left, const QString &right, const TextStyle &style) {
        return Band{kLineHeight, [left, right, style](BandContext &band) {
                        TextStyle l = style;
                        l.alignment = Qt::AlignLeft | Qt::AlignVCenter;
                        TextStyle r = style;
                        r.alignment = Qt::AlignRight | Qt::AlignVCenter;
                        // Read while the band draws, so each page shows its own number.
                        const int n = band.pageNumber();
                        band.addText(QRectF(0, 0, band.width() / 2, band.height()), withPage(left, n), l);
                        band.addText(QRectF(band.width() / 2, 0, band.width() / 2, band.height()),
                                     withPage(right, n), r);
                    }};
    };
    report.setPageHeader(lineBand(setup.headerLeft, setup.headerRight, plain));
    report.setPageFooter(lineBand(setup.footerLeft, setup.footerRight, plain));
    TextStyle titleStyle = bold;
    titleStyle.pointSize = 14;
    report.setTitleBand(Band{kTitleHeight, [setup, titleStyle](BandContext &band) {
                                 band.addText(QRectF(0, 0, band.width(), band.height()), setup.title, titleStyle);
                             }});
    // Draws one box per visible column between neighbouring edges, with the text inset 5 units on
    // each side, in the column's alignment when it has one and the style's otherwise. It holds the
    // grid by reference, so the grid must outlive every drawing of these bands.
    auto cells = [&grid, columns, edges](BandContext &band, const std::function<QString(int)> &text,
                                         const TextStyle &style) {
        for (int i = 0; i < columns.size(); ++i) {
            const QRectF rect(edges.at(i), 0, edges.at(i + 1) - edges.at(i), band.height());
            band.addBox(rect);
            TextStyle s = style;
            s.alignment = grid.column(columns.at(i)).alignment ? grid.column(columns.at(i)).alignment
                                                                 : style.alignment;
            band.addText(rect.adjusted(5, 0, -5, 0), text(columns.at(i)), s);
        }
    };
    report.setColumnHeader(Band{kRowHeight, [cells, &grid, bold](BandContext &band) {
                                    cells(band, [&grid](int c) { return grid.column(c).caption(); }, bold);
                                }});
    // band.row() is the grid row being drawn, and its cells print the grid's display text.
    report.setDetail(grid.rowCount(), Band{kRowHeight, [cells, &grid, plain](BandContext &band) {
                                               const int row = band.row();
                                               cells(band, [&grid, row](int c) { return grid.cellText(row, c); },
                                                     plain);
                                           }});
    return report.build();
}

void PreviewGridReport(const ReportDocument &document)
{
    ReportPreviewDialog preview;
    preview.setWindowTitle(document.title());
    preview.setDocument(document);
    MessageDialogs::execDialog(preview);
}
