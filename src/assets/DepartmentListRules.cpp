/*
 * Turns the rows of a record's department list into checks, cent amounts and stored-procedure
 * calls. Rows with a blank name are dropped (takingPart) before anything is counted, apportioned
 * or registered. Shares are compared as integers in ten-thousandths of a percent, not as doubles.
 * registerList reads the record's current department and active shares and decides whether the
 * list differs from what the record would hold after a move. Only when it differs does it clear
 * and re-register the rows; it then books any move and updates the record. save wraps registerList
 * in a unit of work of its own.
 */
#include "DepartmentListRules.h"

#include "AssetArithmetic.h"
#include "AssetRecordRules.h"
#include "DbError.h"
#include "HisPublic.h"
#include "MaintenanceProc.h"
#include "Money.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

namespace {

// Row order is kept: amounts and registerList pair shares.at(i) with the i-th row returned here.
QList<DepartmentListRules::Row> takingPart(const QList<DepartmentListRules::Row> &rows)
{
    QList<DepartmentListRules::Row> result;
    for (const auto &row : rows)
        if (!AssetRecordRules::isBlank(row.name))
            result.append(row);
    return result;
}

double percentOf(const QString &text)
{
    // Text that is no number reads as 0, which check then refuses as a zero share.
    return TextUtil::delphiTrim(text).toDouble();
}

// Shares by department, in ten-thousandths of a percent.
using Shares = QMap<QString, qint64>;

Shares sharesOf(const QList<DepartmentListRules::Row> &registered)
{
    // Shares are keyed by trimmed department, so a department listed twice has its shares added
    // together.
    Shares shares;
    for (const auto &row : registered)
        shares[TextUtil::delphiTrim(row.department)] += Money::toFixed(percentOf(row.percent), 4);
    return shares;
}

// The record's active using departments and their shares.
Shares activeShares(qint64 record)
{
    Query active;
    // Only the active rows (SYZT00='Y') are counted, the same rows listSql shows.
    active.SetSQL(QStringLiteral("select BMBH00, SYBFB0 from SB_SYKS00 where DAXXID=:DAXXID and SYZT00='Y'"));
    active.setParam(QStringLiteral("DAXXID"), record);
    active.Open();
    Shares shares;
    for (int r = 0; r < active.RecordCount(); ++r)
        shares[Field::valueText(active.value(r, 0))] += Money::toFixed(active.value(r, 1).toDouble(), 4);
    return shares;
}

} // namespace

QString DepartmentListRules::listSql()
{
    return QStringLiteral(" select  B.BMMC00,A.SYBFB0,A.BMBH00,C.YZ0000,A.FTJE00,A.SYKSID,A.DAXXID from  "
                          "SB_SYKS00 A,BM_BMBM00 B,SB_DA0000 C  where A.BMBH00 = B.BMBH00 and "
                          "A.DAXXID=C.DAXXID and A.SYZT00='Y' and A.DAXXID=:lvDAXXID order by A.SYKSID");
}

qint64 DepartmentListRules::recordValueCents(qint64 record)
{
    Query query;
    query.SetSQL(QStringLiteral(" select YZ0000 from SB_DA0000 where DAXXID=:lvDAXXID "));
    query.setParam(QStringLiteral("lvDAXXID"), record);
    query.Open();
    // A record that is not found is worth 0 cents.
    return query.IsEmpty() ? 0 : Money::toCents(query.value(0, 0));
}

