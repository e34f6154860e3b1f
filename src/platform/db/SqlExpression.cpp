// Expression-level rewrites of the statement translator.
#include "SqlRewrite.h"

#include "DbError.h"

#include <QSet>

namespace Sql {

void unsupported(const QString &construct)
{
    throw DbError(QStringLiteral("Not supported on the embedded database: %1").arg(construct));
}

bool containsAtLevel(const Nodes &nodes, TokenKind kind)
{
    for (const Node &n : nodes) {
        if (n.is(kind))
            return true;
        if (n.isGroup() && !isQueryGroup(n) && containsAtLevel(n.children, kind))
            return true;
    }
    return false;
}

bool containsWordAtLevel(const Nodes &nodes, QLatin1StringView upperWord)
{
    for (const Node &n : nodes) {
        if (n.isWord(upperWord))
            return true;
        if (n.isGroup() && !isQueryGroup(n) && containsWordAtLevel(n.children, upperWord))
            return true;
    }
    return false;
}

namespace {

bool isName(const Node &n)
{
    return n.is(TokenKind::Word) || n.is(TokenKind::QuotedName);
}

Node quoted(const Token &original)
{
    QString name = original.text;
    if (original.kind == TokenKind::QuotedName)
        name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    Node n = quotedName(name);
    n.token.spaceBefore = original.spaceBefore;
    return n;
}

// Oracle names may hold # and $ (SERIAL#, V$SESSION); the engine takes them quoted. A name the
// statement quotes itself is quoted anew, as the engine never reads a bracketed name as a text.
bool needsQuotes(const Node &n)
{
    if (n.is(TokenKind::QuotedName))
        return n.token.text.startsWith(QLatin1Char('"'));
    return n.is(TokenKind::Word) &&
           (n.token.text.contains(QLatin1Char('#')) || n.token.text.contains(QLatin1Char('$')));
}

// Word-level rewrites of one list (its groups are done by the caller).
void rewriteTokens(Nodes &nodes)
{
    Nodes out;
    out.reserve(nodes.size() + 4);
    const int size = int(nodes.size());
    for (int i = 0; i < size; ++i) {
        Node &n = nodes[i];
        const bool afterDot = i > 0 && nodes[i - 1].is(TokenKind::Dot);
        if (n.is(TokenKind::OuterJoin))
            unsupported(QStringLiteral("(+) outside a join condition of a WHERE clause"));
        if (n.isWord(QLatin1String("ROWNUM")) && !afterDot)
            unsupported(QStringLiteral("ROWNUM in this position"));
        // SEQ.NEXTVAL or SCHEMA.SEQ.NEXTVAL
        if (isName(n) && !afterDot) {
            int seq = -1;
            int last = -1;
            if (i + 2 < size && nodes[i + 1].is(TokenKind::Dot) &&
                nodes[i + 2].isWord(QLatin1String("NEXTVAL"))) {
                seq = i;
                last = i + 2;
            } else if (i + 4 < size && nodes[i + 1].is(TokenKind::Dot) && isName(nodes[i + 2]) &&
                       nodes[i + 3].is(TokenKind::Dot) && nodes[i + 4].isWord(QLatin1String("NEXTVAL"))) {
                seq = i + 2;
                last = i + 4;
            }
            if (seq >= 0) {
                Node call = word(QStringLiteral("ORA_NEXTVAL"));
                call.token.spaceBefore = n.token.spaceBefore;
                out.push_back(std::move(call));
                QString name = nodes[seq].token.text;
                if (nodes[seq].is(TokenKind::QuotedName))
                    name = name.mid(1, name.size() - 2);
                else
                    name = name.toUpper();
                Node arg = string(name);
                arg.token.spaceBefore = false;
                out.push_back(parens({arg}));
                i = last;
                continue;
            }
        }
        if (n.isWord(QLatin1String("SYSDATE")) && !afterDot && !(i + 1 < size && nodes[i + 1].isParens())) {
            Node call = word(QStringLiteral("ORA_SYSDATE"));
            call.token.spaceBefore = n.token.spaceBefore;
            out.push_back(std::move(call));
            out.push_back(parens({}));
            continue;
        }
        if (n.is(TokenKind::String) && n.token.text == QLatin1String("''")) {
            // The hospital database holds the empty text as NULL.
            Node null = word(QStringLiteral("NULL"));
            null.token.spaceBefore = n.token.spaceBefore;
            out.push_back(std::move(null));
            continue;
        }
        if (n.isOperator(QLatin1String("/"))) {
            // Decimal division, as the hospital database divides: a*1.0/b keeps the precedence.
            Node times = op(QStringLiteral("*"));
            times.token.spaceBefore = n.token.spaceBefore;
            out.push_back(std::move(times));
            Node one = number(QStringLiteral("1.0"));
            one.token.spaceBefore = false;
            out.push_back(std::move(one));
            n.token.spaceBefore = false;
            out.push_back(std::move(n));
            continue;
        }
        if (needsQuotes(n)) {
            out.push_back(quoted(n.token));
            continue;
        }
        out.push_back(std::move(n));
    }
    nodes = std::move(out);
}

// --- operand chains: terms joined by +, - and || (one precedence level in the dialect) ---

// A primary: literal, parameter, name (a.b.c, a.*), function call, group. Returns its end or -1.
int parsePrimary(const Nodes &nodes, int i)
{
    const int size = int(nodes.size());
    if (i >= size)
        return -1;
    const Node &n = nodes[i];
    if (n.isGroup())
        return i + 1;
    switch (n.token.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Param:
        return i + 1;
    case TokenKind::Word:
        if (isKeyword(n.token.upper))
            return -1;
        break;
    case TokenKind::QuotedName:
        break;
    default:
        return -1;
    }
    int j = i + 1;
    while (j + 1 < size && nodes[j].is(TokenKind::Dot) &&
           (isName(nodes[j + 1]) || nodes[j + 1].isOperator(QLatin1String("*"))))
        j += 2;
    if (j < size && nodes[j].isParens())
        ++j; // function call
    return j;
}

bool isSign(const Node &n)
{
    return n.isOperator(QLatin1String("+")) || n.isOperator(QLatin1String("-"));
}

// A term: signs, a primary, then * or / and further primaries. Returns its end or -1.
int parseTerm(const Nodes &nodes, int i)
{
    const int size = int(nodes.size());
    int j = i;
    while (j < size && isSign(nodes[j]))
        ++j;
    j = parsePrimary(nodes, j);
    if (j < 0)
        return -1;
    while (j < size && (nodes[j].isOperator(QLatin1String("*")) || nodes[j].isOperator(QLatin1String("/")))) {
        int k = j + 1;
        while (k < size && isSign(nodes[k]))
            ++k;
        const int end = parsePrimary(nodes, k);
        if (end < 0)
            break;
        j = end;
    }
    return j;
}

struct Chain
{
    std::vector<std::pair<int, int>> terms; // [begin, end)
    std::vector<QString> ops;               // between the terms
    int end = 0;
};

bool parseChain(const Nodes &nodes, int i, Chain &chain)
{
    int end = parseTerm(nodes, i);
    if (end < 0)
        return false;
    chain.terms = {{i, end}};
    chain.ops.clear();
    const int size = int(nodes.size());
    while (end < size) {
        const Node &o = nodes[end];
        if (!(o.isOperator(QLatin1String("||")) || isSign(o)))
            break;
        const int next = parseTerm(nodes, end + 1);
        if (next < 0)
            break;
        chain.ops.push_back(o.token.text);
        chain.terms.push_back({end + 1, next});
        end = next;
    }
    chain.end = end;
    return true;
}

// Is the term a single call that yields a date (possibly in parentheses)?
bool isDateTerm(const Nodes &nodes, std::pair<int, int> range)
{
    static const QSet<QString> dateFunctions{QStringLiteral("ORA_SYSDATE"), QStringLiteral("ORA_DATE_ADD"),
                                             QStringLiteral("TO_DATE"), QStringLiteral("ADD_MONTHS"),
                                             QStringLiteral("LAST_DAY")};
    const auto [b, e] = range;
    if (e == b + 1 && nodes[b].isParens() && !isQueryGroup(nodes[b]))
        return isDateTerm(nodes[b].children, {0, int(nodes[b].children.size())});
    return e == b + 2 && nodes[b].is(TokenKind::Word) && dateFunctions.contains(nodes[b].token.upper) &&
           nodes[b + 1].isParens();
}

// A call that passes one of its arguments through (NVL, DECODE, ...) with a date among them: the
// engine would do arithmetic on the date's text.
bool mayPassDateThrough(const Nodes &nodes, std::pair<int, int> range)
{
    static const QSet<QString> passThrough{QStringLiteral("NVL"),      QStringLiteral("DECODE"),
                                           QStringLiteral("GREATEST"), QStringLiteral("LEAST"),
                                           QStringLiteral("COALESCE"), QStringLiteral("NULLIF"),
                                           QStringLiteral("MAX"),      QStringLiteral("MIN")};
    const auto [b, e] = range;
    if (e == b + 1 && nodes[b].isParens() && !isQueryGroup(nodes[b]))
        return mayPassDateThrough(nodes[b].children, {0, int(nodes[b].children.size())});
    if (e != b + 2 || !nodes[b].is(TokenKind::Word) || !passThrough.contains(nodes[b].token.upper) ||
        !nodes[b + 1].isParens())
        return false;
    for (const Nodes &arg : splitCommas(nodes[b + 1].children)) {
        const std::pair<int, int> all{0, int(arg.size())};
        if (!arg.empty() && (isDateTerm(arg, all) || mayPassDateThrough(arg, all)))
            return true;
    }
    return false;
}

Nodes slice(const Nodes &nodes, std::pair<int, int> range)
{
    return Nodes(nodes.begin() + range.first, nodes.begin() + range.second);
}

Nodes call(const QString &function, Nodes first, Nodes second)
{
    if (!first.empty())
        first.front().token.spaceBefore = false;
    Nodes args = std::move(first);
    args.push_back(comma());
    append(args, std::move(second));
    return {word(function), parens(std::move(args))};
}

Nodes negated(Nodes term)
{
    if (term.size() == 1 && term.front().is(TokenKind::Number)) {
        term.front().token.text.prepend(QLatin1Char('-'));
        return term;
    }
    if (!term.empty())
        term.front().token.spaceBefore = false;
    Node minus = op(QStringLiteral("-"));
    Node group = parens(std::move(term));
    group.token.spaceBefore = false;
    return {minus, group};
}

// Builds the chain anew: a||b||c as ORA_CONCAT(a,b,c) (NULL operands skipped, as the hospital
// database does), date±n as ORA_DATE_ADD(date, ±n).
Nodes rebuildChain(const Nodes &nodes, const Chain &chain)
{
    Nodes acc = slice(nodes, chain.terms.front());
    bool accIsDate = isDateTerm(nodes, chain.terms.front());
    bool accIsConcat = false;
    for (size_t k = 0; k < chain.ops.size(); ++k) {
        const QString &o = chain.ops[k];
        Nodes term = slice(nodes, chain.terms[k + 1]);
        if (o == QLatin1String("||")) {
            if (accIsConcat) {
                Nodes &args = acc.back().children;
                args.push_back(comma());
                append(args, std::move(term));
            } else {
                acc = call(QStringLiteral("ORA_CONCAT"), std::move(acc), std::move(term));
                accIsConcat = true;
            }
            accIsDate = false;
            continue;
        }
        accIsConcat = false;
        const bool termIsDate = isDateTerm(nodes, chain.terms[k + 1]);
        if (accIsDate && termIsDate)
            unsupported(QStringLiteral("arithmetic between two dates"));
        if (accIsDate) {
            if (o == QLatin1String("-"))
                term = negated(std::move(term));
            acc = call(QStringLiteral("ORA_DATE_ADD"), std::move(acc), std::move(term));
        } else if (termIsDate) {
            if (o == QLatin1String("-"))
                unsupported(QStringLiteral("a number minus a date"));
            acc = call(QStringLiteral("ORA_DATE_ADD"), std::move(term), std::move(acc));
            accIsDate = true;
        } else {
            acc.push_back(op(o));
            append(acc, std::move(term));
        }
    }
    return acc;
}

bool chainNeedsRebuild(const Nodes &nodes, const Chain &chain)
{
    if (chain.ops.empty())
        return false;
    for (size_t k = 0; k < chain.ops.size(); ++k) {
        if (chain.ops[k] != QLatin1String("||") &&
            (mayPassDateThrough(nodes, chain.terms[k]) || mayPassDateThrough(nodes, chain.terms[k + 1])))
            unsupported(QStringLiteral("date arithmetic on the result of NVL, DECODE or the like"));
    }
    for (const QString &o : chain.ops)
        if (o == QLatin1String("||"))
            return true;
    for (const auto &range : chain.terms)
        if (isDateTerm(nodes, range))
            return true;
    return false;
}

void rewriteChains(Nodes &nodes)
{
    Chain chain;
    int i = 0;
    while (i < int(nodes.size())) {
        if (!parseChain(nodes, i, chain)) {
            ++i;
            continue;
        }
        if (!chainNeedsRebuild(nodes, chain)) {
            i = chain.end;
            continue;
        }
        Nodes rebuilt = rebuildChain(nodes, chain);
        rebuilt.front().token.spaceBefore = nodes[i].token.spaceBefore;
        const int count = int(rebuilt.size());
        nodes.erase(nodes.begin() + i, nodes.begin() + chain.end);
        nodes.insert(nodes.begin() + i, std::make_move_iterator(rebuilt.begin()),
                     std::make_move_iterator(rebuilt.end()));
        i += count;
    }
}

} // namespace

void rewriteExpression(Nodes &nodes)
{
    for (Node &n : nodes) {
        if (!n.isGroup())
            continue;
        if (isQueryGroup(n))
            rewriteQuery(n.children);
        else
            rewriteExpression(n.children);
    }
    rewriteTokens(nodes);
    rewriteChains(nodes);
}

void rewriteTableRef(Nodes &ref)
{
    if (ref.size() >= 3 && isName(ref[0]) && ref[1].is(TokenKind::Dot) && isName(ref[2])) {
        const bool space = ref[0].token.spaceBefore;
        ref.erase(ref.begin(), ref.begin() + 2);
        ref[0].token.spaceBefore = space;
    }
    for (Node &n : ref)
        if (needsQuotes(n))
            n = quoted(n.token);
}

} // namespace Sql
