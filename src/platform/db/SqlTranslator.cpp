/*
 * Translates one SQL statement into the dialect of the embedded engine or the server. The text is
 * tokenized, screened for constructs with no faithful mapping, built into a tree, rewritten by
 * statement kind (query, INSERT, UPDATE or DELETE) and rendered with marked ranges. Those marks
 * become a Translation listing text alternatives, prefix LIKEs and columns compared with numbers,
 * and translations are cached per target. Just before a run, textFor (embedded) or serverTextFor
 * (server) reads the bound values and edits the cached text: it swaps in alternatives for
 * non-ASCII text, wraps text columns compared with numbers in ORA_TO_NUMBER, and adds range
 * conditions to prefix LIKEs.
 */
#include "SqlTranslator.h"

#include "DbError.h"
#include "SqlRewrite.h"

#include <QCache>
#include <QLocale>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Sql;

namespace {

// A number literal beyond the hospital database's numbers (below 10^126): the engines would read it
// as infinity, or as a number no column of the hospital's holds.
void refuseNumberBeyondRange(const QString &literal)
{
    // Without an exponent, a literal needs at least 126 characters to reach 10^126, so shorter
    // ones skip the parse; "1e200" is parsed because of its 'e'.
    if (literal.size() < 126 && !literal.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return;
    bool ok = false;
    // The C locale keeps '.' as the decimal point whatever the user's locale is. A literal that
    // fails to parse yields 0 and passes.
    const double value = QLocale::c().toDouble(literal, &ok);
    if (std::isinf(value) || std::fabs(value) >= 1e126)
        throw DbError(QStringLiteral("ORA-01426: numeric overflow"));
}

// Constructs of the dialect that the engine would run with another meaning (or refuse less
// clearly). The translator does not know them, so it names them.
void refuseUnknownConstructs(const std::vector<Token> &tokens)
{
    static const QSet<QString> words{QStringLiteral("PRIOR"),         QStringLiteral("MERGE"),
                                     QStringLiteral("PIVOT"),         QStringLiteral("UNPIVOT"),
                                     QStringLiteral("RETURNING"),     QStringLiteral("ROWID"),
                                     QStringLiteral("SYSTIMESTAMP"),  QStringLiteral("CURRENT_DATE"),
                                     QStringLiteral("CURRENT_TIME"),  QStringLiteral("CURRENT_TIMESTAMP"),
                                     QStringLiteral("LOCALTIMESTAMP")};
    // The engine has functions of these names that treat NULL, '' or dates differently.
    static const QSet<QString> functions{QStringLiteral("LTRIM"), QStringLiteral("REPLACE")};
    // Runs on the raw tokens before the tree is built, so a construct is refused wherever it
    // appears, including inside nested queries.
    const size_t size = tokens.size();
    for (size_t i = 0; i < size; ++i) {
        const Token &t = tokens[i];
        // Number literals are checked before the Word filter below, because that filter skips
        // every other kind.
        if (t.kind == TokenKind::Number)
            refuseNumberBeyondRange(t.text);
        if (t.kind != TokenKind::Word)
            continue;
        // A word after a dot is a member name, as in SEQ.CURRVAL, so the lists below do not apply
        // to it; only CURRVAL is refused there.
        if (i > 0 && tokens[i - 1].kind == TokenKind::Dot) {
            if (t.upper == QLatin1String("CURRVAL"))
                unsupported(QStringLiteral("CURRVAL"));
            continue;
        }
        const Token *next = i + 1 < size ? &tokens[i + 1] : nullptr;
        // LTRIM and REPLACE are refused only as calls, so a column with one of those names still
        // passes.
        const bool callFollows = next && next->kind == TokenKind::Open;
        const QString &u = t.upper;
        if (u == QLatin1String("CONNECT") && next && next->isWord(QLatin1String("BY")))
            unsupported(QStringLiteral("CONNECT BY"));
        if (u == QLatin1String("START") && next && next->isWord(QLatin1String("WITH")))
            unsupported(QStringLiteral("START WITH"));
        if (u == QLatin1String("WITHIN") && next && next->isWord(QLatin1String("GROUP")))
            unsupported(QStringLiteral("WITHIN GROUP"));
        if (u == QLatin1String("KEEP") && callFollows)
            unsupported(QStringLiteral("KEEP (DENSE_RANK ...)"));
        if (u == QLatin1String("FOR") && next && next->isWord(QLatin1String("UPDATE")))
            unsupported(QStringLiteral("FOR UPDATE"));
        // A type word followed directly by a string token is a typed literal, such as DATE '...'.
        if ((u == QLatin1String("DATE") || u == QLatin1String("TIMESTAMP") ||
             u == QLatin1String("INTERVAL")) &&
            next && next->kind == TokenKind::String)
            unsupported(QStringLiteral("%1 literals").arg(u));
        if (words.contains(u) || (callFollows && functions.contains(u)))
            unsupported(u);
    }
}

// The table of INSERT, UPDATE and DELETE: [schema.]name [alias], with the alias written with AS
// (the engine wants it there).
Nodes tableWithAlias(Nodes ref)
{
    // Three shapes are accepted: a single name, a name and an alias (where the alias is not a
    // keyword), or name AS alias. For example, "PATIENTS P" becomes "PATIENTS AS P", so the result
    // always has one node or three.
    rewriteTableRef(ref);
    const bool plain = ref.size() == 1 && isName(ref[0]);
    const bool aliased =
        ref.size() == 2 && isName(ref[0]) && isName(ref[1]) && !isKeyword(ref[1].token.upper);
    const bool withAs =
        ref.size() == 3 && isName(ref[0]) && ref[1].isWord(QLatin1String("AS")) && isName(ref[2]);
    if (!plain && !aliased && !withAs)
        unsupported(QStringLiteral("the table \"%1\"").arg(render(ref)));
    if (aliased)
        ref.insert(ref.begin() + 1, word(QStringLiteral("AS")));
    return ref;
}

// The statement's table for its comparisons with numbers: (alias or name, name), upper case.
QList<QPair<QString, QString>> statementTable(const Nodes &table)
{
    const auto id = [](const Node &n) {
        // A quoted name loses its quotes and is upper-cased, so "Ward" in quotes gives WARD,
        // matching the unquoted form.
        return n.is(TokenKind::QuotedName) ? n.token.text.mid(1, n.token.text.size() - 2).toUpper()
                                           : n.token.upper;
    };
    const QString name = id(table.front());
    // Three nodes mean name AS alias, because tableWithAlias leaves only one or three. A plain
    // table gives (name, name).
    return {{table.size() == 3 ? id(table.back()) : name, name}};
}

// Position of the first top-level word, or the size.
size_t find(const Nodes &nodes, QLatin1StringView upperWord, size_t from = 0)
{
    // Parenthesized groups are single nodes, so a WHERE inside a subquery is never found here.
    for (size_t i = from; i < nodes.size(); ++i)
        if (nodes[i].isWord(upperWord))
            return i;
    return nodes.size();
}

// Copies the nodes in [begin, end). Callers keep begin <= end <= size.
Nodes range(const Nodes &nodes, size_t begin, size_t end)
{
    return Nodes(nodes.begin() + begin, nodes.begin() + end);
}

// The WHERE of UPDATE and DELETE. A ROWNUM row limit becomes "rowid IN (... LIMIT n)".
Nodes whereClause(const Nodes &condition, const Nodes &table)
{
    if (condition.empty())
        return {};
    // The ROWNUM limit is extracted before the remaining conjuncts are rewritten, so it comes back
    // only in the LIMIT of the inner query.
    std::vector<Nodes> conjuncts = splitConjuncts(condition);
    const Nodes limit = extractRownumLimit(conjuncts);
    for (Nodes &c : conjuncts)
        rewriteExpression(c);
    Nodes out{word(QStringLiteral("WHERE"))};
    if (limit.empty()) {
        append(out, joinWith(conjuncts, word(QStringLiteral("AND"))));
        return out;
    }
    // The engine's row address: rowid on the embedded engine, ctid on the server.
    const QString rowAddress = forServer() ? QStringLiteral("ctid") : QStringLiteral("rowid");
    // Example: "DELETE FROM T WHERE A = 1 AND ROWNUM <= n" gives "WHERE rowid IN (SELECT rowid
    // FROM T WHERE A = 1 LIMIT …)". The server form uses ctid instead.
    Nodes rows{word(QStringLiteral("SELECT")), word(rowAddress), word(QStringLiteral("FROM"))};
    // SELECT opens the parenthesized group, so it takes no space before it.
    rows.front().token.spaceBefore = false;
    append(rows, table);
    // The inner WHERE is written only when a condition remains besides the limit.
    if (!conjuncts.empty() && !conjuncts.front().empty()) {
        rows.push_back(word(QStringLiteral("WHERE")));
        append(rows, joinWith(conjuncts, word(QStringLiteral("AND"))));
    }
    rows.push_back(word(QStringLiteral("LIMIT")));
    append(rows, limit);
    append(out, {word(rowAddress), word(QStringLiteral("IN")), parens(std::move(rows))});
    return out;
}

// DELETE accepts FROM as optional and always writes it.
Nodes translateDelete(const Nodes &nodes)
{
    // Comparisons recorded from this index on belong to this statement. scopeComparisons receives
    // this start together with the statement's table.
    const size_t firstComparison = translationState().comparisons.size();
    size_t i = 1;
    if (i < nodes.size() && nodes[i].isWord(QLatin1String("FROM")))
        ++i;
    const size_t where = find(nodes, QLatin1String("WHERE"), i);
    const Nodes table = tableWithAlias(range(nodes, i, where));
    Nodes out{word(QStringLiteral("DELETE")), word(QStringLiteral("FROM"))};
    append(out, table);
    if (where < nodes.size())
        append(out, whereClause(range(nodes, where + 1, nodes.size()), table));
    scopeComparisons(firstComparison, statementTable(table));
    return out;
}

Nodes translateUpdate(const Nodes &nodes)
{
    const size_t firstComparison = translationState().comparisons.size();
    const size_t set = find(nodes, QLatin1String("SET"));
    if (set == nodes.size())
        unsupported(QStringLiteral("UPDATE without SET"));
    // WHERE is searched for only after SET, and "where" equals the size when the statement has
    // none.
    const size_t where = find(nodes, QLatin1String("WHERE"), set);
    const Nodes table = tableWithAlias(range(nodes, 1, set));
    Nodes assignments = range(nodes, set + 1, where);
    rewriteExpression(assignments, true);
    Nodes out{word(QStringLiteral("UPDATE"))};
    append(out, table);
    out.push_back(word(QStringLiteral("SET")));
    append(out, assignments);
    if (where < nodes.size())
        append(out, whereClause(range(nodes, where + 1, nodes.size()), table));
    scopeComparisons(firstComparison, statementTable(table));
    return out;
}

Nodes translateInsert(const Nodes &nodes)
{
    // INSERT ALL and INSERT FIRST have no INTO in this position, so they are refused here.
    if (nodes.size() < 2 || !nodes[1].isWord(QLatin1String("INTO")))
        unsupported(QStringLiteral("INSERT without INTO (INSERT ALL, INSERT FIRST)"));
    size_t i = 2;
    // The table reference runs up to the column list, VALUES, SELECT or a parenthesized query.
    while (i < nodes.size() && !nodes[i].isParens() && !nodes[i].isWord(QLatin1String("VALUES")) &&
           !nodes[i].isWord(QLatin1String("SELECT")))
        ++i;
    Nodes out{word(QStringLiteral("INSERT")), word(QStringLiteral("INTO"))};
    append(out, tableWithAlias(range(nodes, 2, i)));
    // A group that is not a query is the column list. "INSERT INTO T (SELECT …)" goes to the group
    // branch below instead.
    if (i < nodes.size() && nodes[i].isParens() && !isQueryGroup(nodes[i])) {
        Node columns = nodes[i++];
        rewriteExpression(columns.children);
        out.push_back(std::move(columns));
    }
    Nodes rest = range(nodes, i, nodes.size());
    if (!rest.empty() && rest.front().isWord(QLatin1String("VALUES"))) {
        rewriteExpression(rest);
        for (Node &row : rest)
            if (row.isParens()) {
                // Each row is split at top-level commas, each value is passed through
                // guardedValue, and the commas are put back.
                std::vector<Nodes> values = splitCommas(std::move(row.children));
                for (Nodes &value : values)
                    value = guardedValue(std::move(value));
                row.children = joinWith(std::move(values), comma());
            }
    } else if (startsWithSelect(rest)) {
        translationState().insertedQuery = true;
        rewriteQuery(rest);
        // The first node of the query gets a leading space so it is separated from the table or
        // column list before it.
        rest.front().token.spaceBefore = true;
    } else if (rest.size() == 1 && isQueryGroup(rest.front())) {
        translationState().insertedQuery = true;
        rewriteQuery(rest.front().children);
    } else {
        unsupported(QStringLiteral("this form of INSERT"));
    }
    append(out, std::move(rest));
    return out;
}

Nodes translateStatement(Nodes nodes)
{
    // Trailing semicolons are dropped. Any semicolon left after that means a second statement,
    // which is refused.
    while (!nodes.empty() && nodes.back().is(TokenKind::Semicolon))
        nodes.pop_back();
    for (const Node &n : nodes)
        if (n.is(TokenKind::Semicolon))
            throw DbError(QStringLiteral("only one statement can be run at a time"));
    if (nodes.empty())
        throw DbError(QStringLiteral("empty statement"));
    const Node &first = nodes.front();
    // A query may begin with SELECT or be a parenthesized query group.
    if (startsWithSelect(nodes) || isQueryGroup(first)) {
        rewriteQuery(nodes);
        return nodes;
    }
    if (first.isWord(QLatin1String("INSERT")))
        return translateInsert(nodes);
    if (first.isWord(QLatin1String("UPDATE")))
        return translateUpdate(nodes);
    if (first.isWord(QLatin1String("DELETE")))
        return translateDelete(nodes);
    unsupported(QStringLiteral("statements beginning with %1")
                    .arg(first.isGroup() ? QStringLiteral("(") : first.token.text.toUpper()));
}

} // namespace

// The TranslationState lives only for this call and is reached by the helpers through
// translationState() while the scope object exists. The rendered marks then index into its lists.
SqlTranslator::Translation SqlTranslator::translationUncached(const QString &oracleSql, SqlTarget target)
{
    try {
        TranslationState state;
        state.target = target;
        TranslationScope scope(state);
        std::vector<Token> tokens = tokenize(oracleSql);
        refuseUnknownConstructs(tokens);
        Nodes tree = buildTree(std::move(tokens));
        countSequences(tree);
        std::vector<MarkedRange> marks;
        Translation t;
        // render reports the span of each marked node. The mark value says which list the span
        // belongs to.
        t.sql = render(translateStatement(std::move(tree)), &marks);
        // Only the columns that a query of the statement could place in a table.
        QHash<int, int> index;
        for (const MarkedRange &m : marks) {
            // Mark ranges are tested in order. Verbatim spans are ignored. Marks at or below
            // kFirstAlternativeMark count down into alternatives. Other negative marks count down
            // from prefixLikeMark(0) into prefixLikes. Non-negative marks index comparisons.
            if (m.mark == kVerbatimMark)
                continue;
            if (m.mark <= kFirstAlternativeMark) {
                const TextAlternative &a = state.alternatives.at(size_t(kFirstAlternativeMark - m.mark));
                t.alternatives.push_back({m.begin, m.end, a.params, a.text});
                continue;
            }
            if (m.mark < 0) {
                const PrefixLike &like = state.prefixLikes.at(size_t(prefixLikeMark(0) - m.mark));
                t.prefixLikes.push_back({m.end - 1, like.column, like.param}); // before its ')'
                continue;
            }
            const NumberComparison &c = state.comparisons.at(size_t(m.mark));
            // A comparison that no statement table was attached to is left out.
            if (c.tables.isEmpty())
                continue;
            // index maps a comparison mark to its Column, so a comparison spanning several ranges
            // gets one Column and several Ranges.
            auto it = index.constFind(m.mark);
            if (it == index.constEnd()) {
                it = index.insert(m.mark, int(t.columns.size()));
                t.columns.push_back({c.tables, c.column, c.numberLiterals, c.params, c.likeParam});
            }
            t.ranges.push_back({it.value(), m.begin, m.end});
        }
        // The alternatives are sorted by start position.
        std::sort(t.alternatives.begin(), t.alternatives.end(),
                  [](const Translation::Alternative &a, const Translation::Alternative &b) {
                      return a.begin < b.begin;
                  });
        const QLatin1String noEscape(" ESCAPE ''");
        // If " ESCAPE ''" ends right at the LIKE's closing point, escapeAt records where it starts
        // (at 50 gives escapeAt 40), so the clause can be cut out later.
        for (Translation::PrefixLike &like : t.prefixLikes)
            if (QStringView(t.sql).left(like.at).endsWith(noEscape))
                like.escapeAt = like.at - int(noEscape.size());
        if (!t.prefixLikes.empty()) {
            // The text with every LIKE ranged and its escape dropped is built once, and
            // serverTextFor reuses it whenever all patterns qualify.
            const std::vector<bool> every(t.prefixLikes.size(), true);
            t.rangedSql = t.withRanges(every, every);
        }
        return t;
    } catch (const DbError &e) {
        // Rethrown with the statement's text attached, whichever step failed.
        throw DbError(e.message(), oracleSql);
    }
}

QString SqlTranslator::translateUncached(const QString &oracleSql, SqlTarget target)
{
    return translationUncached(oracleSql, target).sql;
}

// Returns a shared translation that stays valid even after the cache evicts it.
std::shared_ptr<const SqlTranslator::Translation> SqlTranslator::translation(const QString &oracleSql,
                                                                             SqlTarget target)
{
    // The windows run the same few hundred texts over and over. Bounded by the characters held
    // (about 8 MB per target), the least recently used going first.
    using Cached = std::shared_ptr<const Translation>;
    static QMutex mutex;
    // Costs are counted in characters, source plus translation. At 2 bytes each, 4 Mi characters
    // make about 8 MB per target. Index 1 holds Server translations and index 0 holds the rest.
    static QCache<QString, Cached> caches[2] = {QCache<QString, Cached>(4 * 1024 * 1024),
                                                QCache<QString, Cached>(4 * 1024 * 1024)};
    QCache<QString, Cached> &cache = caches[target == SqlTarget::Server ? 1 : 0];
    {
        QMutexLocker lock(&mutex);
        // The shared_ptr is copied out while the lock is held, because QCache may delete the entry
        // once the lock is released.
        if (const Cached *hit = cache.object(oracleSql))
            return *hit;
    }
    // Translation runs outside the lock, so two threads may translate the same text. The later
    // insert then replaces the earlier one.
    auto translated = std::make_shared<const Translation>(translationUncached(oracleSql, target));
    QMutexLocker lock(&mutex);
    // QCache takes ownership of the new Cached. If the cost exceeds the limit, the entry is
    // dropped, but the caller still keeps `translated`.
    cache.insert(oracleSql, new Cached(translated), oracleSql.size() + translated->sql.size());
    return translated;
}

QString SqlTranslator::translate(const QString &oracleSql, SqlTarget target)
{
    return translation(oracleSql, target)->sql;
}

namespace {

// Bool counts as a number here, along with every integer and floating type listed.
bool holdsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Is the column compared with numbers only? A parameter holding text (or a date) makes it a
// comparison of texts, as it is on the server; a NULL one compares with nothing.
bool comparedWithNumbers(const SqlTranslator::Translation::Column &column, const QVariantHash &params)
{
    // Literal numbers count first. Bound values can only add to them or make the comparison a text
    // one.
    int numbers = column.numberLiterals;
    for (const QString &name : column.params) {
        const QVariant value = params.value(name);
        if (value.isNull() || !value.isValid())
            continue;
        if (!holdsNumber(value)) {
            if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
                continue; // bound as NULL
            return false;
        }
        ++numbers;
    }
    // A column compared only with NULL parameters, and with no number literal, is not treated as
    // compared with numbers.
    return numbers > 0;
}

// A change of the statement's text made when it runs: [begin, end) replaced by `text`.
struct Edit
{
    // Half-open range in sql. With begin == end, the edit is a pure insertion.
    qsizetype begin = 0;
    qsizetype end = 0;
    QString text;
};

// The text with the edits made; an edit inside one made before it (an Alternative around a
// column's conversion) is left out.
QString edited(const QString &sql, std::vector<Edit> edits)
{
    if (edits.empty())
        return sql;
    // Ties on begin put the longer edit first, so an edit enclosing another is applied and the
    // inner one is skipped. With [10,30) and [15,20), only [10,30) is made. An insertion at 30
    // still applies, because its begin equals done.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        return a.begin < b.begin || (a.begin == b.begin && a.end > b.end);
    });
    QString out;
    out.reserve(sql.size() + 128);
    qsizetype done = 0;
    for (const Edit &e : edits) {
        if (e.begin < done)
            continue;
        out += QStringView(sql).mid(done, e.begin - done);
        out += e.text;
        done = e.end;
    }
    out += QStringView(sql).mid(done);
    return out;
}

