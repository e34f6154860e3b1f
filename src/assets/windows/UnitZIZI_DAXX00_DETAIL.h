#pragma once

#include "QueryWindow.h"

class DataGrid;
class Query;
class QDateEdit;
class QTabWidget;
class TExpandComboBox;
class StockDocLayout;

// The asset information query ("资产信息查询"): the register at a query date, one row per active
// using department of a record and one "未使用" row per record without one, narrowed by the
// condition dialog; for the current record its history pages (accessories, transfers, value
// changes, suspensions, use, repairs with their spare parts, depreciation-method and quality-grade
// changes). Opens the record read-only and prints the list as a grid or as the layout
// TFrmSB_GDZCMX. The department copy lists records in use only, with the depreciation class alone.
class AssetInfoQueryForm : public QueryWindow
{
    Q_OBJECT
public:
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *ToolButton3 = nullptr; // nullptr in the department copy
    QPushButton *btnDetail = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *TBtnPTDY = nullptr;
    QPushButton *ToolButton6 = nullptr; // nullptr in the department copy
    QPushButton *BtnExit = nullptr;
    TExpandComboBox *co_cxtj = nullptr;
    TExpandComboBox *co_zt = nullptr;    // nullptr in the department copy
    TExpandComboBox *CMB_CGFS = nullptr; // nullptr in the department copy
    QDateEdit *edCXRQ = nullptr;         // nullptr in the department copy
    DataGrid *DBGridEh1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QList<DataGrid *> HistoryGrids;
    QList<Query *> HistoryQueries;
    DataGrid *DBGridWXPJ = nullptr;
    Query *qryWXPJ00 = nullptr;

    // The condition of the last condition dialog.
    QueryConditions Condition() const { return m_condition; }
    BoundStatement ListStatement() const;
    BoundStatement PrintStatement() const;

public slots:
    void RunQuery();
    void BtnQueryClick();
    void BtnRefreshClick() { RunQuery(); }
    void btnDetailClick();
    void BtnPrintClick();
    void TBtnPTDYClick();

protected:
    AssetInfoQueryForm(bool departments, const QString &windowName, QWidget *parent);
    void PrepareOpening() override;

private:
    void queried();
    void openHistory();
    void openSpareParts();

    bool m_departments;
    QueryConditions m_condition;
};

class TfrmZIZI_DAXX00_DETAIL : public AssetInfoQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_DETAIL(QWidget *parent = nullptr);
};

class TfrmZIZI_DAXX00_DETAIL_KS : public AssetInfoQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_DETAIL_KS(QWidget *parent = nullptr);
};
