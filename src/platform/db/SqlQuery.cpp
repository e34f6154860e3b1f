// Query-level rewrites of the statement translator: query blocks, ROWNUM, NULL ordering.
#include "SqlRewrite.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

namespace Sql {

namespace {

struct Block
{
    Nodes quantifier; // DISTINCT or ALL, when written
    Nodes selectList;
    Nodes fromClause; // as written, until split into `from`
    bool hasFrom = false;
    std::vector<FromItem> from;
    std::vector<Nodes> where; // conjuncts
    Nodes groupBy;
    Nodes having;
    Nodes orderBy;
    Nodes limit;
};

bool isStar(const Nodes &selectList)
{
    return selectList.size() == 1 && selectList.front().isOperator(QLatin1String("*"));
}

Block parseBlock(Nodes nodes)
{
    enum class Clause { Select, From, Where, GroupBy, Having, OrderBy, Limit };
    Block b;
    Nodes where;
    Clause clause = Clause::Select;
    const size_t size = nodes.size();
    for (size_t i = 1; i < size; ++i) { // nodes[0] is SELECT
        Node &n = nodes[i];
        const bool byFollows = i + 1 < size && nodes[i + 1].isWord(QLatin1String("BY"));
        if (n.isWord(QLatin1String("FROM"))) {
            clause = Clause::From;
            b.hasFrom = true;
            continue;
        }
        if (n.isWord(QLatin1String("WHERE"))) {
            clause = Clause::Where;
            continue;
        }
        if (n.isWord(QLatin1String("HAVING"))) {
            clause = Clause::Having;
            continue;
        }
        if (n.isWord(QLatin1String("LIMIT"))) { // the engine's own, kept as written
            clause = Clause::Limit;
            continue;
        }
        if ((n.isWord(QLatin1String("GROUP")) || n.isWord(QLatin1String("ORDER"))) && byFollows) {
            clause = n.isWord(QLatin1String("GROUP")) ? Clause::GroupBy : Clause::OrderBy;
            ++i;
            continue;
        }
        switch (clause) {
        case Clause::Select:
            b.selectList.push_back(std::move(n));
            break;
        case Clause::From:
            b.fromClause.push_back(std::move(n));
            break;
        case Clause::Where:
            where.push_back(std::move(n));
            break;
        case Clause::GroupBy:
            b.groupBy.push_back(std::move(n));
            break;
        case Clause::Having:
            b.having.push_back(std::move(n));
            break;
        case Clause::OrderBy:
            b.orderBy.push_back(std::move(n));
            break;
        case Clause::Limit:
            b.limit.push_back(std::move(n));
            break;
        }
    }
    if (!b.selectList.empty()) {
        Node &first = b.selectList.front();
        if (first.isWord(QLatin1String("DISTINCT")) || first.isWord(QLatin1String("UNIQUE")) ||
            first.isWord(QLatin1String("ALL"))) {
            b.quantifier.push_back(first.isWord(QLatin1String("ALL")) ? first
                                                                      : word(QStringLiteral("DISTINCT")));
            b.selectList.erase(b.selectList.begin());
        }
    }
    if (!where.empty())
        b.where = splitConjuncts(std::move(where));
    return b;
}

// --- FROM ---

// A name for a derived table that the statement leaves unnamed (the server wants one).
Node derivedAlias()
{
    return word(QStringLiteral("ora_d%1").arg(++translationState().derivedTables));
}

// Select-list aliases written without AS: the server takes a keyword (YEAR, MONTH, ...) as an
// alias only after AS.
void aliasesWithAs(Nodes &selectList)
{
    std::vector<Nodes> items = splitCommas(std::move(selectList));
    for (Nodes &item : items) {
        const size_t n = item.size();
        if (n < 2 || !isName(item[n - 1]) || item[n - 2].is(TokenKind::Dot) ||
            item[n - 2].isWord(QLatin1String("AS")) || item[n - 2].is(TokenKind::Operator))
            continue;
        if (item[n - 1].is(TokenKind::Word) && isKeyword(item[n - 1].token.upper))
            continue;
        item.insert(item.end() - 1, word(QStringLiteral("AS")));
    }
    selectList = joinWith(std::move(items), comma());
}

FromItem parseFromItem(Nodes part)
{
    FromItem item;
    size_t aliasAt = 1;
    if (!part.empty() && isQueryGroup(part.front())) {
        item.derived = true;
        item.info = rewriteQuery(part.front().children);
    } else {
        rewriteTableRef(part);
        if (part.empty() || !isName(part.front()))
            unsupported(QStringLiteral("the FROM item \"%1\"").arg(render(part)));
        item.id = nameId(part.front());
    }
    if (aliasAt < part.size() && part[aliasAt].isWord(QLatin1String("AS")))
        ++aliasAt;
    if (aliasAt < part.size()) {
        if (aliasAt + 1 != part.size() || !isName(part[aliasAt]) || isKeyword(part[aliasAt].token.upper))
            unsupported(QStringLiteral("the FROM item \"%1\"").arg(render(part)));
        item.id = nameId(part[aliasAt]);
    } else if (item.derived && forServer()) {
        part.push_back(derivedAlias()); // the server wants every derived table named
    }
    item.nodes = std::move(part);
    return item;
}

bool startsJoin(const Node &n)
{
    static const QLatin1StringView words[] = {QLatin1StringView("JOIN"),   QLatin1StringView("INNER"),
                                              QLatin1StringView("LEFT"),   QLatin1StringView("RIGHT"),
                                              QLatin1StringView("FULL"),   QLatin1StringView("CROSS"),
                                              QLatin1StringView("NATURAL")};
    for (const QLatin1StringView w : words)
        if (n.isWord(w))
            return true;
    return false;
}

// The words of a join written out, from `at` on: [NATURAL] [INNER | LEFT|RIGHT|FULL [OUTER]] JOIN
// or CROSS JOIN. Moves `at` past them; gives the join as the engines take it (OUTER left out).
Nodes readJoin(const Nodes &clause, size_t &at, bool *needsCondition)
{
    const auto wordAt = [&](size_t k, const char *w) {
        return k < clause.size() && clause[k].isWord(QLatin1String(w));
    };
    const size_t begin = at;
    Nodes join;
    bool natural = false;
    if (wordAt(at, "NATURAL")) {
        natural = true;
        join.push_back(word(QStringLiteral("NATURAL")));
        ++at;
    }
    bool cross = false;
    if (wordAt(at, "CROSS") && !natural) {
        cross = true;
        join.push_back(word(QStringLiteral("CROSS")));
        ++at;
    } else if (wordAt(at, "INNER")) {
        join.push_back(word(QStringLiteral("INNER")));
        ++at;
    } else if (wordAt(at, "LEFT") || wordAt(at, "RIGHT") || wordAt(at, "FULL")) {
        join.push_back(word(clause[at].token.upper));
        ++at;
        if (wordAt(at, "OUTER"))
            ++at;
    }
    if (!wordAt(at, "JOIN")) {
        const size_t end = std::min(at + 1, clause.size());
        unsupported(QStringLiteral("the join \"%1\"")
                        .arg(render(Nodes(clause.begin() + begin, clause.begin() + end)).trimmed()));
    }
    join.push_back(word(QStringLiteral("JOIN")));
    ++at;
    *needsCondition = !natural && !cross;
    return join;
}

// The FROM clause: items separated by commas or by joins written out, each join with its ON
// condition or USING columns. A join in parentheses is not taken apart.
void parseFrom(Block &b)
{
    const Nodes clause = std::move(b.fromClause);
    b.fromClause.clear();
    const size_t size = clause.size();
    const auto endsItem = [](const Node &n) {
        return n.is(TokenKind::Comma) || startsJoin(n) || n.isWord(QLatin1String("ON")) ||
               n.isWord(QLatin1String("USING"));
    };
    size_t at = 0;
    Nodes join;
    bool needsCondition = false;
    while (true) {
        const size_t begin = at;
        while (at < size && !endsItem(clause[at]))
            ++at;
        Nodes part(clause.begin() + begin, clause.begin() + at);
        if (part.size() == 1 && part.front().isParens() && !isQueryGroup(part.front()) &&
            containsWordAtLevel(part.front().children, QLatin1String("JOIN")))
            unsupported(QStringLiteral("a join in parentheses in the FROM clause"));
        if (!part.empty())
            part.front().token.spaceBefore = true;
        FromItem item = parseFromItem(std::move(part));
        item.join = std::move(join);
        join.clear();
        if (at < size && clause[at].isWord(QLatin1String("ON"))) {
            if (!needsCondition)
                unsupported(QStringLiteral("ON after a comma, CROSS JOIN or NATURAL JOIN"));
            const size_t from = ++at;
            while (at < size && !clause[at].is(TokenKind::Comma) && !startsJoin(clause[at]) &&
                   !clause[at].isWord(QLatin1String("ON")) && !clause[at].isWord(QLatin1String("USING")))
                ++at;
            if (at == from)
                unsupported(QStringLiteral("ON without a condition"));
            item.on = splitConjuncts(Nodes(clause.begin() + from, clause.begin() + at));
        } else if (at < size && clause[at].isWord(QLatin1String("USING"))) {
            if (!needsCondition)
                unsupported(QStringLiteral("USING after a comma, CROSS JOIN or NATURAL JOIN"));
            ++at;
            bool names = at < size && clause[at].isParens() && !clause[at].children.empty();
            if (names) {
                for (const Nodes &column : splitCommas(clause[at].children))
                    names = names && column.size() == 1 && isName(column.front()) &&
                            !(column.front().is(TokenKind::Word) && isKeyword(column.front().token.upper));
            }
            if (!names)
                unsupported(QStringLiteral("USING without a list of columns"));
            Node columns = clause[at++];
            rewriteExpression(columns.children);
            item.usingColumns = {columns};
        } else if (needsCondition) {
            unsupported(QStringLiteral("JOIN without ON or USING"));
        }
        b.from.push_back(std::move(item));
        if (at >= size)
            break;
        if (clause[at].is(TokenKind::Comma)) {
            ++at;
            needsCondition = false;
            continue;
        }
        if (!startsJoin(clause[at]))
            unsupported(QStringLiteral("\"%1\" in the FROM clause").arg(clause[at].token.text));
        join = readJoin(clause, at, &needsCondition);
    }
}

bool hasJoinsWrittenOut(const Block &b)
{
    return std::any_of(b.from.begin(), b.from.end(), [](const FromItem &f) { return !f.join.empty(); });
}

Nodes fromNodes(Block &b)
{
    // The server binds a comma more loosely than JOIN: in "a, b LEFT JOIN c ON c.k = a.k" the ON
    // cannot see a. Where (+) joins became LEFT JOINs, the tables before and between them are
    // CROSS JOINed there, which binds left to right as the embedded engine reads the commas.
    // (Joins written out by the statement keep its commas: there the ON sees what it sees on the
    // hospital's database.)
    const bool crossJoins = forServer() && std::any_of(b.from.begin(), b.from.end(),
                                                       [](const FromItem &f) { return f.leftJoin; });
    Nodes out;
    for (size_t i = 0; i < b.from.size(); ++i) {
        FromItem &item = b.from[i];
        if (item.leftJoin)
            append(out, {word(QStringLiteral("LEFT")), word(QStringLiteral("JOIN"))});
        else if (!item.join.empty())
            append(out, std::move(item.join));
        else if (i > 0 && crossJoins)
            append(out, {word(QStringLiteral("CROSS")), word(QStringLiteral("JOIN"))});
        else if (i > 0)
            out.push_back(comma());
        append(out, std::move(item.nodes));
        if (!item.on.empty()) {
            out.push_back(word(QStringLiteral("ON")));
            append(out, joinWith(std::move(item.on), word(QStringLiteral("AND"))));
        }
        if (!item.usingColumns.empty()) {
            out.push_back(word(QStringLiteral("USING")));
            append(out, std::move(item.usingColumns));
        }
    }
    return out;
}

// The block as nodes; takes its parts.
Nodes renderBlock(Block &b)
{
    Nodes out{word(QStringLiteral("SELECT"))};
    append(out, std::move(b.quantifier));
    append(out, std::move(b.selectList));
    if (b.hasFrom) {
        out.push_back(word(QStringLiteral("FROM")));
        append(out, fromNodes(b));
    }
    if (!b.where.empty()) {
        out.push_back(word(QStringLiteral("WHERE")));
        append(out, joinWith(std::move(b.where), word(QStringLiteral("AND"))));
    }
    if (!b.groupBy.empty()) {
        append(out, {word(QStringLiteral("GROUP")), word(QStringLiteral("BY"))});
        append(out, std::move(b.groupBy));
    }
    if (!b.having.empty()) {
        out.push_back(word(QStringLiteral("HAVING")));
        append(out, std::move(b.having));
    }
    if (!b.orderBy.empty()) {
        append(out, {word(QStringLiteral("ORDER")), word(QStringLiteral("BY"))});
        append(out, std::move(b.orderBy));
    }
    if (!b.limit.empty()) {
        out.push_back(word(QStringLiteral("LIMIT")));
        append(out, std::move(b.limit));
    }
    return out;
}

} // namespace

// --- NULL ordering: the hospital database sorts NULLs last ascending and first descending ---

void addNullOrdering(Nodes &orderBy)
{
    std::vector<Nodes> terms = splitCommas(std::move(orderBy));
    for (Nodes &term : terms) {
        const size_t n = term.size();
        if (n >= 2 && term[n - 2].isWord(QLatin1String("NULLS")))
            continue;
        const bool descending = n > 0 && term.back().isWord(QLatin1String("DESC"));
        term.push_back(word(QStringLiteral("NULLS")));
        term.push_back(word(descending ? QStringLiteral("FIRST") : QStringLiteral("LAST")));
    }
    orderBy = joinWith(std::move(terms), comma());
}

namespace {

// --- ROWNUM ---

bool hasAggregate(const Nodes &nodes)
{
    static const QSet<QString> aggregates{QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                          QStringLiteral("AVG"), QStringLiteral("MIN"),
                                          QStringLiteral("MAX")};
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        if (n.is(TokenKind::Word) && aggregates.contains(n.token.upper) && i + 1 < nodes.size() &&
            nodes[i + 1].isParens())
            return true;
        if (n.isGroup() && !isQueryGroup(n) && hasAggregate(n.children))
            return true;
    }
    return false;
}

QString mirrored(const QString &o)
{
    if (o == QLatin1String("<"))
        return QStringLiteral(">");
    if (o == QLatin1String(">"))
        return QStringLiteral("<");
    if (o == QLatin1String("<="))
        return QStringLiteral(">=");
    if (o == QLatin1String(">="))
        return QStringLiteral("<=");
    return o;
}

// "ROWNUM <op> value" (either way round) as the number of rows it lets through. Returns false
// when the conjunct is something else; raises DbError for a ROWNUM test that is no row limit.
bool rownumLimit(const Nodes &conjunct, Nodes *limit)
{
    const Nodes *c = &conjunct;
    while (c->size() == 1 && c->front().isParens() && !isQueryGroup(c->front()))
        c = &c->front().children;
    if (c->size() != 3 || !(*c)[1].is(TokenKind::Operator))
        return false;
    const bool left = (*c)[0].isWord(QLatin1String("ROWNUM"));
    if (!left && !(*c)[2].isWord(QLatin1String("ROWNUM")))
        return false;
    const QString o = left ? (*c)[1].token.text : mirrored((*c)[1].token.text);
    const Node &value = left ? (*c)[2] : (*c)[0];
    const QString shown = QStringLiteral("ROWNUM %1 %2").arg(o, value.token.text);
    if (value.is(TokenKind::Number)) {
        const double v = value.token.text.toDouble();
        double rows = -1;
        if (o == QLatin1String("="))
            rows = v == 1 ? 1 : 0; // ROWNUM = 2 is never true
        else if (o == QLatin1String("<="))
            rows = std::floor(v);
        else if (o == QLatin1String("<"))
            rows = std::ceil(v) - 1;
        else
            unsupported(shown);
        *limit = {number(QString::number(qint64(std::max(rows, 0.0))))};
        return true;
    }
    if (value.is(TokenKind::Param) && o == QLatin1String("<=")) {
        // MAX(CAST(COALESCE(:n,0) AS INTEGER),0): a NULL or negative bound lets no row through.
        const auto call = [](const char *function, Nodes args) {
            args.front().token.spaceBefore = false;
            return Nodes{word(QString::fromLatin1(function)), parens(std::move(args))};
        };
        Nodes castArgs = call("COALESCE", {value, comma(), number(QStringLiteral("0"))});
        append(castArgs, {word(QStringLiteral("AS")), word(QStringLiteral("INTEGER"))});
        Nodes maxArgs = call("CAST", std::move(castArgs));
        append(maxArgs, {comma(), number(QStringLiteral("0"))});
        *limit = call(forServer() ? "GREATEST" : "MAX", std::move(maxArgs));
        return true;
    }
    unsupported(shown);
}

} // namespace

