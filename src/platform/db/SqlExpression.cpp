// Expression-level rewrites of the statement translator.
#include "SqlRewrite.h"

#include "DbError.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace Sql {

void unsupported(const QString &construct)
{
    throw DbError(
        QStringLiteral("Not supported on the %1: %2")
            .arg(forServer() ? QStringLiteral("database server") : QStringLiteral("embedded database"),
                 construct));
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

thread_local TranslationState *g_state = nullptr;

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

// SEQ.NEXTVAL or SCHEMA.SEQ.NEXTVAL at i: the index of the NEXTVAL word and the sequence's name,
// or -1.
int sequenceAt(const Nodes &nodes, int i, QString *name)
{
    const int size = int(nodes.size());
    if (!isName(nodes[i]) || (i > 0 && nodes[i - 1].is(TokenKind::Dot)))
        return -1;
    int seq = -1;
    int last = -1;
    if (i + 2 < size && nodes[i + 1].is(TokenKind::Dot) && nodes[i + 2].isWord(QLatin1String("NEXTVAL"))) {
        seq = i;
        last = i + 2;
    } else if (i + 4 < size && nodes[i + 1].is(TokenKind::Dot) && isName(nodes[i + 2]) &&
               nodes[i + 3].is(TokenKind::Dot) && nodes[i + 4].isWord(QLatin1String("NEXTVAL"))) {
        seq = i + 2;
        last = i + 4;
    }
    if (seq < 0)
        return -1;
    const QString &text = nodes[seq].token.text;
    *name = nodes[seq].is(TokenKind::QuotedName) ? text.mid(1, text.size() - 2) : text.toUpper();
    return last;
}

void countSequencesIn(const Nodes &nodes, bool inCase, QHash<QString, int> &count, QSet<QString> &inCases)
{
    for (int i = 0; i < int(nodes.size()); ++i) {
        const Node &n = nodes[i];
        if (n.isGroup()) {
            countSequencesIn(n.children, inCase || n.kind == Node::Kind::Case, count, inCases);
            continue;
        }
        QString name;
        const int last = sequenceAt(nodes, i, &name);
        if (last < 0)
            continue;
        ++count[name];
        if (inCase)
            inCases.insert(name);
        i = last;
    }
}

// TRIM([LEADING|TRAILING|BOTH] [c] FROM s) as ORA_TRIM(s, c, 'L'|'T'|'B'); empty when the
// arguments are a plain list.
Nodes trimFrom(const Node &arguments)
{
    const Nodes &args = arguments.children;
    size_t from = 0;
    while (from < args.size() && !args[from].isWord(QLatin1String("FROM")))
        ++from;
    if (from == args.size())
        return {};
    Nodes character(args.begin(), args.begin() + from);
    Nodes text(args.begin() + from + 1, args.end());
    QString mode = QStringLiteral("B");
    if (!character.empty()) {
        const Node &first = character.front();
        if (first.isWord(QLatin1String("LEADING")) || first.isWord(QLatin1String("TRAILING")) ||
            first.isWord(QLatin1String("BOTH"))) {
            mode = first.token.upper.left(1);
            character.erase(character.begin());
        }
    }
    if (text.empty() || containsWordAtLevel(text, QLatin1String("FROM")))
        unsupported(QStringLiteral("TRIM(%1)").arg(render(args)));
    if (character.empty())
        character.push_back(string(QStringLiteral(" ")));
    character.front().token.spaceBefore = false;
    text.front().token.spaceBefore = false;
    Nodes out = std::move(text);
    out.push_back(comma());
    append(out, std::move(character));
    out.push_back(comma());
    out.push_back(string(mode));
    return {word(QStringLiteral("ORA_TRIM")), parens(std::move(out))};
}

int parsePrimary(const Nodes &nodes, int i);
bool isSign(const Node &n);

// Is the divisor nodes[b, e) a number literal other than zero (with its signs)?
bool isNonZeroNumber(const Nodes &nodes, int b, int e)
{
    while (b < e && isSign(nodes[b]))
        ++b;
    return e == b + 1 && nodes[b].is(TokenKind::Number) && nodes[b].token.text.toDouble() != 0;
}

void rewriteDivisions(Nodes &nodes);

// "* 1.0": what makes a division by a number literal a decimal one, the precedence kept.
Nodes decimalTimes(bool spaceBefore)
{
    Node times = op(QStringLiteral("*"));
    times.token.spaceBefore = spaceBefore;
    Node one = number(QStringLiteral("1.0"));
    one.token.spaceBefore = false;
    return {std::move(times), std::move(one)};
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
        // SEQ.NEXTVAL or SCHEMA.SEQ.NEXTVAL. Where one sequence is drawn more than once, each
        // NextVal says which it is, so that the row gets one value from all of them.
        QString sequence;
        if (const int last = sequenceAt(nodes, i, &sequence); last >= 0 && forServer()) {
            // The server's own sequence. Where one sequence is drawn more than once, the later
            // NextVals of a row read the value the first one drew (the row's expressions are
            // evaluated in the order written).
            TranslationState &state = translationState();
            const bool repeated = state.repeatedSequences.value(sequence) > 1;
            const bool first = !repeated || ++state.sequenceOccurrence[sequence] == 1;
            Node call = word(first ? QStringLiteral("nextval") : QStringLiteral("currval"));
            call.token.spaceBefore = n.token.spaceBefore;
            out.push_back(std::move(call));
            Nodes args{string(sequence)};
            args.front().token.spaceBefore = false;
            out.push_back(parens(std::move(args)));
            i = last;
            continue;
        }
        if (const int last = sequenceAt(nodes, i, &sequence); last >= 0) {
            Node call = word(QStringLiteral("ORA_NEXTVAL"));
            call.token.spaceBefore = n.token.spaceBefore;
            out.push_back(std::move(call));
            Nodes args{string(sequence)};
            args.front().token.spaceBefore = false;
            TranslationState &state = translationState();
            if (const int total = state.repeatedSequences.value(sequence); total > 1) {
                const int occurrence = ++state.sequenceOccurrence[sequence];
                append(args, {comma(), number(QString::number(occurrence)), comma(),
                              number(QString::number(total))});
            }
            out.push_back(parens(std::move(args)));
            i = last;
            continue;
        }
        if (n.isWord(QLatin1String("TRIM")) && !afterDot && i + 1 < size && nodes[i + 1].isParens()) {
            Nodes call = trimFrom(nodes[i + 1]);
            if (!call.empty()) {
                call.front().token.spaceBefore = n.token.spaceBefore;
                append(out, std::move(call));
                ++i;
                continue;
            }
        }
        if (n.isWord(QLatin1String("TO_NUMBER")) && !afterDot && i + 1 < size && nodes[i + 1].isParens() &&
            std::any_of(nodes[i + 1].children.cbegin(), nodes[i + 1].children.cend(),
                        [](const Node &arg) { return arg.is(TokenKind::Comma); }))
            unsupported(QStringLiteral("TO_NUMBER with a format"));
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
        if (n.isOperator(QLatin1String("/")) && forServer()) {
            // Decimal division, as the hospital database divides: a*1.0/b keeps the precedence. The
            // server refuses a zero divisor by itself, and gives NULL for a NULL divided by zero.
            // (The embedded engine's divisions are rebuilt below, once the list's words are.)
            append(out, decimalTimes(n.token.spaceBefore));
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
    if (!forServer())
        rewriteDivisions(nodes);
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
    if (j < size && nodes[j].isParens()) {
        ++j; // function call
        if (j + 1 < size && nodes[j].isWord(QLatin1String("OVER")) && nodes[j + 1].isParens())
            j += 2; // an analytic function with its window
    }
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

// --- what a value holds ---------------------------------------------------------------------------

// The expressions are looked at once their inner groups are translated, and select lists once
// translated whole: calls may have their server names, DECODE may be a CASE.

using Range = std::pair<int, int>;

bool isColumnReference(const Nodes &nodes, int b, int e, QString *qualifier, QString *column);
ValueKind kindOf(const Nodes &nodes, Range range);

// The arguments of a call, or the items of a list: the ranges between its top-level commas.
void commaRanges(const Nodes &nodes, std::vector<Range> &ranges)
{
    ranges.clear();
    int begin = 0;
    const int size = int(nodes.size());
    for (int i = 0; i <= size; ++i) {
        if (i == size || nodes[i].is(TokenKind::Comma)) {
            ranges.push_back({begin, i});
            begin = i + 1;
        }
    }
}

// One of several values (NVL's, DECODE's results, CASE's branches): a date when every one is, doubtful
// when some may be. A NULL after the first takes the others' type; a NULL first, the hospital
// database's text.
class OneOf
{
public:
    void add(const Nodes &nodes, Range range)
    {
        const bool first = m_count++ == 0;
        if (range.second == range.first + 1 && nodes[range.first].isWord(QLatin1String("NULL"))) {
            m_other = m_other || first;
            return;
        }
        switch (kindOf(nodes, range)) {
        case ValueKind::Date:
            m_date = true;
            break;
        case ValueKind::Doubtful:
            m_doubtful = true;
            break;
        case ValueKind::Other:
            m_other = true;
            break;
        }
    }
    ValueKind kind() const
    {
        if (m_doubtful || (m_date && m_other))
            return ValueKind::Doubtful;
        return m_date ? ValueKind::Date : ValueKind::Other;
    }

private:
    int m_count = 0;
    bool m_date = false;
    bool m_other = false;
    bool m_doubtful = false;
};

// A call's value. Dates come from the date functions (and TRUNC or ROUND of a date); NVL, DECODE,
// MAX and the like give one of their arguments.
ValueKind callKind(const QString &function, const Nodes &arguments)
{
    static const QSet<QString> dates{QStringLiteral("ORA_SYSDATE"), QStringLiteral("ORA_DATE_ADD"),
                                     QStringLiteral("TO_DATE"),     QStringLiteral("ORA_TO_DATE"),
                                     QStringLiteral("ADD_MONTHS"),  QStringLiteral("ORA_ADD_MONTHS"),
                                     QStringLiteral("LAST_DAY"),    QStringLiteral("ORA_LAST_DAY")};
    // The functions whose value is one of their arguments: {first, then} gives argument `first`
    // and, where it is no NULL, argument `then` (LAG's default); then -1: every argument from
    // `first` on; -2: DECODE's results and its default.
    static const QHash<QString, std::pair<int, int>> passing{
        {QStringLiteral("TRUNC"), {0, 0}},      {QStringLiteral("ORA_TRUNC"), {0, 0}},
        {QStringLiteral("ROUND"), {0, 0}},      {QStringLiteral("ORA_ROUND"), {0, 0}},
        {QStringLiteral("MAX"), {0, 0}},        {QStringLiteral("MIN"), {0, 0}},
        {QStringLiteral("NULLIF"), {0, 0}},     {QStringLiteral("FIRST_VALUE"), {0, 0}},
        {QStringLiteral("LAST_VALUE"), {0, 0}}, {QStringLiteral("LAG"), {0, 2}},
        {QStringLiteral("LEAD"), {0, 2}},       {QStringLiteral("NVL"), {0, -1}},
        {QStringLiteral("ORA_NVL"), {0, -1}},   {QStringLiteral("COALESCE"), {0, -1}},
        {QStringLiteral("GREATEST"), {0, -1}},  {QStringLiteral("ORA_GREATEST"), {0, -1}},
        {QStringLiteral("LEAST"), {0, -1}},     {QStringLiteral("ORA_LEAST"), {0, -1}},
        {QStringLiteral("NVL2"), {1, -1}},      {QStringLiteral("ORA_NVL2"), {1, -1}},
        {QStringLiteral("DECODE"), {2, -2}},    {QStringLiteral("ORA_MINUS"), {0, 1}}};
    if (dates.contains(function))
        return ValueKind::Date;
    const auto it = passing.constFind(function);
    if (it == passing.constEnd())
        return ValueKind::Other;
    std::vector<Range> args;
    commaRanges(arguments, args);
    Range &front = args.front();
    if (front.first < front.second && (arguments[front.first].isWord(QLatin1String("DISTINCT")) ||
                                       arguments[front.first].isWord(QLatin1String("ALL"))))
        ++front.first;
    const auto [first, then] = it.value();
    const int count = int(args.size());
    if (function == QLatin1String("ORA_MINUS")) {
        // column - column: a date less days is a date, the days between dates a number.
        const bool dateLessDays = count == 2 && kindOf(arguments, args[0]) == ValueKind::Date &&
                                  kindOf(arguments, args[1]) == ValueKind::Other;
        return dateLessDays ? ValueKind::Date : ValueKind::Other;
    }
    OneOf value;
    if (then == -2) {
        for (int k = first; k < count; k += 2)
            value.add(arguments, args[size_t(k)]);
        if (count > first && count % 2 == 0)
            value.add(arguments, args[size_t(count - 1)]);
    } else if (then == -1) {
        for (int k = first; k < count; ++k)
            value.add(arguments, args[size_t(k)]);
    } else {
        if (first < count)
            value.add(arguments, args[size_t(first)]);
        if (then != first && then < count)
            value.add(arguments, args[size_t(then)]);
    }
    return value.kind();
}

// The results of CASE ... END's branches (what follows each THEN and the ELSE), in order.
std::vector<std::pair<int, int>> caseResults(const Nodes &body)
{
    std::vector<std::pair<int, int>> results;
    const int size = int(body.size());
    for (int i = 0; i < size; ++i) {
        if (!body[i].isWord(QLatin1String("THEN")) && !body[i].isWord(QLatin1String("ELSE")))
            continue;
        int end = i + 1;
        while (end < size && !body[end].isWord(QLatin1String("WHEN")) &&
               !body[end].isWord(QLatin1String("ELSE")))
            ++end;
        results.emplace_back(i + 1, end);
        i = end - 1;
    }
    return results;
}

// CASE ... END: one of its branches (THEN ..., ELSE ...); the missing ELSE is a NULL.
ValueKind caseKind(const Nodes &body)
{
    OneOf value;
    for (const std::pair<int, int> &result : caseResults(body))
        value.add(body, result);
    return value.kind();
}

// A primary as parsePrimary() gives it: a group, a literal, a name, a call.
ValueKind primaryKind(const Nodes &nodes, int b, int e)
{
    const Node &n = nodes[b];
    if (e == b + 1 && n.isGroup()) {
        if (n.kind == Node::Kind::Case)
            return caseKind(n.children);
        if (isQueryGroup(n))
            return n.valueKind;
        return kindOf(n.children, {0, int(n.children.size())}); // parentheses, a mark
    }
    if (n.is(TokenKind::Number) || n.is(TokenKind::String) || n.is(TokenKind::Param))
        return ValueKind::Other;
    if (e == b + 1 && n.isWord(QLatin1String("SYSDATE")))
        return ValueKind::Date;
    if (n.is(TokenKind::Word) && e > b + 1 && nodes[b + 1].isParens() &&
        (e == b + 2 || (e == b + 4 && nodes[b + 2].isWord(QLatin1String("OVER")))))
        return callKind(n.token.upper, nodes[b + 1].children);
    QString qualifier;
    QString column;
    if (isColumnReference(nodes, b, e, &qualifier, &column))
        return columnKind(qualifier, column);
    return ValueKind::Other;
}

// A term of a chain: a primary alone is what it holds; a product, a quotient or a signed value is
// a number.
ValueKind termKind(const Nodes &nodes, std::pair<int, int> range)
{
    const auto [b, e] = range;
    if (b >= e || parsePrimary(nodes, b) != e)
        return ValueKind::Other;
    return primaryKind(nodes, b, e);
}

// What a value is as far as its text tells, without the rows: a number (a number literal,
// arithmetic, a function that gives one), a text (a quoted text, ||, a function that gives one), or
// either (a column, NVL, DECODE, a subquery, a date, ...).
enum class TextType { Number, Text, Either };

TextType callType(const QString &function)
{
    static const QSet<QString> numbers{
        QStringLiteral("COUNT"),      QStringLiteral("SUM"),         QStringLiteral("AVG"),
        QStringLiteral("LENGTH"),     QStringLiteral("LENGTHB"),     QStringLiteral("INSTR"),
        QStringLiteral("INSTRB"),     QStringLiteral("ABS"),         QStringLiteral("CEIL"),
        QStringLiteral("FLOOR"),      QStringLiteral("MOD"),         QStringLiteral("SIGN"),
        QStringLiteral("POWER"),      QStringLiteral("SQRT"),        QStringLiteral("ROUND"),
        QStringLiteral("TRUNC"),      QStringLiteral("TO_NUMBER"),   QStringLiteral("MONTHS_BETWEEN"),
        QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),        QStringLiteral("DENSE_RANK"),
        QStringLiteral("NTILE"),      QStringLiteral("ORA_DECIMAL"), QStringLiteral("ORA_TO_NUMBER"),
        QStringLiteral("ORA_DIVIDE"), QStringLiteral("EXP"),         QStringLiteral("ORA_DATE_DIFF"),
        QStringLiteral("ORA_LENGTH"), QStringLiteral("ORA_LENGTHB"), QStringLiteral("ORA_INSTR"),
        QStringLiteral("ORA_INSTRB"), QStringLiteral("ORA_CEIL"),    QStringLiteral("ORA_MOD"),
        QStringLiteral("ORA_ROUND"),  QStringLiteral("ORA_TRUNC"),   QStringLiteral("ORA_MONTHS_BETWEEN"),
        QStringLiteral("LN"),         QStringLiteral("LOG"),         QStringLiteral("ORA_LN"),
        QStringLiteral("ORA_SQRT"),   QStringLiteral("ORA_LOG")};
    static const QSet<QString> texts{
        QStringLiteral("TO_CHAR"),    QStringLiteral("SUBSTR"),      QStringLiteral("SUBSTRB"),
        QStringLiteral("TRIM"),       QStringLiteral("LTRIM"),       QStringLiteral("RTRIM"),
        QStringLiteral("LPAD"),       QStringLiteral("RPAD"),        QStringLiteral("UPPER"),
        QStringLiteral("LOWER"),      QStringLiteral("REPLACE"),     QStringLiteral("CHR"),
        QStringLiteral("ORA_CONCAT"), QStringLiteral("ORA_TRIM"),    QStringLiteral("ORA_TO_CHAR"),
        QStringLiteral("ORA_SUBSTR"), QStringLiteral("ORA_SUBSTRB"), QStringLiteral("ORA_LPAD"),
        QStringLiteral("ORA_RPAD"),   QStringLiteral("ORA_RTRIM"),   QStringLiteral("ORA_TEXT")};
    if (numbers.contains(function))
        return TextType::Number;
    return texts.contains(function) ? TextType::Text : TextType::Either;
}

TextType textType(const Nodes &nodes, int b, int e)
{
    Chain chain;
    if (b >= e || !parseChain(nodes, b, chain) || chain.end != e || kindOf(nodes, {b, e}) != ValueKind::Other)
        return TextType::Either; // a condition, a list, a date
    if (std::find(chain.ops.cbegin(), chain.ops.cend(), QLatin1String("||")) != chain.ops.cend())
        return TextType::Text;
    if (!chain.ops.empty())
        return TextType::Number;
    int i = b;
    while (i < e && isSign(nodes[i]))
        ++i;
    if (i > b || parsePrimary(nodes, i) != e)
        return TextType::Number; // a signed value, a product, a quotient
    const Node &n = nodes[i];
    if (n.is(TokenKind::Number))
        return TextType::Number;
    if (n.is(TokenKind::String))
        return n.token.text == QLatin1String("''") ? TextType::Either : TextType::Text; // '' is NULL
    if (e == i + 1 && n.isParens() && !isQueryGroup(n))
        return textType(n.children, 0, int(n.children.size()));
    if (n.is(TokenKind::Word) && e > i + 1 && nodes[i + 1].isParens() &&
        (e == i + 2 || (e == i + 4 && nodes[i + 2].isWord(QLatin1String("OVER")))))
        return callType(n.token.upper);
    return TextType::Either;
}

// CASE whose branches give a number and a text: the hospital database refuses it (the server
// refuses it in its own words, the embedded engine would give either).
void refuseMixedCase(const Nodes &body)
{
    std::optional<TextType> first;
    for (const auto &[b, e] : caseResults(body)) {
        const TextType type = textType(body, b, e);
        if (type == TextType::Either)
            continue;
        if (!first)
            first = type;
        else if (*first != type)
            throw DbError(
                *first == TextType::Number
                    ? QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got CHAR")
                    : QStringLiteral("ORA-00932: inconsistent datatypes: expected CHAR got NUMBER"));
    }
}

// A date multiplied, divided or given a sign: the hospital database refuses it, the engines would
// compute with the date's text (or refuse it less clearly).
void refuseDateFactors(const Nodes &nodes, std::pair<int, int> term)
{
    const auto [b, e] = term;
    int i = b;
    while (i < e && isSign(nodes[i]))
        ++i;
    int end = parsePrimary(nodes, i);
    if (i == b && end == e)
        return; // a primary alone
    while (end > i) {
        if (primaryKind(nodes, i, end) != ValueKind::Other)
            unsupported(QStringLiteral("a date multiplied, divided or given a sign: \"%1\"")
                            .arg(render(Nodes(nodes.begin() + b, nodes.begin() + e)).trimmed()));
        if (end >= e)
            return;
        i = end + 1; // after the * or /
        while (i < e && isSign(nodes[i]))
            ++i;
        end = parsePrimary(nodes, i);
    }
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

// The embedded engine's divisions, as the hospital database divides: each term (signs, then values
// joined by * and /) is rebuilt from the left, a quotient by anything but a number literal other
// than zero as ORA_DIVIDE(dividend, divisor), so that a NULL dividend gives NULL even over a zero
// divisor, a zero divisor is ORA-01476 and a quotient beyond every number ORA-01426 (the engine
// would give NULL for the one and infinity for the other). A division by a number literal stays
// the engine's own, made decimal with "* 1.0". A sign after a value is the operator of another
// term. The dates a term may not divide are refused first, while its quotients are still written
// out.
void rewriteDivisions(Nodes &nodes)
{
    if (std::none_of(nodes.cbegin(), nodes.cend(),
                     [](const Node &n) { return n.isOperator(QLatin1String("/")); }))
        return;
    Nodes out;
    out.reserve(nodes.size());
    const int size = int(nodes.size());
    bool afterValue = false;
    for (int i = 0; i < size;) {
        const int end = afterValue && isSign(nodes[i]) ? -1 : parseTerm(nodes, i);
        if (end < 0) {
            afterValue = false;
            out.push_back(std::move(nodes[i++]));
            continue;
        }
        afterValue = true;
        const bool divides = std::any_of(nodes.cbegin() + i, nodes.cbegin() + end,
                                         [](const Node &n) { return n.isOperator(QLatin1String("/")); });
        if (!divides) {
            std::move(nodes.begin() + i, nodes.begin() + end, std::back_inserter(out));
            i = end;
            continue;
        }
        refuseDateFactors(nodes, {i, end});
        int j = i;
        while (isSign(nodes[j]))
            ++j;
        j = parsePrimary(nodes, j);
        Nodes term(std::make_move_iterator(nodes.begin() + i), std::make_move_iterator(nodes.begin() + j));
        const bool spaceBefore = term.front().token.spaceBefore;
        while (j < end) {
            Node operation = std::move(nodes[j]);
            int k = j + 1;
            while (isSign(nodes[k]))
                ++k;
            const int next = parsePrimary(nodes, k);
            Nodes operand(std::make_move_iterator(nodes.begin() + j + 1),
                          std::make_move_iterator(nodes.begin() + next));
            if (operation.isOperator(QLatin1String("*"))) {
                term.push_back(std::move(operation));
                append(term, std::move(operand));
            } else if (isNonZeroNumber(operand, 0, int(operand.size()))) {
                append(term, decimalTimes(operation.token.spaceBefore));
                operation.token.spaceBefore = false;
                term.push_back(std::move(operation));
                append(term, std::move(operand));
            } else {
                term = call(QStringLiteral("ORA_DIVIDE"), std::move(term), std::move(operand));
            }
            j = next;
        }
        term.front().token.spaceBefore = spaceBefore;
        append(out, std::move(term));
        i = end;
    }
    nodes = std::move(out);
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

// An operand of ||. The server's ORA_CONCAT takes texts: other values are written as the hospital
// database writes them (ORA_TEXT: 1.5 as "1.5", a date as "YYYY-MM-DD HH24:MI:SS").
void rewriteServerCalls(Nodes &nodes);

Nodes concatOperand(Nodes term)
{
    if (!forServer() || (term.size() == 1 && term.front().is(TokenKind::String)))
        return term;
    // The operand's calls get their server names now: inside ORA_TEXT they are out of reach of the
    // renaming of the expression's own list.
    rewriteServerCalls(term);
    const bool space = !term.empty() && term.front().token.spaceBefore;
    if (!term.empty())
        term.front().token.spaceBefore = false;
    Nodes out{word(QStringLiteral("ORA_TEXT")), parens(std::move(term))};
    out.front().token.spaceBefore = space;
    return out;
}

// "column - column", whose columns may hold dates (of a derived table, or on the server): the
// engines would subtract the dates' texts or give an interval, the hospital database gives the days
// between them. ORA_MINUS gives the days for dates, a date for a date less days, and the difference
// for numbers (a text read as a number). TRUNC of a column counts as a column (a date to its day, or
// a number).
bool isColumnDifference(const Nodes &nodes, const Chain &chain)
{
    if (chain.ops.empty() || chain.ops.front() != QLatin1String("-"))
        return false;
    const auto columnLike = [&nodes](std::pair<int, int> range) {
        QString qualifier;
        QString column;
        const auto [b, e] = range;
        if (isColumnReference(nodes, b, e, &qualifier, &column))
            return true;
        if (e != b + 2 || !nodes[b].isWord(QLatin1String("TRUNC")) || !nodes[b + 1].isParens())
            return false;
        const Nodes &args = nodes[b + 1].children;
        return isColumnReference(args, 0, int(args.size()), &qualifier, &column);
    };
    return columnLike(chain.terms[0]) && columnLike(chain.terms[1]);
}

// An operand of the date arithmetic that the chain wraps in a call: on the server its own calls
// get their server names now (TO_DATE: the server has one of that name that drops the time).
Nodes dateOperand(Nodes term)
{
    if (forServer())
        rewriteServerCalls(term);
    return term;
}

// Builds the chain anew: a||b||c as ORA_CONCAT(a,b,c) (NULL operands skipped, as the hospital
// database does), date±n and n+date as ORA_DATE_ADD(date, ±n), date-date as ORA_DATE_DIFF. `kinds`
// are what its terms hold.
Nodes rebuildChain(const Nodes &nodes, const Chain &chain, const std::vector<ValueKind> &kinds)
{
    Nodes acc = slice(nodes, chain.terms.front());
    bool accIsDate = kinds.front() == ValueKind::Date;
    bool accIsConcat = false;
    for (size_t k = 0; k < chain.ops.size(); ++k) {
        const QString &o = chain.ops[k];
        Nodes term = slice(nodes, chain.terms[k + 1]);
        if (o == QLatin1String("||")) {
            if (accIsConcat) {
                Nodes &args = acc.back().children;
                args.push_back(comma());
                append(args, concatOperand(std::move(term)));
            } else {
                acc = call(QStringLiteral("ORA_CONCAT"), concatOperand(std::move(acc)),
                           concatOperand(std::move(term)));
                accIsConcat = true;
            }
            accIsDate = false;
            continue;
        }
        accIsConcat = false;
        const bool termIsDate = kinds[k + 1] == ValueKind::Date;
        if (accIsDate && termIsDate && o == QLatin1String("-")) {
            // The days from one date to the other, with the fraction of a day.
            acc = call(QStringLiteral("ORA_DATE_DIFF"), dateOperand(std::move(acc)),
                       dateOperand(std::move(term)));
            accIsDate = false;
            continue;
        }
        if (accIsDate && termIsDate)
            unsupported(QStringLiteral("arithmetic between two dates"));
        if (k == 0 && isColumnDifference(nodes, chain)) {
            // Either column may hold a date the translation does not know of (a table's on the
            // server): ORA_MINUS tells at run time.
            acc =
                call(QStringLiteral("ORA_MINUS"), dateOperand(std::move(acc)), dateOperand(std::move(term)));
        } else if (accIsDate) {
            if (o == QLatin1String("-"))
                term = negated(std::move(term));
            acc = call(QStringLiteral("ORA_DATE_ADD"), dateOperand(std::move(acc)),
                       dateOperand(std::move(term)));
        } else if (termIsDate) {
            if (o == QLatin1String("-"))
                unsupported(QStringLiteral("a number minus a date"));
            acc = call(QStringLiteral("ORA_DATE_ADD"), dateOperand(std::move(term)),
                       dateOperand(std::move(acc)));
            accIsDate = true;
        } else {
            acc.push_back(op(o));
            append(acc, std::move(term));
        }
    }
    return acc;
}

// Does the chain need building anew? Fills `kinds` with what its terms hold. Raises DbError for
// arithmetic on a value that may or may not be a date.
bool chainNeedsRebuild(const Nodes &nodes, const Chain &chain, std::vector<ValueKind> &kinds)
{
    if (chain.ops.empty())
        return false;
    kinds.clear();
    for (const auto &range : chain.terms)
        kinds.push_back(termKind(nodes, range));
    bool rebuild = false;
    for (size_t k = 0; k < chain.ops.size(); ++k) {
        if (chain.ops[k] == QLatin1String("||")) {
            rebuild = true;
            continue;
        }
        for (const size_t t : {k, k + 1}) {
            if (kinds[t] == ValueKind::Doubtful)
                unsupported(QStringLiteral("date arithmetic on \"%1\", which may or may not be a date")
                                .arg(render(slice(nodes, chain.terms[t])).trimmed()));
            rebuild = rebuild || kinds[t] == ValueKind::Date;
        }
    }
    return rebuild || isColumnDifference(nodes, chain);
}

void rewriteChains(Nodes &nodes)
{
    Chain chain;
    std::vector<ValueKind> kinds;
    int i = 0;
    while (i < int(nodes.size())) {
        if (!parseChain(nodes, i, chain)) {
            ++i;
            continue;
        }
        for (const auto &range : chain.terms)
            refuseDateFactors(nodes, range);
        if (!chainNeedsRebuild(nodes, chain, kinds)) {
            i = chain.end;
            continue;
        }
        Nodes rebuilt = rebuildChain(nodes, chain, kinds);
        rebuilt.front().token.spaceBefore = nodes[i].token.spaceBefore;
        const int count = int(rebuilt.size());
        nodes.erase(nodes.begin() + i, nodes.begin() + chain.end);
        nodes.insert(nodes.begin() + i, std::make_move_iterator(rebuilt.begin()),
                     std::make_move_iterator(rebuilt.end()));
        i += count;
    }
}

// --- comparisons ---------------------------------------------------------------------------------

bool isComparison(const Node &n)
{
    static const QSet<QString> operators{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                         QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
    return n.is(TokenKind::Operator) && operators.contains(n.token.text);
}

// An operator of arithmetic, or the call that stands for one (a difference of columns or dates).
bool isArithmetic(const Node &n)
{
    return n.isOperator(QLatin1String("+")) || n.isOperator(QLatin1String("-")) ||
           n.isOperator(QLatin1String("*")) || n.isOperator(QLatin1String("/")) ||
           n.isWord(QLatin1String("ORA_MINUS")) || n.isWord(QLatin1String("ORA_DATE_DIFF")) ||
           n.isWord(QLatin1String("ORA_DIVIDE"));
}

// Arithmetic anywhere in the list, subqueries aside.
bool computesAnywhere(const Nodes &nodes)
{
    for (const Node &n : nodes) {
        if (isArithmetic(n))
            return true;
        if (n.isGroup() && n.kind != Node::Kind::Mark && !isQueryGroup(n) && computesAnywhere(n.children))
            return true;
    }
    return false;
}

bool hasTopLevelComma(const Nodes &nodes)
{
    for (const Node &n : nodes)
        if (n.is(TokenKind::Comma))
            return true;
    return false;
}

// Is the operand [b, e) a number the engine computes in binary arithmetic, which may carry binary
// noise? (SUM and AVG add decimals exactly by themselves.) A sign before a single value is no
// computation; a row of values "(a, b)" is left alone.
bool isComputed(const Nodes &nodes, int b, int e)
{
    if (e - b == 1 && nodes[b].isParens() && !isQueryGroup(nodes[b]) && hasTopLevelComma(nodes[b].children))
        return false;
    int i = b;
    while (i < e && isSign(nodes[i]))
        ++i;
    for (; i < e; ++i) {
        const Node &n = nodes[i];
        if (isArithmetic(n))
            return true;
        if (n.isGroup() && n.kind != Node::Kind::Mark && !isQueryGroup(n) && computesAnywhere(n.children))
            return true;
    }
    return false;
}

// ORA_DECIMAL(nodes[b, e)): the number as the hospital database holds it, to ten decimal places.
// Returns the operand's new end.
int roundOperand(Nodes &nodes, int b, int e)
{
    if (forServer())
        return e; // the server's numbers are exact decimals
    Nodes operand(std::make_move_iterator(nodes.begin() + b), std::make_move_iterator(nodes.begin() + e));
    Node call = word(QStringLiteral("ORA_DECIMAL"));
    call.token.spaceBefore = operand.front().token.spaceBefore;
    operand.front().token.spaceBefore = false;
    nodes.erase(nodes.begin() + b, nodes.begin() + e);
    nodes.insert(nodes.begin() + b, {call, parens(std::move(operand))});
    return b + 2;
}

// A column written as such: [[schema.]table.]column, no call. Its qualifier and name.
bool isColumnReference(const Nodes &nodes, int b, int e, QString *qualifier, QString *column)
{
    const int count = e - b;
    if (count != 1 && count != 3 && count != 5)
        return false;
    for (int i = b; i < e; ++i) {
        const bool namePosition = (i - b) % 2 == 0;
        if (namePosition ? !isName(nodes[i]) : !nodes[i].is(TokenKind::Dot))
            return false;
    }
    const Node &last = nodes[e - 1];
    static const QSet<QString> notColumns{QStringLiteral("NULL"), QStringLiteral("ROWNUM"),
                                          QStringLiteral("LEVEL"), QStringLiteral("USER"),
                                          QStringLiteral("UID")};
    if (last.is(TokenKind::Word) && (isKeyword(last.token.upper) || notColumns.contains(last.token.upper)))
        return false;
    *column = nameId(last);
    *qualifier = count > 1 ? nameId(nodes[e - 3]) : QString();
    return true;
}

// A number literal (with its sign) or a parameter at [b, e): counted into the comparison.
bool addNumberOperand(const Nodes &nodes, int b, int e, NumberComparison &comparison)
{
    if (e - b == 1 && nodes[b].is(TokenKind::Param)) {
        const QString &text = nodes[b].token.text;
        if (text == QLatin1String("?"))
            return false;
        comparison.params << text.mid(1).toUpper();
        return true;
    }
    int i = b;
    while (i < e && isSign(nodes[i]))
        ++i;
    if (i + 1 != e || !nodes[i].is(TokenKind::Number))
        return false;
    ++comparison.numberLiterals;
    return true;
}

// Puts the column [b, e) in a mark that records the comparison; returns the column's new end.
int markColumn(Nodes &nodes, int b, int e, NumberComparison comparison)
{
    TranslationState &state = translationState();
    const int number = int(state.comparisons.size());
    state.comparisons.push_back(std::move(comparison));
    Nodes column(std::make_move_iterator(nodes.begin() + b), std::make_move_iterator(nodes.begin() + e));
    nodes.erase(nodes.begin() + b, nodes.begin() + e);
    nodes.insert(nodes.begin() + b, mark(std::move(column), number));
    return b + 1;
}

// What an operand of a comparison needs, decided on the statement as written: a computed number
// is rounded; a column compared only with numbers is marked; a quoted value compared with a number
// the statement computes is read as a number.
struct OperandRewrite
{
    bool round = false;
    bool markIt = false;
    NumberComparison comparison;
    bool toNumber = false; // compared with a number: ORA_TO_NUMBER(value)
    Nodes comparand;       // compared with a number or a text: ORA_COMPARAND(value, comparand)
};

// A text literal or a parameter: a value the engine keeps as it was given.
bool isQuotedValue(const Nodes &nodes, int b, int e)
{
    return e == b + 1 && (nodes[b].is(TokenKind::String) || nodes[b].is(TokenKind::Param));
}

// The hospital database compares a text with a number as numbers. A column is converted as its
// declaration asks (Translation::textFor); a value the statement computes carries no declaration, so
// on the embedded engine a quoted value compared with it is read as a number where the value is a
// number: known from the text, or at run time (ORA_COMPARAND). The server compares them so itself.
void decideQuoted(const Nodes &nodes, Range operand, const Nodes &otherNodes, Range other, OperandRewrite &r)
{
    QString qualifier;
    QString column;
    const auto [ob, oe] = other;
    if (forServer() || !isQuotedValue(nodes, operand.first, operand.second) || ob >= oe ||
        isQuotedValue(otherNodes, ob, oe) || isColumnReference(otherNodes, ob, oe, &qualifier, &column))
        return;
    switch (textType(otherNodes, ob, oe)) {
    case TextType::Number:
        r.toNumber = true;
        break;
    case TextType::Either:
        r.comparand = slice(otherNodes, other);
        break;
    case TextType::Text:
        break;
    }
}

// The operand against the other operands of its comparison, which are ranges of `otherNodes`.
OperandRewrite decide(const Nodes &nodes, Range operand, const Nodes &otherNodes,
                      const std::vector<Range> &others)
{
    OperandRewrite r;
    const auto [b, e] = operand;
    if (isComputed(nodes, b, e)) {
        r.round = true;
        return r;
    }
    if (!others.empty() && isQuotedValue(nodes, b, e)) {
        decideQuoted(nodes, operand, otherNodes, others.front(), r);
        return r;
    }
    if (!isColumnReference(nodes, b, e, &r.comparison.qualifier, &r.comparison.column))
        return r;
    for (const auto &[ob, oe] : others)
        if (!addNumberOperand(otherNodes, ob, oe, r.comparison))
            return r;
    r.markIt = !others.empty();
    return r;
}

// The operand [b, e) as the argument of a call; returns the operand's new end.
int wrapOperand(Nodes &nodes, int b, int e, const QString &function, Nodes extra = {})
{
    Nodes operand(std::make_move_iterator(nodes.begin() + b), std::make_move_iterator(nodes.begin() + e));
    Node call = word(function);
    call.token.spaceBefore = operand.front().token.spaceBefore;
    operand.front().token.spaceBefore = false;
    if (!extra.empty()) {
        extra.front().token.spaceBefore = true;
        operand.push_back(comma());
        append(operand, std::move(extra));
    }
    nodes.erase(nodes.begin() + b, nodes.begin() + e);
    nodes.insert(nodes.begin() + b, {call, parens(std::move(operand))});
    return b + 2;
}

// Applies the rewrite to [b, e); returns the operand's new end.
int apply(Nodes &nodes, Range operand, OperandRewrite &r)
{
    if (r.round)
        return roundOperand(nodes, operand.first, operand.second);
    if (r.markIt)
        return markColumn(nodes, operand.first, operand.second, std::move(r.comparison));
    if (r.toNumber)
        return wrapOperand(nodes, operand.first, operand.second, QStringLiteral("ORA_TO_NUMBER"));
    if (!r.comparand.empty())
        return wrapOperand(nodes, operand.first, operand.second, QStringLiteral("ORA_COMPARAND"),
                           std::move(r.comparand));
    return operand.second;
}

bool comparisonNeedsTextOrder(const Nodes &nodes, const std::vector<Range> &operands);
Nodes textOrdered(Nodes value);
void aggregatesInTextOrder(Nodes &nodes);
int serverTextAlternative(const Nodes &nodes, const std::vector<Range> &operands);

// The operand [b, e) in the order of texts (textOrdered); returns its new end.
int orderOperandAsText(Nodes &nodes, int b, int e)
{
    Nodes operand(std::make_move_iterator(nodes.begin() + b), std::make_move_iterator(nodes.begin() + e));
    Nodes ordered = textOrdered(std::move(operand));
    nodes.erase(nodes.begin() + b, nodes.begin() + e);
    nodes.insert(nodes.begin() + b, ordered.begin(), ordered.end());
    return b + int(ordered.size());
}

// Rewrites the operands [begin, end) of one comparison (two, or three for BETWEEN), each against
// the others, last first so that the earlier ones keep their place. Returns how far what follows
// the last one has moved. A comparison of order (`ordering`) of texts compares them in the
// hospital's order: on the embedded engine the first operand's collation decides.
int rewriteOperands(Nodes &nodes, const std::vector<Range> &ranges, bool ordering = false)
{
    const bool textOrder = ordering && comparisonNeedsTextOrder(nodes, ranges);
    const int alternative = ordering && !textOrder && forServer() ? serverTextAlternative(nodes, ranges) : -1;
    std::vector<OperandRewrite> rewrites;
    rewrites.reserve(ranges.size());
    std::vector<Range> others;
    for (size_t k = 0; k < ranges.size(); ++k) {
        others.clear();
        for (size_t j = 0; j < ranges.size(); ++j)
            if (j != k)
                others.push_back(ranges[j]);
        rewrites.push_back(decide(nodes, ranges[k], nodes, others));
    }
    int shift = 0;
    for (int k = int(ranges.size()) - 1; k >= 0; --k) {
        int end = apply(nodes, ranges[size_t(k)], rewrites[size_t(k)]);
        if (textOrder && (forServer() || k == 0))
            end = orderOperandAsText(nodes, ranges[size_t(k)].first, end);
        shift += end - ranges[size_t(k)].second;
    }
    if (alternative >= 0) {
        const int begin = ranges.front().first;
        const int end = ranges.back().second + shift;
        Nodes comparison(std::make_move_iterator(nodes.begin() + begin),
                         std::make_move_iterator(nodes.begin() + end));
        nodes.erase(nodes.begin() + begin, nodes.begin() + end);
        nodes.insert(nodes.begin() + begin, mark(std::move(comparison), alternativeMark(alternative)));
        shift += 1 - (end - begin);
    }
    return shift;
}

// "value [NOT] IN (list)": computed items are rounded, and the value is taken against all of
// them. Returns how far what follows the value has moved.
int rewriteInList(Nodes &nodes, int valueBegin, int valueEnd, int listAt)
{
    Nodes &list = nodes[listAt].children;
    std::vector<Range> items;
    int begin = 0;
    for (int i = 0; i <= int(list.size()); ++i) {
        if (i == int(list.size()) || list[i].is(TokenKind::Comma)) {
            items.push_back({begin, i});
            begin = i + 1;
        }
    }
    OperandRewrite value = decide(nodes, {valueBegin, valueEnd}, list, items);
    for (int k = int(items.size()) - 1; k >= 0; --k) {
        const auto [b, e] = items[size_t(k)];
        if (b < e && isComputed(list, b, e)) {
            roundOperand(list, b, e);
            continue;
        }
        OperandRewrite item;
        decideQuoted(list, {b, e}, nodes, {valueBegin, valueEnd}, item);
        apply(list, {b, e}, item);
    }
    return apply(nodes, {valueBegin, valueEnd}, value) - valueEnd;
}

// Comparisons of one list: "a <op> b", "a [NOT] BETWEEN b AND c", "a [NOT] IN (list)".
void rewriteComparisons(Nodes &nodes)
{
    Chain left;
    Chain right;
    Chain high;
    int i = 0;
    while (i < int(nodes.size())) {
        if (!parseChain(nodes, i, left)) {
            ++i;
            continue;
        }
        int at = left.end;
        const int size = int(nodes.size());
        if (at >= size)
            break;
        if (isComparison(nodes[at])) {
            if (!parseChain(nodes, at + 1, right)) { // ANY, ALL, SOME
                i = at + 1;
                continue;
            }
            const bool ordering =
                !nodes[at].isOperator(QLatin1String("=")) && !nodes[at].isOperator(QLatin1String("<>"));
            i = right.end + rewriteOperands(nodes, {{i, left.end}, {at + 1, right.end}}, ordering);
            continue;
        }
        if (nodes[at].isWord(QLatin1String("NOT")) && at + 1 < size &&
            (nodes[at + 1].isWord(QLatin1String("IN")) || nodes[at + 1].isWord(QLatin1String("BETWEEN"))))
            ++at;
        if (nodes[at].isWord(QLatin1String("BETWEEN"))) {
            if (!parseChain(nodes, at + 1, right) || right.end >= size ||
                !nodes[right.end].isWord(QLatin1String("AND")) || !parseChain(nodes, right.end + 1, high)) {
                i = at + 1;
                continue;
            }
            i = high.end +
                rewriteOperands(nodes, {{i, left.end}, {at + 1, right.end}, {right.end + 1, high.end}}, true);
            continue;
        }
        if (nodes[at].isWord(QLatin1String("IN")) && at + 1 < size && nodes[at + 1].isParens() &&
            !isQueryGroup(nodes[at + 1])) {
            i = at + 2 + rewriteInList(nodes, i, left.end, at + 1);
            continue;
        }
        i = left.end;
    }
}

// The SET list of an UPDATE: the value of each assignment is an expression of its own.
void rewriteAssignmentValues(Nodes &nodes)
{
    std::vector<Nodes> assignments = splitCommas(std::move(nodes));
    for (Nodes &assignment : assignments) {
        size_t eq = 0;
        while (eq < assignment.size() && !assignment[eq].isOperator(QLatin1String("=")))
            ++eq;
        if (eq == assignment.size())
            continue;
        Nodes value(std::make_move_iterator(assignment.begin() + eq + 1),
                    std::make_move_iterator(assignment.end()));
        assignment.erase(assignment.begin() + eq + 1, assignment.end());
        rewriteComparisons(value);
        // the value's own calls, before it is put inside ORA_FINITE(...)
        aggregatesInTextOrder(value);
        if (forServer())
            rewriteServerCalls(value);
        // a column, not a row of columns "(a, b) = (select ...)"
        QString qualifier;
        QString column;
        if (isColumnReference(assignment, 0, int(eq), &qualifier, &column))
            value = guardedValue(std::move(value));
        append(assignment, std::move(value));
    }
    nodes = joinWith(std::move(assignments), comma());
}

// --- calls on the server -----------------------------------------------------------------------

// The hospital database's functions that the server has under another name, or not at all: the
// schema's ORA_ functions (ServerDialect::script) keep their meaning ('' is NULL,
// positions and masks as the hospital database takes them).
const QHash<QString, QString> &serverFunctionNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("TO_CHAR"), QStringLiteral("ORA_TO_CHAR")},
        {QStringLiteral("TO_DATE"), QStringLiteral("ORA_TO_DATE")},
        {QStringLiteral("SUBSTR"), QStringLiteral("ORA_SUBSTR")},
        {QStringLiteral("SUBSTRB"), QStringLiteral("ORA_SUBSTRB")},
        {QStringLiteral("INSTR"), QStringLiteral("ORA_INSTR")},
        {QStringLiteral("INSTRB"), QStringLiteral("ORA_INSTRB")},
        {QStringLiteral("LPAD"), QStringLiteral("ORA_LPAD")},
        {QStringLiteral("RPAD"), QStringLiteral("ORA_RPAD")},
        {QStringLiteral("TRIM"), QStringLiteral("ORA_TRIM")},
        {QStringLiteral("RTRIM"), QStringLiteral("ORA_RTRIM")},
        {QStringLiteral("LENGTH"), QStringLiteral("ORA_LENGTH")},
        {QStringLiteral("LENGTHB"), QStringLiteral("ORA_LENGTHB")},
        {QStringLiteral("ADD_MONTHS"), QStringLiteral("ORA_ADD_MONTHS")},
        {QStringLiteral("MONTHS_BETWEEN"), QStringLiteral("ORA_MONTHS_BETWEEN")},
        {QStringLiteral("LAST_DAY"), QStringLiteral("ORA_LAST_DAY")},
        {QStringLiteral("GREATEST"), QStringLiteral("ORA_GREATEST")},
        {QStringLiteral("LEAST"), QStringLiteral("ORA_LEAST")},
        {QStringLiteral("CEIL"), QStringLiteral("ORA_CEIL")},
        {QStringLiteral("ROUND"), QStringLiteral("ORA_ROUND")},
        {QStringLiteral("MOD"), QStringLiteral("ORA_MOD")},
        {QStringLiteral("TRUNC"), QStringLiteral("ORA_TRUNC")},
        {QStringLiteral("NVL2"), QStringLiteral("ORA_NVL2")},
        {QStringLiteral("TO_NUMBER"), QStringLiteral("ORA_TO_NUMBER")},
        {QStringLiteral("USERENV"), QStringLiteral("ORA_USERENV")},
        {QStringLiteral("EMPTY_BLOB"), QStringLiteral("ORA_EMPTY_BLOB")},
        {QStringLiteral("LN"), QStringLiteral("ORA_LN")},
        {QStringLiteral("SQRT"), QStringLiteral("ORA_SQRT")},
        {QStringLiteral("LOG"), QStringLiteral("ORA_LOG")},
    };
    return names;
}

bool isNullWord(const Nodes &nodes)
{
    return nodes.size() == 1 && nodes.front().isWord(QLatin1String("NULL"));
}

bool isStringLiteral(const Nodes &nodes)
{
    return nodes.size() == 1 && nodes.front().is(TokenKind::String);
}

bool isNumberLiteral(const Nodes &nodes)
{
    size_t i = 0;
    while (i < nodes.size() && isSign(nodes[i]))
        ++i;
    return i + 1 == nodes.size() && nodes[i].is(TokenKind::Number);
}

Nodes wrapped(const QString &function, Nodes argument)
{
    if (!argument.empty())
        argument.front().token.spaceBefore = false;
    return {word(function), parens(std::move(argument))};
}

// DECODE(e, s1, r1, ..., [d]) as CASE WHEN e IS NOT DISTINCT FROM s1 THEN r1 ... [ELSE d] END. As
// in the hospital database, NULL matches NULL, e is compared in the type of the first search value
// (a number: as numbers; a text: as texts), and the results take the type of the first one.
Nodes decodeAsCase(const Node &arguments)
{
    std::vector<Nodes> args = splitCommas(arguments.children);
    if (args.size() < 3)
        throw DbError(QStringLiteral("ORA-00938: not enough arguments for function DECODE"));
    for (Nodes &a : args) {
        if (a.empty())
            unsupported(QStringLiteral("DECODE with an empty argument"));
        a.front().token.spaceBefore = true;
    }
    const Nodes &firstSearch = args[1];
    const Nodes &firstResult = args[2];
    const bool numberSearch = isNumberLiteral(firstSearch);
    const bool textSearch = isStringLiteral(firstSearch);
    const bool textResult = isStringLiteral(firstResult);
    Nodes subject = args[0];
    if (numberSearch && !isNumberLiteral(subject) && !isNullWord(subject))
        subject = wrapped(QStringLiteral("ORA_TO_NUMBER"), std::move(subject));
    else if (textSearch && !isStringLiteral(subject) && !isNullWord(subject))
        subject = wrapped(QStringLiteral("ORA_TEXT"), std::move(subject));
    const auto result = [textResult](Nodes r) {
        if (textResult && !isStringLiteral(r) && !isNullWord(r))
            return wrapped(QStringLiteral("ORA_TEXT"), std::move(r));
        return r;
    };
    Node caseGroup;
    caseGroup.kind = Node::Kind::Case;
    caseGroup.token = word(QStringLiteral("CASE")).token;
    Nodes &body = caseGroup.children;
    size_t k = 1;
    for (; k + 1 < args.size(); k += 2) {
        Nodes search = args[k];
        body.push_back(word(QStringLiteral("WHEN")));
        if (isNullWord(search)) {
            append(body, subject);
            append(body, {word(QStringLiteral("IS")), word(QStringLiteral("NULL"))});
        } else {
            if (textSearch && !isStringLiteral(search))
                search = wrapped(QStringLiteral("ORA_TEXT"), std::move(search));
            Nodes condition = subject;
            append(condition, {word(QStringLiteral("IS")), word(QStringLiteral("NOT")),
                               word(QStringLiteral("DISTINCT")), word(QStringLiteral("FROM"))});
            append(condition, std::move(search));
            body.push_back(parens(std::move(condition)));
        }
        body.push_back(word(QStringLiteral("THEN")));
        append(body, result(args[k + 1]));
    }
    if (k < args.size()) {
        body.push_back(word(QStringLiteral("ELSE")));
        append(body, result(args[k]));
    }
    return {caseGroup};
}

// Calls of one list, for the server: renamed, DECODE as CASE.
void rewriteServerCalls(Nodes &nodes)
{
    Nodes out;
    out.reserve(nodes.size());
    const int size = int(nodes.size());
    for (int i = 0; i < size; ++i) {
        Node &n = nodes[i];
        if (n.kind == Node::Kind::Mark) { // a comparison kept as it may run (its calls are of this list)
            rewriteServerCalls(n.children);
            out.push_back(std::move(n));
            continue;
        }
        const bool call = n.is(TokenKind::Word) && i + 1 < size && nodes[i + 1].isParens() &&
                          !(i > 0 && nodes[i - 1].is(TokenKind::Dot));
        if (call && n.token.upper == QLatin1String("DECODE")) {
            Nodes replaced = decodeAsCase(nodes[i + 1]);
            replaced.front().token.spaceBefore = n.token.spaceBefore;
            append(out, std::move(replaced));
            ++i;
            continue;
        }
        if (call && n.token.upper == QLatin1String("USERENV") && nodes[i + 1].children.size() == 1 &&
            nodes[i + 1].children.front().is(TokenKind::String) &&
            nodes[i + 1].children.front().token.text.compare(QLatin1String("'SESSIONID'"),
                                                             Qt::CaseInsensitive) == 0) {
            // The session's number is a number (V$SESSION.AUDSID compares with it).
            Node sessionId = word(QStringLiteral("ORA_SESSIONID"));
            sessionId.token.spaceBefore = n.token.spaceBefore;
            out.push_back(std::move(sessionId));
            out.push_back(parens({}));
            ++i;
            continue;
        }
        if (call && n.token.upper == QLatin1String("NVL")) {
            // ORA_NVL takes the second value in the first one's type. A first value the server
            // cannot type by itself (a parameter, NULL) would make it a text: COALESCE types it
            // by the second.
            const Nodes &args = nodes[i + 1].children;
            const bool untyped = args.size() >= 2 && args[1].is(TokenKind::Comma) &&
                                 (args[0].is(TokenKind::Param) || args[0].isWord(QLatin1String("NULL")));
            n.token.text = untyped ? QStringLiteral("COALESCE") : QStringLiteral("ORA_NVL");
            n.token.upper = n.token.text;
        }
        if (call && n.token.upper == QLatin1String("NVL2")) {
            // Only whether the first value is there counts: ORA_NVL2 takes that, so that the
            // server need not type a value it cannot type by itself (NULL, a literal).
            std::vector<Nodes> args = splitCommas(nodes[i + 1].children);
            if (args.size() == 3 && !args[0].empty()) {
                args[0].front().token.spaceBefore = false;
                if (args[0].size() == 1 && args[0].front().is(TokenKind::Param)) // a value of any type
                    args[0] = {
                        word(QStringLiteral("CAST")),
                        parens({args[0].front(), word(QStringLiteral("AS")), word(QStringLiteral("text"))})};
                Nodes present{parens(std::move(args[0])), word(QStringLiteral("IS")),
                              word(QStringLiteral("NOT")), word(QStringLiteral("NULL"))};
                present.front().token.spaceBefore = false;
                args[0] = std::move(present);
                nodes[i + 1].children = joinWith(std::move(args), comma());
            }
        }
        if (call) {
            const auto it = serverFunctionNames().constFind(n.token.upper);
            if (it != serverFunctionNames().constEnd()) {
                n.token.text = it.value();
                n.token.upper = it.value();
            }
        }
        out.push_back(std::move(n));
    }
    nodes = std::move(out);
}

// --- LIKE on the server ---------------------------------------------------------------------

// Can a condition begin after nodes[b - 1]?
bool startsCondition(const Nodes &nodes, int b)
{
    static const QSet<QString> words{QStringLiteral("AND"),   QStringLiteral("OR"), QStringLiteral("NOT"),
                                     QStringLiteral("WHERE"), QStringLiteral("ON"), QStringLiteral("WHEN"),
                                     QStringLiteral("HAVING")};
    return b == 0 || (nodes[b - 1].is(TokenKind::Word) && words.contains(nodes[b - 1].token.upper));
}

// Does the node end a LIKE's pattern?
bool endsPattern(const Node &n)
{
    static const QSet<QString> words{
        QStringLiteral("AND"),   QStringLiteral("OR"),       QStringLiteral("THEN"),
        QStringLiteral("ELSE"),  QStringLiteral("WHEN"),     QStringLiteral("END"),
        QStringLiteral("ORDER"), QStringLiteral("GROUP"),    QStringLiteral("HAVING"),
        QStringLiteral("UNION"), QStringLiteral("INTERSECT")};
    return n.is(TokenKind::Comma) || n.is(TokenKind::Semicolon) ||
           (n.is(TokenKind::Word) && words.contains(n.token.upper));
}

// "ESCAPE ''" (in a mark, so that no later rewrite takes the '' for NULL).
Nodes noEscape()
{
    return {word(QStringLiteral("ESCAPE")), string(QString())};
}

// The hospital database's LIKE has no escape character, the server's takes a backslash: a LIKE is
// written with ESCAPE '' there. "column LIKE :param" (a column alone against a parameter alone) is
// also put in parentheses and marked: where the value has a fixed beginning, the text the server
// runs adds the column's range of that beginning (Translation::serverTextFor), by which the
// statement's plan, made once, still finds the rows through the column's index.
void rewriteServerLikes(Nodes &nodes)
{
    for (int i = 1; i < int(nodes.size()); ++i) {
        if (!nodes[i].isWord(QLatin1String("LIKE")))
            continue;
        const int size = int(nodes.size());
        int end = i + 1; // the pattern's end
        bool ownEscape = false;
        for (; end < size && !endsPattern(nodes[end]); ++end)
            ownEscape = ownEscape || nodes[end].isWord(QLatin1String("ESCAPE"));
        if (ownEscape)
            continue;
        const bool lone = end == i + 2 && nodes[i + 1].is(TokenKind::Param) &&
                          nodes[i + 1].token.text != QLatin1String("?");
        int b = -1;
        QString qualifier;
        QString column;
        for (const int length : {1, 3, 5}) {
            if (lone && i - length >= 0 && isColumnReference(nodes, i - length, i, &qualifier, &column) &&
                startsCondition(nodes, i - length)) {
                b = i - length;
                break;
            }
        }
        if (b < 0) {
            nodes.insert(nodes.begin() + end, mark(noEscape(), kVerbatimMark));
            i = end;
            continue;
        }
        TranslationState &state = translationState();
        Nodes like(std::make_move_iterator(nodes.begin() + b), std::make_move_iterator(nodes.begin() + i));
        state.prefixLikes.push_back({render(like).trimmed(), nodes[i + 1].token.text.mid(1).toUpper()});
        const bool space = like.front().token.spaceBefore;
        like.front().token.spaceBefore = false;
        like.push_back(std::move(nodes[i]));
        like.push_back(std::move(nodes[i + 1]));
        append(like, noEscape());
        Node group = parens(std::move(like));
        group.token.spaceBefore = space;
        Nodes marked;
        marked.push_back(std::move(group));
        nodes.erase(nodes.begin() + b + 1, nodes.begin() + i + 2);
        nodes[b] = mark(std::move(marked), prefixLikeMark(int(state.prefixLikes.size()) - 1));
        i = b;
    }
}

// "column LIKE :param" on the embedded engine: a text column orders by the collation GBK, whose index
// the engine's own LIKE does not use. The condition is put in parentheses and its column marked, so
// that it takes the range of the pattern's beginning when it runs (Translation::textFor).
void rewriteEmbeddedLikes(Nodes &nodes)
{
    for (int i = 1; i + 1 < int(nodes.size()); ++i) {
        if (!nodes[i].isWord(QLatin1String("LIKE")))
            continue;
        const bool lone = nodes[i + 1].is(TokenKind::Param) &&
                          nodes[i + 1].token.text != QLatin1String("?") &&
                          (i + 2 == int(nodes.size()) || endsPattern(nodes[i + 2]));
        int b = -1;
        NumberComparison like;
        for (const int length : {1, 3, 5}) {
            if (lone && i - length >= 0 &&
                isColumnReference(nodes, i - length, i, &like.qualifier, &like.column) &&
                startsCondition(nodes, i - length)) {
                b = i - length;
                break;
            }
        }
        if (b < 0)
            continue;
        like.likeParam = nodes[i + 1].token.text.mid(1).toUpper();
        markColumn(nodes, b, i, std::move(like));
        const bool space = nodes[b].token.spaceBefore ||
                           (!nodes[b].children.empty() && nodes[b].children.front().token.spaceBefore);
        Nodes condition(std::make_move_iterator(nodes.begin() + b),
                        std::make_move_iterator(nodes.begin() + b + 3));
        if (!condition.front().children.empty())
            condition.front().children.front().token.spaceBefore = false;
        Node group = parens(std::move(condition));
        group.token.spaceBefore = space;
        nodes.erase(nodes.begin() + b + 1, nodes.begin() + b + 3);
        nodes[b] = std::move(group);
        i = b;
    }
}

// --- the order of texts --------------------------------------------------------------------------

// A value that orders as a number by its text, or NULL: no text to order.
bool ordersAsNumber(const Nodes &value)
{
    return value.empty() || isNullWord(value) || textType(value, 0, int(value.size())) == TextType::Number;
}

// Already given the order of texts (a rewrite that runs twice over a list).
bool inTextOrderAlready(const Nodes &value)
{
    if (forServer())
        return value.size() == 2 && value.front().isWord(QLatin1String("ORA_GBK")) && value.back().isParens();
    return value.size() >= 2 && value.back().isWord(QLatin1String("GBK")) &&
           value[value.size() - 2].isWord(QLatin1String("COLLATE"));
}

// The value ordered as a text of the hospital's database: "(value) COLLATE GBK" on the embedded
// engine, ORA_GBK(value) on the server (a text's GB18030 bytes, anything else as it is).
Nodes textOrdered(Nodes value)
{
    if (value.empty() || inTextOrderAlready(value))
        return value;
    const bool space = value.front().token.spaceBefore;
    if (forServer()) {
        Nodes out = wrapped(QStringLiteral("ORA_GBK"), std::move(value));
        out.front().token.spaceBefore = space;
        return out;
    }
    value.front().token.spaceBefore = false;
    Node group = parens(std::move(value));
    group.token.spaceBefore = space;
    return {std::move(group), word(QStringLiteral("COLLATE")), word(QStringLiteral("GBK"))};
}

bool isAsciiText(const Nodes &value)
{
    if (!isStringLiteral(value))
        return false;
    const QString &text = value.front().token.text;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Do the operands of a comparison of order (<, >, <=, >=, BETWEEN) compare as texts in the
// hospital's order only if told? On the embedded engine a text column compares so by itself, and
// the engine takes its collation for the comparison: only values the statement computes need it.
// On the server, where a column compares by the database's own collation, a text by its text
// (other than a text of ASCII, which every collation of character codes orders alike) needs it.
bool comparisonNeedsTextOrder(const Nodes &nodes, const std::vector<Range> &operands)
{
    bool text = false;
    for (const auto &[b, e] : operands) {
        const Nodes operand = slice(nodes, {b, e});
        if (ordersAsNumber(operand))
            return false;
        QString qualifier;
        QString column;
        if (!forServer() && isColumnReference(nodes, b, e, &qualifier, &column))
            return false;
        text = text || (textType(nodes, b, e) == TextType::Text && !isAsciiText(operand));
    }
    return !forServer() || text;
}

// On the server, a comparison of order of values that are no numbers by their text, some of them
// bound (a column and a parameter): whether they compare as texts is known when it runs. Records
// how it runs where a parameter holds a text beyond ASCII (the operands in the order of texts, the
// parameters as texts) and returns its number; -1 where there is none.
int serverTextAlternative(const Nodes &nodes, const std::vector<Range> &operands)
{
    QStringList params;
    for (const auto &[b, e] : operands) {
        if (b >= e || ordersAsNumber(slice(nodes, {b, e})))
            return -1;
        if (e == b + 1 && nodes[b].is(TokenKind::Param)) {
            if (nodes[b].token.text == QLatin1String("?"))
                return -1;
            params << nodes[b].token.text.mid(1).toUpper();
        }
    }
    if (params.isEmpty() || params.size() == int(operands.size()))
        return -1;
    const int base = operands.front().first;
    Nodes alternative = slice(nodes, {base, operands.back().second});
    for (auto operand = operands.crbegin(); operand != operands.crend(); ++operand) {
        const int b = operand->first - base;
        const int e = operand->second - base;
        Nodes value = slice(alternative, {b, e});
        if (e == b + 1 && value.front().is(TokenKind::Param)) {
            Node param = value.front();
            param.token.spaceBefore = false;
            Node cast = word(QStringLiteral("CAST"));
            cast.token.spaceBefore = value.front().token.spaceBefore;
            value = {std::move(cast),
                     parens({std::move(param), word(QStringLiteral("AS")), word(QStringLiteral("text"))})};
        }
        value = textOrdered(std::move(value));
        alternative.erase(alternative.begin() + b, alternative.begin() + e);
        alternative.insert(alternative.begin() + b, value.begin(), value.end());
    }
    // its calls as the server's, as the comparison's own become below
    aggregatesInTextOrder(alternative);
    rewriteServerCalls(alternative);
    TranslationState &state = translationState();
    state.alternatives.push_back({params, render(alternative).trimmed()});
    return int(state.alternatives.size()) - 1;
}

// MIN and MAX of texts in the hospital's order: on the embedded engine the value a statement
// computes takes the collation (a column has it), on the server the aggregate is taken of the
// texts' GB18030 bytes and read back (ORA_GBK_VALUE).
void aggregatesInTextOrder(Nodes &nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.kind == Node::Kind::Mark) {
            aggregatesInTextOrder(n.children);
            continue;
        }
        if (i + 1 >= nodes.size() || !(n.isWord(QLatin1String("MIN")) || n.isWord(QLatin1String("MAX"))) ||
            !nodes[i + 1].isParens() || isQueryGroup(nodes[i + 1]) ||
            (i > 0 && nodes[i - 1].is(TokenKind::Dot)))
            continue;
        Nodes &argument = nodes[i + 1].children;
        QString qualifier;
        QString column;
        if (argument.empty() || hasTopLevelComma(argument) ||
            argument.front().isWord(QLatin1String("DISTINCT")) || ordersAsNumber(argument) ||
            inTextOrderAlready(argument) ||
            (!forServer() && isColumnReference(argument, 0, int(argument.size()), &qualifier, &column)))
            continue;
        argument = textOrdered(std::move(argument));
        if (!forServer())
            continue;
        size_t end = i + 2; // the call, with its window
        if (end + 1 < nodes.size() && nodes[end].isWord(QLatin1String("OVER")) && nodes[end + 1].isParens())
            end += 2;
        Nodes call(std::make_move_iterator(nodes.begin() + qsizetype(i)),
                   std::make_move_iterator(nodes.begin() + qsizetype(end)));
        const bool space = call.front().token.spaceBefore;
        Nodes value = wrapped(QStringLiteral("ORA_GBK_VALUE"), std::move(call));
        value.front().token.spaceBefore = space;
        nodes.erase(nodes.begin() + qsizetype(i), nodes.begin() + qsizetype(end));
        nodes.insert(nodes.begin() + qsizetype(i), value.begin(), value.end());
        ++i;
    }
}

// --- analytic functions --------------------------------------------------------------------------

// "f(...) OVER (...)" at the OVER in nodes[at]: a function both engines compute over a window as the
// hospital database does.
void checkAnalyticCall(const Nodes &nodes, size_t at)
{
    static const QSet<QString> analytic{
        QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),        QStringLiteral("DENSE_RANK"),
        QStringLiteral("COUNT"),      QStringLiteral("SUM"),         QStringLiteral("AVG"),
        QStringLiteral("MIN"),        QStringLiteral("MAX"),         QStringLiteral("LAG"),
        QStringLiteral("LEAD"),       QStringLiteral("FIRST_VALUE"), QStringLiteral("LAST_VALUE"),
        QStringLiteral("NTILE")};
    if (at + 1 >= nodes.size() || !nodes[at + 1].isParens())
        unsupported(QStringLiteral("OVER without a window in parentheses"));
    if (at < 2 || !nodes[at - 1].isParens() || !nodes[at - 2].is(TokenKind::Word) ||
        (at >= 3 && nodes[at - 3].is(TokenKind::Dot)))
        unsupported(QStringLiteral("OVER after something that is not a function"));
    const QString &function = nodes[at - 2].token.upper;
    if (!analytic.contains(function))
        unsupported(QStringLiteral("the analytic function %1 (OVER)").arg(function));
}

