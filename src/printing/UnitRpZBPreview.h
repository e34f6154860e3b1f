#pragma once

#include "ReportPreviewDialog.h"

class QLabel;

// The preview window of the ledger reports "打印预览": the report's pages with normal size and
// page-width zoom, paging, printer setup, printing, saving as PDF (as every preview), and the pages
// saved as and opened from a ".QR" file (the saved-pages format, ReportPagesFile).
class TfrmRpZBPreview : public ReportPreviewDialog
{
    Q_OBJECT
public:
    explicit TfrmRpZBPreview(QWidget *parent = nullptr);
    ~TfrmRpZBPreview() override;

    // The report's prepared pages.
    void SetReport(ReportDocument document);
    int TotalPages() const;

    // ".QR" appended unless the name already ends so; false (after "存盘失败!请稍后重试!") when the
    // file could not be written, in which case an earlier file of that name is left whole.
    bool SaveReport(const QString &fileName);
    // The pages of a saved file in place of the current ones; a file that is not one of ours is
    // refused with its reason and the current pages stay.
    bool OpenReport(const QString &fileName);

public slots:
    void NormalClick();
    void ZoomClick();
    void PriorClick();
    void NextClick();
    void PrinterSetupClick();
    void PrintClick(); // prints the pages and closes; a failure is reported and the window stays
    void SaveClick();
    void OpenClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateStatus();

    QLabel *m_page;
    QLabel *m_total;
    QLabel *m_info;
};

// Opens a preview window of the pages that frees itself when closed, without waiting for it.
TfrmRpZBPreview *ShowRpZBPreview(ReportDocument document);
