#pragma once

#include "BusyWait.h"
#include "DbError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class RowStore;
class SequenceStore;
class ServerRows;
class ServerSession;
class StatementCache;

// One database connection with the hospital database's transaction rules:
//  - a transaction begins by itself at the first writing statement;
//  - the texts "Commit" and "RollBack" (any case, surrounding blanks) and commit()/rollback() end it;
//    ending when none is open does nothing;
//  - reads outside a transaction see committed data;
//  - an autocommit connection (the login's bootstrap connection) commits every statement at once.
// Sequence values come from a store of their own, so a RollBack never hands a value out twice.
//
// Statements are given in the hospital's dialect and translated for the engine: the embedded
// database file, or the database server (PostgreSQL) when the connection is opened on a server
// service (ServerService.h). The rules above hold on both.
class HisConnection
{
public:
    struct Options
    {
        QString databaseName = QStringLiteral("HIS_DB");
        bool autoCommit = false;
        bool translate = true; // run statements through the dialect translator
        // A transaction takes the write lock of a database only when a statement writes there, so
        // that work on the connection's own temporary tables never waits for another connection's
        // pending writes (the integrated reports' connection beside the shared one).
        bool deferredWrites = false;
    };

    HisConnection();
    explicit HisConnection(const Options &options);
    ~HisConnection();
    HisConnection(const HisConnection &) = delete;
    HisConnection &operator=(const HisConnection &) = delete;

    // Opens (creating when missing) the database file and its sequence store beside it, or, when
    // the name is a server service, the server as the service's account.
    // Raises DbError when the file or the server cannot be opened.
    void open(const QString &filePath);
    // Opens the database server of a service as an account (the service's own when none is
    // given). The password goes to the server only. Raises DbError with the server's reason.
    void openServer(const QString &service, const QString &user = QString(),
                    const QString &password = QString());
    void close();
    bool isOpen() const { return m_db != nullptr || m_server != nullptr; }
    bool isServer() const { return m_server != nullptr; }
    QString filePath() const { return m_filePath; }
    QString databaseName() const { return m_options.databaseName; }
    bool autoCommit() const { return m_options.autoCommit; }
    qint64 sessionId() const { return m_sessionId; }

    // Transactions.
    void startTransaction(); // tolerated inside an open transaction
    // Begins the transaction and takes a lock of that name, held to the transaction's end: of two
    // workstations taking the same name, the second waits until the first has committed or rolled
    // back, and then reads what the first has left. On the embedded engine the transaction's write
    // lock does this already. Raises DbError (a wait that runs out, in the user's words).
    // With `Share::Shared` many workstations hold the name at once, and only one that takes it
    // whole waits for all of them (and they for it): every check of a closed month shares the name
    // of the month-end closing, which takes it whole.
    enum class Share { Whole, Shared };
    void lockName(const QString &name, Share share = Share::Whole);
    // The claim on a table's series of codes, taken before a new code is proposed and written, so
    // that no two workstations write the same code.
    void claimCodes(const QString &table) { lockName(QStringLiteral("codes of ") + table.toUpper()); }
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs work of many statements (a stored procedure) as one statement: on the server, where
    // each statement inside a transaction otherwise runs behind a savepoint of its own, they run
    // behind one savepoint, and a failure of any of them undoes them all and fails the work (even
    // a failure the work caught), as a procedure that fails on the hospital's server leaves
    // nothing of itself. The caller's transaction goes on. On the embedded engine the work runs
    // as it is. Raises what the work raises.
    void asOneStatement(const std::function<void()> &work);

    // Runs one statement that returns no rows (also "Commit"/"RollBack"). Returns the rows changed.
    int exec(const QString &sql, const QVariantHash &params = {});

    // Runs one statement that returns no rows once for each set of values (the inserts and updates
    // of a stored procedure over many rows): prepared once, and translated for the kinds of the
    // first set's values, so every set binds values of the same kinds. Returns the rows changed.
    int execBatch(const QString &sql, const std::vector<QVariantHash> &rows);
    class StatementRun;