// The window of an analytic function: [PARTITION BY ...] [ORDER BY ... [ROWS|RANGE ...]], its
// expressions translated and its order with the hospital database's NULL ordering.
void rewriteWindow(Node &window)
{
    Nodes &spec = window.children;
    const size_t size = spec.size();
    const auto byAt = [&](size_t k, const char *w) {
        return k + 1 < size && spec[k].isWord(QLatin1String(w)) && spec[k + 1].isWord(QLatin1String("BY"));
    };
    const auto isFrame = [&](size_t k) {
        return spec[k].isWord(QLatin1String("ROWS")) || spec[k].isWord(QLatin1String("RANGE"));
    };
    size_t at = 0;
    Nodes partition;
    Nodes order;
    Nodes frame;
    if (byAt(0, "PARTITION")) {
        at = 2;
        while (at < size && !byAt(at, "ORDER") && !isFrame(at))
            partition.push_back(spec[at++]);
        if (partition.empty())
            unsupported(QStringLiteral("PARTITION BY without an expression"));
    }
    if (byAt(at, "ORDER")) {
        at += 2;
        while (at < size && !isFrame(at))
            order.push_back(spec[at++]);
        if (order.empty())
            unsupported(QStringLiteral("ORDER BY without an expression in a window"));
    }
    if (at < size && isFrame(at) && !order.empty()) {
        static const QSet<QString> frameWords{
            QStringLiteral("ROWS"),      QStringLiteral("RANGE"),     QStringLiteral("BETWEEN"),
            QStringLiteral("AND"),       QStringLiteral("UNBOUNDED"), QStringLiteral("PRECEDING"),
            QStringLiteral("FOLLOWING"), QStringLiteral("CURRENT"),   QStringLiteral("ROW")};
        for (; at < size; ++at) {
            if (!spec[at].is(TokenKind::Number) &&
                !(spec[at].is(TokenKind::Word) && frameWords.contains(spec[at].token.upper)))
                unsupported(QStringLiteral("the window frame \"%1\"").arg(render(spec).trimmed()));
            frame.push_back(spec[at]);
        }
    }
    if (at < size)
        unsupported(QStringLiteral("the window \"OVER (%1)\"").arg(render(spec).trimmed()));
    Nodes out;
    if (!partition.empty()) {
        rewriteExpression(partition);
        append(out, {word(QStringLiteral("PARTITION")), word(QStringLiteral("BY"))});
        append(out, std::move(partition));
    }
    if (!order.empty()) {
        rewriteExpression(order);
        orderTermsInTextOrder(order);
        addNullOrdering(order);
        append(out, {word(QStringLiteral("ORDER")), word(QStringLiteral("BY"))});
        append(out, std::move(order));
    }
    append(out, std::move(frame));
    if (!out.empty())
        out.front().token.spaceBefore = false;
    spec = std::move(out);
}

} // namespace

