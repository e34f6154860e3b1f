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

// "系统数据整理": what would be cleaned, ticked. This client cleans nothing: "确定(&Q)" says so and
// who does it; "取消(&C)" closes.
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

public slots:
    void BtnOKClick();
    void BtnCancelClick();
};

// "数据备份": the folder of the backup, from the system parameters or chosen. This client makes no
// backup: "备 份" says so and who does; no file is written.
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
