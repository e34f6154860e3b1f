#pragma once

#include "StockSummaryQuery.h"

// "出库汇总明细查询": the lines of posted issues summed by posting date; under
// SB_CKMXHZCXSFBKTK "Y" issues are netted against returns to store per asset card.
class TfrmSB_CKHZMXCX : public StockSummaryQuery
{
    Q_OBJECT
public:
    explicit TfrmSB_CKHZMXCX(QWidget *parent = nullptr);
};
