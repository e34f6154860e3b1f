#pragma once

#include "ReturnReviewForm.h"

// "科室外调单审核": posts the store's external transfers (types of kind "6") through SP_SB_KSWDDSH.
class TfrmSB_KSWDDSH : public ReturnReviewForm
{
    Q_OBJECT
public:
    explicit TfrmSB_KSWDDSH(QWidget *parent = nullptr)
        : ReturnReviewForm(StockDoc::Kind::ExternalTransfer, parent)
    {
    }
};
