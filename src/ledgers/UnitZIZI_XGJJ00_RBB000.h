#pragma once

#include "FundRules.h"
#include "StatisticsReport.h"

#include <QDialog>
#include <memory>

class DataGrid;
class Query;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class StoredProc;
class TInputEditBDE;

// "计提修购基金明细信息": the depreciation rows of the fund summary's month behind one of its rows,
// asset by asset, with the month's year and month handed over by the summary.
class TfrmZIZI_XGJJ00_ZJMXXX : public QDialog
{
    Q_OBJECT
public:
    TfrmZIZI_XGJJ00_ZJMXXX(const FundRules::YearMonth &month, QWidget *parent = nullptr);
    ~TfrmZIZI_XGJJ00_ZJMXXX() override;

    QLabel *Label1 = nullptr; // "科室名称" or "资产名称"
    QLineEdit *edMC0000 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnExit = nullptr;
    Query *qryGetMX = nullptr;

    // Adds the conditions to those kept and lists the rows (with ZIZI_XXGJBKZKHBZJ "Y" also the
    // records without a depreciation row of the month); with none found it says so and the print
    // is disabled.
    void ShowFundDetails(const QueryConditions &conditions);

public slots:
    void btnPrintClick();

private:
    FundRules::YearMonth m_month;
    QueryConditions m_conditions;
    std::unique_ptr<Query> m_query;
};

// "计提修购基金分类分科汇总表": the fund accrued in a past month by department or by asset name
// (SP_SB_DAXX00_XGJJBB), the month's depreciation run first when it has none, the per-asset detail,
// and the month-end closing "月结(&L)" of the login store.
class TfrmZIZI_XGJJ00_RBB000 : public StatisticsReport
{
    Q_OBJECT
public:
    explicit TfrmZIZI_XGJJ00_RBB000(QWidget *parent = nullptr);
    ~TfrmZIZI_XGJJ00_RBB000() override;

    QRadioButton *rbFKTJ = nullptr;
    QRadioButton *rbFLTJ = nullptr;
    QLabel *lbKS = nullptr;
    TInputEditBDE *edSYKSMC = nullptr;
    QLabel *lbFL = nullptr;
    TInputEditBDE *edZCDM00 = nullptr;
    QLineEdit *e_nf = nullptr;
    QLineEdit *e_yf = nullptr;
    QCheckBox *ChkEczjtj = nullptr;
    QComboBox *EcmbXSFS = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *b_ts = nullptr;
    QProgressBar *Animate1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *btnSelected = nullptr;
    QPushButton *TBtnYJ = nullptr;
    QPushButton *BtnExit = nullptr;

public slots:
    void BtnQueryClick();
    void rbFKTJClick();
    void DBGridEh1DblClick();
    void btnPrintClick();
    void BtnTSDYClick();
    void TBtnYJClick();

protected:
    BoundStatement LinesStatement() const override;
    void PrepareOpening() override;

private:
    // What a summary is asked for: by department or by asset name, how departments are grouped
    // (EcmbXSFS), the lookup's text and whether a row was chosen in it, the second depreciation.
    struct Choice
    {
        bool byDepartment = true;
        QString display;
        QString filter;
        bool chosen = false;
        bool second = false;
    };
    // The summary of the month (its depreciation run first, when it has none and the user wants
    // it), kept as the run shown.
    void Summarize(const FundRules::YearMonth &month, const Choice &choice);
    // Runs the month's depreciation (the report month plus one, as the run takes it); true when
    // the month has rows afterwards, also when another workstation ran it meanwhile.
    bool RunDepreciation(const FundRules::YearMonth &month);
    QString FilterText() const;
    void UpdateButtons();

    std::unique_ptr<StoredProc> m_fundRun;
    std::unique_ptr<StoredProc> m_depreciation;
    FundRules::YearMonth m_runMonth;
    bool m_byDepartment = true;
};
