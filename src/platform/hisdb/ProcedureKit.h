#pragma once

// What the stand-in record procedures share: a refusal for the user in AS_YHMSG0 with a detail in
// AS_SYSMSG (thrown by refuse, caught by runRecordProcedure, which then leaves the caller's
// transaction without the procedure's writes, for every check runs before the first write), the
// reading of parameters and short statements on the caller's connection.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <functional>
#include <optional>

class HisConnection;
class Query;
struct ProcCall;

namespace ProcedureKit {

struct Refused
{
    QString user;
    QString system;
};

[[noreturn]] void refuse(const QString &user, const QString &system);

// Runs the body in the caller's transaction: empty messages when it succeeds, the refusal's texts
// when it refuses. Database errors reach the caller.
void runRecordProcedure(ProcCall &call, const std::function<void()> &body);

// Whether a parameter was passed (not NULL).
bool given(const ProcCall &call, const QString &name);
QString trimmed(const ProcCall &call, const QString &name);
// A number parameter; none when it is NULL or empty. A text that is no number is refused.
std::optional<double> number(const ProcCall &call, const QString &name, const QString &what);
qint64 wholeNumber(const ProcCall &call, const QString &name, const QString &what);
// An amount parameter, as number() reads it; beyond the limit of amounts (Money::kLimitCents) it
// raises the error a database column of twelve digits with two decimals raises (ORA-01438, a
// DbError of Kind::Constraint naming the field and the limit), which leaves the caller's unit of
// work to roll back: nothing is written.
std::optional<double> amount(const ProcCall &call, const QString &name, const QString &what);
// The same check of an amount a procedure works out (a line's quantity times its price).
void checkAmount(double value, const QString &column, const QString &what);

Query &prepare(Query &query, const QString &sql, const QVariantHash &params);
std::optional<QVariantHash> firstRow(HisConnection &db, const QString &sql, const QVariantHash &params = {});
QVariant firstValue(HisConnection &db, const QString &sql, const QVariantHash &params = {});
// Runs a statement; the rows it changed.
int exec(HisConnection &db, const QString &sql, const QVariantHash &params);

// Locks a procedure takes before it reads what it decides on, held to the end of the caller's
// transaction, so that of two workstations doing the same only one decides at a time and the
// other decides on what the first has left. Every procedure takes them in one order, so that no
// two ever wait for each other in a circle: first a name (a month, lockName), then document rows,
// then record rows (lockRow), several of one kind in ascending key order.
// The month-end closing's name (HisDbInternal::closingLockName) comes before every other: the
// closing takes it whole, before its month; the depreciation runs share it before their month; the
// check of a closed month shares it wherever it comes (closedPeriodRefusal, after a posting's
// documents and records): the closing, holding it whole, waits for nothing any of them holds.
// On the database server a row is locked as SELECT ... FOR UPDATE locks it and a name by a lock of
// the transaction; the embedded engine lets one workstation write at a time, and the transaction
// these begin holds that write lock already. Raises DbError (a deadlock the server breaks, or a
// wait that runs out, in the user's words).
void lockName(HisConnection &db, const QString &name);
// A name held with other workstations at once, waited for only by one that takes it whole.
void shareName(HisConnection &db, const QString &name);
void lockRow(HisConnection &db, const QString &table, const QString &keyColumn, const QVariant &key);
// Locks the rows of the whole-number keys that the statement selects (its first column), in
// ascending key order, as lockRow locks one: the records a document's posting or cancel changes,
// before it reads their state. Returns the keys, ascending.
QList<qint64> lockRows(HisConnection &db, const QString &table, const QString &keyColumn,
                       const QString &keysSql, const QVariantHash &params);

// The record (SB_DA0000) of the id, locked (lockRow) and read, with every column. Refused
// (refuse) when there is none, or when it is no longer valid (RecordValidity): retired by a card
// change or voided with its receipt (SFYX00 'G'), disposed of, scrapped or returned ('N' or a
// disposal date; the message given, else a general one). A record procedure writes only a valid
// record.
QVariantHash lockValidRecord(HisConnection &db, qint64 id, const QString &proc,
                             const QString &disposedMessage = QString());
// The refusal of a record that is no longer valid, as lockValidRecord refuses it; nothing for a
// valid one.
void refuseRetiredRecord(const QVariantHash &record, const QString &proc,
                         const QString &disposedMessage = QString());
// The refusal of a new value (cents) of a record that would not hold the depreciation already taken
// (cents) and the residual at its rate (JCZL00, percent): its net value would go below the residual.
// Nothing when it holds them.
void refuseValueBelowDepreciation(qint64 value, qint64 accumulated, double residualPercent,
                                  const QString &proc);

struct Stamp
{
    QString date;
    QString time;
};
// The date "YYYYMMDD" and time "HH:NN:SS" that a procedure stamps on what it writes (entered,
// posted, confirmed, moved, computed): the database's time, read after the procedure has taken its
// locks. On the server that is the server's own clock at that statement, moved as far as the
// program has moved its clock (SYSDATE: the session's clock shift), never the workstation's
// clock: two workstations stamp in the order in which they took their locks, whatever their clocks
// say. On the embedded engine it is the program's clock, which is SYSDATE there.
Stamp stampNow(HisConnection &db);

// The booking number of a change of the register (JZXH00 of a directly created record, a posted
// stock document, a posted transfer row, a value change, a posted scrap or disposal row): the next
// value of the database's sequence (HisDbInternal::kBookingSequence), drawn after the procedure has
// taken its locks. The changes of one record are so numbered in the order in which they were
// booked, whichever workstation booked them and whatever its clock said; the change lines order
// them by it, their stamps telling only the day and the period.
qint64 bookingNumber(HisConnection &db);

// A system parameter (XT_XTCS00), or the default when it is not set.
QString systemParameter(HisConnection &db, const QString &name, const QString &defaultValue);

} // namespace ProcedureKit
