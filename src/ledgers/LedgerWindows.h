#pragma once

#include <QDate>
#include <QString>

class QWidget;
class WindowRegistry;

// Registers the windows of the ledgers, summaries and month-end for opening by name.
void RegisterLedgerWindows(WindowRegistry &registry);

// Entry routines through which other windows open the ledgers.

// What the department ledger of one asset is opened for.
struct LedgerPreset
{
    QString asset;
    QString specification;
    QString model;
    QString department; // empty: every department
    QDate from;
    QDate to;
};
// The ledger in the mode "分科账" for one asset over the period: its conditions set and its query
// run, then shown (as a child of the main window when there is one). Returns the window.
QWidget *OpenDepartmentLedger(const LedgerPreset &preset);
