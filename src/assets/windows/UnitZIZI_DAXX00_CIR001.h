#pragma once

#include "QueryCondition.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TInputEditBDE;

// The condition dialog of the asset queries ("固定资产查询"): every filled field becomes a condition
// on the alias x of the caller's statement, its value bound. Names of coded lists restrict on the
// record's codes (增减方式 on JDLB00, 供货单位 on GHDWID). The dialog reads code lists and writes
// nothing; a caller takes Conditions() after OK.
class TfrmZIZI_DAXX00_CIR001 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_CIR001(QWidget *parent = nullptr);

    QueryConditions Conditions() const { return m_conditions; }

    QComboBox *edLBMC00 = nullptr;
    QLineEdit *edDAH000 = nullptr;
    TInputEditBDE *edZCMC00 = nullptr;
    QComboBox *edTJLBMC = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edCCBH00 = nullptr;
    TInputEditBDE *edSCCJMC = nullptr;
    QLineEdit *edSYNX00 = nullptr;
    QCheckBox *ckCSRQ = nullptr;
    QDateEdit *edFromCSRQ = nullptr;
    QDateEdit *edToCSRQ = nullptr;
    QCheckBox *ckRZRQ = nullptr;
    QDateEdit *edFromRZRQ = nullptr;
    QDateEdit *edToRZRQ = nullptr;
    QCheckBox *ckJYRQ = nullptr;
    QDateEdit *edFromJYRQ = nullptr;
    QDateEdit *edToJYRQ = nullptr;
    QCheckBox *ckBXJZ = nullptr;
    QDateEdit *edFromBXJZ = nullptr;
    QDateEdit *edToBXJZ = nullptr;
    QCheckBox *ckSHRQ = nullptr;
    QDateEdit *edFromSHRQ = nullptr;
    QDateEdit *edToSHRQ = nullptr;
    QComboBox *edJDLB00 = nullptr;
    TInputEditBDE *edSYKSMC = nullptr;
    QComboBox *edSYZTMC = nullptr;
    TInputEditBDE *edCFDD00 = nullptr;
    TInputEditBDE *edGHDWMC = nullptr;
    QLineEdit *edFromYZ = nullptr;
    QLineEdit *edTOYZ00 = nullptr;
    QLineEdit *edFromJZ = nullptr;
    QLineEdit *edTOJZ00 = nullptr;
    QComboBox *edWHZT00 = nullptr;
    QComboBox *edCGFS00 = nullptr;
    QComboBox *edSFJT00 = nullptr;
    QLineEdit *edGJBM00 = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

public slots:
    void BtnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool m_shown = false;
    QueryConditions m_conditions;
};
