#pragma once

#include "ReturnReviewForm.h"

// "退库单审核" ("退库单确认" with the confirm step on): posts the store's returns to store through
// SP_SB_TKDSH.
class TfrmSB_TKDSH : public ReturnReviewForm
{
    Q_OBJECT
public:
    explicit TfrmSB_TKDSH(QWidget *parent = nullptr) : ReturnReviewForm(StockDoc::Kind::ReturnToStore, parent)
    {
    }
};