TranslationState &translationState()
{
    thread_local TranslationState unused; // rewrites outside a translation keep nothing
    return g_state ? *g_state : unused;
}

TranslationScope::TranslationScope(TranslationState &state) : m_previous(g_state)
{
    g_state = &state;
}

TranslationScope::~TranslationScope()
{
    g_state = m_previous;
}

ColumnScope::ColumnScope(std::vector<ColumnSource> sources)
{
    translationState().scopes.push_back(std::move(sources));
}

ColumnScope::~ColumnScope()
{
    translationState().scopes.pop_back();
}

namespace {

const OutputColumn *findColumn(const QueryColumns &columns, const QString &name)
{
    for (const OutputColumn &c : columns.known)
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace

ValueKind columnKind(const QString &qualifier, const QString &column)
{
    const std::vector<std::vector<ColumnSource>> &scopes = translationState().scopes;
    bool hidden = false; // a table of an inner block may have the column
    for (auto scope = scopes.crbegin(); scope != scopes.crend(); ++scope) {
        bool tables = false;
        for (const ColumnSource &source : *scope) {
            if (!qualifier.isEmpty() && source.id != qualifier)
                continue;
            if (const OutputColumn *c = findColumn(source.columns, column))
                return hidden && c->kind != ValueKind::Other ? ValueKind::Doubtful : c->kind;
            if (!qualifier.isEmpty())
                return ValueKind::Other; // a table's, or none
            tables = tables || !source.columns.complete;
        }
        hidden = hidden || tables;
    }
    return ValueKind::Other;
}

namespace {

// What the expression nodes[range] holds.
ValueKind kindOf(const Nodes &nodes, Range range)
{
    Chain chain;
    if (range.first >= range.second || !parseChain(nodes, range.first, chain) || chain.end != range.second)
        return ValueKind::Other; // a condition, a list, ...
    ValueKind value = termKind(nodes, chain.terms.front());
    for (size_t k = 0; k < chain.ops.size(); ++k) {
        const ValueKind term = termKind(nodes, chain.terms[k + 1]);
        const QString &o = chain.ops[k];
        if (o == QLatin1String("||"))
            value = ValueKind::Other;
        else if (value == ValueKind::Doubtful || term == ValueKind::Doubtful)
            value = ValueKind::Doubtful;
        else if (value == ValueKind::Date)
            value = term == ValueKind::Date ? ValueKind::Other : ValueKind::Date; // days, or a date
        else
            value = term == ValueKind::Date && o == QLatin1String("+") ? ValueKind::Date : ValueKind::Other;
    }
    return value;
}

} // namespace

ValueKind expressionKind(const Nodes &nodes, int begin, int end)
{
    return kindOf(nodes, {begin, end});
}

ValueKind soleColumnKind(const QueryColumns &columns)
{
    if (columns.complete && columns.known.size() == 1)
        return columns.known.front().kind;
    for (const OutputColumn &c : columns.known)
        if (c.kind != ValueKind::Other)
            return ValueKind::Doubtful;
    return ValueKind::Other;
}

void countSequences(const Nodes &statement)
{
    QHash<QString, int> count;
    QSet<QString> inCases;
    countSequencesIn(statement, false, count, inCases);
    TranslationState &state = translationState();
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() < 2)
            continue;
        // A CASE draws only in the branch it takes, so the NextVals could not agree on the row.
        if (inCases.contains(it.key()))
            unsupported(
                QStringLiteral("%1.NEXTVAL more than once in a statement, inside CASE").arg(it.key()));
        state.repeatedSequences.insert(it.key(), it.value());
    }
}