Nodes extractRownumLimit(std::vector<Nodes> &where)
{
    Nodes limit;
    for (auto it = where.begin(); it != where.end();) {
        Nodes found;
        if (!rownumLimit(*it, &found)) {
            ++it;
            continue;
        }
        if (!limit.empty())
            unsupported(QStringLiteral("more than one ROWNUM condition in a query block"));
        limit = std::move(found);
        it = where.erase(it);
    }
    return limit;
}

namespace {

void replaceRownum(Nodes &nodes, const Nodes &replacement)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.isWord(QLatin1String("ROWNUM")) && !(i > 0 && nodes[i - 1].is(TokenKind::Dot))) {
            Nodes r = replacement;
            r.front().token.spaceBefore = n.token.spaceBefore;
            nodes.erase(nodes.begin() + i);
            nodes.insert(nodes.begin() + i, r.begin(), r.end());
            i += r.size() - 1;
        } else if (n.isGroup() && !isQueryGroup(n)) {
            replaceRownum(n.children, replacement);
        }
    }
}

// The order in which ROWNUM numbers the rows of a single derived table with ORDER BY, as a window
// order over its columns; empty when that order cannot be named in the outer block.
Nodes derivedTableOrder(const Block &b)
{
    if (b.from.size() != 1 || !b.from.front().derived)
        return {};
    const QueryInfo &inner = b.from.front().info;
    if (inner.orderBy.empty() || (!inner.selectStar && inner.selectList.empty()))
        return {};
    QSet<QString> columns;
    if (!inner.selectStar) {
        for (const Nodes &item : splitCommas(inner.selectList))
            if (!item.empty() && isName(item.back()))
                columns.insert(nameId(item.back()));
    }
    std::vector<Nodes> terms;
    for (Nodes term : splitCommas(inner.orderBy)) {
        // A column ordered as a text on the server: its name, ordered so in the window too.
        const bool textOrdered = forServer() && term.size() >= 2 &&
                                 term.front().isWord(QLatin1String("ORA_GBK")) && term[1].isParens() &&
                                 !term[1].children.empty();
        if (textOrdered) {
            Nodes inside = term[1].children;
            inside.front().token.spaceBefore = true;
            term.erase(term.begin(), term.begin() + 2);
            term.insert(term.begin(), inside.begin(), inside.end());
        }
        size_t nameEnd = 1;
        while (nameEnd + 1 < term.size() && term[nameEnd].is(TokenKind::Dot) && isName(term[nameEnd + 1]))
            nameEnd += 2;
        if (term.empty() || !isName(term.front()) || isKeyword(term.front().token.upper))
            return {};
        for (size_t k = nameEnd; k < term.size(); ++k) {
            const QString &u = term[k].token.upper;
            if (!term[k].is(TokenKind::Word) ||
                !(u == QLatin1String("ASC") || u == QLatin1String("DESC") || u == QLatin1String("NULLS") ||
                  u == QLatin1String("FIRST") || u == QLatin1String("LAST")))
                return {};
        }
        const Node column = term[nameEnd - 1];
        if (!inner.selectStar && !columns.contains(nameId(column)))
            return {};
        term.erase(term.begin(), term.begin() + nameEnd);
        if (textOrdered) {
            Node name = column;
            name.token.spaceBefore = false;
            const Nodes ordered = inTextOrder({name});
            term.insert(term.begin(), ordered.begin(), ordered.end());
        } else {
            term.insert(term.begin(), column);
        }
        terms.push_back(std::move(term));
    }
    Nodes order{word(QStringLiteral("ORDER")), word(QStringLiteral("BY"))};
    append(order, joinWith(terms, comma()));
    order.front().token.spaceBefore = false;
    return order;
}

