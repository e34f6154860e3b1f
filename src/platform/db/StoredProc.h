#pragma once

#include "DbError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class HisConnection;

// What a stored procedure gets when it runs: the caller's connection (and so its transaction)
// and the parameters by upper-case name. It reads its inputs and sets its outputs there.
struct ProcCall
{
    HisConnection &connection;
    QVariantHash &params;
    QStringList outputs = {}; // the output parameters it has set, in the order first set

    QVariant in(const QString &name) const { return params.value(name.toUpper()); }
    QString inText(const QString &name) const { return params.value(name.toUpper()).toString(); }
    void out(const QString &name, const QVariant &value)
    {
        const QString key = name.toUpper();
        params.insert(key, value);
        if (!outputs.contains(key))
            outputs.append(key);
    }
};

// Stored procedures of the database, by name. On the embedded engine they are C++ functions
// registered by the stand-in database; they run SQL on the caller's connection.
namespace ProcedureRegistry {
using Procedure = std::function<void(ProcCall &)>;
void add(const QString &name, const Procedure &procedure);
bool contains(const QString &name);
// Runs the procedure; returns the names of the output parameters it set. Raises DbError for an
// unknown procedure, and when the procedure fails.
QStringList call(const QString &name, HisConnection &connection, QVariantHash &params);
// The message of a refusal that a procedure returns instead of failing: a non-empty AS_YHMSG0 of
// the maintenance procedures, or RS_CWMS00 of the postings (trimmed); empty when it did not refuse.
QString refusal(const QVariantHash &params);
} // namespace ProcedureRegistry

// A stored-procedure component: a procedure name, named in and out parameters, ExecProc.
class StoredProc
{
public:
    explicit StoredProc(HisConnection *connection = nullptr, const QString &name = QString());

    void setStoredProcName(const QString &name) { m_name = name; }
    QString StoredProcName() const { return m_name; }
    void setConnection(HisConnection *connection) { m_connection = connection; }

    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    QString paramText(const QString &name) const; // integral numbers without ".0"
    void clearParams() { m_params.clear(); }

    void ExecProc(); // raises DbError

private:
    HisConnection *m_connection;
    QString m_name;
    QVariantHash m_params;
};
