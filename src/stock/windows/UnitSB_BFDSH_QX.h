#pragma once

#include "TransferScrapCancelForm.h"

// Cancelling the posting of the kind's documents.
class TfrmSB_BFDSH_QX : public TransferScrapCancelForm
{
    Q_OBJECT
public:
    explicit TfrmSB_BFDSH_QX(QWidget *parent = nullptr)
        : TransferScrapCancelForm(StockDoc::Kind::Scrapping, parent)
    {
    }
};
