#pragma once

#include "QueryWindow.h"
#include "StockDocRules.h"

class QPushButton;

// The grouped details of receipts and issues ("入库汇总明细查询", "出库汇总明细查询"): the lines
// of posted documents summed by posting date, type, asset name and price over a posting-date
// range and a type ("<全部>" for every type). Nothing is queried at opening; "查询(&L)" and every
// change of type query; a double click filters the rows by the clicked column and a title click
// re-sorts them; "打印(&P)" prints the grid under the hospital's name.
class StockSummaryQuery : public QueryWindow
{
    Q_OBJECT
public:
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnExit = nullptr;

protected:
    // The kind (receipt or issue), the window's name and caption, the type caption, the columns
    // between the amount and the end, and whether a corrected date range queries again.
    StockSummaryQuery(StockDoc::Kind kind, const QString &windowName, const QString &caption,
                      const QString &typeLabel, const QList<GridColumn> &trailing, bool queryAfterCorrection,
                      QWidget *parent);
};
