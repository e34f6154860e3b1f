#pragma once

#include "StockDocListForm.h"

class QPushButton;

// "调拨单审核": posts the entered transfers between departments through SP_SB_DBDSH0. With the
// transfers' confirm step on (SB_RKDQR flag [4]) the window is the first step, "调拨单确认".
// Filter: entry dates DtpQSRQ - DtpZZRQ, the applicant EditDJR, the number EditDBDH. "=" opens the
// transfer print in mode 1.
class TfrmSB_DBDSH : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_DBDSH(QWidget *parent = nullptr);

    QPushButton *ToolButton1 = nullptr; // "打印"

public slots:
    void TBtnAddClick();
    void ToolButton1Click();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    BoundStatement DetailStatement(const QVariant &key) const override;
    void ActionClick() override { TBtnAddClick(); }
    void RowMoved() override;
};
