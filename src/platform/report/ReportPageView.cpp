/*
 * A scroll area that shows one page of a ReportDocument at a time, scaled by a fixed percent or
 * fitted to the viewport. pixelsPerUnit is the single source of scale: pagePixels, pageRect, the
 * scroll ranges and painting all derive from it. For that reason every zoom change goes through
 * zoomUpdated and every resize through updateScrollBars. A page is rendered into a pixmap that is
 * reused while the page and device scale stay the same. When that pixmap would be too large, only
 * the visible part is painted on each paint event. The view holds only a pointer to the document;
 * setDocument drops the cached pixmap and returns to the first page.
 */
#include "ReportPageView.h"

#include "PageModel.h"
#include "ReportRenderer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int pageMargin = 12; // grey border around the page, pixels
constexpr qreal minPercent = 5;
constexpr qreal maxPercent = 800;
constexpr qreal maxCachedPixels = 16e6; // larger pages are not kept whole in memory (64 MB)
} // namespace

ReportPageView::ReportPageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ReportPageView::setDocument(const ReportDocument *document)
{
    m_document = document;
    m_pixmap = QPixmap();
    m_pixmapPage = 0;
    // Page 1 when the document has pages; 0 when it has none or is null.
    m_currentPage = pageCount() > 0 ? 1 : 0;
    updateScrollBars();
    viewport()->update();
    emit currentPageChanged(m_currentPage);
}

int ReportPageView::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

const QList<int> &ReportPageView::zoomSteps()
{
    static const QList<int> steps = {10, 15, 20, 25, 30, 40, 50, 75, 100, 150, 200, 300, 400};
    return steps;
}

qreal ReportPageView::zoomPercent() const
{
    // The scale divided by the scale at 100 %. In a fit mode this gives the fitted percent, e.g. a
    // fit at 1.5 times the paper's real size reads 150.
    return pixelsPerUnit() / (logicalDpiX() / ReportUnits::perInch) * 100;
}

qreal ReportPageView::pixelsPerUnit() const
{
    const qreal actualSize = logicalDpiX() / ReportUnits::perInch; // 100 %: the paper's real size
    if (m_zoomMode == ZoomMode::Percent || !m_document)
        return actualSize * m_zoomPercent / 100;
    // Fitted in the room the viewport has without scroll bars, less the bar that fitting one side brings.
    const QSizeF paper = m_document->pageSetup().paperSize();
    // maximumViewportSize is the room with no scroll bars shown; the page margins are taken off
    // both sides.
    const QSize room = maximumViewportSize() - QSize(2 * pageMargin, 2 * pageMargin);
    const qreal byWidth = qMax(1, room.width()) / paper.width();
    const qreal byHeight = qMax(1, room.height()) / paper.height();
    switch (m_zoomMode) {
    case ZoomMode::FitWidth:
        // If the page height at this width still fits, no vertical bar appears. Otherwise the bar
        // takes its width from the room, and the scale is computed again without it.
        if (paper.height() * byWidth <= room.height())
            return byWidth;
        return qMax(1, room.width() - verticalScrollBar()->sizeHint().width()) / paper.width();
    case ZoomMode::FitHeight:
        if (paper.width() * byHeight <= room.width())
            return byHeight;
        return qMax(1, room.height() - horizontalScrollBar()->sizeHint().height()) / paper.height();
    default:
        // Whole-page fit takes the smaller scale, so both sides fit.
        return qMin(byWidth, byHeight);
    }
}

QSize ReportPageView::pagePixels() const
{
    if (!m_document)
        return QSize();
    return (m_document->pageSetup().paperSize() * pixelsPerUnit()).toSize();
}

QRect ReportPageView::pageRect() const
{
    const QSize page = pagePixels();
    const QSize room = viewport()->size();
    // On each axis the page is centred when it fits with its margins. Otherwise it starts a margin
    // in from the left or top, moved by the scroll position.
    const int x = page.width() + 2 * pageMargin <= room.width() ? (room.width() - page.width()) / 2
                                                                : pageMargin - horizontalScrollBar()->value();
    const int y = page.height() + 2 * pageMargin <= room.height() ? (room.height() - page.height()) / 2
                                                                  : pageMargin - verticalScrollBar()->value();
    return QRect(QPoint(x, y), page);
}

