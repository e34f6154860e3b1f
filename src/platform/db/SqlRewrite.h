#pragma once

#include "SqlLexer.h"

// The rewrites of the statement translator, by level: expressions (SqlExpression.cpp), query
// blocks and compound queries (SqlQuery.cpp), (+) outer joins (SqlOuterJoin.cpp). Each works on
// the node tree in place and raises DbError naming a construct it cannot translate faithfully.
namespace Sql {

[[noreturn]] void unsupported(const QString &construct);

// What a translated query tells the block around it.
struct QueryInfo
{
    bool compound = false;
    bool hasLimit = false;   // ends with LIMIT
    bool selectStar = false; // a single block selecting "*"
    Nodes selectList;        // of a single block
    Nodes orderBy;           // the final ORDER BY terms (translated)
};

// A query: one SELECT block or several joined by UNION [ALL] / INTERSECT.
QueryInfo rewriteQuery(Nodes &query);

// An expression list at any level: SYSDATE and date arithmetic, NextVal, '' as NULL, ||,
// decimal division, names with # or $. Recurses into parentheses and subqueries.
void rewriteExpression(Nodes &nodes);

// A table in a table position: [schema.]name [alias]. Drops the schema, quotes odd names.
void rewriteTableRef(Nodes &ref);

// Removes the conjunct "ROWNUM <= n" (or = 1, < n, either way round) and gives the row limit it
// sets as a LIMIT expression; empty when there is none. Raises DbError for a ROWNUM test that is
// no row limit.
Nodes extractRownumLimit(std::vector<Nodes> &conjuncts);

// A FROM item of a query block.
struct FromItem
{
    Nodes nodes;           // translated
    QString id;            // upper-case alias, or the table name when there is no alias
    bool derived = false;  // "(select ...) [alias]"
    QueryInfo info;        // of a derived table
    bool leftJoin = false; // joined as LEFT JOIN ... ON `on`
    std::vector<Nodes> on;
};

// Moves the (+) conditions of a query block into LEFT JOINs: the tables on the (+) side become
// LEFT JOIN items, each after every table it joins to (the FROM order is kept where it allows),
// and `where` keeps every other condition (markers against constants or columns of an
// enclosing query are dropped). Returns false when the tables had to change order.
bool rewriteOuterJoins(std::vector<FromItem> &from, std::vector<Nodes> &where);

// Does the list hold the token kind at this level or inside parentheses that are not a query?
bool containsAtLevel(const Nodes &nodes, TokenKind kind);
bool containsWordAtLevel(const Nodes &nodes, QLatin1StringView upperWord);

} // namespace Sql
