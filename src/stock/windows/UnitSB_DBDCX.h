#pragma once

#include "TransferScrapQueryForm.h"

// The query of the kind's documents.
class TfrmSB_DBDCX : public TransferScrapQueryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_DBDCX(QWidget *parent = nullptr)
        : TransferScrapQueryForm(StockDoc::Kind::Transfer, parent)
    {
    }
};
