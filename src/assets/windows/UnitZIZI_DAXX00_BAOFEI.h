#pragma once

#include "AssetEventWindows.h"
#include "PageModel.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;
class TInputEditBDE;

// The disposal being changed from the disposal query: its method name and its scrap row. Empty for
// a new disposal.
extern QString DisposalEditMethod;
extern QString DisposalEditID;

// The disposal of an asset record with the declaration of up to eight offices ("资产处置处理"): a
// new disposal through SP_SB_DAXX00_CZCL00, or, captioned "资产处置处理-修改", the change of a stored
// disposal row. Prints the declaration (TfrmZIZI_DAXX00_CHUZHI_Print) at any time.
class TfrmZIZI_DAXX00_BAOFEI : public AssetEventDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_BAOFEI(QWidget *parent = nullptr);

    QLineEdit *edSYBMMC = nullptr;
    QLineEdit *edDAH000 = nullptr;
    QLineEdit *edZCMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edSYNX00 = nullptr;
    QLineEdit *edYZ0000 = nullptr;
    QLineEdit *edQYRQ00 = nullptr;
    QLineEdit *edFPH000 = nullptr;
    QLineEdit *edDAID00 = nullptr; // hidden
    QLineEdit *edBMBH00 = nullptr; // hidden
    QDateEdit *edBFRQ00 = nullptr;
    QTimeEdit *edBFSJ00 = nullptr;
    QLineEdit *edBFQX00 = nullptr;
    TInputEditBDE *EditQGKS = nullptr;
    TInputEditBDE *edJBR000 = nullptr;
    QLineEdit *edBFHYE0 = nullptr;
    QLineEdit *edHSJE00 = nullptr;
    QComboBox *edCZFSMC = nullptr;
    QLineEdit *edBFDH00 = nullptr;
    // The offices' opinion, signature and date, in the order of the declaration.
    QLineEdit *opinions[8] = {};
    QLineEdit *signatures[8] = {};
    QDateEdit *dates[8] = {};
    QPushButton *BtnPrint = nullptr;

    // 启用日期 from the record's stored date ("YYYYMMDD"), written in Chinese; a record never put
    // into use shows nothing.
    void SetInUseDate(const QString &stored);
    // Places the department lookup over 去向, seeded with the typed text.
    void ShowDeptLookup(const QString &typed);
    // Leaving the department lookup: its choice goes into 去向 and it is emptied and hidden.
    void DeptLookupLeft();

public slots:
    void btnSaveClick();
    void btnPrintClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fieldsChanged();
    bool editing() const;
    bool m_filled = false;
};

// The declaration form "医疗机构单位固定资产处置申报表" of one disposal, filled from the window.
class TfrmZIZI_DAXX00_CHUZHI_Print : public QObject
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_CHUZHI_Print(QObject *parent = nullptr);

    QString qrlbYYMC00, qrlbZCMC00, qrlbKPH000, qrlbCZFS, qrlb_GG0000, qrlb_XH0000, qrlbGRSJ;
    QString qrlbSL = QStringLiteral("1");
    QString qrlbDJ00, qrlbJE00;
    // The opinion (a line of its box), the signature and the date as a Chinese date, per office.
    QString opinion[8], signature[8], date[8];

    ReportDocument Document() const;
    bool Preview();
};
