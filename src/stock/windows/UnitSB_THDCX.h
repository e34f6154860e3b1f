#pragma once

#include "ReturnQueryForm.h"

// The query of the kind's returns.
class TfrmSB_THDCX : public ReturnQueryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_THDCX(QWidget *parent = nullptr)
        : ReturnQueryForm(StockDoc::Kind::ReturnToSupplier, parent)
    {
    }
};
