// The repair-and-purchase fund summary of a month (SP_SB_DAXX00_XGJJBB, on the statistics work
// table), the month-end closing step (SP_SB_DAXX00_YJZ000) and the closed-period check that every
// writing procedure makes.
//
// A store's month is closed by one closing: "0" claims it in SB_YJJZ00, whose unique key lets
// exactly one of two workstations through; "1" records the closed period on the claim. The period
// the closing writes (its '1' rows of SB_YJHZB0, JCKSRQ..JCJSRQ, day 31 for every month) refuses
// every later write dated inside it, or before it, for that store.

#include "HisDbInternal.h"

#include "DbError.h"
#include "HisConnection.h"
#include "Money.h"
#include "ProcedureKit.h"
#include "ProcedureProgress.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QDate>
#include <QMap>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Cost, accrual, catch-up, accumulated and net value of a fund row, each with its split by fund
// (财政, 科教, 其他), in cents.
struct FundFigures
{
    qint64 total[5] = {0, 0, 0, 0, 0};
    qint64 fund[4][3] = {}; // cost, accrual, accumulated, net value by fund

    void add(const FundFigures &o)
    {
        for (int i = 0; i < 5; ++i)
            total[i] += o.total[i];
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                fund[i][k] += o.fund[i][k];
    }
    HisDbInternal::WorkLine line(const QString &name) const
    {
        HisDbInternal::WorkLine l{{QStringLiteral("MC0000"), name}};
        for (int i = 0; i < 5; ++i)
            l.insert(QStringLiteral("XM%1").arg(3 + i, 4, 10, QLatin1Char('0')), Money::fromCents(total[i]));
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                l.insert(QStringLiteral("XM%1").arg(8 + 3 * i + k, 4, 10, QLatin1Char('0')),
                         Money::fromCents(fund[i][k]));
        return l;
    }
};

// An amount split by the record's funds: the fiscal and the science shares in proportion to the
// record's value, the rest to the other funds, so that the three add up to the amount.
void splitByFund(qint64 amount, qint64 value, qint64 fiscal, qint64 science, qint64 out[3])
{
    if (value == 0) {
        out[0] = out[1] = 0;
    } else {
        out[0] = qint64(std::llround(double(amount) * double(fiscal) / double(value)));
        out[1] = qint64(std::llround(double(amount) * double(science) / double(value)));
    }
    out[2] = amount - out[0] - out[1];
}

