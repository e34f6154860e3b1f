#pragma once

#include "QueryWindow.h"

class QLineEdit;

// The monthly depreciation query ("折旧情况查询"): the depreciation lines of one year and month with
// the values recorded on them, narrowed by the asset query's condition dialog; the office's own
// records only where the system says so (a condition of each run, never kept with the dialog's).
class TfrmZIZI_DAXX00_ZJQKCX : public QueryWindow
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_ZJQKCX(QWidget *parent = nullptr);

    QLineEdit *e_nf = nullptr;
    QLineEdit *e_yf = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *btnDetail = nullptr;
    QPushButton *ToolButton5 = nullptr;
    QPushButton *ToolButton1 = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnExit = nullptr;

    QueryConditions Condition() const { return m_condition; }

public slots:
    void RunQuery();
    void BtnQueryClick();
    void BtnRefreshClick();
    void btnDetailClick();

protected:
    void PrepareOpening() override;
    void Opened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void queried();
    QueryConditions m_condition;
};
