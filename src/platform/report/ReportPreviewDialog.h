#pragma once

#include "PageModel.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPrinter;
class ReportPageView;
class ReportThumbnailView;
class ReportZoomBox;

// The print preview of a prepared document: thumbnails, the page, zoom, page navigation, print and
// save as PDF. Components carry object names for the tests and for windows built on it.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreviewDialog(QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    void setDocument(ReportDocument document);
    const ReportDocument &document() const { return m_document; }

    ReportPageView *pageView() const { return m_pageView; }
    ReportThumbnailView *thumbnailView() const { return m_thumbnails; }

public slots:
    void print();     // with the print dialog: printer, copies, all pages, current page or a range
    void savePdfAs(); // asks for a file name

private:
    void buildActions();
    void pageChanged(int page);
    void pageTyped();

    ReportDocument m_document;
    ReportPageView *m_pageView;
    ReportThumbnailView *m_thumbnails;
    QLineEdit *m_pageEdit;
    ReportZoomBox *m_zoomCombo;
    QLabel *m_pageLabel;
    QLabel *m_pageCountLabel;
    QAction *m_firstAction = nullptr;
    QAction *m_priorAction = nullptr;
    QAction *m_nextAction = nullptr;
    QAction *m_lastAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_savePdfAction = nullptr;
};
