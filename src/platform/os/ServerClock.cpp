/*
 * Keeps the server clock's lead over the local clock in atomics, so any thread reads or sets it
 * without a lock.
 */
#include "ServerClock.h"

#include <atomic>

namespace {
std::atomic<qint64> g_serverClockOffsetMs{0};
std::atomic<bool> g_serverClockSet{false}; // the offset was set (moved, or learned from a server)
} // namespace

namespace ServerClock {

QDateTime now()
{
    return QDateTime::currentDateTime().addMSecs(g_serverClockOffsetMs.load());
}

qint64 offsetMs()
{
    return g_serverClockOffsetMs.load();
}

void setOffsetMs(qint64 offsetMs)
{
    g_serverClockOffsetMs.store(offsetMs);
    g_serverClockSet.store(true);
}

bool learnOffsetMs(qint64 leadMs)
{
    bool unset = false;
    // The compare-exchange lets only the first learner store its lead; a later learner, or any
    // learner after setOffsetMs, gets false.
    if (!g_serverClockSet.compare_exchange_strong(unset, true))
        return false;
    g_serverClockOffsetMs.store(leadMs);
    return true;
}

} // namespace ServerClock
