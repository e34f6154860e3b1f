/*
 * Lays bands out on the pages of a ReportDocument in two passes. build runs runPass with a page
 * count of 0 only to learn how many pages result, then runs it again with that count, so bands can
 * print "page N of M". A pass walks the detail rows from the top, keeping the next free line y in
 * a Pass, and opens a new page on a group break or when a row no longer fits above the page
 * footer. Opening a page draws the page header, the title band (first page only) and the column
 * header; closing it draws the footer. drawBand gives each band's draw callback a BandContext,
 * whose add methods shift items from the band's corner onto the page.
 */
#include "BandedReport.h"

namespace {
constexpr qreal tolerance = 0.01; // units; a row that fits exactly is not pushed to the next page
} // namespace

void BandContext::addToTotal(const QString &key, double value)
{
    // m_totals points into the current Pass. openPage clears the page sums, while the running sums
    // last for the whole pass.
    m_totals->page[key] += value;
    m_totals->running[key] += value;
}

void BandContext::addText(const QRectF &rect, const QString &text, const TextStyle &style)
{
    // Band-relative to page-relative: for a band whose top is at 300, a rect at (10, 5) lands at
    // (10, 305). drawBand always puts the band's left edge at 0.
    m_page->addText(rect.translated(m_rect.topLeft()), text, style);
}

void BandContext::addLine(const QPointF &from, const QPointF &to, const LinePen &pen)
{
    m_page->addLine(from + m_rect.topLeft(), to + m_rect.topLeft(), pen);
}

void BandContext::addBox(const QRectF &rect, const LinePen &border, const QColor &fill)
{
    m_page->addBox(rect.translated(m_rect.topLeft()), border, fill);
}

void BandContext::addImage(const QRectF &rect, const QImage &image, bool keepAspectRatio)
{
    m_page->addImage(rect.translated(m_rect.topLeft()), image, keepAspectRatio);
}

void BandContext::addBarcode(const QRectF &rect, const BarcodeSymbol &symbol, bool showText,
                             const TextStyle &textStyle)
{
    m_page->addBarcode(rect.translated(m_rect.topLeft()), symbol, showText, textStyle);
}

// The state of one pass. The only thing carried from the first pass into the second is pageCount,
// so totals start empty and are not counted twice.
struct BandedReport::Pass
{
    ReportDocument document;
    BandContext::Totals totals;
    int pageCount = 0; // known in the second pass
    ReportPage *page = nullptr;
    int pageNumber = 0;
    qreal y = 0;         // next free line of the page
    qreal footerTop = 0; // where the page footer begins
    int rowsOnPage = 0;
    int pageFirstRow = -1; // the first detail row of the page being opened
};

BandedReport::BandedReport(const PageSetup &setup) : m_setup(setup)
{
}

void BandedReport::setDetail(int rowCount, const Band &band)
{
    // A negative count becomes 0, so the detail loop draws nothing.
    m_rowCount = qMax(0, rowCount);
    m_detail = band;
}

void BandedReport::setSummary(const Band &band, bool ownPage)
{
    m_summary = band;
    m_summaryOwnPage = ownPage;
}

ReportDocument BandedReport::build()
{
    // The first pass draws every band with pageCount 0, and its document is thrown away. The two
    // passes give the same pages only if the callbacks draw the same bands both times.
    const int pageCount = runPass(0).pageCount();
    return runPass(pageCount);
}

qreal BandedReport::rowHeight(int row) const
{
    return m_rowHeight ? m_rowHeight(row) : m_detail.height;
}

bool BandedReport::rowFits(qreal y, int rowsOnPage, qreal height, qreal limit) const
{
    // The row limit counts the rows already on the page. With a limit of 10, an eleventh row never
    // fits, whatever room is left.
    if (m_maxRowsPerPage > 0 && rowsOnPage >= m_maxRowsPerPage)
        return false;
    // For example, with y 2700 and height 100, a row fits up to a limit of 2799.99, because 2800
    // is no more than 2799.99 + 0.01.
    return y + height <= limit + tolerance;
}

// Filler rows leave room for a summary that fits on the page; one that does not goes to the next page
// anyway, so the fillers then run down to the footer.
qreal BandedReport::fillerLimit(qreal y, qreal footerTop) const
{
    // Footer top 2700, summary 200: at y 2400 the summary fits (2600 ≤ 2700), so fillers stop at
    // 2500. At y 2600 it does not fit, so they run to 2700.
    const bool summaryHere =
        m_summary.isPresent() && !m_summaryOwnPage && y + m_summary.height <= footerTop + tolerance;
    return footerTop - (summaryHere ? m_summary.height : 0);
}

