#pragma once

#include "SqlLexer.h"
#include "SqlTranslator.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

// The rewrites of the statement translator, by level: expressions (SqlExpression.cpp), query
// blocks and compound queries (SqlQuery.cpp), (+) outer joins (SqlOuterJoin.cpp). Each works on
// the node tree in place and raises DbError naming a construct it cannot translate faithfully.
namespace Sql {

[[noreturn]] void unsupported(const QString &construct);

// A column compared with numbers: a literal number, or parameters whose values decide at run time.
// The hospital database compares a text column with a number as numbers, so where the column is
// declared as text the statement converts it (see SqlTranslator::Translation).
struct NumberComparison
{
    QString qualifier;      // upper case; empty when the column is written alone
    QString column;         // upper case
    int numberLiterals = 0; // number literals it is compared with
    QStringList params;     // parameters it is compared with, upper case without ':'
    QStringList tables;     // the tables it may belong to, innermost query first
    bool scoped = false;    // its table is known (or cannot be), outer queries add nothing
    QString likeParam;      // not compared: matched with this parameter alone (LIKE :P, embedded engine)
};

// "column LIKE :param" on the server, whose rows the column's index can find by the range of the
// pattern's fixed beginning (SqlTranslator::Translation::serverTextFor).
struct PrefixLike
{
    QString column; // as the statement's text names it
    QString param;  // upper case, without ':'
};
// On the server, a comparison of order with a bound value, as it runs where a value it binds holds
// a text beyond ASCII: its operands in the order of texts (see SqlTranslator::Translation).
struct TextAlternative
{
    QStringList params; // upper case, without ':'
    QString text;
};

// A mark around text that later rewrites leave as it stands.
inline constexpr int kVerbatimMark = -1;
// The mark of the n-th PrefixLike (the marks of NumberComparisons count from 0 upwards).
inline int prefixLikeMark(int n)
{
    return -2 - n;
}
// The mark of the n-th TextAlternative.
inline constexpr int kFirstAlternativeMark = -1000000;
inline int alternativeMark(int n)
{
    return kFirstAlternativeMark - n;
}

// A column a query gives: its name (upper case; empty for an expression without alias) and what
// it holds.
struct OutputColumn
{
    QString name;
    ValueKind kind = ValueKind::Other;
    bool null = false;     // the NULL literal
    bool computed = false; // a value the query computes, not a column of a table
};

// The columns of a query, or of a FROM item. A table's are not known: a table of the embedded
// engine holds no DATE (its dates are "YYYYMMDD" texts), so a column of a table is Other.
struct QueryColumns
{
    std::vector<OutputColumn> known;
    bool complete = true; // every column is known, in its place (no "*" over a table)
};

// The columns one FROM item gives a query block: id is its alias or the table's name (upper
// case), empty for the aliases of a select list (which ORDER BY may name).
struct ColumnSource
{
    QString id;
    QueryColumns columns;
};

// What a translation collects besides its text. One per translation under way on a thread.
struct TranslationState
{
    SqlTarget target = SqlTarget::Embedded;
    std::vector<NumberComparison> comparisons; // by mark number
    QHash<QString, int> repeatedSequences;     // sequence -> NextVals in the statement, when more than one
    QHash<QString, int> sequenceOccurrence;    // sequence -> NextVals written so far
    int derivedTables = 0;                     // unnamed derived tables named for the server
    std::vector<PrefixLike> prefixLikes;       // by mark number, as prefixLikeMark() gives it
    std::vector<TextAlternative> alternatives; // by mark number, as alternativeMark() gives it
    bool insertedQuery = false;                // the next query translated gives an INSERT its rows
    int queryDepth = 0;                        // queries being translated, one inside the other
    bool mainOfWith = false;                   // the next query is the statement's, after its WITH
    QSet<QString> withNames;                   // the statement's WITH queries (upper case): no tables
    QHash<QString, QueryColumns> withColumns;  // the columns of each WITH query
    // The column names in reach: the FROM items of each query block being translated, outermost
    // block first.
    std::vector<std::vector<ColumnSource>> scopes;
};
TranslationState &translationState();
// Is the statement being translated for the database server?
inline bool forServer()
{
    return translationState().target == SqlTarget::Server;
}

// Makes `state` the one that translationState() answers on this thread while it lives.
class TranslationScope
{
public:
    explicit TranslationScope(TranslationState &state);
    ~TranslationScope();
    TranslationScope(const TranslationScope &) = delete;
    TranslationScope &operator=(const TranslationScope &) = delete;

private:
    TranslationState *m_previous;
};

// Makes a query block's FROM items (or a select list's aliases) the innermost scope of the column
// names while it lives.
class ColumnScope
{
public:
    explicit ColumnScope(std::vector<ColumnSource> sources);
    ~ColumnScope();
    ColumnScope(const ColumnScope &) = delete;
    ColumnScope &operator=(const ColumnScope &) = delete;
};

// What [qualifier.]column holds, found from the innermost scope outwards. A column that an inner
// block's table may also have hides what an outer block's query gives under that name: Doubtful
// where that is a date.
ValueKind columnKind(const QString &qualifier, const QString &column);

// What the expression nodes[begin, end) (a select-list item without its alias) holds.
ValueKind expressionKind(const Nodes &nodes, int begin, int end);

// The value of one query's single column (a subquery used as a value).
ValueKind soleColumnKind(const QueryColumns &columns);

// Counts the NextVals of each sequence in the statement (into translationState()), so that every
// NextVal of one sequence gives one value per row. Raises DbError where that cannot hold.
void countSequences(const Nodes &statement);

// Gives the comparisons recorded from `first` on the tables of the query (or statement) that holds
// them: (id, table) pairs, the id being the alias or the table's name (upper case), the table empty
// for a derived table. With `known` false the tables cannot be named: a comparison that no inner
// query placed is left as the engine takes it.
void scopeComparisons(size_t first, const QList<QPair<QString, QString>> &tables, bool known = true);

// What a translated query tells the block around it.
struct QueryInfo
{
    bool compound = false;
    bool hasLimit = false;   // ends with LIMIT
    bool selectStar = false; // a single block selecting "*"
    Nodes selectList;        // of a single block
    Nodes orderBy;           // the final ORDER BY terms (translated)
    QueryColumns columns;    // the columns it gives
};

// A query: [WITH name AS (query), ...] then one SELECT block or several joined by UNION [ALL],
// INTERSECT and MINUS (EXCEPT to the engines).
QueryInfo rewriteQuery(Nodes &query);

// Adds the hospital database's NULL ordering to ORDER BY terms that do not name their own:
// NULLs last ascending, first descending.
void addNullOrdering(Nodes &orderBy);

// An expression list at any level: SYSDATE and date arithmetic, NextVal, '' as NULL, ||,
// decimal division (a zero divisor refused, NULL divided by anything NULL), names with # or $, TRIM(... FROM
// ...), comparisons of computed numbers, of columns with numbers and of quoted values with computed numbers;
// CASE of a number and a text refused. Recurses into parentheses and subqueries. With `assignments` the top
// level is the SET list of an UPDATE, whose "=" assign rather than compare.
void rewriteExpression(Nodes &nodes, bool assignments = false);

// A value a statement writes (an UPDATE's assignment, an INSERT's value, a column an INSERT ... SELECT
// copies) goes through ORA_FINITE, which refuses a number that is none (ORA-01426): infinity, which
// the embedded engine's arithmetic gives where the hospital database overflows, or an infinity or
// NaN that a row holds (the server's numbers have them). A literal, a parameter or NULL is written
// as it is; on the server so is any value that reads no column (its type is the column's it goes
// to).
Nodes guardedValue(Nodes value);

// Texts order as the hospital's database orders them: by their GBK bytes (Gbk::compare). On the
// embedded engine a text column has that order itself (the collation GBK, OracleFunctions), and a
// value the statement computes is given it: "(value) COLLATE GBK". On the server a value orders by
// ORA_GBK(value): a text's GB18030 bytes, any other value as it is. A number by its text, NULL and
// a position (ORDER BY 2) are left as they are, and so is a column on the embedded engine.
Nodes inTextOrder(Nodes value);
// Where an ORDER BY term's value ends: before its ASC, DESC and NULLS FIRST or LAST.
size_t orderValueEnd(const Nodes &term);
// ORDER BY terms (of a query or a window): each value in the order of texts, its ASC, DESC and
// NULLS kept. On the embedded engine a name or a position (of `selected`, the query's columns) that
// stands for a value a query computes takes the collation too: "name COLLATE GBK".
void orderTermsInTextOrder(Nodes &orderBy, const QueryColumns *selected = nullptr);
// Is nodes[b, e) a value a query computes (not a column, or a column that stands for one)?
bool isComputedValue(const Nodes &nodes, int b, int e);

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
    bool leftJoin = false; // joined as LEFT JOIN ... ON `on` (a (+) join)
    Nodes join;            // a join written out: its words ("LEFT JOIN", ...); empty after a comma
    std::vector<Nodes> on;
    Nodes usingColumns; // the "(a, b)" of JOIN ... USING, when written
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
