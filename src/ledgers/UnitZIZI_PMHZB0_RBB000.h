#pragma once

#include "ChangeSummaryForm.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class TInputEditBDE;

// "固定资产增减汇总表": the changes of the period by asset category with the asset names under
// each and a grand total (SP_SB_DAXX00_ZJHZB0), for a month of the current year or a period of
// dates; amounts only (DBGridEh2, with the decrease split by scrapping, returns and other ways
// where the hospital asks for it) or quantities and amounts (DBGridEh1). Category and total rows
// are drawn in fuchsia. The monthly change report is its variant.
class TfrmZIZI_PMHZB0_RBB000 : public ChangeSummaryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_PMHZB0_RBB000(QWidget *parent = nullptr);

    QRadioButton *rbMonth = nullptr;
    QSpinBox *edMonth0 = nullptr;
    QRadioButton *rbDT0000 = nullptr;
    QComboBox *edLBMC00 = nullptr;
    TInputEditBDE *edZCDM00 = nullptr;
    QCheckBox *ckZCLB = nullptr;
    QCheckBox *ckZCMC = nullptr;
    QCheckBox *ckSL = nullptr;
    DataGrid *DBGridEh2 = nullptr; // amounts only

    DataGrid *VisibleGrid() const override;
    ChangeLinesRequest CellRequest(SummaryRules::Column column, int row) const override;

public slots:
    void ckSLClick();
    void rbMonthClick();
    void btnPrintClick() override;

protected:
    TfrmZIZI_PMHZB0_RBB000(const QString &name, const QString &caption, const Texts &texts, QWidget *parent);

    StatisticsConditions CurrentConditions() override;
    void SetInputs(const StatisticsConditions &conditions) override;
    BoundStatement LinesStatement() const override;
    QWidget *NotFoundFocus() const override;
    QString GridPrintSubtitle() const override;
    void PrepareOpening() override;

    // The quantity page's rows: those of the run (the monthly report: of the stored month).
    virtual BoundStatement PrintStatement() const;
    // The month of the run (the monthly report: of the stored set) as the page's period line.
    virtual QString PrintPeriod() const;
    // ZIZI_ZJHZBBQZJSFTJTH, read at every drill-down.
    virtual bool CountsByKind() const;
};
