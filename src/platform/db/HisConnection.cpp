/*
 * Gives the program one connection object that runs its hospital-database SQL either on an
 * embedded SQLite file or on a remote server session, chosen by open() from the name it is given.
 * Statements go through exec, Batch (one statement, many value sets) and Reader (rows one at a
 * time). Each of these translates the text with SqlTranslator, starts the connection's transaction
 * before the first writing statement, and hands prepared statements back to a per-handle cache.
 * m_inTransaction, m_sessionWrites and the autoCommit option decide together whether a statement
 * opens a transaction. Sequence values come from a SequenceStore, either per call, per row through
 * ORA_NEXTVAL, or drawn ahead for a batch. Registered extensions run on every new session, and one
 * process-wide default connection is kept.
 */
#include "HisConnection.h"

#include "DatabaseFiles.h"
#include "OracleFunctions.h"
#include "RowStore.h"
#include "SequenceStore.h"
#include "ServerDialect.h"
#include "ServerService.h"
#include "ServerSession.h"
#include "SqlTranslator.h"
#include "StatementCache.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Process-wide default connection, set only through setDefaultConnection. It is cleared by the
// destructor of the connection it points to, not by close().
HisConnection *g_default = nullptr;

// A function-local static, so the list exists before the first connection opens. Entries keep
// their registration order and each name appears at most once (see addExtension). Every entry runs
// on each new embedded session (setUpSession) and on each server session (openServer, reconnect).
QList<QPair<QString, HisConnection::Extension>> &extensions()
{
    static QList<QPair<QString, HisConnection::Extension>> list;
    return list;
}

// ORA_NEXTVAL('NAME'): the next value of a sequence, drawn outside the shared transaction.
// ORA_NEXTVAL('NAME', k, n): the k-th of n NextVals of the sequence in one statement, which all
// give the row's one value.
void nextValFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The user data is the HisConnection that setUpSession registered, so the function draws from
    // the connection whose engine is running the statement.
    auto *connection = static_cast<HisConnection *>(sqlite3_user_data(ctx));
    // Only the one- and three-argument forms are accepted. A NULL name is reported as an unknown
    // sequence, and the statement that called the function fails with that message.
    if ((argc != 1 && argc != 3) || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_error(ctx, "ORA-02289: sequence does not exist", -1);
        return;
    }
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    // A DbError from the sequence store becomes the SQL function's error instead of passing
    // through the engine's C frames. Exceptions of other types are not caught here.
    try {
        if (argc == 3)
            sqlite3_result_int64(
                ctx, connection->nextValOfRow(name, sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2])));
        else
            sqlite3_result_int64(ctx, connection->nextVal(name));
    } catch (const DbError &e) {
        const QByteArray msg = e.message().toUtf8();
        sqlite3_result_error(ctx, msg.constData(), msg.size());
    }
}

