#pragma once

#include "DbError.h"
#include "ServerService.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QSqlQuery;
class RowStore;
struct pg_result;

// The rows of a statement, turned into values only as they are asked for (a stored procedure
// walking a large table). Either read at once through the client library (ServerSession::
// selectRows), or streamed: read through a cursor of the server a block of rows at a time, only
// the block at hand kept (ServerSession::openRows). Values as ServerSession::select gives them.
class ServerRows
{
public:
    // The rows a streamed read fetches at a time.
    static constexpr int kBlockRows = 2000;

    ServerRows() = default;
    ~ServerRows(); // closes the cursor of a streamed read
    ServerRows(const ServerRows &) = delete;
    ServerRows &operator=(const ServerRows &) = delete;
    QStringList names() const; // of the columns, upper case
    // Moves to the next row; false after the last. A streamed read fetches its next block here:
    // raises DbError (the server's failure of the statement, a lost connection).
    bool next();
    QVariant value(int column) const; // of the current row
    qint64 integer(int column) const;
    // Puts the current row's value of a column into a cell of a query's rows, as value() gives
    // it: whole numbers, numbers and texts straight from the bytes the server sent.
    void store(RowStore &rows, std::uint32_t row, int column) const;

    // How a column's values are read.
    enum class Kind { Number, Text, Date, Day, Bool, Bytes, Other };
    static Kind kindOf(unsigned int type); // by the server's type id

private:
    friend class ServerSession;
    void take(pg_result *block); // the rows of a block from now on

    pg_result *m_result = nullptr;
    qsizetype m_count = 0;     // rows of m_result
    qsizetype m_row = -1;      // the current one among them
    std::vector<Kind> m_kinds; // per column
    // A streamed read: its cursor on its session (reset when the session ends first), whether the
    // cursor may have rows left, and the statement (for messages).
    ServerSession *m_session = nullptr;
    QByteArray m_cursor;
    bool m_more = false;
    QString m_sql;
    QStringList m_names; // of the columns, when the statement's description gave them
};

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
    // The same rows read at once, for a large read; null when a column is of a kind that only
    // select() reads (dates, bytes), and select() is to be used.
    std::unique_ptr<ServerRows> selectRows(const QString &sql, const QVariantHash &params);
    // The same rows streamed: a cursor of the server, fetched a block at a time as they are asked
    // for, while the session runs other statements between the blocks. The cursor is held past
    // the end of the transaction (and declared outside one, where the server keeps the rows of
    // the statement for it); one that locks its rows lives in its transaction. Null where a value
    // is of a kind only select() binds (bytes), or a locking read outside a transaction. Its
    // first block is fetched here. Raises DbError.
    std::unique_ptr<ServerRows> openRows(const QString &sql, const QVariantHash &params);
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
    bool inGroup() const { return m_groupDepth > 0; }

    // Queues a run of a writing statement of the open group, inside a transaction (canQueue()):
    // the runs queued go to the server together, in one round trip, when the queue is full (their
    // results are read while the next queue fills, before anything else is sent) and before the
    // session runs anything else (flush()). A failure among them fails the group as a failed
    // statement does (endGroup raises it even when it was raised nowhere else). `changed`, when
    // given, is added the rows each run changed once it has run.
    bool canQueue() const { return m_groupDepth > 0 && m_inTransaction && !m_lost; }
    void queue(const QString &sql, const QVariantHash &params, int *changed);
    // The same with the values in the order of the names given (a batch's runs).
    void queue(const QString &sql, const QStringList &names, const QVariant *values, int count, int *changed);
    // Runs what is queued. Raises DbError with the first failure (the group's work is undone).
    void flush();

    // The server's process id of this session (what V$SESSION shows as its SID).
    qint64 backendPid() const { return m_pid; }
    // Has the server gone away (the last failure was a lost connection)?
    bool lost() const { return m_lost; }
    // The service and account, for messages (no password).
    QString description() const;

