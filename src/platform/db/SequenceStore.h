#pragma once

#include <QString>

#include <utility>
#include <vector>

struct sqlite3;
class ServerSession;

// Sequences of the hospital database. They live in a file of their own beside the database
// ("<database>-seq"), written by a connection of their own that commits every value at once:
// a value is never handed out twice, not after a RollBack of the shared connection and not
// across two processes on one database. On the database server they are the server's own
// sequences, which are never rolled back either.
class SequenceStore
{
public:
    explicit SequenceStore(const QString &databaseFilePath);
    explicit SequenceStore(ServerSession &server);
    ~SequenceStore();
    SequenceStore(const SequenceStore &) = delete;
    SequenceStore &operator=(const SequenceStore &) = delete;

    static QString storePathFor(const QString &databaseFilePath);

    // Creates the sequence when missing; an existing one keeps its current value.
    void create(const QString &name, qint64 startWith = 1, qint64 incrementBy = 1);
    bool exists(const QString &name);
    // Raises DbError for an unknown sequence.
    qint64 nextVal(const QString &name);
    // The next `count` values in one draw: the first, and the step between them. Raises DbError
    // for an unknown sequence.
    std::pair<qint64, qint64> nextVals(const QString &name, qint64 count);
    // The next `count` values, in the order drawn: one draw of the store, or one statement on the
    // server (whose values, drawn beside another session's, need not follow each other). Raises
    // DbError for an unknown sequence.
    std::vector<qint64> nextValues(const QString &name, qint64 count);

private:
    sqlite3 *m_db = nullptr;
    ServerSession *m_server = nullptr;
    QString m_path;
};
