#pragma once

#include "StockDocListForm.h"

// Cancelling the posting of documents that brought items into the store ("取消入库单审核"):
// receipts and returns to store.
class TfrmSB_RKDSH_QX : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_RKDSH_QX(QWidget *parent = nullptr);

    // The posted receipts and returns to store: by number, or else by posting date.
    static BoundStatement CancelList(const StockListFilter &filter);

public slots:
    void BtnQXSHClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override { return CancelList(filter); }
    void ActionClick() override { BtnQXSHClick(); }
    void PrepareOpening() override;
};
