#pragma once

#include "DictionaryForm.h"

class TExpandComboBox;
class TInputEditBDE;

// The purchase catalogue: pairs of asset name and purchase method, kept through
// SP_SB_DAXX00_CGMUWH.
class TfrmZIZI_CGML00_ZD0000 : public DictionaryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_CGML00_ZD0000(QWidget *parent = nullptr);

    TExpandComboBox *edCGFSMC = nullptr; // 采购方式 (names of VW_SB_CGLBZD)
    TInputEditBDE *edSBMC00 = nullptr;   // 资产名称, a lookup over BM_SBBM00

    // SBID00 of the asset name chosen or shown; 0 when none.
    qint64 AssetId() const { return FAssetId; }

protected:
    QString ListSql() const override { return QStringLiteral(" select  *  from  VW_SB_CGMU00  "); }
    QString IdField() const override { return QStringLiteral("CGMUID"); }
    QLineEdit *CodeEdit() const override;
    QWidget *NameEdit() const override;
    bool CheckRequired() override;
    bool CheckInput() override;
    QString ProcName() const override { return QStringLiteral("SP_SB_DAXX00_CGMUWH"); }
    void SetProcParams(StoredProc &proc) override;
    void ClearForAdd() override;
    QWidget *FocusOnAdd() const override;
    QWidget *FocusOnEdit() const override { return FocusOnAdd(); }
    bool AskSaveBeforeAdd() const override;
    bool AskSaveOnGridEnter() const override { return false; }
    void ShowRow() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The asset-name id of a row chosen in the lookup (a chosen row has more than four fields).
    void TakeChosenAsset();

    qint64 FAssetId = 0;
    bool FMethodsLoaded = false;
};
