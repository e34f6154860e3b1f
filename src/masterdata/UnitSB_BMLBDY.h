#pragma once

#include "GridMaintenanceForm.h"

class TInputEditBDE;

// The report category of each department (the list of kind "35" of the code lists). A save writes
// the departments whose category changed, so that two users assigning different departments both
// keep theirs.
class TfrmSB_BMLBDY : public GridMaintenanceForm
{
    Q_OBJECT
public:
    explicit TfrmSB_BMLBDY(QWidget *parent = nullptr);

    TInputEditBDE *EdtBMLB = nullptr;

public slots:
    void BtnEditClick() override;
    void BtnSaveClick() override;
    void BtnCancelClick() override;

protected:
    QString ListSql() const override;
    void showEvent(QShowEvent *event) override;

private:
    void Reload();
};
