#pragma once

#include "GridMaintenanceForm.h"

class TExpandComboBox;
class TInputEditBDE;

// Per department, the service items and the equipment that performs them, with the share of each
// equipment in the item; the shares of an item are expected to add up to 1.
class TfrmSB_XMSBDY : public GridMaintenanceForm
{
    Q_OBJECT
public:
    explicit TfrmSB_XMSBDY(QWidget *parent = nullptr);

    TExpandComboBox *CmbKS = nullptr; // the department
    TInputEditBDE *EditZLXM = nullptr;
    TInputEditBDE *EditSB = nullptr;

    // The first row that may not be stored is made current after the warning; false then.
    bool CheckRows();

public slots:
    void BtnAddClick() override;
    void BtnEditClick() override;
    void BtnDeleteClick() override;
    void BtnSaveClick() override;
    void BtnCancelClick() override;

protected:
    QString ListSql() const override;
    QVariantHash ListParams() const override;
    void ModeChanged(int mode) override;

private:
    void Reload();
    void FillDepartments();
    bool FDepartmentsFilled = false;
};
