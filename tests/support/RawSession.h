#pragma once

#include "ServerService.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <optional>

// A session of another workstation on the database server straight through the server's driver,
// used only in the thread that makes it: it takes what the dialect does not (table locks, FOR
// UPDATE, the server's own settings and views). A test of work caught in the middle holds it there
// with such a session's lock and sees the work's session wait for it.
class RawSession
{
public:
    explicit RawSession(const QString &service) : m_name(QStringLiteral("raw-%1").arg(++s_sessions))
    {
        const std::optional<ServerService> s = ServerService::parse(service);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(s->host);
        if (s->port)
            db.setPort(s->port);
        db.setDatabaseName(s->dbname);
        db.setUserName(s->user);
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~RawSession()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    RawSession(const RawSession &) = delete;
    RawSession &operator=(const RawSession &) = delete;

    // Runs the statement with its values bound in order; its first value. A failure is kept
    // (error()) and gives an invalid value.
    QVariant exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        // the server prepares no BEGIN, LOCK or ROLLBACK: only a statement with values goes prepared
        bool done = false;
        if (values.isEmpty()) {
            done = query.exec(sql);
        } else {
            query.prepare(sql);
            for (const QVariant &value : values)
                query.addBindValue(value);
            done = query.exec();
        }
        if (!done) {
            m_error = sql + QStringLiteral(": ") + query.lastError().text();
            return {};
        }
        return query.next() ? query.value(0) : QVariant();
    }
    qint64 pid() { return exec(QStringLiteral("SELECT pg_backend_pid()")).toLongLong(); }
    // Whether the session waits for a lock another one holds, once it does; false when it has not
    // after a minute.
    bool waitsForALock(qint64 session)
    {
        return waitUntil(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ? AND "
                                        "wait_event_type = 'Lock'"),
                         {session}, QStringLiteral("session %1 waited for no lock").arg(session));
    }
    // Whether another session's statement that names `reading` (a view over the table) waits for the
    // lock this one holds on the table, once one does; false when none has after the ceiling.
    bool someoneWaitsFor(const QString &table, const QString &reading, int ceilingMs = 60000)
    {
        return waitUntil(
            QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                           "WHERE l.relation = to_regclass(?) AND NOT l.granted AND a.query ILIKE ?"),
            {table.toLower(), QStringLiteral("%%1%").arg(reading)},
            QStringLiteral("no statement reading %1 waited for %2").arg(reading, table), ceilingMs);
    }
    QString error() const { return m_error; }

private:
    bool waitUntil(const QString &count, const QVariantList &values, const QString &failure,
                   int ceilingMs = 60000)
    {
        const QDeadlineTimer deadline(ceilingMs);
        while (!deadline.hasExpired()) {
            // (The server's activity is read once per transaction unless read afresh: a session
            // that holds a lock in its own transaction would see the moment it took it.)
            exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
            if (exec(count, values).toInt() >= 1)
                return true;
            QThread::msleep(5);
        }
        m_error = failure;
        return false;
    }

    static inline std::atomic<int> s_sessions = 0;
    QString m_name;
    QString m_error;
};
