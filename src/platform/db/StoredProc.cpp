/*
 * Keeps a process-wide table of procedures by upper-case name and runs one on a caller's
 * connection. Also provides the component that fills named parameters, calls a procedure and opens
 * the rows it returns. StoredProc stores parameter names upper-cased, so they match whatever case
 * the procedure's in() and out() use. call() runs the procedure as one statement of the connection
 * and turns a money overflow into ORA-01426. Open() loads the returned rows into a query made on
 * first use.
 */
#include "StoredProc.h"

#include "DbError.h"
#include "EngineMessage.h"
#include "HisConnection.h"
#include "Money.h"
#include "Query.h"
#include "TextUtil.h"

namespace {
QHash<QString, ProcedureRegistry::Procedure> &procedures()
{
    // A function-local static is built on first use, so add() works even when it is called during
    // static initialization.
    static QHash<QString, ProcedureRegistry::Procedure> map;
    return map;
}
} // namespace

void ProcedureRegistry::add(const QString &name, const Procedure &procedure)
{
    procedures().insert(name.toUpper(), procedure);
}

bool ProcedureRegistry::contains(const QString &name)
{
    return procedures().contains(name.toUpper());
}

ProcResultSet ProcResultSet::of(Query &query)
{
    ProcResultSet result;
    result.columns = query.fieldNames();
    result.rows.reserve(query.RecordCount());
    for (int row = 0; row < query.RecordCount(); ++row) {
        QVector<QVariant> values;
        values.reserve(result.columns.size());
        for (int column = 0; column < result.columns.size(); ++column)
            values.append(query.value(row, column));
        result.rows.append(std::move(values));
    }
    return result;
}

ProcedureRegistry::Outcome ProcedureRegistry::call(const QString &name, HisConnection &connection,
                                                   QVariantHash &params)
{
    // The lookup trims and upper-cases the name, so " proc_x " finds PROC_X; add() only
    // upper-cases.
    const auto it = procedures().constFind(name.trimmed().toUpper());
    if (it == procedures().constEnd())
        throw DbError(QStringLiteral("ORA-06550: identifier '%1' must be declared").arg(name.toUpper()));
    ProcCall call{connection, params};
    // On the server a failed procedure leaves nothing of itself, and its statements share one
    // savepoint instead of one round trip more each.
    try {
        // ProcCall holds references to the connection and params, so out() writes straight into
        // the caller's hash and a StoredProc sees its outputs through param().
        connection.asOneStatement([&] { it.value()(call); });
    } catch (const Money::Overflow &) {
        // a sum of amounts beyond 64-bit cents: the error a database raises, never a wrapped figure
        throw DbError(
            EngineMessage::worded(QStringLiteral("ORA-01426: numeric overflow"),
                                  QStringLiteral("金额的合计超出了可以计算的范围，本次操作没有完成。"
                                                 "请检查有无超出范围的金额，或与系统管理员联系。")),
            QString(), DbError::Kind::Other);
    }
    // outputs lists only the names set through out(), in the order they were first set.
    return Outcome{call.outputs, std::move(call.result)};
}

QString ProcedureRegistry::refusal(const QVariantHash &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString &name = it.key();
        // Only RS_CWMS00 and names ending in _YHMSG0 are read. When several hold text, the hash's
        // iteration order decides which one is returned.
        if (name != QLatin1String("RS_CWMS00") && !name.endsWith(QLatin1String("_YHMSG0")))
            continue;
        const QString message = TextUtil::delphiTrim(it.value().toString());
        if (!message.isEmpty())
            return message;
    }
    return QString();
}

StoredProc::StoredProc(HisConnection *connection, const QString &name)
    : m_connection(connection), m_name(name)
{
}

void StoredProc::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

QVariant StoredProc::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

QString StoredProc::paramText(const QString &name) const
{
    return Field::valueText(param(name));
}

HisConnection *StoredProc::connection() const
{
    // With no connection set, the default connection is used; either one must be open.
    HisConnection *db = m_connection ? m_connection : HisConnection::defaultConnection();
    if (!db || !db->isOpen())
        throw DbError(QStringLiteral("database is not connected"));
    return db;
}

void StoredProc::ExecProc()
{
    ProcedureRegistry::call(m_name, *connection(), m_params);
}

void StoredProc::Open()
{
    // Closing first means that a failed call leaves the earlier rows closed rather than still
    // showing.
    Close();
    std::optional<ProcResultSet> rows = ProcedureRegistry::call(m_name, *connection(), m_params).rows;
    if (!rows)
        throw DbError(QStringLiteral("The procedure %1 returns no rows").arg(m_name.toUpper()));
    ResultSet().OpenRows(rows->columns, std::move(rows->rows));
}

void StoredProc::Close()
{
    if (m_result)
        m_result->Close();
}

bool StoredProc::Active() const
{
    return m_result && m_result->Active();
}

Query &StoredProc::ResultSet()
{
    // The query is created once and reused by later Opens, so ResultSet() before any Open gives a
    // query that is not active.
    if (!m_result)
        m_result = std::make_shared<Query>(m_connection);
    return *m_result;
}
