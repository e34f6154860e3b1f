/*
 * Runs a dataset's insert, modify or delete statement for one row or for many. Each parameter is
 * bound from the row's new values, or, for names starting with "OLD_", from its values as read. A
 * statement that changes no row means the row is no longer as it was read, and it raises DbError
 * with the refusal text of that kind.
 */
#include "UpdateSql.h"

#include "DbError.h"
#include "HisConnection.h"
#include "Query.h"

const QString &UpdateSql::text(Kind kind) const
{
    // Any kind other than Insert or Modify picks DeleteSQL.
    const QString &sql = kind == Kind::Insert ? InsertSQL : kind == Kind::Modify ? ModifySQL : DeleteSQL;
    if (sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("No SQL statement available for this kind of change"));
    return sql;
}

QString UpdateSql::refusal(Kind kind) const
{
    const QString &own = kind == Kind::Insert   ? InsertRefusal
                         : kind == Kind::Modify ? ModifyRefusal
                                                : DeleteRefusal;
    // A refusal text set for the kind wins. Otherwise Insert gets one stock text and Modify and
    // Delete share the other.
    if (!own.isEmpty())
        return own;
    if (kind == Kind::Insert)
        return QStringLiteral("有一行数据没有写入数据库（它所属的单据或数据已被其他工作站改动），"
                              "数据没有保存。请刷新后再试。");
    return QStringLiteral("有一行数据已被其他工作站修改、删除或审核，数据没有保存。请刷新后再试。");
}

void UpdateSql::apply(HisConnection &connection, Kind kind, const QVariantHash &newValues,
                      const QVariantHash &oldValues) const
{
    const QString &sql = text(kind);
    // ":FIELD" takes the new value, ":OLD_FIELD" the value as read.
    Query probe(&connection);
    probe.SetSQL(sql);
    QVariantHash params;
    for (const QString &name : probe.paramNames()) {
        const QString key = name.toUpper();
        // OLD_QTY binds the old QTY when oldValues has it; otherwise OLD_QTY itself is looked up
        // among the new values before failing.
        if (key.startsWith(QLatin1String("OLD_")) && oldValues.contains(key.mid(4)))
            params.insert(key, oldValues.value(key.mid(4)));
        else if (newValues.contains(key))
            params.insert(key, newValues.value(key));
        else
            throw DbError(QStringLiteral("Field '%1' not found").arg(name), sql);
    }
    if (connection.exec(sql, params) == 0)
        throw DbError(refusal(kind), sql);
}

void UpdateSql::applyRows(HisConnection &connection, Kind kind, const QStringList &fieldNames,
                          const std::vector<RowValues> &rows) const
{
    if (rows.empty())
        return;
    const QString &sql = text(kind);
    // Each parameter's field and whether it takes the value as read, as apply() finds them.
    struct Source
    {
        int field;
        bool original;
    };
    QStringList fields;
    for (const QString &field : fieldNames)
        fields << field.toUpper();
    Query probe(&connection);
    probe.SetSQL(sql);
    const QStringList names = probe.paramNames();
    std::vector<Source> sources;
    for (const QString &name : names) {
        const QString key = name.toUpper();
        // OLD_X binds the original X only when X is one of the field names; otherwise the full
        // name is tried as a field.
        const int old = key.startsWith(QLatin1String("OLD_")) ? int(fields.indexOf(key.mid(4))) : -1;
        const int current = int(fields.indexOf(key));
        if (old >= 0)
            sources.push_back({old, true});
        else if (current >= 0)
            sources.push_back({current, kind == Kind::Delete});
        else
            throw DbError(QStringLiteral("Field '%1' not found").arg(name), sql);
    }
    const auto valuesOf = [&sources](const RowValues &row) {
        QVariantList values;
        values.reserve(qsizetype(sources.size()));
        for (const Source &source : sources)
            values << (source.original ? row.original : row.values)->value(source.field);
        return values;
    };
    // Each row's changes are counted apart (on the server once the runs have all been sent).
    std::vector<int> changed(rows.size(), 0);
    {
        // The batch is opened with the first row's values; each run() then binds a row and leaves
        // its count in changed[i].
        HisConnection::Batch batch(connection, sql, names, valuesOf(rows.front()));
        batch.expectRows(qint64(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            batch.run(valuesOf(rows[i]), &changed[i]);
        batch.changed();
    }
    // Every row has run before a zero count raises, and the error does not say which row it was.
    for (const int count : changed)
        if (count == 0)
            throw DbError(refusal(kind), sql);
}
