#pragma once

#include "StockDocListForm.h"

// The review of the store's entered returns (to supplier, kind "2"; to store, kind "4"): lists the
// open returns, posts the current one through the kind's procedure, offers its print. With the
// kind's confirm step on (SB_RKDQR flags [3] and [2]) it is the first step and posts under the
// name "确认". TfrmSB_THDSH and TfrmSB_TKDSH are this window for their kind.
class ReturnReviewForm : public StockDocListForm
{
    Q_OBJECT
public:
    // The open returns of the kind (status "1") for the filter.
    static BoundStatement ReviewList(StockDoc::Kind kind, const StockListFilter &filter);

public slots:
    void TBtnAddClick();

protected:
    ReturnReviewForm(StockDoc::Kind kind, QWidget *parent);

    BoundStatement ListStatement(const StockListFilter &filter) const override;
    void ActionClick() override { TBtnAddClick(); }
    void RowMoved() override;
};
