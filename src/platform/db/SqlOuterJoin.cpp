// The (+) outer joins of the hospital's dialect as LEFT JOINs.
//
// In a query block, a table whose columns carry (+) in a condition against another table of the
// block is outer-joined to that table: its rows are kept only where those conditions hold, and a
// row of NULLs stands in when none does. Every condition without (+) filters the joined rows, so
// it stays in WHERE. A (+) against constants or columns of an enclosing query only ("correlated")
// has nothing to preserve and is dropped.
#include "SqlRewrite.h"

#include <QHash>
#include <QSet>

namespace Sql {

namespace {

struct ColumnRef
{
    QString qualifier; // upper case; empty when the column is written alone
    bool marked = false;
};

bool isPseudoColumn(const QString &upper)
{
    return upper == QLatin1String("NULL") || upper == QLatin1String("SYSDATE") ||
           upper == QLatin1String("ROWNUM");
}

// The column references of a join condition. Raises DbError for what (+) cannot be used with.
void collectColumns(const Nodes &nodes, std::vector<ColumnRef> &refs)
{
    const size_t size = nodes.size();
    for (size_t i = 0; i < size; ++i) {
        const Node &n = nodes[i];
        if (n.isGroup()) {
            if (isQueryGroup(n))
                unsupported(QStringLiteral("(+) in a condition with a subquery"));
            collectColumns(n.children, refs);
            continue;
        }
        if (n.isWord(QLatin1String("OR")) || n.isWord(QLatin1String("IN")))
            unsupported(QStringLiteral("(+) in a condition with OR or IN"));
        if (n.is(TokenKind::OuterJoin))
            unsupported(QStringLiteral("(+) after something that is not a column"));
        if (!isName(n) ||
            (n.is(TokenKind::Word) && (isKeyword(n.token.upper) || isPseudoColumn(n.token.upper))))
            continue;
        // A name chain: [schema.]table.column or column; a function call is no column.
        size_t end = i + 1;
        while (end + 1 < size && nodes[end].is(TokenKind::Dot) && isName(nodes[end + 1]))
            end += 2;
        if (end < size && nodes[end].isParens()) {
            i = end - 1; // the arguments are visited next
            continue;
        }
        ColumnRef ref;
        if (end - i >= 3)
            ref.qualifier = nameId(nodes[end - 3]);
        ref.marked = end < size && nodes[end].is(TokenKind::OuterJoin);
        refs.push_back(ref);
        i = ref.marked ? end : end - 1;
    }
}

void removeMarkers(Nodes &nodes)
{
    for (auto it = nodes.begin(); it != nodes.end();) {
        if (it->is(TokenKind::OuterJoin)) {
            it = nodes.erase(it);
            continue;
        }
        if (it->isGroup())
            removeMarkers(it->children);
        ++it;
    }
}

// "(a.x = b.y(+) and ...)" written in parentheses counts as its conjuncts.
std::vector<Nodes> flattenConjuncts(std::vector<Nodes> where)
{
    std::vector<Nodes> out;
    for (Nodes &c : where) {
        if (c.size() == 1 && c.front().isParens() && !isQueryGroup(c.front()) &&
            containsAtLevel(c.front().children, TokenKind::OuterJoin)) {
            for (Nodes &inner : flattenConjuncts(splitConjuncts(std::move(c.front().children))))
                out.push_back(std::move(inner));
        } else {
            out.push_back(std::move(c));
        }
    }
    return out;
}

} // namespace

bool rewriteOuterJoins(std::vector<FromItem> &from, std::vector<Nodes> &where)
{
    QHash<QString, int> tableIndex;
    for (int k = 0; k < int(from.size()); ++k) {
        if (tableIndex.contains(from[k].id))
            unsupported(QStringLiteral("(+) in a query naming %1 twice").arg(from[k].id));
        if (!from[k].id.isEmpty())
            tableIndex.insert(from[k].id, k);
    }
    const int count = int(from.size());
    std::vector<QSet<int>> partners(count);
    std::vector<std::vector<Nodes>> conditions(count);

    where = flattenConjuncts(std::move(where));
    std::vector<Nodes> remaining;
    // Conditions whose (+) has nothing to join to, by table, to go back to WHERE.
    std::vector<std::pair<int, Nodes>> filters;
    for (Nodes &conjunct : where) {
        if (!containsAtLevel(conjunct, TokenKind::OuterJoin)) {
            remaining.push_back(std::move(conjunct));
            continue;
        }
        std::vector<ColumnRef> refs;
        collectColumns(conjunct, refs);
        int outer = -1;
        for (const ColumnRef &r : refs) {
            if (!r.marked)
                continue;
            int table = -1;
            if (r.qualifier.isEmpty() && count == 1)
                table = 0;
            else if (r.qualifier.isEmpty())
                unsupported(QStringLiteral("(+) on a column not qualified by its table"));
            else if (tableIndex.contains(r.qualifier))
                table = tableIndex.value(r.qualifier);
            else
                unsupported(QStringLiteral("(+) on %1, which is not in the FROM list").arg(r.qualifier));
            if (outer >= 0 && outer != table)
                unsupported(QStringLiteral("(+) on two tables in one condition"));
            outer = table;
        }
        QSet<int> joinedTo;
        for (const ColumnRef &r : refs) {
            if (r.marked)
                continue;
            if (r.qualifier.isEmpty()) {
                if (count > 1)
                    unsupported(
                        QStringLiteral("a column not qualified by its table in an outer-join condition"));
                continue; // the only table of the block: the (+) side itself
            }
            const auto it = tableIndex.constFind(r.qualifier);
            if (it != tableIndex.constEnd() && it.value() != outer)
                joinedTo.insert(it.value());
            // otherwise a column of an enclosing query: a constant here
        }
        removeMarkers(conjunct);
        partners[outer].unite(joinedTo);
        if (joinedTo.isEmpty())
            filters.push_back({outer, std::move(conjunct)});
        else
            conditions[outer].push_back(std::move(conjunct));
    }
    // A table outer-joined to nothing in this block: its conditions filter as written.
    for (auto &[table, conjunct] : filters) {
        if (partners[table].isEmpty())
            remaining.push_back(std::move(conjunct));
        else
            conditions[table].push_back(std::move(conjunct));
    }

    // Each outer-joined table right after the last table it joins to; the others as listed.
    std::vector<FromItem> ordered;
    std::vector<int> waiting;
    QSet<int> placed;
    bool sameOrder = true;
    for (int k = 0; k < count; ++k) {
        if (partners[k].isEmpty()) {
            ordered.push_back(std::move(from[k]));
            placed.insert(k);
        } else {
            waiting.push_back(k);
        }
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (ordered.empty() || !placed.contains(partners[*it])) {
                ++it;
                continue;
            }
            FromItem &item = from[*it];
            item.leftJoin = true;
            item.on = std::move(conditions[*it]);
            sameOrder = sameOrder && *it == k;
            placed.insert(*it);
            ordered.push_back(std::move(item));
            waiting.erase(it);
            it = waiting.begin(); // a table placed may free another
        }
    }
    if (!waiting.empty())
        unsupported(QStringLiteral("tables outer-joined to each other with (+)"));
    from = std::move(ordered);
    where = std::move(remaining);
    return sameOrder;
}

} // namespace Sql
