#pragma once

#include <QString>

class DataGrid;
class QWidget;

// Users' arrangements of the data grids (column order, width, visibility), kept per user and
// department in XT_ZDYLXS so that they follow the user to any workstation. A layout is keyed by
// (user, department, system name, window name, grid name); callers pass the system title.
//
// Layouts are written and read on a connection of their own to the hospital database, so that
// saving one never commits or rolls back the pending work of a window on the shared connection.

// Replaces the stored layout of the grid with its current columns. On a failure the earlier
// layout stays and the DbError is raised.
void SaveGridLayout(DataGrid *grid, const QString &systemName, const QString &windowName);

// Applies every stored layout of the window to its grid of the stored name (a grid that no longer
// exists is passed over; so is a stored column the grid no longer has). Raises DbError.
void LoadGridLayouts(const QString &systemName, QWidget *window);

// Position of the first column whose field name equals the name without regard to case; 0 when
// none does.
int GetColumnIndexByField(DataGrid *grid, const QString &fieldName);
