#pragma once

#include "DictionaryForm.h"
#include "PartyRules.h"

class QComboBox;
class QLineEdit;

// The dictionary of outside parties: the suppliers, or (on the external units' description, see
// TfrmZIZI_WDDW00_ZD0000) the receiving parties of external transfers. Adding proposes the next
// code; a proposal another user took meanwhile is refused by the procedure and proposed anew.
class TfrmZIZI_CJ0000_ZD0000 : public DictionaryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_CJ0000_ZD0000(QWidget *parent = nullptr);

    const Party::Description &Description() const { return FParty; }

    QLineEdit *edBH0000 = nullptr; // 编  码
    QLineEdit *edMC0000 = nullptr; // 名  称
    QComboBox *cbGJMC00 = nullptr; // 所在国家
    QLineEdit *edLXRXM0 = nullptr; // 联系人
    QLineEdit *edLXDH00 = nullptr; // 电  话
    QLineEdit *edKHYH00 = nullptr; // 开户银行
    QLineEdit *edYHZH00 = nullptr; // 银行账号
    QLineEdit *edLXDZ00 = nullptr; // 联系地址
    QLineEdit *edSZDQMC = nullptr; // 所属地区
    QLineEdit *edPYBM00 = nullptr; // 拼音码
    QLineEdit *edWBBM00 = nullptr; // 五笔码

protected:
    TfrmZIZI_CJ0000_ZD0000(const Party::Description &party, QWidget *parent);

    QString ListSql() const override { return Party::ListSql(FParty); }
    QString IdField() const override { return FParty.idField; }
    QLineEdit *CodeEdit() const override { return edBH0000; }
    QWidget *NameEdit() const override { return edMC0000; }
    QString ProcName() const override { return FParty.procedure; }
    void SetProcParams(StoredProc &proc) override;
    void ClearForAdd() override;
    QWidget *FocusOnAdd() const override;
    QWidget *FocusOnEdit() const override { return FocusOnAdd(); }
    bool AskSaveOnGridEnter() const override { return Operation() != OpBrowse; }
    AfterAdd RowAfterAdd() const override { return AfterAdd::SavedRow; }
    void SaveRefused() override;
    void ModeChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    // The next code into the code edit; left empty when the codes cannot be read.
    void ProposeCode();

    Party::Description FParty;
    bool FCountriesLoaded = false;
};
