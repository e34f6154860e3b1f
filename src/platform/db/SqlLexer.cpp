/*
 * Turns SQL text into tokens, groups them into a tree and writes trees back as text. A Lexer walks
 * the string once with a single position, dropping blanks and comments, and notes on each token
 * whether any preceded it. buildTree nests the tokens under Parens and Case groups, using a stack
 * of open groups. renderTo walks the tree and inserts a blank only where the source had one or
 * where two tokens would otherwise run together, recording where Mark groups land. The remaining
 * functions make new nodes for rewrites and split or join node lists at top-level commas and ANDs.
 */
#include "SqlLexer.h"
#include "SqlRewrite.h"

#include "DbError.h"

#include <QSet>

namespace Sql {

namespace {

// Only a letter or underscore starts a name; a leading digit goes to numberToken instead.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// After the first character, digits, $ and # also continue a name, so SERIAL# or V$SESSION lexes
// as one word.
bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Only ASCII 0 to 9 count, so a number literal is made of these characters alone.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Being noreturn lets next() end with a call to fail() and no return statement after it.
[[noreturn]] void fail(const QString &what)
{
    throw DbError(what);
}

class Lexer
{
public:
    // Keeps a reference to sql rather than a copy, so the string must outlive the Lexer; tokenize
    // holds it for the whole call to run().
    explicit Lexer(const QString &sql) : m_sql(sql), m_size(int(sql.size())) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        bool space = false;
        while (m_pos < m_size) {
            const QChar c = m_sql.at(m_pos);
            // Control characters up to 0x20 count as blanks, as do Unicode spaces.
            if (c.unicode() <= 0x20 || c.isSpace()) {
                ++m_pos;
                space = true;
                continue;
            }
            if (skipComment()) {
                space = true;
                continue;
            }
            Token t = next(c);
            t.spaceBefore = space;
            space = false;
            tokens.push_back(std::move(t));
        }
        return tokens;
    }

private:
    // Reading past the end yields a null QChar, which equals none of the characters tested, so
    // lookahead needs no separate bounds check.
    QChar at(int i) const { return i < m_size ? m_sql.at(i) : QChar(); }

    bool skipComment()
    {
        if (m_sql.at(m_pos) == QLatin1Char('-') && at(m_pos + 1) == QLatin1Char('-')) {
            while (m_pos < m_size && m_sql.at(m_pos) != QLatin1Char('\n'))
                ++m_pos;
            return true;
        }
        if (m_sql.at(m_pos) == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('*')) {
            const int end = int(m_sql.indexOf(QLatin1String("*/"), m_pos + 2));
            if (end < 0)
                fail(QStringLiteral("Unterminated comment in SQL"));
            m_pos = end + 2;
            return true;
        }
        return false;
    }

    // The text is the slice from start to the current position, so each caller advances m_pos past
    // the token first. Only words get the upper-case copy.
    Token make(TokenKind kind, int start)
    {
        Token t;
        t.kind = kind;
        t.text = m_sql.mid(start, m_pos - start);
        if (kind == TokenKind::Word)
            t.upper = t.text.toUpper();
        return t;
    }

