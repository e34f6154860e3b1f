#pragma once

#include "SecondConfirmForm.h"

// The second confirmation of the kind's posted documents (the confirm step of SB_RKDQR).
class TfrmSB_BFDQR : public SecondConfirmForm
{
    Q_OBJECT
public:
    explicit TfrmSB_BFDQR(QWidget *parent = nullptr) : SecondConfirmForm(StockDoc::Kind::Scrapping, parent) {}
};