void scopeComparisons(size_t first, const QList<QPair<QString, QString>> &tables, bool known)
{
    std::vector<NumberComparison> &comparisons = translationState().comparisons;
    for (size_t k = first; k < comparisons.size(); ++k) {
        NumberComparison &c = comparisons[k];
        if (c.scoped)
            continue;
        if (!known) {
            c.scoped = true; // the tables found so far, of inner queries, still come first
            continue;
        }
        if (c.qualifier.isEmpty()) {
            for (const auto &[id, table] : tables)
                if (!table.isEmpty() && !c.tables.contains(table))
                    c.tables << table;
            continue;
        }
        for (const auto &[id, table] : tables) {
            if (id != c.qualifier)
                continue;
            c.scoped = true;
            c.tables = table.isEmpty() ? QStringList() : QStringList{table};
            break;
        }
    }
}

void rewriteExpression(Nodes &nodes, bool assignments)
{
    for (size_t k = 0; k < nodes.size(); ++k) {
        Node &n = nodes[k];
        if (n.isWord(QLatin1String("OVER")))
            checkAnalyticCall(nodes, k);
        if (!n.isGroup() || n.kind == Node::Kind::Mark)
            continue;
        if (n.kind == Node::Kind::Case)
            refuseMixedCase(n.children);
        if (k > 0 && nodes[k - 1].isWord(QLatin1String("OVER")))
            rewriteWindow(n);
        else if (isQueryGroup(n))
            n.valueKind = soleColumnKind(rewriteQuery(n.children).columns);
        else
            rewriteExpression(n.children);
    }
    rewriteTokens(nodes);
    rewriteChains(nodes);
    if (assignments)
        rewriteAssignmentValues(nodes);
    else
        rewriteComparisons(nodes);
    aggregatesInTextOrder(nodes);
    if (forServer()) {
        rewriteServerCalls(nodes);
        rewriteServerLikes(nodes);
    } else {
        rewriteEmbeddedLikes(nodes);
    }
}