    // The returned text keeps the enclosing quotes and any doubled quotes as written, so 'it''s'
    // stays a seven-character token.
    Token quoted(QChar quote, TokenKind kind)
    {
        const int start = m_pos++;
        while (true) {
            if (m_pos >= m_size)
                fail(kind == TokenKind::String ? QStringLiteral("Unterminated string literal in SQL")
                                               : QStringLiteral("Unterminated quoted name in SQL"));
            if (m_sql.at(m_pos) == quote) {
                if (at(m_pos + 1) == quote) { // doubled quote inside the literal
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return make(kind, start);
            }
            ++m_pos;
        }
    }

    // Reads digits, an optional fraction, then an exponent only when a digit follows the e,
    // possibly after a sign; "1e5" is one token.
    Token numberToken()
    {
        const int start = m_pos;
        while (isAsciiDigit(at(m_pos)))
            ++m_pos;
        // A dot followed by another dot is not a decimal point, so "1..5" lexes as 1, a Dot, and
        // .5.
        if (at(m_pos) == QLatin1Char('.') && at(m_pos + 1) != QLatin1Char('.')) {
            ++m_pos;
            while (isAsciiDigit(at(m_pos)))
                ++m_pos;
        }
        if ((at(m_pos) == QLatin1Char('e') || at(m_pos) == QLatin1Char('E')) &&
            (isAsciiDigit(at(m_pos + 1)) ||
             ((at(m_pos + 1) == QLatin1Char('+') || at(m_pos + 1) == QLatin1Char('-')) &&
              isAsciiDigit(at(m_pos + 2))))) {
            m_pos += 2;
            while (isAsciiDigit(at(m_pos)))
                ++m_pos;
        }
        // A letter or underscore right after the number, as in 12abc or 1e, raises DbError quoting
        // the number and that character.
        if (isNameStart(at(m_pos)))
            fail(
                QStringLiteral("Unknown number literal in SQL: %1").arg(m_sql.mid(start, m_pos - start + 1)));
        return make(TokenKind::Number, start);
    }

    // "(+)" with optional blanks inside.
    bool outerJoinMarker(int *end) const
    {
        // Starts just after the '('; blanks between the parenthesis, the plus and the closing
        // parenthesis are skipped.
        int i = m_pos + 1;
        while (i < m_size && m_sql.at(i).isSpace())
            ++i;
        if (at(i) != QLatin1Char('+'))
            return false;
        ++i;
        while (i < m_size && m_sql.at(i).isSpace())
            ++i;
        if (at(i) != QLatin1Char(')'))
            return false;
        *end = i + 1;
        return true;
    }

    // Dispatches on the first character; each branch advances m_pos past its token before calling
    // make. A character no branch accepts reaches the DbError at the end.
    Token next(QChar c)
    {
        const int start = m_pos;
        if (isNameStart(c)) {
            while (m_pos < m_size && isNamePart(m_sql.at(m_pos)))
                ++m_pos;
            // N'...' and q'[...]' literals are not part of the dialect we translate.
            if (at(m_pos) == QLatin1Char('\''))
                fail(QStringLiteral("Not supported on the embedded database: the literal %1'...'")
                         .arg(m_sql.mid(start, m_pos - start)));
            return make(TokenKind::Word, start);
        }
        // A dot followed by a digit starts a number, so ".5" is one Number, while the dot of
        // "t.col" becomes a Dot.
        if (isAsciiDigit(c) || (c == QLatin1Char('.') && isAsciiDigit(at(m_pos + 1))))
            return numberToken();
        switch (c.unicode()) {
        case '\'':
            return quoted(c, TokenKind::String);
        case '"':
            return quoted(c, TokenKind::QuotedName);
        // A named parameter is the colon plus the name characters after it, so :1 and :NAME both
        // qualify; a colon with none after it raises DbError.
        case ':':
            ++m_pos;
            if (!isNamePart(at(m_pos)))
                fail(QStringLiteral("Unexpected ':' in SQL"));
            while (m_pos < m_size && isNamePart(m_sql.at(m_pos)))
                ++m_pos;
            return make(TokenKind::Param, start);
        case '?':
            ++m_pos;
            return make(TokenKind::Param, start);
        // "( + )" with any blanks becomes one OuterJoin token whose text is normalised to "(+)";
        // any other '(' is an Open token.
        case '(': {
            int end = 0;
            if (outerJoinMarker(&end)) {
                m_pos = end;
                Token t = make(TokenKind::OuterJoin, start);
                t.text = QStringLiteral("(+)");
                return t;
            }
            ++m_pos;
            return make(TokenKind::Open, start);
        }
        case ')':
            ++m_pos;
            return make(TokenKind::Close, start);
        case ',':
            ++m_pos;
            return make(TokenKind::Comma, start);
        case '.':
            ++m_pos;
            return make(TokenKind::Dot, start);
        case ';':
            ++m_pos;
            return make(TokenKind::Semicolon, start);
        // A single '|' is not an operator and falls through to the error.
        case '|':
            if (at(m_pos + 1) == QLatin1Char('|')) {
                m_pos += 2;
                return make(TokenKind::Operator, start);
            }
            break;
        // "<=" and "<>" are taken as one operator; any other '<' stands alone.
        case '<':
            m_pos += (at(m_pos + 1) == QLatin1Char('=') || at(m_pos + 1) == QLatin1Char('>')) ? 2 : 1;
            return make(TokenKind::Operator, start);
        case '>':
            m_pos += at(m_pos + 1) == QLatin1Char('=') ? 2 : 1;
            return make(TokenKind::Operator, start);
        // "!=" and "^=" are stored with the text "<>", so the rendered statement spells not-equal
        // one way; alone, '!' or '^' raises DbError.
        case '!':
        case '^':
            if (at(m_pos + 1) == QLatin1Char('=')) {
                m_pos += 2;
                Token t = make(TokenKind::Operator, start);
                t.text = QStringLiteral("<>");
                return t;
            }
            break;
        case '=':
        case '+':
        case '-':
        case '*':
        case '/':
            ++m_pos;
            return make(TokenKind::Operator, start);
        default:
            break;
        }
        fail(QStringLiteral("Unexpected character '%1' in SQL").arg(c));
    }

    const QString &m_sql;
    const int m_size;
    int m_pos = 0;
};

// Wraps a token as a leaf node of kind Token.
Node tokenNode(Token t)
{
    Node n;
    n.token = std::move(t);
    return n;
}

// Would the two tokens run together when written without a blank?
bool needsBlank(QChar last, QChar first)
{
    // Quotes count as name characters: the strings 'a' and 'b' written together as 'a''b' would
    // read back as one literal.
    const auto isNameChar = [](QChar c) {
        return isNamePart(c) || c == QLatin1Char('"') || c == QLatin1Char('\'');
    };
    if (isNameChar(last) && isNameChar(first))
        return true;
    // Joining these pairs would start a line comment, start a block comment, or form the
    // concatenation operator.
    return (last == QLatin1Char('-') && first == QLatin1Char('-')) ||
           (last == QLatin1Char('/') && first == QLatin1Char('*')) ||
           (last == QLatin1Char('|') && first == QLatin1Char('|'));
}

// Group tokens write their opening text, then their children, then ')' or " END". A mark's range
// is pushed after its children are written, so inner marks come before outer ones in the list.
void renderTo(QString &out, const Nodes &nodes, std::vector<MarkedRange> *marks)
{
    for (const Node &n : nodes) {
        if (n.kind == Node::Kind::Mark) {
            // begin is taken before the children and then moved past their leading blank, so the
            // range covers only the mark's own text.
            int begin = int(out.size());
            renderTo(out, n.children, marks);
            while (begin < out.size() && out.at(begin) == QLatin1Char(' '))
                ++begin; // the blank before the first child
            if (marks)
                marks->push_back({n.mark, begin, int(out.size())});
            continue;
        }
        const QString &text = n.token.text; // "(" for a parenthesised group, CASE for a CASE group
        // A blank goes only between two pieces of text, when the token had one in the source or
        // the two would run together: "a" then "b" without spaceBefore still gets one.
        if (!out.isEmpty() && !text.isEmpty() &&
            (n.token.spaceBefore || needsBlank(out.back(), text.front())))
            out += QLatin1Char(' ');
        out += text;
        if (n.kind == Node::Kind::Parens) {
            renderTo(out, n.children, marks);
            out += QLatin1Char(')');
        } else if (n.kind == Node::Kind::Case) {
            renderTo(out, n.children, marks);
            // buildTree drops the END token, so the group writes it back here.
            out += QStringLiteral(" END");
        }
    }
}

} // namespace

std::vector<Token> tokenize(const QString &sql)
{
    return Lexer(sql).run();
}

// The stack's bottom entry collects the statement; each Open or CASE pushes a group and each
// matching Close or END pops it into its parent's children.
Nodes buildTree(std::vector<Token> tokens)
{
    // Each open group is a list being filled; the bottom one is the statement.
    std::vector<Node> open;
    open.emplace_back();
    for (Token &t : tokens) {
        // open.size() counts the bottom list, so groups may nest 64 deep; opening the 65th raises
        // DbError.
        if (t.kind == TokenKind::Open || t.isWord(QLatin1String("CASE"))) {
            if (int(open.size()) > kMaxNesting)
                throw DbError(QStringLiteral("Not supported on the embedded database: parentheses and CASE "
                                             "nested more than %1 deep")
                                  .arg(kMaxNesting));
            Node group;
            group.kind = t.kind == TokenKind::Open ? Node::Kind::Parens : Node::Kind::Case;
            // The group keeps its "(" or CASE token so render writes that text with its original
            // spacing.
            group.token = std::move(t);
            open.push_back(std::move(group));
        } else if (t.kind == TokenKind::Close || t.isWord(QLatin1String("END"))) {
            const Node::Kind expected = t.kind == TokenKind::Close ? Node::Kind::Parens : Node::Kind::Case;
            if (open.size() < 2 || open.back().kind != expected)
                throw DbError(t.kind == TokenKind::Close ? QStringLiteral("Unbalanced ')' in SQL")
                                                         : QStringLiteral("END without CASE in SQL"));
            Node done = std::move(open.back());
            open.pop_back();
            open.back().children.push_back(std::move(done));
        } else {
            open.back().children.push_back(tokenNode(std::move(t)));
        }
    }
    // Anything left open is an error; the message is chosen by the innermost group still open.
    if (open.size() != 1)
        throw DbError(open.back().kind == Node::Kind::Parens ? QStringLiteral("Missing ')' in SQL")
                                                             : QStringLiteral("CASE without END in SQL"));
    return std::move(open.front().children);
}

// Renders without collecting mark ranges.
QString render(const Nodes &nodes)
{
    return render(nodes, nullptr);
}

QString render(const Nodes &nodes, std::vector<MarkedRange> *marks)
{
    QString out;
    renderTo(out, nodes, marks);
    return out;
}

// The building blocks set spaceBefore, so render puts a blank before each new token.
Node word(const QString &text)
{
    Token t;
    t.kind = TokenKind::Word;
    t.text = text;
    t.upper = text.toUpper();
    t.spaceBefore = true;
    return tokenNode(std::move(t));
}

static Node simple(TokenKind kind, const QString &text)
{
    Token t;
    t.kind = kind;
    t.text = text;
    t.spaceBefore = true;
    return tokenNode(std::move(t));
}

Node op(const QString &text)
{
    return simple(TokenKind::Operator, text);
}

Node number(const QString &text)
{
    return simple(TokenKind::Number, text);
}

// Embedded single quotes are doubled: it's becomes 'it''s'.
Node string(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return simple(TokenKind::String, QLatin1Char('\'') + quoted + QLatin1Char('\''));
}

// Unlike the other blocks, comma and dot attach to the previous token, giving "a, b" and "t.c".
Node comma()
{
    Node n = simple(TokenKind::Comma, QStringLiteral(","));
    n.token.spaceBefore = false;
    return n;
}

Node dot()
{
    Node n = simple(TokenKind::Dot, QStringLiteral("."));
    n.token.spaceBefore = false;
    return n;
}

// With forServer() the name is lower-cased and double-quoted with embedded quotes doubled;
// otherwise square brackets are used, except that a name containing ']' falls back to double
// quotes.
Node quotedName(const QString &name)
{
    if (forServer()) {
        // The server keeps the schema's names in lower case (they are created unquoted).
        QString quoted = name.toLower();
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return simple(TokenKind::QuotedName, QLatin1Char('"') + quoted + QLatin1Char('"'));
    }
    if (name.contains(QLatin1Char(']'))) {
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return simple(TokenKind::QuotedName, QLatin1Char('"') + quoted + QLatin1Char('"'));
    }
    return simple(TokenKind::QuotedName, QLatin1Char('[') + name + QLatin1Char(']'));
}

// The group's "(" token has spaceBefore false, so it attaches to a preceding function name, as in
// "f(".
Node parens(Nodes children)
{
    Node n;
    n.kind = Node::Kind::Parens;
    n.token.kind = TokenKind::Open;
    n.token.text = QStringLiteral("(");
    n.children = std::move(children);
    return n;
}

// A mark has no token text, so renderTo writes only its children and records their range under
// number.
Node mark(Nodes children, int number)
{
    Node n;
    n.kind = Node::Kind::Mark;
    n.children = std::move(children);
    n.mark = number;
    return n;
}

void append(Nodes &to, const Nodes &from)
{
    to.insert(to.end(), from.begin(), from.end());
}

void append(Nodes &to, Nodes &&from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// An empty list is no query; otherwise the first word must be SELECT or WITH.
bool startsWithSelect(const Nodes &nodes)
{
    return !nodes.empty() &&
           (nodes.front().isWord(QLatin1String("SELECT")) || nodes.front().isWord(QLatin1String("WITH")));
}

bool isQueryGroup(const Node &node)
{
    return node.isParens() && startsWithSelect(node.children);
}

// Commas inside groups sit among the group's children, so only top-level commas split. The commas
// are dropped, and at least one part is always returned: "a," gives two parts, the second empty.
std::vector<Nodes> splitCommas(Nodes nodes)
{
    std::vector<Nodes> parts(1);
    for (Node &n : nodes) {
        if (n.is(TokenKind::Comma))
            parts.emplace_back();
        else
            parts.back().push_back(std::move(n));
    }
    return parts;
}

// The separator is copied between parts, so joinWith(splitCommas(x), comma()) gives back the same
// nodes, with each comma's spacing taken from comma() rather than the source.
Nodes joinWith(std::vector<Nodes> parts, const Node &separator)
{
    Nodes out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.push_back(separator);
        append(out, std::move(parts[i]));
    }
    return out;
}

// A top-level OR returns the whole condition as one part; otherwise openBetween counts BETWENs
// still waiting for their AND. "a BETWEEN 1 AND 2 AND b = 3" gives [a BETWEEN 1 AND 2] and [b =
// 3].
std::vector<Nodes> splitConjuncts(Nodes nodes)
{
    // With a top-level OR, AND binds inside its operands: the whole condition is one conjunct.
    for (const Node &n : nodes)
        if (n.isWord(QLatin1String("OR")))
            return {nodes};
    std::vector<Nodes> parts(1);
    int openBetween = 0;
    for (Node &n : nodes) {
        if (n.isWord(QLatin1String("BETWEEN")))
            ++openBetween;
        if (n.isWord(QLatin1String("AND"))) {
            if (openBetween > 0) {
                --openBetween;
            } else {
                parts.emplace_back();
                continue;
            }
        }
        parts.back().push_back(std::move(n));
    }
    return parts;
}

// The set is built once, on the first call; it holds upper-case words only, so callers pass a
// token's upper text.
bool isKeyword(const QString &upperWord)
{
    static const QSet<QString> keywords = [] {
        QSet<QString> set;
        for (const char *w :
             {"ALL",    "AND",       "ANY",   "AS",       "ASC",   "BETWEEN", "BY",     "CASE",
              "CROSS",  "DELETE",    "DESC",  "DISTINCT", "ELSE",  "END",     "ESCAPE", "EXCEPT",
              "EXISTS", "FOR",       "FROM",  "FULL",     "GROUP", "HAVING",  "IN",     "INNER",
              "INSERT", "INTERSECT", "INTO",  "IS",       "JOIN",  "LEFT",    "LIKE",   "LIMIT",
              "MINUS",  "NATURAL",   "NOT",   "NULLS",    "ON",    "OR",      "ORDER",  "OUTER",
              "OVER",   "PARTITION", "RIGHT", "SELECT",   "SET",   "SOME",    "THEN",   "UNION",
              "UNIQUE", "UPDATE",    "USING", "VALUES",   "WHEN",  "WHERE",   "WITH"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return keywords.contains(upperWord);
}

} // namespace Sql
