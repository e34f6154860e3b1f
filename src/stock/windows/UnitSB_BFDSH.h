#pragma once

#include "StockDocListForm.h"

class QPushButton;

// "报废单审核": posts the entered scrap documents through SP_SB_BFDSH0 on the scrap date of the
// listed document. With the scrap confirm step on (SB_RKDQR flag [5]) the window is the first
// step, "报废单确认". Filter: scrap dates DtpQSRQ - DtpZZRQ and the number EditBFDH.
class TfrmSB_BFDSH : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_BFDSH(QWidget *parent = nullptr);

    QPushButton *TBtnPrint = nullptr;

public slots:
    void TBtnSHClick();
    void TBtnPrintClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    BoundStatement DetailStatement(const QVariant &key) const override;
    void ActionClick() override { TBtnSHClick(); }
    void RowMoved() override;
};
