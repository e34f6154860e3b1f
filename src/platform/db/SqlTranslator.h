#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <functional>
#include <memory>
#include <vector>

// Turns a statement written in the hospital database's (Oracle) dialect into one an engine runs
// with the same meaning. Two targets:
//  - the embedded engine: the result relies on the functions that OracleFunctions::registerAll()
//    puts on the connection (ORA_CONCAT, ORA_SYSDATE, ...) and on the connection's own
//    ORA_NEXTVAL;
//  - the database server (PostgreSQL): the result relies on the functions that
//    ServerDialect::script() creates in the schema (ORA_CONCAT, ORA_TEXT, ORA_SUBSTR,
//    ...). DECODE becomes CASE, NVL ORA_NVL (the second value in the first one's type),
//    SEQ.NextVal the server's nextval, names are folded to lower case as the server keeps them;
//    numbers are exact there, so nothing is rounded.
// On both, date ± n is ORA_DATE_ADD, date - date the days between them (ORA_DATE_DIFF), whether
// the date is a date function's value or a column a query of the statement selects as one;
// column - column is ORA_MINUS (the days between dates, a date less days, or the difference of
// numbers). What may or may not be a date is refused.
//
// Numbers compare as the hospital database's decimal numbers do: where a comparison (=, <>, <, >,
// <=, >=, BETWEEN, IN) takes a number computed by arithmetic, that number is rounded by
// ORA_DECIMAL to the decimal it stands for (fifteen significant digits, ten decimal places), so
// that 0.1 + 0.2 = 0.3 holds; SUM and AVG add decimals exactly by themselves. A column compared
// with a column, a literal or a parameter is left as written, so that its index serves. A quoted
// value (a text literal, a parameter) compared with a number the statement computes is read as a
// number on the embedded engine (ORA_TO_NUMBER, or ORA_COMPARAND where only the row tells), as the
// hospital database and the server compare them. A division by zero is an error and NULL divided by
// anything NULL (ORA_DIVIDE on the embedded engine); a number literal beyond the hospital database's
// numbers is an error (ORA-01426), and so is a number beyond every number that a statement computes
// (infinity on the embedded engine: ORA_FINITE around the values a statement writes, and the rows
// read), and a CASE whose branches give a number and a text (ORA-00932).
//
// A construct the translator does not know raises DbError naming it: a statement is never run
// with a different meaning. Translations are cached by statement text.
enum class SqlTarget { Embedded, Server };

namespace SqlTranslator {

// A translated statement, with the columns it compares with numbers only. The hospital database
// compares a text column with a number as numbers ('010' = 10 holds), the engine as texts; which
// columns are declared as text, and whether a parameter holds a number, is known when the
// statement runs, so textFor() converts those columns then.
struct Translation
{
    struct Column
    {
        QStringList tables; // the tables it may belong to, innermost query first (upper case)
        QString name;       // upper case
        int numberLiterals = 0;
        QStringList params; // the parameters it is compared with (upper case, without ':')
        // On the embedded engine: "(column LIKE :likeParam)", a column matched with a parameter alone.
        QString likeParam;
    };
    struct Range
    {
        int column = 0; // index into `columns`
        int begin = 0;  // the column's text in `sql`: [begin, end)
        int end = 0;
    };
    // On the server: "(column LIKE :param ESCAPE '')", a column matched with a parameter alone.
    struct PrefixLike
    {
        int at = 0; // the place of its ')' in `sql`
        QString column;
        QString param;     // upper case, without ':'
        int escapeAt = -1; // the place of its " ESCAPE ''" in `sql`
    };
    // On the server: a comparison of order with bound values ("column < :P"), which compares texts
    // in the hospital's order where a value it binds holds a text beyond ASCII: `sql` [begin, end)
    // then runs as `text` ("ORA_GBK(column) < ORA_GBK(CAST(:P AS text))"). A value of ASCII (a code,
    // a date, a number) compares by the database's collation, the same order where that is C, and
    // through the column's index.
    struct Alternative
    {
        int begin = 0;
        int end = 0;
        QStringList params; // upper case, without ':'
        QString text;
    };
    QString sql; // as the engine takes it, every column as written
    std::vector<Column> columns;
    std::vector<Alternative> alternatives; // in text order
    std::vector<Range> ranges;             // in text order
    std::vector<PrefixLike> prefixLikes;   // in text order
    // `sql` with every PrefixLike ranged and without its ESCAPE '' (the usual server text).
    QString rangedSql;

    // Answers whether a column of one of the tables (the first that has a column of that name) is
    // declared as text.
    using TextColumnLookup = std::function<bool(const QStringList &tables, const QString &column)>;

    // `sql`, with ORA_TO_NUMBER() around each column declared as text that is compared only with
    // numbers: literals, or parameters that hold numbers (NULL parameters aside). A column declared
    // as text and matched with a pattern that begins with ASCII text (LIKE :P) also takes the range
    // of that beginning: "column >= ORA_LIKE_FROM(:P) AND column < ORA_LIKE_TO(:P)", by which its
    // index finds the rows (the engine's own LIKE does not use an index of the collation GBK).
    // Each Alternative whose values call for it is put in place.
    QString textFor(const QVariantHash &params, const TextColumnLookup &isTextColumn) const;

    // `sql` for the server, where each PrefixLike whose parameter holds a pattern with a fixed
    // beginning also takes the column's range of that beginning: "column ~>=~ :ORA_LIKE_FROM_P
    // AND column ~<~ :ORA_LIKE_TO_P", compared as the column's pattern index orders texts (by
    // character code). The range holds every text the pattern matches, so the rows are the same;
    // the server plans the statement once and still finds them through the index. The values of
    // the range are put in `values`, beside the statement's own. A PrefixLike whose pattern holds
    // no backslash also goes without its ESCAPE '' (the server's LIKE escapes by a backslash only):
    // a plan made once would otherwise work out the pattern's escaping anew for every row.
    // So is each Alternative whose values call for it.
    QString serverTextFor(QVariantHash *values) const;
    // `sql` with the ranges of the PrefixLikes marked `ranged`, and without the ESCAPE '' of those
    // marked `plain`.
    QString withRanges(const std::vector<bool> &ranged, const std::vector<bool> &plain) const;
};

// The range of texts beginning with a LIKE pattern's fixed part (up to its first % or _): from
// that part up to (not including) the part with its last character raised by one. False where
// the pattern has no fixed beginning or the texts after it have no end below the greatest
// character.
bool likePrefixRange(const QString &pattern, QString *from, QString *to);

// The same range in the collation GBK of the embedded engine, where the part is ASCII characters
// (below the last), whose range is the same in every order of character codes; false otherwise.
// ORA_LIKE_FROM(pattern) and ORA_LIKE_TO(pattern) give it in SQL.
bool asciiLikeRange(const QString &pattern, QString *from, QString *to);

QString translate(const QString &oracleSql, SqlTarget target = SqlTarget::Embedded);
std::shared_ptr<const Translation> translation(const QString &oracleSql,
                                               SqlTarget target = SqlTarget::Embedded);

// The uncached translation (for tests and the benchmark of the first translation).
QString translateUncached(const QString &oracleSql, SqlTarget target = SqlTarget::Embedded);
Translation translationUncached(const QString &oracleSql, SqlTarget target = SqlTarget::Embedded);

} // namespace SqlTranslator
