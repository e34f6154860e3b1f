#include "ServerSession.h"

#include "EngineMessage.h"

#include "BusyWait.h"
#include "DbError.h"
#include "OracleFunctions.h"
#include "RowStore.h"
#include "ServerDialect.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>

namespace {

QAtomicInteger<quint64> g_sessions;

// The statement with its :NAME placeholders as the driver's positional "?", the names in order.
// Quoted texts and names, comments and casts ("::") are left alone.
QString positional(const QString &sql, QStringList *names, bool numbered = false)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            out += QLatin1String("::");
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') ||
                             sql.at(j) == QLatin1Char('$') || sql.at(j) == QLatin1Char('#')))
                ++j;
            names->append(sql.mid(i + 1, j - i - 1).toUpper());
            if (numbered)
                out += QLatin1Char('$') + QString::number(names->size());
            else
                out += QLatin1Char('?');
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// A value as the server takes it: an empty text is NULL (as in the hospital database), a date has
// no fractions of a second.
QVariant serverValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        return OracleFunctions::dateToText(dt);
    }
    case QMetaType::QDate:
        return OracleFunctions::dateToText(v.toDate().startOfDay());
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return v;
    default: {
        const QString text = v.toString();
        return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
    }
    }
}

// A number the server holds that is none: its numbers (and its floating ones) have infinities and
// NaN, which no number of the hospital database is. Such a value is refused where it is read, as
// the embedded engine refuses its infinity (HisConnection::readNumber).
[[noreturn]] void refuseNoNumber()
{
    throw DbError(QStringLiteral("ORA-01426: numeric overflow"));
}

bool isNoNumber(const char *text, qsizetype length)
{
    if (length > 0 && (text[0] == '-' || text[0] == '+')) {
        ++text;
        --length;
    }
    return length > 0 && (text[0] == 'I' || text[0] == 'i' || text[0] == 'N' || text[0] == 'n');
}

// A value read from the server as the embedded engine gives it: whole numbers as integers, other
// numbers as doubles, dates as date texts.
QVariant clientValue(const QVariant &v, QMetaType::Type type)
{
    if (v.isNull())
        return QVariant();
    switch (type) {
    case QMetaType::Double: {
        // Read exactly (the driver's high-precision text), then given the engine's kinds.
        const QString text = v.toString();
        bool whole = false;
        const qint64 integer = text.toLongLong(&whole);
        if (whole)
            return integer;
        const QByteArray latin = text.toLatin1();
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (isNoNumber(latin.constData(), latin.size()) || !std::isfinite(number))
            refuseNoNumber();
        return number;
    }
    case QMetaType::QDateTime:
        return OracleFunctions::dateToText(v.toDateTime());
    case QMetaType::QDate:
        return OracleFunctions::dateToText(v.toDate().startOfDay());
    default:
        return v;
    }
}

// A failure the server's session cannot survive: a broken connection (class 08), the server shut
// down or restarted (57P01-57P03), or a failure of the client library itself (no state).
bool isConnectionLoss(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P0")))
        return true;
    return state.isEmpty() && error.type() != QSqlError::NoError;
}

// A wait for another session's lock longer than the busy timeout, in the user's words (as the
// embedded engine's busy rule words it: the server's text, then the sentence ending in "*"). The
// caller's unit of work rolls back; nothing was decided on rows the other workstation held. A
// deadlock the server broke is a conflict (DbError::serverKind), which a unit of work runs again.
void raiseLockFailure(const QString &state, const QString &text, const QString &sql)
{
    if (state == QLatin1String("55P03"))
        throw DbError::engine(DbError::Kind::Busy, text, sql);
}

// How long a login waits for the server to answer, in seconds.
constexpr int kConnectTimeout = 10;

// The state (SQLSTATE) the server answered a refused login with: the login is tried again through
// the client library, whose verbose message carries the state (the driver keeps none of a failed
// login, and the server words its reason in its own language). Empty when the server did not
// answer.
QString refusedLoginState(const ServerService &service, const QString &database, const QString &account,
                          const QString &password)
{
    const QByteArray host = service.host.toUtf8();
    const QByteArray port = service.port > 0 ? QByteArray::number(service.port) : QByteArray();
    const QByteArray dbname = database.toUtf8();
    const QByteArray user = account.toUtf8();
    const QByteArray secret = password.toUtf8();
    const QByteArray timeout = QByteArray::number(kConnectTimeout);
    std::vector<const char *> keys;
    std::vector<const char *> values;
    const auto set = [&](const char *key, const QByteArray &value) {
        if (!value.isEmpty()) {
            keys.push_back(key);
            values.push_back(value.constData());
        }
    };
    set("host", host);
    set("port", port);
    set("dbname", dbname);
    set("user", user);
    set("password", secret);
    set("connect_timeout", timeout);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *connection = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!connection)
        return QString();
    PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    QString state;
    if (PQstatus(connection) != CONNECTION_BAD) {
        // Waits as a blocking login does, on the session's socket, at most as long.
        QDeadlineTimer deadline{std::chrono::seconds(kConnectTimeout)};
        PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
        while (polled != PGRES_POLLING_OK && polled != PGRES_POLLING_FAILED) {
            pollfd ready{PQsocket(connection), short(polled == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            if (ready.fd < 0 || poll(&ready, 1, int(deadline.remainingTime())) <= 0)
                break;
            polled = PQconnectPoll(connection);
        }
        // "FATAL:  28P01: password authentication failed ...", the severity in the server's language
        // (a state has a digit, a severity such as FATAL none).
        static const QRegularExpression answered(QStringLiteral(":\\s+((?=[A-Z]*[0-9])[0-9A-Z]{5}):\\s"));
        const QRegularExpressionMatch match = answered.match(QString::fromUtf8(PQerrorMessage(connection)));
        if (PQstatus(connection) == CONNECTION_BAD && match.hasMatch())
            state = match.captured(1);
        else if (PQconnectionNeedsPassword(connection))
            state = QStringLiteral("28P01"); // the server asked for a password and was given none
    }
    PQfinish(connection);
    return state;
}

} // namespace

