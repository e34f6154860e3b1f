#pragma once

#include "StockDocListForm.h"

// The receipt query "入库单查询": receipts of every status registered in a date range, by type,
// number and supplier (EditGHS), with the lines of the current one; a posted receipt prints.
class TfrmSB_RKDCX : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_RKDCX(QWidget *parent = nullptr);

    TInputEditBDE *EditGHS = nullptr;
    QPushButton *BtnPrint = nullptr;

public slots:
    void BtnPrintClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    void RowMoved() override;
    void PrepareOpening() override;
};
