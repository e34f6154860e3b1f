#pragma once

#include "QueryWindow.h"

class DataGrid;
class QFrame;

// The asset whose disposal was last opened for editing from a disposal query: every later record
// query of any disposal query lands on it while it is listed.
extern QString DisposalLocateID;

// The disposal query ("处置情况查询"): the disposal rows of assets with their values, narrowed by the
// filter fields, each listed disposal open for editing in the disposal window ("处置单(&C)"). Where
// the system says so it first sums the disposals by category (summary mode) and lists the
// disposals of the summary's current category.
class TfrmZIZI_DAXX00_BFQKTJ : public QueryWindow
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_BFQKTJ(QWidget *parent = nullptr);

    bool SummaryMode() const { return m_summary; }

    QPushButton *BtnQuery = nullptr;
    QPushButton *ToolButton3 = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *ToolButton10 = nullptr;
    QPushButton *ToolButton1 = nullptr;
    QPushButton *ToolButton6 = nullptr;
    DataGrid *DBGridEh1 = nullptr; // the summary (summary mode only)
    DataGrid *DBGridEh2 = nullptr; // the disposals
    Query *QueryHJ = nullptr;
    Query *qryGetDABF00 = nullptr;

public slots:
    void BtnQueryClick();
    void BtnRefreshClick();
    void BtnTSDYClick();
    void ToolButton10Click();
    void ToolButton1Click();

private:
    void queried();
    bool m_summary;
};
