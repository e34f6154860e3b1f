// The helpers of the stand-in record procedures: refusals through AS_YHMSG0, parameters, statements.

#include "ProcedureKit.h"

#include "AssetArithmetic.h"
#include "DbError.h"
#include "EngineMessage.h"
#include "HisConnection.h"
#include "HisDbInternal.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "RecordValidity.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QDateTime>

#include <algorithm>

namespace ProcedureKit {

using TextUtil::delphiTrim;

// Throws rather than returns, so a refusal leaves the procedure at once; runRecordProcedure
// catches it and copies both texts into AS_YHMSG0 and AS_SYSMSG.
void refuse(const QString &user, const QString &system)
{
    throw Refused{user, system};
}

// Runs the body: empty messages when it succeeds, the refusal's texts when it refuses. Database
// errors reach the caller.
void runRecordProcedure(ProcCall &call, const std::function<void()> &body)
{
    call.out(QStringLiteral("AS_YHMSG0"), QString());
    call.out(QStringLiteral("AS_SYSMSG"), QString());
    // The transaction is started before the body so its statements run inside it. A refusal is
    // caught here and not rethrown, so the caller sees a normal return; every other exception
    // passes through.
    call.connection.startTransaction();
    try {
        body();
    } catch (const Refused &refused) {
        call.out(QStringLiteral("AS_YHMSG0"), refused.user);
        call.out(QStringLiteral("AS_SYSMSG"), refused.system);
    }
}

// --- parameters ---------------------------------------------------------------------------------

bool given(const ProcCall &call, const QString &name)
{
    // This is true only when the parameter exists and is not NULL. An empty or blank string still
    // counts as given.
    const QVariant value = call.in(name);
    return value.isValid() && !value.isNull();
}

QString trimmed(const ProcCall &call, const QString &name)
{
    return delphiTrim(call.inText(name));
}

// A number parameter; none when it is NULL or empty. A text that is no number is refused.
std::optional<double> number(const ProcCall &call, const QString &name, const QString &what)
{
    // Trimming comes first, so " 12.5 " reads as 12.5 and an all-blank text counts as absent.
    // "abc" is refused, and the system text quotes the untrimmed input.
    const QString value = trimmed(call, name);
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double result = value.toDouble(&ok);
    if (!ok)
        refuse(QStringLiteral("%1必须是数字！").arg(what),
               QStringLiteral("%1 is not a number: '%2'").arg(name, call.inText(name)));
    return result;
}

qint64 wholeNumber(const ProcCall &call, const QString &name, const QString &what)
{
    // A missing value becomes 0, which callers such as the fund summary's month check then refuse.
    // The cast truncates toward zero: 2025.9 gives 2025 and -3.7 gives -3.
    return qint64(number(call, name, what).value_or(0));
}

std::optional<double> amount(const ProcCall &call, const QString &name, const QString &what)
{
    // Only a present value is range-checked; an absent one passes through as nullopt.
    const std::optional<double> value = number(call, name, what);
    if (value)
        checkAmount(*value, name, what);
    return value;
}

void checkAmount(double value, const QString &column, const QString &what)
{
    // An out-of-range amount raises a DbError of kind Constraint, not a Refused.
    // runRecordProcedure therefore does not turn it into AS_YHMSG0 text, and it reaches the caller
    // like a database error worded as ORA-01438.
    if (Money::inRange(value))
        return;
    throw DbError(EngineMessage::worded(
                      QStringLiteral("ORA-01438: value larger than specified precision allowed for this "
                                     "column (%1 = %2, NUMBER(12,2))")
                          .arg(column, QString::number(value, 'g', 17)),
                      QStringLiteral("%1超出范围：金额的绝对值不能大于%2，数据没有保存。")
                          .arg(what, Money::limitText())),
                  QString(), DbError::Kind::Constraint);
}

// --- statements ---------------------------------------------------------------------------------

Query &prepare(Query &query, const QString &sql, const QVariantHash &params)
{
    // The SQL is set before binding, then every hash entry is bound by name. The same query is
    // returned so that Open or ExecSQL can be chained onto it.
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    return query;
}

std::optional<QVariantHash> firstRow(HisConnection &db, const QString &sql, const QVariantHash &params)
{
    Query query(&db);
    prepare(query, sql, params).Open();
    // Only the first row is read, keyed by field name. If two columns share a name, the later one
    // replaces the earlier in the hash.
    if (query.IsEmpty())
        return std::nullopt;
    QVariantHash row;
    const QStringList names = query.fieldNames();
    for (int c = 0; c < names.size(); ++c)
        row.insert(names.at(c), query.value(0, c));
    return row;
}

QVariant firstValue(HisConnection &db, const QString &sql, const QVariantHash &params)
{
    Query query(&db);
    prepare(query, sql, params).Open();
    // This returns a null QVariant when there is no row or no column. An aggregate such as min()
    // over nothing also yields a null value here, and toString turns it into an empty text.
    return query.IsEmpty() || query.FieldCount() == 0 ? QVariant() : query.value(0, 0);
}

int exec(HisConnection &db, const QString &sql, const QVariantHash &params)
{
    Query query(&db);
    prepare(query, sql, params).ExecSQL();
    // The rows affected are returned so that callers can check them; spMonthEndStep requires
    // exactly 1.
    return query.RowsAffected();
}

// --- locks ------------------------------------------------------------------------------------

void lockName(HisConnection &db, const QString &name)
{
    // This takes an exclusive named lock through the connection. shareName below asks for the
    // shared mode of the same mechanism.
    db.lockName(name);
}

void shareName(HisConnection &db, const QString &name)
{
    db.lockName(name, HisConnection::Share::Shared);
}

void lockRow(HisConnection &db, const QString &table, const QString &keyColumn, const QVariant &key)
{
    // The transaction is started on every connection. Only a server connection goes on to take a
    // row lock; any other connection returns here.
    db.startTransaction();
    if (!db.isServer())
        return;
    // Table and column go to the server as values, which it quotes as names.
    const bool textKey = key.typeId() == QMetaType::QString || key.typeId() == QMetaType::QByteArray;
    // The text or the numeric server function is chosen by the key's type.
    firstValue(
        db,
        textKey ? QStringLiteral("SELECT OSTREL_LOCK_TEXT_ROW(:TAB, :COL, :KEY) FROM DUAL")
                : QStringLiteral("SELECT OSTREL_LOCK_ROW(:TAB, :COL, :KEY) FROM DUAL"),
        {{QStringLiteral("TAB"), table}, {QStringLiteral("COL"), keyColumn}, {QStringLiteral("KEY"), key}});
}

QList<qint64> lockRows(HisConnection &db, const QString &table, const QString &keyColumn,
                       const QString &keysSql, const QVariantHash &params)
{
    db.startTransaction();
    QList<qint64> ids;
    {
        // the keys in one round trip: the locks are taken next, by the server in the same order
        HisConnection::Reader keys(db, keysSql, params, HisConnection::Reader::Rows::AllAtOnce);
        // NULL keys are skipped.
        while (keys.next())
            if (!keys.value(0).isNull())
                ids << keys.integer(0);
    }
    // Sorting and removing duplicates makes every caller lock overlapping key sets in the same
    // ascending order.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (!db.isServer())
        return ids;
    // In blocks of ascending keys: the month's depreciation locks the whole register, which goes to
    // the server without one text of every key.
    constexpr qsizetype kBlock = 10000;
    // For example, 25000 keys go to the server as three comma-joined lists of 10000, 10000 and
    // 5000.
    for (qsizetype from = 0; from < ids.size(); from += kBlock) {
        QString keys;
        for (qsizetype i = from; i < qMin(from + kBlock, ids.size()); ++i) {
            if (i > from)
                keys += QLatin1Char(',');
            keys += QString::number(ids.at(i));
        }
        firstValue(db, QStringLiteral("SELECT OSTREL_LOCK_ROWS(:TAB, :COL, :KEYS) FROM DUAL"),
                   {{QStringLiteral("TAB"), table},
                    {QStringLiteral("COL"), keyColumn},
                    {QStringLiteral("KEYS"), keys}});
    }
    return ids;
}

void refuseValueBelowDepreciation(qint64 value, qint64 accumulated, double residualPercent,
                                  const QString &proc)
{
    // The net value must cover the residual. If the value is 100000 cents, the accumulated
    // depreciation is 96000 and residualCents gives 5000, then 4000 < 5000 and the change is
    // refused.
    const qint64 residual = AssetArithmetic::residualCents(value, residualPercent);
    if (value - accumulated < residual)
        refuse(QStringLiteral("变动后原值不能小于累计折旧与残值之和！"),
               QStringLiteral("%1: value %2 cents, accumulated %3, residual %4")
                   .arg(proc)
                   .arg(value)
                   .arg(accumulated)
                   .arg(residual));
}

void refuseRetiredRecord(const QVariantHash &record, const QString &proc, const QString &disposedMessage)
{
    // The checks run in order: a record that is not retired passes. Validity G with KCBZ00 = 5
    // means the record was voided with its receipt; any other G means a card change; everything
    // else is disposed of. Each refuse throws, so later branches are not reached.
    const QString valid = delphiTrim(Field::valueText(record.value(QStringLiteral("SFYX00"))));
    if (!RecordValidity::isRetired(valid,
                                   delphiTrim(Field::valueText(record.value(QStringLiteral("BFRQ00"))))))
        return;
    const QString id = Field::valueText(record.value(QStringLiteral("DAXXID")));
    if (valid == QLatin1String("G")) {
        if (delphiTrim(Field::valueText(record.value(QStringLiteral("KCBZ00")))) == QLatin1String("5"))
            refuse(QStringLiteral("该资产档案已随入库单的取消审核作废，不能再修改！"),
                   QStringLiteral("%1: DAXXID %2 was voided with its receipt").arg(proc, id));
        refuse(QStringLiteral("该资产已更换卡片，原卡片的档案不能再修改，请在新卡片上操作！"),
               QStringLiteral("%1: DAXXID %2 was retired by a card change").arg(proc, id));
    }
    refuse(disposedMessage.isEmpty() ? QStringLiteral("该资产已报废、处置或退货，不能再修改！")
                                     : disposedMessage,
           QStringLiteral("%1: DAXXID %2 is disposed of or scrapped").arg(proc, id));
}

QVariantHash lockValidRecord(HisConnection &db, qint64 id, const QString &proc,
                             const QString &disposedMessage)
{
    // another workstation's change of the record waits until this one has ended
    lockRow(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"), id);
    // The lock is taken before the read, so the record seen here reflects any change another
    // holder of the lock has already finished.
    const auto record = firstRow(db, QStringLiteral("SELECT * FROM SB_DA0000 WHERE DAXXID = :DAXXID"),
                                 {{QStringLiteral("DAXXID"), id}});
    // A missing record is refused before the retirement check, which needs the row.
    if (!record)
        refuse(QStringLiteral("该资产档案不存在！"),
               QStringLiteral("%1: no record DAXXID %2").arg(proc).arg(id));
    refuseRetiredRecord(*record, proc, disposedMessage);
    return *record;
}

Stamp stampNow(HisConnection &db)
{
    // Off the server, the local serverNow value is used. On a server, SYSDATE is used instead,
    // either as a datetime or parsed from text. An unparsable server value raises a DbError.
    QDateTime now = OracleFunctions::serverNow();
    if (db.isServer()) {
        const QString sql = QStringLiteral("SELECT SYSDATE FROM DUAL");
        const QVariant server = firstValue(db, sql);
        now = server.typeId() == QMetaType::QDateTime ? server.toDateTime()
                                                      : OracleFunctions::dateFromText(server.toString());
        if (!now.isValid())
            throw DbError(QStringLiteral("The server gave no date: '%1'").arg(server.toString()), sql);
    }
    // The date comes out as yyyyMMdd and the time as HH:mm:ss, the forms stored in CZRQ00 and
    // CZSJ00.
    return {now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HH:mm:ss"))};
}

qint64 bookingNumber(HisConnection &db)
{
    // Each call draws the next value of the booking sequence, so later bookings always get a
    // higher number.
    return db.nextVal(QString::fromLatin1(HisDbInternal::kBookingSequence));
}

QString systemParameter(HisConnection &db, const QString &name, const QString &defaultValue)
{
    const QVariant value =
        firstValue(db, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE UPPER(NAME00) = UPPER(:NAME00)"),
                   {{QStringLiteral("NAME00"), name}});
    // The parameter name is matched without regard to case. A missing row, a NULL value or a blank
    // value all fall back to defaultValue.
    const QString text = delphiTrim(value.toString());
    return text.isEmpty() ? defaultValue : text;
}

} // namespace ProcedureKit
