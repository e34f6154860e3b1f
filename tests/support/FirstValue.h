#pragma once

// The first column of the first row a statement selects on a connection, or null when it selects
// none: the one read that tests make to check what a procedure or a window wrote.
#include "HisConnection.h"
#include "Query.h"

#include <QVariant>
#include <QVariantHash>

inline QVariant firstValue(HisConnection &db, const QString &sql, const QVariantHash &params = {})
{
    Query query(&db);
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
}
