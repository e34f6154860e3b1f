#pragma once

#include <QString>
#include <QVariantHash>

class Query;

// The number of rows of the query; its current row stays where it is. A query that cannot be
// counted (not open, or an edit that cannot be posted) gives the error box "计算记录合计数时出错!"
// and 0.
int CountRecords(Query &query);

// Runs the statement (with its ":NAME" parameters bound to the values) on frmDB->qryTmp and returns
// the first column of its first row as text, "0" when there is no row, and "-1" when the statement
// fails (the error goes to the log, not to the user).
QString GetSQLValue(const QString &sql, const QVariantHash &params = {});
