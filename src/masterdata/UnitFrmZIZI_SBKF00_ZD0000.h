#pragma once

#include "GridMaintenanceForm.h"

class QCheckBox;
class QLineEdit;
class TInputEditBDE;

// The equipment store rooms (bm_sbkfb0): a sequence number, the store's department and whether
// its special requisitions need review; kept with plain statements, each save or delete one unit
// of work.
class TFrmZIZI_SBKF00_ZD0000 : public GridMaintenanceForm
{
    Q_OBJECT
public:
    explicit TFrmZIZI_SBKF00_ZD0000(QWidget *parent = nullptr);

    QLineEdit *edSXH000 = nullptr;     // 序号
    TInputEditBDE *InpEdtKF = nullptr; // 库房 (a department)
    QCheckBox *chkTSQLSH = nullptr;    // 特殊请领审核

public slots:
    void BtnAddClick() override;
    void BtnEditClick() override;
    void BtnDeleteClick() override;
    void BtnSaveClick() override;
    void BtnCancelClick() override;

protected:
    QString ListSql() const override;
    void ModeChanged(int mode) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowCurrent();
    void Reload();
};
