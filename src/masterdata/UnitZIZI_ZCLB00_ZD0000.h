#pragma once

#include "CodeListRules.h"
#include "DictionaryForm.h"

class QLabel;
class QLineEdit;

// The code-list window: one of eighteen small code lists, chosen by the kind the main window
// passes through SetDictKind before showing it; several may be open at once.
class TfrmZIZI_ZCLB00_ZD0000 : public DictionaryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZCLB00_ZD0000(QWidget *parent = nullptr);

    // Called once between creating and showing the window. An unknown kind raises
    // std::invalid_argument.
    Q_INVOKABLE void SetDictKind(const QString &kind);
    QString DictKind() const { return FKind.kind; }

    QLineEdit *edSBLBBH = nullptr; // 编  码
    QLineEdit *edSBLBMC = nullptr; // 名  称
    QLineEdit *edPYBM00 = nullptr; // 拼音码
    QLineEdit *edWBBM00 = nullptr; // 五笔码
    QLineEdit *edSYNX00 = nullptr; // 使用年限 (kind "1")
    QLineEdit *edRCKLX0 = nullptr; // the movement type, hidden

protected:
    QString ListSql() const override;
    QVariantHash ListParams() const override;
    QLineEdit *CodeEdit() const override { return edSBLBBH; }
    QWidget *NameEdit() const override { return edSBLBMC; }
    bool CheckInput() override;
    QString ProcName() const override { return QStringLiteral("SP_SB_SBLB00_EDIT00"); }
    void SetProcParams(StoredProc &proc) override;
    void ClearForAdd() override;

private:
    CodeList::Kind FKind;
    QLabel *FLifeLabel = nullptr;
};
