/*
 * Builds four maintenance dialogs that show forms but do no maintenance work. The upload and
 * receive dialogs are empty windows with only a title and a size. The clean-up dialog lists five
 * check boxes and has a hidden label and a hidden progress bar; its confirm button only shows a
 * text from DataMaintenanceRules, and its cancel button closes it. The backup form fills its
 * folder field once, on first show, from DataMaintenanceRules, and lets the user pick a file
 * through a save dialog. Its backup button, like the clean-up confirm button, only shows a
 * message.
 */
#include "UnitZIZI_DATA00.h"

#include "DataMaintenanceRules.h"
#include "DbError.h"
#include "FileDialog.h"
#include "HisPublic.h"
#include "MessageDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The busy display of the layout. No work runs here, so it never shows.
QProgressBar *busyDisplay(QWidget *parent)
{
    // Range 0..1 with value 0 draws an empty, determinate bar rather than Qt's busy animation. The
    // object name matches the member that each caller stores it in.
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("Animate1"));
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setVisible(false);
    return bar;
}

// Shows a one-button information box with a fixed caption. The answer from ask is ignored, because
// there is nothing to decide.
void tellNothingDone(const QString &text)
{
    MessageDialogs::ask({QStringLiteral("提示"), text, QMessageBox::Information, QMessageBox::Ok});
}

} // namespace

// Sets only the name, title and size. With no child widgets, the window is blank, and closing it
// is the only action.
TfrmZIZI_DATA00_Up0000::TfrmZIZI_DATA00_Up0000(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DATA00_Up0000"));
    setWindowTitle(QStringLiteral("数据上传"));
    resize(420, 280);
}

// Same as the upload dialog: no children, no slots and nothing to run.
TfrmZIZI_DATA00_Down00::TfrmZIZI_DATA00_Down00(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DATA00_Down00"));
    setWindowTitle(QStringLiteral("数据接收"));
    resize(420, 280);
}

// --- 系统数据整理 ---------------------------------------------------------------------------------

TfrmZIZI_DATA00_SJZL00::TfrmZIZI_DATA00_SJZL00(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DATA00_SJZL00"));
    setWindowTitle(QStringLiteral("系统数据整理"));
    // Closing deletes this dialog, so the caller must not keep or reuse the pointer after
    // BtnCancelClick or any other close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    // Each call creates a check box with a UTF-8 caption and a Latin-1 object name, then appends
    // it to the vertical layout. The order of the five calls below is therefore their order on
    // screen.
    auto box = [this, layout](const char *name, const char *caption) {
        auto *check = new QCheckBox(QString::fromUtf8(caption), this);
        check->setObjectName(QLatin1String(name));
        layout->addWidget(check);
        return check;
    };
    CheckBox1 = box("CheckBox1", "资产代码");
    CheckBox2 = box("CheckBox2", "入出流水账");
    CheckBox3 = box("CheckBox3", "调整折旧表");
    CheckBox4 = box("CheckBox4", "删除原值为0的固定资产");
    CheckBox5 = box("CheckBox5", "资产档案库");
    Label1 = new QLabel(QStringLiteral("系统正在清理数据，请稍候....."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(false); // nothing is ever being cleaned
    layout->addWidget(Label1);
    Animate1 = busyDisplay(this);
    layout->addWidget(Animate1);
    auto *buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Without this, a focused push button in a QDialog becomes the default, and Enter would fire
    // it.
    BtnOK->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TfrmZIZI_DATA00_SJZL00::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmZIZI_DATA00_SJZL00::BtnCancelClick);
}

// The check box states are never read; every click shows the same text, whatever is ticked.
void TfrmZIZI_DATA00_SJZL00::BtnOKClick()
{
    tellNothingDone(DataMaintenanceRules::NoCleanUpText());
}

void TfrmZIZI_DATA00_SJZL00::BtnCancelClick()
{
    // Because WA_DeleteOnClose is set, close() also destroys the dialog and its widgets.
    close();
}

// --- 数据备份 -------------------------------------------------------------------------------------

TFrmZIZI_sjbf::TFrmZIZI_sjbf(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("FrmZIZI_sjbf"));
    setWindowTitle(QStringLiteral("数据备份"));
    auto *layout = new QVBoxLayout(this);
    auto *path = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("数据存放目录:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edCWRJML = new QLineEdit(this);
    edCWRJML->setObjectName(QStringLiteral("edCWRJML"));
    edCWRJML->setMinimumWidth(300);
    SpeedButton1 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    path->addWidget(Label1);
    path->addWidget(edCWRJML, 1);
    path->addWidget(SpeedButton1);
    layout->addLayout(path);
    Animate1 = busyDisplay(this);
    layout->addWidget(Animate1);
    auto *buttons = new QHBoxLayout;
    btnbakup = new QPushButton(QStringLiteral("备 份"), this);
    btnbakup->setObjectName(QStringLiteral("btnbakup"));
    btnExit = new QPushButton(QStringLiteral("退 出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // The same Enter-key rule applies to all three buttons, including the browse button.
    for (QPushButton *b : {SpeedButton1, btnbakup, btnExit})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnbakup);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    layout->addStretch();
    resize(520, 200);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmZIZI_sjbf::SpeedButton1Click);
    connect(btnbakup, &QPushButton::clicked, this, &TFrmZIZI_sjbf::btnbakupClick);
    connect(btnExit, &QPushButton::clicked, this, &TFrmZIZI_sjbf::btnExitClick);
}

// Calls the base class first so its own show handling runs. The m_shown guard makes FormShow run
// only on the first show, so a path the user typed or chose survives a hide and a later show.
void TFrmZIZI_sjbf::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmZIZI_sjbf::FormShow()
{
    try {
        // ReadBackupPath can throw DbError. In that case the field gets BackupPath of an empty
        // QVariant instead, and the field is filled before the error box appears.
        edCWRJML->setText(DataMaintenanceRules::ReadBackupPath());
    } catch (const DbError &e) {
        edCWRJML->setText(DataMaintenanceRules::BackupPath(QVariant()));
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), e.message());
    }
}

void TFrmZIZI_sjbf::SpeedButton1Click()
{
    // Offers ZIZI.DMP as the default name and filters on *.dmp.
    const QString chosen =
        FileDialog::saveFileName(this, QStringLiteral("数据保存为 "), QStringLiteral("ZIZI.DMP"),
                                 QStringLiteral("DATABASE files (*.dmp)"));
    // An empty result means the dialog was cancelled, so the existing path stays unchanged.
    if (chosen.isEmpty())
        return;
    // On Windows, a chosen "C:/bak/ZIZI.DMP" is shown as "C:\bak\ZIZI.DMP".
    edCWRJML->setText(QDir::toNativeSeparators(chosen));
}

void TFrmZIZI_sjbf::btnbakupClick()
{
    // The path in edCWRJML is never read here, and no file is written.
    tellNothingDone(DataMaintenanceRules::NoBackupText());
}

void TFrmZIZI_sjbf::btnExitClick()
{
    close();
}
