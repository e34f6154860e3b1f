#pragma once

#include "StockDocListForm.h"

class TInputEditBDE;

// "盘点审核": the entered stocktakes of a period (and a department, and a number) with their lines;
// reviews the current one (guarded: of two users exactly one stamps it), prints its
// profit-and-loss sheet and writes the finance interface file. On the document list base, keyed
// by KCPDID.
class TfrmSB_PDSH : public StockDocListForm
{
    Q_OBJECT
public:
    explicit TfrmSB_PDSH(QWidget *parent = nullptr);

    QPushButton *TBtnDY = nullptr;
    QPushButton *TBtnAdd = nullptr;
    QPushButton *TBtnJKWJ = nullptr;
    QPushButton *TBtnRefresh = nullptr;
    QPushButton *TBtnExit = nullptr;
    TInputEditBDE *EditLYKS = nullptr;

    // Where the finance file goes: the folder of Login.INI [other] PDJKWJML (or the working
    // directory) and the file's fixed name.
    static QString FinanceFilePath();

public slots:
    void TBtnAddClick();
    void TBtnDYClick();
    void TBtnJKWJClick();
    void SetMode(int mode);

protected:
    BoundStatement ListStatement(const StockListFilter &filter) const override;
    QString DetailSql() const override;
    void ActionClick() override { TBtnAddClick(); }
    void RowMoved() override;
    void Opened() override;

private:
    // The department chosen in the lookup: its number, or none when the text is empty or typed.
    QVariant ChosenDepartment() const;
};
