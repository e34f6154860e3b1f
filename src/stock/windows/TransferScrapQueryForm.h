#pragma once

#include "StockDocListForm.h"

class QPushButton;
class QRadioButton;

// The queries of transfers (TfrmSB_DBDCX "调拨单查询": every status with its name, by entry or
// review date) and of scrap documents (TfrmSB_BFDCX "报废单查询": posted ones, with the summary print
// of every posted scrap row of the period through the hidden grid DBGridEh1).
class TransferScrapQueryForm : public StockDocListForm
{
    Q_OBJECT
public:
    QRadioButton *RBDJRQ = nullptr;       // transfers: the entry date (chosen at opening)
    QRadioButton *RBSHRQ = nullptr;       // transfers: the review date
    QPushButton *PrintButton = nullptr;   // transfers "ToolButton1" "打印(&P)", scrap "TBtnPrint" "打印"
    QPushButton *SummaryButton = nullptr; // scrap "ToolButton1" "汇总打印(&P)"
    DataGrid *DBGridEh1 = nullptr;        // scrap: the summary, hidden
    Query *QuerySummary = nullptr;

public slots:
    void PrintClick();
    void SummaryPrintClick();

protected:
    TransferScrapQueryForm(StockDoc::Kind kind, QWidget *parent);

    BoundStatement ListStatement(const StockListFilter &filter) const override;
    BoundStatement DetailStatement(const QVariant &key) const override;
    void RowMoved() override;
};
