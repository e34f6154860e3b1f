#pragma once

#include "GridMaintenanceForm.h"

// The grid editor of the asset-name catalogue: every entry of every store, valid or not, edited in
// place (no entry can be added here); a name typed brings its pinyin and wubi with it.
class TfrmZIZI_ZCPM00_ZD0000_EDIT : public GridMaintenanceForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZCPM00_ZD0000_EDIT(QWidget *parent = nullptr);

public slots:
    void BtnSaveClick() override;
    void BtnRefreshClick() override;
    void BtnFindClick() override;
    void BtnPrintClick() override;

protected:
    QString ListSql() const override { return QStringLiteral("SELECT * FROM BM_SBBM00\nORDER BY SBBH00"); }

private:
    QString FLastName; // SBMC00 of the row where a column was last entered
};
