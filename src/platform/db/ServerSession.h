#pragma once

#include "DbError.h"
#include "ServerService.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

// The session of a HisConnection on the database server (PostgreSQL through Qt's QPSQL driver). It
// runs statements already translated for the server; HisConnection keeps the transaction rules.
//
// A statement that fails inside a transaction undoes only itself, as on the hospital's server:
// each runs behind a savepoint, so the transaction goes on after a refused statement. The
// statements of a group (a stored procedure's) run behind one savepoint of the group instead: a
// failure undoes the whole group, as the failure of a procedure on the hospital's server undoes
// the procedure.
class ServerSession
{
public:
    struct Rows
    {
        QStringList names; // upper case
        QVector<QVector<QVariant>> rows;
    };

    // Opens the session; raises DbError with the server's reason (never the password).
    ServerSession(const ServerService &service, const QString &user, const QString &password);
    ~ServerSession();
    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    // The statement's text with its :NAME placeholders, and the values by upper-case name.
    Rows select(const QString &sql, const QVariantHash &params);
    int exec(const QString &sql, const QVariantHash &params);
    // Runs a statement as it stands, without values (transaction commands, schema scripts).
    void execPlain(const QString &sql);
    // The same, inside a transaction behind a savepoint: a failing script undoes only itself.
    void execScript(const QString &sql);

    void begin();
    void commit();
    void rollback();

    // Opens a group of statements (a group opened inside one joins it). Inside a transaction its
    // statements run behind one savepoint, taken before the first of them. The failure of any of
    // them undoes every statement of the group at once, and the group then fails as a whole: a
    // statement after it still runs (a procedure may read why its write failed), but endGroup()
    // raises the first failure, even when the procedure caught it, so nothing of a group that
    // met a failure is ever kept.
    void beginGroup();
    // Closes the group; the outermost one releases its savepoint. Raises DbError (with the first
    // failure's text) when a statement of the group failed.
    void endGroup();
    // Closes the group after an exception: undoes its statements. Never raises.
    void abandonGroup() noexcept;
    bool inTransaction() const { return m_inTransaction; }

    // The server's process id of this session (what V$SESSION shows as its SID).
    qint64 backendPid() const { return m_pid; }
    // Has the server gone away (the last failure was a lost connection)?
    bool lost() const { return m_lost; }
    // The service and account, for messages (no password).
    QString description() const;

private:
    QSqlQuery &prepared(const QString &sql, const QVariantHash &params, QStringList *names);
    // Runs work that sends one statement; inside a transaction behind a savepoint.
    void guarded(const std::function<void()> &work);
    void closeGroupSavepoint(bool undo);
    Rows readRows(QSqlQuery &query);
    [[noreturn]] void raise(const QSqlQuery &query, const QString &sql);

    QString m_connectionName;
    QString m_description;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements; // prepared, by engine text
    QHash<QString, QStringList> m_placeholders;              // engine text -> names in order
    bool m_inTransaction = false;
    bool m_lost = false;
    int m_groupDepth = 0;
    bool m_groupSavepoint = false; // the open group's savepoint is set in the transaction
    std::optional<DbError> m_groupFailure;
    qint64 m_pid = 0;
};