namespace {

// Does the value read a column (of a table, or of a query inside it)?
bool readsColumn(const Nodes &nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        if (n.isGroup()) {
            if (readsColumn(n.children))
                return true;
            continue;
        }
        const bool call = i + 1 < nodes.size() && nodes[i + 1].isParens();
        if (isName(n) && !call && !(n.is(TokenKind::Word) && isKeyword(n.token.upper)) &&
            !n.isWord(QLatin1String("NULL")))
            return true;
    }
    return false;
}

} // namespace

Nodes guardedValue(Nodes value)
{
    if (value.empty() || isNullWord(value) ||
        (value.size() == 1 && !value.front().isGroup() && !isName(value.front())))
        return value;
    // On the server a value of literals and parameters alone takes its type from the column it goes
    // to; it holds no stored number, and the server refuses a text that is no number by itself.
    if (forServer() && !readsColumn(value))
        return value;
    const bool space = value.front().token.spaceBefore;
    Nodes out = wrapped(QStringLiteral("ORA_FINITE"), std::move(value));
    out.front().token.spaceBefore = space;
    return out;
}

Nodes inTextOrder(Nodes value)
{
    QString qualifier;
    QString column;
    if (ordersAsNumber(value) || (value.size() == 1 && value.front().is(TokenKind::Number)) ||
        (!forServer() && isColumnReference(value, 0, int(value.size()), &qualifier, &column)))
        return value;
    return textOrdered(std::move(value));
}

