#pragma once

#include "StockDocListForm.h"

class QPushButton;

// The second step of the two-step flow (SB_RKDQR): lists the posted documents of one kind whose
// stamp is still due and stamps the current one with the date, time and user of this step. One
// window per kind: TfrmSB_THDQR (returns to supplier), TfrmSB_TKDQR (returns to store),
// TfrmSB_DBDQR (transfers, keyed by number, with the applicant filter) and TfrmSB_BFDQR (scrap).
// The stamp re-checks the document in its statement: one stamped meanwhile keeps its first stamp
// and the user is told.
class SecondConfirmForm : public StockDocListForm
{
    Q_OBJECT
public:
    QPushButton *PrintButton = nullptr; // transfers "ToolButton1", scrap "TBtnPrint"; none for returns

public slots:
    void StampClick();
    void PrintClick();

protected:
    SecondConfirmForm(StockDoc::Kind kind, QWidget *parent);

    BoundStatement ListStatement(const StockListFilter &filter) const override;
    BoundStatement DetailStatement(const QVariant &key) const override;
    void ActionClick() override { StampClick(); }
    void RowMoved() override;

private:
    void Print(const QString &key) const;
};