bool holdsTextBeyondAscii(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    // This tests UTF-16 code units, so any non-ASCII character, including surrogate halves,
    // counts.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
}

// The Alternatives whose values hold a text beyond ASCII.
void addAlternatives(const std::vector<SqlTranslator::Translation::Alternative> &alternatives,
                     const QVariantHash &params, std::vector<Edit> &edits)
{
    // A single qualifying parameter is enough for the whole alternative to be swapped in.
    for (const SqlTranslator::Translation::Alternative &a : alternatives)
        if (std::any_of(a.params.cbegin(), a.params.cend(),
                        [&params](const QString &name) { return holdsTextBeyondAscii(params.value(name)); }))
            edits.push_back({a.begin, a.end, a.text});
}

} // namespace

// Returns the embedded engine's text for these parameters. When no edit applies, it returns the
// cached text itself.
QString SqlTranslator::Translation::textFor(const QVariantHash &params,
                                            const TextColumnLookup &isTextColumn) const
{
    if (ranges.empty() && alternatives.empty())
        return sql;
    std::vector<Edit> edits;
    addAlternatives(alternatives, params, edits);
    // Caches each column's decision per call: -1 is undecided, 0 leaves the column as is, and 1
    // wraps it.
    std::vector<signed char> convert(columns.size(), -1);
    for (const Range &r : ranges) {
        signed char &c = convert[size_t(r.column)];
        const Column &column = columns[size_t(r.column)];
        if (!column.likeParam.isEmpty()) {
            const QVariant pattern = params.value(column.likeParam);
            QString from;
            QString to;
            // The range conditions are inserted just before the ')' that closes the LIKE's group.
            const qsizetype close = sql.indexOf(QLatin1Char(')'), r.end); // of "(column LIKE :P)"
            // Only whether asciiLikeRange succeeds is used here. The inserted text hands the
            // parameter itself to ORA_LIKE_FROM and ORA_LIKE_TO.
            if (close < 0 || pattern.typeId() != QMetaType::QString ||
                !asciiLikeRange(pattern.toString(), &from, &to) || !isTextColumn(column.tables, column.name))
                continue;
            const QStringView name = QStringView(sql).mid(r.begin, r.end - r.begin);
            // For column NAME and parameter P, this inserts " AND NAME >= ORA_LIKE_FROM(:P) AND
            // NAME < ORA_LIKE_TO(:P)".
            edits.push_back({close, close,
                             QStringLiteral(" AND %1 >= ORA_LIKE_FROM(:%2) AND %1 < ORA_LIKE_TO(:%2)")
                                 .arg(name, column.likeParam)});
            continue;
        }
        if (c < 0)
            c = comparedWithNumbers(column, params) && isTextColumn(column.tables, column.name) ? 1 : 0;
        if (!c)
            continue;
        edits.push_back(
            {r.begin, r.end,
             QStringLiteral("ORA_TO_NUMBER(%1)").arg(QStringView(sql).mid(r.begin, r.end - r.begin))});
    }
    return edited(sql, std::move(edits));
}

