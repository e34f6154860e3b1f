#pragma once

#include "StockDocListForm.h"

class QComboBox;

// "付款通知打印": posted receipts and returns to supplier listed by posting date, type, supplier
// (IEdtGHDW) and whether their payment notice has been printed (CmbBoxSFYSM). Several rows are
// picked, in order, and printed merged into one document or as one payment notice, which marks
// them notified.
class TfrmSB_DYFKTZ : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_DYFKTZ(QWidget *parent = nullptr);

    TInputEditBDE *IEdtGHDW = nullptr;
    QComboBox *CmbBoxSFYSM = nullptr;
    QPushButton *BtnHBDY = nullptr; // "合并打印(&Z)"
    QPushButton *BtnFKTZ = nullptr; // "付款通知打印(&F)"

    // The ids of the picked rows in the order picked, and whether they agree in supplier and in
    // government procurement: the refusal of the payment notice, or "" when they agree.
    struct Picked
    {
        QStringList ids;
        QString refusal;
        bool governmentProcured = false;
    };
    Picked PickedRows() const;

public slots:
    void BtnHBDYClick();
    void BtnFKTZClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    void PrepareOpening() override;
};
