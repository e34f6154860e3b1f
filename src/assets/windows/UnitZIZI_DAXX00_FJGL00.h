#pragma once

#include "AssetEventWindows.h"

class QLineEdit;

// The accessories of one asset record ("档案附件管理"): its lines with who wrote them, and the
// buttons that add, change and delete one line through the line dialog. Opened by the event hub,
// and, as a view without the three editing buttons, by the record modification windows.
class TfrmZIZI_DAXX00_FJGL00 : public AssetEventList
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_FJGL00(QWidget *parent = nullptr);

    QLineEdit *edDAH000 = nullptr;
    QLineEdit *edZCMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edSYBMMC = nullptr;
    QLineEdit *edSYNX00 = nullptr;
    QLineEdit *edSYZT00 = nullptr;
    QLineEdit *edYZ0000 = nullptr;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnEdit = nullptr;
    QPushButton *BtnExit = nullptr;

    Q_INVOKABLE void SetRecord(qint64 record);
    Q_INVOKABLE void RefreshList();
    qint64 Record() const { return m_record; }

public slots:
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();

private:
    void openLine(const QString &mode);

    qint64 m_record = 0;
};
