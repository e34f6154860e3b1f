#pragma once

#include "QueryCondition.h"
#include "QueryWindow.h"

class DataGrid;
class Query;
class QLabel;
class QLineEdit;
class QPushButton;

// "固定资产明细信息显示": the change lines (VW_SB_GDZCMX) behind one cell of a report, for the
// conditions the report hands over. A read-only header names what was drilled into; the list
// prints, and "明细账(&M)" opens the department ledger of the current line's asset.
// TfrmZIZI_GDZCMX_BFINF0 is its variant for scrapping lines.
class TfrmZIZI_GDZCMX_INFO00 : public QueryWindow
{
    Q_OBJECT
public:
    explicit TfrmZIZI_GDZCMX_INFO00(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // "资产名称", or what the caller names
    QLineEdit *edGDZCMC = nullptr;
    QLabel *qrlbInfo = nullptr; // "日期"
    QLineEdit *edFromRQ = nullptr;
    QLineEdit *edFromSJ = nullptr;
    QLabel *Label2 = nullptr; // "至"
    QLineEdit *edToRQ00 = nullptr;
    QLineEdit *edToSJ00 = nullptr;
    QLabel *qrlbBZ0000 = nullptr; // the column drilled into, " [本期增加]"
    QPushButton *btnPrint = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *ToolButton2 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    Query *qryGetGDZCMX = nullptr;

    // Lists the lines of the conditions, in card order. With none it says so, disables the print
    // and the ledger, and returns false: the caller then discards the window without showing it.
    bool ShowDetails(const QueryConditions &conditions);
    // The statement of the conditions.
    BoundStatement Statement() const;

public slots:
    void btnPrintClick();
    void BtnQueryClick();
    void ToolButton2Click();

protected:
    TfrmZIZI_GDZCMX_INFO00(const QString &name, const QString &caption, bool scrap, QWidget *parent);

private:
    bool m_scrap;
    QueryConditions m_conditions;
};

// "固定资产报废明细信息显示": the scrapping lines, their quantity and amount shown positive; without
// the using department and the keeper.
class TfrmZIZI_GDZCMX_BFINF0 : public TfrmZIZI_GDZCMX_INFO00
{
    Q_OBJECT
public:
    explicit TfrmZIZI_GDZCMX_BFINF0(QWidget *parent = nullptr);
};
