#pragma once

#include "StockDocListForm.h"

class QPushButton;

// Cancelling the posting of transfers ("取消调拨单审核", TfrmSB_DBDSH_QX) and scrap documents
// ("取消报废单审核", TfrmSB_BFDSH_QX): the posted documents, stamped or not, and their rows; the
// cancel runs SP_SB_CKDSH_QX with the kind "5" or "6" and the number, which refuses once an asset
// has moved on.
class TransferScrapCancelForm : public StockDocListForm
{
    Q_OBJECT
public:
    QPushButton *PrintButton = nullptr; // "ToolButton1" or "TBtnPrint"

public slots:
    void CancelClick();
    void PrintClick();

protected:
    TransferScrapCancelForm(StockDoc::Kind kind, QWidget *parent);

    BoundStatement ListStatement(const StockListFilter &filter) const override;
    BoundStatement DetailStatement(const QVariant &key) const override;
    void ActionClick() override { CancelClick(); }
    void RowMoved() override;
};
