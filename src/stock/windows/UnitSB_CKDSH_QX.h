#pragma once

#include "StockDocListForm.h"

// Cancelling the posting of documents that took items out of the store ("取消出库单审核"):
// returns to supplier and issues.
class TfrmSB_CKDSH_QX : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_CKDSH_QX(QWidget *parent = nullptr);

    // The posted returns to supplier and issues: by number, or else by posting date.
    static BoundStatement CancelList(const StockListFilter &filter);

public slots:
    void BtnQXSHClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override { return CancelList(filter); }
    void ActionClick() override { BtnQXSHClick(); }
};
