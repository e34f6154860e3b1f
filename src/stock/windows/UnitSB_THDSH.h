#pragma once

#include "ReturnReviewForm.h"

// "退货单审核" ("退货单确认" with the confirm step on): posts the store's returns to supplier
// through SP_SB_THDSH.
class TfrmSB_THDSH : public ReturnReviewForm
{
    Q_OBJECT
public:
    explicit TfrmSB_THDSH(QWidget *parent = nullptr)
        : ReturnReviewForm(StockDoc::Kind::ReturnToSupplier, parent)
    {
    }
};