// Binds one value to the statement's parameter i; the engine's result code.
int bindValue(sqlite3_stmt *stmt, int i, const QVariant &v)
{
    int rc = SQLITE_OK;
    // Both a null and an invalid QVariant bind SQL NULL.
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(stmt, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            // Booleans are stored as the integers 1 and 0.
            rc = sqlite3_bind_int(stmt, i, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // Every integer kind is bound as a 64-bit integer, so a short, int or long gives the
            // same stored type.
            rc = sqlite3_bind_int64(stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes, so the local QByteArray may go
            // away right after the call.
            rc = sqlite3_bind_blob(stmt, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            // Dates and date-times are bound as the text OracleFunctions::dateToText makes. A
            // QDate goes through toDateTime first.
            const QByteArray text = OracleFunctions::dateToText(v.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(stmt, i, text.constData(), text.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // The hospital database holds an empty text as NULL.
            const QByteArray text = v.toString().toUtf8();
            // An empty QString and a null QString both bind NULL here. So a condition such as NAME
            // = :N with N set to "" matches no row.
            if (text.isEmpty())
                rc = sqlite3_bind_null(stmt, i);
            else
                rc = sqlite3_bind_text(stmt, i, text.constData(), text.size(), SQLITE_TRANSIENT);
        }
        }
    }
    return rc;
}

bool isBlankOrSemicolon(QChar c)
{
    // Every character at or below the space counts as blank, which covers tabs, newlines and other
    // control characters.
    return c.unicode() <= 0x20 || c == QLatin1Char(';');
}

} // namespace

// The default constructor uses default-constructed Options.
HisConnection::HisConnection() : HisConnection(Options())
{
}

HisConnection::HisConnection(const Options &options) : m_options(options)
{
}

HisConnection::~HisConnection()
{
    // Closing first rolls back open work and unregisters the file before the default pointer is
    // looked at.
    close();
    // A connection that closes and opens again (a change of user reconnects) stays the default;
    // only one that goes away gives it up.
    if (g_default == this)
        g_default = nullptr;
}

// Large lists are read again and again (every query of a window), and the engine sorts them in
// blocks of its own: memory they let go is kept for the next read instead of being handed back to
// the system and taken again page by page (a fresh page costs far more than the work done in it).
static void keepLargeBlocksForReuse()
{
#if defined(__GLIBC__)
    // The settings are made once per process, on the first open, and only where glibc is the
    // allocator.
    static std::once_flag once;
    std::call_once(once, [] {
        // Blocks of up to 64 MiB now come from the heap rather than from their own mappings. Free
        // memory at the heap's top goes back to the system only once it exceeds 256 MiB.
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    });
#endif
}

// Why the engine could not open the database file. Where it could not make its log beside the
// file it names no reason of the system: a folder that cannot be written is one.
static DbError::Kind openFailureKind(sqlite3 *db, const QString &filePath)
{
    // The low byte of an extended result code is its primary code, so the 0xff mask matches every
    // SQLITE_CANTOPEN variant.
    const int code = sqlite3_extended_errcode(db);
    const DbError::Kind kind = DbError::embeddedKind(code, sqlite3_system_errno(db));
    if (kind == DbError::Kind::Other && (code & 0xff) == SQLITE_CANTOPEN) {
        const QByteArray folder = QFileInfo(filePath).absolutePath().toLocal8Bit();
        // The folder is probed with access(W_OK). Only EROFS or EACCES turn the failure into
        // ReadOnly; any other errno leaves it as Other.
        if (::access(folder.constData(), W_OK) != 0 && (errno == EROFS || errno == EACCES))
            return DbError::Kind::ReadOnly;
    }
    return kind;
}

void HisConnection::open(const QString &filePath)
{
    // The allocator settings are applied before any path is chosen, so server connections get them
    // too.
    keepLargeBlocksForReuse();
    // A service name takes the server path, and no file is touched.
    if (ServerService::isService(filePath)) {
        openServer(filePath);
        return;
    }
    // Any earlier connection, file or server, is closed first. A failed open therefore leaves the
    // object closed rather than on its old database.
    close();
    sqlite3 *db = nullptr;
    const QByteArray path = filePath.toUtf8();
    // NOMUTEX leaves the handle unserialized by the engine, so each connection may be used by only
    // one thread at a time.
    const int rc = sqlite3_open_v2(path.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 leaves db null only when it cannot allocate. Otherwise it returns a
        // handle even on failure, and that handle still has to be closed, as the next lines do.
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        const DbError::Kind kind = db ? openFailureKind(db, filePath) : DbError::embeddedKind(rc);
        sqlite3_close(db);
        throw DbError::engine(kind, QStringLiteral("Cannot open database %1: %2").arg(filePath, msg));
    }
    // From now on only the engine opens these files (file dialogs refuse them).
    DatabaseFiles::registerOpen(filePath);
    // The first read waits like every other statement: a workstation that is closing (the last one
    // writes the log back and removes it) or opening holds the file for a moment.
    m_busy.install(db);
    // A file that is not a database is refused before anything is written beside it.
    const int checked = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    // The busy handling that was installed for the check ends here on both outcomes, before the
    // error is read.
    m_busy.finish();
    if (checked != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        const DbError::Kind kind = openFailureKind(db, filePath);
        sqlite3_close(db);
        // This undoes the registration made just before the check, because the file is not kept.
        DatabaseFiles::unregisterOpen(filePath);
        throw DbError::engine(kind, QStringLiteral("Cannot open database %1: %2").arg(filePath, msg));
    }
    // The connection state is set only after the file has proved to be a database.
    m_db = db;
    m_filePath = filePath;
    m_inTransaction = false;
    // Each open gets a fresh statement cache, so no statement prepared on an earlier handle is
    // reused.
    m_statementCache = std::make_unique<StatementCache>();
    // If the session set-up or the sequence store fails, close() rolls back, closes the handle and
    // unregisters the file, and the error is rethrown.
    try {
        setUpSession();
        m_sequences = std::make_unique<SequenceStore>(filePath);
    } catch (...) {
        close();
        throw;
    }
}

void HisConnection::openServer(const QString &service, const QString &user, const QString &password)
{
    // The server path starts from a closed connection, just as the file path does.
    close();
    const std::optional<ServerService> parsed = ServerService::parse(service);
    if (!parsed)
        throw DbError(QStringLiteral("\"%1\" names no database server").arg(service));
    // The ServerSession constructor opens the session. If it throws, none of the connection's
    // state has been changed yet.
    m_server = std::make_unique<ServerSession>(*parsed, user, password);
    m_serverService = service;
    m_serverUser = user;
    // The service and credentials are kept because reconnect() opens a new session with them.
    m_serverPassword = password;
    // m_filePath holds the session's description, so whatever shows the path shows the server.
    m_filePath = m_server->description();
    m_inTransaction = false;
    // On a server, the session number is the backend's process id rather than a random number.
    m_sessionId = m_server->backendPid();
    m_sequences = std::make_unique<SequenceStore>(*m_server); // the server's own sequences
    // The session's own objects (the statistics work table), as on the embedded engine.
    try {
        // The clock lead is learned before the extensions run. A failure in either closes the new
        // connection and rethrows.
        learnServerClock();
        for (const auto &ext : extensions())
            ext.second(*this);
    } catch (...) {
        close();
        throw;
    }
}

void HisConnection::reconnectIfLost()
{
    // A lost session is replaced only outside a transaction. Inside one, the loss is left for
    // commit(), which reports it, or rollback(), which stays quiet.
    if (m_server && m_server->lost() && !m_inTransaction)
        reconnect();
}

void HisConnection::reconnect()
{
    const std::optional<ServerService> parsed = ServerService::parse(m_serverService);
    if (!parsed)
        throw DbError(QStringLiteral("\"%1\" names no database server").arg(m_serverService));
    // The lost session stays until a new one is open: a server still away is tried again at the
    // next statement.
    auto session = std::make_unique<ServerSession>(*parsed, m_serverUser, m_serverPassword);
    // The sequence store was built on the old session, so it goes before that session is replaced
    // and never refers to a destroyed one.
    m_sequences.reset();
    m_server = std::move(session);
    // The new session starts with no transaction of its own, so the connection's flag follows it.
    m_inTransaction = false;
    m_sessionId = m_server->backendPid();
    m_sequences = std::make_unique<SequenceStore>(*m_server);
    learnServerClock();
    for (const auto &ext : extensions())
        ext.second(*this);
}

template <typename Work> auto HisConnection::onServer(Work &&work) -> decltype(work())
{
    reconnectIfLost();
    // This is computed before the work runs. If the statement belongs to a transaction, session
    // writes, auto-commit or a group, a failure is rethrown as it stands.
    const bool unitBegun =
        m_inTransaction || m_sessionWrites > 0 || m_options.autoCommit || m_server->inGroup();
    try {
        return work();
    } catch (const DbError &) {
        // The transaction flag is brought up to date before the decision, so a caught failure
        // never leaves it stale.
        syncServerState();
        // The statement is run again, once and on a new session, only when nothing of a unit had
        // begun and the session turned out to be lost.
        if (unitBegun || !m_server->lost())
            throw;
    }
    m_inTransaction = false;
    reconnect();
    // The retry is not guarded, so a second failure reaches the caller.
    return work();
}

bool HisConnection::startsWriting(const QString &sql)
{
    // Reads outside a transaction see committed data; anything else (and a read that locks rows)
    // begins the transaction, as on the hospital's server.
    const QStringView head = QStringView(sql).left(12).trimmed();
    // Only the first 12 characters are looked at after trimming. For example, "  select * from X"
    // is a read, while "INSERT INTO X ..." or "MERGE ..." counts as a write.
    if (!head.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
        !head.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive) && !head.startsWith(QLatin1Char('(')))
        return true;
    // The text is searched anywhere, so FOR UPDATE inside a literal or a comment also makes the
    // statement start a transaction.
    return sql.contains(QLatin1String("FOR UPDATE"), Qt::CaseInsensitive);
}

void HisConnection::learnServerClock()
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const ServerSession::Rows now =
        m_server->select(QStringLiteral("SELECT extract(epoch FROM clock_timestamp()) * 1000"), {});
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // The lead compares the server's clock with the local midpoint of the round trip. Example:
    // before 1000, after 1040, server 5020 gives a lead of 5020 − 1020 = 4000 ms.
    m_serverLeadMs = std::llround(now.rows.value(0).value(0).toDouble()) - (before + (after - before) / 2);
    // A new session has no shift set, so a shift of 0 needs no statement in followProgramClock.
    m_clockShiftSent = 0; // a new session's SYSDATE is the server's own clock
    m_clockShiftInTransaction = false;
    // The lead is handed to OracleFunctions, which turns it into the shift that followProgramClock
    // reads.
    OracleFunctions::learnServerClockLeadMs(m_serverLeadMs);
}

void HisConnection::followProgramClock()
{
    // The setting is sent only when the shift differs from the last value sent. An empty
    // m_clockShiftSent never compares equal, so it forces a send.
    const qint64 shift = OracleFunctions::clockShiftFromServerMs(m_serverLeadMs);
    if (m_clockShiftSent == shift)
        return;
    // The shift goes as text through the named parameter SHIFT. Because the last argument is
    // false, it is a session setting rather than a transaction-local one.
    m_server->select(QStringLiteral("SELECT set_config('ostrel.clock_shift', :SHIFT, false)"),
                     {{QStringLiteral("SHIFT"), QString::number(shift)}});
    m_clockShiftSent = shift;
    // A setting made inside a transaction ends with it: a rollback puts the old one back.
    m_clockShiftInTransaction = m_server->inTransaction();
}

