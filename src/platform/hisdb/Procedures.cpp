// Stored procedures of the hospital database used by the foundation: document numbers and the
// input codes of a name.

#include "HisDbInternal.h"

#include "ChineseInitials.h"
#include "DbError.h"
#include "HisConnection.h"
#include "ProcedureKit.h"
#include "SequenceStore.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <algorithm>
#include <exception>

namespace {

constexpr qint64 kLastSerial = 999999; // six digits after the year: numbers are ten digits

// SP_SB_GETLSH: P_LSH (number key) and p_CKBH00 (store) in, P_RETURN out.
void spSbGetLsh(ProcCall &call)
{
    const QString key = TextUtil::delphiTrim(call.inText(QStringLiteral("P_LSH"))).toUpper();
    bool isNumber = false;
    const qint64 store = call.in(QStringLiteral("p_CKBH00")).toLongLong(&isNumber);
    if (key.isEmpty())
        throw DbError(QStringLiteral("SP_SB_GETLSH: the number key P_LSH is empty"));
    if (!isNumber)
        throw DbError(QStringLiteral("SP_SB_GETLSH: the store p_CKBH00 is not a number: '%1'")
                          .arg(call.inText(QStringLiteral("p_CKBH00"))));
    call.out(QStringLiteral("P_RETURN"), HisDbInternal::nextDocumentNumber(call.connection, key, store));
}

// SP_YK_GETPYWB: P_HZ in; P_PY (pinyin initials) and P_WB (wubi initials) out.
void spYkGetPyWb(ProcCall &call)
{
    const QString text = call.inText(QStringLiteral("P_HZ"));
    try {
        call.out(QStringLiteral("P_PY"), ChineseInitials::pinyin(text));
        call.out(QStringLiteral("P_WB"), ChineseInitials::wubi(text));
    } catch (const DbError &) {
        throw;
    } catch (const std::exception &e) {
        throw DbError(QStringLiteral("SP_YK_GETPYWB: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Documents made of rows that share a number (scrapping, transfers) are known by their number
// alone: posting, printing, stepping and cancelling find them by it. The keys of a table draw one
// series for every store room, and pass over a number that rows of the table carry already (a
// disposal's number typed by hand, a number an earlier series gave).
struct NumberedRowsKey
{
    const char *key;
    const char *table;
    const char *column;
};
constexpr NumberedRowsKey kNumberedRowsKeys[] = {{"SBBFBH", "SB_BF0000", "BFDH00"},
                                                 {"SBBFDBH", "SB_BF0000", "BFDH00"},
                                                 {"SBDBBH", "SB_DB0000", "DBDH00"},
                                                 {"SBDBDBH", "SB_DB0000", "DBDH00"}};

const NumberedRowsKey *numberedRowsKey(const QString &key)
{
    for (const NumberedRowsKey &known : kNumberedRowsKeys)
        if (key == QLatin1String(known.key))
            return &known;
    return nullptr;
}

QString documentNumber(int year, qint64 serial)
{
    return QString::number(year) + QString::number(serial).rightJustified(6, QLatin1Char('0'));
}

// The first serial from `serial` on whose number no row of the table carries.
qint64 firstUnusedSerial(HisConnection &connection, const NumberedRowsKey &rows, int year, qint64 serial)
{
    // table and column are the program's own names
    HisConnection::Reader used(connection,
                               QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 >= :FIRST AND %1 <= :LAST "
                                              "ORDER BY %1")
                                   .arg(QLatin1String(rows.column), QLatin1String(rows.table)),
                               {{QStringLiteral("FIRST"), documentNumber(year, serial)},
                                {QStringLiteral("LAST"), documentNumber(year, kLastSerial)}});
    // Numbers of ten digits sort as numbers whatever the engine's order of texts; a text with
    // anything else in it is no number this key hands out.
    const auto isNumber = [](const QString &text) {
        return text.size() == 10 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                   return c >= QLatin1Char('0') && c <= QLatin1Char('9');
               });
    };
    while (used.next()) {
        const QString number = used.value(0).toString();
        if (!isNumber(number))
            continue;
        if (number != documentNumber(year, serial))
            break; // a gap before it
        ++serial;
    }
    return serial;
}

} // namespace

// The counters live in the sequence store, not in the shared transaction: a "RollBack" sent by
// any window must not hand a number out a second time while another window still holds it.
// They run per number key, store and year of the database's date (the date the procedures stamp
// with); those of documents made of rows per table and year.
QString HisDbInternal::nextDocumentNumber(HisConnection &connection, const QString &key, qint64 store)
{
    const int year = ProcedureKit::stampNow(connection).date.left(4).toInt();
    const NumberedRowsKey *rows = numberedRowsKey(key);
    const QString counter =
        rows ? QStringLiteral("SP_SB_GETLSH$%1$%2").arg(QLatin1String(rows->table)).arg(year)
             : QStringLiteral("SP_SB_GETLSH$%1$%2$%3").arg(key).arg(store).arg(year);
    SequenceStore &sequences = connection.sequences();
    sequences.create(counter, 1);
    qint64 serial = sequences.nextVal(counter);
    while (rows && serial <= kLastSerial) {
        const qint64 unused = firstUnusedSerial(connection, *rows, year, serial);
        if (unused == serial)
            break;
        // Draw past the numbers in use; the last value drawn is checked again (another
        // workstation may have drawn some of those between).
        const std::vector<qint64> drawn = sequences.nextValues(counter, unused - serial);
        serial = *std::max_element(drawn.cbegin(), drawn.cend());
    }
    if (serial > kLastSerial)
        throw DbError::engine(
            DbError::Kind::Exhausted,
            QStringLiteral("SP_SB_GETLSH: the numbers of key %1 for store %2 in %3 are used up")
                .arg(key)
                .arg(store)
                .arg(year));
    const QString number = documentNumber(year, serial);
    if (rows) {
        // The store room that drew the number is the document's store: its lists, entry and
        // review find it there, whatever store issued the cards it names.
        const QVariantHash drawn{{QStringLiteral("DJBM00"), QLatin1String(rows->table)},
                                 {QStringLiteral("DJH000"), number},
                                 {QStringLiteral("CKBH00"), store}};
        connection.exec(QStringLiteral("DELETE FROM SB_DJHCK0 WHERE DJBM00 = :DJBM00 AND DJH000 = :DJH000"),
                        drawn);
        connection.exec(
            QStringLiteral(
                "INSERT INTO SB_DJHCK0 (DJBM00, DJH000, CKBH00) VALUES (:DJBM00, :DJH000, :CKBH00)"),
            drawn);
    }
    return number;
}

void HisDbInternal::registerProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_GETLSH"), spSbGetLsh);
    ProcedureRegistry::add(QStringLiteral("SP_YK_GETPYWB"), spYkGetPyWb);
}
