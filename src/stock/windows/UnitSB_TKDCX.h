#pragma once

#include "ReturnQueryForm.h"

// The query of the kind's returns.
class TfrmSB_TKDCX : public ReturnQueryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_TKDCX(QWidget *parent = nullptr) : ReturnQueryForm(StockDoc::Kind::ReturnToStore, parent)
    {
    }
};
