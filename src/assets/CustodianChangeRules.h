#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

class HisConnection;

// A new custodian for the records the office keeps at one storage location. The list shows the
// valid records of the office at the location queried; the save changes exactly those, never
// scrapped or excluded ones nor those of a location typed after the query.
namespace CustodianChange {

// The list of the valid records of the office at a location; binds :CKBH00 and :CFDD00.
QString listSql();

// Sets the custodian of the records the list shows for the office and location; returns how many
// records changed. One unit of work, run again after a conflict with another workstation
// (UnitOfWork::run); inside a caller's unit of work it joins it. Raises DbError.
int setCustodian(qint64 office, const QVariant &location, const QVariant &custodian,
                 HisConnection *connection = nullptr);

} // namespace CustodianChange