    // One statement prepared once and run for one set of values after another, as they are
    // computed (the many rows a stored procedure writes, the rows a cached grid applies): the
    // values in the order of the names given, translated for the kinds of the sample's values; a
    // set whose kinds give the statement another text (a text column compared with a number or
    // not) prepares that text. Raises DbError.
    class Batch
    {
    public:
        Batch(HisConnection &connection, const QString &sql, const QStringList &names,
              const QVariantList &sample);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        void run(std::initializer_list<QVariant> values) { run(values.begin(), int(values.size())); }
        void run(const QVariantList &values) { run(values.constData(), int(values.size())); }
        // As run(), the rows this run changes added to *changed instead of changed()'s count (on
        // the server once the runs queued have run: after changed()), so that a caller can tell
        // which runs found their row.
        void run(const QVariantList &values, int *changed)
        {
            run(values.constData(), int(values.size()), changed);
        }
        // The rows changed (on the server, once the runs still queued have run). Raises DbError.
        int changed();
        // The number of sets still to run, when known: a sequence the statement draws from gives
        // their values in one draw (unused ones are skipped, as after a RollBack).
        void expectRows(qint64 rows);

    private:
        void run(const QVariant *values, int count, int *changed = nullptr);
        QVariantHash valuesByName(const QVariant *values, int count) const;
        HisConnection &m_connection;
        QString m_sql;
        QStringList m_names;        // upper case
        QString m_text;             // the engine's text of the statement prepared
        bool m_kindsMatter = false; // the engine's text depends on the kinds of the values
        sqlite3_stmt *m_stmt = nullptr;
        std::vector<int> m_positions; // per parameter of the statement: its place among the values
        std::unique_ptr<StatementRun> m_run;
        int m_changed = 0;
        qint64 m_savedAhead = 0; // the connection's rows ahead before this batch
    };

    // The rows of a statement read one at a time and not kept (a stored procedure walking a large
    // table while it writes what it computes). On the server they come a block at a time as they
    // are asked for (a cursor of the server), and the connection runs other statements between
    // them. Raises DbError, also from next(): a failure met in the middle of the rows (the
    // statement undoes itself, as a failed statement does, and the caller's unit of work rolls
    // back), or a connection lost meanwhile.
    class Reader
    {
    public:
        // A reader whose caller keeps every row anyway (a query) takes them in one piece.
        enum class Rows { Streamed, AllAtOnce };
        Reader(HisConnection &connection, const QString &sql, const QVariantHash &params = {},
               Rows rows = Rows::Streamed);
        ~Reader();
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;
        // Moves to the next row; false after the last.
        bool next();
        bool atEnd() const { return m_done; }
        // The names of the columns, upper case.
        QStringList columnNames() const;
        // The current row's value of a column (from 0), as a query reads it.
        QVariant value(int column) const;
        // The same value put into a cell of a query's rows (on the server without a QVariant in
        // between).
        void store(RowStore &rows, std::uint32_t row, int column) const;
        qint64 integer(int column) const;
        // The current row's value of a column as text in UTF-8 (empty for NULL). On the embedded
        // engine these are the engine's own bytes, not copied and valid until the next row: a
        // caller comparing the texts of many rows converts only those it keeps.
        QByteArray utf8(int column) const;

    private:
        HisConnection &m_connection;
        QString m_sql;
        sqlite3_stmt *m_stmt = nullptr;
        bool m_done = false;
        // On the server, rows that cannot come as the server sends them (bytes bound as values,
        // columns of dates or bytes of a reading at once) are read through the driver, at once.
        QVector<QVector<QVariant>> m_rows;
        QStringList m_names;                      // of m_rows
        std::unique_ptr<ServerRows> m_serverRows; // read as the server sends them, where it can
        qsizetype m_row = -1;
    };

