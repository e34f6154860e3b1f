/*
 * Stocktake rules: SQL builders and line arithmetic for counting stock against the register.
 * registerLines unions the ZFBZ00=1 rows of vw_SB_DAPD00, numbered by rownum, with the ZFBZ00=2
 * rows, which carry starred names. summaryLines, summaryTotal and summaryFileLines group or sum
 * the same data. recompute, bookAmount, appendRegisterRows and putSurplusName keep the book,
 * counted and difference figures of a line consistent. Header and line writes are limited to
 * stocktakes whose SB_KCPD00.PDBZ00 is still '1', and review moves that flag to '2'. The finance
 * file is GBK text with CRLF line ends, written through QSaveFile.
 */
#include "StocktakeRules.h"

#include "CheckRoutines.h"
#include "DatabaseFiles.h"
#include "FileLookup.h"
#include "Gbk.h"
#include "IniFile.h"
#include "Money.h"
#include "Query.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitOfWork.h"
#include "UpdateSql.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

namespace Stocktake {

namespace {

bool blank(const QVariant &value)
{
    // An invalid value, a null value and whitespace-only text all count as blank. "0" is not
    // blank.
    return !value.isValid() || value.isNull() || TextUtil::delphiTrim(value.toString()).isEmpty();
}

// Quantities are kept to four decimals, so that 0.3 - 0.1 reads 0.2.
double quantity(const QVariant &value)
{
    // std::round rounds halves away from zero, so a value exactly halfway between two steps of
    // 0.0001 goes to the larger magnitude.
    return std::round(value.toDouble() * 10000.0) / 10000.0;
}

// The conditions of one half of the union.
void addConditions(BoundStatement &statement, const RegisterConditions &conditions)
{
    // Only the clause text is added here; binding is done by the caller. registerLines and
    // bindConditions repeat these exact tests, so a test changed here must change there too, or a
    // placeholder is left unbound or a bind has no placeholder. Each placeholder appears in both
    // halves of a union but is bound once by name.
    if (conditions.store.isValid())
        statement.add(QStringLiteral(" and CKBH00=:CKBH00"));
    // The department filter follows byDepartment, not whether department holds a value. The store
    // filter, by contrast, follows the validity of store.
    if (conditions.byDepartment)
        statement.add(QStringLiteral(" and CFDD00=:CFDD00"));
    if (!conditions.category.isEmpty())
        statement.add(QStringLiteral(" and SBLBMC=:SBLBMC"));
    // The cut-off keeps register entries posted on or before that date.
    if (!conditions.cutOff.isEmpty())
        statement.add(QStringLiteral(" and RZRQ00<=:RZRQ00"));
}

} // namespace

BoundStatement registerLines(const RegisterConditions &conditions)
{
    // A positive nameLength truncates the name in SQL, so 23 gives SUBSTR(SBMC00,1,23). Zero or a
    // negative value keeps the full SBMC00. Only an int is formatted into the text.
    const QString name = conditions.nameLength > 0
                             ? QStringLiteral("SUBSTR(SBMC00,1,%1)").arg(conditions.nameLength)
                             : QStringLiteral("SBMC00");
    BoundStatement statement;
    // The ordering sits inside the inline view, so rownum numbers the ZFBZ00=1 rows in DAXXID
    // order. The outer ordering then re-sorts them by CFDD00 first, so the numbers can come out of
    // sequence. SJSL00 starts as a single space, and YZ00HJ copies YZ0000.
    statement.add(QStringLiteral("select to_char(rownum) as PDXH00,ZFBZ00,DAXXID,DAH000,SBID00,SBBH00,") +
                  name +
                  QStringLiteral(" as SBMC00,JLDW00,GG0000,XH0000,YZ0000,SL0000,CFDD00,BMMC00,RZRQ00,BZ0000,"
                                 "' ' as SJSL00,SHRXM0,YZ0000 as YZ00HJ"
                                 " from (select * from vw_SB_DAPD00 where ZFBZ00=1"));
    addConditions(statement, conditions);
    // The ZFBZ00=2 rows get no number, their names are prefixed with '★', and their YZ00HJ is 0,
    // so they add nothing to that column. Ordering by ZFBZ00 last puts each of them after the
    // ZFBZ00=1 row with the same DAXXID.
    statement.add(QStringLiteral(" order by DAXXID)"
                                 " UNION ALL"
                                 " select null as PDXH00,ZFBZ00,DAXXID,DAH000,SBID00,SBBH00,'★'||") +
                  name +
                  QStringLiteral(",JLDW00,GG0000,XH0000,YZ0000,SL0000,CFDD00,BMMC00,RZRQ00,BZ0000,"
                                 "' ' as SJSL00,SHRXM0,0 as YZ00HJ"
                                 " from (select * from vw_SB_DAPD00 where ZFBZ00=2"));
    addConditions(statement, conditions);
    statement.add(QStringLiteral(") order by CFDD00,DAXXID,ZFBZ00"));
    // These binds mirror the four tests of addConditions one for one.
    if (conditions.store.isValid())
        statement.bind(QStringLiteral("CKBH00"), conditions.store);
    if (conditions.byDepartment)
        statement.bind(QStringLiteral("CFDD00"), conditions.department);
    if (!conditions.category.isEmpty())
        statement.bind(QStringLiteral("SBLBMC"), conditions.category);
    if (!conditions.cutOff.isEmpty())
        statement.bind(QStringLiteral("RZRQ00"), conditions.cutOff);
    return statement;
}

namespace {

// JE0000 is always the product rounded to two decimals. HJJE00 matches it for ZFBZ00=1 rows, but
// for ZFBZ00=2 rows it is that product only when accessoriesInPageTotal is set, and 0 otherwise.
// For example, YZ0000 3.50 and SL0000 2 give 7.00. Nothing is bound here; callers take .sql and
// bind on their own statement.
BoundStatement summaryUnion(const RegisterConditions &conditions, bool accessoriesInPageTotal)
{
    BoundStatement statement;
    statement.add(QStringLiteral("select BMMC00,SBMC00,JLDW00,GG0000,XH0000,YZ0000,SL0000,"
                                 "ROUND(YZ0000*SL0000,2) JE0000,RZRQ00,ROUND(YZ0000*SL0000,2) HJJE00"
                                 " from vw_SB_DAPD00 where ZFBZ00=1"));
    addConditions(statement, conditions);
    statement.add(QStringLiteral(" UNION ALL select BMMC00,SBMC00,JLDW00,GG0000,XH0000,YZ0000,SL0000,"
                                 "ROUND(YZ0000*SL0000,2) JE0000,RZRQ00,") +
                  (accessoriesInPageTotal ? QStringLiteral("ROUND(YZ0000*SL0000,2)") : QStringLiteral("0")) +
                  QStringLiteral(" HJJE00 from vw_SB_DAPD00 where ZFBZ00=2"));
    addConditions(statement, conditions);
    return statement;
}

// These are the same four tests as addConditions, so each placeholder that was added is bound and
// none is bound twice.
void bindConditions(BoundStatement &statement, const RegisterConditions &conditions)
{
    if (conditions.store.isValid())
        statement.bind(QStringLiteral("CKBH00"), conditions.store);
    if (conditions.byDepartment)
        statement.bind(QStringLiteral("CFDD00"), conditions.department);
    if (!conditions.category.isEmpty())
        statement.bind(QStringLiteral("SBLBMC"), conditions.category);
    if (!conditions.cutOff.isEmpty())
        statement.bind(QStringLiteral("RZRQ00"), conditions.cutOff);
}

} // namespace

BoundStatement summaryLines(const RegisterConditions &conditions, bool accessoriesInPageTotal,
                            bool byPostingDate)
{
    // The date suffix goes into both GROUP BY and ORDER BY. Without it the groups merge across
    // posting dates, and a blank RZRQ00 column keeps the selected column set the same either way.
    const QString date = byPostingDate ? QStringLiteral(",RZRQ00") : QString();
    BoundStatement statement;
    statement.add(QStringLiteral("SELECT BMMC00,SBMC00,JLDW00,GG0000,XH0000,YZ0000,SUM(SL0000) SL0000,"
                                 "SUM(JE0000) JE0000,sum(HJJE00) HJJE00,' ' SJSL00") +
                  (byPostingDate ? QStringLiteral(",RZRQ00") : QStringLiteral(",' ' RZRQ00")) +
                  QStringLiteral(" FROM ("));
    const BoundStatement inner = summaryUnion(conditions, accessoriesInPageTotal);
    // Only the inner SQL text is used. Its conditions are bound on this outer statement, by
    // bindConditions below.
    statement.add(inner.sql);
    statement.add(QStringLiteral(") GROUP BY BMMC00,SBMC00,JLDW00,GG0000,XH0000,YZ0000") + date +
                  QStringLiteral(" ORDER BY BMMC00,SBMC00") + date);
    bindConditions(statement, conditions);
    return statement;
}

BoundStatement summaryTotal(const RegisterConditions &conditions, bool accessoriesInPageTotal)
{
    BoundStatement statement;
    // Sums HJJE00 over the same union and returns it under the name JE0000. With
    // accessoriesInPageTotal false, the ZFBZ00=2 rows add nothing to this total.
    statement.add(QStringLiteral("SELECT SUM(HJJE00) JE0000 FROM ("));
    statement.add(summaryUnion(conditions, accessoriesInPageTotal).sql);
    statement.add(QStringLiteral(")"));
    bindConditions(statement, conditions);
    return statement;
}

// conditions is taken by value, so clearing the cut-off and fixing names at 23 characters changes
// only this copy. The file lines cover every posting date. registerLines has already bound the
// remaining conditions, so its params are copied over at the end.
BoundStatement summaryFileLines(RegisterConditions conditions)
{
    conditions.cutOff.clear();
    conditions.nameLength = 23;
    BoundStatement rows = registerLines(conditions);
    BoundStatement statement;
    statement.add(
        QStringLiteral("select SBMC00,BMMC00,RZRQ00,JLDW00,GG0000,XH0000,YZ0000,"
                       "sum(nvl(SL0000,0)) SL0000,(nvl(YZ0000,0)*sum(nvl(SL0000,0))) ZJE000 from ("));
    statement.add(rows.sql);
    statement.add(QStringLiteral(") A group by SBMC00,BMMC00,RZRQ00,JLDW00,GG0000,XH0000,YZ0000"
                                 " order by RZRQ00,BMMC00,SBMC00"));
    statement.params = rows.params;
    return statement;
}

// The unit value is converted to cents first and then multiplied by the rounded quantity. For
// example, 3.50 becomes 350 cents, and with a quantity of 2 the product is 700 / 100 = 7.0, which
// is stored again as 7.00.
double bookAmount(const QVariant &unitValue, const QVariant &quantityValue)
{
    // a product beyond the limit stays as it is, for the line check to refuse by name
    const double product = double(Money::toCents(unitValue)) * quantity(quantityValue) / 100.0;
    return Money::inRange(product) ? Money::fromCents(Money::toCents(product)) : product;
}

QString countedAmountFault(const QVariant &countedAmount)
{
    // The message comes from AmountMessage with the field name "实际金额" and the offending value
    // shown as text.
    return AmountMessage(QStringLiteral("实际金额"), Field::valueText(countedAmount));
}

// There are three paths. With no counted quantity, the differences are cleared. With a surplus
// line or a typed amount, the amount difference comes from the typed counted amount. Otherwise the
// counted amount is derived from the unit value. For example, book 5 at 2.00 (10.00) counted as 3
// gives a counted amount of 6.00, a quantity difference of -2 and an amount difference of -4.00.
LineValues recompute(const LineValues &line, bool surplus, Typed typed)
{
    LineValues out = line;
    if (blank(line.countedQuantity)) {
        // A typed counted amount, or one on a surplus line, is kept even when the quantity is
        // cleared. Only a derived amount is dropped.
        if (!surplus && typed == Typed::Quantity)
            out.countedAmount = QVariant();
        out.diffQuantity = QVariant();
        out.diffAmount = QVariant();
        return out;
    }
    const double counted = quantity(line.countedQuantity);
    out.diffQuantity = quantity(counted - quantity(line.bookQuantity));
    if (surplus || typed == Typed::Amount) {
        // The subtraction is done in cents so the difference carries no binary fraction. A blank
        // or out-of-range counted amount gives no difference.
        out.diffAmount = blank(line.countedAmount) || !Money::inRange(line.countedAmount.toDouble())
                             ? QVariant()
                             : QVariant(Money::fromCents(Money::toCents(line.countedAmount) -
                                                         Money::toCents(line.bookAmount)));
        return out;
    }
    const double countedAmount = bookAmount(line.unitValue, counted);
    // The raw product is kept in countedAmount so that the check sees the actual value, and no
    // difference is computed from it.
    if (!Money::inRange(countedAmount)) {
        out.countedAmount = countedAmount;
        out.diffAmount = QVariant();
        return out;
    }
    const qint64 countedCents = Money::toCents(countedAmount);
    out.countedAmount = Money::fromCents(countedCents);
    out.diffAmount = Money::fromCents(countedCents - Money::toCents(line.bookAmount));
    return out;
}

void appendRegisterRows(Query &lines, Query &registerRows, qint64 stocktakeId)
{
    // Field positions are looked up once, before the loop, rather than for each row.
    const int number = registerRows.fieldIndex(QStringLiteral("PDXH00"));
    const int kind = registerRows.fieldIndex(QStringLiteral("ZFBZ00"));
    const int card = registerRows.fieldIndex(QStringLiteral("DAH000"));
    const int nameId = registerRows.fieldIndex(QStringLiteral("SBID00"));
    const int name = registerRows.fieldIndex(QStringLiteral("SBMC00"));
    const int spec = registerRows.fieldIndex(QStringLiteral("GG0000"));
    const int model = registerRows.fieldIndex(QStringLiteral("XH0000"));
    const int unit = registerRows.fieldIndex(QStringLiteral("JLDW00"));
    const int value = registerRows.fieldIndex(QStringLiteral("YZ0000"));
    const int count = registerRows.fieldIndex(QStringLiteral("SL0000"));
    QList<int> columns;
    // targets and values are matched by position and both hold fourteen entries. Inserting a field
    // in one list without the other shifts every later value into the wrong field.
    const char *const targets[] = {"KCPDID", "PDXH00", "DAH000", "SBID00", "SBMC00", "GG0000", "XH0000",
                                   "JLDW00", "LXBZ00", "DJ0000", "ZMSL00", "ZMJE00", "SJSL00", "SJJE00"};
    for (const char *field : targets)
        columns << lines.fieldIndex(QLatin1String(field));
    for (int row = 0; row < registerRows.RecordCount(); ++row) {
        const auto at = [&registerRows, row](int column) { return registerRows.value(row, column); };
        const double amount = bookAmount(at(value), at(count));
        // The counted quantity and amount start equal to the book figures. LXBZ00 receives ZFBZ00
        // as text.
        const QVariant values[] = {stocktakeId, at(number), at(card),
                                   at(nameId),  at(name),   at(spec),
                                   at(model),   at(unit),   Field::valueText(at(kind)),
                                   at(value),   at(count),  amount,
                                   at(count),   amount};
        // Each register row becomes one appended and posted line, so an empty register appends
        // nothing.
        lines.Append();
        for (int i = 0; i < columns.size(); ++i)
            lines.setValue(columns.at(i), values[i]);
        lines.Post();
    }
}

void putSurplusName(Query &lines, qint64 stocktakeId, const QVariant &nameId, const QString &name,
                    const QString &unit)
{
    const auto set = [&lines](const char *field, const QVariant &value) {
        lines.FieldByName(QLatin1String(field)).SetValue(value);
    };
    set("KCPDID", stocktakeId);
    // A card that was already typed is kept. Only a blank card gets SurplusCard.
    if (blank(lines.FieldByName(QStringLiteral("DAH000")).Value()))
        set("DAH000", SurplusCard);
    set("SBID00", nameId);
    set("SBMC00", name);
    set("JLDW00", unit);
    // A surplus line has no book stock, so its unit value and its book and counted amounts start
    // at 0. The differences are left empty.
    for (const char *zero : {"DJ0000", "ZMSL00", "ZMJE00", "SJJE00"})
        set(zero, 0.0);
    set("LXBZ00", QStringLiteral("1"));
    set("YKSL00", QVariant());
    set("YKJE00", QVariant());
}

QString lineSelectSql()
{
    // Bind KCPDID before opening. Lines come back in PDMXID order, and then by PDXH00.
    return QStringLiteral("select * from SB_KCPDMX where KCPDID=:KCPDID order by PDMXID,PDXH00");
}

void setLineStatements(UpdateSql &update)
{
    // Modify and delete carry this condition, so they affect no row once the stocktake's header
    // has left PDBZ00='1'. Insert has no such guard.
    const QString entered = QStringLiteral(" and KCPDID in (select KCPDID from SB_KCPD00 where PDBZ00='1')");
    // PDMXID comes from the sequence, so the value of that field is never sent on insert.
    update.InsertSQL = QStringLiteral(
        "insert into SB_KCPDMX (PDMXID,KCPDID,PDXH00,DAH000,SBID00,SBMC00,GG0000,XH0000,JLDW00,LXBZ00,"
        "DJ0000,ZMSL00,ZMJE00,SJSL00,SJJE00,YKSL00,YKJE00) values (SQ_SB_KCPDMX_PDMXID.NEXTVAL,:KCPDID,"
        ":PDXH00,:DAH000,:SBID00,:SBMC00,:GG0000,:XH0000,:JLDW00,:LXBZ00,:DJ0000,:ZMSL00,:ZMJE00,:SJSL00,"
        ":SJJE00,:YKSL00,:YKJE00)");
    update.ModifySQL =
        QStringLiteral("update SB_KCPDMX set KCPDID=:KCPDID,PDXH00=:PDXH00,DAH000=:DAH000,SBID00=:SBID00,"
                       "SBMC00=:SBMC00,GG0000=:GG0000,XH0000=:XH0000,JLDW00=:JLDW00,LXBZ00=:LXBZ00,"
                       "DJ0000=:DJ0000,ZMSL00=:ZMSL00,ZMJE00=:ZMJE00,SJSL00=:SJSL00,SJJE00=:SJJE00,"
                       "YKSL00=:YKSL00,YKJE00=:YKJE00 where PDMXID=:OLD_PDMXID") +
        entered;
    update.DeleteSQL = QStringLiteral("delete from SB_KCPDMX where PDMXID=:OLD_PDMXID") + entered;
}

// --- the header ----------------------------------------------------------------------------------

void insertHeader(const Header &header)
{
    // PDLX00 and PDBZ00 are fixed to '1', and the number is trimmed. The id comes from the caller
    // rather than from a sequence.
    Query insert;
    insert.SetSQL(
        QStringLiteral("INSERT INTO SB_KCPD00 (KCPDID,PDDH00,CKBH00,PDRQ00,PDSJ00,PDR000,PDLX00,PDBZ00)"
                       " VALUES(:KCPDID,:PDDH00,:CKBH00,:PDRQ00,:PDSJ00,:PDR000,'1','1')"));
    insert.setParam(QStringLiteral("KCPDID"), header.id);
    insert.setParam(QStringLiteral("PDDH00"), TextUtil::delphiTrim(header.number));
    insert.setParam(QStringLiteral("CKBH00"), header.department);
    insert.setParam(QStringLiteral("PDRQ00"), header.date);
    insert.setParam(QStringLiteral("PDSJ00"), header.time);
    insert.setParam(QStringLiteral("PDR000"), header.counter);
    insert.ExecSQL();
}

int updateHeader(const Header &header)
{
    Query update;
    // The number and the counter are not changed here. The returned count is 0 when the header is
    // missing or no longer in state '1'.
    update.SetSQL(QStringLiteral("update SB_KCPD00 set CKBH00=:CKBH00,PDRQ00=:PDRQ00,PDSJ00=:PDSJ00"
                                 " where KCPDID=:KCPDID and PDBZ00='1'"));
    update.setParam(QStringLiteral("CKBH00"), header.department);
    update.setParam(QStringLiteral("PDRQ00"), header.date);
    update.setParam(QStringLiteral("PDSJ00"), header.time);
    update.setParam(QStringLiteral("KCPDID"), header.id);
    update.ExecSQL();
    return update.RowsAffected();
}

void deleteStoredLines(qint64 id)
{
    Query remove;
    // This is the same state guard as the line statements, so a stocktake that has already been
    // reviewed keeps its lines.
    remove.SetSQL(QStringLiteral("delete from SB_KCPDMX where KCPDID=:KCPDID"
                                 " and KCPDID in (select KCPDID from SB_KCPD00 where PDBZ00='1')"));
    remove.setParam(QStringLiteral("KCPDID"), id);
    remove.ExecSQL();
}

// Lines are deleted before the header. A conflict is passed on unchanged, while other database
// errors on the lines become LinesDeleteFailed. Errors on the header pass through unwrapped. A
// result of 0 means the header was missing or not in state '1', and in that case the guard left
// its lines in place too.
int deleteStocktake(qint64 id)
{
    try {
        deleteStoredLines(id);
    } catch (const DbError &e) {
        if (e.kind() == DbError::Kind::Conflict)
            throw; // the unit of work runs again
        throw LinesDeleteFailed{e.message()};
    }
    Query remove;
    remove.SetSQL(QStringLiteral("delete from SB_KCPD00 where KCPDID=:KCPDID and PDBZ00='1'"));
    remove.setParam(QStringLiteral("KCPDID"), id);
    remove.ExecSQL();
    return remove.RowsAffected();
}

QString status(qint64 id)
{
    Query read;
    read.SetSQL(QStringLiteral("select PDBZ00 from SB_KCPD00 where KCPDID=:KCPDID"));
    read.setParam(QStringLiteral("KCPDID"), id);
    read.Open();
    // An empty string means no header with this id exists.
    return read.IsEmpty() ? QString() : Field::valueText(read.value(0, 0));
}

// --- review --------------------------------------------------------------------------------------

BoundStatement entered(const QString &fromDate, const QString &toDate, const QVariant &department,
                       const QString &number)
{
    // The date range is inclusive at both ends. Department and number narrow the result only when
    // given, and only stocktakes still in state '1' are listed.
    BoundStatement statement;
    statement.add(QStringLiteral("select * from vw_SB_KCPD00 where PDRQ00>=:QSRQ and PDRQ00<=:ZZRQ"))
        .bind(QStringLiteral("QSRQ"), fromDate)
        .bind(QStringLiteral("ZZRQ"), toDate);
    if (department.isValid())
        statement.add(QStringLiteral(" and CKBH00=:CKBH00")).bind(QStringLiteral("CKBH00"), department);
    if (!number.isEmpty())
        statement.add(QStringLiteral(" and PDDH00=:PDDH00")).bind(QStringLiteral("PDDH00"), number);
    statement.add(QStringLiteral(" and PDBZ00='1' order by KCPDID"));
    return statement;
}

int review(qint64 id, int reviewer, const QString &date, const QString &time)
{
    // The update only applies to a stocktake still in state '1', so the result is 1 when it was
    // reviewed now and 0 when it was already reviewed or does not exist.
    return UnitOfWork::run([&] {
        Query update;
        update.SetSQL(
            QStringLiteral("Update SB_KCPD00 set SHR000=:SHR000,SHRQ00=:SHRQ00,SHSJ00=:SHSJ00,PDBZ00='2'"
                           " where KCPDID=:KCPDID and PDBZ00='1'"));
        update.setParam(QStringLiteral("SHR000"), reviewer);
        update.setParam(QStringLiteral("SHRQ00"), date);
        update.setParam(QStringLiteral("SHSJ00"), time);
        update.setParam(QStringLiteral("KCPDID"), id);
        update.ExecSQL();
        return update.RowsAffected();
    });
}

BoundStatement printedLines(qint64 id)
{
    BoundStatement statement;
    // Lines are read from the VW_SB_KCPDMX view in PDMXID order. financeFile reads them by column
    // position.
    statement.add(QStringLiteral("select * from VW_SB_KCPDMX where KCPDID=:KCPDID order by PDMXID"))
        .bind(QStringLiteral("KCPDID"), id);
    return statement;
}

// --- the finance interface file --------------------------------------------------------------------

QString financeLine(const QString &name, const QString &gain, const QString &loss)
{
    // The three values are joined with single spaces around fixed tokens. For example, name "A",
    // gain "1" and loss "0" give "A 106 1 0 xxx xxx xxx 301 xxx".
    return name + QStringLiteral(" 106 ") + gain + QLatin1Char(' ') + loss +
           QStringLiteral(" xxx xxx xxx 301 xxx");
}

QByteArray financeFile(Query &printed)
{
    // By position, as the finance system reads the view: the name is the sixth column, the gain
    // the seventeenth and the loss the eighteenth.
    constexpr int kName = 5;
    constexpr int kGain = 16;
    constexpr int kLoss = 17;
    // The file has FinanceHeaderLine first and then one line per row, each ending in CRLF. With no
    // rows, only the header line is written.
    QString text = FinanceHeaderLine + QStringLiteral("\r\n");
    for (int row = 0; row < printed.RecordCount(); ++row)
        text += financeLine(Field::valueText(printed.value(row, kName)),
                            Field::valueText(printed.value(row, kGain)),
                            Field::valueText(printed.value(row, kLoss))) +
                QStringLiteral("\r\n");
    return Gbk::encode(text);
}

QString financeFolder(const QString &workstationFolder)
{
    // Login.INI is searched for in the workstation folder, and the folder is read from PDJKWJML in
    // section "other". A blank value falls back to the process's current directory.
    const IniFile ini(FileLookup::findInFolder(workstationFolder, QStringLiteral("Login.INI")));
    const QString folder =
        TextUtil::delphiTrim(ini.readString(QStringLiteral("other"), QStringLiteral("PDJKWJML")));
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

QString writeFinanceFile(const QString &path, const QByteArray &content)
{
    // The folder comes from the settings: it may hold the database, or a link to it by this name.
    if (const QString refused = DatabaseFiles::refusal(path); !refused.isEmpty())
        return refused;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any earlier file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // On a short write the temporary file is discarded and the error is returned. An empty return
    // means success.
    if (file.write(content) != content.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace Stocktake
