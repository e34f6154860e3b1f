#pragma once

#include "MaintenanceProc.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The using departments of an existing record as the department list edits them: the check of
// the shares, their amounts in cents, and the registration of the whole list with the record's
// department count and department, as one unit of work.
namespace DepartmentListRules {

// The active departments of a record with their shares and the record's asset value; binds
// :lvDAXXID.
QString listSql();
// The asset value of a record without active departments.
qint64 recordValueCents(qint64 record);

struct Row
{
    QString department; // BMBH00; "" on a row without a department
    QString name;       // BMMC00; a blank name takes no part
    QString percent;    // SYBFB0 as typed
};

struct CheckResult
{
    QString message; // empty: the list passed
    int row = -1;    // the row to put the cursor on
};
// The shares must not be 0 and must add up to exactly 100 (rows without a name are left out).
CheckResult check(const QList<Row> &rows);

// The apportioned amounts, in cents, of the rows that take part (the last takes what the others
// leave), in row order.
QList<qint64> amounts(const QList<Row> &rows, qint64 valueCents);

// The department a record has after the list (its main department, where it counts in the books):
// the one it has while that is still among the rows that take part, else the first of them (the
// record moves there, booked as a transfer). "" when no row takes part.
QString departmentAfter(const QList<Row> &rows, const QString &current);

// Registers the list anew (the clearing call, then one call per department in list order, the
// amounts apportioned from valueCents) and updates the record: its department count, its
// department (departmentAfter; another one moves it there through SP_SB_DAXX00_REG000, which books
// the move as a transfer) and, for a single department, its storage location. A list that names
// the shares the record holds once so moved (the list saved with a record the save has moved, or
// one department put in place of another) registers nothing anew: the rows stay as the move leaves
// them. Runs in the caller's unit of work and ends it neither way; stops at the first refusal,
// which it returns. Raises DbError.
MaintenanceOutcome registerList(qint64 record, const QString &inUseDate, const QList<Row> &rows,
                                qint64 valueCents);

// The list registered as a unit of work of its own (a distribution of a record in use, apart from
// a save of the record): a refusal rolls everything back and is shown ("操作失败"). True when it
// was committed. The record window registers its list with the record's save instead.
bool save(qint64 record, const QString &inUseDate, const QList<Row> &rows, qint64 valueCents);

} // namespace DepartmentListRules
