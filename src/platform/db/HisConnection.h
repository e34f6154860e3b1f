#pragma once

#include "DbError.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class SequenceStore;

// One database connection with the hospital database's transaction rules:
//  - a transaction begins by itself at the first writing statement;
//  - the texts "Commit" and "RollBack" (any case, surrounding blanks) and commit()/rollback() end it;
//    ending when none is open does nothing;
//  - reads outside a transaction see committed data;
//  - an autocommit connection (the login's bootstrap connection) commits every statement at once.
// Sequence values come from a store of their own, so a RollBack never hands a value out twice.
//
// Statements are given in the hospital's dialect and translated for the embedded engine.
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

    // Opens (creating when missing) the database file and its sequence store beside it.
    // Raises DbError when the file cannot be opened.
    void open(const QString &filePath);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString filePath() const { return m_filePath; }
    QString databaseName() const { return m_options.databaseName; }
    bool autoCommit() const { return m_options.autoCommit; }
    qint64 sessionId() const { return m_sessionId; }

    // Transactions.
    void startTransaction(); // tolerated inside an open transaction
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs one statement that returns no rows (also "Commit"/"RollBack"). Returns the rows changed.
    int exec(const QString &sql, const QVariantHash &params = {});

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
    // Prepares a statement (translated unless the option is off). Raises DbError.
    sqlite3_stmt *prepare(const QString &sql, QString *translated = nullptr);
    // Binds named values (case-insensitive; an empty text is bound as NULL). Raises DbError.
    void bind(sqlite3_stmt *stmt, const QVariantHash &params, const QString &sql);
    // Called before stepping a statement: begins the implicit transaction for a writing one.
    void beforeStep(sqlite3_stmt *stmt);
    // Is the text a transaction-ending command? Sets *isCommit.
    static bool isTransactionText(const QString &sql, bool *isCommit);
    QString lastEngineError() const;

private:
    friend class UnitOfWork;
    void raise(const QString &what, const QString &sql) const;
    void setUpSession();

    Options m_options;
    sqlite3 *m_db = nullptr;
    QString m_filePath;
    bool m_inTransaction = false;
    qint64 m_sessionId = 0;
    std::unique_ptr<SequenceStore> m_sequences;
    int m_unitDepth = 0;       // units of work open on the connection
    bool m_unitFailed = false; // an inner unit of work ended uncommitted
};