void spFundSummary(ProcCall &call)
{
    call.out(QStringLiteral("AD_ID0000"), 0);
    call.out(QStringLiteral("AS_YHMSG0"), QString());
    call.out(QStringLiteral("AS_SYSMSG"), QString());
    try {
        const QString proc = QStringLiteral("SP_SB_DAXX00_XGJJBB");
        const qint64 year =
            ProcedureKit::wholeNumber(call, QStringLiteral("AD_TQNF00"), QStringLiteral("年份"));
        const qint64 month =
            ProcedureKit::wholeNumber(call, QStringLiteral("AD_TQYF00"), QStringLiteral("月份"));
        if (month < 1 || month > 12 || year < 1900)
            ProcedureKit::refuse(QStringLiteral("统计月份不正确！"),
                                 QStringLiteral("%1: %2-%3 is no month").arg(proc).arg(year).arg(month));
        const bool byDepartment =
            ProcedureKit::trimmed(call, QStringLiteral("AS_TJFS00")) != QLatin1String("1");
        const bool byReportingCategory =
            ProcedureKit::trimmed(call, QStringLiteral("AS_XSFS00")) == QLatin1String("1");
        const QString name = ProcedureKit::trimmed(call, QStringLiteral("AS_SBMC00"));
        const QString yearMonth = QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));

        QString sql = QStringLiteral(
            "select D.TQKS00, E.BMMC00, A.SBMC00, nvl(D.TQYZ00,0), nvl(D.BYZJE0,0), nvl(D.BYBTJE,0), "
            "nvl(D.LJZJJE,0), nvl(D.ZJHJZ0,0), nvl(A.YZ0000,0), nvl(A.XBJE00,0), nvl(A.QTJFJE,0), E.BMXZ00, "
            "E.BH0000, (select min(F.BMLBMC) from sb_bmflb0 F where F.bmbh00 = E.BMBH00) "
            "from SB_GDZCZJ D, SB_DA0000 A, BM_BMBM00 E where A.DAXXID = D.DAXXID and D.TQKS00 = E.BMBH00 "
            "and D.TQNF00 = :TQNF00 and D.TQYF00 = :TQYF00 and A.SHJSZJ = '1' and substr(A.RZRQ00,1,6) <= "
            ":NY and nvl(D.TQBZ00,'1') <> '3' ");
        QVariantHash params{{QStringLiteral("TQNF00"), year},
                            {QStringLiteral("TQYF00"), month},
                            {QStringLiteral("NY"), yearMonth}};
        if (!name.isEmpty()) {
            sql += byDepartment ? QStringLiteral(" and E.BMMC00 = :MC ")
                                : QStringLiteral(" and A.SBMC00 = :MC ");
            params.insert(QStringLiteral("MC"), name);
        }
        Query query(&call.connection);
        ProcedureKit::prepare(query, sql, params).Open();

        struct Row
        {
            QString name;
            QVariant department;
            QString code;  // the department's BH0000
            QString group; // its nature (BMXZ00) or reporting category, by AS_XSFS00
            FundFigures figures;
        };
        std::map<QString, Row> rows;
        FundFigures total;
        for (int r = 0; r < query.RecordCount(); ++r) {
            if ((r & 1023) == 0)
                ProcedureProgress::report(r, query.RecordCount());
            const QString key = byDepartment ? query.value(r, 0).toString() : query.value(r, 2).toString();
            Row &row = rows[key];
            if (row.name.isEmpty()) {
                row.name = byDepartment ? query.value(r, 1).toString() : query.value(r, 2).toString();
                row.department = byDepartment ? query.value(r, 0) : QVariant();
                row.code = query.value(r, 12).toString();
                row.group = TextUtil::delphiTrim(
                    (byReportingCategory ? query.value(r, 13) : query.value(r, 11)).toString());
            }
            FundFigures f;
            for (int i = 0; i < 5; ++i)
                f.total[i] = Money::toCents(query.value(r, 3 + i));
            const qint64 value = Money::toCents(query.value(r, 8));
            const qint64 fiscal = Money::toCents(query.value(r, 9));
            const qint64 science = Money::toCents(query.value(r, 10));
            const int splitOf[4] = {0, 1, 3, 4}; // cost, accrual, accumulated, net value
            for (int i = 0; i < 4; ++i)
                splitByFund(f.total[splitOf[i]], value, fiscal, science, f.fund[i]);
            row.figures.add(f);
            total.add(f);
        }
        // CZRQ00 orders the lines as written: each group's departments by their code followed by
        // the group's subtotal (BZ0000 names the group on both), or the asset names; "合计" last.
        std::vector<HisDbInternal::WorkLine> lines;
        auto append = [&lines](HisDbInternal::WorkLine line) {
            line.insert(QStringLiteral("CZRQ00"),
                        QStringLiteral("%1").arg(lines.size(), 6, 10, QLatin1Char('0')));
            lines.push_back(std::move(line));
        };
        if (byDepartment) {
            std::vector<const Row *> departments;
            for (const auto &entry : rows)
                departments.push_back(&entry.second);
            // departments without a group come last
            std::stable_sort(departments.begin(), departments.end(), [](const Row *a, const Row *b) {
                if (a->group.isEmpty() != b->group.isEmpty())
                    return b->group.isEmpty();
                if (a->group != b->group)
                    return a->group < b->group;
                return a->code < b->code;
            });
            for (size_t i = 0; i < departments.size();) {
                const QString group = departments[i]->group;
                FundFigures subtotal;
                for (; i < departments.size() && departments[i]->group == group; ++i) {
                    HisDbInternal::WorkLine line = departments[i]->figures.line(departments[i]->name);
                    line.insert(QStringLiteral("BMBH00"), departments[i]->department);
                    line.insert(QStringLiteral("BZ0000"), group);
                    append(std::move(line));
                    subtotal.add(departments[i]->figures);
                }
                const QString label = group.isEmpty()       ? QStringLiteral("其他")
                                      : byReportingCategory ? group
                                                            : QStringLiteral("部门性质") + group;
                HisDbInternal::WorkLine line = subtotal.line(label + QStringLiteral(" 小计"));
                line.insert(QStringLiteral("BZ0000"), group);
                append(std::move(line));
            }
        } else {
            for (const auto &[key, row] : rows)
                append(row.figures.line(row.name));
        }
        append(total.line(QStringLiteral("合计")));
        const qint64 run = HisDbInternal::newStatisticsRun(call.connection);
        HisDbInternal::writeStatisticsLines(call.connection, run, lines);
        call.out(QStringLiteral("AD_ID0000"), run);
    } catch (const ProcedureKit::Refused &refused) {
        call.out(QStringLiteral("AS_YHMSG0"), refused.user);
        call.out(QStringLiteral("AS_SYSMSG"), refused.system);
    }
}

