#pragma once

#include "TransferScrapCancelForm.h"

// Cancelling the posting of the kind's documents.
class TfrmSB_DBDSH_QX : public TransferScrapCancelForm
{
    Q_OBJECT
public:
    explicit TfrmSB_DBDSH_QX(QWidget *parent = nullptr)
        : TransferScrapCancelForm(StockDoc::Kind::Transfer, parent)
    {
    }
};
