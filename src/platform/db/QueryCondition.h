#pragma once

#include "BoundStatement.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// One condition of a list's statement, as one window hands it to another (a report cell drilled
// into, the asset query's condition dialog): the column, how it compares, and its values, which
// are always bound. The column is a name of the statement's source ("DJLX00", "x.RZRQ00") or names
// joined by "||" ("RZRQ00||RZSJ00") or one name without its surrounding blanks ("trim(x.SBLBMC)");
// anything else is refused, so a condition can never carry SQL.
struct QueryCondition
{
    enum class Comparison {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Between,   // two values, both included
        In,        // one value or more
        NotIn,     // one value or more
        Like,      // the value is the pattern ("%" and "_")
        IsNull,    // no value
        IsNotNull, // no value
    };

    QString column;
    Comparison comparison = Comparison::Equal;
    QVariantList values;

    static QueryCondition equal(const QString &column, const QVariant &value);
    static QueryCondition compare(const QString &column, Comparison comparison, const QVariant &value);
    static QueryCondition between(const QString &column, const QVariant &from, const QVariant &to);
    static QueryCondition in(const QString &column, const QVariantList &values);
    static QueryCondition isNull(const QString &column, bool null = true);

    // Whether the column is a name, names joined by "||", or trim(name).
    static bool validColumn(const QString &column);
};

using QueryConditions = QList<QueryCondition>;

// Appends the conditions to the statement, each as " and <column> <comparison> <bound values>"
// (the values bound as :QC_1, :QC_2, ...). Raises DbError for a column that is no name or a
// condition with the wrong number of values.
void AppendConditions(BoundStatement &statement, const QueryConditions &conditions);
