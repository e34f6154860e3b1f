#pragma once

#include "StockDocListForm.h"

// Second step of the receipts ("入库单审核" while the receipt confirm step is on): stamps posted,
// unstamped receipts reviewed.
class TfrmSB_RKDQR : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_RKDQR(QWidget *parent = nullptr);

    // The posted, unstamped receipts for the filter.
    static BoundStatement ConfirmationList(const StockListFilter &filter, bool confirmStepOn);

public slots:
    void BtnSHClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    QString DetailSql() const override;
    void ActionClick() override { BtnSHClick(); }
    void RowMoved() override;
    void PrepareOpening() override;
};
