#pragma once

#include "UnitOperateModel.h"

#include <QVariant>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TInputEditBDE;

// "档案更换卡片": re-issues a valid asset record under a new card. The user picks the card to
// replace, the window fills the new card from it (keeping its accumulated depreciation, its
// depreciation flag, custodian and manufacturer unless changed), the user completes it and takes
// a new card number, and "更 换" asks SP_SB_DAXX00_GHKP for the new record in one unit of work.
// A card of the store shows 在库资产 and needs no using department. Non-modal; several changes one
// after another.
class Tfrm_SBGL_ghkp : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit Tfrm_SBGL_ghkp(QWidget *parent = nullptr);

    TInputEditBDE *edGHZCDM = nullptr;
    QLineEdit *edSBMC01 = nullptr, *edJLDW01 = nullptr, *edXH0001 = nullptr;
    QLineEdit *edZCDM00 = nullptr, *edDAH000 = nullptr, *edDABH00 = nullptr, *edSBMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr, *edXH0000 = nullptr, *edJLDW00 = nullptr, *edSYLX00 = nullptr;
    QLineEdit *edSL0000 = nullptr, *edGRJ000 = nullptr, *edAZFY00 = nullptr, *edFJFY00 = nullptr;
    QLineEdit *edZCJE00 = nullptr, *edQCZJ00 = nullptr, *edBLZJ00 = nullptr, *edLJZJ00 = nullptr;
    QLineEdit *edJZ0000 = nullptr, *edJCZ000 = nullptr, *edXBJF00 = nullptr, *edZCJF00 = nullptr;
    QLineEdit *edQTJF00 = nullptr, *edYZJL00 = nullptr, *edYZJJE0 = nullptr, *edFPH000 = nullptr;
    QLineEdit *edCCBH00 = nullptr, *edHTH000 = nullptr, *edRKDH00 = nullptr;
    QComboBox *edSFJT00 = nullptr, *edZJFF00 = nullptr, *edWHZT00 = nullptr, *edJDLB00 = nullptr;
    QComboBox *edJJYT00 = nullptr, *edCGFS00 = nullptr, *edZLDJ00 = nullptr;
    TInputEditBDE *edJGR000 = nullptr, *edCFD000 = nullptr, *edBMMC00 = nullptr, *edCJGB00 = nullptr;
    TInputEditBDE *edCSCJ00 = nullptr, *edGHCJ00 = nullptr;
    QDateEdit *edRZRQ00 = nullptr, *edQYRQ00 = nullptr, *edFPRQ00 = nullptr, *edCCRQ00 = nullptr;
    QRadioButton *rbInUse = nullptr, *RadioButton5 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *BtnConfirm = nullptr, *BtnExit = nullptr;

    qint64 OldRecordId() const { return FOldId; }

public slots:
    void ClearForm();
    // Leaving the old-card lookup: the card picked fills the new card.
    void PickOldCard();
    void SpeedButton1Click();
    void UpdateConfirmButton();
    void RecalcValues();
    void BtnConfirmClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    void SetUpKeys();
    // Enter moves on: the next control of the window that takes the focus.
    void FocusNextControl(QWidget *from);
    // Leaving a lookup (by the focus or by Enter): the old card picked, a picked row's number kept.
    void LookupLeft(TInputEditBDE *edit);
    // The fields that take numbers only.
    QList<QLineEdit *> NumberFields() const;
    void FillLists();
    // The number of a lookup's picked row (entry 4), kept as it is left.
    void KeepPicked(TInputEditBDE *edit, QVariant &number);
    // 在用资产 or 在库资产 as the old card stands; a card of the store takes no using department.
    void ShowStoreState(bool inStore);
    QVariantHash ProcedureParams(const QString &assetValue, const QString &rate, const QString &net) const;

    qint64 FOldId = 0;
    QVariant FDepartment, FLocation, FCustodian, FSupplier, FManufacturer;
    qint64 FRevaluation = 0; // what value changes gave the old record beyond price and costs, in cents
    QString FLoaded;         // the old record as read when it was picked (RecordAsLoaded)
    bool FShown = false;
};