void HisConnection::clockSettingEnded(bool committed)
{
    // Only a shift that was sent inside a transaction depends on how that transaction ends.
    if (!m_clockShiftInTransaction)
        return;
    m_clockShiftInTransaction = false;
    // After a rollback, the server has gone back to its earlier setting, so forgetting the sent
    // value makes the next statement send it again.
    if (!committed)
        m_clockShiftSent.reset(); // sent again before the next statement
}

void HisConnection::beforeServerStatement(const QString &sql)
{
    // The clock is brought up to date before every server statement, reads included.
    followProgramClock();
    // Writes to the session's own tables (SessionWrites) begin no transaction of the connection.
    if (m_options.autoCommit || m_inTransaction || m_sessionWrites > 0 || !startsWriting(sql))
        return;
    // A writing statement opens the transaction before it runs, so it becomes part of the unit
    // that commit() ends.
    startTransaction();
}

void HisConnection::selectRows(const QString &sql, const QVariantHash &params, QStringList *names,
                               QVector<QVector<QVariant>> *rows)
{
    if (!m_server)
        throw DbError(QStringLiteral("database is not connected"), sql);
    // onServer may run this lambda twice. The parameters are copied anew on each run because
    // serverQueryText may rewrite them.
    ServerSession::Rows result = onServer([&] {
        beforeServerStatement(sql);
        QVariantHash values = params;
        const QString text = serverQueryText(sql, &values);
        return m_server->select(text, values);
    });
    // A successful select can still end a transaction on the server side, so the flag is synced
    // again.
    syncServerState();
    *names = std::move(result.names);
    *rows = std::move(result.rows);
}

void HisConnection::syncServerState()
{
    // A failed statement ends no transaction. A lost session has lost its transaction, but the
    // connection stays in one until the caller ends it: its Commit raises, its RollBack is quiet.
    if (m_server && !m_server->inTransaction() && !m_server->lost())
        m_inTransaction = false;
}

void HisConnection::setUpSession()
{
    // The busy handling covers the whole set-up script below.
    m_busy.install(m_db);
    // Session number as USERENV('SESSIONID') answers it; unique enough among a few workstations.
    m_sessionId = QRandomGenerator::global()->bounded(100000, 2000000000);
    // Session objects live in the connection's temporary schema, written outside any transaction.
    const char *setUp =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "PRAGMA case_sensitive_like=ON;"
        // A page cache that holds the working set of the large shared tables (the read log the
        // message poll searches every few seconds, the stock lines), so that reads repeated on the
        // interface thread stay off the disk. Pages are taken only as they are used.
        "PRAGMA cache_size=-32768;"
        "CREATE TEMP TABLE IF NOT EXISTS DUAL(DUMMY TEXT);"
        "DELETE FROM temp.DUAL;"
        "INSERT INTO temp.DUAL VALUES('X');"
        "CREATE TEMP TABLE IF NOT EXISTS \"V$SESSION\"(SADDR TEXT, SID NUMERIC, \"SERIAL#\" NUMERIC,"
        " AUDSID NUMERIC, USERNAME TEXT, STATUS TEXT, OSUSER TEXT, MACHINE TEXT, TERMINAL TEXT,"
        " PROGRAM TEXT, MODULE TEXT, LOGON_TIME TEXT);"
        "DELETE FROM temp.\"V$SESSION\";"
        "CREATE TEMP TABLE IF NOT EXISTS \"V$INSTANCE\"(INSTANCE_NAME TEXT, HOST_NAME TEXT, VERSION TEXT);"
        "DELETE FROM temp.\"V$INSTANCE\";";
    // One exec runs every statement of the script in order and stops at the first that fails. DUAL
    // is emptied and refilled so it always holds exactly one row.
    if (sqlite3_exec(m_db, setUp, nullptr, nullptr, nullptr) != SQLITE_OK)
        raise(QStringLiteral("session set-up"), QString::fromUtf8(setUp));
    const QString host = QHostInfo::localHostName();
    const QString program = QCoreApplication::applicationFilePath().section(QLatin1Char('/'), -1);
    sqlite3_stmt *stmt = nullptr;
    const char *sql =
        "INSERT INTO temp.\"V$SESSION\"(SADDR,SID,\"SERIAL#\",AUDSID,USERNAME,STATUS,OSUSER,"
        "MACHINE,TERMINAL,PROGRAM,MODULE,LOGON_TIME) VALUES(?1,?2,?3,?4,?5,'ACTIVE',?6,?7,?7,?8,?8,?9)";
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        raise(QStringLiteral("session set-up"), QString::fromUtf8(sql));
    // Example: a session id of 1234567 gives SID 4568, SADDR "12D687", SERIAL# 54919 (1234567 %
    // 65536) and AUDSID 1234567.
    const qint64 sid = m_sessionId % 10000 + 1;
    const QByteArray saddr = QByteArray::number(m_sessionId, 16).toUpper();
    const QByteArray user = m_options.databaseName.toUtf8();
    const QByteArray osUser = qEnvironmentVariable("USER").toUtf8();
    const QByteArray hostBytes = host.toUtf8();
    const QByteArray programBytes = program.toUtf8();
    const QByteArray logon = OracleFunctions::dateToText(OracleFunctions::serverNow()).toUtf8();
    // Parameter ?7 fills both MACHINE and TERMINAL with the host name, and ?8 fills PROGRAM and
    // MODULE with the executable's file name.
    sqlite3_bind_text(stmt, 1, saddr.constData(), saddr.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, sid);
    sqlite3_bind_int64(stmt, 3, m_sessionId % 65536);
    sqlite3_bind_int64(stmt, 4, m_sessionId);
    sqlite3_bind_text(stmt, 5, user.constData(), user.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 6, osUser.constData(), osUser.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 7, hostBytes.constData(), hostBytes.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 8, programBytes.constData(), programBytes.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 9, logon.constData(), logon.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    // The statement is finalized before the result is checked, so it is released even when raise()
    // throws.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        raise(QStringLiteral("session set-up"), QString::fromUtf8(sql));
    const char *instanceSql =
        "INSERT INTO temp.\"V$INSTANCE\"(INSTANCE_NAME,HOST_NAME,VERSION) VALUES('ostrel',?1,'embedded')";
    if (sqlite3_prepare_v2(m_db, instanceSql, -1, &stmt, nullptr) != SQLITE_OK)
        raise(QStringLiteral("session set-up"), QString::fromUtf8(instanceSql));
    sqlite3_bind_text(stmt, 1, hostBytes.constData(), hostBytes.size(), SQLITE_TRANSIENT);
    const int rcInstance = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rcInstance != SQLITE_DONE)
        raise(QStringLiteral("session set-up"), QString::fromUtf8(instanceSql));

    // The connection's SQL functions are registered with this session's number.
    OracleFunctions::registerAll(m_db, m_sessionId);
    // ORA_NEXTVAL is registered for one and three arguments, with this connection as user data.
    // The destructor closes the handle first, so the pointer does not outlive the connection.
    for (const int arguments : {1, 3})
        sqlite3_create_function_v2(m_db, "ORA_NEXTVAL", arguments, SQLITE_UTF8, this, nextValFunction,
                                   nullptr, nullptr, nullptr);
    for (const auto &ext : extensions())
        ext.second(*this);
    // statementDone() runs once the set-up statements are finished, as after every other
    // statement.
    statementDone();
}

