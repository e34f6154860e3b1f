#pragma once

#include "DictionaryForm.h"

class QComboBox;
class QLineEdit;
class TExpandComboBox;

// The flat asset-name editor: the valid names of the login store and the shared ones by category,
// kept through SP_SB_ZCPMZD_EDIT00. Choosing the statistics category proposes the code by one of
// three numbering rules (system parameters SB_SBBM_SFZDSCLX and SB_SBBM_SFZDSC).
class TfrmZIZI_ZCPM00_YLZD00 : public DictionaryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZCPM00_YLZD00(QWidget *parent = nullptr);

    QLineEdit *edSBBH00 = nullptr;
    QLineEdit *edSBMC00 = nullptr;
    QLineEdit *edPYBM00 = nullptr;
    QLineEdit *edWBBM00 = nullptr;
    TExpandComboBox *edLBMC00 = nullptr;   // category names, values SBLBBH
    TExpandComboBox *edTJLBMC = nullptr;   // statistics names, values TJLBBH
    TExpandComboBox *edTJLBMC_1 = nullptr; // hidden: statistics names, values SYNX00
    QLineEdit *edSBGFMC = nullptr;
    QLineEdit *edGJBM00 = nullptr;
    QLineEdit *edSYLX00 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edSBGG = nullptr;
    QLineEdit *edSBXH = nullptr;
    QLineEdit *edCKDJ00 = nullptr;
    QLineEdit *eBZ0000 = nullptr;
    QLineEdit *eGDCB00 = nullptr;
    QLineEdit *eXYYC00 = nullptr;
    QLineEdit *eBDBL00 = nullptr;
    QLineEdit *eRGTZ00 = nullptr;
    TExpandComboBox *edWXZCBZ = nullptr; // 否/是

public slots:
    // The statistics category changed: the code proposal and the service life.
    void edTJLBMCChange();
    void DBGridEh1DblClick() override;

protected:
    QString ListSql() const override;
    QVariantHash ListParams() const override;
    QString IdField() const override { return QStringLiteral("SBID00"); }
    QLineEdit *CodeEdit() const override { return edSBBH00; }
    QWidget *NameEdit() const override { return edSBMC00; }
    bool CheckInput() override;
    QString ProcName() const override { return QStringLiteral("SP_SB_ZCPMZD_EDIT00"); }
    void SetProcParams(StoredProc &proc) override;
    void ClearForAdd() override;
    AfterAdd RowAfterAdd() const override { return AfterAdd::SavedRow; }
    void ListOpened() override;
    void ShowRow() override;
    void PrintList() override;
    void showEvent(QShowEvent *event) override;

private:
    void FillCombos();
    // The service life of the statistics category named in the combo; false when it names none.
    bool LifeOfStatistics(QString *life) const;

    bool FCombosFilled = false;
    bool FSettingRow = false;
};
