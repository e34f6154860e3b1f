#pragma once

#include "SecondConfirmForm.h"

// The second confirmation of the kind's posted documents (the confirm step of SB_RKDQR).
class TfrmSB_THDQR : public SecondConfirmForm
{
    Q_OBJECT
public:
    explicit TfrmSB_THDQR(QWidget *parent = nullptr)
        : SecondConfirmForm(StockDoc::Kind::ReturnToSupplier, parent)
    {
    }
};
