#include "StoredProc.h"

#include "HisConnection.h"
#include "Query.h"
#include "TextUtil.h"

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

QStringList ProcedureRegistry::call(const QString &name, HisConnection &connection, QVariantHash &params)
{
    const auto it = procedures().constFind(name.trimmed().toUpper());
    if (it == procedures().constEnd())
        throw DbError(QStringLiteral("ORA-06550: identifier '%1' must be declared").arg(name.toUpper()));
    ProcCall call{connection, params};
    it.value()(call);
    return call.outputs;
}

QString ProcedureRegistry::refusal(const QVariantHash &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString &name = it.key();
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

void StoredProc::ExecProc()
{
    HisConnection *db = m_connection ? m_connection : HisConnection::defaultConnection();
    if (!db || !db->isOpen())
        throw DbError(QStringLiteral("database is not connected"));
    ProcedureRegistry::call(m_name, *db, m_params);
}
