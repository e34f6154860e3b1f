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
//
// A preview tells whether the document left it: documentOutput() is emitted after pages were
// printed or the PDF was written, and hasOutput() says so after the preview closed. The template
// preview (TFrm_Tpl_Preview) reports the same way, so a caller that must know whether the user
// printed (the payment notice marks its receipts only then) asks either preview alike.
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

    // Pages were printed or saved as PDF since the document was set.
    bool hasOutput() const { return m_output; }
    // Writes the document as a PDF file; false after telling the user why it failed.
    bool savePdf(const QString &fileName);

public slots:
    void print();     // with the print dialog: printer, copies, all pages, current page or a range
    void savePdfAs(); // asks for a file name

signals:
    // Pages of the document were printed or saved as PDF.
    void documentOutput();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The tool bars' buttons are reached with Tab, and a caption's letter (打印(&P)) presses its
    // button with Alt, as the buttons of any other window.
    void reachToolBarsFromKeyboard();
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
    bool m_output = false;
};
