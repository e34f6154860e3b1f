#pragma once

#include "Barcode.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <variant>
#include <vector>

// The page model every print produces: pages of positioned texts, lines, boxes, images and bar codes.
// Everything is measured in tenths of a millimetre ("units"); item positions count from the top-left
// corner of the printable area, which is the paper less the document's margins (with no margins, the
// paper's own corner, as the print templates expect).
namespace ReportUnits {
constexpr qreal perMm = 10;
constexpr qreal perInch = 254;
constexpr qreal perPoint = perInch / 72;
constexpr qreal fromMm(qreal mm)
{
    return mm * perMm;
}
constexpr qreal fromPoints(qreal points)
{
    return points * perPoint;
}
} // namespace ReportUnits

struct TextStyle
{
    // Font names as the layouts give them ("宋体", "黑体", "Arial", ...); ReportFonts maps them onto
    // the fonts installed here.
    QString family = QStringLiteral("宋体");
    qreal pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool clip = true;      // nothing is drawn outside the box
    bool ellipsis = false; // text cut at the end of the box ends in "…"
};

struct LinePen
{
    qreal width = 1; // units; anything below 1 is drawn 1 wide (0.1 mm, the thinnest printed line)
    Qt::PenStyle style = Qt::SolidLine;
    QColor color = Qt::black;
};

struct TextItem
{
    QRectF rect;
    QString text;
    TextStyle style;
};

struct LineItem
{
    QPointF from;
    QPointF to;
    LinePen pen;
};

// A frame, a filled rectangle, or both; the frame may leave out some of its sides.
struct BoxItem
{
    QRectF rect;
    LinePen border; // Qt::NoPen: no frame
    Qt::Edges edges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    QColor fill; // invalid: not filled
};

struct ImageItem
{
    QRectF rect;
    QImage image;
    bool keepAspectRatio = true; // centred in the box when kept
};

// A bar code encoded once when it is placed; linear codes fill their box, matrix codes stay square.
struct BarcodeItem
{
    QRectF rect;
    std::shared_ptr<const BarcodeSymbol> symbol;
    bool showText = true; // the human-readable line under linear codes
    TextStyle textStyle;
    QColor color = Qt::black;
};

using PageItem = std::variant<TextItem, LineItem, BoxItem, ImageItem, BarcodeItem>;

class ReportPage
{
public:
    void add(PageItem item) { m_items.push_back(std::move(item)); }
    void addText(const QRectF &rect, const QString &text, const TextStyle &style);
    void addLine(const QPointF &from, const QPointF &to, const LinePen &pen = {});
    void addBox(const QRectF &rect, const LinePen &border = {}, const QColor &fill = {});
    void addImage(const QRectF &rect, const QImage &image, bool keepAspectRatio = true);
    void addBarcode(const QRectF &rect, const BarcodeSymbol &symbol, bool showText = true,
                    const TextStyle &textStyle = {});

    const std::vector<PageItem> &items() const { return m_items; }
    bool isEmpty() const { return m_items.empty(); }
    // The texts of the page in the order they were placed.
    QStringList texts() const;

private:
    std::vector<PageItem> m_items;
};

// Paper, orientation and margins of a document.
struct PageSetup
{
    QPageSize paper{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins; // units

    // A paper of any size (units), as the document layouts and templates give it.
    static QPageSize customPaper(qreal width, qreal height);

    QSizeF paperSize() const;     // units, turned for landscape
    QRectF printableRect() const; // units on the paper: the paper less the margins
    // For printers and PDF writers: the items are placed by the renderer, so the layout has no margins.
    QPageLayout pageLayout() const;
};

class ReportDocument
{
public:
    const PageSetup &pageSetup() const { return m_pageSetup; }
    void setPageSetup(const PageSetup &setup) { m_pageSetup = setup; }
    // The name of the print job.
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Pages stay where they are while more are added.
    ReportPage &addPage();
    int pageCount() const { return int(m_pages.size()); }
    const ReportPage &page(int index) const { return m_pages.at(size_t(index)); } // from 0
    ReportPage &page(int index) { return m_pages.at(size_t(index)); }

private:
    PageSetup m_pageSetup;
    QString m_title;
    std::deque<ReportPage> m_pages;
};
