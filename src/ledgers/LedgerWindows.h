#pragma once

#include "ChangeLines.h"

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

// The change lines of the request in their window, shown (as a child of the main window when there
// is one). When none match, the message is told, no window is left, and nullptr comes back.
QWidget *OpenChangeLines(const ChangeLinesRequest &request);
// Makes OpenChangeLines the opener of ChangeLines::Open, through which the report windows drill
// down; RegisterLedgerWindows does it.
void InstallChangeLinesOpener();