ServerSession::ServerSession(const ServerService &service, const QString &user, const QString &password)
    : m_connectionName(QStringLiteral("ostrel-server-%1").arg(++g_sessions))
{
    // Account names are not case-sensitive, as in the hospital's database: the server's accounts
    // are named in lower case.
    const QString account = (user.isEmpty() ? service.user : user).toLower();
    ServerService shown = service;
    shown.user = account;
    m_description = shown.text();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DbError::engine(DbError::Kind::Unreachable,
                                  QStringLiteral("The database server's driver (QPSQL) is not installed"));
        }
        db.setHostName(service.host);
        if (service.port > 0)
            db.setPort(service.port);
        const QString database = service.dbname.isEmpty() ? account : service.dbname;
        db.setDatabaseName(database);
        db.setUserName(account);
        db.setPassword(password); // given to the driver apart, never part of a shown text
        // The program's name is what V$SESSION shows as PROGRAM, as on the embedded engine.
        QString program = QCoreApplication::applicationFilePath().section(QLatin1Char('/'), -1);
        program.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.+-]")));
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=%2")
                                 .arg(kConnectTimeout)
                                 .arg(program.isEmpty() ? QStringLiteral("ostrel") : program.left(60)));
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QElapsedTimer waited;
        waited.start();
        if (!db.open()) {
            const QString reason = db.lastError().databaseText().trimmed();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            // A server that answered tells why it refused (a password, a database, an account
            // that may not log in); one that let the login wait out its time is not asked twice.
            const DbError::Kind kind =
                waited.elapsed() < kConnectTimeout * 1000
                    ? DbError::loginKind(refusedLoginState(service, database, account, password))
                    : DbError::Kind::Unreachable;
            throw DbError::engine(
                kind,
                QStringLiteral("Cannot connect to the database server %1: %2").arg(m_description, reason));
        }
    }
    try {
        // Dates and texts as the hospital database writes them; a statement waits at most as long
        // for another workstation's lock as on the embedded engine. The server's notices (an
        // object that exists already) are not for the workstation's terminal; warnings still are.
        execPlain(QStringLiteral("SET datestyle TO ISO, YMD"));
        execPlain(QStringLiteral("SET client_min_messages TO warning"));
        execPlain(QStringLiteral("SET client_encoding TO 'UTF8'"));
        execPlain(QStringLiteral("SET lock_timeout TO %1").arg(qMax(1, BusyWait::timeout())));
        // A streamed read is read to its end: its cursor is planned for all its rows, not for
        // the first ones.
        execPlain(QStringLiteral("SET cursor_tuple_fraction TO 1"));
        // The server would compile a statement it plans as costly (the summaries over the change
        // lines) before running it: seconds that the client's statements never win back.
        execPlain(QStringLiteral("SET jit TO off"));
        const Rows pid = select(QStringLiteral("SELECT pg_backend_pid()"), {});
        m_pid = pid.rows.value(0).value(0).toLongLong();
    } catch (...) {
        m_statements.clear();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

ServerSession::~ServerSession()
{
    for (ServerRows *rows : m_openRows)
        rows->m_session = nullptr; // their cursors end with the session
    discardPending();
    m_statements.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            if (m_inTransaction && !m_lost)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString ServerSession::description() const
{
    return m_description;
}

void ServerSession::raise(const QSqlQuery &query, const QString &sql)
{
    const QSqlError error = query.lastError();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    raiseFailure(error.nativeErrorCode(), text, sql, isConnectionLoss(error));
}

// A failure that the dialect's own functions raise (an ORA- error, a format refused) says what
// went wrong in its first line; the server's CONTEXT lines after it name only those functions
// (ora_number_format, ora_to_char, ...), which tell the user nothing.
QString ServerSession::withoutDialectContext(const QString &text)
{
    const qsizetype context = text.indexOf(QLatin1String("\nCONTEXT:"));
    if (context < 0)
        return text;
    static const QRegularExpression dialectFunction(QStringLiteral("function \"?ora_"));
    static const QRegularExpression stateLine(QStringLiteral("^\\([0-9A-Z]{5}\\)$"));
    QStringList kept;
    for (const QString &line : text.mid(context + 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (stateLine.match(line.trimmed()).hasMatch())
            kept << line; // the driver's "(SQLSTATE)"
        else if (!line.contains(dialectFunction))
            return text;
    }
    return (QStringList{text.left(context).trimmed()} + kept).join(QLatin1Char('\n'));
}

void ServerSession::raiseFailure(const QString &state, const QString &text, const QString &sql,
                                 bool connectionLost)
{
    if (connectionLost) {
        m_lost = true;
        m_inTransaction = false;
        m_statementSavepoint = false;
        m_statements.clear();
        m_queue.clear();
        m_pending.reset();
        m_lastQueued = nullptr;
        m_queuedStatements.clear();
        throw DbError::engine(
            DbError::Kind::ConnectionLost,
            QStringLiteral("The connection to the database server %1 was lost: %2; work not committed "
                           "was not saved")
                .arg(m_description, text),
            sql);
    }
    raiseLockFailure(state, text, sql);
    throw DbError::engine(DbError::serverKind(state),
                          ServerDialect::inDialectWords(state, withoutDialectContext(text)), sql);
}

QSqlQuery &ServerSession::prepared(const QString &sql, const QVariantHash &params, QStringList *names)
{
    if (m_lost)
        throw DbError::engine(
            DbError::Kind::ConnectionLost,
            QStringLiteral("The connection to the database server %1 was lost").arg(m_description), sql);
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QStringList order;
        const QString text = positional(sql, &order);
        auto query = std::make_shared<QSqlQuery>(QSqlDatabase::database(m_connectionName, false));
        query->setForwardOnly(true);
        query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query->prepare(text))
            raise(*query, sql);
        if (m_statements.size() >= 256)
            m_statements.clear(); // the windows' few hundred texts; a run of one-off ones starts anew
        it = m_statements.insert(sql, query);
        m_placeholders.insert(sql, order);
    }
    *names = m_placeholders.value(sql);
    choosePlan(comparesRange(sql), !names->isEmpty());
    QSqlQuery &query = *it.value();
    for (qsizetype i = 0; i < names->size(); ++i) {
        const auto value = params.constFind(names->at(i));
        if (value == params.constEnd())
            throw DbError(QStringLiteral("No value for parameter '%1'").arg(names->at(i)), sql);
        query.bindValue(int(i), serverValue(value.value()));
    }
    return query;
}

bool ServerSession::comparesRange(const QString &text)
{
    return text.contains(QLatin1String(" ~>=~ "));
}

void ServerSession::choosePlan(bool comparesRange, bool hasValues)
{
    if (!hasValues)
        return;
    const bool once = !m_inTransaction && comparesRange;
    if (once == m_planOnce)
        return;
    execPlain(once ? QStringLiteral("SET plan_cache_mode = force_generic_plan")
                   : QStringLiteral("SET plan_cache_mode TO DEFAULT"));
    m_planOnce = once;
}

void ServerSession::guarded(const std::function<void()> &work)
{
    if (!m_inTransaction) {
        work();
        return;
    }
    if (m_groupDepth > 0) {
        if (!m_groupSavepoint) {
            execPlain(QStringLiteral("SAVEPOINT ora_group"));
            m_groupSavepoint = true;
        }
        try {
            work();
        } catch (const DbError &e) {
            failGroup(e);
            throw;
        }
        return;
    }
    // The statement's savepoint is set in the same round trip that releases the one before it,
    // and stays set after the statement (until the next one, or the end of the transaction): a
    // statement costs one round trip for its savepoint instead of two.
    execCommands(m_statementSavepoint ? "RELEASE SAVEPOINT ora_statement; SAVEPOINT ora_statement"
                                      : "SAVEPOINT ora_statement");
    m_statementSavepoint = true;
    try {
        work();
    } catch (const DbError &) {
        if (!m_lost)
            execCommands("ROLLBACK TO SAVEPOINT ora_statement; RELEASE SAVEPOINT ora_statement");
        m_statementSavepoint = false;
        throw;
    }
}

namespace {

// The server prepares only these statements; others (schema changes, settings) run as they stand.
bool preparable(const QString &sql)
{
    static const QStringList kinds{QStringLiteral("SELECT"), QStringLiteral("INSERT"),
                                   QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                   QStringLiteral("WITH"),   QStringLiteral("VALUES"),
                                   QStringLiteral("(")};
    const QString head = sql.trimmed().left(8).toUpper();
    for (const QString &kind : kinds)
        if (head.startsWith(kind))
            return true;
    return false;
}

} // namespace

ServerSession::Rows ServerSession::select(const QString &sql, const QVariantHash &params)
{
    flush();
    Rows rows;
    if (m_inTransaction && m_groupDepth == 0 && !m_lost && preparable(sql)) {
        // The statement and its savepoint in one round trip, where the values go as texts and
        // the columns come back as the driver gives them (whole numbers, numbers, texts).
        const ReadStatement &statement = clientStatement(sql);
        std::vector<QByteArray> texts;
        std::vector<const char *> values;
        if (statement.asDriverReads && clientValues(statement, params, sql, &texts, &values)) {
            ServerRows read;
            read.m_kinds = statement.kinds;
            read.m_names = statement.columns;
            read.take(runBehindSavepoint(statement.name, values, sql));
            rows.names = read.names();
            while (read.next()) {
                QVector<QVariant> row(qsizetype(statement.kinds.size()));
                for (int c = 0; c < int(statement.kinds.size()); ++c)
                    row[c] = read.value(c);
                rows.rows.append(std::move(row));
            }
            return rows;
        }
    }
    guarded([&] {
        QStringList names;
        QSqlQuery &query = prepared(sql, params, &names);
        if (!query.exec())
            raise(query, sql);
        rows = readRows(query);
    });
    return rows;
}

ServerSession::Rows ServerSession::readRows(QSqlQuery &query)
{
    Rows rows;
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QVector<QMetaType::Type> types(columns);
    for (int c = 0; c < columns; ++c) {
        rows.names << record.fieldName(c).toUpper();
        types[c] = QMetaType::Type(record.field(c).metaType().id());
    }
    while (query.next()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = clientValue(query.value(c), types[c]);
        rows.rows.append(std::move(row));
    }
    query.finish();
    return rows;
}

int ServerSession::exec(const QString &sql, const QVariantHash &params)
{
    flush();
    if (!preparable(sql)) {
        QStringList names;
        positional(sql, &names);
        if (!names.isEmpty())
            throw DbError(QStringLiteral("Values cannot be bound in this statement"), sql);
        guarded([&] { execPlain(sql); });
        return 0;
    }
    if (m_inTransaction && m_groupDepth == 0 && !m_lost) {
        // The statement and its savepoint in one round trip, where its values go as texts.
        const ReadStatement &statement = clientStatement(sql);
        std::vector<QByteArray> texts;
        std::vector<const char *> values;
        if (clientValues(statement, params, sql, &texts, &values)) {
            PGresult *result = runBehindSavepoint(statement.name, values, sql);
            const int changed = std::max(atoi(PQcmdTuples(result)), 0);
            PQclear(result);
            return changed;
        }
    }
    int changed = 0;
    guarded([&] {
        QStringList names;
        QSqlQuery &query = prepared(sql, params, &names);
        if (!query.exec())
            raise(query, sql);
        changed = std::max(query.numRowsAffected(), 0);
        query.finish();
    });
    return changed;
}

void ServerSession::execPlain(const QString &sql)
{
    flush();
    if (m_lost)
        throw DbError::engine(
            DbError::Kind::ConnectionLost,
            QStringLiteral("The connection to the database server %1 was lost").arg(m_description), sql);
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(sql))
        raise(query, sql);
}

