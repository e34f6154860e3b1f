// The statistics work table (BM_SBTJ00_TEMP) as the statistics procedures write it, and the three
// ledger procedures that fill it: SP_SB_DAXX00_MXZ000 (every asset), SP_SB_DAXX00_SBLBMX (one
// equipment category) and SP_SB_DAXX00_TJLBMX (one statistics category).
//
// A statistics run draws its run id from SQ_BM_SBTJ00_ID0000 and writes its lines into the
// connection's own work table: it takes no write lock on the shared database, waits for no other
// workstation and leaves nothing to purge. A refusal comes back in as_YHMSG0 (with a detail in
// as_SYSMSG) and writes nothing.

#include "HisDbInternal.h"

#include "DbError.h"
#include "HisConnection.h"
#include "Money.h"
#include "ProcedureProgress.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QDate>

#include <vector>

namespace {

using TextUtil::delphiTrim;

const char *const kWorkColumns[] = {
    "ID0000", "MC0000", "XMHJ00", "XM0001", "XM0002", "XM0003", "XM0004", "XM0005", "XM0006", "XM0007",
    "XM0008", "XM0009", "XM0010", "XM0011", "XM0012", "XM0013", "XM0014", "XM0015", "XM0016", "XM0017",
    "XM0018", "XM0019", "XM0020", "CZRQ00", "BZ0000", "BMBH00", "GG0000", "XH0000",
};

struct Refused
{
    QString user;
    QString system;
};

// The ledger's conditions, as the window passes them.
struct LedgerRequest
{
    QString department; // "" for every department
    QString asset;      // "" for every asset name
    QString specification;
    QString model;
    QString from; // YYYYMMDD
    QString to;
    qint64 store = -1;
    enum class Category { None, Equipment, Statistics } category = Category::None;
    qint64 categoryId = 0;
};

// A text parameter, or "" when it holds the word that stands for "all of them".
QString chosen(const ProcCall &call, const char *name, const char *all)
{
    const QString value = delphiTrim(call.inText(QLatin1String(name)));
    return value == QString::fromUtf8(all) ? QString() : value;
}

QDate ledgerDate(const ProcCall &call, const char *name, const QString &proc)
{
    const QString text = delphiTrim(call.inText(QLatin1String(name)));
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (text.size() != 8 || !date.isValid())
        throw Refused{
            QStringLiteral("统计日期[%1]不正确！").arg(text),
            QStringLiteral("%1: %2 is no date YYYYMMDD: '%3'").arg(proc, QLatin1String(name), text)};
    return date;
}

qint64 ledgerNumber(const ProcCall &call, const char *name, const QString &proc, const QString &what)
{
    bool ok = false;
    const qint64 value = delphiTrim(call.inText(QLatin1String(name))).toLongLong(&ok);
    if (!ok)
        throw Refused{QStringLiteral("%1不正确！").arg(what),
                      QStringLiteral("%1: %2 is not a number: '%3'")
                          .arg(proc, QLatin1String(name), call.inText(QLatin1String(name)))};
    return value;
}

LedgerRequest readRequest(const ProcCall &call, const QString &proc, LedgerRequest::Category category)
{
    LedgerRequest request;
    request.department = chosen(call, "AS_KSMC00", "所有科室");
    request.asset = chosen(call, "AS_ZCMC00", "所有资产");
    request.specification = chosen(call, "AS_GG0000", "所有规格");
    request.model = chosen(call, "AS_XH0000", "所有型号");
    const QDate from = ledgerDate(call, "AS_KSRQ00", proc);
    const QDate to = ledgerDate(call, "AS_JSRQ00", proc);
    if (from > to)
        throw Refused{QStringLiteral("开始日期不能大于结束日期！"),
                      QStringLiteral("%1: AS_KSRQ00 %2 is after AS_JSRQ00 %3")
                          .arg(proc, from.toString(QStringLiteral("yyyyMMdd")),
                               to.toString(QStringLiteral("yyyyMMdd")))};
    request.from = from.toString(QStringLiteral("yyyyMMdd"));
    request.to = to.toString(QStringLiteral("yyyyMMdd"));
    request.store = ledgerNumber(call, "AS_CKBH00", proc, QStringLiteral("库房"));
    request.category = category;
    if (category != LedgerRequest::Category::None) {
        request.categoryId = ledgerNumber(call, "AS_TJLB00", proc, QStringLiteral("资产类别"));
        if (request.categoryId < 0)
            throw Refused{QStringLiteral("请选择资产类别！"),
                          QStringLiteral("%1: AS_TJLB00 is -1").arg(proc)};
    }
    return request;
}

// The conditions of the change lines the ledger reads; binds what it names.
QString lineConditions(const LedgerRequest &request, Query &query)
{
    QString where = QStringLiteral(" where nvl(SFYX00, 'Y') <> 'G' ");
    auto bindText = [&](const QString &column, const QString &value) {
        if (value.isEmpty())
            return;
        where += QStringLiteral(" and %1 = :%1 ").arg(column);
        query.setParam(column, value);
    };
    bindText(QStringLiteral("BDKSMC"), request.department);
    bindText(QStringLiteral("SBMC00"), request.asset);
    bindText(QStringLiteral("GG0000"), request.specification);
    bindText(QStringLiteral("XH0000"), request.model);
    if (request.store != -1) {
        where += QStringLiteral(" and CKBH00 = :CKBH00 ");
        query.setParam(QStringLiteral("CKBH00"), request.store);
    }
    if (request.category == LedgerRequest::Category::Equipment)
        where += QStringLiteral(" and SBID00 in (select SBID00 from BM_SBBM00 where SBLBID = :LBID00) ");
    else if (request.category == LedgerRequest::Category::Statistics)
        where += QStringLiteral(" and SBID00 in (select SBID00 from BM_SBBM00 where TJLBID = :LBID00) ");
    if (request.category != LedgerRequest::Category::None)
        query.setParam(QStringLiteral("LBID00"), request.categoryId);
    return where;
}

// Quantities and amounts of a ledger line or a total: increase, decrease (both positive) and
// the balance after it.
struct Movement
{
    double inQuantity = 0;
    qint64 inCents = 0;
    double outQuantity = 0;
    qint64 outCents = 0;