    // While one lives, writes go to the connection's own temporary tables only (a statistics run
    // filling its work table): a writing statement does not begin the connection's transaction,
    // so the run takes no write lock on the shared database and never waits for another
    // workstation's. Unless the connection is already in a transaction (which the writes then
    // join), commit() keeps them and leaving the scope without it drops them.
    class SessionWrites
    {
    public:
        explicit SessionWrites(HisConnection &connection);
        ~SessionWrites();
        SessionWrites(const SessionWrites &) = delete;
        SessionWrites &operator=(const SessionWrites &) = delete;
        void commit();

    private:
        HisConnection &m_connection;
        bool m_own = false; // began an engine transaction of its own
    };

    // Runs engine-dialect statements as they stand (schema scripts of the stand-in database),
    // inside the connection's transaction rules. Raises DbError.
    void execScript(const QString &script);

    // Next value of a sequence (outside any transaction).
    qint64 nextVal(const QString &sequenceName);
    SequenceStore &sequences();

    // The engine handle, for registering functions. Not for running statements: use Query.
    sqlite3 *handle() const { return m_db; }

    // Extensions installed on every connection when it opens (the stand-in database's functions).
    using Extension = std::function<void(HisConnection &)>;
    static void addExtension(const QString &name, const Extension &extension);

    // The connection that components use when none is named: the shared "HIS_DB".
    static HisConnection *defaultConnection();
    static void setDefaultConnection(HisConnection *connection);

    // --- used by Query ---
    // The text the engine runs for a statement of the dialect and its parameters (the statement as
    // given when the option to translate is off). Raises DbError.
    QString engineText(const QString &sql, const QVariantHash &params = {});
    // A query's text for the server, with the values it binds besides the statement's own (the
    // ranges by which a LIKE of a parameter's beginning finds its rows through an index).
    QString serverQueryText(const QString &sql, QVariantHash *values);
    // Prepares a statement (translated unless the option is off), or takes the one kept prepared
    // from an earlier run of the same text. The parameters' values decide how a text column
    // compares with them. Give it back with release() when done. Raises DbError.
    sqlite3_stmt *prepare(const QString &sql, const QVariantHash &params = {});
    // Gives back a statement of prepare(): kept prepared for the next run of its text (a bounded
    // number of them per connection), reset, its values cleared.
    void release(sqlite3_stmt *stmt);
    // The statements the embedded engine has prepared on this connection (runs that found none
    // kept), and those kept prepared now.
    qint64 statementsPrepared() const { return m_statementsPrepared; }
    int statementsKept() const;
    // Binds named values (case-insensitive; an empty text is bound as NULL). Raises DbError.
    void bind(sqlite3_stmt *stmt, const QVariantHash &params, const QString &sql);
    // Called before stepping a statement: begins the implicit transaction for a writing one.
    void beforeStep(sqlite3_stmt *stmt);
    // Is the text a transaction-ending command? Sets *isCommit.
    static bool isTransactionText(const QString &sql, bool *isCommit);
    QString lastEngineError() const;
    // On the server: runs a statement of the dialect that returns rows (Query::Open).
    void selectRows(const QString &sql, const QVariantHash &params, QStringList *names,
                    QVector<QVector<QVariant>> *rows);
    // Raises the engine's last error for the statement (a wait for another workstation that ran
    // out in the user's words, see BusyWait).
    [[noreturn]] void raiseEngineError(const QString &sql) const;
    [[noreturn]] void raiseOverflow(const QString &sql) const;
    // The statement stepped by the caller is done or failed: a wait it began is over.
    void statementDone() const { m_busy.finish(); }
    // A number a row of the embedded engine holds, as read: infinity (which the engine's
    // arithmetic gives where the hospital database overflows) raises ORA-01426 for the statement.
    double readNumber(double value, const QString &sql) const
    {
        if (!std::isfinite(value)) [[unlikely]]
            raiseOverflow(sql);
        return value;
    }

