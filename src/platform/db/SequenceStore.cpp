#include "SequenceStore.h"

#include "DbError.h"
#include "ServerSession.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// A failure of the store's file in the user's words, as the database's own failures are (a full
// disk, a folder that cannot be written).
[[noreturn]] void raiseStoreError(sqlite3 *db, const QString &what)
{
    const DbError::Kind kind =
        db ? DbError::embeddedKind(sqlite3_extended_errcode(db), sqlite3_system_errno(db))
           : DbError::Kind::Other;
    throw DbError::engine(kind, what);
}

// One prepared statement run to completion; raises DbError with the store's message.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement &text(int i, const QString &value)
    {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(m_stmt, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &number(int i, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, i, value);
        return *this;
    }
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    qint64 column(int i) const { return sqlite3_column_int64(m_stmt, i); }

private:
    [[noreturn]] void fail() const
    {
        raiseStoreError(m_db,
                        QStringLiteral("sequence store: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

void run(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        raiseStoreError(db, QStringLiteral("sequence store: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace

QString SequenceStore::storePathFor(const QString &databaseFilePath)
{
    return databaseFilePath + QStringLiteral("-seq");
}

SequenceStore::SequenceStore(const QString &databaseFilePath) : m_path(storePathFor(databaseFilePath))
{
    const QByteArray path = m_path.toUtf8();
    if (sqlite3_open_v2(path.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        const DbError::Kind kind =
            m_db ? DbError::embeddedKind(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db))
                 : DbError::Kind::Other;
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError::engine(kind, QStringLiteral("Cannot open sequence store %1: %2").arg(m_path, msg));
    }
    sqlite3_busy_timeout(m_db, 10000);
    try {
        run(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                  "CREATE TABLE IF NOT EXISTS SEQUENCES(NAME TEXT PRIMARY KEY COLLATE NOCASE,"
                  " LAST_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL DEFAULT 1)");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

SequenceStore::SequenceStore(ServerSession &server) : m_server(&server)
{
}

namespace {

// A sequence's name as it goes into the server's schema statements: a plain name only.
QString serverSequenceName(const QString &name)
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("ORA-02289: sequence does not exist"), name);
    return name.toLower();
}

} // namespace

SequenceStore::~SequenceStore()
{
    sqlite3_close_v2(m_db);
}

void SequenceStore::create(const QString &name, qint64 startWith, qint64 incrementBy)
{
    if (m_server) {
        // Two workstations may make the same sequence at once (the first document of a new year):
        // the later one waits on the sequence's name until the first has ended, then finds the
        // sequence made, and one made meanwhile by a transaction that did not wait (an earlier
        // version) is taken as it is. The server's own CREATE would fail the later one on its
        // catalogue's unique index. (The name is a plain name: no quote can stand in it.)
        m_server->execScript(QStringLiteral("DO 'BEGIN "
                                            "IF to_regclass(''%1'') IS NULL THEN "
                                            "PERFORM pg_advisory_xact_lock(hashtextextended(''%1'', 0)); "
                                            "CREATE SEQUENCE IF NOT EXISTS %1 START WITH %2 INCREMENT BY %3; "
                                            "END IF; "
                                            "EXCEPTION WHEN unique_violation OR duplicate_table THEN NULL; "
                                            "END'")
                                 .arg(serverSequenceName(name))
                                 .arg(startWith)
                                 .arg(incrementBy));
        return;
    }
    Statement(m_db, "INSERT OR IGNORE INTO SEQUENCES(NAME,LAST_VALUE,INCREMENT_BY) VALUES(?1,?2,?3)")
        .text(1, name.toUpper())
        .number(2, startWith - incrementBy)
        .number(3, incrementBy)
        .step();
}

bool SequenceStore::exists(const QString &name)
{
    if (m_server) {
        const ServerSession::Rows rows =
            m_server->select(QStringLiteral("SELECT count(*) FROM pg_sequences WHERE schemaname = "
                                            "current_schema() AND sequencename = :NAME"),
                             {{QStringLiteral("NAME"), serverSequenceName(name)}});
        return rows.rows.value(0).value(0).toLongLong() > 0;
    }
    return Statement(m_db, "SELECT 1 FROM SEQUENCES WHERE NAME=?1").text(1, name).step();
}

qint64 SequenceStore::nextVal(const QString &name)
{
    if (m_server) {
        const ServerSession::Rows rows = m_server->select(
            QStringLiteral("SELECT nextval(:NAME)"), {{QStringLiteral("NAME"), serverSequenceName(name)}});
        return rows.rows.value(0).value(0).toLongLong();
    }
    // Each value is committed at once, in a write transaction of its own: two processes never
    // draw the same value, and nothing the shared connection rolls back returns it.
    Statement next(
        m_db, "UPDATE SEQUENCES SET LAST_VALUE=LAST_VALUE+INCREMENT_BY WHERE NAME=?1 RETURNING LAST_VALUE");
    next.text(1, name);
    if (!next.step())
        throw DbError(QStringLiteral("ORA-02289: sequence %1 does not exist").arg(name.toUpper()));
    const qint64 value = next.column(0);
    while (next.step()) {
    }
    return value;
}

std::pair<qint64, qint64> SequenceStore::nextVals(const QString &name, qint64 count)
{
    if (count <= 1)
        return {nextVal(name), 1};
    if (m_server) // a server's statements draw their own values, row by row
        throw DbError(QStringLiteral("several values of a server sequence are not drawn in advance"), name);
    // One write transaction moves the sequence past all of them: nobody else draws one in between.
    Statement next(m_db, "UPDATE SEQUENCES SET LAST_VALUE=LAST_VALUE+INCREMENT_BY*?2 WHERE NAME=?1"
                         " RETURNING LAST_VALUE, INCREMENT_BY");
    next.text(1, name).number(2, count);
    if (!next.step())
        throw DbError(QStringLiteral("ORA-02289: sequence %1 does not exist").arg(name.toUpper()));
    const qint64 last = next.column(0);
    const qint64 step = next.column(1);
    while (next.step()) {
    }
    return {last - (count - 1) * step, step};
}

std::vector<qint64> SequenceStore::nextValues(const QString &name, qint64 count)
{
    std::vector<qint64> values;
    if (count <= 0)
        return values;
    values.reserve(size_t(count));
    if (m_server) {
        // one text of the values in the order drawn, not one row each
        const ServerSession::Rows rows =
            m_server->select(QStringLiteral("SELECT string_agg(nextval(:NAME)::text, ',' ORDER BY g) "
                                            "FROM generate_series(1, %1) AS g")
                                 .arg(count),
                             {{QStringLiteral("NAME"), serverSequenceName(name)}});
        const QString drawn = rows.rows.empty() ? QString() : rows.rows.front().value(0).toString();
        for (const QStringView value : QStringView(drawn).split(QLatin1Char(','))) {
            bool ok = false;
            values.push_back(value.toLongLong(&ok));
            if (!ok)
                throw DbError(QStringLiteral("The server drew no value of the sequence %1").arg(name));
        }
        if (qint64(values.size()) != count)
            throw DbError(QStringLiteral("The server drew %1 values of the sequence %2, not %3")
                              .arg(values.size())
                              .arg(name)
                              .arg(count));
        return values;
    }
    const auto [first, step] = nextVals(name, count);
    for (qint64 i = 0; i < count; ++i)
        values.push_back(first + i * step);
    return values;
}