// Example: "Sm%" gives from "Sm" and to "Sn", and every text beginning with "Sm" lies in [from,
// to). A pattern that begins with % or _, or is empty, has no fixed part and returns false.
bool SqlTranslator::likePrefixRange(const QString &pattern, QString *from, QString *to)
{
    qsizetype fixed = 0;
    while (fixed < pattern.size() && pattern.at(fixed) != QLatin1Char('%') &&
           pattern.at(fixed) != QLatin1Char('_'))
        ++fixed;
    // A lone surrogate in the fixed part cannot become UTF-32, so the pattern gets no range.
    if (!QStringView(pattern).left(fixed).isValidUtf16())
        return false;
    std::u32string upper = QStringView(pattern).left(fixed).toString().toStdU32String();
    // The texts beginning with the part lie below the part with its last character raised by
    // one; a last character that cannot be raised goes, and the one before it is raised.
    while (!upper.empty()) {
        char32_t &last = upper.back();
        // The last character 0x10FFFF cannot be raised, so "a" followed by U+10FFFF gives to "b".
        if (last >= 0x10FFFF) {
            upper.pop_back();
            continue;
        }
        last = last == 0xD7FF ? 0xE000 : last + 1; // characters, not surrogate halves
        break;
    }
    if (upper.empty())
        return false;
    *from = pattern.left(fixed);
    *to = QString::fromStdU32String(upper);
    return true;
}

