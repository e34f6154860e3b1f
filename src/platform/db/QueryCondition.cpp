/*
 * Turns QueryCondition values into text appended to a BoundStatement. The factories build a
 * condition with the number of values its comparison takes, validColumn checks the column text
 * against a name pattern, and AppendConditions writes one " and ..." clause per condition, binding
 * every value under a fresh :QC_n name. The column is the only text copied into the SQL as given,
 * so it is checked first. A bad column or a wrong value count throws DbError before that condition
 * binds or adds anything, while earlier conditions stay appended.
 */
#include "QueryCondition.h"

#include "DbError.h"

#include <QRegularExpression>

namespace {

using Comparison = QueryCondition::Comparison;

// Gives the operator for the one-value comparisons, Equal through Like; any other comparison gets
// an empty text, and AppendConditions calls this only from its one-value branch.
QString operatorText(Comparison comparison)
{
    switch (comparison) {
    case Comparison::Equal:
        return QStringLiteral("=");
    case Comparison::NotEqual:
        return QStringLiteral("<>");
    case Comparison::Less:
        return QStringLiteral("<");
    case Comparison::LessOrEqual:
        return QStringLiteral("<=");
    case Comparison::Greater:
        return QStringLiteral(">");
    case Comparison::GreaterOrEqual:
        return QStringLiteral(">=");
    case Comparison::Like:
        return QStringLiteral("like");
    default:
        return QString();
    }
}

} // namespace

QueryCondition QueryCondition::equal(const QString &column, const QVariant &value)
{
    return {column, Comparison::Equal, {value}};
}

QueryCondition QueryCondition::compare(const QString &column, Comparison comparison, const QVariant &value)
{
    return {column, comparison, {value}};
}

QueryCondition QueryCondition::between(const QString &column, const QVariant &from, const QVariant &to)
{
    return {column, Comparison::Between, {from, to}};
}

QueryCondition QueryCondition::in(const QString &column, const QVariantList &values)
{
    return {column, Comparison::In, values};
}

// With null false this builds IsNotNull; either way the list of values is empty, as
// AppendConditions requires.
QueryCondition QueryCondition::isNull(const QString &column, bool null)
{
    return {column, null ? Comparison::IsNull : Comparison::IsNotNull, {}};
}

bool QueryCondition::validColumn(const QString &column)
{
    // A name with an optional "alias." prefix, then any number of further such names joined by
    // "||": "DJLX00", "x.RZRQ00" and "RZRQ00||RZSJ00" match, but text with blanks, quotes or
    // parentheses does not.
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?(\\|\\|[A-Za-z_][A-Za-z0-9_]*(\\.["
                       "A-Za-z_][A-Za-z0-9_]*)?)*$"));
    // trim(name): the column's value without surrounding blanks, as the condition dialog compares
    // category, asset, department and status names.
    static const QRegularExpression trimmed(
        QStringLiteral("^(?i:trim)\\([A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?\\)$"));
    // Both patterns are anchored, so the whole text must fit one of them: "trim(x.SBLBMC)" passes
    // by the second, while "trim(a)||b" fits neither.
    return name.match(column).hasMatch() || trimmed.match(column).hasMatch();
}

void AppendConditions(BoundStatement &statement, const QueryConditions &conditions)
{
    // Numbering starts at the first QC_n the statement has not bound yet, so a second call on a
    // statement that already holds QC_1 and QC_2 goes on at QC_3.
    int next = 1;
    while (statement.params.contains(QStringLiteral("QC_%1").arg(next)))
        ++next;
    // Binds one value under the next name and returns its ":QC_n" placeholder; next moves on by
    // one per value, so a between uses two numbers and an in-list uses one per element.
    auto bind = [&statement, &next](const QVariant &value) {
        const QString name = QStringLiteral("QC_%1").arg(next++);
        statement.bind(name, value);
        return QLatin1Char(':') + name;
    };
    for (const QueryCondition &c : conditions) {
        if (!QueryCondition::validColumn(c.column))
            throw DbError(QStringLiteral("a condition names no column: '%1'").arg(c.column));
        const qsizetype count = c.values.size();
        QString text;
        switch (c.comparison) {
        case Comparison::IsNull:
        case Comparison::IsNotNull:
            if (count != 0)
                throw DbError(QStringLiteral("a null test of %1 takes no value").arg(c.column));
            text = c.column + (c.comparison == Comparison::IsNull ? QStringLiteral(" is null")
                                                                  : QStringLiteral(" is not null"));
            break;
        case Comparison::Between: {
            if (count != 2)
                throw DbError(QStringLiteral("a range of %1 takes two values").arg(c.column));
            const QString from = bind(c.values.at(0));
            const QString to = bind(c.values.at(1));
            text = c.column + QStringLiteral(" between ") + from + QStringLiteral(" and ") + to;
            break;
        }
        case Comparison::In:
        case Comparison::NotIn: {
            if (count == 0)
                throw DbError(QStringLiteral("a list of %1 takes a value at least").arg(c.column));
            QStringList names;
            for (const QVariant &value : c.values)
                names << bind(value);
            // For example, in("X", {1, 2, 3}) with next at 1 gives "X in (:QC_1,:QC_2,:QC_3)".
            text = c.column +
                   (c.comparison == Comparison::In ? QStringLiteral(" in (") : QStringLiteral(" not in (")) +
                   names.join(QLatin1Char(',')) + QLatin1Char(')');
            break;
        }
        // Equal through Like take exactly one value: compare("DJLX00", Greater, 5) with next at 1
        // gives "DJLX00 > :QC_1".
        default: {
            if (count != 1)
                throw DbError(QStringLiteral("a comparison of %1 takes one value").arg(c.column));
            const QString value = bind(c.values.at(0));
            text = c.column + QLatin1Char(' ') + operatorText(c.comparison) + QLatin1Char(' ') + value;
        }
        }
        // Each clause opens with " and ", so the statement text before it needs a where clause for
        // it to follow; the trailing blank keeps the next appended text apart.
        statement.add(QStringLiteral(" and ") + text + QLatin1Char(' '));
    }
}