namespace {

// The statements of a script, split at the semicolons outside quotes, dollar-quoted bodies and
// comments (the driver would report only the first statement's failure of a script sent whole).
QStringList scriptStatements(const QString &script)
{
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && !(script.at(j) == c && !(j + 1 < n && script.at(j + 1) == c)))
                j += script.at(j) == c ? 2 : 1;
            current += script.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char('$')) {
            static const QRegularExpression tag(QStringLiteral("^\\$[A-Za-z_]*\\$"));
            const QRegularExpressionMatch m = tag.match(QStringView(script).mid(i));
            if (!m.hasMatch()) {
                current += c;
                continue;
            }
            const qsizetype close = script.indexOf(m.captured(), i + m.capturedLength());
            const qsizetype end = close < 0 ? n : close + m.capturedLength();
            current += script.mid(i, end - i);
            i = end - 1;
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace

void ServerSession::execScript(const QString &sql)
{
    flush();
    for (const QString &statement : scriptStatements(sql))
        guarded([&] { execPlain(statement); });
}

void ServerSession::begin()
{
    if (m_inTransaction)
        return;
    choosePlan(false, true);
    execPlain(QStringLiteral("BEGIN"));
    m_inTransaction = true;
    m_groupSavepoint = false;
    m_statementSavepoint = false;
}

void ServerSession::beginGroup()
{
    if (m_groupDepth++ == 0) {
        m_groupSavepoint = false;
        m_groupFailure.reset();
    }
}

void ServerSession::closeGroupSavepoint(bool undo)
{
    const bool set = m_groupSavepoint && m_inTransaction && !m_lost;
    m_groupSavepoint = false;
    if (!set)
        return;
    if (undo)
        execPlain(QStringLiteral("ROLLBACK TO SAVEPOINT ora_group"));
    execPlain(QStringLiteral("RELEASE SAVEPOINT ora_group"));
}

void ServerSession::endGroup()
{
    if (m_groupDepth == 0)
        return;
    if (m_groupDepth == 1) {
        try {
            flush();
        } catch (const DbError &) {
            // kept as the group's failure, raised below
        }
    }
    if (--m_groupDepth > 0)
        return;
    const std::optional<DbError> failure = std::move(m_groupFailure);
    m_groupFailure.reset();
    closeGroupSavepoint(failure.has_value());
    if (failure)
        throw *failure;
}

void ServerSession::abandonGroup() noexcept
{
    if (m_groupDepth == 0 || --m_groupDepth > 0)
        return;
    m_queue.clear();
    discardPending();
    m_groupFailure.reset();
    try {
        closeGroupSavepoint(true);
    } catch (const DbError &) {
        // The exception on its way out tells what failed; a session that cannot undo to its
        // savepoint has lost its connection (and with it the transaction).
    }
}

void ServerSession::commit()
{
    if (!m_inTransaction)
        return;
    // A failed COMMIT (the connection lost meanwhile) raises: nothing is reported as saved that
    // the server has not kept.
    flush();
    m_groupSavepoint = false;
    m_statementSavepoint = false; // the end of the transaction releases it
    execPlain(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void ServerSession::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_groupSavepoint = false;
    m_statementSavepoint = false;
    m_queue.clear();
    discardPending();
    execPlain(QStringLiteral("ROLLBACK"));
}

void ServerSession::failGroup(const DbError &failure)
{
    // The transaction goes on without the group's work; the group has failed.
    if (!m_groupFailure)
        m_groupFailure = failure;
    m_queue.clear();
    discardPending();
    if (!m_lost && m_inTransaction && m_groupSavepoint)
        execPlain(QStringLiteral("ROLLBACK TO SAVEPOINT ora_group"));
}

namespace {

// Whether two values of runs are the same value of the same type, so that they read as the same
// text: texts and numbers; false for anything else, which is made a text each time.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    switch (a.typeId()) {
    case QMetaType::QString: { // a null text and an empty one both go as NULL
        const QString &x = *static_cast<const QString *>(a.constData());
        const QString &y = *static_cast<const QString *>(b.constData());
        return x.size() == y.size() && (x.constData() == y.constData() || x == y);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return a.isNull() == b.isNull() &&
               std::memcmp(a.constData(), b.constData(), size_t(a.metaType().sizeOf())) == 0;
    default:
        return false;
    }
}

// A value as the server reads it from text, for a queued run (the driver's own texts); false for a
// value that has none (bytes).
bool queuedText(const QVariant &value, QByteArray *text, bool *null)
{
    const QVariant v = serverValue(value);
    *null = v.isNull();
    if (*null)
        return true;
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return false;
    case QMetaType::Int:
    case QMetaType::LongLong:
        *text = QByteArray::number(v.toLongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        *text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
        return true;
    default:
        *text = v.toString().toUtf8();
        return true;
    }
}

// The client library's connection under the driver's session.
PGconn *clientConnection(const QString &connectionName)
{
    const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
    if (handle.isValid() &&
        (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn *const *>(handle.constData());
    throw DbError(QStringLiteral("The database server's driver gives no connection handle (%1)")
                      .arg(QString::fromLatin1(handle.typeName())));
}

} // namespace

namespace {

// An insert of one row of values ("INSERT INTO t (...) VALUES (...)" and nothing after): its head
// and its row; empty when the statement is none.
std::pair<QString, QString> insertOfOneRow(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(INSERT\\s+INTO\\s+[^()]+\\([^()]*\\)\\s*VALUES)\\s*(\\(.*\\))\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    // the row must be one parenthesis from its first character to its last
    const QString row = m.captured(2);
    int depth = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = row.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0)
                return {};
            i = close;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth == 0 && i + 1 < row.size()) {
            return {};
        }
    }
    return depth == 0 ? std::pair{m.captured(1), row} : std::pair<QString, QString>{};
}

// The text with each of its placeholders $1..$n (outside quotes) replaced by what `replacement`
// gives for its number.
QString replacedPlaceholders(const QString &text, const std::function<QString(int)> &replacement)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = text.indexOf(QLatin1Char('\''), i + 1);
            out += text.mid(i, close - i + 1);
            i = close;
        } else if (c == QLatin1Char('$') && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            qsizetype j = i + 1;
            while (j < text.size() && text.at(j).isDigit())
                ++j;
            out += replacement(text.mid(i + 1, j - i - 1).toInt());
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// The row with its placeholders $1..$n moved on by `by`.
QString movedPlaceholders(const QString &row, int by)
{
    return replacedPlaceholders(row, [by](int n) { return QLatin1Char('$') + QString::number(n + by); });
}

// An update of the rows of one key value ("UPDATE t SET ... WHERE column = $k" and nothing after):
// its table, assignments, key column and the key's placeholder; an empty table when the statement
// is none. Assignments that read other tables are not taken.
struct UpdateByKey
{
    QString table;
    QString assignments;
    QString keyColumn;
    int keyPlaceholder = 0;
};

UpdateByKey updateByKey(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*UPDATE\\s+([A-Za-z_][A-Za-z0-9_$#]*)\\s+SET\\s+(.+?)\\s+WHERE\\s+"
                       "([A-Za-z_][A-Za-z0-9_$#]*)\\s*=\\s*\\$(\\d+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression reads(QStringLiteral("\\bSELECT\\b|\\bFROM\\b|\\bWHERE\\b|;"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || m.captured(2).contains(reads) || m.captured(2).count(QLatin1Char('\'')) % 2 != 0)
        return {};
    return {m.captured(1), m.captured(2), m.captured(3), m.captured(4).toInt()};
}

// The name of a value's type as the server inferred it for a statement, for the casts of an
// update of many rows; empty for a type not among these.
QString parameterTypeName(Oid type)
{
    switch (type) {
    case 16:
        return QStringLiteral("boolean");
    case 20:
        return QStringLiteral("bigint");
    case 21:
        return QStringLiteral("smallint");
    case 23:
        return QStringLiteral("integer");
    case 25:
        return QStringLiteral("text");
    case 700:
        return QStringLiteral("real");
    case 701:
        return QStringLiteral("double precision");
    case 1042:
        return QStringLiteral("bpchar");
    case 1043:
        return QStringLiteral("varchar");
    case 1082:
        return QStringLiteral("date");
    case 1114:
        return QStringLiteral("timestamp");
    case 1700:
        return QStringLiteral("numeric");
    default:
        return QString();
    }
}

} // namespace

// The session's own commands (savepoints) in one round trip, by the client library: the driver
// would tell only the first one's failure. Raises the first failure.
void ServerSession::execCommands(const char *commands)
{
    flush();
    if (m_lost)
        throw DbError::engine(
            DbError::Kind::ConnectionLost,
            QStringLiteral("The connection to the database server %1 was lost").arg(m_description),
            QString::fromLatin1(commands));
    PGconn *connection = clientConnection(m_connectionName);
    while (PGresult *left = PQgetResult(connection))
        PQclear(left);
    PGresult *result = PQexec(connection, commands); // the first failure, else the last result
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(result);
        return;
    }
    raiseResult(result, QString::fromLatin1(commands));
}

// The failure a result of the client library reports (the result cleared), raised as raiseFailure
// raises it.
void ServerSession::raiseResult(pg_result *result, const QString &sql)
{
    PGconn *connection = clientConnection(m_connectionName);
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    PQclear(result);
    raiseFailure(state, message, sql, PQstatus(connection) != CONNECTION_OK);
}

ServerSession::QueuedStatement &ServerSession::queuedStatement(const QString &sql)
{
    auto found = m_queuedStatements.find(sql);
    if (found != m_queuedStatements.end())
        return *found->second;
    finishPending(); // a statement is prepared outside the pipeline
    auto statement = std::make_unique<QueuedStatement>();
    statement->text = positional(sql, &statement->names, true);
    statement->name = "ostrel_queued_" + QByteArray::number(qulonglong(m_queuedStatements.size() + 1));
    PGconn *connection = clientConnection(m_connectionName);
    PGresult *prepared =
        PQprepare(connection, statement->name.constData(), statement->text.toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
        try {
            raiseResult(prepared, sql);
        } catch (const DbError &failure) {
            failGroup(failure);
            throw;
        }
    }
    PQclear(prepared);
    // Rows of an insert go many to a statement: the server then runs one statement for them.
    const auto [head, row] = insertOfOneRow(statement->text);
    const int values = int(statement->names.size());
    if (!head.isEmpty() && values > 0) {
        statement->rows = std::min(100, 30000 / values);
        QStringList rows;
        for (int r = 0; r < statement->rows; ++r)
            rows << movedPlaceholders(row, r * values);
        statement->manyText = head + QLatin1Char(' ') + rows.join(QStringLiteral(", "));
    } else if (values > 0) {
        prepareUpdateOfManyRows(*statement);
    }
    return *m_queuedStatements.emplace(sql, std::move(statement)).first->second;
}

// Updates by key go many to a statement: the runs' values as the rows of a list that the table
// is joined with on the key, each value cast to the type the server gives it in the update of one
// row (so that the key is compared as there, through its index). Runs whose keys repeat are sent
// apart (sendQueued), so each row of the table is changed by one run of a statement, as one run
// after the other would change it.
void ServerSession::prepareUpdateOfManyRows(QueuedStatement &statement)
{
    const UpdateByKey update = updateByKey(statement.text);
    if (update.table.isEmpty())
        return;
    PGconn *connection = clientConnection(m_connectionName);
    PGresult *described = PQdescribePrepared(connection, statement.name.constData());
    QStringList types;
    if (PQresultStatus(described) == PGRES_COMMAND_OK && PQnparams(described) == int(statement.names.size()))
        for (int i = 0; i < PQnparams(described); ++i)
            types << parameterTypeName(PQparamtype(described, i));
    PQclear(described);
    const int values = int(statement.names.size());
    if (types.size() != values || types.contains(QString()) || update.keyPlaceholder < 1 ||
        update.keyPlaceholder > values)
        return; // one run at a time
    const QString list = QStringLiteral("ostrel_runs");
    auto column = [](int n) { return QStringLiteral("ostrel_v%1").arg(n); };
    statement.rows = std::min(100, 30000 / values);
    QStringList rows;
    for (int r = 0; r < statement.rows; ++r) {
        QStringList row;
        for (int i = 1; i <= values; ++i)
            row << QStringLiteral("$%1::%2").arg(r * values + i).arg(types.at(i - 1));
        rows << QLatin1Char('(') + row.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QStringList columns;
    for (int i = 1; i <= values; ++i)
        columns << column(i);
    const QString assignments =
        replacedPlaceholders(update.assignments, [&](int n) { return list + QLatin1Char('.') + column(n); });
    statement.manyText =
        QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS %4 (%5) WHERE %1.%6 = %4.%7")
            .arg(update.table, assignments, rows.join(QStringLiteral(", ")), list,
                 columns.join(QStringLiteral(", ")), update.keyColumn, column(update.keyPlaceholder));
    statement.keyValue = update.keyPlaceholder - 1;
}

void ServerSession::queue(const QString &sql, const QVariantHash &params, int *changed)
{
    const QStringList names = params.keys();
    QVariantList values;
    values.reserve(names.size());
    for (const QString &name : names)
        values << params.value(name);
    queue(sql, names, values.constData(), int(values.size()), changed);
}

void ServerSession::queue(const QString &sql, const QStringList &names, const QVariant *values, int count,
                          int *changed)
{
    auto byName = [&] {
        QVariantHash params;
        for (qsizetype i = 0; i < names.size(); ++i)
            params.insert(names.at(i), i < count ? values[i] : QVariant());
        return params;
    };
    if (!canQueue()) {
        const int rows = exec(sql, byName());
        if (changed)
            *changed += rows;
        return;
    }
    if (!m_groupSavepoint) {
        execPlain(QStringLiteral("SAVEPOINT ora_group"));
        m_groupSavepoint = true;
    }
    // A batch queues one statement with the same names run after run: both found once.
    // (the same data as the texts kept here, which hold it: never another text at that place)
    const bool same = m_lastQueued && sql.constData() == m_lastQueuedText.constData() &&
                      sql.size() == m_lastQueuedText.size() &&
                      names.constData() == m_lastQueuedNames.constData() &&
                      names.size() == m_lastQueuedNames.size();
    if (!same) {
        QueuedStatement &statement = queuedStatement(sql);
        std::vector<int> places;
        for (const QString &name : statement.names) {
            const qsizetype place = names.indexOf(name);
            if (place < 0)
                throw DbError(QStringLiteral("No value for parameter '%1'").arg(name), sql);
            places.push_back(int(place));
        }
        m_lastQueued = &statement;
        m_lastQueuedText = sql;
        m_lastQueuedNames = names;
        m_lastQueuedPlaces = std::move(places);
        m_lastQueuedValues.assign(m_lastQueuedPlaces.size(), QVariant());
        m_lastQueuedTexts.assign(m_lastQueuedPlaces.size(), QByteArray());
        m_lastQueuedNulls.assign(m_lastQueuedPlaces.size(), 0);
        m_lastQueuedKnown.assign(m_lastQueuedPlaces.size(), 0);
        m_lastQueuedRuns = 0;
    }
    Queued run;
    run.sql = sql;
    run.changed = changed;
    run.statement = m_lastQueued;
    const size_t placeholders = m_lastQueuedPlaces.size();
    run.values.resize(placeholders);
    run.nulls.resize(placeholders);
    for (size_t i = 0; i < placeholders; ++i) {
        const int place = m_lastQueuedPlaces[i];
        if (place < count && m_lastQueuedKnown[i] && sameValue(values[place], m_lastQueuedValues[i])) {
            run.values[i] = m_lastQueuedTexts[i];
            run.nulls[i] = m_lastQueuedNulls[i] != 0;
            continue;
        }
        bool null = false;
        if (place >= count || !queuedText(values[place], &run.values[i], &null)) {
            // bytes go as the driver sends them, alone
            const int rows = exec(sql, byName());
            if (changed)
                *changed += rows;
            return;
        }
        run.nulls[i] = null;
        m_lastQueuedValues[i] = values[place];
        m_lastQueuedTexts[i] = run.values[i];
        m_lastQueuedNulls[i] = null ? 1 : 0;
        m_lastQueuedKnown[i] = 1;
    }
    m_queue.push_back(std::move(run));
    // A statement's worth of rows goes at once, so that the server writes them while the next
    // ones are made.
    if (m_queue.size() >= 2000 || (m_lastQueued->rows > 1 && ++m_lastQueuedRuns >= m_lastQueued->rows))
        sendQueue(false);
}

void ServerSession::flush()
{
    sendQueue(true);
}

// A full queue goes to the server while the procedure goes on computing: its results are read
// before anything else is sent (finishPending), at the latest when the session's next statement
// runs. A flush sends what is queued and reads every result at once.
void ServerSession::sendQueue(bool waitForResults)
{
    if (m_flushing)
        return;
    m_flushing = true;
    try {
        finishPending();
        m_lastQueuedRuns = 0;
        if (!m_queue.empty()) {
            std::vector<Queued> runs;
            runs.swap(m_queue);
            sendQueued(runs, waitForResults);
        }
    } catch (...) {
        m_flushing = false;
        throw;
    }
    m_flushing = false;
}

void ServerSession::finishPending()
{
    if (!m_pending)
        return;
    Pending pending = std::move(*m_pending);
    m_pending.reset();
    readResults(pending, true);
}

void ServerSession::discardPending() noexcept
{
    if (!m_pending)
        return;
    Pending pending = std::move(*m_pending);
    m_pending.reset();
    try {
        readResults(pending, false);
    } catch (...) {
        // read only to leave the connection ready; what failed is undone with the group
    }
}

// The runs in one round trip: sent one after the other in the client library's pipeline (the rows
// of an insert or an update by key many to a statement), then their results read, at once
// (`wait`) or before the next thing the session sends. After a failure the server skips the rest.
void ServerSession::sendQueued(std::vector<Queued> &runs, bool wait)
{
    PGconn *connection = clientConnection(m_connectionName);
    std::vector<Send> sends;
    std::unordered_map<QByteArray, bool> keys;
    for (size_t r = 0; r < runs.size();) {
        QueuedStatement *statement = runs[r].statement;
        size_t same = 1;
        // an update by key takes runs of distinct keys that count their rows in one place
        keys.clear();
        auto joins = [&](const Queued &run) {
            if (statement->keyValue < 0)
                return true;
            if (run.changed != runs[r].changed)
                return false;
            const size_t key = size_t(statement->keyValue);
            return run.nulls[key] || !std::exchange(keys[run.values[key]], true);
        };
        joins(runs[r]);
        while (statement->rows > 1 && same < size_t(statement->rows) && r + same < runs.size() &&
               runs[r + same].statement == statement && joins(runs[r + same]))
            ++same;
        if (same == size_t(statement->rows) && same > 1) {
            if (statement->manyRows.isEmpty()) {
                const QByteArray name = statement->name + "_rows";
                PGresult *prepared = PQprepare(connection, name.constData(),
                                               statement->manyText.toUtf8().constData(), 0, nullptr);
                const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
                PQclear(prepared);
                if (ok)
                    statement->manyRows = name;
                else
                    statement->rows = 1; // runs one by one, as the server takes them
            }
            if (!statement->manyRows.isEmpty()) {
                sends.push_back({&statement->manyRows, r, same});
                r += same;
                continue;
            }
        }
        sends.push_back({&statement->name, r, 1});
        ++r;
    }

    // A statement of many rows runs on the plan made once: one made for its values each time (the
    // first few times a session runs it) costs more than writing its rows. The session's choice
    // comes back after them; a failure undoes the change with the group's work.
    if (!m_planOnce &&
        std::any_of(sends.begin(), sends.end(), [](const Send &send) { return send.count > 1; })) {
        sends.insert(sends.begin(), Send{nullptr, 0, 0, "SET plan_cache_mode = force_generic_plan"});
        sends.push_back(Send{nullptr, 0, 0, "SET plan_cache_mode TO DEFAULT"});
    }
    Pending pending;
    pending.runs.swap(runs);
    pending.sends.swap(sends);
    // The driver reads a statement's results only as far as it needs them: the end of the last
    // one may still be waiting (every statement of the session has been read to its end).
    while (PGresult *left = PQgetResult(connection))
        PQclear(left);
    if (PQenterPipelineMode(connection) != 1) {
        pending.message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        pending.lost = PQstatus(connection) != CONNECTION_OK;
        pending.failedSql = pending.runs.front().sql;
        pending.entered = false;
        readResults(pending, true);
        return;
    }
    std::vector<const char *> values;
    for (const Send &send : pending.sends) {
        if (send.command) {
            if (PQsendQueryParams(connection, send.command, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
                break;
            ++pending.sent;
            continue;
        }
        values.clear();
        for (size_t r = send.first; r < send.first + send.count; ++r)
            for (size_t i = 0; i < pending.runs[r].values.size(); ++i)
                values.push_back(pending.runs[r].nulls[i] ? nullptr : pending.runs[r].values[i].constData());
        if (PQsendQueryPrepared(connection, send.statement->constData(), int(values.size()), values.data(),
                                nullptr, nullptr, 0) != 1)
            break;
        ++pending.sent;
    }
    if (pending.sent < pending.sends.size() || PQpipelineSync(connection) != 1) {
        pending.message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        pending.failedSql =
            pending.runs[pending.sends[std::min(pending.sent, pending.sends.size() - 1)].first].sql;
        pending.lost = true; // the client library cannot send: the session is beyond use
        readResults(pending, true);
        return;
    }
    if (wait) {
        readResults(pending, true);
        return;
    }
    m_pending = std::move(pending);
}

// Reads the results of runs sent and leaves the pipeline; when `report`, counts the rows changed
// and raises the first failure (the group's work is undone).
void ServerSession::readResults(Pending &pending, bool report)
{
    PGconn *connection = clientConnection(m_connectionName);
    const std::vector<Queued> &runs = pending.runs;
    QString state;
    QString message = pending.message;
    QString failedSql = pending.failedSql;
    bool lost = pending.lost;
    if (pending.entered) {
        for (size_t s = 0; s < pending.sent && !lost; ++s) {
            const Send &send = pending.sends[s];
            PGresult *result = PQgetResult(connection);
            if (!result) {
                lost = true;
                if (message.isEmpty()) {
                    message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
                    failedSql = runs[send.first].sql;
                }
                break;
            }
            const ExecStatusType status = PQresultStatus(result);
            if (send.command) {
                if (status != PGRES_COMMAND_OK && status != PGRES_PIPELINE_ABORTED && message.isEmpty()) {
                    state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
                    message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
                    failedSql = QString::fromLatin1(send.command);
                }
            } else if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                const int changedRows = atoi(PQcmdTuples(result));
                if (!report) {
                    // discarded: nothing is counted
                } else if (runs[send.first].statement->keyValue >= 0 || send.count == 1) {
                    // the runs of an update count in one place (see the grouping in sendQueued)
                    if (runs[send.first].changed)
                        *runs[send.first].changed += changedRows;
                } else {
                    for (size_t r = send.first; r < send.first + send.count; ++r)
                        if (runs[r].changed)
                            *runs[r].changed += 1;
                }
            } else if (status != PGRES_PIPELINE_ABORTED && message.isEmpty()) {
                state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
                message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
                failedSql = runs[send.first].sql;
            }
            PQclear(result);
            while ((result = PQgetResult(connection)) != nullptr) // the end of this statement's results
                PQclear(result);
        }
        if (!lost && pending.sent == pending.sends.size()) {
            PGresult *sync = PQgetResult(connection);
            lost = PQresultStatus(sync) != PGRES_PIPELINE_SYNC;
            PQclear(sync);
        }
        if (!lost)
            PQexitPipelineMode(connection);
        if (lost && message.isEmpty())
            message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        lost = lost || PQstatus(connection) != CONNECTION_OK;
    }
    if (!report || (message.isEmpty() && !lost))
        return;
    try {
        raiseFailure(state, message, failedSql, lost);
    } catch (const DbError &failure) {
        failGroup(failure);
        throw;
    }
}

ServerRows::~ServerRows()
{
    if (m_session)
        m_session->closeRows(*this);
    PQclear(m_result);
}

ServerRows::Kind ServerRows::kindOf(unsigned int type)
{
    switch (type) {
    case 20: // bigint, smallint, integer, real, double precision, numeric
    case 21:
    case 23:
    case 700:
    case 701:
    case 1700:
        return Kind::Number;
    case 25: // text, varchar, bpchar, name
    case 1043:
    case 1042:
    case 19:
        return Kind::Text;
    case 1114: // timestamp
        return Kind::Date;
    case 1082: // date
        return Kind::Day;
    case 16:
        return Kind::Bool;
    case 17:
        return Kind::Bytes;
    default:
        return Kind::Other;
    }
}

void ServerRows::take(pg_result *block)
{
    PQclear(m_result);
    m_result = block;
    m_count = block ? PQntuples(block) : 0;
    m_row = -1;
    if (block && m_kinds.empty())
        for (int c = 0; c < PQnfields(block); ++c)
            m_kinds.push_back(kindOf(PQftype(block, c)));
}

QStringList ServerRows::names() const
{
    if (!m_names.isEmpty())
        return m_names;
    QStringList names;
    for (int c = 0; m_result && c < PQnfields(m_result); ++c)
        names << QString::fromUtf8(PQfname(m_result, c)).toUpper();
    return names;
}

bool ServerRows::next()
{
    if (m_row < m_count)
        ++m_row;
    if (m_row < m_count)
        return true;
    if (!m_more)
        return false;
    if (!m_session) {
        m_more = false;
        throw DbError::engine(DbError::Kind::ConnectionLost,
                              QStringLiteral("The connection to the database server was lost while its rows "
                                             "were read"),
                              m_sql);
    }
    m_session->fetch(*this);
    m_row = 0;
    return m_count > 0;
}

namespace {

// A number as the server writes it: a whole number as an integer (true), any other as a double
// (clientValue).
bool serverNumber(const char *text, int length, qint64 *integer, double *number)
{
    const QByteArray digits = QByteArray::fromRawData(text, length);
    bool whole = false;
    *integer = digits.toLongLong(&whole);
    if (whole)
        return true;
    if (isNoNumber(text, length))
        refuseNoNumber();
    *number = QString::fromLatin1(digits).toDouble();
    if (!std::isfinite(*number))
        refuseNoNumber(); // beyond a double
    return false;
}

} // namespace

QVariant ServerRows::value(int column) const
{
    if (m_row < 0 || m_row >= m_count || column < 0 || column >= int(m_kinds.size()) ||
        PQgetisnull(m_result, int(m_row), column))
        return QVariant();
    const char *text = PQgetvalue(m_result, int(m_row), column);
    const int length = PQgetlength(m_result, int(m_row), column);
    switch (m_kinds[size_t(column)]) {
    case Kind::Number: {
        qint64 integer = 0;
        double number = 0;
        if (serverNumber(text, length, &integer, &number))
            return integer;
        return number;
    }
    case Kind::Date: // dates as date texts (clientValue), to the second
        return OracleFunctions::dateToText(QDateTime::fromString(QString::fromLatin1(text, qMin(length, 19)),
                                                                 QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case Kind::Day:
        return OracleFunctions::dateToText(
            QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate).startOfDay());
    case Kind::Bool:
        return length > 0 && text[0] == 't';
    case Kind::Bytes: {
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return value;
    }
    case Kind::Text:
    case Kind::Other:
        break;
    }
    return QString::fromUtf8(text, length);
}

qint64 ServerRows::integer(int column) const
{
    return value(column).toLongLong();
}

void ServerRows::store(RowStore &rows, std::uint32_t row, int column) const
{
    if (m_row < 0 || m_row >= m_count || column < 0 || column >= int(m_kinds.size())) {
        rows.setNull(row, column);
        return;
    }
    if (PQgetisnull(m_result, int(m_row), column)) {
        rows.setNull(row, column);
        return;
    }
    const char *text = PQgetvalue(m_result, int(m_row), column);
    const int length = PQgetlength(m_result, int(m_row), column);
    switch (m_kinds[size_t(column)]) {
    case Kind::Number: {
        qint64 integer = 0;
        double number = 0;
        if (serverNumber(text, length, &integer, &number))
            rows.setInteger(row, column, integer);
        else
            rows.setNumber(row, column, number);
        return;
    }
    case Kind::Text:
    case Kind::Other:
        if (length > 0) { // an empty text is kept as value() gives it
            rows.setText(row, column, std::string_view(text, size_t(length)));
            return;
        }
        break;
    default:
        break;
    }
    rows.set(row, column, value(column));
}

std::unique_ptr<ServerRows> ServerSession::openRows(const QString &sql, const QVariantHash &params)
{
    flush();
    if (m_lost)
        throw DbError::engine(
            DbError::Kind::ConnectionLost,
            QStringLiteral("The connection to the database server %1 was lost").arg(m_description), sql);
    QStringList names;
    const QString text = positional(sql, &names, true);
    std::vector<QByteArray> texts(size_t(names.size()));
    std::vector<const char *> values;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto value = params.constFind(names.at(i));
        if (value == params.constEnd())
            throw DbError(QStringLiteral("No value for parameter '%1'").arg(names.at(i)), sql);
        bool null = false;
        if (!queuedText(value.value(), &texts[size_t(i)], &null))
            return nullptr; // bytes go as the driver sends them
        values.push_back(null ? nullptr : texts[size_t(i)].constData());
    }
    static const QRegularExpression locking(QStringLiteral("\\bFOR\\s+(UPDATE|SHARE|NO\\s+KEY|KEY)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const bool locks = text.contains(locking);
    if (locks && !m_inTransaction)
        return nullptr;
    auto rows = std::make_unique<ServerRows>();
    rows->m_cursor = "ostrel_rows_" + QByteArray::number(++m_cursors);
    rows->m_sql = sql;
    const QByteArray declare = "DECLARE " + rows->m_cursor + " NO SCROLL CURSOR " +
                               (locks ? QByteArray() : QByteArrayLiteral("WITH HOLD ")) + "FOR " +
                               text.toUtf8();
    PGconn *connection = clientConnection(m_connectionName);
    guarded([&] {
        while (PGresult *left = PQgetResult(connection))
            PQclear(left);
        PGresult *result = PQexecParams(connection, declare.constData(), int(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            raiseResult(result, sql);
        }
        PQclear(result);
    });
    rows->m_session = this;
    rows->m_more = true;
    m_openRows.push_back(rows.get());
    fetch(*rows);
    return rows;
}

void ServerSession::fetch(ServerRows &rows)
{
    PGresult *block = cursorCommand("FETCH FORWARD " + QByteArray::number(ServerRows::kBlockRows) + " FROM " +
                                        rows.m_cursor,
                                    rows.m_sql, false);
    rows.take(block);
    if (rows.m_count < ServerRows::kBlockRows) {
        rows.m_more = false;
        closeRows(rows); // the server lets go of the statement at once
    }
}

void ServerSession::closeRows(ServerRows &rows) noexcept
{
    if (rows.m_session != this)
        return;
    rows.m_session = nullptr;
    std::erase(m_openRows, &rows);
    if (m_lost)
        return;
    try {
        PQclear(cursorCommand("CLOSE " + rows.m_cursor, rows.m_sql, true));
    } catch (const DbError &) {
        // A cursor that is gone already (undone with the savepoint it was declared after, or the
        // transaction it was locking in) needs no closing; a connection lost is told by the next
        // statement.
    }
}

PGresult *ServerSession::cursorCommand(const QByteArray &command, const QString &sql, bool ownSavepoint)
{
    flush();
    if (m_lost)
        throw DbError::engine(
            DbError::Kind::ConnectionLost,
            QStringLiteral("The connection to the database server %1 was lost").arg(m_description), sql);
    PGconn *connection = clientConnection(m_connectionName);
    const bool inGroup = m_inTransaction && m_groupDepth > 0 && !ownSavepoint;
    if (inGroup && !m_groupSavepoint) {
        execPlain(QStringLiteral("SAVEPOINT ora_group"));
        m_groupSavepoint = true;
    }
    // A savepoint of its own goes with the command in one round trip.
    const QByteArray savepoint = !m_inTransaction || inGroup ? QByteArray()
                                 : ownSavepoint              ? QByteArrayLiteral("ora_cursor")
                                                             : QByteArrayLiteral("ora_statement");
    const QByteArray text =
        savepoint.isEmpty() ? command
                            : "SAVEPOINT " + savepoint + "; " + command + "; RELEASE SAVEPOINT " + savepoint;
    while (PGresult *left = PQgetResult(connection))
        PQclear(left);
    PGresult *rows = nullptr;
    QString state;
    QString message;
    if (PQsendQuery(connection, text.constData()) != 1) {
        message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    } else {
        while (PGresult *result = PQgetResult(connection)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_TUPLES_OK && !rows) {
                rows = result;
                continue;
            }
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && message.isEmpty()) {
                state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
                message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
                if (message.isEmpty())
                    message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
            }
            PQclear(result);
        }
    }
    if (message.isEmpty())
        return rows;
    PQclear(rows);
    const bool lost = PQstatus(connection) != CONNECTION_OK;
    try {
        if (!lost && !savepoint.isEmpty()) {
            execPlain(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(QString::fromLatin1(savepoint)));
            if (ownSavepoint)
                execPlain(QStringLiteral("RELEASE SAVEPOINT %1").arg(QString::fromLatin1(savepoint)));
        }
        raiseFailure(state, message, sql, lost);
    } catch (const DbError &failure) {
        if (inGroup)
            failGroup(failure);
        throw;
    }
}

const ServerSession::ReadStatement &ServerSession::clientStatement(const QString &sql)
{
    PGconn *connection = clientConnection(m_connectionName);
    auto found = m_readStatements.find(sql);
    if (found != m_readStatements.end())
        return found->second;
    if (m_readStatements.size() >= 256) {
        // The windows' few hundred texts; a run of one-off ones (the query windows' own
        // conditions) starts anew rather than keep them all on the server.
        QString forget;
        for (const auto &[text, read] : m_readStatements)
            forget += QStringLiteral("DEALLOCATE %1;").arg(QString::fromLatin1(read.name));
        execPlain(forget);
        m_readStatements.clear();
    }
    ReadStatement statement;
    const QString text = positional(sql, &statement.names, true);
    statement.name = "ostrel_read_" + QByteArray::number(qulonglong(m_readStatements.size() + 1));
    while (PGresult *left = PQgetResult(connection))
        PQclear(left);
    guarded([&] {
        PGresult *prepared =
            PQprepare(connection, statement.name.constData(), text.toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            raiseResult(prepared, sql);
        PQclear(prepared);
    });
    PGresult *described = PQdescribePrepared(connection, statement.name.constData());
    statement.readable = PQresultStatus(described) == PGRES_COMMAND_OK;
    statement.comparesRange = comparesRange(sql);
    for (int c = 0; statement.readable && c < PQnfields(described); ++c) {
        statement.columns << QString::fromUtf8(PQfname(described, c)).toUpper();
        // other kinds are read the driver's way (select())
        const ServerRows::Kind kind = ServerRows::kindOf(PQftype(described, c));
        statement.kinds.push_back(kind);
        statement.readable = kind == ServerRows::Kind::Number || kind == ServerRows::Kind::Text;
        // bigint, numeric and texts: read here as the driver reads them (select())
        const Oid type = PQftype(described, c);
        statement.asDriverReads = statement.asDriverReads &&
                                  (type == 20 || type == 1700 || type == 25 || type == 1043 || type == 1042);
    }
    statement.asDriverReads = statement.asDriverReads && statement.readable;
    PQclear(described);
    return m_readStatements.emplace(sql, std::move(statement)).first->second;
}

bool ServerSession::clientValues(const ReadStatement &statement, const QVariantHash &params,
                                 const QString &sql, std::vector<QByteArray> *texts,
                                 std::vector<const char *> *values)
{
    texts->assign(size_t(statement.names.size()), QByteArray());
    values->clear();
    for (qsizetype i = 0; i < statement.names.size(); ++i) {
        const auto value = params.constFind(statement.names.at(i));
        if (value == params.constEnd())
            throw DbError(QStringLiteral("No value for parameter '%1'").arg(statement.names.at(i)), sql);
        bool null = false;
        if (!queuedText(value.value(), &(*texts)[size_t(i)], &null))
            return false; // bytes go as the driver sends them
        values->push_back(null ? nullptr : (*texts)[size_t(i)].constData());
    }
    return true;
}

// The statement's savepoint (releasing the one before it), then the statement, sent together in
// the client library's pipeline: one round trip. A failing statement is undone to its savepoint.
PGresult *ServerSession::runBehindSavepoint(const QByteArray &name, const std::vector<const char *> &values,
                                            const QString &sql)
{
    choosePlan(false, !values.empty()); // inside a transaction no plan is kept for good
    PGconn *connection = clientConnection(m_connectionName);
    while (PGresult *left = PQgetResult(connection))
        PQclear(left);
    std::vector<const char *> commands;
    if (m_statementSavepoint)
        commands.push_back("RELEASE SAVEPOINT ora_statement");
    commands.push_back("SAVEPOINT ora_statement");
    bool sent = PQenterPipelineMode(connection) == 1;
    for (const char *command : commands)
        sent = sent && PQsendQueryParams(connection, command, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    sent = sent && PQsendQueryPrepared(connection, name.constData(), int(values.size()), values.data(),
                                       nullptr, nullptr, 0) == 1;
    sent = sent && PQpipelineSync(connection) == 1;
    if (!sent) // the client library cannot send: the session is beyond use
        raiseFailure(QString(), QString::fromUtf8(PQerrorMessage(connection)).trimmed(), sql, true);
    // one result for each command, then the statement's, then the pipeline's end
    PGresult *rows = nullptr;
    QString state;
    QString message;
    bool savepointSet = false;
    bool lost = false;
    for (size_t i = 0; i <= commands.size() && !lost; ++i) {
        PGresult *result = PQgetResult(connection);
        if (!result) {
            lost = true;
            break;
        }
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok && status != PGRES_PIPELINE_ABORTED && message.isEmpty()) {
            state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
            message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        }
        if (i + 1 == commands.size())
            savepointSet = ok;
        if (i == commands.size() && ok)
            rows = result;
        else
            PQclear(result);
        while ((result = PQgetResult(connection)) != nullptr) // the end of this command's results
            PQclear(result);
    }
    if (!lost) {
        PGresult *sync = PQgetResult(connection);
        lost = PQresultStatus(sync) != PGRES_PIPELINE_SYNC;
        PQclear(sync);
    }
    if (!lost)
        PQexitPipelineMode(connection);
    lost = lost || PQstatus(connection) != CONNECTION_OK;
    if (rows && !lost) {
        m_statementSavepoint = true;
        return rows;
    }
    PQclear(rows);
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    m_statementSavepoint = false;
    if (!lost && savepointSet)
        execCommands("ROLLBACK TO SAVEPOINT ora_statement; RELEASE SAVEPOINT ora_statement");
    raiseFailure(state, message, sql, lost);
}

std::unique_ptr<ServerRows> ServerSession::selectRows(const QString &sql, const QVariantHash &params)
{
    flush();
    if (m_lost)
        throw DbError::engine(
            DbError::Kind::ConnectionLost,
            QStringLiteral("The connection to the database server %1 was lost").arg(m_description), sql);
    PGconn *connection = clientConnection(m_connectionName);
    const ReadStatement &statement = clientStatement(sql);
    if (!statement.readable)
        return nullptr;
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    if (!clientValues(statement, params, sql, &texts, &values))
        return nullptr;
    auto rows = std::make_unique<ServerRows>();
    rows->m_kinds = statement.kinds;
    rows->m_names = statement.columns;
    if (m_inTransaction && m_groupDepth == 0) {
        rows->take(runBehindSavepoint(statement.name, values, sql));
        return rows;
    }
    choosePlan(statement.comparesRange, !statement.names.isEmpty());
    guarded([&] {
        while (PGresult *left = PQgetResult(connection))
            PQclear(left);
        PGresult *result = PQexecPrepared(connection, statement.name.constData(), int(values.size()),
                                          values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            raiseResult(result, sql);
        }
        rows->take(result);
    });
    return rows;
}