// Example: "ab%" gives from "ab" and to "ac". Any fixed character at or above 0x7F refuses, so
// raising the last one yields at most 0x7F.
bool SqlTranslator::asciiLikeRange(const QString &pattern, QString *from, QString *to)
{
    qsizetype fixed = 0;
    while (fixed < pattern.size() && pattern.at(fixed) != QLatin1Char('%') &&
           pattern.at(fixed) != QLatin1Char('_')) {
        if (pattern.at(fixed).unicode() >= 0x7F)
            return false;
        ++fixed;
    }
    if (fixed == 0)
        return false;
    *from = pattern.left(fixed);
    *to = *from;
    (*to)[fixed - 1] = QChar(char16_t(pattern.at(fixed - 1).unicode() + 1));
    return true;
}

// Returns the server text and adds ORA_LIKE_FROM_<param> and ORA_LIKE_TO_<param> to values for
// every ranged LIKE. The caller must bind the values after the call.
QString SqlTranslator::Translation::serverTextFor(QVariantHash *values) const
{
    std::vector<Edit> edits;
    addAlternatives(alternatives, *values, edits);
    // When an alternative applies, the precomputed texts do not fit, so LIKE ranges join the same
    // edit list.
    if (!edits.empty()) {
        // the LIKEs' ranges as edits beside them
        for (const PrefixLike &like : prefixLikes) {
            const QVariant value = values->value(like.param);
            // A value that is not a string counts as an empty pattern, which is neither ranged nor
            // plain.
            const QString pattern = value.typeId() == QMetaType::QString ? value.toString() : QString();
            QString from;
            QString to;
            const bool ranged = likePrefixRange(pattern, &from, &to);
            const bool plain =
                !pattern.isEmpty() && !pattern.contains(QLatin1Char('\\')) && like.escapeAt >= 0;
            const QString range =
                ranged ? QStringLiteral(" AND %1 ~>=~ :ORA_LIKE_FROM_%2 AND %1 ~<~ :ORA_LIKE_TO_%2")
                             .arg(like.column, like.param)
                       : QString();
            if (ranged) {
                values->insert(QStringLiteral("ORA_LIKE_FROM_") + like.param, from);
                values->insert(QStringLiteral("ORA_LIKE_TO_") + like.param, to);
            }
            // For a plain LIKE, the ESCAPE '' clause is replaced by the range text, which is empty
            // when the pattern gets no range. A pattern with a backslash keeps the clause.
            if (plain)
                edits.push_back({like.escapeAt, like.at, range});
            else if (ranged)
                edits.push_back({like.at, like.at, range});
        }
        return edited(sql, std::move(edits));
    }
    if (prefixLikes.empty())
        return sql;
    std::vector<bool> ranged(prefixLikes.size());
    std::vector<bool> plain(prefixLikes.size());
    bool all = true;
    for (size_t i = 0; i < prefixLikes.size(); ++i) {
        const PrefixLike &like = prefixLikes[i];
        const QVariant value = values->value(like.param);
        const QString pattern = value.typeId() == QMetaType::QString ? value.toString() : QString();
        QString from;
        QString to;
        ranged[i] = likePrefixRange(pattern, &from, &to);
        plain[i] = !pattern.isEmpty() && !pattern.contains(QLatin1Char('\\'));
        // rangedSql is reused only when every LIKE qualifies both ways.
        all = all && ranged[i] && plain[i];
        if (!ranged[i])
            continue;
        values->insert(QStringLiteral("ORA_LIKE_FROM_") + like.param, from);
        values->insert(QStringLiteral("ORA_LIKE_TO_") + like.param, to);
    }
    if (all && !rangedSql.isEmpty())
        return rangedSql;
    return withRanges(ranged, plain);
}

