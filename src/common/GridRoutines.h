#pragma once

#include "GridColumn.h"

#include <QList>
#include <QString>
#include <Qt>

class DataGrid;
class Query;
class QWidget;

// Re-sorts the query by the sort markers of the grid's columns: the statement gets an ORDER BY of
// its own in place of the one it had (none when no column is marked) and is opened again with the
// same parameter values. Only an open query with rows is re-sorted. Raises DbError.
void SortQueryByGridEh(DataGrid *grid, Query *query);

// The statement SortQueryByGridEh runs: the text before its first "ORDER", then " ORDER BY " and,
// in column order, the sort key of each marked column ("up" descending). A column's key is the
// last select-list item naming its field (an alias, a quoted alias, or the expression's last
// word), else the field name; with "*" in the select list it is the field name. The text keeps
// its case, so the values in it stay as written.
QString SortedStatementText(const QString &sql, const QList<GridColumn> &columns);

// Tab in a grid moves one column on (Shift+Tab back), wrapping to the next or previous line, when
// the grid is the window's focused control. The key is consumed: the result is always 0.
int GridEhTabKey(QWidget *window, DataGrid *grid, int key, Qt::KeyboardModifiers shift);
