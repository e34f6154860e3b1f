#pragma once

#include <QString>
#include <QtGlobal>

class StoredProc;

// The use figures of an asset record (SB_SY0000) and its suspension periods (SB_TY0000) as their
// list windows read them and their dialogs save them.
namespace UseRules {

// The use rows of a record with the name of the department each is filed under; binds :lvDAXXID.
QString listSql();

// One use row as the dialog saves it (numbers as typed).
struct UseRow
{
    qint64 record = 0;
    qint64 row = 0;        // SYID00, 0 for a new row
    qint64 department = 0; // SYKS00
    QString date;          // "YYYYMMDD"
    QString times, standardTimes, time, standardTime, timeUnit, charged, material, other, remark;
};
// The parameters of SP_SB_DAXX00_SYREG0 (the operation code is set by the caller); blank
// consumption figures go as "0".
void setUseParams(StoredProc &proc, const UseRow &row);

} // namespace UseRules

namespace SuspensionRules {

// The periods of a record with the department's and the operator's names; binds :lvDAXXID.
QString listSql();

// Brings the periods and the use state of the record up to date, in a unit of work of its own (run
// again after a conflict with another workstation), or in the caller's (the suspension dialog's
// save, which writes the state with the period); the record is taken first:
// active periods ending today or earlier end ("2"); the record is suspended ("3") while an active
// period has begun by today, otherwise in use ("2"). A record not in use ("1" or no state) keeps
// its state. A record no longer valid (RecordValidity: retired by a card change, disposed of) is
// left as it is, its periods too. Returns the record's state afterwards. Raises DbError.
QString refreshState(qint64 record, const QString &today);

// One period as the dialog saves it.
struct Period
{
    qint64 record = 0;
    qint64 period = 0; // TYID00, 0 for a new one
    qint64 department = 0;
    QString startDate, startTime, endDate, endTime, reason, remark;
};
// The parameters of SP_SB_DAXX00_TYQK00 (the operation code is set by the caller).
void setPeriodParams(StoredProc &proc, const Period &period);

} // namespace SuspensionRules