Nodes rowNumber(Nodes windowOrder)
{
    return {word(QStringLiteral("row_number")), parens({}), word(QStringLiteral("OVER")),
            parens(std::move(windowOrder))};
}

Nodes applyLimit(Block &b, Nodes limit, bool inCompound, QueryInfo &info)
{
    const bool single = b.from.size() == 1;
    // Select * from (<ordered query>) where Rownum<=N: the query itself, limited.
    if (!inCompound && isStar(b.selectList) && b.quantifier.empty() && single && b.from.front().derived &&
        !b.from.front().info.hasLimit && b.where.empty() && b.groupBy.empty() && b.having.empty() &&
        b.orderBy.empty()) {
        Nodes query = std::move(b.from.front().nodes.front().children);
        query.push_back(word(QStringLiteral("LIMIT")));
        append(query, std::move(limit));
        info = b.from.front().info;
        info.hasLimit = true;
        return query;
    }
    // ROWNUM counts rows before grouping, DISTINCT and aggregates: limit the source rows.
    if (!b.quantifier.empty() || !b.groupBy.empty() || !b.having.empty() || hasAggregate(b.selectList)) {
        if (!single)
            unsupported(QStringLiteral("ROWNUM with DISTINCT, GROUP BY or aggregates over several tables"));
        FromItem &source = b.from.front();
        Nodes inner{word(QStringLiteral("SELECT")), op(QStringLiteral("*")), word(QStringLiteral("FROM"))};
        append(inner, source.nodes);
        if (!b.where.empty()) {
            inner.push_back(word(QStringLiteral("WHERE")));
            append(inner, joinWith(std::move(b.where), word(QStringLiteral("AND"))));
        }
        inner.push_back(word(QStringLiteral("LIMIT")));
        append(inner, std::move(limit));
        inner.front().token.spaceBefore = false;
        const bool hasId = !source.id.isEmpty();
        Node idNode = source.nodes.back(); // the alias, or the table name
        source.nodes = {parens(std::move(inner))};
        source.nodes.front().token.spaceBefore = true;
        if (hasId) {
            idNode.token.spaceBefore = true;
            source.nodes.push_back(idNode);
        } else if (forServer()) {
            source.nodes.push_back(derivedAlias());
        }
        b.where.clear();
        return renderBlock(b);
    }
    b.limit = std::move(limit);
    if (inCompound) {
        // A member of UNION ALL takes no LIMIT of its own: select from it as a derived table.
        Nodes inner = renderBlock(b);
        inner.front().token.spaceBefore = false;
        Nodes wrapper{word(QStringLiteral("SELECT")), op(QStringLiteral("*")), word(QStringLiteral("FROM")),
                      parens(std::move(inner))};
        if (forServer())
            wrapper.push_back(derivedAlias());
        return wrapper;
    }
    info.hasLimit = true;
    return renderBlock(b);
}

