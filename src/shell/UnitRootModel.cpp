/*
 * Runs a window's close in a fixed order: closeEvent first asks FormCloseQuery, then lets
 * FormClose pick a CloseAction starting from caHide, and turns the result into ignoring, hiding,
 * deleting on close or minimising.
 */
#include "UnitRootModel.h"

#include <QCloseEvent>

TfrmRootModel::TfrmRootModel(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("frmRootModel"));
}

void TfrmRootModel::FormClose(CloseAction &)
{
}

void TfrmRootModel::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    CloseAction action = CloseAction::caHide;
    FormClose(action);
    switch (action) {
    case CloseAction::caNone:
        event->ignore();
        return;
    case CloseAction::caHide:
        event->accept();
        return;
    case CloseAction::caFree:
        setAttribute(Qt::WA_DeleteOnClose);
        event->accept();
        return;
    case CloseAction::caMinimize:
        event->ignore();
        // A child window in the main window minimises its frame.
        (parentWidget() && !isWindow() ? parentWidget() : this)->showMinimized();
        return;
    }
}
