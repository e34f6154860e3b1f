/*
 * Stores the elements of each band and turns a layout and its bound data source into pages through
 * BandedReport. build gives each enabled band its height and a draw callback from bandOf. For the
 * detail band it also gives per-row heights, measured beforehand, when some text wraps. Drawing
 * reads each row's height from the BandContext and grows every element of the band by the
 * difference. Data reads go through rowCount, fieldText and totalText, which return 0 or an empty
 * string when the source lacks that function. headerTexts and rowTexts return the same bands as
 * text columns, ordered by their left edge.
 */
#include "ReportLayout.h"

#include "BandedReport.h"
#include "ReportFonts.h"
#include "ReportText.h"

#include <QFontMetricsF>

#include <algorithm>
#include <memory>
#include <vector>

// Returns the stored copy, not the argument, so changes made through the reference show in the
// print.
ReportElement &ReportBandLayout::add(const ReportElement &element)
{
    m_elements.push_back(element);
    return m_elements.back();
}

ReportElement *ReportBandLayout::element(const QString &elementName)
{
    // The first match wins, compared case-insensitively. Unnamed elements never match, so an empty
    // name finds nothing.
    for (ReportElement &e : m_elements) {
        if (!e.name.isEmpty() && e.name.compare(elementName, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

// m_elements is replaced, so pointers or references taken before this call no longer point into
// the band.
void ReportBandLayout::clearUnnamed()
{
    std::deque<ReportElement> kept;
    for (ReportElement &e : m_elements) {
        if (!e.name.isEmpty())
            kept.push_back(std::move(e));
    }
    m_elements = std::move(kept);
}

int ReportLayout::rowCount() const
{
    // A missing rowCount function, or a negative count, gives 0.
    return m_data.rowCount ? std::max(0, m_data.rowCount()) : 0;
}

QString ReportLayout::fieldText(int row, const QString &field) const
{
    return m_data.text ? m_data.text(row, field) : QString();
}

QString ReportLayout::totalText(const QString &field) const
{
    return m_data.totals ? m_data.totals(field) : QString();
}

QString ReportLayout::printedText(int row, const QString &field) const
{
    // Any row at or past rowCount() reads the totals, e.g. with 10 rows, row 10 prints the totals.
    return row < rowCount() ? fieldText(row, field) : totalText(field);
}

ReportElement *ReportLayout::element(const QString &elementName)
{
    // Bands are searched top to bottom, so a name used in two bands finds the one in the earlier
    // band.
    for (ReportBandLayout *band : {&PageHeader, &ColumnHeader, &Detail, &Summary, &PageFooter}) {
        if (ReportElement *e = band->element(elementName))
            return e;
    }
    return nullptr;
}

namespace {

// The text an element shows in a row (-1 outside the detail band).
QString elementText(const ReportLayout &layout, const ReportElement &e, int row, const BandContext &c,
                    const QDate &printDate)
{
    switch (e.kind) {
    case ReportElement::Kind::Shape:
        return QString();
    case ReportElement::Kind::Label:
        return e.text;
    case ReportElement::Kind::DataText:
        // Data texts show only in the detail band; the other bands pass row -1 and get nothing.
        return row >= 0 ? layout.printedText(row, e.field) : QString();
    case ReportElement::Kind::PageNumber:
        return e.text + QString::number(c.pageNumber());
    case ReportElement::Kind::PageCount:
        return e.text + QString::number(c.pageCount());
    case ReportElement::Kind::Date:
        return e.text + printDate.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return QString();
}

void drawElements(const ReportLayout &layout, const ReportBandLayout &band, int row, BandContext &c)
{
    // The first pass only counts the pages: where the bands fall does not depend on what they hold.
    if (c.pageCount() == 0)
        return;
    // A row grown to hold a wrapped text: every element of the band grows down with it.
    const qreal grown = std::max<qreal>(0, c.height() - band.height);
    for (const ReportElement &e : band.elements()) {
        QRectF rect = e.rect;
        rect.setHeight(rect.height() + grown);
        if (e.kind == ReportElement::Kind::Shape) {
            c.addBox(rect, e.pen);
            continue;
        }
        const QString text = elementText(layout, e, row, c, layout.PrintDate);
        // Elements with no text draw nothing; only shapes draw without text.
        if (text.isEmpty())
            continue;
        // oneLine is checked before wraps, so an element with both prints on one line.
        if (e.oneLine) {
            c.addText(rect, text, ReportText::oneLineStyle(text, e.style, rect.width()));
            continue;
        }
        if (!e.wraps) {
            c.addText(rect, text, e.style);
            continue;
        }
        // A wrapping text breaks at words and is clipped to its grown box, with no ellipsis, so
        // its whole text shows.
        TextStyle style = e.style;
        style.wordWrap = true;
        style.clip = true;
        style.ellipsis = false;
        c.addText(rect, text, style);
    }
}

// The height of each printed row of the detail band: the band's, and more where a wrapping text needs
// more lines than its box holds. Measured once, before the two passes.
std::vector<qreal> detailRowHeights(const ReportLayout &layout)
{
    // The metrics and style of each wrapping element are built once and reused for every row.
    struct Wrapping
    {
        const ReportElement *element;
        QFontMetricsF metrics;
        TextStyle style;
    };
    std::vector<Wrapping> wrapping;
    for (const ReportElement &e : layout.Detail.elements()) {
        // Only data texts set the row height; a wrapping label is drawn wrapped but does not grow
        // the row.
        if (e.wraps && e.kind == ReportElement::Kind::DataText) {
            TextStyle style = e.style;
            style.wordWrap = true;
            wrapping.push_back(
                {&e, QFontMetricsF(ReportFonts::font(style), ReportText::layoutDevice()), style});
        }
    }
    std::vector<qreal> heights;
    // An empty result means no element wraps; build then sets no row-height function and every row
    // keeps the band's height.
    if (wrapping.empty())
        return heights;
    const int rows = layout.printedRowCount();
    heights.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        qreal extra = 0;
        for (const Wrapping &w : wrapping) {
            const QString text = layout.printedText(row, w.element->field);
            const qreal width = w.element->rect.width();
            // most texts fit on their line: only those wider than the box are set to count their lines
            if (text.isEmpty() || w.metrics.horizontalAdvance(text) <= width)
                continue;
            const qreal needed = ReportText::measure(text, w.style, width).height();
            // The shortfall of the tallest text decides the row, e.g. a box 40 high whose text
            // needs 95 adds 55 to the row. extra starts at 0, so rows never shrink.
            extra = std::max(extra, needed - w.element->rect.height());
        }
        // One height for each printed row, the totals row included, in row order.
        heights.push_back(layout.Detail.height + extra);
    }
    return heights;
}

// A disabled band returns a default Band, with no height or draw function set here.
Band bandOf(const ReportLayout &layout, const ReportBandLayout &band, bool detail)
{
    Band result;
    if (!band.enabled)
        return result;
    result.height = band.height;
    // The callback captures the layout and the band by reference. Only the detail band passes the
    // context's row; the others pass -1.
    result.draw = [&layout, &band, detail](BandContext &c) {
        drawElements(layout, band, detail ? c.row() : -1, c);
    };
    return result;
}

} // namespace

ReportDocument ReportLayout::build() const
{
    BandedReport report(Page);
    report.setTitle(Title);
    report.setPageHeader(bandOf(*this, PageHeader, false));
    report.setColumnHeader(bandOf(*this, ColumnHeader, false));
    report.setDetail(printedRowCount(), bandOf(*this, Detail, true));
    if (Detail.enabled) {
        // Held in a shared_ptr so that every copy of the row-height function shares one measured
        // vector.
        auto heights = std::make_shared<const std::vector<qreal>>(detailRowHeights(*this));
        if (!heights->empty())
            report.setRowHeight([heights](int row) { return heights->at(size_t(row)); });
    }
    report.setSummary(bandOf(*this, Summary, false), SummaryOnNewPage);
    report.setPageFooter(bandOf(*this, PageFooter, false));
    return report.build();
}

namespace {

// The texts of the elements that show text, left to right.
template <typename TextOf> QStringList textsLeftToRight(const ReportBandLayout &band, TextOf textOf)
{
    // Only labels and data texts count. stable_sort keeps band order among elements with the same
    // left edge.
    std::vector<const ReportElement *> shown;
    for (const ReportElement &e : band.elements()) {
        if (e.kind == ReportElement::Kind::Label || e.kind == ReportElement::Kind::DataText)
            shown.push_back(&e);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const ReportElement *a, const ReportElement *b) {
        return a->rect.left() < b->rect.left();
    });
    QStringList texts;
    for (const ReportElement *e : shown)
        texts << textOf(*e);
    return texts;
}

} // namespace

QStringList ReportLayout::headerTexts() const
{
    return textsLeftToRight(ColumnHeader, [](const ReportElement &e) { return e.text; });
}

QStringList ReportLayout::rowTexts(int row) const
{
    return textsLeftToRight(Detail, [this, row](const ReportElement &e) {
        // Reads fieldText rather than printedText, so row rowCount() here gives no totals.
        return e.kind == ReportElement::Kind::DataText ? fieldText(row, e.field) : e.text;
    });
}
