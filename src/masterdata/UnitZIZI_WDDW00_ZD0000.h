#pragma once

#include "UnitZIZI_CJ0000_ZD0000.h"

// The external units: the party dictionary on SB_WDDW00 and SP_SB_WDDW00_EDIT00, whose code is
// proposed and never typed.
class TfrmZIZI_WDDW00_ZD0000 : public TfrmZIZI_CJ0000_ZD0000
{
    Q_OBJECT
public:
    explicit TfrmZIZI_WDDW00_ZD0000(QWidget *parent = nullptr)
        : TfrmZIZI_CJ0000_ZD0000(Party::ExternalUnits(), parent)
    {
    }
};
