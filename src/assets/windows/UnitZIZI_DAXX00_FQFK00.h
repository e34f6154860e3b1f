#pragma once

#include "AssetEventWindows.h"
#include "PaymentRules.h"

class QLineEdit;

// The instalment payments of one purchase contract ("分期付款情况处理"): its total with the accessory
// rows, the unpaid rest, the supplier, the payments, and the buttons that add or delete a payment
// through the payment dialog and print a payment's notice. It never returns an OK result.
class TfrmZIZI_DAXX00_FQFK00 : public AssetEventList
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_FQFK00(QWidget *parent = nullptr);

    QLineEdit *edHTH000 = nullptr;
    QLineEdit *edYZ0000 = nullptr;
    QLineEdit *edWFKJE1 = nullptr;
    QLineEdit *edCJMC00 = nullptr;
    QLineEdit *edGHSLXR = nullptr;
    QLineEdit *edCJID00 = nullptr; // hidden
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnExit = nullptr;
    QPushButton *BtnPrint = nullptr;

    Q_INVOKABLE void SetContract(const QString &contract);
    Q_INVOKABLE void RefreshContract();
    QString Contract() const { return m_contract; }
    qint64 UnpaidCents() const { return m_totals.unpaidCents(); }

public slots:
    void BtnAddClick();
    void BtnDeleteClick();
    void BtnPrintClick();

private:
    QString m_contract;
    PaymentRules::Totals m_totals;
};