// prefixLikes must be in ascending order of `at`, because `done` only grows. For a plain, ranged
// NAME LIKE :P ESCAPE '', the result reads "NAME LIKE :P AND NAME ~>=~ :ORA_LIKE_FROM_P AND NAME
// ~<~ :ORA_LIKE_TO_P)".
QString SqlTranslator::Translation::withRanges(const std::vector<bool> &ranged,
                                               const std::vector<bool> &plain) const
{
    QString out;
    qsizetype done = 0;
    for (size_t i = 0; i < prefixLikes.size(); ++i) {
        const PrefixLike &like = prefixLikes[i];
        const bool dropEscape = plain[i] && like.escapeAt >= 0;
        if (!ranged[i] && !dropEscape)
            continue;
        if (out.isEmpty())
            out.reserve(sql.size() + 96);
        if (dropEscape) {
            // The text up to the escape clause is copied, and the clause itself, from escapeAt to
            // at, is skipped.
            out += QStringView(sql).mid(done, like.escapeAt - done);
            done = like.at;
        }
        if (!ranged[i])
            continue;
        out += QStringView(sql).mid(done, like.at - done);
        out += QStringLiteral(" AND %1 ~>=~ :ORA_LIKE_FROM_%2 AND %1 ~<~ :ORA_LIKE_TO_%2")
                   .arg(like.column, like.param);
        done = like.at;
    }
    // Nothing was dropped or inserted, so the cached text is returned as it is.
    if (done == 0)
        return sql;
    out += QStringView(sql).mid(done);
    return out;
}
