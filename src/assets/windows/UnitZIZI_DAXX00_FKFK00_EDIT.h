#pragma once

#include "AssetEventWindows.h"

class QDateEdit;
class QLineEdit;
class TExpandComboBox;

// One payment of a contract ("分期付款情况"), added ("增加") or deleted ("删除") through
// SP_SB_DAXX00_FQFKQK; the payment is committed when the procedure accepts it.
class TfrmZIZI_DAXX00_FKFK00_EDIT : public AssetEventDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_FKFK00_EDIT(QWidget *parent = nullptr);

    TExpandComboBox *edFKFSMC = nullptr;
    QLineEdit *edFKJE00 = nullptr;
    QDateEdit *edFKRQ00 = nullptr;
    QLineEdit *edBZ0000 = nullptr;
    QLineEdit *edWFKJE0 = nullptr;
    QLineEdit *edFKID00 = nullptr; // hidden
    QLineEdit *edHTH000 = nullptr; // hidden
    QLineEdit *edCJID01 = nullptr; // hidden

    void SetMode(const QString &mode) override;

public slots:
    // Leaving the amount: blank becomes "0"; above the unpaid rest is refused; else "0.00".
    // False when it was refused.
    bool edFKJE00Exit();
    void BtnSaveClick();

private:
    void fillMethods();
    void fieldsChanged();
};
