#pragma once

#include "AssetEventWindows.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

// A new value, life, fund split and monthly rate of an asset record ("固定资产增值、销减处理"),
// handed to the catch-up (SP_SB_DAXX00_ZCZJTZ, "资产补提") or the re-depreciation
// (SP_SB_DAXX00_YZBDDZ, "重新折旧"); after the change the change report can be printed.
class TfrmZIZI_DAXX00_ADCL00 : public AssetEventDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_ADCL00(QWidget *parent = nullptr);

    QLineEdit *edDAH000 = nullptr;
    QLineEdit *edZCMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJCZL00 = nullptr;
    QLineEdit *edSYNX00 = nullptr;
    QLineEdit *edYZ0000 = nullptr;
    QLineEdit *edYYZL00 = nullptr;
    QLineEdit *edXBJE00 = nullptr;
    QLineEdit *edQTJFJE = nullptr;
    QLineEdit *edZCJE00 = nullptr;
    QLineEdit *edXBJE00_ZJ = nullptr;
    QLineEdit *edQTJFJE_ZJ = nullptr;
    QLineEdit *edZCJE00_ZJ = nullptr;
    QLineEdit *edDAID00 = nullptr; // hidden
    QComboBox *edZJLBMC = nullptr;
    QLineEdit *edSYNX01 = nullptr;
    QLineEdit *edYZ0001 = nullptr;
    QLineEdit *edXYZJL0 = nullptr;
    QLineEdit *edBDYY00 = nullptr;
    QLineEdit *edBZ0000 = nullptr;
    QLineEdit *edXBJE01 = nullptr;
    QLineEdit *edQTJFJE1 = nullptr;
    QLineEdit *edZCJE01 = nullptr;
    QRadioButton *RRbtnCT = nullptr;
    QRadioButton *RRBtnBT = nullptr;
    QPushButton *BtnExit = nullptr;

    void SetLJZJJE(double amount);
    void SetYZJYF0(int months);
    // The catch-up monthly rate in percent; a division by zero is told and gives 0.
    double GetMonthZJL_FK(double value, double residualPercent, double accumulated, double years, int months);
    // Prints the change report of the record through "资产增减变动情况表.fr3" in preview.
    void PrintZCBDQKKP(const QString &record);

public slots:
    void edZJLBMCChange();
    void BtnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    double m_accumulated = 0;
    int m_months = 0;
    bool m_filled = false;
};
