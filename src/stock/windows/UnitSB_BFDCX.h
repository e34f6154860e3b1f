#pragma once

#include "TransferScrapQueryForm.h"

// The query of the kind's documents.
class TfrmSB_BFDCX : public TransferScrapQueryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_BFDCX(QWidget *parent = nullptr)
        : TransferScrapQueryForm(StockDoc::Kind::Scrapping, parent)
    {
    }
};
