#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>

class ReportDocument;

// Shows one page of a document at a zoom: a percentage of the paper's real size, or fitted to the
// window's width, height or whole page. Pages count from 1; the view is empty without pages.
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { Percent, FitPage, FitWidth, FitHeight };

    explicit ReportPageView(QWidget *parent = nullptr);

    // The document stays owned by the caller and must outlive its use here.
    void setDocument(const ReportDocument *document);
    const ReportDocument *document() const { return m_document; }

    int currentPage() const { return m_currentPage; }
    int pageCount() const;

    ZoomMode zoomMode() const { return m_zoomMode; }
    qreal zoomPercent() const; // the zoom in effect, also in the fitting modes

    // The zoom steps of zoomIn and zoomOut.
    static const QList<int> &zoomSteps();

public slots:
    void setCurrentPage(int page); // clamped to the document's pages
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void setZoomPercent(qreal percent);
    void setZoomMode(ReportPageView::ZoomMode mode);
    void zoomIn();
    void zoomOut();

signals:
    void currentPageChanged(int page);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    qreal pixelsPerUnit() const;
    QSize pagePixels() const;
    QRect pageRect() const; // where the page is drawn in the viewport
    void updateScrollBars();
    void zoomUpdated();

    const ReportDocument *m_document = nullptr;
    int m_currentPage = 0;
    ZoomMode m_zoomMode = ZoomMode::Percent;
    qreal m_zoomPercent = 100;
    QPixmap m_pixmap; // the current page at the current zoom
    int m_pixmapPage = 0;
    qreal m_pixmapScale = 0;
};
