#pragma once

#include "StatisticsReport.h"
#include "SummaryRules.h"

#include <memory>

class DataGrid;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class StoredProc;

// The increase and decrease summaries (the category, department and stores' summaries, and the
// monthly change report built on the category summary): a period of dates and times, "统计(&U)"
// through the summary procedure, the rows with their four quantity and amount pairs, drill-down of
// a cell into its change lines, and the two prints. The windows give their filters, their
// procedure's inputs and how a cell is drilled into.
class ChangeSummaryForm : public StatisticsReport
{
    Q_OBJECT
public:
    QLabel *lbDate = nullptr; // "日期"
    QDateEdit *edFromDate = nullptr;
    QTimeEdit *edFromTime = nullptr;
    QLabel *lbTo = nullptr; // "至"
    QDateEdit *edToDate = nullptr;
    QTimeEdit *edToTime = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *BtnDetail = nullptr;
    QPushButton *BtnExit = nullptr;
    DataGrid *DBGridEh1 = nullptr; // the quantity and amount pairs
    StoredProc *Procedure = nullptr;

    // The texts of a summary.
    struct Texts
    {
        QString title;       // the print title
        QString nameTitle;   // the grid's first title ("资产名称")
        QString amountTitle; // "金额(元)" or "金额"
        QString notFound;    // said when the run has no row
    };

    ~ChangeSummaryForm() override;

    // The grid the user sees (the prints and the drill-down read it).
    virtual DataGrid *VisibleGrid() const { return DBGridEh1; }
    // The change lines behind a cell of a row of the run (a query row).
    virtual ChangeLinesRequest CellRequest(SummaryRules::Column column, int row) const = 0;

public slots:
    virtual void BtnQueryClick();
    void ShowCellDetails();
    virtual void btnPrintClick() = 0;
    void BtnTSDYClick();

protected:
    ChangeSummaryForm(const QString &name, const QString &caption, const QString &procedure,
                      const Texts &texts, QWidget *parent);

    // The conditions of a run from the controls; empty `from` when the window refused them (it
    // has said why).
    virtual StatisticsConditions CurrentConditions();
    // The procedure's inputs for the conditions.
    virtual void SetInputs(const StatisticsConditions &conditions) = 0;
    // Where the focus goes when the run found nothing.
    virtual QWidget *NotFoundFocus() const = 0;
    // The subtitle of "打印(&T)".
    virtual QString GridPrintSubtitle() const = 0;

    void Opened() override;
    // The print and drill-down buttons follow the rows.
    void UpdateButtons();
    // A filter row under the period: a caption and a control.
    void AddCondition(const QString &caption, QWidget *control);

    Texts m_texts;
    bool m_buttonsAtOpening = false;

private:
    std::unique_ptr<StoredProc> m_procedure;
};
