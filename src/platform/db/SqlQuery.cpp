// Query-level rewrites of the statement translator: query blocks, ROWNUM, NULL ordering.
#include "SqlRewrite.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace Sql {

namespace {

struct Block
{
    Nodes quantifier; // DISTINCT or ALL, when written
    Nodes selectList;
    Nodes fromClause; // as written; split into `from` unless written with JOIN
    bool hasFrom = false;
    bool ansiJoins = false;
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

void parseFrom(Block &b)
{
    for (const Node &n : b.fromClause)
        if (n.isWord(QLatin1String("JOIN")))
            b.ansiJoins = true;
    if (b.ansiJoins) {
        // Joins written out are kept; only the tables and conditions are translated.
        for (size_t i = 0; i < b.fromClause.size(); ++i) {
            if (i == 0 || b.fromClause[i - 1].isWord(QLatin1String("JOIN"))) {
                Nodes ref(b.fromClause.begin() + i,
                          b.fromClause.begin() + std::min(i + 3, b.fromClause.size()));
                const size_t before = ref.size();
                rewriteTableRef(ref);
                b.fromClause.erase(b.fromClause.begin() + i, b.fromClause.begin() + before);
                b.fromClause.insert(b.fromClause.begin() + i, ref.begin(), ref.end());
            }
        }
        rewriteExpression(b.fromClause);
        return;
    }
    for (Nodes &part : splitCommas(std::move(b.fromClause))) {
        if (!part.empty())
            part.front().token.spaceBefore = true;
        b.from.push_back(parseFromItem(std::move(part)));
    }
}

Nodes fromNodes(Block &b)
{
    if (b.ansiJoins)
        return std::move(b.fromClause);
    // The server binds a comma more loosely than JOIN: in "a, b LEFT JOIN c ON c.k = a.k" the ON
    // cannot see a. There the tables before and between the LEFT JOINs are CROSS JOINed, which
    // binds left to right as the embedded engine reads the commas.
    const bool crossJoins = forServer() && std::any_of(b.from.begin(), b.from.end(),
                                                       [](const FromItem &f) { return f.leftJoin; });
    Nodes out;
    for (size_t i = 0; i < b.from.size(); ++i) {
        FromItem &item = b.from[i];
        if (item.leftJoin)
            append(out, {word(QStringLiteral("LEFT")), word(QStringLiteral("JOIN"))});
        else if (i > 0 && crossJoins)
            append(out, {word(QStringLiteral("CROSS")), word(QStringLiteral("JOIN"))});
        else if (i > 0)
            out.push_back(comma());
        append(out, std::move(item.nodes));
        if (item.leftJoin) {
            out.push_back(word(QStringLiteral("ON")));
            append(out, joinWith(std::move(item.on), word(QStringLiteral("AND"))));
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
    if (b.ansiJoins || b.from.size() != 1 || !b.from.front().derived)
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
        term.insert(term.begin(), column);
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
    const bool single = !b.ansiJoins && b.from.size() == 1;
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
    for (const FromItem &item : b.from)
        tables.append({item.id, item.derived || item.nodes.empty() ? QString() : nameId(item.nodes.front())});
    return tables;
}

Nodes rewriteBlock(Block &b, bool inCompound, QueryInfo &info)
{
    const size_t firstComparison = translationState().comparisons.size();
    info.selectStar = isStar(b.selectList);
    parseFrom(b);
    if (!b.ansiJoins && anyOuterJoinMarker(b.where)) {
        QStringList listed;
        for (const FromItem &item : b.from)
            listed << item.id;
        if (!rewriteOuterJoins(b.from, b.where))
            expandStar(b.selectList, listed);
    }
    Nodes limit = extractRownumLimit(b.where);
    if (containsWordAtLevel(b.selectList, QLatin1String("ROWNUM"))) {
        if (!b.groupBy.empty() || !b.having.empty() || hasAggregate(b.selectList))
            unsupported(QStringLiteral("ROWNUM in the select list of a grouped query"));
        replaceRownum(b.selectList, rowNumber(derivedTableOrder(b)));
    }

    rewriteExpression(b.selectList);
    if (forServer())
        aliasesWithAs(b.selectList);
    for (Nodes &c : b.where)
        rewriteExpression(c);
    for (FromItem &item : b.from)
        for (Nodes &c : item.on)
            rewriteExpression(c);
    rewriteExpression(b.groupBy);
    rewriteExpression(b.having);
    rewriteExpression(b.orderBy);
    if (!b.orderBy.empty())
        addNullOrdering(b.orderBy);
    scopeComparisons(firstComparison, blockTables(b), !b.ansiJoins);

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
           n.isWord(QLatin1String("EXCEPT"));
}

} // namespace

QueryInfo rewriteQuery(Nodes &query)
{
    // Members of a compound query, and the set operators between them.
    std::vector<Nodes> members(1);
    std::vector<Nodes> operators;
    for (Node &n : query) {
        if (isSetOperator(n)) {
            operators.push_back({n});
            members.emplace_back();
        } else if (n.isWord(QLatin1String("ALL")) && members.back().empty() && !operators.empty()) {
            operators.back().push_back(n);
        } else {
            members.back().push_back(std::move(n));
        }
    }
    for (const Nodes &m : members)
        if (!startsWithSelect(m))
            unsupported(QStringLiteral("a query that does not begin with SELECT"));

    QueryInfo info;
    if (members.size() == 1) {
        Block b = parseBlock(std::move(members.front()));
        query = rewriteBlock(b, false, info);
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
        for (size_t k = 0; k < blocks.size(); ++k) {
            if (k > 0)
                append(query, operators[k - 1]);
            QueryInfo memberInfo;
            append(query, rewriteBlock(blocks[k], true, memberInfo));
        }
        if (!order.empty()) {
            rewriteExpression(order);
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