void ReportPageView::updateScrollBars()
{
    // The scroll range is the page plus both margins less the room, e.g. a page 1000 wide plus 24
    // in a room 800 wide scrolls 224.
    const QSize page = pagePixels() + QSize(2 * pageMargin, 2 * pageMargin);
    const QSize room = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, page.width() - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setRange(0, qMax(0, page.height() - room.height()));
    verticalScrollBar()->setPageStep(room.height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void ReportPageView::setCurrentPage(int page)
{
    const int count = pageCount();
    // Pages are clamped to 1..count, e.g. 0 becomes 1 and count + 5 becomes the last page; an
    // empty document stays at 0.
    page = count == 0 ? 0 : qBound(1, page, count);
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    // A new page is shown from its top.
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit currentPageChanged(m_currentPage);
}

void ReportPageView::firstPage()
{
    setCurrentPage(1);
}

void ReportPageView::priorPage()
{
    if (m_currentPage > 1)
        setCurrentPage(m_currentPage - 1);
}

void ReportPageView::nextPage()
{
    if (m_currentPage < pageCount())
        setCurrentPage(m_currentPage + 1);
}

void ReportPageView::lastPage()
{
    setCurrentPage(pageCount());
}

void ReportPageView::setZoomPercent(qreal percent)
{
    m_zoomMode = ZoomMode::Percent;
    // Any set percent switches to Percent mode and is kept within 5..800.
    m_zoomPercent = qBound(minPercent, percent, maxPercent);
    zoomUpdated();
}

void ReportPageView::setZoomMode(ReportPageView::ZoomMode mode)
{
    if (mode == ZoomMode::Percent)
        m_zoomPercent = zoomPercent();
    m_zoomMode = mode;
    zoomUpdated();
}

void ReportPageView::zoomIn()
{
    const qreal current = zoomPercent();
    for (int step : zoomSteps()) {
        // The 0.5 tolerance skips the step already shown. For example, a fitted 99.7 % steps to
        // 150, not to 100.
        if (step > current + 0.5) {
            setZoomPercent(step);
            return;
        }
    }
}

void ReportPageView::zoomOut()
{
    const qreal current = zoomPercent();
    const QList<int> &steps = zoomSteps();
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        // The same tolerance going down: a current 150.2 % steps to 100, not to 150.
        if (*it < current - 0.5) {
            setZoomPercent(*it);
            return;
        }
    }
}

void ReportPageView::zoomUpdated()
{
    updateScrollBars();
    viewport()->update();
    emit zoomChanged();
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    if (!m_document || m_currentPage == 0)
        return;
    const qreal scale = pixelsPerUnit();
    const qreal ratio = devicePixelRatioF();
    const QRect page = pageRect();
    QPainter painter(viewport());
    painter.fillRect(page.translated(3, 3), QColor(0, 0, 0, 90)); // shadow

    const QSizeF devicePage = QSizeF(page.size()) * ratio;
    // The pixmap is cached only when the page, in device pixels, stays within maxCachedPixels.
    if (devicePage.width() * devicePage.height() <= maxCachedPixels) {
        // The page is rendered again only when the page or the device scale has changed since the
        // cached pixmap.
        if (m_pixmapPage != m_currentPage || !qFuzzyCompare(m_pixmapScale, scale * ratio)) {
            m_pixmap =
                QPixmap::fromImage(ReportRenderer::pageImage(*m_document, m_currentPage - 1, scale, ratio));
            m_pixmapPage = m_currentPage;
            m_pixmapScale = scale * ratio;
        }
        painter.drawPixmap(page.topLeft(), m_pixmap);
    } else {
        // Zoomed far in: only the part in sight is drawn, each time.
        m_pixmap = QPixmap();
        m_pixmapPage = 0;
        const QRect visible = page.intersected(viewport()->rect());
        // The image covers only the visible part of the page, in device pixels, and starts white
        // like paper.
        QImage part((QSizeF(visible.size()) * ratio).toSize(), QImage::Format_RGB32);
        part.setDevicePixelRatio(ratio);
        part.fill(Qt::white);
        QPainter partPainter(&part);
        partPainter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                   QPainter::SmoothPixmapTransform);
        // Moves the page origin into the part's coordinates, then scales layout units to pixels.
        partPainter.translate(page.topLeft() - visible.topLeft());
        partPainter.scale(scale, scale);
        ReportRenderer::paintPage(&partPainter, m_document->pageSetup(), m_document->page(m_currentPage - 1));
        partPainter.end();
        painter.drawImage(visible.topLeft(), part);
    }
    painter.setPen(Qt::black);
    // Shrunk by one pixel so the border lies inside the page rectangle.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // Fit modes change their scale with the viewport size, so they announce the new zoom; a set
    // percent does not change.
    if (m_zoomMode != ZoomMode::Percent)
        emit zoomChanged();
}

void ReportPageView::keyPressEvent(QKeyEvent *event)
{
    // Page Down and Page Up flip pages instead of scrolling; other keys keep the scroll area's
    // behaviour.
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        break;
    case Qt::Key_PageUp:
        priorPage();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ReportPageView::wheelEvent(QWheelEvent *event)
{
    // Ctrl with the wheel zooms by one step per event. A purely horizontal turn is consumed
    // without zooming or scrolling.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
