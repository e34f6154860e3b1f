#pragma once

#include "GridMaintenanceForm.h"

// The class of each department (临床服务, 医疗技术, 医疗辅助, 行政后勤) in BM_BMBM00.KSFLBH, entered
// downwards in the grid.
class TfrmSB_BMFLDY : public GridMaintenanceForm
{
    Q_OBJECT
public:
    explicit TfrmSB_BMFLDY(QWidget *parent = nullptr);

public slots:
    void BtnEditClick() override;
    void BtnSaveClick() override;
    void BtnCancelClick() override;

protected:
    QString ListSql() const override;
    bool GridKey(QKeyEvent *event) override;
};
