#pragma once

#include "UnitOperateModel.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "数据上传": an empty dialog; closing it is all it does.
class TfrmZIZI_DATA00_Up0000 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DATA00_Up0000(QWidget *parent = nullptr);
};

// "数据接收": an empty dialog; closing it is all it does.
class TfrmZIZI_DATA00_Down00 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DATA00_Down00(QWidget *parent = nullptr);
};

// "系统数据整理": what would be cleaned, ticked; "确定(&Q)" shows the busy display and waits for
// "取消(&C)", the only way out until then. Nothing is cleaned.
class TfrmZIZI_DATA00_SJZL00 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DATA00_SJZL00(QWidget *parent = nullptr);

    QCheckBox *CheckBox1 = nullptr; // 资产代码
    QCheckBox *CheckBox2 = nullptr; // 入出流水账
    QCheckBox *CheckBox3 = nullptr; // 调整折旧表
    QCheckBox *CheckBox4 = nullptr; // 删除原值为0的固定资产
    QCheckBox *CheckBox5 = nullptr; // 资产档案库
    QLabel *Label1 = nullptr;
    QProgressBar *Animate1 = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    // The window may close only while "确定(&Q)" is enabled.
    bool FormCloseQuery() const;

public slots:
    void BtnOKClick();
    void BtnCancelClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
};

// "数据备份": the folder of the backup, from the system parameters or chosen; "备 份" checks it and
// asks, then shows the busy display. No backup file is written.
class TFrmZIZI_sjbf : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TFrmZIZI_sjbf(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *edCWRJML = nullptr;
    QPushButton *SpeedButton1 = nullptr; // the save dialog
    QPushButton *btnbakup = nullptr;
    QPushButton *btnExit = nullptr;
    QProgressBar *Animate1 = nullptr;

public slots:
    void FormShow();
    void SpeedButton1Click();
    void btnbakupClick();
    void btnExitClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