// "SELECT *" over tables that a LEFT JOIN put in another order: their columns as listed.
void expandStar(Nodes &selectList, const QStringList &listed)
{
    std::vector<Nodes> items = splitCommas(selectList);
    bool expanded = false;
    for (Nodes &item : items) {
        if (!isStar(item))
            continue;
        Nodes columns;
        for (const QString &id : listed) {
            if (id.isEmpty())
                unsupported(QStringLiteral("SELECT * over a derived table without alias and (+)"));
            if (!columns.empty())
                columns.push_back(comma());
            Node star = op(QStringLiteral("*"));
            star.token.spaceBefore = false;
            append(columns, {quotedName(id), dot(), star});
        }
        item = std::move(columns);
        expanded = true;
    }
    if (expanded)
        selectList = joinWith(std::move(items), comma());
}

bool anyOuterJoinMarker(const std::vector<Nodes> &conjuncts)
{
    for (const Nodes &c : conjuncts)
        if (containsAtLevel(c, TokenKind::OuterJoin))
            return true;
    return false;
}

// The block's tables for its comparisons with numbers: (id, table name; empty for a derived table).
QList<QPair<QString, QString>> blockTables(const Block &b)
{
    QList<QPair<QString, QString>> tables;
    const QSet<QString> &withNames = translationState().withNames;
    for (const FromItem &item : b.from) {
        const QString table = item.derived || item.nodes.empty() ? QString() : nameId(item.nodes.front());
        tables.append({item.id, withNames.contains(table) ? QString() : table});
    }
    return tables;
}

// The columns a FROM item gives: a derived table's or a WITH query's as its select list gives
// them, DUAL's one, a table's unknown.
ColumnSource fromItemColumns(const FromItem &item)
{
    if (item.derived)
        return {item.id, item.info.columns};
    const QString table = item.nodes.empty() ? QString() : nameId(item.nodes.front());
    const QHash<QString, QueryColumns> &withColumns = translationState().withColumns;
    if (const auto it = withColumns.constFind(table); it != withColumns.constEnd())
        return {item.id, it.value()};
    if (table == QLatin1String("DUAL"))
        return {item.id, QueryColumns{{{QStringLiteral("DUMMY")}}, true}};
    return {item.id, QueryColumns{{}, false}};
}

