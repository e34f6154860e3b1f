#pragma once

#include "AssetEventWindows.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// The use figures of one asset record ("资产使用处理"): its rows with the department each is filed
// under, and the buttons that add, change and delete one row through the row dialog.
class TfrmZIZI_DAXX00_SYQK00 : public AssetEventList
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_SYQK00(QWidget *parent = nullptr);

    QLineEdit *edSYBMMC = nullptr;
    QLineEdit *edDAH000 = nullptr;
    QLineEdit *edZCMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edSYZT00 = nullptr;
    QLineEdit *edSYNX00 = nullptr;
    QLineEdit *edYZ0000 = nullptr;
    QLineEdit *edZCLBMC = nullptr;
    QLineEdit *edFPH000 = nullptr;
    QLineEdit *edSYBMBM = nullptr; // hidden: the record's using department
    QLineEdit *edDAXXID = nullptr; // hidden
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnEdit = nullptr;
    QPushButton *BtnExit = nullptr;

    Q_INVOKABLE void SetRecord(qint64 record);
    Q_INVOKABLE void RefreshList();

public slots:
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();

private:
    void openRow(const QString &mode);
    qint64 m_record = 0;
};

// One use row ("资产使用情况处理"), added, changed or deleted through SP_SB_DAXX00_SYREG0.
class TfrmZIZI_DAXX00_SYQK00_EDIT : public AssetEventDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_SYQK00_EDIT(QWidget *parent = nullptr);

    QDateEdit *edTJRQ00 = nullptr;
    QLineEdit *edBMMC00 = nullptr;
    QLineEdit *edSYCS00 = nullptr;
    QLineEdit *edBZCS00 = nullptr;
    QLineEdit *edSYSJ00 = nullptr;
    QLineEdit *edBZSJ00 = nullptr;
    QComboBox *edSJXS00 = nullptr;
    QLineEdit *edJFJE00 = nullptr;
    QLineEdit *edCLXHJE = nullptr;
    QLineEdit *edQTXHJE = nullptr;
    QLineEdit *edBZ0000 = nullptr;
    QLineEdit *edBMBH00 = nullptr; // hidden
    QLineEdit *edSYID00 = nullptr; // hidden
    QLineEdit *edDAID00 = nullptr; // hidden

    void SetMode(const QString &mode) override;
    // 时间系数 as stored: a unit the list lacks is added to it so that it shows.
    void SetTimeUnit(const QString &unit);

public slots:
    void BtnSaveClick();

private:
    void fieldsChanged();
};
