#pragma once

#include "DbError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class HisConnection;
class Query;

// The rows a procedure returns besides its out parameters (a cursor on a server): column names
// and rows, which the caller opens like a query.
struct ProcResultSet
{
    QStringList columns;
    QVector<QVector<QVariant>> rows;

    // The rows of an open query.
    static ProcResultSet of(Query &query);
};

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
    // The rows the procedure returns.
    void returnRows(ProcResultSet rows) { result = std::move(rows); }

    std::optional<ProcResultSet> result = {};
};

// Stored procedures of the database, by name. On the embedded engine they are C++ functions
// registered by the stand-in database; they run SQL on the caller's connection.
namespace ProcedureRegistry {
using Procedure = std::function<void(ProcCall &)>;
void add(const QString &name, const Procedure &procedure);
bool contains(const QString &name);
// What a procedure left besides its parameters' values.
struct Outcome
{
    QStringList outputs;               // the output parameters it set, in the order first set
    std::optional<ProcResultSet> rows; // the rows it returns, if any
};
// Runs the procedure. Raises DbError for an unknown procedure, and when the procedure fails.
Outcome call(const QString &name, HisConnection &connection, QVariantHash &params);
// The message of a refusal that a procedure returns instead of failing: a non-empty AS_YHMSG0 of
// the maintenance procedures, or RS_CWMS00 of the postings (trimmed); empty when it did not refuse.
QString refusal(const QVariantHash &params);
} // namespace ProcedureRegistry

// A stored-procedure component: a procedure name, named in and out parameters, ExecProc; Open
// for a procedure that returns rows.
class StoredProc
{
public:
    explicit StoredProc(HisConnection *connection = nullptr, const QString &name = QString());

    void setStoredProcName(const QString &name) { m_name = name; }
    QString StoredProcName() const { return m_name; }
    void setConnection(HisConnection *connection) { m_connection = connection; }
    // The connection it runs on (the shared "HIS_DB" unless another was set); raises DbError
    // when that is not connected.
    HisConnection *connection() const;

    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    QString paramText(const QString &name) const; // integral numbers without ".0"
    void clearParams() { m_params.clear(); }

    void ExecProc(); // raises DbError
    // Runs the procedure and opens the rows it returns as ResultSet(); raises DbError, also when
    // the procedure returns no rows.
    void Open();
    void Close();
    bool Active() const;
    // The rows of the last Open (a closed query before that).
    Query &ResultSet();

private:
    HisConnection *m_connection;
    QString m_name;
    QVariantHash m_params;
    std::shared_ptr<Query> m_result;
};