void HisConnection::close()
{
    // A server connection releases its store and session and returns early. The embedded handle
    // and its cache belong only to the file path.
    if (m_server) {
        m_sequences.reset();
        // The sequence store is reset first because it was built on this session.
        m_server.reset(); // rolls back what is not committed
        m_inTransaction = false;
        m_filePath.clear();
        m_serverService.clear();
        m_serverUser.clear();
        m_serverPassword.clear();
        return;
    }
    if (!m_db)
        return;
    // Uncommitted embedded work is rolled back, and the result of that rollback is not checked.
    if (m_inTransaction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTransaction = false;
    statementDone();
    // The cache is reset before sqlite3_close_v2, which keeps the handle as a zombie until every
    // statement is finalized.
    m_statementCache.reset(); // a statement still running is finalized when given back
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_sequences.reset();
    // Column kinds belong to this file's schema, so they are forgotten with it.
    m_columnTypes.clear();
    DatabaseFiles::unregisterOpen(m_filePath); // registered by open() with m_db
}

void HisConnection::raise(const QString &what, const QString &sql) const
{
    // The label is not used; the message comes from the engine.
    Q_UNUSED(what);
    raiseEngineError(sql);
}

void HisConnection::raiseEngineError(const QString &sql) const
{
    // Busy handling ends before the error code and message are read from the handle.
    m_busy.finish();
    const DbError::Kind kind =
        m_db ? DbError::embeddedKind(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db))
             : DbError::Kind::Other;
    QString text = lastEngineError();
    // A function the engine does not know, as the hospital database names one (and the server's
    // failure is worded: ServerDialect::inDialectWords).
    if (text.startsWith(QLatin1String("no such function: ")))
        text = QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(text.mid(18).toUpper());
    throw DbError::engine(kind, text, sql);
}

void HisConnection::raiseOverflow(const QString &sql) const
{
    // The statement's end is recorded before the error leaves.
    statementDone();
    throw DbError::engine(DbError::Kind::Other, QStringLiteral("ORA-01426: numeric overflow"), sql);
}

QString HisConnection::lastEngineError() const
{
    // On a server connection the engine has no message to give, so the result is empty.
    if (m_server)
        return QString();
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database is not connected");
}

void HisConnection::startTransaction()
{
    if (m_server) {
        // A server transaction is begun only once. begin() goes through onServer, so a session
        // lost while idle is replaced first.
        if (!m_inTransaction)
            onServer([&] { m_server->begin(); });
        m_inTransaction = true;
        return;
    }
    // This throws only when neither a server session nor an embedded handle is open.
    if (!m_db)
        throw DbError(QStringLiteral("database is not connected"));
    if (m_inTransaction)
        return;
    // BEGIN IMMEDIATE takes the write lock at once. With deferredWrites, plain BEGIN waits for the
    // first write to take it.
    const char *begin = m_options.deferredWrites ? "BEGIN" : "BEGIN IMMEDIATE";
    if (sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
        raise(QStringLiteral("begin"), QString::fromLatin1(begin));
    statementDone();
    m_inTransaction = true;
}

void HisConnection::lockName(const QString &name, Share share)
{
    // On the embedded engine, the transaction itself is the lock: without deferredWrites, BEGIN
    // IMMEDIATE already holds the file's write lock.
    startTransaction();
    if (!m_server)
        return;
    try {
        // The name is hashed to a 64-bit key, and a transaction-scoped advisory lock is taken on
        // it, shared or exclusive. The server releases it when the transaction ends.
        m_server->select(
            share == Share::Shared
                ? QStringLiteral("SELECT pg_advisory_xact_lock_shared(hashtextextended(:NAME, 0))")
                : QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(:NAME, 0))"),
            {{QStringLiteral("NAME"), name}});
    } catch (...) {
        // A failed lock can end the server's transaction, so the flag is synced before the error
        // leaves.
        syncServerState();
        throw;
    }
}

void HisConnection::commit()
{
    if (m_server) {
        // Work of a lost session cannot be committed. The flag is cleared, so a following
        // rollback() or statement starts afresh.
        if (m_server->lost() && m_inTransaction) {
            m_inTransaction = false;
            throw DbError::engine(
                DbError::Kind::ConnectionLost,
                QStringLiteral("The connection to the database server was lost: the work was not saved"),
                QStringLiteral("COMMIT"));
        }
        // The flag is cleared before the server commits, so a failing commit also leaves the
        // connection outside a transaction.
        m_inTransaction = false;
        try {
            m_server->commit();
        } catch (...) {
            clockSettingEnded(false);
            throw;
        }
        clockSettingEnded(true);
        return;
    }
    // Committing outside a transaction does nothing on the embedded engine.
    if (!m_db || !m_inTransaction)
        return;
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        raise(QStringLiteral("commit"), QStringLiteral("COMMIT"));
    statementDone();
    m_inTransaction = false;
}

void HisConnection::rollback()
{
    if (m_server) {
        // The flag and the clock setting are cleared first. A lost session has nothing to roll
        // back, so it is not contacted.
        m_inTransaction = false;
        clockSettingEnded(false);
        if (!m_server->lost())
            m_server->rollback();
        return;
    }
    // Rolling back outside a transaction does nothing on the embedded engine.
    if (!m_db || !m_inTransaction)
        return;
    const int rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    statementDone();
    m_inTransaction = false;
    // A failed ROLLBACK raises only when the engine is still inside a transaction. If the
    // transaction ended anyway, the failure stays quiet.
    if (rc != SQLITE_OK && sqlite3_get_autocommit(m_db) == 0)
        raise(QStringLiteral("rollback"), QStringLiteral("ROLLBACK"));
}

void HisConnection::asOneStatement(const std::function<void()> &work)
{
    // On the embedded engine, the work simply runs as it is.
    if (!m_server) {
        work();
        return;
    }
    reconnectIfLost();
    // Between beginGroup and endGroup, the statements of work belong to one group on the server.
    // onServer treats a failure inside the group as a begun unit and does not retry it.
    m_server->beginGroup();
    try {
        work();
    } catch (...) {
        // A failed group is abandoned before the transaction flag is synced and the error is
        // rethrown.
        m_server->abandonGroup();
        syncServerState();
        throw;
    }
    try {
        m_server->endGroup();
    } catch (...) {
        syncServerState();
        throw;
    }
}

bool HisConnection::isTransactionText(const QString &sql, bool *isCommit)
{
    int begin = 0;
    int end = sql.size();
    while (begin < end && isBlankOrSemicolon(sql.at(begin)))
        ++begin;
    while (end > begin && isBlankOrSemicolon(sql.at(end - 1)))
        --end;
    // Example: "  commit  work ;\n" is trimmed to "commit  work", then upper-cased and simplified
    // to "COMMIT WORK", so it counts as a commit.
    const QString word = sql.mid(begin, end - begin).toUpper().simplified();
    if (word == QLatin1String("COMMIT") || word == QLatin1String("COMMIT WORK")) {
        *isCommit = true;
        return true;
    }
    if (word == QLatin1String("ROLLBACK") || word == QLatin1String("ROLLBACK WORK")) {
        *isCommit = false;
        return true;
    }
    return false;
}

