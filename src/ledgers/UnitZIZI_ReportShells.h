#pragma once

#include "UnitOperateModel.h"

class DataGrid;
class Query;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;

// A report laid out but without a computation of its own: a condition group with the statistics
// dates (today when shown), an empty grid under its titles, "统计(&U)" without an action, the two
// prints disabled, and "退出(&X)".
class ReportShellForm : public TfrmOperateModel
{
    Q_OBJECT
public:
    QGroupBox *GroupBox1 = nullptr;
    QDateEdit *edFromDate = nullptr;
    QDateEdit *edToDate = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *BtnExit = nullptr;

public slots:
    virtual void FormShow();
    void BtnExitClick();

protected:
    ReportShellForm(const QString &name, const QString &caption, const QStringList &titles, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    Query *m_rows = nullptr;
    bool m_shown = false;
};

// "固定资产折旧情况表".
class TfrmZIZI_ZJTZDZ_RBB000 : public ReportShellForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZJTZDZ_RBB000(QWidget *parent = nullptr);
};

// "固定资产采购执行表": the purchase categories in "采购类别".
class TfrmZIZI_CGZXQK_RBB000 : public ReportShellForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_CGZXQK_RBB000(QWidget *parent = nullptr);
    QComboBox *edCGFSMC = nullptr;

public slots:
    void FormShow() override;
};
