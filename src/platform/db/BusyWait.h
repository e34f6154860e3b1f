#pragma once

#include <QElapsedTimer>
#include <functional>

struct sqlite3;

// A statement that meets another workstation's open write transaction waits for it to end (up to
// timeout(), 10 s unless changed) instead of failing at once. The application is told when such a
// wait begins and when it is over through one hook, so that it can show it (a busy cursor) without
// this layer knowing any widget. A wait that runs out raises the database's "database is locked",
// which HisConnection words for the user (lockedMessage).
class BusyWait
{
public:
    // waiting: true when a statement begins to wait, false when the wait is over (either way).
    using Hook = std::function<void(bool waiting)>;
    static void setHook(const Hook &hook);
    static void setTimeout(int milliseconds);
    static int timeout();

    // The user's message for a write that waited in vain: another workstation holds the database.
    // The engine's own text stands first, before ":", and the sentence ends in "*", the form in
    // which the error dialog shows the sentence and keeps the whole text as the detail.
    static QString lockedMessage(const QString &engineText);

    // Makes this the busy handler of the engine handle.
    void install(sqlite3 *db);
    // The statement that may have waited is done, or failed: a wait that was told is over.
    void finish();

private:
    static int handler(void *self, int count);
    QElapsedTimer m_timer;
    bool m_waiting = false;
};