bool isComputedValue(const Nodes &nodes, int b, int e)
{
    QString qualifier;
    QString column;
    if (!isColumnReference(nodes, b, e, &qualifier, &column))
        return !(e == b + 1 && nodes[b].isWord(QLatin1String("NULL")));
    const std::vector<std::vector<ColumnSource>> &scopes = translationState().scopes;
    for (auto scope = scopes.crbegin(); scope != scopes.crend(); ++scope) {
        for (const ColumnSource &source : *scope) {
            if (!qualifier.isEmpty() && source.id != qualifier)
                continue;
            if (const OutputColumn *c = findColumn(source.columns, column))
                return c->computed;
            if (!qualifier.isEmpty())
                return false; // a table's
        }
    }
    return false;
}

size_t orderValueEnd(const Nodes &term)
{
    size_t end = term.size();
    while (end > 1 &&
           (term[end - 1].isWord(QLatin1String("ASC")) || term[end - 1].isWord(QLatin1String("DESC")) ||
            term[end - 1].isWord(QLatin1String("NULLS")) || term[end - 1].isWord(QLatin1String("FIRST")) ||
            term[end - 1].isWord(QLatin1String("LAST"))))
        --end;
    return end;
}

void orderTermsInTextOrder(Nodes &orderBy, const QueryColumns *selected)
{
    std::vector<Nodes> terms = splitCommas(std::move(orderBy));
    for (Nodes &term : terms) {
        const size_t end = orderValueEnd(term);
        Nodes modifiers(std::make_move_iterator(term.begin() + qsizetype(end)),
                        std::make_move_iterator(term.end()));
        term.erase(term.begin() + qsizetype(end), term.end());
        const bool position = term.size() == 1 && term.front().is(TokenKind::Number);
        QString qualifier;
        QString column;
        bool stands = false; // for a value a query computes
        if (!forServer() && position && selected && selected->complete) {
            const int k = term.front().token.text.toInt();
            stands = k >= 1 && k <= int(selected->known.size()) && selected->known[size_t(k - 1)].computed &&
                     !selected->known[size_t(k - 1)].null;
        } else if (!forServer() && isColumnReference(term, 0, int(term.size()), &qualifier, &column)) {
            stands = isComputedValue(term, 0, int(term.size()));
        }
        if (stands)
            append(term, {word(QStringLiteral("COLLATE")), word(QStringLiteral("GBK"))});
        else
            term = inTextOrder(std::move(term));
        append(term, std::move(modifiers));
    }
    orderBy = joinWith(std::move(terms), comma());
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
