#pragma once

#include "Unit_Tpl_Export.h"
#include "Unit_Tpl_Render.h"
#include "Unit_TplObj.h"

#include <QDialog>

#include <memory>

class QAction;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class ReportPageView;
class ReportThumbnailView;
class ReportZoomBox;
class TF1Book;

// The print preview of a print template: owns the template engine, draws the pages (TplRenderer)
// into its page preview while mirroring the grid pages into its hidden workbook, and lets the user
// page, zoom, print all pages, the current one or a range, choose the printer, run the template
// again and save the workbook.
//
// Like the report preview (ReportPreviewDialog) it tells whether the document left it:
// documentOutput() after pages were printed, hasOutput() afterwards.
class TFrm_Tpl_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Tpl_Preview(QWidget *parent = nullptr);
    ~TFrm_Tpl_Preview() override;

    TPrintTemplate &PrintTemplate() { return *m_template; }
    TplRenderer &renderer() { return *m_renderer; }
    TplSheetExport &sheetExport() { return *m_export; }
    const ReportDocument &document() const { return m_renderer->document(); }

    bool LoadTemplate(const QVariantList &callerValues, int templateId, const QString &systemCode);
    int GetTemplateWidth() const { return m_template->PaperWidth; }
    int GetTemplateHeight() const { return m_template->PaperHeight; }
    void SetPaperSize(int width, int height);
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void GotoPage(int page);
    void DrawRecord(int &cellCol, int &cellRow);
    void RenderDocument();

    // The workbook export is offered (and the workbook written while drawing) while the export
    // button is visible.
    void setExportVisible(bool visible);
    bool exportVisible() const;
    // The user asked to run the template again (the window has closed for it).
    bool refreshRequested() const { return m_refresh; }

    // Prints pages first to last (from 1; last 0: the last page) on the current printer.
    bool PrintPages(int first, int last);
    // Pages were printed since the document was begun.
    bool hasOutput() const { return m_output; }
    // The page-range dialog; false when cancelled.
    bool AskPrintRange();
    // The pages the page-range panel asks for: first and last (0: the last page).
    QPair<int, int> chosenRange() const;

    ReportPageView *PrintPreview;
    ReportThumbnailView *ThumbnailPreview1;
    ReportZoomBox *cbbZoomComboBox;
    QLineEdit *EdtPage;
    QToolButton *TlBtnRefresh;
    QToolButton *TlBtnExport;
    TF1Book *F1Book1;
    QFrame *pnlPrintPage;
    QRadioButton *rbAllPage;
    QRadioButton *rbCurPage;
    QRadioButton *rbPrintPage;
    QLineEdit *edtPageRange;
    QPushButton *btnPrint;
    QPushButton *Button1;

    QAction *actPrint;
    QAction *actPrintAll;
    QAction *actPrintNo;
    QAction *actPrinter;
    QAction *actClose;
    QAction *actFirst;
    QAction *actPrior;
    QAction *actNext;
    QAction *actLast;
    QAction *actOrg;
    QAction *actPageWidth;
    QAction *actFullPage;

public slots:
    void actPrintExecute(); // by the action's tag: 1 current page, 2 all, 3 a range
    void actMoveExecute();  // by the tag: 1 first, 2 prior, 3 next, 4 last, 5 the page typed
    void actZoomExecute();  // by the tag: the zoom list entry
    void actPrinterExecute();
    void TlBtnExportClick();
    void TlBtnRefreshClick();
    void EdtPageExit();

signals:
    // Pages of the document were printed.
    void documentOutput();

private:
    QAction *makeAction(const char *name, const QString &text, int tag);
    void buildPrintRangePanel();
    void move(int tag);
    void print(int tag);
    void pageChanged(int page);
    void updatePrintActions();

    std::unique_ptr<TPrintTemplate> m_template;
    std::unique_ptr<TplRenderer> m_renderer;
    std::unique_ptr<TplSheetExport> m_export;
    QAction *m_exportAction = nullptr; // the export button's place in the tool bar
    bool m_printing = false;
    bool m_refresh = false;
    bool m_output = false;
};

// Opens the template of this number with its own parameters and SQL texts, draws it and shows the
// preview modally. False when the template did not load (nothing is shown).
bool ShowTemplatePreview(int templateId);

// The preview that the document print routine creates for one print.
extern TFrm_Tpl_Preview *Frm_Tpl_Preview;
