#pragma once

#include "StockSummaryQuery.h"

// "入库汇总明细查询": the lines of posted receipts summed by posting date.
class TfrmSB_RKHZMXCX : public StockSummaryQuery
{
    Q_OBJECT
public:
    explicit TfrmSB_RKHZMXCX(QWidget *parent = nullptr);
};
