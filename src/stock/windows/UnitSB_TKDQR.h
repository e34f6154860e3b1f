#pragma once

#include "SecondConfirmForm.h"

// The second confirmation of the kind's posted documents (the confirm step of SB_RKDQR).
class TfrmSB_TKDQR : public SecondConfirmForm
{
    Q_OBJECT
public:
    explicit TfrmSB_TKDQR(QWidget *parent = nullptr)
        : SecondConfirmForm(StockDoc::Kind::ReturnToStore, parent)
    {
    }
};
