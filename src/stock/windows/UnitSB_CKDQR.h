#pragma once

#include "StockDocListForm.h"

// Second step of the issues ("出库单审核" while the issue confirm step is on): stamps posted,
// unstamped issues reviewed.
class TfrmSB_CKDQR : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_CKDQR(QWidget *parent = nullptr);

    // The posted, unstamped issues for the filter.
    static BoundStatement ConfirmationList(const StockListFilter &filter, bool confirmStepOn);

public slots:
    void BtnSHClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    QString DetailSql() const override;
    void ActionClick() override { BtnSHClick(); }
    void RowMoved() override;
};