QString HisConnection::engineText(const QString &sql, const QVariantHash &params)
{
    // With translation off, the text runs exactly as given on both engines.
    if (!m_options.translate)
        return sql;
    // The server text does not depend on the parameter values.
    if (m_server)
        return SqlTranslator::translate(sql, SqlTarget::Server); // exact numbers: nothing to round
    const std::shared_ptr<const SqlTranslator::Translation> translation = SqlTranslator::translation(sql);
    // The embedded text can depend on the parameters and on whether the compared columns hold
    // text. isTextColumn answers that from the file's schema.
    return translation->textFor(params, [this](const QStringList &tables, const QString &column) {
        return isTextColumn(tables, column);
    });
}

QString HisConnection::serverQueryText(const QString &sql, QVariantHash *values)
{
    // The server translation may rewrite the values in place, which is why the caller passes a
    // copy.
    if (!m_options.translate)
        return sql;
    return SqlTranslator::translation(sql, SqlTarget::Server)->serverTextFor(values);
}

bool HisConnection::isTextColumn(const QStringList &tables, const QString &column)
{
    // The first listed table that has the column decides. Example: for tables {A, B}, with the
    // column only in B, A is read and cached, then B answers.
    for (const QString &table : tables) {
        auto it = m_columnTypes.constFind(table);
        if (it == m_columnTypes.constEnd()) {
            // The engine's rule: a declared type naming CHAR, CLOB or TEXT (and not INT) is text.
            QHash<QString, bool> columns;
            sqlite3_stmt *stmt = nullptr;
            const QByteArray name = table.toUtf8();
            if (sqlite3_prepare_v2(m_db, "SELECT name, upper(type) FROM pragma_table_info(?1)", -1, &stmt,
                                   nullptr) != SQLITE_OK)
                raise(QStringLiteral("column types"), table);
            sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const QString columnName =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).toUpper();
                const QString type =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
                // Example: "VARCHAR2(20)" and "CLOB" are text, while "INTEGER" and "NUMBER" are
                // not. Any type naming INT is not text, even if it also names CHAR.
                columns.insert(columnName, !type.contains(QLatin1String("INT")) &&
                                               (type.contains(QLatin1String("CHAR")) ||
                                                type.contains(QLatin1String("CLOB")) ||
                                                type.contains(QLatin1String("TEXT"))));
            }
            sqlite3_finalize(stmt);
            // An empty result is not cached, so a table created later is read when it is next
            // asked about.
            if (columns.isEmpty())
                continue; // no such table (yet): asked again next time
            it = m_columnTypes.insert(table, columns);
        }
        // Column names are stored upper-cased, so the column must be passed upper-cased to be
        // found.
        const auto found = it->constFind(column);
        if (found != it->constEnd())
            return found.value();
    }
    return false;
}

// Each run pushes an empty per-sequence map, and its destructor pops it. Nested runs stack, and
// ORA_NEXTVAL uses the innermost one.
HisConnection::StatementRun::StatementRun(HisConnection &connection) : m_connection(connection)
{
    m_connection.m_runs.emplace_back();
}

HisConnection::StatementRun::~StatementRun()
{
    m_connection.m_runs.pop_back();
}

qint64 HisConnection::nextValOfRow(const QString &sequenceName, int occurrence, int occurrences)
{
    // Outside any run, each call draws a fresh value.
    if (m_runs.empty())
        return nextVal(sequenceName);
    // Each NextVal of the sequence is evaluated once per row, in whatever order the engine takes
    // them: the n-th evaluation of each belongs to the n-th row.
    RowValues &rows = m_runs.back()[sequenceName.toUpper()];
    // Trace with two NextVals of S (k = 1, 2) over one row: k = 1 gets row 0, draws v0 and returns
    // it; k = 2 gets row 0 and returns v0 as well.
    const qint64 row = rows.calls[occurrence]++;
    while (row >= rows.first + qint64(rows.values.size()))
        rows.values.push_back(nextVal(sequenceName));
    const qint64 value = rows.values[size_t(row - rows.first)];
    // Rows that every NextVal has passed are done with.
    if (rows.calls.size() == occurrences) {
        qint64 passed = std::numeric_limits<qint64>::max();
        for (const qint64 calls : std::as_const(rows.calls))
            passed = std::min(passed, calls);
        if (passed > rows.first) {
            rows.values.erase(rows.values.begin(), rows.values.begin() + (passed - rows.first));
            rows.first = passed;
        }
    }
    return value;
}

sqlite3_stmt *HisConnection::prepare(const QString &sql, const QVariantHash &params)
{
    // On a server connection m_db is null, so only embedded statements are prepared here.
    if (!m_db)
        throw DbError(QStringLiteral("database is not connected"), sql);
    const QString text = engineText(sql, params);
    const QByteArray utf8 = text.toUtf8();
    // The cache is looked up by the exact translated text, so two value sets that translate
    // differently are kept apart.
    if (sqlite3_stmt *kept = m_statementCache ? m_statementCache->take(utf8) : nullptr)
        return kept;
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells the engine the statement will be kept and reused.
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           &tail) != SQLITE_OK)
        raise(QStringLiteral("prepare"), sql);
    // Text that holds only blanks or comments prepares to a null statement.
    if (!stmt)
        throw DbError(QStringLiteral("empty statement"), sql);
    // One statement at a time: a second one after a ';' is refused rather than silently dropped.
    for (const char *p = tail; p && *p; ++p) {
        // Example: "SELECT 1;  " is accepted, but "SELECT 1; SELECT 2" is refused.
        if (static_cast<unsigned char>(*p) > 0x20 && *p != ';') {
            sqlite3_finalize(stmt);
            throw DbError(QStringLiteral("only one statement can be run at a time"), sql);
        }
    }
    ++m_statementsPrepared;
    // Lending records the statement as in use under its text, so release() can give it back to the
    // cache.
    if (m_statementCache)
        m_statementCache->lend(stmt, utf8);
    return stmt;
}

void HisConnection::release(sqlite3_stmt *stmt)
{
    // Without a cache, which is the case after close(), the statement is finalized at once.
    if (m_statementCache)
        m_statementCache->give(stmt);
    else
        sqlite3_finalize(stmt);
}

int HisConnection::statementsKept() const
{
    return m_statementCache ? m_statementCache->size() : 0;
}

void HisConnection::bind(sqlite3_stmt *stmt, const QVariantHash &params, const QString &sql)
{
    // Every parameter must be named. Positional "?" parameters are refused below.
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = sqlite3_bind_parameter_name(stmt, i);
        if (!rawName)
            throw DbError(QStringLiteral("unnamed parameter in statement"), sql);
        // The prefix character is skipped and the rest upper-cased. Example: ":pid" looks up
        // "PID", so the keys of params must be upper-case.
        const QString name = QString::fromUtf8(rawName + 1).toUpper();
        const auto it = params.constFind(name);
        if (it == params.constEnd())
            throw DbError(QStringLiteral("No value for parameter '%1'").arg(name), sql);
        // A bind failure raises the engine's message for this statement.
        if (bindValue(stmt, i, it.value()) != SQLITE_OK)
            raise(QStringLiteral("bind"), sql);
    }
}

