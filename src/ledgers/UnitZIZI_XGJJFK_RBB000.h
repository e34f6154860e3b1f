#pragma once

#include "ChangeSummaryForm.h"

class QCheckBox;
class QComboBox;
class TInputEditBDE;

// "固定资产分科增减汇总表": the changes of the period by department (SP_SB_DAXX00_ZJHZFK), of
// depreciating records, of the others or of both.
class TfrmZIZI_XGJJFK_RBB000 : public ChangeSummaryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_XGJJFK_RBB000(QWidget *parent = nullptr);

    TInputEditBDE *edBMMC00 = nullptr;
    QCheckBox *ckJT = nullptr;
    QCheckBox *ckBJT = nullptr;

    ChangeLinesRequest CellRequest(SummaryRules::Column column, int row) const override;

public slots:
    void btnPrintClick() override;

protected:
    StatisticsConditions CurrentConditions() override;
    void SetInputs(const StatisticsConditions &conditions) override;
    BoundStatement LinesStatement() const override;
    QWidget *NotFoundFocus() const override;
    QString GridPrintSubtitle() const override;
};

// "库存固定资产变动表": the changes of the period of the assets held in the stores, by asset name
// (SP_SB_DAXX00_KCZCBD), for one store or all.
class TfrmZIZI_KUICUN_RBB000 : public ChangeSummaryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_KUICUN_RBB000(QWidget *parent = nullptr);

    QComboBox *edCKMC00 = nullptr;

    ChangeLinesRequest CellRequest(SummaryRules::Column column, int row) const override;

public slots:
    void btnPrintClick() override;

protected:
    void PrepareOpening() override;
    StatisticsConditions CurrentConditions() override;
    void SetInputs(const StatisticsConditions &conditions) override;
    BoundStatement LinesStatement() const override;
    QWidget *NotFoundFocus() const override;
    QString GridPrintSubtitle() const override;

private:
    QVariantList m_storeRooms; // BMBH00 of the store rooms the list offers: what a blank store stands for
};
