#pragma once

#include "PageModel.h"
#include "ReportLayout.h"

#include <QWidget>

// The report page of the statistics windows "报表": a blank report with fixed bands and labels. The
// caller sets the page and the label captions it needs, builds the columns from its grid
// (CreateReportFromDBGridEh into QuickRep1, ColumnHeaderBand1, DetailBand1 and QRLabel1), and
// previews or prints. The page count of the last page ("共 n 页", qrlbZGYS) comes from a first
// pass over the pages. The report also exports its rows as text and as comma-separated values.
class TfrmMZSF_PreviewSFRBB : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMZSF_PreviewSFRBB(QWidget *parent = nullptr);
    ~TfrmMZSF_PreviewSFRBB() override;

    ReportLayout QuickRep1;
    ReportBandLayout &TitleBand1;
    ReportBandLayout &ColumnHeaderBand1;
    ReportBandLayout &DetailBand1;
    ReportBandLayout &SummaryBand1;
    ReportBandLayout &PageFooterBand1;
    // The labels by name: QRLabel1 (the title), lblYY, QRLabel8, QRSysData2, qrlbZGYS, QRLabel12,
    // qrlCKMC; QRLabel10, lblFHY, QRLabel11, QRLabel7, QRLabel9, lblSFY, QRLabel2, QRSysData1,
    // qrlbHJJE00_L, qrlbHJJE00_V, qrlbHJ.
    ReportElement *Label(const QString &name);
    ReportElement *QRLabel1;
    ReportElement *qrlbZGYS;

    // Paper in millimetres.
    void SetPage(double widthMm, double lengthMm, bool landscape);

    // Builds the pages (both passes); the page count is what qrlbZGYS shows.
    ReportDocument Prepare();
    int PageCount() const { return m_pageCount; }

    // Shows the pages in the print preview, with the text and CSV exports.
    void Preview();
    // Prints on the current printer; false (after the message) when it could not.
    bool Print();

    // The rows as text: the column titles and every row, columns separated by blanks and aligned.
    bool ExportText(const QString &path, QString *error);
    // The rows as comma-separated values (UTF-8), the titles first.
    bool ExportCsv(const QString &path, QString *error);

private:
    ReportElement &addLabel(ReportBandLayout &band, const char *name, const QString &text, const QRectF &rect,
                            Qt::Alignment alignment, double size = 9, bool bold = false);
    void exportWith(const QString &caption, const QString &filter,
                    bool (TfrmMZSF_PreviewSFRBB::*write)(const QString &, QString *));

    int m_pageCount = 0;
};
