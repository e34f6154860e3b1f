#pragma once

#include "AssetEventWindows.h"

class QComboBox;
class QLineEdit;

// The header both attribute dialogs show of their record, filled by the event hub.
struct AttributeHeader
{
    QLineEdit *edSYBMMC = nullptr;
    QLineEdit *edDAH000 = nullptr;
    QLineEdit *edZCMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edSYNX00 = nullptr;
    QLineEdit *edZCLBMC = nullptr;
    QLineEdit *edDAID00 = nullptr; // hidden: the record id
};

// A new quality grade of an asset record ("质量等级调整") through SP_SB_DAXX00_ZLDJTZ.
class TfrmZIZI_DAXX00_ZLDJTZ : public AssetEventDialog, public AttributeHeader
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_ZLDJTZ(QWidget *parent = nullptr);

    QLineEdit *edSYZT00 = nullptr;
    QLineEdit *edYZ0000 = nullptr;
    QLineEdit *edFPH000 = nullptr;
    QLineEdit *edYYZLDJ = nullptr;
    QLineEdit *edXYZLDJ = nullptr;
    QLineEdit *edTZYY00 = nullptr;
    QLineEdit *edBZ0000 = nullptr;

public slots:
    void BtnSaveClick();
};

// A new depreciation method of an asset record with its annual rate ("折旧方法调整") through
// SP_SB_DAXX00_ZJTZCL. The rate is computed whenever the method changes.
class TfrmZIZI_DAXX00_ZHEJIU : public AssetEventDialog, public AttributeHeader
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_ZHEJIU(QWidget *parent = nullptr);

    QLineEdit *edYZ0000 = nullptr;
    QLineEdit *edJCZL00 = nullptr;
    QLineEdit *edYZJFF0 = nullptr;
    QComboBox *edXZJFF0 = nullptr;
    QLineEdit *edXNZJL0 = nullptr;
    QLineEdit *edXGYY00 = nullptr;
    QLineEdit *edBZ0000 = nullptr;

public slots:
    void edXZJFF0Exit();
    void BtnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fieldsChanged();
    bool m_filled = false;
};
