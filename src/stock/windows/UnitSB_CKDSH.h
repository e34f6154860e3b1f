#pragma once

#include "StockDocRules.h"
#include "StockDocListForm.h"

// Issue review ("出库单审核"): posts the store's open issues through SP_SB_CKDSH. With the issue
// confirm step on it serves as the confirmation ("出库单确认") and posts under that name.
class TfrmSB_CKDSH : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_CKDSH(QWidget *parent = nullptr);

    // The open issues (status "1") for the filter.
    static BoundStatement ReviewList(const StockListFilter &filter, bool confirmStepOn);

public slots:
    void BtnSHClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    void ActionClick() override { BtnSHClick(); }

private:
    bool m_confirmStepOn;
};