    // While it lives, a statement of this connection is being stepped: the NextVals of one
    // sequence in it give one value per row. Query and exec() hold one around their steps.
    class StatementRun
    {
    public:
        explicit StatementRun(HisConnection &connection);
        ~StatementRun();
        StatementRun(const StatementRun &) = delete;
        StatementRun &operator=(const StatementRun &) = delete;

    private:
        HisConnection &m_connection;
    };

    // ORA_NEXTVAL(name, occurrence, occurrences): the value of the current row of the statement
    // being stepped for that NextVal of the sequence.
    qint64 nextValOfRow(const QString &sequenceName, int occurrence, int occurrences);

private:
    friend class UnitOfWork;
    [[noreturn]] void raise(const QString &what, const QString &sql) const;
    void setUpSession();
    // Is the column declared as text in the first of the tables that has it?
    bool isTextColumn(const QStringList &tables, const QString &column);

    // The values a statement being stepped has drawn for a sequence drawn more than once per row.
    struct RowValues
    {
        std::vector<qint64> values; // of rows `first` on
        qint64 first = 0;           // the row of values.front()
        QHash<int, qint64> calls;   // occurrence -> rows it has been evaluated for
    };
    using StatementValues = QHash<QString, RowValues>;

    static bool startsWriting(const QString &sql);
    void syncServerState();
    // A session the server has ended is replaced by a new one (as the same account) before the
    // next statement, unless a unit of work was cut by the loss: it must end first (its Commit
    // raises, its RollBack is quiet). Raises DbError when the server cannot be reached.
    void reconnectIfLost();
    void reconnect();
    // Runs the work of one statement on the server. Where no unit of work had begun and the
    // statement finds the session ended (the server restarted since the last statement), it runs
    // once more on a new session: nothing of a unit was lost, and the user's action goes on.
    template <typename Work> auto onServer(Work &&work) -> decltype(work());
    // Begins the implicit transaction on the server for a statement that writes.
    void beforeServerStatement(const QString &sql);
    // The server's SYSDATE follows the program's clock: the session's setting of how far it is
    // moved from the server's, sent when it changes (and again after a rollback undid it).
    void learnServerClock();
    void followProgramClock();
    void clockSettingEnded(bool committed);

    Options m_options;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<ServerSession> m_server;
    // The service and account the server's session was opened as, to open it again after a loss.
    QString m_serverService;
    QString m_serverUser;
    QString m_serverPassword;
    qint64 m_serverLeadMs = 0;              // how far the server's clock leads the local one
    std::optional<qint64> m_clockShiftSent; // the session's clock setting, unknown after a rollback
    bool m_clockShiftInTransaction = false; // sent inside the open transaction: a rollback undoes it
    QString m_filePath;
    bool m_inTransaction = false;
    qint64 m_sessionId = 0;
    std::unique_ptr<SequenceStore> m_sequences;
    int m_unitDepth = 0;                 // units of work open on the connection
    int m_sessionWrites = 0;             // SessionWrites scopes open
    bool m_unitFailed = false;           // an inner unit of work ended uncommitted
    std::vector<StatementValues> m_runs; // statements being stepped, innermost last
    // Sequence values drawn ahead for the rows a batch has still to run (see Batch::expectRows).
    struct DrawnAhead
    {
        qint64 next = 0;
        qint64 step = 1;
        qint64 left = 0;
    };
    qint64 m_rowsAhead = 0;
    QHash<QString, DrawnAhead> m_drawnAhead;
    QHash<QString, QHash<QString, bool>> m_columnTypes; // table -> column -> declared as text
    std::unique_ptr<StatementCache> m_statementCache;   // the embedded engine's prepared statements
    qint64 m_statementsPrepared = 0;
    mutable BusyWait m_busy; // waits for another workstation's transaction
};
