/*
 * Implements the page model. ReportPage appends items in placement order, PageSetup converts paper
 * sizes between millimetres and units and removes the margins, and ReportDocument keeps pages in a
 * deque. References returned by addPage stay valid as more pages are added, which is what
 * BandedReport relies on when it keeps pointing at the current page.
 */
#include "PageModel.h"

void ReportPage::addText(const QRectF &rect, const QString &text, const TextStyle &style)
{
    m_items.push_back(TextItem{rect, text, style});
}

void ReportPage::addLine(const QPointF &from, const QPointF &to, const LinePen &pen)
{
    m_items.push_back(LineItem{from, to, pen});
}

void ReportPage::addBox(const QRectF &rect, const LinePen &border, const QColor &fill)
{
    BoxItem box;
    box.rect = rect;
    box.border = border;
    box.fill = fill;
    m_items.push_back(box);
}

void ReportPage::addImage(const QRectF &rect, const QImage &image, bool keepAspectRatio)
{
    m_items.push_back(ImageItem{rect, image, keepAspectRatio});
}

void ReportPage::addBarcode(const QRectF &rect, const BarcodeSymbol &symbol, bool showText,
                            const TextStyle &textStyle)
{
    BarcodeItem item;
    item.rect = rect;
    // The symbol is copied into a shared pointer to const, so copies of the item share one encoded
    // symbol.
    item.symbol = std::make_shared<const BarcodeSymbol>(symbol);
    item.showText = showText;
    item.textStyle = textStyle;
    m_items.push_back(item);
}

// Collects only text items, leaving out lines, boxes, images and bar codes.
QStringList ReportPage::texts() const
{
    QStringList result;
    for (const PageItem &item : m_items) {
        if (const auto *text = std::get_if<TextItem>(&item))
            result << text->text;
    }
    return result;
}

QPageSize PageSetup::customPaper(qreal width, qreal height)
{
    // Exact match: a paper that happens to be near a standard size keeps the size it was given.
    return QPageSize(QSizeF(width / ReportUnits::perMm, height / ReportUnits::perMm), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
}

QSizeF PageSetup::paperSize() const
{
    // Millimetres become units and are swapped for landscape, so A4's 2100 × 2970 becomes 2970 ×
    // 2100.
    const QSizeF size = paper.size(QPageSize::Millimeter) * ReportUnits::perMm;
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QRectF PageSetup::printableRect() const
{
    // The top-left corner moves by the left and top margins: A4 portrait with 100-unit margins
    // gives (100, 100) and 1900 × 2770.
    return QRectF(QPointF(0, 0), paperSize()).marginsRemoved(margins);
}

QPageLayout PageSetup::pageLayout() const
{
    // The margins are always zero here because the renderer places the items itself.
    return QPageLayout(paper, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

ReportPage &ReportDocument::addPage()
{
    // emplace_back on a deque keeps references to existing pages valid.
    m_pages.emplace_back();
    return m_pages.back();
}
