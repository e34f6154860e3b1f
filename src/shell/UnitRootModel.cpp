#include "UnitRootModel.h"

#include <QCloseEvent>

TfrmRootModel::TfrmRootModel(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("frmRootModel"));
}

void TfrmRootModel::FormClose(TCloseAction &)
{
}

void TfrmRootModel::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    FormClose(action);
    switch (action) {
    case TCloseAction::caNone:
        event->ignore();
        return;
    case TCloseAction::caHide:
        event->accept();
        return;
    case TCloseAction::caFree:
        setAttribute(Qt::WA_DeleteOnClose);
        event->accept();
        return;
    case TCloseAction::caMinimize:
        event->ignore();
        // A child window in the main window minimises its frame.
        (parentWidget() && !isWindow() ? parentWidget() : this)->showMinimized();
        return;
    }
}
