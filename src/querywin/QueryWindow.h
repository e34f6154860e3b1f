#pragma once

#include "QueryView.h"
#include "UnitOperateModel.h"

// A working window that lists what its description selects: a QueryView as its body. The window
// adds its buttons and extras in its constructor; the first showing prepares the view (dates,
// type list, saved layouts) and runs the first query when the description asks for one.
class QueryWindow : public TfrmOperateModel
{
    Q_OBJECT
public:
    QueryView *View() const { return m_view; }

protected:
    QueryWindow(const QString &windowName, const QString &caption, const QueryDescription &description,
                QWidget *parent);

    // First showing, before the view is prepared (a column made visible before the saved layouts
    // apply, say).
    virtual void PrepareOpening() {}
    // First showing, after the view is prepared.
    virtual void Opened() {}

    void showEvent(QShowEvent *event) override;

private:
    QueryView *m_view;
    bool m_shown = false;
};
