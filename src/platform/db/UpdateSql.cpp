#include "UpdateSql.h"

#include "DbError.h"
#include "HisConnection.h"
#include "Query.h"

void UpdateSql::apply(HisConnection &connection, Kind kind, const QVariantHash &newValues,
                      const QVariantHash &oldValues) const
{
    const QString &sql = kind == Kind::Insert ? InsertSQL : kind == Kind::Modify ? ModifySQL : DeleteSQL;
    if (sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("No SQL statement available for this kind of change"));
    // ":FIELD" takes the new value, ":OLD_FIELD" the value as read.
    Query probe(&connection);
    probe.SetSQL(sql);
    QVariantHash params;
    for (const QString &name : probe.paramNames()) {
        const QString key = name.toUpper();
        if (key.startsWith(QLatin1String("OLD_")) && oldValues.contains(key.mid(4)))
            params.insert(key, oldValues.value(key.mid(4)));
        else if (newValues.contains(key))
            params.insert(key, newValues.value(key));
        else
            throw DbError(QStringLiteral("Field '%1' not found").arg(name), sql);
    }
    connection.exec(sql, params);
}
