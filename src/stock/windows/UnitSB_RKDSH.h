#pragma once

#include "StockDocListForm.h"

// Receipt review ("入库单审核"): posts the store's open receipts. With the receipt confirm step on
// it serves as the confirmation ("入库单确认") and posts under that name.
class TfrmSB_RKDSH : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_RKDSH(QWidget *parent = nullptr);

    // The open receipts (status "1" or "0") for the filter. Under site variant "1" the keeper is
    // left empty, to be chosen now, and the reviewing user stands as the acceptor.
    static BoundStatement ReviewList(const StockListFilter &filter, bool confirmStepOn,
                                     const QString &siteVariant, const QString &userName);

public slots:
    void BtnSHClick();

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    void ActionClick() override { BtnSHClick(); }
    void RowMoved() override;
    void PrepareOpening() override;

private:
    bool writeKeeperAndAcceptor();
    void openStoreAssets(const QString &receiptNumber);

    bool m_confirmStepOn;
    QString m_siteVariant;
};
