#pragma once

#include "StockDocListForm.h"

// The issue query "出库单查询": issues of every status registered in a date range, by type and
// number, with the lines of the current one; a posted issue prints after "是否打印?".
class TfrmSB_CKDCX : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_CKDCX(QWidget *parent = nullptr);

    QPushButton *BtnPrint = nullptr;

public slots:
    void BtnPrintClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    void RowMoved() override;
};