// --- column headers ---

// The hospital database names a select-list item without alias by its text: in upper case, without
// blanks ("COUNT(*)", "NVL(NAME,'-')"), a column by its own name. The engines name such an item in
// their own ways (by the translated text, by the function, "?column?"), so the translation names it
// as the hospital database does. The server keeps names of at most 63 bytes: a longer header is cut
// there on both engines.
struct ColumnHeader
{
    QString text;           // empty: the item has an alias, or is "*"
    bool reference = false; // a column: the engines name it alike while it stays one
};

bool isReferenceShape(const Nodes &item)
{
    const size_t n = item.size();
    if (n != 1 && n != 3 && n != 5)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (i % 2 == 0 ? !isName(item[i]) : !item[i].is(TokenKind::Dot))
            return false;
    }
    return !item.back().isWord(QLatin1String("NULL"));
}

bool hasAlias(const Nodes &item)
{
    const size_t n = item.size();
    return n >= 2 && isName(item[n - 1]) && !item[n - 2].is(TokenKind::Dot) &&
           !item[n - 2].is(TokenKind::Operator) &&
           !(item[n - 1].is(TokenKind::Word) && isKeyword(item[n - 1].token.upper));
}

QString headerText(const Nodes &item)
{
    QString text = render(item);
    text.removeIf([](QChar c) { return c.isSpace(); });
    text = text.toUpper();
    constexpr int kMaxNameBytes = 63;
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= kMaxNameBytes)
        return text;
    qsizetype cut = kMaxNameBytes;
    while (cut > 0 && (uchar(utf8.at(cut)) & 0xC0) == 0x80)
        --cut; // not inside a character
    return QString::fromUtf8(utf8.left(cut));
}

std::vector<ColumnHeader> columnHeaders(const Nodes &selectList)
{
    std::vector<ColumnHeader> headers;
    for (const Nodes &item : splitCommas(selectList)) {
        ColumnHeader header;
        const bool star =
            !item.empty() && item.back().isOperator(QLatin1String("*")) &&
            (item.size() == 1 || (item.size() >= 2 && item[item.size() - 2].is(TokenKind::Dot)));
        if (!item.empty() && !star && !hasAlias(item)) {
            header.reference = isReferenceShape(item);
            header.text = header.reference ? nameId(item.back()) : headerText(item);
        }
        headers.push_back(std::move(header));
    }
    return headers;
}

// Gives the translated items without alias the headers their text gave them before translation.
void nameUnnamedColumns(Nodes &selectList, const std::vector<ColumnHeader> &headers, QueryColumns &columns)
{
    std::vector<Nodes> items = splitCommas(std::move(selectList));
    if (items.size() != headers.size()) {
        selectList = joinWith(std::move(items), comma());
        return;
    }
    const bool namesInPlace = columns.known.size() == items.size();
    for (size_t k = 0; k < items.size(); ++k) {
        const ColumnHeader &header = headers[k];
        Nodes &item = items[k];
        if (header.text.isEmpty() || item.empty() || hasAlias(item))
            continue;
        if (header.reference && isReferenceShape(item) && nameId(item.back()) == header.text)
            continue;
        item.push_back(word(QStringLiteral("AS")));
        item.push_back(quotedName(header.text));
        if (namesInPlace)
            columns.known[k].name = header.text;
    }
    selectList = joinWith(std::move(items), comma());
}

// The columns of a translated select list, with the FROM items' columns in the innermost scope.
QueryColumns selectListColumns(const Nodes &list)
{
    QueryColumns columns;
    const std::vector<ColumnSource> &sources = translationState().scopes.back();
    const auto addAll = [&columns](const QueryColumns &from) {
        columns.known.insert(columns.known.end(), from.known.begin(), from.known.end());
        columns.complete = columns.complete && from.complete;
    };
    const int size = int(list.size());
    int b = 0;
    while (b < size) {
        int e = b;
        while (e < size && !list[e].is(TokenKind::Comma))
            ++e;
        const int n = e - b;
        if (n == 0) {
            b = e + 1;
            continue;
        }
        const Node &last = list[e - 1];
        if (n == 1 && last.isOperator(QLatin1String("*"))) {
            for (const ColumnSource &source : sources)
                addAll(source.columns);
        } else if (n == 3 && isName(list[b]) && list[b + 1].is(TokenKind::Dot) &&
                   last.isOperator(QLatin1String("*"))) {
            const QString id = nameId(list[b]);
            const auto source = std::find_if(sources.begin(), sources.end(),
                                             [&id](const ColumnSource &s) { return s.id == id; });
            if (source != sources.end())
                addAll(source->columns);
            else
                columns.complete = false;
        } else {
            OutputColumn column;
            int end = e;
            if (n >= 2 && isName(last) && !list[e - 2].is(TokenKind::Dot) &&
                !list[e - 2].is(TokenKind::Operator) &&
                !(last.is(TokenKind::Word) && isKeyword(last.token.upper))) {
                column.name = nameId(last); // its alias
                end = list[e - 2].isWord(QLatin1String("AS")) ? e - 2 : e - 1;
            } else if (isName(last) && (n == 1 || list[e - 2].is(TokenKind::Dot)) &&
                       !last.isWord(QLatin1String("NULL"))) {
                column.name = nameId(last); // a column under its own name
            }
            column.kind = expressionKind(list, b, end);
            column.null = end == b + 1 && list[b].isWord(QLatin1String("NULL"));
            column.computed = isComputedValue(list, b, end);
            columns.known.push_back(std::move(column));
        }
        b = e + 1;
    }
    return columns;
}

// The value of a select-list item and its alias ("AS name", "name" or nothing), apart.
std::pair<Nodes, Nodes> valueAndAlias(Nodes item)
{
    size_t valueEnd = item.size();
    if (hasAlias(item)) {
        --valueEnd;
        if (valueEnd > 0 && item[valueEnd - 1].isWord(QLatin1String("AS")))
            --valueEnd;
    }
    Nodes alias(std::make_move_iterator(item.begin() + qsizetype(valueEnd)),
                std::make_move_iterator(item.end()));
    item.erase(item.begin() + qsizetype(valueEnd), item.end());
    return {std::move(item), std::move(alias)};
}