// "0": claims the store's month (refused when it is closed already); "1": records the closed
// period on the claim of its month.
void spMonthEndStep(ProcCall &call)
{
    const QString proc = QStringLiteral("SP_SB_DAXX00_YJZ000");
    HisConnection &db = call.connection;
    const QString kind = TextUtil::delphiTrim(call.inText(QStringLiteral("as_LX0000")));
    bool ok = false;
    const qint64 store = TextUtil::delphiTrim(call.inText(QStringLiteral("as_CKBH00"))).toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("%1: as_CKBH00 is no store").arg(proc));
    // only a store room's month closes: another department's period would hold no document
    if (!ProcedureKit::firstRow(db, QStringLiteral("select 1 from BM_SBKFB0 where KFBMBH = :CK"),
                                {{QStringLiteral("CK"), store}}))
        throw DbError(QStringLiteral("所在部门不是仓库，无法进行月结！"),
                      QStringLiteral("%1: department %2 is no store room").arg(proc).arg(store));
    const ProcedureKit::Stamp now = ProcedureKit::stampNow(db);
    if (kind == QLatin1String("0")) {
        const qint64 year = call.inText(QStringLiteral("as_TQNF00")).toLongLong(&ok);
        const qint64 month = ok ? call.inText(QStringLiteral("as_TQYF00")).toLongLong(&ok) : 0;
        if (!ok || month < 1 || month > 12)
            throw DbError(QStringLiteral("%1: %2-%3 is no month")
                              .arg(proc, call.inText(QStringLiteral("as_TQNF00")),
                                   call.inText(QStringLiteral("as_TQYF00"))));
        // of two workstations closing the month, the second finds the first one's claim
        ProcedureKit::lockName(db, HisDbInternal::monthLockName(int(year), int(month)));
        if (ProcedureKit::firstRow(
                db,
                QStringLiteral("select 1 from SB_YJJZ00 where CKBH00 = :CK and TQNF00 = :Y and TQYF00 = :M"),
                {{QStringLiteral("CK"), store}, {QStringLiteral("Y"), year}, {QStringLiteral("M"), month}}))
            throw DbError(QStringLiteral("统计的月份已做过月结，如有问题请联系管理员！"));
        // the unique key decides between two closings at the same moment: the later one is refused
        try {
            ProcedureKit::exec(
                db,
                QStringLiteral("insert into SB_YJJZ00 (CKBH00, TQNF00, TQYF00, CZY000, CZRQ00, "
                               "CZSJ00, JZXH00) values (:CK, :Y, :M, :CZY, :RQ, :SJ, :JZXH00)"),
                {{QStringLiteral("CK"), store},
                 // the closing takes its place among the register's bookings: a change line of the
                 // month booked after it has a higher number
                 {QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db)},
                 {QStringLiteral("Y"), year},
                 {QStringLiteral("M"), month},
                 {QStringLiteral("CZY"), call.in(QStringLiteral("as_CZY000"))},
                 {QStringLiteral("RQ"), now.date},
                 {QStringLiteral("SJ"), now.time}});
        } catch (const DbError &e) {
            if (ProcedureKit::firstRow(
                    db,
                    QStringLiteral("select 1 from SB_YJJZ00 where CKBH00 = :CK and TQNF00 = :Y "
                                   "and TQYF00 = :M"),
                    {{QStringLiteral("CK"), store},
                     {QStringLiteral("Y"), year},
                     {QStringLiteral("M"), month}}))
                throw DbError(QStringLiteral("统计的月份已做过月结，如有问题请联系管理员！"), e.message());
            throw;
        }
        return;
    }
    if (kind != QLatin1String("1"))
        throw DbError(QStringLiteral("%1: as_LX0000 '%2' is neither 0 nor 1").arg(proc, kind));
    const QString from = TextUtil::delphiTrim(call.inText(QStringLiteral("as_JCKSRQ")));
    const QString to = TextUtil::delphiTrim(call.inText(QStringLiteral("as_JCJSRQ")));
    // the period is the month's first day to its day 31 as stored, whatever its length
    if (from.size() != 8 || to.size() != 8 || from.left(6) != to.left(6) ||
        !from.endsWith(QLatin1String("01")) || !QDate::fromString(from, QStringLiteral("yyyyMMdd")).isValid())
        throw DbError(QStringLiteral("%1: %2..%3 is no month's period").arg(proc, from, to));
    const int changed = ProcedureKit::exec(
        db,
        QStringLiteral(
            "update SB_YJJZ00 set JCKSRQ = :KS, JCJSRQ = :JS where CKBH00 = :CK and TQNF00 = :Y and "
            "TQYF00 = :M"),
        {{QStringLiteral("KS"), from},
         {QStringLiteral("JS"), to},
         {QStringLiteral("CK"), store},
         {QStringLiteral("Y"), from.left(4).toInt()},
         {QStringLiteral("M"), from.mid(4, 2).toInt()}});
    if (changed != 1)
        throw DbError(QStringLiteral("%1: the month %2 of store %3 has not been claimed")
                          .arg(proc, from.left(6))
                          .arg(store));
}

} // namespace

