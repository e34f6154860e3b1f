#include "StoredProc.h"

#include "HisConnection.h"
#include "Query.h"

namespace {
QHash<QString, ProcedureRegistry::Procedure> &procedures()
{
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

void ProcedureRegistry::call(const QString &name, HisConnection &connection, QVariantHash &params)
{
    const auto it = procedures().constFind(name.trimmed().toUpper());
    if (it == procedures().constEnd())
        throw DbError(QStringLiteral("ORA-06550: identifier '%1' must be declared").arg(name.toUpper()));
    ProcCall call{connection, params};
    it.value()(call);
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

void StoredProc::ExecProc()
{
    HisConnection *db = m_connection ? m_connection : HisConnection::defaultConnection();
    if (!db || !db->isOpen())
        throw DbError(QStringLiteral("database is not connected"));
    ProcedureRegistry::call(m_name, *db, m_params);
}