    // A change adds to the increase when it adds to the quantity (or, without a quantity, to the
    // value), else to the decrease.
    void add(double quantity, qint64 cents)
    {
        if (quantity > 0 || (quantity == 0 && cents >= 0)) {
            inQuantity += quantity;
            inCents = Money::add(inCents, cents);
        } else {
            outQuantity -= quantity;
            outCents = Money::add(outCents, -cents);
        }
    }
    void add(const Movement &other)
    {
        inQuantity += other.inQuantity;
        inCents = Money::add(inCents, other.inCents);
        outQuantity += other.outQuantity;
        outCents = Money::add(outCents, other.outCents);
    }
};

HisDbInternal::WorkLine ledgerLine(const QString &date, const QString &text, const QString &voucher,
                                   const Movement &movement, double balanceQuantity, qint64 balanceCents,
                                   double order)
{
    return {{QStringLiteral("CZRQ00"), date},
            {QStringLiteral("MC0000"), text},
            {QStringLiteral("BZ0000"), voucher},
            {QStringLiteral("XM0001"), movement.inQuantity},
            {QStringLiteral("XM0002"), Money::fromCents(movement.inCents)},
            {QStringLiteral("XM0003"), movement.outQuantity},
            {QStringLiteral("XM0004"), Money::fromCents(movement.outCents)},
            {QStringLiteral("XM0005"), balanceQuantity},
            {QStringLiteral("XM0006"), Money::fromCents(balanceCents)},
            {QStringLiteral("XM0007"), order}};
}

// The ledger: an opening line with the balance before the period, the period's changes with the
// balance after each (a day's changes in the order they were booked), and after each month a line
// "本月合计" (the month's changes) and a line "本年累计" (the changes from the first of January),
// both with the balance at the month's end. The totals carry a large ordering key and the month's
// last day, so that they follow the month.
std::vector<HisDbInternal::WorkLine> ledgerLines(HisConnection &db, const LedgerRequest &request)
{
    const QString yearStart = request.from.left(4) + QStringLiteral("0101");

    Query opening(&db);
    opening.SetSQL(QStringLiteral("select sum(SL0000), sum(ZJE000) from VW_SB_GDZCMX") +
                   lineConditions(request, opening) + QStringLiteral(" and RZRQ00 < :KSRQ00 "));
    opening.setParam(QStringLiteral("KSRQ00"), request.from);
    opening.Open();
    double balanceQuantity = opening.value(0, 0).toDouble();
    qint64 balanceCents = Money::toCents(opening.value(0, 1));

    Query changes(&db);
    changes.SetSQL(
        QStringLiteral("select RZRQ00, min(RZSJ00) RZSJ00, RCKDH0, DJLX00, BDKS00, LXMC00, SBID00, SBMC00, "
                       "GG0000, XH0000, QRR000, sum(SL0000) SL0000, sum(ZJE000) ZJE000, RCKID0, "
                       "min(JZXH00) JZXH00 from VW_SB_GDZCMX") +
        lineConditions(request, changes) +
        QStringLiteral(" and RZRQ00 >= :YEARSTART and RZRQ00 <= :JSRQ00 "
                       "group by RZRQ00, RCKDH0, DJLX00, RCKID0, BDKS00, LXMC00, SBID00, SBMC00, GG0000, "
                       "XH0000, QRR000 order by RZRQ00, JZXH00, RZSJ00, RCKDH0, DJLX00, RCKID0, SL0000, "
                       "BDKS00"));
    changes.setParam(QStringLiteral("YEARSTART"), qMin(yearStart, request.from));
    changes.setParam(QStringLiteral("JSRQ00"), request.to);
    changes.Open();

    std::vector<HisDbInternal::WorkLine> lines;
    const int count = changes.RecordCount();
    Movement yearToDate;
    int first = 0;
    // Changes of the year before the period count towards the year's totals only.
    for (; first < count && changes.value(first, 0).toString() < request.from; ++first)
        yearToDate.add(changes.value(first, 11).toDouble(), Money::toCents(changes.value(first, 12)));
    if (first == count && balanceQuantity == 0 && balanceCents == 0)
        return lines; // nothing of these assets before or in the period

    lines.push_back(ledgerLine(request.from, QStringLiteral("期初结存"), QStringLiteral("0"), {},
                               balanceQuantity, balanceCents, 0));
    QString month;
    Movement monthly;
    double totalOrder = 1e9;
    auto closeMonth = [&] {
        const QDate day = QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        const QString lastDay = day.addDays(day.daysInMonth() - 1).toString(QStringLiteral("yyyyMMdd"));
        lines.push_back(ledgerLine(lastDay, QStringLiteral("本月合计"), QStringLiteral("0"), monthly,
                                   balanceQuantity, balanceCents, ++totalOrder));
        lines.push_back(ledgerLine(lastDay, QStringLiteral("本年累计"), QStringLiteral("0"), yearToDate,
                                   balanceQuantity, balanceCents, ++totalOrder));
    };
    for (int row = first; row < count; ++row) {
        if (((row - first) & 1023) == 0)
            ProcedureProgress::report(row - first, count - first);
        const QString date = changes.value(row, 0).toString();
        if (date.left(6) != month) {
            if (!month.isEmpty())
                closeMonth();
            if (!month.isEmpty() && date.left(4) != month.left(4))
                yearToDate = {};
            month = date.left(6);
            monthly = {};
        }
        const double quantity = changes.value(row, 11).toDouble();
        const qint64 cents = Money::toCents(changes.value(row, 12));
        Movement movement;
        movement.add(quantity, cents);
        monthly.add(movement);
        yearToDate.add(movement);
        balanceQuantity += quantity;
        balanceCents = Money::add(balanceCents, cents);
        const QString voucher = delphiTrim(changes.value(row, 2).toString());
        HisDbInternal::WorkLine line =
            ledgerLine(date,
                       delphiTrim(changes.value(row, 5).toString() + QLatin1Char(' ') +
                                  changes.value(row, 7).toString()),
                       voucher.isEmpty() ? QStringLiteral("0") : voucher, movement, balanceQuantity,
                       balanceCents, row - first + 1);
        line.insert(QStringLiteral("GG0000"), changes.value(row, 8));
        line.insert(QStringLiteral("XH0000"), changes.value(row, 9));
        line.insert(QStringLiteral("XM0008"), changes.value(row, 4));
        line.insert(QStringLiteral("XM0009"), changes.value(row, 6));
        line.insert(QStringLiteral("XM0010"), changes.value(row, 10));
        // the kind of the line and its document's id: numbers of different series may be equal
        line.insert(QStringLiteral("XM0011"), changes.value(row, 3));
        line.insert(QStringLiteral("XM0012"), changes.value(row, 13));
        lines.push_back(std::move(line));
    }
    if (!month.isEmpty())
        closeMonth();
    ProcedureProgress::report(count - first, count - first);
    return lines;
}

void runLedger(ProcCall &call, const QString &proc, LedgerRequest::Category category)
{
    call.out(QStringLiteral("AD_ID0000"), 0);
    call.out(QStringLiteral("AS_YHMSG0"), QString());
    call.out(QStringLiteral("AS_SYSMSG"), QString());
    try {
        const LedgerRequest request = readRequest(call, proc, category);
        const std::vector<HisDbInternal::WorkLine> lines = ledgerLines(call.connection, request);
        const qint64 run = HisDbInternal::newStatisticsRun(call.connection);
        HisDbInternal::writeStatisticsLines(call.connection, run, lines);
        call.out(QStringLiteral("AD_ID0000"), run);
    } catch (const Refused &refused) {
        call.out(QStringLiteral("AS_YHMSG0"), refused.user);
        call.out(QStringLiteral("AS_SYSMSG"), refused.system);
    }
}

void spLedger(ProcCall &call)
{
    runLedger(call, QStringLiteral("SP_SB_DAXX00_MXZ000"), LedgerRequest::Category::None);
}

void spEquipmentCategoryLedger(ProcCall &call)
{
    runLedger(call, QStringLiteral("SP_SB_DAXX00_SBLBMX"), LedgerRequest::Category::Equipment);
}

void spStatisticsCategoryLedger(ProcCall &call)
{
    runLedger(call, QStringLiteral("SP_SB_DAXX00_TJLBMX"), LedgerRequest::Category::Statistics);
}

} // namespace

