// Stored procedures of the hospital database used by the foundation: document numbers and the
// input codes of a name.

#include "HisDbInternal.h"

#include "ChineseInitials.h"
#include "DbError.h"
#include "HisConnection.h"
#include "OracleFunctions.h"
#include "SequenceStore.h"
#include "StoredProc.h"
#include "TextUtil.h"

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

} // namespace

// The counters live in the sequence store, not in the shared transaction: a "RollBack" sent by
// any window must not hand a number out a second time while another window still holds it.
// They run per number key, store and year of the server date.
QString HisDbInternal::nextDocumentNumber(HisConnection &connection, const QString &key, qint64 store)
{
    const int year = OracleFunctions::serverNow().date().year();
    const QString counter = QStringLiteral("SP_SB_GETLSH$%1$%2$%3").arg(key).arg(store).arg(year);
    SequenceStore &sequences = connection.sequences();
    sequences.create(counter, 1);
    const qint64 serial = sequences.nextVal(counter);
    if (serial > kLastSerial)
        throw DbError::engine(
            DbError::Kind::Exhausted,
            QStringLiteral("SP_SB_GETLSH: the numbers of key %1 for store %2 in %3 are used up")
                .arg(key)
                .arg(store)
                .arg(year));
    return QString::number(year) + QString::number(serial).rightJustified(6, QLatin1Char('0'));
}

void HisDbInternal::registerProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_GETLSH"), spSbGetLsh);
    ProcedureRegistry::add(QStringLiteral("SP_YK_GETPYWB"), spYkGetPyWb);
}
