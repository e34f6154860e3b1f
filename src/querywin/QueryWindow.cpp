/*
 * Builds a query window whose whole body is one QueryView filling it edge to edge; on the first
 * showing it runs the subclass hooks before and after preparing the view.
 */
#include "QueryWindow.h"

#include <QVBoxLayout>

QueryWindow::QueryWindow(const QString &windowName, const QString &caption,
                         const QueryDescription &description, QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(windowName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QueryView(description, this);
    layout->addWidget(m_view);
}

void QueryWindow::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // Every later showing returns here, so the dates, type list, layouts and first query are set
    // up only once.
    if (m_shown)
        return;
    m_shown = true;
    PrepareOpening();
    m_view->Prepare();
    Opened();
}
