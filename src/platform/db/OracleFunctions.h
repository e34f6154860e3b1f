#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

struct sqlite3;

// The hospital database's built-in functions on the embedded engine (DECODE, NVL, NVL2, TO_CHAR,
// TO_DATE, TO_NUMBER, SUBSTR, SUBSTRB, INSTR, INSTRB, LPAD, RPAD, TRIM, RTRIM, LENGTH, LENGTHB,
// ADD_MONTHS, MONTHS_BETWEEN, LAST_DAY, GREATEST, LEAST, CEIL, ROUND, TRUNC, MOD, POWER, EXP,
// USERENV, EMPTY_BLOB; SUM and AVG add decimals exactly) and the helpers the translator targets (ORA_CONCAT,
// ORA_SYSDATE, ORA_DATE_ADD, ORA_DATE_DIFF, ORA_MINUS, ORA_DECIMAL, ORA_DIVIDE, ORA_FINITE, ORA_COMPARAND,
// ORA_TO_NUMBER, ORA_TRIM).
//
// A DATE value is held as text "YYYY-MM-DD HH:MM:SS"; nothing the client stores has that shape
// (stored dates are "YYYYMMDD" texts), so a result column holding it is read as a date.
namespace OracleFunctions {

// sessionId is what USERENV('SESSIONID') answers on this connection.
void registerAll(sqlite3 *db, qint64 sessionId);

// The collation GBK (registered by registerAll): texts in the order of the hospital's database
// (Gbk::compare). Every text column of the embedded database takes it: a column declared TEXT
// without a collation in a table's definition (CREATE TABLE, ADD COLUMN) is declared
// TEXT COLLATE GBK, so that its comparisons, ORDER BY, MIN and MAX and its indexes follow that order.
// Also mends the definition of a table as an earlier version made it (the same text where no
// column needs it).
QString textColumnsInGbkOrder(const QString &script);
// Gives the text columns of a database file made by an earlier version that collation, and builds
// their indexes anew in that order, in one transaction of its own (none may be open). Raises
// DbError and changes nothing on a failure.
void mendTextColumns(sqlite3 *db);

QString dateToText(const QDateTime &dt);     // "YYYY-MM-DD HH:MM:SS"
bool isDateText(const QString &text);        // has exactly the shape of dateToText()
QDateTime dateFromText(const QString &text); // invalid when it is not a date text

// Server time: the local clock plus the offset the data module keeps after asking the server.
QDateTime serverNow();
void setServerClockOffsetMs(qint64 offsetMs);
qint64 serverClockOffsetMs();

// On the database server the program's clock is the server's, moved by what the program moved
// its own (the demo's past months, tests): a connection learns how far (ms) its server's clock
// leads the local one; a program whose clock nobody has set yet takes the server's.
void learnServerClockLeadMs(qint64 leadMs);
// How far the program's clock stands from a server clock leading the local one by leadMs: what
// the server's SYSDATE adds to its own clock. Less than a second is the measurement's, not a
// moved clock (the program learns the server's clock to the second): 0.
qint64 clockShiftFromServerMs(qint64 leadMs);

} // namespace OracleFunctions