// The select list of a query that gives an INSERT its rows: each value it computes is written
// through guardedValue, its alias kept.
void guardSelectedValues(Nodes &selectList)
{
    std::vector<Nodes> items = splitCommas(std::move(selectList));
    for (Nodes &item : items) {
        if (item.empty() || item.back().isOperator(QLatin1String("*")))
            continue;
        auto [value, alias] = valueAndAlias(std::move(item));
        item = guardedValue(std::move(value));
        append(item, std::move(alias));
    }
    selectList = joinWith(std::move(items), comma());
}

// On the server, ORDER BY terms in the order of texts: a select list's alias or position is
// replaced by its value (the server reads a name inside a call as a column of the FROM items),
// unless `asGroups` (the terms are the block's GROUP BY). A DISTINCT block, whose ORDER BY may only
// name what it selects, groups by what it selects instead.
void serverOrderInTextOrder(Block &b, bool asGroups)
{
    std::vector<Nodes> items = splitCommas(b.selectList);
    QHash<QString, Nodes> byAlias;
    std::vector<Nodes> values;
    bool star = false;
    for (const Nodes &item : items) {
        star = star || item.empty() || item.back().isOperator(QLatin1String("*"));
        auto [value, alias] = valueAndAlias(item);
        if (!alias.empty())
            byAlias.insert(nameId(alias.back()), value);
        values.push_back(std::move(value));
    }
    std::vector<Nodes> terms = splitCommas(std::move(b.orderBy));
    bool changed = false;
    for (Nodes &term : terms) {
        const size_t end = orderValueEnd(term);
        Nodes value(term.begin(), term.begin() + qsizetype(end));
        if (!asGroups && value.size() == 1 && value.front().is(TokenKind::Number) && !star) {
            const int position = value.front().token.text.toInt();
            if (position >= 1 && position <= int(values.size()))
                value = values[size_t(position - 1)];
        } else if (!asGroups && value.size() == 1 && isName(value.front()) &&
                   byAlias.contains(nameId(value.front()))) {
            value = byAlias.value(nameId(value.front()));
        }
        const Nodes ordered = inTextOrder(value);
        if (render(ordered) == render(value))
            continue; // a number: as written
        const bool space = term.front().token.spaceBefore;
        term.erase(term.begin(), term.begin() + qsizetype(end));
        term.insert(term.begin(), ordered.begin(), ordered.end());
        term.front().token.spaceBefore = space;
        changed = true;
    }
    b.orderBy = joinWith(std::move(terms), comma());
    if (changed && !b.quantifier.empty() && b.quantifier.front().isWord(QLatin1String("DISTINCT")) &&
        b.groupBy.empty() && b.having.empty() && !star && !hasAggregate(b.selectList)) {
        b.quantifier.clear();
        std::vector<Nodes> positions;
        for (size_t k = 1; k <= values.size(); ++k)
            positions.push_back({number(QString::number(k))});
        b.groupBy = joinWith(std::move(positions), comma());
    }
}

// A query block; `inserted`: its rows go into a table (INSERT ... SELECT); `outermost`: its rows
// are the statement's.
Nodes rewriteBlock(Block &b, bool inCompound, QueryInfo &info, bool inserted = false, bool outermost = false)
{
    const size_t firstComparison = translationState().comparisons.size();
    info.selectStar = isStar(b.selectList);
    parseFrom(b);
    if (anyOuterJoinMarker(b.where)) {
        // As on the hospital's database: the old outer join and joins written out do not mix.
        if (hasJoinsWrittenOut(b))
            unsupported(QStringLiteral("(+) in a query block with joins written out (JOIN ... ON)"));
        QStringList listed;
        for (const FromItem &item : b.from)
            listed << item.id;
        if (!rewriteOuterJoins(b.from, b.where))
            expandStar(b.selectList, listed);
    }
    const std::vector<ColumnHeader> headers = columnHeaders(b.selectList);
    Nodes limit = extractRownumLimit(b.where);
    if (containsWordAtLevel(b.selectList, QLatin1String("ROWNUM"))) {
        if (!b.groupBy.empty() || !b.having.empty() || hasAggregate(b.selectList))
            unsupported(QStringLiteral("ROWNUM in the select list of a grouped query"));
        replaceRownum(b.selectList, rowNumber(derivedTableOrder(b)));
    }

    std::vector<ColumnSource> sources;
    sources.reserve(b.from.size());
    for (const FromItem &item : b.from)
        sources.push_back(fromItemColumns(item));
    ColumnScope scope(std::move(sources));
    rewriteExpression(b.selectList);
    if (forServer())
        aliasesWithAs(b.selectList);
    info.columns = selectListColumns(b.selectList);
    nameUnnamedColumns(b.selectList, headers, info.columns);
    if (inserted)
        guardSelectedValues(b.selectList);
    for (Nodes &c : b.where)
        rewriteExpression(c);
    for (FromItem &item : b.from)
        for (Nodes &c : item.on)
            rewriteExpression(c);
    rewriteExpression(b.groupBy);
    rewriteExpression(b.having);
    if (!forServer() && !b.groupBy.empty()) {
        std::vector<Nodes> terms = splitCommas(std::move(b.groupBy));
        for (Nodes &term : terms)
            term = inTextOrder(std::move(term));
        b.groupBy = joinWith(std::move(terms), comma());
    }
    // The rows of a grouped query come in the order of its groups, as the hospital database sorts
    // them to group them (the embedded engine does so by itself).
    const bool asGroups = forServer() && outermost && !inCompound && b.orderBy.empty() &&
                          !b.groupBy.empty() && b.quantifier.empty();
    if (asGroups)
        b.orderBy = b.groupBy;
    if (!b.orderBy.empty()) {
        // ORDER BY names the select list's aliases before the columns of the FROM items.
        ColumnScope aliases({{QString(), {info.columns.known, true}}});
        if (!asGroups)
            rewriteExpression(b.orderBy);
        if (forServer())
            serverOrderInTextOrder(b, asGroups);
        else
            orderTermsInTextOrder(b.orderBy, &info.columns);
        addNullOrdering(b.orderBy);
    }
    scopeComparisons(firstComparison, blockTables(b));

    info.selectList = b.selectList;
    info.orderBy = b.orderBy;
    info.hasLimit = !b.limit.empty();
    if (!limit.empty()) {
        if (info.hasLimit)
            unsupported(QStringLiteral("ROWNUM and LIMIT in one query block"));
        return applyLimit(b, std::move(limit), inCompound, info);
    }
    return renderBlock(b);
}

