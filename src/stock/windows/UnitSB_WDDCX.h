#pragma once

#include "ReturnQueryForm.h"

// "外调单查询": the external transfers of every status; posted ones are printed again.
class TfrmSB_WDDCX : public ReturnQueryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_WDDCX(QWidget *parent = nullptr)
        : ReturnQueryForm(StockDoc::Kind::ExternalTransfer, parent)
    {
    }
};