void HisConnection::beforeStep(sqlite3_stmt *stmt)
{
    // Reads never begin the transaction. Writes begin it unless auto-commit is on, a transaction
    // is already open, or SessionWrites is active.
    if (m_options.autoCommit || m_inTransaction || m_sessionWrites > 0 || sqlite3_stmt_readonly(stmt))
        return;
    startTransaction();
}

int HisConnection::exec(const QString &sql, const QVariantHash &params)
{
    bool isCommit = false;
    // COMMIT and ROLLBACK typed as statements go to commit() or rollback() and report 0 changed
    // rows.
    if (isTransactionText(sql, &isCommit)) {
        isCommit ? commit() : rollback();
        return 0;
    }
    if (m_server) {
        try {
            // The server statement runs with the caller's parameter names. engineText gives the
            // server translation here.
            return onServer([&] {
                beforeServerStatement(sql);
                return m_server->exec(engineText(sql, params), params);
            });
        } catch (...) {
            // Every failure, even one onServer rethrew, syncs the transaction flag.
            syncServerState();
            throw;
        }
    }
    sqlite3_stmt *stmt = prepare(sql, params);
    try {
        bind(stmt, params, sql);
        beforeStep(stmt);
        // The run covers only the stepping, so ORA_NEXTVAL calls with three arguments group their
        // values by row within this statement.
        const StatementRun run(*this);
        int rc;
        // Rows that a write returns are stepped through and discarded.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            raise(QStringLiteral("exec"), sql);
        statementDone();
    } catch (...) {
        release(stmt);
        throw;
    }
    // The changed-row count is read while the statement is still held, before release() hands it
    // on.
    const int changed = sqlite3_changes(m_db);
    release(stmt);
    return changed;
}

int HisConnection::execBatch(const QString &sql, const std::vector<QVariantHash> &rows)
{
    // An empty list runs nothing and prepares nothing.
    if (rows.empty())
        return 0;
    // The first row's keys fix the parameter list. A key missing from a later row binds NULL, and
    // keys found only in later rows are ignored.
    const QStringList names = rows.front().keys();
    QVariantList sample;
    for (const QString &name : names)
        sample << rows.front().value(name);
    // The first row is the sample that fixes the statement's text and parameter positions.
    Batch batch(*this, sql, names, sample);
    for (const QVariantHash &row : rows) {
        QVariantList values;
        for (const QString &name : names)
            values << row.value(name);
        batch.run(values);
    }
    return batch.changed();
}

HisConnection::Batch::Batch(HisConnection &connection, const QString &sql, const QStringList &names,
                            const QVariantList &sample)
    : m_connection(connection), m_sql(sql)
{
    bool isCommit = false;
    // Transaction commands cannot be batched, because each run would end the transaction.
    if (isTransactionText(sql, &isCommit))
        throw DbError(QStringLiteral("a transaction command cannot be run for several rows"), sql);
    // Names are upper-cased to match the keys that valuesByName builds.
    for (const QString &name : names)
        m_names << name.toUpper();
    const QVariantHash first = valuesByName(sample.constData(), int(sample.size()));
    if (connection.isServer()) {
        // The server's session keeps the statement prepared: each run binds the values by name.
        // Inside a stored procedure the runs are queued and go to the server many at a time.
        m_text = connection.engineText(sql, first);
        // The batch keeps the caller's draw-ahead count and starts from zero. The destructor puts
        // the count back.
        m_savedAhead = connection.m_rowsAhead;
        connection.m_rowsAhead = 0;
        return;
    }
    // Where the text the engine runs depends on the kinds of the values (a text column compared
    // with a number), each set's text is checked, and a set of other kinds prepares it anew.
    m_kindsMatter = connection.m_options.translate && !SqlTranslator::translation(sql)->ranges.empty();
    m_text = connection.engineText(sql, first);
    m_stmt = connection.prepare(sql, first);
    try {
        // Each statement parameter is matched case-insensitively to a value position. Example:
        // with names {"Id", "Name"}, ":NAME" maps to 1.
        const int parameters = sqlite3_bind_parameter_count(m_stmt);
        for (int i = 1; i <= parameters; ++i) {
            const char *rawName = sqlite3_bind_parameter_name(m_stmt, i);
            if (!rawName)
                throw DbError(QStringLiteral("unnamed parameter in statement"), sql);
            const QString name = QString::fromUtf8(rawName + 1);
            qsizetype position = -1;
            for (qsizetype c = 0; c < names.size() && position < 0; ++c)
                if (names.at(c).compare(name, Qt::CaseInsensitive) == 0)
                    position = c;
            if (position < 0)
                throw DbError(QStringLiteral("No value for parameter '%1'").arg(name.toUpper()), sql);
            m_positions.push_back(int(position));
        }
        // The transaction is begun once for the whole batch, before the first run.
        connection.beforeStep(m_stmt);
        // One StatementRun spans every value set, so ORA_NEXTVAL row counting carries on from one
        // run to the next.
        m_run = std::make_unique<StatementRun>(connection);
    } catch (...) {
        // The statement is released on failure, and m_stmt is nulled so the destructor does not
        // release it a second time.
        connection.release(m_stmt);
        m_stmt = nullptr;
        throw;
    }
    // Values drawn ahead belong to the batch that expects its rows, not to a run inside it.
    m_savedAhead = connection.m_rowsAhead;
    connection.m_rowsAhead = 0;
}

void HisConnection::Batch::expectRows(qint64 rows)
{
    // On a server connection, expectRows does nothing.
    if (m_connection.isServer())
        return; // the server draws sequence values inside the statement itself
    // nextVal uses this count to draw this many values of a sequence in one call. Batch::run
    // lowers it by one after each run.
    m_connection.m_rowsAhead = rows;
}

int HisConnection::Batch::changed()
{
    // Runs still queued are sent first, so the count includes them.
    if (m_connection.m_server)
        m_connection.m_server->flush();
    return m_changed;
}

HisConnection::Batch::~Batch()
{
    // Queued runs are flushed only when the batch ends without an exception in flight.
    if (m_connection.m_server && std::uncaught_exceptions() == 0) {
        try {
            m_connection.m_server->flush();
        } catch (const DbError &) {
            // the failure is the procedure's: its end raises it (ServerSession::endGroup)
        }
    }
    // The caller's draw-ahead count is restored. Values drawn ahead are dropped only when no outer
    // batch is still drawing ahead.
    m_connection.m_rowsAhead = m_savedAhead;
    if (m_savedAhead <= 0)
        m_connection.m_drawnAhead.clear();
    // The run is popped before the statement goes back, and statementDone follows last.
    m_run.reset();
    if (m_stmt)
        m_connection.release(m_stmt);
    m_connection.statementDone();
}

QVariantHash HisConnection::Batch::valuesByName(const QVariant *values, int count) const
{
    QVariantHash byName;
    // A name with no value at its position gets an invalid QVariant, which binds NULL.
    for (int c = 0; c < m_names.size(); ++c)
        byName.insert(m_names.at(c), c < count ? values[c] : QVariant());
    return byName;
}

