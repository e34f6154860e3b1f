#pragma once

#include "StockDocListForm.h"

class QPushButton;

// The query of the returns (to supplier, TfrmSB_THDCX "退货单查询"; to store, TfrmSB_TKDCX
// "退库单查询"): documents of every status with their status name, their lines, and the print of
// a posted one. In the return to supplier query "-" opens the return print in the designer.
class ReturnQueryForm : public StockDocListForm
{
    Q_OBJECT
public:
    QPushButton *ToolButton1 = nullptr; // "打印(&P)"

public slots:
    void ToolButton1Click();

protected:
    ReturnQueryForm(StockDoc::Kind kind, QWidget *parent);

    BoundStatement ListStatement(const StockListFilter &filter) const override;
    void RowMoved() override;
};
