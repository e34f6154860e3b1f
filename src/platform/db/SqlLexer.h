#pragma once

#include <QString>
#include <vector>

// The statement translator's view of SQL text: tokens that know literals, quoted names, bind
// parameters and comments, grouped into a tree by parentheses (and CASE ... END), and written
// back as text. Used by the translator only.
namespace Sql {

enum class TokenKind {
    Word,       // identifier or keyword; `upper` holds it in upper case
    QuotedName, // "..." with the quotes
    String,     // '...' with the quotes
    Number,
    Param,    // :NAME or ?
    Operator, // || = <> != < > <= >= + - * /
    Comma,
    Dot,
    Semicolon,
    OuterJoin, // the (+) marker
    Open,      // only while building the tree
    Close,
};

struct Token
{
    TokenKind kind = TokenKind::Word;
    QString text;
    QString upper; // words only
    bool spaceBefore = false;

    bool isWord(QLatin1StringView upperWord) const { return kind == TokenKind::Word && upper == upperWord; }
    bool isOperator(QLatin1StringView op) const { return kind == TokenKind::Operator && text == op; }
};

// Splits a statement into tokens; comments are dropped. Raises DbError on a character or a
// literal the dialect does not know.
std::vector<Token> tokenize(const QString &sql);

// What a value holds as far as the translator can tell: a DATE, something else (a number, a text),
// or either of them by the values it meets (NVL of a date and a text, a column an inner table may
// also have).
enum class ValueKind : unsigned char { Other, Date, Doubtful };

// A token, or a group: "( ... )" or "CASE ... END" with its content as children. A mark is a group
// that the translator puts around a column reference whose text it must find again in the output
// (see render()); it renders as its children.
struct Node
{
    enum class Kind { Token, Parens, Case, Mark };
    Kind kind = Kind::Token;
    Token token; // for a group: the "(" or the CASE word
    std::vector<Node> children;
    int mark = -1;                          // of a mark: its number
    ValueKind valueKind = ValueKind::Other; // of a subquery, once translated: what its column holds

    bool isGroup() const { return kind != Kind::Token; }
    bool isParens() const { return kind == Kind::Parens; }
    bool isWord(QLatin1StringView upperWord) const { return kind == Kind::Token && token.isWord(upperWord); }
    bool isOperator(QLatin1StringView op) const { return kind == Kind::Token && token.isOperator(op); }
    bool is(TokenKind k) const { return kind == Kind::Token && token.kind == k; }
};
using Nodes = std::vector<Node>;

// A name: a word or a name in double quotes.
inline bool isName(const Node &n)
{
    return n.is(TokenKind::Word) || n.is(TokenKind::QuotedName);
}

// A name as the engine's catalogue holds it: upper case, without quotes.
inline QString nameId(const Node &n)
{
    if (n.is(TokenKind::QuotedName))
        return n.token.text.mid(1, n.token.text.size() - 2).toUpper();
    return n.token.upper;
}

// Parentheses and CASE nest at most this deep: the rewrites walk the tree recursively. No statement
// of the windows comes near it, and the engine's parser takes a little more (about 90).
inline constexpr int kMaxNesting = 64;

// Builds the tree. Raises DbError on unbalanced parentheses, CASE without END, or nesting deeper
// than kMaxNesting.
Nodes buildTree(std::vector<Token> tokens);

// Where the text of a mark ended up in the rendered statement: [begin, end).
struct MarkedRange
{
    int mark = -1;
    int begin = 0;
    int end = 0;
};

QString render(const Nodes &nodes);
QString render(const Nodes &nodes, std::vector<MarkedRange> *marks);

// --- building blocks for rewrites (new tokens are preceded by a blank) ---
Node word(const QString &text);
Node op(const QString &text);
Node number(const QString &text);
Node string(const QString &text); // the text without quotes
Node comma();
Node dot();
// A name for the engine that is no plain identifier (SERIAL#, V$SESSION). Square brackets: a
// name in double quotes that matches no column would be read as a text by the engine.
Node quotedName(const QString &name);
Node parens(Nodes children);
Node mark(Nodes children, int number);
void append(Nodes &to, const Nodes &from);
void append(Nodes &to, Nodes &&from);

// Is this group a query: "(select ...)"?
bool isQueryGroup(const Node &node);
// Does the list start a query: SELECT, or WITH name AS (...)?
bool startsWithSelect(const Nodes &nodes);

// Splits at top-level commas.
std::vector<Nodes> splitCommas(Nodes nodes);
Nodes joinWith(std::vector<Nodes> parts, const Node &separator);

// Splits a condition at its top-level ANDs (the AND of BETWEEN ... AND ... stays).
std::vector<Nodes> splitConjuncts(Nodes nodes);

// Is the word a keyword of the statements we translate (never a column or table name)?
bool isKeyword(const QString &upperWord);

} // namespace Sql