void HisConnection::Batch::run(const QVariant *value, int count, int *changed)
{
    // Changed rows add to the caller's counter when one is given, and to the batch's own
    // otherwise.
    int &counted = changed ? *changed : m_changed;
    if (m_connection.isServer()) {
        // The check is made before anything is sent, so a short value set never reaches the
        // server.
        if (count < m_names.size())
            throw DbError(QStringLiteral("too few values for the statement"), m_sql);
        m_connection.beforeServerStatement(m_sql);
        // Where the session cannot queue runs, each one runs at once through exec(), with values
        // keyed by name.
        if (!m_connection.m_server->canQueue()) {
            counted += m_connection.exec(m_sql, valuesByName(value, count));
            return;
        }
        try {
            // The count is added through counted, at the moment the server reports it.
            m_connection.m_server->queue(m_text, m_names, value, count, &counted);
        } catch (...) {
            m_connection.syncServerState();
            throw;
        }
        return;
    }
    if (m_kindsMatter) {
        const QVariantHash byName = valuesByName(value, count);
        const QString text = m_connection.engineText(m_sql, byName);
        // When this value set translates differently, a statement for the new text replaces the
        // old one. Parameter positions stay those found in the constructor.
        if (text != m_text) {
            sqlite3_stmt *other = m_connection.prepare(m_sql, byName);
            m_connection.release(m_stmt);
            m_stmt = other;
            m_text = text;
        }
    }
    // The reset statement is rebound at every parameter, so no value from the previous set carries
    // over.
    sqlite3_reset(m_stmt);
    for (size_t i = 0; i < m_positions.size(); ++i) {
        const int position = m_positions[i];
        // Example: a value set with 2 values for a parameter mapped to position 2 is refused.
        if (position >= count)
            throw DbError(QStringLiteral("too few values for the statement"), m_sql);
        if (bindValue(m_stmt, int(i) + 1, value[position]) != SQLITE_OK)
            m_connection.raise(QStringLiteral("bind"), m_sql);
    }
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        m_connection.raise(QStringLiteral("exec"), m_sql);
    // The number of rows changed by this run alone is added.
    counted += sqlite3_changes(m_connection.m_db);
    // One fewer row remains to draw sequence values for.
    if (m_connection.m_rowsAhead > 0)
        --m_connection.m_rowsAhead;
}

HisConnection::Reader::Reader(HisConnection &connection, const QString &sql, const QVariantHash &params,
                              Rows rows)
    : m_connection(connection), m_sql(sql)
{
    // On a server, a streamed query opens a cursor, and any other query reads its rows whole.
    if (connection.isServer()) {
        try {
            m_serverRows = connection.onServer([&] {
                connection.beforeServerStatement(sql);
                QVariantHash values = params;
                const QString text = connection.serverQueryText(sql, &values);
                // onServer may repeat the lambda, and each attempt copies the parameters anew.
                return rows == Rows::Streamed ? connection.m_server->openRows(text, values)
                                              : connection.m_server->selectRows(text, values);
            });
        } catch (...) {
            connection.syncServerState();
            throw;
        }
        connection.syncServerState();
        // When no row source came back, the rows are read whole into m_names and m_rows, and
        // next() walks them.
        if (!m_serverRows)
            connection.selectRows(sql, params, &m_names, &m_rows);
        return;
    }
    // The embedded path keeps the prepared statement and steps it one row per next().
    m_stmt = connection.prepare(sql, params);
    try {
        connection.bind(m_stmt, params, sql);
        // A writing statement such as SELECT ... with side effects can begin the transaction here;
        // ordinary reads do not.
        connection.beforeStep(m_stmt);
    } catch (...) {
        connection.release(m_stmt);
        m_stmt = nullptr;
        throw;
    }
}

HisConnection::Reader::~Reader()
{
    // The server cursor is closed before the statement goes back and statementDone runs.
    m_serverRows.reset(); // closes the server's cursor
    if (m_stmt)
        m_connection.release(m_stmt);
    m_connection.statementDone();
}

bool HisConnection::Reader::next()
{
    // Once done, the reader stays done and never steps again.
    if (m_done)
        return false;
    if (m_serverRows) {
        try {
            // A failure marks the reader done, so no further reads are attempted.
            m_done = !m_serverRows->next();
        } catch (...) {
            m_done = true;
            m_connection.syncServerState();
            throw;
        }
        return !m_done;
    }
    if (m_connection.isServer()) {
        // Buffered rows advance by index until the index reaches the row count.
        m_done = ++m_row >= m_rows.size();
        return !m_done;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    // A step error raises the engine's message. A normal end records the statement's end and
    // returns false.
    if (rc != SQLITE_DONE)
        m_connection.raiseEngineError(m_sql);
    m_connection.statementDone();
    return false;
}

QStringList HisConnection::Reader::columnNames() const
{
    if (m_serverRows)
        return m_serverRows->names();
    if (m_connection.isServer())
        return m_names;
    // Embedded column names are upper-cased, so callers can look them up in one case.
    QStringList names;
    const int columns = sqlite3_column_count(m_stmt);
    for (int i = 0; i < columns; ++i)
        names << QString::fromUtf8(sqlite3_column_name(m_stmt, i)).toUpper();
    return names;
}

// A server cursor fills the store itself. Otherwise the value goes through value().
void HisConnection::Reader::store(RowStore &rows, std::uint32_t row, int column) const
{
    if (m_serverRows)
        m_serverRows->store(rows, row, column);
    else
        rows.set(row, column, value(column));
}

QVariant HisConnection::Reader::value(int column) const
{
    if (m_serverRows)
        return m_serverRows->value(column);
    if (m_connection.isServer())
        return m_rows.value(m_row).value(column);
    // The storage class of each value decides the result, not the declared column type.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        // Floating values pass through readNumber together with the statement's text.
        return QVariant(m_connection.readNumber(sqlite3_column_double(m_stmt, column), m_sql));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    // This branch takes the text storage class, with its exact byte length.
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                          sqlite3_column_bytes(m_stmt, column)));
    }
}

qint64 HisConnection::Reader::integer(int column) const
{
    if (m_serverRows)
        return m_serverRows->integer(column);
    if (m_connection.isServer())
        return value(column).toLongLong();
    // On the embedded engine the engine converts the value itself: NULL gives 0.
    return sqlite3_column_int64(m_stmt, column);
}