ReportDocument BandedReport::runPass(int pageCount)
{
    // Runs before each of the two passes.
    if (m_beforeBuild)
        m_beforeBuild();
    Pass pass;
    pass.pageCount = pageCount;
    pass.document.setPageSetup(m_setup);
    pass.document.setTitle(m_title);
    // Detail rows must end at footerTop, and closePage draws the footer from there. Example:
    // printable height 2970 and footer 100 give 2870.
    pass.footerTop = m_setup.printableRect().height() - (m_pageFooter.isPresent() ? m_pageFooter.height : 0);

    // Rows also print with a zero detail height when a height callback and a draw callback are
    // both set.
    const bool detail = m_detail.isPresent() || (m_rowHeight && m_detail.draw);
    // Set before the first page opens, so its header bands already see row 0, or -1 when no rows
    // will print.
    pass.pageFirstRow = detail && m_rowCount > 0 ? 0 : -1;
    // The first page always opens, even with no rows.
    openPage(pass, true);
    for (int row = 0; detail && row < m_rowCount; ++row) {
        const qreal height = rowHeight(row);
        // The group callback is never asked about row 0.
        const bool groupBegins = row > 0 && m_groupBreak && m_groupBreak(row);
        // A row is never moved off a page that has no rows yet, so a row taller than the page is
        // still placed and the loop always moves on.
        if (pass.rowsOnPage > 0 &&
            (groupBegins || !rowFits(pass.y, pass.rowsOnPage, height, pass.footerTop))) {
            closePage(pass);
            // Set before openPage so the new page's header sees the row that opens it.
            pass.pageFirstRow = row;
            openPage(pass, true);
        }
        // Whether another row (or a filler row) will follow on this page.
        const qreal nextY = pass.y + height;
        bool more = false;
        // Repeats the break test the next iteration will make, so lastOnPage matches where the
        // page actually breaks.
        if (row + 1 < m_rowCount)
            more = !(m_groupBreak && m_groupBreak(row + 1)) &&
                   rowFits(nextY, pass.rowsOnPage + 1, rowHeight(row + 1), pass.footerTop);
        else if (m_fillerRows)
            more = rowFits(nextY, pass.rowsOnPage + 1, m_detail.height, fillerLimit(nextY, pass.footerTop));
        drawBand(pass, m_detail, height, row, false, !more);
        pass.y += height;
        ++pass.rowsOnPage;
    }

    // A zero detail height would never move y forward, so the filler loop below could not end on
    // height alone.
    if (detail && m_fillerRows && m_rowCount > 0 && m_detail.height > 0) {
        const qreal limit = fillerLimit(pass.y, pass.footerTop);
        // Fillers never open a page. They stop at the limit or at the row cap, and they use row -1
        // with the filler flag set.
        while (rowFits(pass.y, pass.rowsOnPage, m_detail.height, limit)) {
            const bool more = rowFits(pass.y + m_detail.height, pass.rowsOnPage + 1, m_detail.height, limit);
            drawBand(pass, m_detail, m_detail.height, -1, true, !more);
            pass.y += m_detail.height;
            ++pass.rowsOnPage;
        }
    }

    if (m_summary.isPresent()) {
        // The page the summary moves to opens without a column header, but the page header is
        // still drawn.
        if (m_summaryOwnPage || pass.y + m_summary.height > pass.footerTop + tolerance) {
            closePage(pass);
            openPage(pass, false);
        }
        drawBand(pass, m_summary, m_summary.height, -1, false, false);
        pass.y += m_summary.height;
    }
    // Each openPage is matched by exactly one closePage, so the last page gets its footer here.
    closePage(pass);
    return std::move(pass.document);
}

void BandedReport::openPage(Pass &pass, bool columnHeader)
{
    // The deque keeps this reference valid while later pages are added.
    pass.page = &pass.document.addPage();
    ++pass.pageNumber;
    // Page sums are cleared before the page header draws, so within the header only the running
    // total holds a value.
    pass.totals.page.clear();
    pass.y = 0;
    pass.rowsOnPage = 0;
    if (m_pageHeader.isPresent()) {
        drawBand(pass, m_pageHeader, m_pageHeader.height, -1, false, false);
        pass.y += m_pageHeader.height;
    }
    if (pass.pageNumber == 1 && m_titleBand.isPresent()) {
        drawBand(pass, m_titleBand, m_titleBand.height, -1, false, false);
        pass.y += m_titleBand.height;
    }
    if (columnHeader && m_columnHeader.isPresent()) {
        drawBand(pass, m_columnHeader, m_columnHeader.height, -1, false, false);
        pass.y += m_columnHeader.height;
    }
}

void BandedReport::closePage(Pass &pass)
{
    if (!m_pageFooter.isPresent())
        return;
    // y is restored afterwards, so closing a page leaves the pass's position where it was.
    const qreal y = pass.y;
    pass.y = pass.footerTop;
    drawBand(pass, m_pageFooter, m_pageFooter.height, -1, false, false);
    pass.y = y;
}

void BandedReport::drawBand(Pass &pass, const Band &band, qreal height, int row, bool filler, bool lastOnPage)
{
    // Each band gets a fresh context. Its page and totals pointers point into the pass and are
    // valid only while draw runs.
    BandContext context;
    context.m_page = pass.page;
    context.m_totals = &pass.totals;
    context.m_rect = QRectF(0, pass.y, m_setup.printableRect().width(), height);
    context.m_pageNumber = pass.pageNumber;
    context.m_pageCount = pass.pageCount;
    context.m_row = row;
    context.m_pageFirstRow = pass.pageFirstRow;
    context.m_filler = filler;
    context.m_lastOnPage = lastOnPage;
    band.draw(context);
}
