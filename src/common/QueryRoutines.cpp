/*
 * Two query helpers that never let an error escape: one counts the rows of an open query, posting
 * a pending edit first, and one reads a single value through the shared temporary query of frmDB,
 * logging failures.
 */
#include "QueryRoutines.h"

#include "DbError.h"
#include "HisPublic.h"
#include "Query.h"
#include "UnitDB.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcQueryRoutines, "ostrel.common.query")
} // namespace

int CountRecords(Query &query)
{
    try {
        // A closed query is thrown into the catch below, so it gives the error box and 0 like any
        // other failure.
        if (!query.Active())
            throw DbError(QStringLiteral("Cannot count the rows of a closed dataset"), query.SQL());
        // The rows are in memory, so no walk is needed; an open edit is posted as a walk would.
        if (query.state() != Query::State::Browse)
            query.Post();
        return query.RecordCount();
    } catch (const std::exception &e) {
        qCWarning(lcQueryRoutines) << "CountRecords:" << e.what();
        ShowError(QStringLiteral("计算记录合计数时出错!"));
        return 0;
    }
}

QString GetSQLValue(const QString &sql, const QVariantHash &params)
{
    try {
        if (!frmDB)
            throw std::logic_error("The data module frmDB has not been created");
        Query &query = *frmDB->qryTmp;
        query.Close();
        query.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            query.setParam(it.key(), it.value());
        query.Open();
        // An empty result reads as "0", so a caller cannot tell it from a stored zero; failures
        // give "-1" instead.
        const QString value = query.IsEmpty() ? QStringLiteral("0") : query.Fields(0).AsString();
        query.Close();
        return value;
    } catch (const std::exception &e) {
        qCWarning(lcQueryRoutines) << "GetSQLValue:" << e.what() << "in" << sql;
        return QStringLiteral("-1");
    }
}