QByteArray HisConnection::Reader::utf8(int column) const
{
    if (m_serverRows || m_connection.isServer())
        return value(column).toString().toUtf8();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // The bytes point into the statement's own memory. They stay valid only until the next step,
    // reset or release, so a caller must copy them to keep them.
    return text ? QByteArray::fromRawData(text, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

HisConnection::SessionWrites::SessionWrites(HisConnection &connection) : m_connection(connection)
{
    // On a server, session writes open a transaction of their own only when no connection
    // transaction or auto-commit is in force.
    if (m_connection.m_server) {
        // The server's temporary tables are the session's own: a transaction of their own is no
        // lock on anyone else's rows.
        if (!m_connection.m_inTransaction && !m_connection.m_options.autoCommit) {
            m_connection.m_server->begin();
            m_own = true;
        }
        ++m_connection.m_sessionWrites;
        return;
    }
    if (!m_connection.m_db)
        throw DbError(QStringLiteral("database is not connected"));
    // The engine's autocommit state is checked as well, so a transaction already begun by raw text
    // is joined, not begun again.
    if (!m_connection.m_inTransaction && !m_connection.m_options.autoCommit &&
        sqlite3_get_autocommit(m_connection.m_db) != 0) {
        // A deferred transaction locks only what it writes: the temporary tables.
        if (sqlite3_exec(m_connection.m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            m_connection.raise(QStringLiteral("begin"), QStringLiteral("BEGIN"));
        // m_own marks that this object began the transaction and must end it.
        m_own = true;
    }
    // While the counter is above zero, beforeStep and beforeServerStatement begin no connection
    // transaction.
    ++m_connection.m_sessionWrites;
}

HisConnection::SessionWrites::~SessionWrites()
{
    // The counter drops first, so statements after this point follow the normal rules again.
    --m_connection.m_sessionWrites;
    // An owned server transaction that was not committed is rolled back. A failure of that
    // rollback means the session is gone, and it is ignored.
    if (m_own && m_connection.m_server) {
        m_connection.clockSettingEnded(false);
        try {
            if (!m_connection.m_server->lost())
                m_connection.m_server->rollback();
        } catch (const DbError &) {
            // the session is gone, and its writes with it
        }
        return;
    }
    // An owned embedded transaction still open is rolled back, so uncommitted session writes never
    // reach the file.
    if (m_own && m_connection.m_db && sqlite3_get_autocommit(m_connection.m_db) == 0)
        sqlite3_exec(m_connection.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_connection.statementDone();
}

// Only the owner commits. Writes made inside the connection's own transaction end with that
// transaction.
void HisConnection::SessionWrites::commit()
{
    if (!m_own)
        return;
    // Ownership is given up before committing, so the destructor does not roll back after a failed
    // commit; the failure path below rolls back itself.
    m_own = false;
    if (m_connection.m_server) {
        try {
            m_connection.m_server->commit();
        } catch (...) {
            m_connection.clockSettingEnded(false);
            throw;
        }
        m_connection.clockSettingEnded(true);
        return;
    }
    if (sqlite3_exec(m_connection.m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The reason and kind are read before the ROLLBACK that follows overwrites the engine's
        // error.
        const QString reason = m_connection.lastEngineError();
        const DbError::Kind kind = DbError::embeddedKind(sqlite3_extended_errcode(m_connection.m_db),
                                                         sqlite3_system_errno(m_connection.m_db));
        sqlite3_exec(m_connection.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_connection.statementDone();
        throw DbError::engine(kind, reason, QStringLiteral("COMMIT"));
    }
    m_connection.statementDone();
}

void HisConnection::execScript(const QString &script)
{
    if (m_server) {
        // The stand-in schema's scripts, as the server takes them, in the transaction rules.
        if (!m_options.autoCommit && !m_inTransaction && m_sessionWrites == 0)
            startTransaction();
        m_server->execScript(ServerDialect::schemaScript(script));
        return;
    }
    if (!m_db)
        throw DbError(QStringLiteral("database is not connected"), script);
    // The column kinds and the cached statements are forgotten, since the script may change the
    // tables they were made from.
    m_columnTypes.clear(); // a script may declare tables anew
    if (m_statementCache)
        m_statementCache->clear();
    // A view of the stand-in schema is made anew, as on the server, so that a database made by an
    // earlier version takes the views of this one when its schema is made again; a view holds no
    // rows.
    static const QRegularExpression view(QStringLiteral("\\bCREATE\\s+VIEW\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Example: "CREATE VIEW IF NOT EXISTS V_X AS ..." becomes "DROP VIEW IF EXISTS V_X; CREATE
    // VIEW V_X AS ...". The whole script then passes through textColumnsInGbkOrder.
    const QByteArray utf8 =
        OracleFunctions::textColumnsInGbkOrder(
            QString(script).replace(view, QStringLiteral("DROP VIEW IF EXISTS \\1; CREATE VIEW \\1")))
            .toUtf8();
    const char *rest = utf8.constData();
    // The script is prepared and run one statement at a time, each from the tail the previous one
    // left.
    while (rest && *rest) {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(m_db, rest, -1, &stmt, &tail) != SQLITE_OK)
            raise(QStringLiteral("script"), QString::fromUtf8(rest));
        rest = tail;
        // A piece holding only blanks or comments yields no statement and is skipped.
        if (!stmt)
            continue;
        bool isCommit = false;
        // A COMMIT or ROLLBACK inside the script ends the connection's transaction, and the next
        // writing statement begins a new one.
        if (isTransactionText(QString::fromUtf8(sqlite3_sql(stmt)), &isCommit)) {
            sqlite3_finalize(stmt);
            isCommit ? commit() : rollback();
            continue;
        }
        try {
            // The statement is finalized if beginning the transaction fails.
            beforeStep(stmt);
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        // The text is copied before finalize because sqlite3_sql points into the statement.
        const QString text = QString::fromUtf8(sqlite3_sql(stmt));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            raise(QStringLiteral("script"), text);
        statementDone();
    }
}

qint64 HisConnection::nextVal(const QString &sequenceName)
{
    // A server draw outside any batch goes through onServer, so a session lost while idle is
    // replaced before the draw.
    if (m_server && m_rowsAhead <= 0 && m_drawnAhead.isEmpty())
        return onServer([&] { return sequences().nextVal(sequenceName); });
    // With no batch drawing ahead, each call draws one value.
    if (m_rowsAhead <= 0 && m_drawnAhead.isEmpty())
        return sequences().nextVal(sequenceName);
    // A batch with rows still to run: their values come in one draw.
    DrawnAhead &drawn = m_drawnAhead[sequenceName.toUpper()];
    // A new block is drawn when the last one is used up. With one row or fewer left, a single
    // value is drawn instead.
    if (drawn.left <= 0) {
        if (m_rowsAhead <= 1)
            return sequences().nextVal(sequenceName);
        // Example: with 5 rows ahead, first 100 and step 1, this call and the next four return
        // 100, 101, 102, 103 and 104.
        const auto [first, step] = sequences().nextVals(sequenceName, m_rowsAhead);
        drawn = {first, step, m_rowsAhead};
    }
    const qint64 value = drawn.next;
    drawn.next += drawn.step;
    --drawn.left;
    return value;
}

SequenceStore &HisConnection::sequences()
{
    // Without a store, the connection is closed.
    if (!m_sequences)
        throw DbError(QStringLiteral("database is not connected"));
    return *m_sequences;
}

void HisConnection::addExtension(const QString &name, const Extension &extension)
{
    // A name already present keeps its first extension, and a later registration under that name
    // is ignored.
    for (const auto &ext : extensions())
        if (ext.first == name)
            return;
    extensions().append({name, extension});
}

HisConnection *HisConnection::defaultConnection()
{
    // Null until setDefaultConnection is called, and again after that connection is destroyed.
    return g_default;
}

void HisConnection::setDefaultConnection(HisConnection *connection)
{
    // Nothing is closed or checked here: the caller keeps ownership of the connection.
    g_default = connection;
}