private:
    friend class ServerRows;
    // The next block of a streamed read's rows. Raises DbError (inside a transaction the failed
    // fetch undoes itself, as a failed statement does; in a group it fails the group).
    void fetch(ServerRows &rows);
    // Closes the cursor of a streamed read; a failure to close changes nothing. Never raises.
    void closeRows(ServerRows &rows) noexcept;
    // Runs a command on a cursor, inside a transaction behind a savepoint sent with it (its own
    // when `ownSavepoint`: a failure then never touches the group) and returns the rows it gave
    // (null for none). Raises DbError.
    pg_result *cursorCommand(const QByteArray &command, const QString &sql, bool ownSavepoint);
    QSqlQuery &prepared(const QString &sql, const QVariantHash &params, QStringList *names);
    // Runs work that sends one statement; inside a transaction behind a savepoint.
    void guarded(const std::function<void()> &work);
    // Sends the session's own commands (savepoints) in one round trip. Raises DbError.
    void execCommands(const char *commands);
    // Before a statement with values runs: the server plans a statement with values anew at each
    // run where the values may change its plan, as a LIKE's pattern does. A statement that also
    // compares a column with its pattern's range ("~>=~", SqlTranslator's serverTextFor) runs
    // instead with the plan made once for it, which finds the rows through the column's index
    // whatever the pattern; every other statement keeps the server's own choice. Outside a
    // transaction only, where the setting is kept at once (begin() puts the server's choice back).
    void choosePlan(bool comparesRange, bool hasValues);
    static bool comparesRange(const QString &text);
    void closeGroupSavepoint(bool undo);
    Rows readRows(QSqlQuery &query);
    [[noreturn]] void raise(const QSqlQuery &query, const QString &sql);

    // A statement of queued runs, prepared once: an insert of one row of values, or an update of
    // the rows of one key, may also run for many queued runs at once (`rows` of them, as
    // `manyRows`, prepared when first needed).
    struct QueuedStatement
    {
        QByteArray name;
        QStringList names; // of the values, in order
        QString text;      // numbered placeholders
        int rows = 1;
        QString manyText;
        QByteArray manyRows;
        int keyValue = -1; // an update by key: the place of the key among the values
    };
    struct Queued
    {
        QString sql;
        QueuedStatement *statement = nullptr;
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
        int *changed = nullptr;
    };
    // What goes to the server for queued runs: a statement for the runs [first, first + count).
    struct Send
    {
        const QByteArray *statement;
        size_t first;
        size_t count;
        const char *command = nullptr; // a command of the session's own instead (its plans)
    };
    // Runs sent whose results are still to be read, with what failed in sending them.
    struct Pending
    {
        std::vector<Queued> runs;
        std::vector<Send> sends;
        size_t sent = 0;
        bool entered = true; // in the client library's pipeline
        QString message;
        QString failedSql;
        bool lost = false;
    };
    QueuedStatement &queuedStatement(const QString &sql);
    // An update by key: prepares it to run for many queued runs at once, where the server allows.
    void prepareUpdateOfManyRows(QueuedStatement &statement);
    void sendQueued(std::vector<Queued> &runs, bool wait);
    void sendQueue(bool waitForResults);
    void readResults(Pending &pending, bool report);
    // Reads the results of the runs sent last (raises their first failure), or leaves them.
    void finishPending();
    void discardPending() noexcept;
    void failGroup(const DbError &failure);
    [[noreturn]] void raiseFailure(const QString &state, const QString &text, const QString &sql,
                                   bool connectionLost);
    [[noreturn]] void raiseResult(pg_result *result, const QString &sql);
    // The failure's text without the server's CONTEXT when that names only the dialect's functions.
    static QString withoutDialectContext(const QString &text);

    QString m_connectionName;
    std::vector<Queued> m_queue;
    std::optional<Pending> m_pending;
    // The statement queued last, by the text and names it was queued with, and the places of its
    // placeholders' values among them.
    QueuedStatement *m_lastQueued = nullptr;
    QString m_lastQueuedText;
    QStringList m_lastQueuedNames;
    std::vector<int> m_lastQueuedPlaces;
    // The values of its runs last made texts, by placeholder: a batch's runs repeat most of their
    // values (a receipt line's for each of its units), each then made a text once.
    std::vector<QVariant> m_lastQueuedValues;
    std::vector<QByteArray> m_lastQueuedTexts;
    std::vector<char> m_lastQueuedNulls;
    std::vector<char> m_lastQueuedKnown;
    // Its runs queued since the queue last went to the server.
    int m_lastQueuedRuns = 0;
    std::unordered_map<QString, std::unique_ptr<QueuedStatement>> m_queuedStatements; // by engine text
    // Statements of selectRows, prepared once; not `readable` where select() reads them.
    struct ReadStatement
    {
        QByteArray name;
        QStringList names; // of the values, in order
        std::vector<ServerRows::Kind> kinds;
        QStringList columns; // upper case
        bool comparesRange = false;
        bool readable = false;
        bool asDriverReads = true; // its columns come as select() reads them through the driver
    };
    std::unordered_map<QString, ReadStatement> m_readStatements; // by engine text
    // The statement of a text prepared by the client library, once. Raises DbError.
    const ReadStatement &clientStatement(const QString &sql);
    // The statement's values as the client library sends them; false where one cannot go so
    // (bytes). Raises DbError for a value missing.
    bool clientValues(const ReadStatement &statement, const QVariantHash &params, const QString &sql,
                      std::vector<QByteArray> *texts, std::vector<const char *> *values);
    // Inside a transaction, outside a group: runs the prepared statement behind the statement's
    // savepoint sent with it, in one round trip. Returns its result; raises DbError (the
    // statement undone).
    pg_result *runBehindSavepoint(const QByteArray &name, const std::vector<const char *> &values,
                                  const QString &sql);
    bool m_flushing = false;
    std::vector<ServerRows *> m_openRows; // streamed reads with a cursor open on the session
    quint64 m_cursors = 0;                // cursors declared, for their names
    QString m_description;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements; // prepared, by engine text
    QHash<QString, QStringList> m_placeholders;              // engine text -> names in order
    bool m_inTransaction = false;
    bool m_planOnce = false; // the session runs statements with values on the plan made once
    bool m_lost = false;
    int m_groupDepth = 0;
    bool m_groupSavepoint = false;     // the open group's savepoint is set in the transaction
    bool m_statementSavepoint = false; // the last statement's savepoint is still set (guarded)
    std::optional<DbError> m_groupFailure;
    qint64 m_pid = 0;
};
