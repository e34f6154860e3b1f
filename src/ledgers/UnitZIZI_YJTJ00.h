#pragma once

#include "UnitZIZI_PMHZB0_RBB000.h"

class QDateEdit;

// "固定资产增减汇总月报表": the category summary of one whole past month, stored the first time the
// month is asked for (per store) and read from the stored set ever after, so that a month's report
// stays as it was first produced.
class TfrmZIZI_YJTJ00 : public TfrmZIZI_PMHZB0_RBB000
{
    Q_OBJECT
public:
    explicit TfrmZIZI_YJTJ00(QWidget *parent = nullptr);

    QDateEdit *DtpMonth = nullptr;

public slots:
    void BtnQueryClick() override;

protected:
    void PrepareOpening() override;
    BoundStatement LinesStatement() const override;
    BoundStatement PrintStatement() const override;
    QString PrintPeriod() const override;
    QString GridPrintSubtitle() const override;
    bool CountsByKind() const override { return false; }
};