QString HisDbInternal::closedPeriodRefusal(HisConnection &connection, const QVariant &store,
                                           const QString &date)
{
    const QString day = TextUtil::delphiTrim(date).left(8);
    if (day.isEmpty() || store.isNull())
        return QString();
    // A closed month settles the store's books up to its end: the next closing opens where it
    // closed. So a date inside a closed period is refused, and so is one before it, in a month
    // that was left open.
    const QString first =
        ProcedureKit::firstValue(connection,
                                 QStringLiteral("select min(JCKSRQ) from SB_YJHZB0 where CKBH00 = :CK and "
                                                "LX0000 = '1' and JCJSRQ >= :RQ"),
                                 {{QStringLiteral("CK"), store}, {QStringLiteral("RQ"), day}})
            .toString();
    if (first.isEmpty())
        return QString();
    if (first <= day)
        return QStringLiteral("%1年%2月已做过月结，不能再变动该月的资产！").arg(day.left(4), day.mid(4, 2));
    return QStringLiteral("%1年%2月已做过月结，不能再变动该月以前的资产！")
        .arg(first.left(4), first.mid(4, 2));
}

QString HisDbInternal::closedPeriodRefusal(HisConnection &connection, const QVariant &store,
                                           const QStringList &dates)
{
    for (const QString &date : dates)
        if (const QString refusal = closedPeriodRefusal(connection, store, date); !refusal.isEmpty())
            return refusal;
    return QString();
}

void HisDbInternal::registerMonthEndProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_XGJJBB"), spFundSummary);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_YJZ000"), spMonthEndStep);
}