bool isSetOperator(const Node &n)
{
    return n.isWord(QLatin1String("UNION")) || n.isWord(QLatin1String("INTERSECT")) ||
           n.isWord(QLatin1String("EXCEPT")) || n.isWord(QLatin1String("MINUS"));
}

// Does the query read the table `name` (in a FROM list or a join, at any depth)?
bool readsTable(const Nodes &nodes, const QString &name)
{
    bool inFrom = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        if (n.isGroup()) {
            if (readsTable(n.children, name))
                return true;
            continue;
        }
        if (n.is(TokenKind::Word) && isKeyword(n.token.upper) && !n.isWord(QLatin1String("JOIN")) &&
            !n.isWord(QLatin1String("AS")))
            inFrom = n.isWord(QLatin1String("FROM")) || startsJoin(n) || n.isWord(QLatin1String("OUTER")) ||
                     (inFrom && !(n.isWord(QLatin1String("WHERE")) || n.isWord(QLatin1String("GROUP")) ||
                                  n.isWord(QLatin1String("ORDER")) || n.isWord(QLatin1String("HAVING")) ||
                                  n.isWord(QLatin1String("ON")) || n.isWord(QLatin1String("USING")) ||
                                  isSetOperator(n)));
        const bool tablePosition = i > 0 && (nodes[i - 1].isWord(QLatin1String("FROM")) ||
                                             nodes[i - 1].isWord(QLatin1String("JOIN")) ||
                                             (inFrom && nodes[i - 1].is(TokenKind::Comma)));
        if (tablePosition && isName(n) && nameId(n) == name &&
            !(i + 1 < nodes.size() && nodes[i + 1].is(TokenKind::Dot)))
            return true;
    }
    return false;
}

// A query's columns under the names a list gives them ("WITH name (a, b) AS ..."), in their places.
QueryColumns renamed(QueryColumns columns, const Nodes &names)
{
    const std::vector<Nodes> list = splitCommas(names);
    if (!columns.complete || columns.known.size() != list.size()) {
        // Which is which is not known: each may be any of them.
        const ValueKind each = soleColumnKind(QueryColumns{columns.known, false});
        columns.known.clear();
        for (const Nodes &name : list)
            columns.known.push_back({nameId(name.front()), each});
        columns.complete = true;
        return columns;
    }
    for (size_t i = 0; i < list.size(); ++i)
        columns.known[i].name = nameId(list[i].front());
    return columns;
}

// The columns of a compound query: the first member's names, each holding a date where every
// member's column does (or is NULL there), Other where none does.
QueryColumns compoundColumns(const std::vector<QueryColumns> &members)
{
    QueryColumns out = members.front();
    bool inPlace = true;
    for (const QueryColumns &m : members)
        inPlace = inPlace && m.complete && m.known.size() == out.known.size();
    if (!inPlace) {
        ValueKind any = ValueKind::Other;
        for (const QueryColumns &m : members)
            if (soleColumnKind(QueryColumns{m.known, false}) != ValueKind::Other)
                any = ValueKind::Doubtful;
        for (OutputColumn &c : out.known)
            c.kind = any;
        out.complete = false;
        return out;
    }
    for (size_t i = 0; i < out.known.size(); ++i) {
        bool date = false;
        bool other = false;
        bool doubtful = false;
        for (const QueryColumns &m : members) {
            const OutputColumn &c = m.known[i];
            if (c.null)
                continue;
            date = date || c.kind == ValueKind::Date;
            other = other || c.kind == ValueKind::Other;
            doubtful = doubtful || c.kind == ValueKind::Doubtful;
        }
        out.known[i].kind = doubtful || (date && other) ? ValueKind::Doubtful
                            : date                      ? ValueKind::Date
                                                        : ValueKind::Other;
        out.known[i].null = !date && !other && !doubtful;
        for (const QueryColumns &m : members)
            out.known[i].computed = out.known[i].computed || m.known[i].computed;
    }
    return out;
}

// "WITH name [(columns)] AS (query), ..." at the head of a query: each query translated. Returns
// where the query that uses them begins.
size_t rewriteWith(Nodes &query)
{
    const size_t size = query.size();
    size_t at = 1;
    while (true) {
        if (at >= size || !isName(query[at]) ||
            (query[at].is(TokenKind::Word) && isKeyword(query[at].token.upper)))
            unsupported(QStringLiteral("WITH without the name of its query"));
        const QString name = nameId(query[at]);
        Nodes nameRef{query[at]};
        rewriteTableRef(nameRef); // quotes an odd name
        query[at] = nameRef.front();
        ++at;
        if (at < size && query[at].isParens() && !isQueryGroup(query[at])) {
            bool names = !query[at].children.empty();
            for (const Nodes &column : splitCommas(query[at].children))
                names = names && column.size() == 1 && isName(column.front());
            if (!names)
                unsupported(QStringLiteral("WITH %1 (...) with something else than column names").arg(name));
            rewriteExpression(query[at].children);
            ++at;
        }
        if (at >= size || !query[at].isWord(QLatin1String("AS")) || at + 1 >= size ||
            !isQueryGroup(query[at + 1]))
            unsupported(QStringLiteral("WITH %1 without AS (query)").arg(name));
        Nodes &body = query[at + 1].children;
        if (readsTable(body, name))
            unsupported(QStringLiteral("a WITH query that reads itself (recursive WITH): %1").arg(name));
        QueryColumns columns = rewriteQuery(body).columns;
        if (query[at - 1].isParens())
            columns = renamed(std::move(columns), query[at - 1].children);
        translationState().withNames.insert(name);
        translationState().withColumns.insert(name, std::move(columns));
        at += 2;
        if (at < size && query[at].is(TokenKind::Comma)) {
            ++at;
            continue;
        }
        return at;
    }
}

} // namespace

