#pragma once

#include "QueryView.h"

#include <QDialog>

class QPushButton;

// The plan picker "采购单调用" of the receipt entry: lists the open purchase plans of every store
// registered in a date range, by purchase type and number, with the lines of the current plan.
// "调用(&A)" ends the dialog with done(CGJHID) of the current plan; "退出(&X)" and any other way of
// closing it end it with 0 (no plan). Nothing in the database changes here: the receipt's save
// marks the plan called up.
class TfrmSB_CGDDY : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSB_CGDDY(QWidget *parent = nullptr);

    QueryView *View() const { return m_view; }
    QPushButton *BtnDY = nullptr; // "调用(&A)"
    QPushButton *BtnRefresh = nullptr;
    QPushButton *BtnExit = nullptr;

    // The open plans for the filter, ordered by id.
    static BoundStatement PlanList(const QueryFilter &filter);

public slots:
    void BtnDYClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QueryView *m_view;
    bool m_shown = false;
};