qint64 HisDbInternal::newStatisticsRun(HisConnection &connection)
{
    return connection.nextVal(QStringLiteral("SQ_BM_SBTJ00_ID0000"));
}

void HisDbInternal::writeStatisticsLines(HisConnection &connection, qint64 runId,
                                         const std::vector<WorkLine> &lines)
{
    QStringList names;
    QStringList binds;
    for (const char *column : kWorkColumns) {
        names << QLatin1String(column);
        binds << QLatin1Char(':') + QLatin1String(column);
    }
    const QString insert = QStringLiteral("insert into BM_SBTJ00_TEMP (%1) values (%2)")
                               .arg(names.join(QLatin1Char(',')), binds.join(QLatin1Char(',')));
    std::vector<QVariantHash> rows;
    rows.reserve(lines.size());
    for (const WorkLine &line : lines) {
        QVariantHash row;
        for (const char *column : kWorkColumns)
            row.insert(QLatin1String(column), line.value(QLatin1String(column)));
        row.insert(QStringLiteral("ID0000"), runId);
        rows.push_back(std::move(row));
    }
    HisConnection::SessionWrites writes(connection);
    connection.execBatch(insert, rows);
    writes.commit();
}

void HisDbInternal::registerLedgerProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_MXZ000"), spLedger);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_SBLBMX"), spEquipmentCategoryLedger);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_TJLBMX"), spStatisticsCategoryLedger);
}