DepartmentListRules::CheckResult DepartmentListRules::check(const QList<Row> &rows)
{
    QList<double> percents;
    for (int i = 0; i < rows.size(); ++i) {
        if (AssetRecordRules::isBlank(rows.at(i).name))
            continue;
        // The zero test uses the four-decimal fixed value, so blank or non-numeric text on a named
        // row is refused at that row.
        if (Money::toFixed(percentOf(rows.at(i).percent), 4) == 0)
            return {QStringLiteral("系统要求您所输入是数值,同时该数值不能为零,请重新输入!"), i};
        percents.append(percentOf(rows.at(i).percent));
    }
    if (!AssetArithmetic::percentsMakeWhole(percents)) {
        qint64 sum = 0;
        for (double p : percents)
            sum += Money::toFixed(p, 4);
        // The sum is printed with four decimals, then trailing zeros and a bare point are trimmed:
        // 99.5000 becomes "99.5" and 101.0000 becomes "101".
        QString text = QString::number(double(sum) / 10000, 'f', 4);
        while (text.contains(QLatin1Char('.')) &&
               (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
            text.chop(1);
        // The cursor goes to the last named row, skipping blank rows at the end; it never goes
        // below row 0.
        int last = rows.size() - 1;
        while (last > 0 && AssetRecordRules::isBlank(rows.at(last).name))
            --last;
        return {QStringLiteral("非法数据: 系统要求您所输入的百分比的累加值[") + text +
                    QStringLiteral("]应等于100,请重新核对!"),
                last};
    }
    return {};
}

QList<qint64> DepartmentListRules::amounts(const QList<Row> &rows, qint64 valueCents)
{
    QList<double> percents;
    for (const Row &row : takingPart(rows))
        percents.append(percentOf(row.percent));
    // The percents come only from the rows that take part, so the amounts line up with
    // takingPart's order rather than with the raw rows.
    return AssetArithmetic::apportionCents(valueCents, percents);
}

QString DepartmentListRules::departmentAfter(const QList<Row> &rows, const QString &current)
{
    const QList<Row> registered = takingPart(rows);
    if (registered.isEmpty())
        return QString();
    const QString kept = TextUtil::delphiTrim(current);
    // An empty current department never matches, so a record without one takes the first named
    // row's department.
    for (const Row &row : registered)
        if (!kept.isEmpty() && TextUtil::delphiTrim(row.department) == kept)
            return kept;
    return TextUtil::delphiTrim(registered.first().department);
}

MaintenanceOutcome DepartmentListRules::registerList(qint64 record, const QString &inUseDate,
                                                     const QList<Row> &rows, qint64 valueCents)
{
    const QList<Row> registered = takingPart(rows);
    const QList<qint64> shares = amounts(rows, valueCents);
    // The record keeps its department while the list names it, else it moves to the first row's:
    // the record procedure books the move; a single department is also where it stands.
    Query current;
    current.SetSQL(QStringLiteral("select SSBM00 from SB_DA0000 where DAXXID=:DAXXID"));
    current.setParam(QStringLiteral("DAXXID"), record);
    current.Open();
    const QString had =
        current.IsEmpty() ? QString() : TextUtil::delphiTrim(Field::valueText(current.value(0, 0)));
    current.Close();
    const QString department = departmentAfter(rows, had);
    const bool moves = !department.isEmpty() && department != had;
    auto move = [&] {
        StoredProc move(nullptr, QStringLiteral("SP_SB_DAXX00_REG000"));
        move.setParam(QStringLiteral("AD_DAXXID"), record);
        move.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("2"));
        move.setParam(QStringLiteral("AD_SSBM00"), department);
        move.setParam(QStringLiteral("AD_LRR000"), LoginState.CurUserID);
        return ExecMaintenanceProc(move);
    };
    // A list that names what the record holds once it has moved (the move passes the share of the
    // department it leaves to the one it goes to) registers nothing anew: the rows stay as they
    // are, the moved share's row starting with the move, as a transfer leaves them.
    Shares held = activeShares(record);
    // Example: the record holds {A: 100} and the list names B at 100. Then moves is true, held
    // becomes {B: 100}, and it equals the list. Nothing is re-registered; only the move is booked.
    if (moves && held.contains(had))
        held[department] += held.take(had);
    // QMap equality compares every key and its exact qint64 share, so even 0.0001 percent of
    // difference forces a re-registration.
    const bool unchanged = held == sharesOf(registered);
    auto call = [&](const QString &department, double percent, qint64 amountCents) {
        StoredProc proc(nullptr, QStringLiteral("SP_SB_DAXX00_KSSYDJ"));
        proc.setParam(QStringLiteral("ad_DAXXID"), record);
        proc.setParam(QStringLiteral("ad_BMBH00"), department);
        proc.setParam(QStringLiteral("ad_FTJE00"), Money::fromCents(amountCents));
        proc.setParam(QStringLiteral("ad_SYBFB0"), percent);
        proc.setParam(QStringLiteral("as_QYRQ00"), inUseDate);
        proc.setParam(QStringLiteral("ad_YBMBH0"), 0);
        proc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
        return ExecMaintenanceProc(proc);
    };
    MaintenanceOutcome outcome{true, QString(), QString()};
    if (!unchanged) {
        // The clearing call (department "0", percent 0, amount 0) comes first. The loop stops at
        // the first refused call because its condition tests outcome.accepted.
        outcome = call(QStringLiteral("0"), 0, 0);
        for (int i = 0; outcome.accepted && i < registered.size(); ++i)
            outcome = call(TextUtil::delphiTrim(registered.at(i).department),
                           percentOf(registered.at(i).percent), shares.at(i));
    }
    // The move runs after the shares are registered, and only when every earlier call was
    // accepted.
    if (outcome.accepted && moves)
        outcome = move();
    if (!outcome.accepted)
        return outcome;
    // The record is updated only after every procedure call was accepted. With one department, its
    // storage location CFDD00 is also set to that department.
    Query update;
    update.SetSQL(
        registered.size() == 1
            ? QStringLiteral(" Update SB_DA0000  set  KSSYSL=:KSSYSL,CFDD00=:BMBH00 where DAXXID=:DAXXID")
            : QStringLiteral(" Update SB_DA0000  set  KSSYSL=:KSSYSL where DAXXID=:DAXXID"));
    update.setParam(QStringLiteral("KSSYSL"), registered.size());
    if (registered.size() == 1)
        update.setParam(QStringLiteral("BMBH00"), department);
    update.setParam(QStringLiteral("DAXXID"), record);
    update.ExecSQL();
    return outcome;
}

bool DepartmentListRules::save(qint64 record, const QString &inUseDate, const QList<Row> &rows,
                               qint64 valueCents)
{
    try {
        // A refusal rolls back every call made so far, the clearing call included. A DbError
        // thrown inside is caught below and shown with its SQL.
        const MaintenanceOutcome outcome = UnitOfWork::run([&](UnitOfWork &unit) {
            MaintenanceOutcome answer = registerList(record, inUseDate, rows, valueCents);
            if (!answer.accepted)
                unit.rollback();
            return answer;
        });
        if (!outcome.accepted) {
            ShowErrorMessage(QStringLiteral("操作失败"), outcome.userMessage, outcome.systemMessage);
            return false;
        }
        return true;
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("操作失败"), e.message(), e.sql());
        return false;
    }
}
