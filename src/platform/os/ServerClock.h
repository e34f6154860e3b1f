#pragma once
// The server's time as the program keeps it: the local clock plus an offset learned from the
// database server (the program never sets the computer's clock). Every layer that shows or stamps
// a date reads it here, the layers below the database among them (sheet headers, report pages).

#include <QDateTime>

namespace ServerClock {

QDateTime now();
qint64 offsetMs();
void setOffsetMs(qint64 offsetMs);
// Takes the lead as the offset unless an offset was set already; true when it took it.
bool learnOffsetMs(qint64 leadMs);

} // namespace ServerClock