namespace {

// The ORDER BY of a compound query in the order of texts: each term a column of the query by its
// name or position. On the embedded engine it takes the collation GBK ("name COLLATE GBK": the
// engine orders a compound query by the first member's collation, which a value it computes has
// not). On the server it is ORA_GBK(name). False (the terms as written) where a term names no
// column.
bool compoundOrderInTextOrder(Nodes &order, const QueryColumns &columns)
{
    if (!forServer()) {
        std::vector<Nodes> terms = splitCommas(order);
        for (Nodes &term : terms) {
            const size_t end = orderValueEnd(term);
            if (end != 1 || !(isName(term.front()) || term.front().is(TokenKind::Number)))
                return false;
        }
        for (Nodes &term : terms) {
            const size_t end = orderValueEnd(term);
            term.insert(term.begin() + qsizetype(end),
                        {word(QStringLiteral("COLLATE")), word(QStringLiteral("GBK"))});
        }
        order = joinWith(std::move(terms), comma());
        return true;
    }
    std::vector<Nodes> terms = splitCommas(order);
    bool any = false;
    for (Nodes &term : terms) {
        const size_t end = orderValueEnd(term);
        if (end != 1)
            return false;
        Node name = term.front();
        if (name.is(TokenKind::Number)) {
            const int position = name.token.text.toInt();
            if (!columns.complete || position < 1 || position > int(columns.known.size()) ||
                columns.known[size_t(position - 1)].name.isEmpty())
                return false;
            name = quotedName(columns.known[size_t(position - 1)].name);
        } else if (!isName(name)) {
            return false;
        }
        name.token.spaceBefore = false;
        Nodes ordered = inTextOrder({name});
        ordered.front().token.spaceBefore = term.front().token.spaceBefore;
        term.erase(term.begin());
        term.insert(term.begin(), ordered.begin(), ordered.end());
        any = true;
    }
    if (!any)
        return false;
    order = joinWith(std::move(terms), comma());
    return true;
}

} // namespace

QueryInfo rewriteQuery(Nodes &query)
{
    // The rows of this query go into a table; those of the queries inside it do not.
    const bool inserted = std::exchange(translationState().insertedQuery, false);
    TranslationState &state = translationState();
    const bool outermost = state.queryDepth == 0 || std::exchange(state.mainOfWith, false);
    ++state.queryDepth;
    struct Leave
    {
        TranslationState &state;
        ~Leave() { --state.queryDepth; }
    } leave{state};
    if (!query.empty() && query.front().isWord(QLatin1String("WITH"))) {
        const size_t begin = rewriteWith(query);
        Nodes main(std::make_move_iterator(query.begin() + begin), std::make_move_iterator(query.end()));
        query.erase(query.begin() + begin, query.end());
        if (main.empty() || main.front().isWord(QLatin1String("WITH")))
            unsupported(QStringLiteral("WITH without a query that uses it"));
        translationState().insertedQuery = inserted;
        translationState().mainOfWith = outermost;
        const QueryInfo info = rewriteQuery(main);
        main.front().token.spaceBefore = true;
        append(query, std::move(main));
        query.front().token.spaceBefore = false;
        return info;
    }

    // Members of a compound query, and the set operators between them. MINUS is the engines'
    // EXCEPT.
    std::vector<Nodes> members(1);
    std::vector<Nodes> operators;
    for (Node &n : query) {
        if (isSetOperator(n)) {
            Node o = n.isWord(QLatin1String("MINUS")) ? word(QStringLiteral("EXCEPT")) : n;
            o.token.spaceBefore = true;
            operators.push_back({o});
            members.emplace_back();
        } else if (n.isWord(QLatin1String("ALL")) && members.back().empty() && !operators.empty()) {
            // The hospital's database has no INTERSECT ALL or MINUS ALL, nor the embedded engine.
            if (!operators.back().front().isWord(QLatin1String("UNION")))
                unsupported(QStringLiteral("%1 ALL").arg(operators.back().front().token.upper));
            operators.back().push_back(n);
        } else {
            members.back().push_back(std::move(n));
        }
    }
    for (Nodes &m : members) {
        // "(select ...)" as a member: selected from, as a derived table.
        if (!m.empty() && isQueryGroup(m.front())) {
            Nodes derived{word(QStringLiteral("SELECT")), op(QStringLiteral("*")),
                          word(QStringLiteral("FROM"))};
            append(derived, std::move(m));
            m = std::move(derived);
        }
        if (m.empty() || !m.front().isWord(QLatin1String("SELECT")))
            unsupported(QStringLiteral("a query that does not begin with SELECT"));
    }

    QueryInfo info;
    if (members.size() == 1) {
        Block b = parseBlock(std::move(members.front()));
        query = rewriteBlock(b, false, info, inserted, outermost && !inserted);
    } else {
        std::vector<Block> blocks;
        for (Nodes &m : members)
            blocks.push_back(parseBlock(std::move(m)));
        // The ORDER BY (and LIMIT) after the last member apply to the whole compound.
        Nodes order = std::move(blocks.back().orderBy);
        Nodes limit = std::move(blocks.back().limit);
        blocks.back().orderBy.clear();
        blocks.back().limit.clear();
        query.clear();
        std::vector<QueryColumns> memberColumns;
        for (size_t k = 0; k < blocks.size(); ++k) {
            if (k > 0) {
                // The hospital's database and the embedded engine take the set operators left to
                // right; the server binds INTERSECT first. There what precedes an INTERSECT is
                // put in parentheses.
                if (forServer() && k >= 2 && operators[k - 1].front().isWord(QLatin1String("INTERSECT"))) {
                    query.front().token.spaceBefore = false;
                    Node left = parens(std::move(query));
                    query = {std::move(left)};
                }
                append(query, operators[k - 1]);
            }
            QueryInfo memberInfo;
            append(query, rewriteBlock(blocks[k], true, memberInfo, inserted));
            memberColumns.push_back(std::move(memberInfo.columns));
        }
        info.columns = compoundColumns(memberColumns);
        if (!order.empty()) {
            ColumnScope columns({{QString(), {info.columns.known, true}}});
            rewriteExpression(order);
            if (!forServer())
                compoundOrderInTextOrder(order, info.columns);
            else if (compoundOrderInTextOrder(order, info.columns)) {
                // The server orders a compound query by its columns alone: the query is selected
                // from, and ordered by its columns' values.
                query.front().token.spaceBefore = false;
                Nodes outer{word(QStringLiteral("SELECT")), op(QStringLiteral("*")),
                            word(QStringLiteral("FROM")), parens(std::move(query)), derivedAlias()};
                query = std::move(outer);
            }
            addNullOrdering(order);
            append(query, {word(QStringLiteral("ORDER")), word(QStringLiteral("BY"))});
            append(query, order);
        }
        info.compound = true;
        info.orderBy = order;
        info.hasLimit = !limit.empty();
        if (!limit.empty()) {
            rewriteExpression(limit);
            query.push_back(word(QStringLiteral("LIMIT")));
            append(query, std::move(limit));
        }
    }
    if (!query.empty())
        query.front().token.spaceBefore = false;
    return info;
}

} // namespace Sql
