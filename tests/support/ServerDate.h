#pragma once

// The server's clock set to a moment for the life of the object, as the program keeps it: an
// offset to the local clock (SYSDATE on both engines follows it).
#include "OracleFunctions.h"

#include <QDateTime>

struct ServerDate
{
    explicit ServerDate(const QDate &date, const QTime &time = QTime(10, 0))
        : m_saved(OracleFunctions::serverClockOffsetMs())
    {
        OracleFunctions::setServerClockOffsetMs(QDateTime::currentDateTime().msecsTo(QDateTime(date, time)));
    }
    ~ServerDate() { OracleFunctions::setServerClockOffsetMs(m_saved); }
    ServerDate(const ServerDate &) = delete;
    ServerDate &operator=(const ServerDate &) = delete;
    qint64 m_saved;
};
