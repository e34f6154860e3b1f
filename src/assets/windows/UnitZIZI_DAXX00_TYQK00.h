#pragma once

#include "AssetEventWindows.h"

class QDateEdit;
class QLineEdit;
class QTimeEdit;

// The suspension periods of one asset record ("固定资产停用情况处理"). Opening the list and every
// accepted dialog bring the periods and the record's use state up to date; ended periods are drawn
// red and can be neither changed nor restored. The list returns OK when closed, for the use state
// may have changed.
class TfrmZIZI_DAXX00_TYQK00 : public AssetEventList
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_TYQK00(QWidget *parent = nullptr);

    QLineEdit *edSYBMMC = nullptr;
    QLineEdit *edDAH000 = nullptr;
    QLineEdit *edZCMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edSYNX00 = nullptr;
    QLineEdit *edYZ0000 = nullptr;
    QLineEdit *edZCLBMC = nullptr;
    QLineEdit *edFPH000 = nullptr;
    QLineEdit *edSYBMBM = nullptr; // hidden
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
    void openPeriod(const QString &mode, const QString &endedMessage);
    qint64 m_record = 0;
};

// One suspension period ("固定资产停用处理"): added, changed, or ended now ("恢复") through
// SP_SB_DAXX00_TYQK00.
class TfrmZIZI_DAXX00_TYQK00_EDIT : public AssetEventDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_TYQK00_EDIT(QWidget *parent = nullptr);

    QDateEdit *edTYKSRQ = nullptr;
    QTimeEdit *edTYKSSJ = nullptr;
    QDateEdit *edTYJSRQ = nullptr;
    QTimeEdit *edTYJSSJ = nullptr;
    QLineEdit *edTYYY00 = nullptr;
    QLineEdit *edBZ0000 = nullptr;
    QLineEdit *edTYID00 = nullptr; // hidden
    QLineEdit *edDAID00 = nullptr; // hidden
    QLineEdit *edSYKS00 = nullptr; // hidden

    void SetMode(const QString &mode) override;

public slots:
    void BtnSaveClick();

private:
    void fieldsChanged();
};
