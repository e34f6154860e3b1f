#pragma once

#include "SecondConfirmForm.h"

// The second confirmation of the kind's posted documents (the confirm step of SB_RKDQR).
class TfrmSB_DBDQR : public SecondConfirmForm
{
    Q_OBJECT
public:
    explicit TfrmSB_DBDQR(QWidget *parent = nullptr) : SecondConfirmForm(StockDoc::Kind::Transfer, parent) {}
};
