#include "UnitOperateModel.h"

TfrmOperateModel::TfrmOperateModel(QWidget *parent) : TfrmRootModel(parent)
{
    setWindowTitle(QStringLiteral("子窗体模板--业务类"));
    // The main window shows its children maximised when they ask for it.
    setWindowState(Qt::WindowMaximized);
}

void TfrmOperateModel::FormClose(CloseAction &action)
{
    action = CloseAction::caFree;
}
