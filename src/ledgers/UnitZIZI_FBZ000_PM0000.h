#pragma once

#include "StatisticsReport.h"

#include <memory>

class DataGrid;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class StoredProc;
class TInputEditBDE;

// The distribution ledgers: how the assets are distributed over the places and how that changed,
// per day, month or year, from a statistics run into the work table. By name an asset name across
// the places; by department the asset names within a place. The variants differ by their
// procedure, conditions, titles and texts.
class DistributionLedgerForm : public StatisticsReport
{
    Q_OBJECT
public:
    QGroupBox *GroupBox1 = nullptr;
    QDateEdit *edFromDate = nullptr;
    QDateEdit *edToDate = nullptr;
    TInputEditBDE *edZCDM00 = nullptr;
    QComboBox *edGG0000 = nullptr; // by name only
    QComboBox *edXH0000 = nullptr; // by name only
    TInputEditBDE *edKSMC00 = nullptr;
    QRadioButton *rbDay = nullptr;
    QRadioButton *rbMonth = nullptr;
    QRadioButton *rbYear = nullptr;
    DataGrid *DBGrid1 = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *BtnExit = nullptr;
    StoredProc *Procedure = nullptr;

    // The store the runs are for: -1, or the login department where stores keep their own.
    int Store() const { return m_store; }

    // What a variant names.
    struct Variant
    {
        QString name;
        QString caption;
        QString procedure;
        QString category; // as_TJLB00
        bool byName = true;
        QString order;
        QString nameTitle;
        QString notFound;
        QString title;
    };
    ~DistributionLedgerForm() override;

public slots:
    void FormShow();
    void BtnQueryClick();
    void BtnRefreshClick();
    void btnPrintClick();
    void BtnTSDYClick();
    void BtnExitClick();
    void edZCDM00Exit();
    void srcGetPMFBZDataChange();

protected:
    DistributionLedgerForm(const Variant &variant, QWidget *parent);
    BoundStatement LinesStatement() const override;
    void Opened() override;
    // The conditions text of the prints.
    QString ConditionsText() const;

private:
    std::unique_ptr<StoredProc> m_procedure;
    Variant m_variant;
    int m_store = -1;
};

// "固定资产分布账（按品名）".
class TfrmZIZI_FBZ000_PM0000 : public DistributionLedgerForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_FBZ000_PM0000(QWidget *parent = nullptr);
};

// "固定资产分布账（按科室）".
class TfrmZIZI_FBZ000_KS0000 : public DistributionLedgerForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_FBZ000_KS0000(QWidget *parent = nullptr);
};
