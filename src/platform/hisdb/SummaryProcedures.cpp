// The increase and decrease summaries on the statistics work table: SP_SB_DAXX00_ZJHZB0 (asset
// categories with their asset names), SP_SB_DAXX00_ZJHZFK (departments) and SP_SB_DAXX00_KCZCBD
// (asset names held in stores).
//
// Each figure is summed from the change lines of VW_SB_GDZCMX under exactly the conditions with
// which the report window drills into its cell, so that a cell equals the footer of its change
// lines: the opening balance from the lines posted before the start moment, the increase and the
// decrease from the period's lines by their sign (or by their kind, where the hospital counts all
// receipts, returns and creations as increases: ZIZI_ZJHZBBQZJSFTJTH "Y"), the closing balance from
// the lines up to the end moment; closing = opening + increase + decrease (the decrease is
// negative). Amounts are summed in cents.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "Money.h"
#include "ProcedureKit.h"
#include "ProcedureProgress.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QDate>
#include <QMap>
#include <QTime>

#include <cmath>
#include <map>
#include <vector>

namespace {

struct SummaryRefusal
{
    QString user;
    QString system;
};

// The period of a summary run, as the texts compared with RZRQ00 and RZRQ00||RZSJ00.
struct SummaryPeriod
{
    QString fromDate, fromMoment, toDate, toMoment;
};

QString summaryText(const ProcCall &call, const char *name)
{
    return TextUtil::delphiTrim(call.inText(QLatin1String(name)));
}

// A filter text, or "" when it is the word standing for all of them.
QString summaryFilter(const ProcCall &call, const char *name, const char *all)
{
    const QString value = summaryText(call, name);
    return value == QString::fromUtf8(all) ? QString() : value;
}

SummaryPeriod summaryPeriod(const ProcCall &call, const QString &proc)
{
    auto date = [&](const char *name) {
        const QString text = summaryText(call, name);
        // a month's end may be written as its day 31 (month-end periods are): the texts compare
        const bool dayOk =
            text.size() == 8 && text.right(2).toInt() >= 1 && text.right(2).toInt() <= 31 &&
            QDate::fromString(text.left(6) + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).isValid();
        if (!dayOk)
            throw SummaryRefusal{QStringLiteral("统计日期[%1]不正确！").arg(text),
                                 QStringLiteral("%1: %2 is no date YYYYMMDD").arg(proc, QLatin1String(name))};
        return text;
    };
    auto time = [&](const char *name) {
        const QString text = summaryText(call, name);
        if (text.size() != 8 || !QTime::fromString(text, QStringLiteral("HH:mm:ss")).isValid())
            throw SummaryRefusal{QStringLiteral("统计时间[%1]不正确！").arg(text),
                                 QStringLiteral("%1: %2 is no time HH:NN:SS").arg(proc, QLatin1String(name))};
        return text;
    };
    SummaryPeriod p;
    p.fromDate = date("AS_KSRQ00");
    p.fromMoment = p.fromDate + time("AS_KSSJ00");
    p.toDate = date("AS_JSRQ00");
    p.toMoment = p.toDate + time("AS_JSSJ00");
    return p;
}

qint64 summaryStore(const ProcCall &call, const QString &proc)
{
    bool ok = false;
    const qint64 store = summaryText(call, "AS_CKBH00").toLongLong(&ok);
    if (!ok)
        throw SummaryRefusal{QStringLiteral("库房不正确！"),
                             QStringLiteral("%1: AS_CKBH00 is not a number").arg(proc)};
    return store;
}

// Opening, increase, decrease (negative) and closing of one row, quantities and cents; the
// decrease of the category summary also split by scrapping, returns and other ways.
struct SummaryFigures
{
    double quantity[4] = {0, 0, 0, 0};
    qint64 cents[4] = {0, 0, 0, 0};
    qint64 scrapCents = 0, returnCents = 0, otherCents = 0;

    void add(const SummaryFigures &o)
    {
        for (int i = 0; i < 4; ++i) {
            quantity[i] += o.quantity[i];
            cents[i] = Money::add(cents[i], o.cents[i]);
        }
        scrapCents = Money::add(scrapCents, o.scrapCents);
        returnCents = Money::add(returnCents, o.returnCents);
        otherCents = Money::add(otherCents, o.otherCents);
    }
    // Nothing to show: no quantity and no amount in any of the four figures.
    bool empty() const
    {
        for (int i = 0; i < 4; ++i)
            if (std::abs(quantity[i]) > 1e-9 || cents[i] != 0)
                return false;
        return true;
    }
    HisDbInternal::WorkLine line(const QString &name) const
    {
        HisDbInternal::WorkLine l{{QStringLiteral("MC0000"), name}};
        for (int i = 0; i < 4; ++i) {
            l.insert(QStringLiteral("XM%1").arg(2 * i + 1, 4, 10, QLatin1Char('0')), quantity[i]);
            l.insert(QStringLiteral("XM%1").arg(2 * i + 2, 4, 10, QLatin1Char('0')),
                     Money::fromCents(cents[i]));
        }
        l.insert(QStringLiteral("XM0012"), Money::fromCents(scrapCents));
        l.insert(QStringLiteral("XM0014"), Money::fromCents(returnCents));
        l.insert(QStringLiteral("XM0016"), Money::fromCents(otherCents));
        return l;
    }
};

// The figures of the change lines that the conditions select, by the key expression. The
// increase is the period's lines that `increase` selects, the decrease the rest of the period's
// lines; the split of the decrease by kind is made with `split`.
struct SummarySpec
{
    QString key;      // the column the rows are formed by
    QString extraKey; // a second column read with it (its largest value): a name
    QString where;    // further conditions (" and ..."), bound through `binds`
    QVariantHash binds;
    QString increase; // the condition of an increase among the period's lines
    bool split = false;
};

std::map<QString, std::pair<QString, SummaryFigures>> summaryRows(HisConnection &db, const SummaryPeriod &p,
                                                                  const SummarySpec &spec)
{
    const QString before = QStringLiteral("RZRQ00 <= :KSRQ00 and RZRQ00||RZSJ00 < :KSSJ00");
    const QString inPeriod = QStringLiteral("RZRQ00 >= :KSRQ00 and RZRQ00 <= :JSRQ00 and RZRQ00||RZSJ00 >= "
                                            ":KSSJ00 and RZRQ00||RZSJ00 <= :JSSJ00");
    auto sumWhen = [](const QString &condition, const char *column) {
        return QStringLiteral("sum(case when %1 then %2 else 0 end)").arg(condition, QLatin1String(column));
    };
    const QString inc = QStringLiteral("(%1) and (%2)").arg(inPeriod, spec.increase);
    const QString dec = QStringLiteral("(%1) and not (%2)").arg(inPeriod, spec.increase);
    QString select = QStringLiteral("select %1, max(%2), ")
                         .arg(spec.key, spec.extraKey.isEmpty() ? spec.key : spec.extraKey) +
                     sumWhen(before, "SL0000") + QLatin1Char(',') + sumWhen(before, "ZJE000") +
                     QLatin1Char(',') + sumWhen(inc, "SL0000") + QLatin1Char(',') + sumWhen(inc, "ZJE000") +
                     QLatin1Char(',') + sumWhen(dec, "SL0000") + QLatin1Char(',') + sumWhen(dec, "ZJE000") +
                     QStringLiteral(", sum(SL0000), sum(ZJE000)");
    // the decrease by way: the period's reductions of each kind, whichever way the increase is told
    const QString reduction = QStringLiteral("(%1) and SL0000 < 0").arg(inPeriod);
    if (spec.split)
        select += QLatin1Char(',') + sumWhen(reduction + QStringLiteral(" and DJLX00 = 8"), "ZJE000") +
                  QLatin1Char(',') + sumWhen(reduction + QStringLiteral(" and DJLX00 = 2"), "ZJE000") +
                  QLatin1Char(',') +
                  sumWhen(reduction + QStringLiteral(" and DJLX00 in (1, 5, 9, 11)"), "ZJE000");
    Query query(&db);
    query.SetSQL(select +
                 QStringLiteral(" from VW_SB_GDZCMX where RZRQ00 <= :JSRQ00 and RZRQ00||RZSJ00 <= :JSSJ00 ") +
                 spec.where + QStringLiteral(" group by ") + spec.key);
    query.setParam(QStringLiteral("KSRQ00"), p.fromDate);
    query.setParam(QStringLiteral("KSSJ00"), p.fromMoment);
    query.setParam(QStringLiteral("JSRQ00"), p.toDate);
    query.setParam(QStringLiteral("JSSJ00"), p.toMoment);
    for (auto it = spec.binds.cbegin(); it != spec.binds.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    std::map<QString, std::pair<QString, SummaryFigures>> rows;
    for (int r = 0; r < query.RecordCount(); ++r) {
        SummaryFigures f;
        f.quantity[0] = query.value(r, 2).toDouble();
        f.cents[0] = Money::toCents(query.value(r, 3));
        f.quantity[1] = query.value(r, 4).toDouble();
        f.cents[1] = Money::toCents(query.value(r, 5));
        f.quantity[2] = query.value(r, 6).toDouble();
        f.cents[2] = Money::toCents(query.value(r, 7));
        f.quantity[3] = query.value(r, 8).toDouble();
        f.cents[3] = Money::toCents(query.value(r, 9));
        if (spec.split) {
            f.scrapCents = Money::toCents(query.value(r, 10));
            f.returnCents = Money::toCents(query.value(r, 11));
            f.otherCents = Money::toCents(query.value(r, 12));
        }
        rows[query.value(r, 0).toString()] = {query.value(r, 1).toString(), f};
    }
    return rows;
}

void writeSummary(ProcCall &call, const std::vector<HisDbInternal::WorkLine> &lines)
{
    const qint64 run = HisDbInternal::newStatisticsRun(call.connection);
    HisDbInternal::writeStatisticsLines(call.connection, run, lines);
    call.out(QStringLiteral("AD_ID0000"), run);
}

template <typename Body> void runSummary(ProcCall &call, Body body)
{
    call.out(QStringLiteral("AD_ID0000"), 0);
    call.out(QStringLiteral("AS_YHMSG0"), QString());
    call.out(QStringLiteral("AS_SYSMSG"), QString());
    try {
        ProcedureProgress::report(0, 0);
        body();
        ProcedureProgress::report(1, 1);
    } catch (const SummaryRefusal &refusal) {
        call.out(QStringLiteral("AS_YHMSG0"), refusal.user);
        call.out(QStringLiteral("AS_SYSMSG"), refusal.system);
    }
}

void addStoreCondition(SummarySpec &spec, qint64 store)
{
    if (store == -1)
        return;
    spec.where += QStringLiteral(" and CKBH00 = :CKBH00 ");
    spec.binds.insert(QStringLiteral("CKBH00"), store);
}

// The category summary: a row per category (XM0010 0, BZ0000 its code), a row per asset name
// under it (XM0010 its id, BZ0000 the category's code) and the grand total " 总计".
void spCategorySummary(ProcCall &call)
{
    runSummary(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_ZJHZB0");
        const SummaryPeriod period = summaryPeriod(call, proc);
        SummarySpec spec;
        spec.key = QStringLiteral("SBID00");
        spec.extraKey = QStringLiteral("SBMC00");
        spec.split = true;
        const bool byKind =
            ProcedureKit::systemParameter(call.connection, QStringLiteral("ZIZI_ZJHZBBQZJSFTJTH"),
                                          QStringLiteral("N")) == QLatin1String("Y");
        // Hospital-wide, issues, returns to the store and transfers only move assets between
        // departments (their lines cancel out); an external transfer takes one out of the hospital.
        spec.where = QStringLiteral(" and DJLX00 in (1, 2, 5, 8, 9, 11) ");
        spec.increase = byKind ? QStringLiteral("DJLX00 in (1, 2, 9)") : QStringLiteral("SL0000 >= 0");
        const QString category = summaryFilter(call, "AS_ZCLBMC", "所有资产");
        if (!category.isEmpty()) {
            spec.where +=
                QStringLiteral(" and SBID00 in (select M.SBID00 from BM_SBBM00 M, BM_SBLB00 N where "
                               "M.SBLBID = N.SBLBID and N.SBLBMC = :SBLBMC) ");
            spec.binds.insert(QStringLiteral("SBLBMC"), category);
        }
        const QString asset = summaryFilter(call, "AS_ZCMC00", "所有资产");
        if (!asset.isEmpty()) {
            spec.where += QStringLiteral(" and SBMC00 = :SBMC00 ");
            spec.binds.insert(QStringLiteral("SBMC00"), asset);
        }
        addStoreCondition(spec, summaryStore(call, proc));
        const auto rows = summaryRows(call.connection, period, spec);
        if (rows.empty()) {
            writeSummary(call, {}); // nothing of these assets before or in the period
            return;
        }

        // the categories of the asset names, by the category's name (the drill-down's key)
        Query names(&call.connection);
        names.SetSQL(
            QStringLiteral("select M.SBID00, M.SBMC00, N.SBLBBH, N.SBLBMC from BM_SBBM00 M, BM_SBLB00 N "
                           "where M.SBLBID = N.SBLBID"));
        names.Open();
        struct NameInfo
        {
            QString name, code, category;
        };
        QHash<QString, NameInfo> info;
        for (int r = 0; r < names.RecordCount(); ++r)
            info.insert(names.value(r, 0).toString(),
                        {names.value(r, 1).toString(), names.value(r, 2).toString(),
                         TextUtil::delphiTrim(names.value(r, 3).toString())});

        SummaryFigures total;
        QMap<QString, SummaryFigures> categories; // by category name
        QMap<QString, QString> categoryCodes;
        std::vector<HisDbInternal::WorkLine> lines;
        for (const auto &[id, row] : rows) {
            total.add(row.second);
            const auto found = info.constFind(id);
            if (id.isEmpty() || found == info.cend())
                continue; // counted in the grand total only
            categories[found->category].add(row.second);
            // one category name, one code: the smallest
            if (!categoryCodes.contains(found->category) || found->code < categoryCodes[found->category])
                categoryCodes[found->category] = found->code;
            HisDbInternal::WorkLine line = row.second.line(found->name.isEmpty() ? row.first : found->name);
            line.insert(QStringLiteral("XM0010"), id.toLongLong());
            line.insert(QStringLiteral("BZ0000"), found->category);
            lines.push_back(std::move(line));
        }
        for (HisDbInternal::WorkLine &line : lines)
            line.insert(QStringLiteral("BZ0000"),
                        categoryCodes.value(line.value(QStringLiteral("BZ0000")).toString()));
        for (auto it = categories.cbegin(); it != categories.cend(); ++it) {
            HisDbInternal::WorkLine line = it.value().line(it.key());
            line.insert(QStringLiteral("XM0010"), 0);
            line.insert(QStringLiteral("BZ0000"), categoryCodes.value(it.key()));
            lines.push_back(std::move(line));
        }
        HisDbInternal::WorkLine grand = total.line(QStringLiteral("总计"));
        grand.insert(QStringLiteral("XM0010"), 0);
        grand.insert(QStringLiteral("BZ0000"), QStringLiteral(" 总计"));
        lines.push_back(std::move(grand));
        writeSummary(call, lines);
    });
}

// Rows by one column and a grand total "总计". A row whose lines come to nothing in every figure
// (its assets came and went before the period) is left out: a blank row tells nothing.
void writeByRow(ProcCall &call, const std::map<QString, std::pair<QString, SummaryFigures>> &rows)
{
    SummaryFigures total;
    std::vector<HisDbInternal::WorkLine> lines;
    for (const auto &[key, row] : rows) {
        if (row.second.empty())
            continue;
        total.add(row.second);
        lines.push_back(row.second.line(key));
    }
    if (lines.empty()) {
        writeSummary(call, lines); // nothing before or in the period
        return;
    }
    lines.push_back(total.line(QStringLiteral("总计")));
    writeSummary(call, lines);
}

// The department summary: every change line at a department, by the department, of depreciating
// records (AS_SFJTBZ "1"), of the others ("2") or of all ("0"). Issues, returns to the store and
// external transfers count too: they move assets into and out of departments, and without them a
// department's closing balance is not what its cards hold.
void spDepartmentSummary(ProcCall &call)
{
    runSummary(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_ZJHZFK");
        const SummaryPeriod period = summaryPeriod(call, proc);
        SummarySpec spec;
        spec.key = QStringLiteral("BDKSMC");
        spec.increase = QStringLiteral("SL0000 >= 0");
        spec.where = QStringLiteral(" and DJLX00 in (1, 2, 3, 4, 5, 7, 8, 9, 11) and BDKSMC is not null "
                                    " and (SHJSZJ = :SFJTBZ or :SFJTBZ = '0') ");
        QString mode = summaryText(call, "AS_SFJTBZ");
        if (mode != QLatin1String("1") && mode != QLatin1String("2"))
            mode = QStringLiteral("0");
        spec.binds.insert(QStringLiteral("SFJTBZ"), mode);
        const QString department = summaryFilter(call, "AS_KSMC00", "所有科室");
        if (!department.isEmpty()) {
            spec.where += QStringLiteral(" and BDKSMC = :BDKSMC ");
            spec.binds.insert(QStringLiteral("BDKSMC"), department);
        }
        addStoreCondition(spec, summaryStore(call, proc));
        writeByRow(call, summaryRows(call.connection, period, spec));
    });
}

// The stores' summary: the lines of stock documents (RCKID0 not 0) by asset name, at the store
// named, or at every store room (VW_SB_CKBMBM) when none is: a department is no store.
void spStoreSummary(ProcCall &call)
{
    runSummary(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_KCZCBD");
        const SummaryPeriod period = summaryPeriod(call, proc);
        SummarySpec spec;
        spec.key = QStringLiteral("SBMC00");
        spec.increase = QStringLiteral("SL0000 >= 0");
        spec.where = QStringLiteral(" and RCKID0 <> 0 and SBMC00 is not null ");
        const QString store = summaryFilter(call, "AS_CKMC00", "所有科室");
        if (!store.isEmpty()) {
            spec.where += QStringLiteral(" and BDKSMC = :BDKSMC ");
            spec.binds.insert(QStringLiteral("BDKSMC"), store);
        } else {
            spec.where += QStringLiteral(" and BDKS00 in (select BMBH00 from VW_SB_CKBMBM) ");
        }
        writeByRow(call, summaryRows(call.connection, period, spec));
    });
}

// --- the category cross-tabs ---------------------------------------------------------------------

// The active categories by code, as the cross-tabs title their columns: with more of them than
// columns, the last column holds the rest ("其他").
std::vector<QString> crossTabColumnOf(HisConnection &db, int columns, QHash<QString, int> *columnOfCategory)
{
    Query categories(&db);
    categories.SetSQL(QStringLiteral(" select SBLBID from bm_sblb00 where sfyx00 = 'Y' order by SBLBBH "));
    categories.Open();
    std::vector<QString> ids;
    for (int r = 0; r < categories.RecordCount(); ++r) {
        const QString id = categories.value(r, 0).toString();
        ids.push_back(id);
        columnOfCategory->insert(id, qMin(r, columns - 1));
    }
    return ids;
}

struct CrossTabSpec
{
    QString proc;
    QString kinds; // " and DJLX00 in (...)"
    int columns = 6;
    bool negate = false;   // scrapping lines are stored negative and reported positive
    bool byMethod = false; // rows by disposal method, else by department
    QString filterParam;
    QString all;
};

void runCrossTab(ProcCall &call, const CrossTabSpec &spec)
{
    runSummary(call, [&call, &spec] {
        HisConnection &db = call.connection;
        const SummaryPeriod period = summaryPeriod(call, spec.proc);
        QHash<QString, int> columnOf;
        crossTabColumnOf(db, spec.columns, &columnOf);
        QString sql =
            spec.byMethod
                ? QStringLiteral("select J.BFFS00, N.SBLBID, sum(L.ZJE000) from VW_SB_GDZCMX L, SB_DA0000 I, "
                                 "SB_BF0000 J, BM_SBBM00 M, BM_SBLB00 N where L.DAH000 = I.DAH000 and "
                                 "I.DAXXID = J.DAXXID and M.SBID00(+) = L.SBID00 and N.SBLBID(+) = M.SBLBID ")
                : QStringLiteral("select L.BDKSMC, N.SBLBID, sum(L.ZJE000) from VW_SB_GDZCMX L, BM_SBBM00 M, "
                                 "BM_SBLB00 N where M.SBID00(+) = L.SBID00 and N.SBLBID(+) = M.SBLBID ");
        sql += QStringLiteral(
                   " and L.RZRQ00 >= :KSRQ00 and L.RZRQ00 <= :JSRQ00 and L.RZRQ00||L.RZSJ00 >= :KSSJ00 "
                   "and L.RZRQ00||L.RZSJ00 <= :JSSJ00 ") +
               spec.kinds;
        QVariantHash binds{{QStringLiteral("KSRQ00"), period.fromDate},
                           {QStringLiteral("JSRQ00"), period.toDate},
                           {QStringLiteral("KSSJ00"), period.fromMoment},
                           {QStringLiteral("JSSJ00"), period.toMoment}};
        const QString filter =
            summaryFilter(call, spec.filterParam.toLatin1().constData(), spec.all.toUtf8().constData());
        if (!filter.isEmpty()) {
            sql += spec.byMethod ? QStringLiteral(" and J.BFFS00 = :MC ")
                                 : QStringLiteral(" and L.BDKSMC = :MC ");
            binds.insert(QStringLiteral("MC"), filter);
        }
        const qint64 store = summaryStore(call, spec.proc);
        if (store != -1) {
            sql += QStringLiteral(" and L.CKBH00 = :CKBH00 ");
            binds.insert(QStringLiteral("CKBH00"), store);
        }
        sql += spec.byMethod ? QStringLiteral(" group by J.BFFS00, N.SBLBID ")
                             : QStringLiteral(" group by L.BDKSMC, N.SBLBID ");
        Query query(&db);
        ProcedureKit::prepare(query, sql, binds).Open();
        std::map<QString, std::vector<qint64>> rows;
        std::vector<qint64> total(spec.columns + 1, 0);
        for (int r = 0; r < query.RecordCount(); ++r) {
            const qint64 cents = (spec.negate ? -1 : 1) * Money::toCents(query.value(r, 2));
            const QString name = TextUtil::delphiTrim(query.value(r, 0).toString());
            std::vector<qint64> &row = rows[name];
            row.resize(spec.columns + 1, 0);
            const auto column = columnOf.constFind(query.value(r, 1).toString());
            if (column != columnOf.cend()) {
                row[*column] = Money::add(row[*column], cents);
                total[*column] = Money::add(total[*column], cents);
            }
            row[spec.columns] = Money::add(row[spec.columns], cents); // the line total counts every category
            total[spec.columns] = Money::add(total[spec.columns], cents);
        }
        if (rows.empty()) {
            writeSummary(call, {});
            return;
        }
        std::vector<HisDbInternal::WorkLine> lines;
        auto line = [&spec](const QString &name, const std::vector<qint64> &cents) {
            HisDbInternal::WorkLine l{{QStringLiteral("MC0000"), name},
                                      {QStringLiteral("XMHJ00"), Money::fromCents(cents[spec.columns])}};
            for (int c = 0; c < spec.columns; ++c)
                l.insert(QStringLiteral("XM%1").arg(c + 1, 4, 10, QLatin1Char('0')),
                         Money::fromCents(cents[c]));
            return l;
        };
        for (const auto &[name, cents] : rows)
            if (!name.isEmpty())
                lines.push_back(line(name, cents));
        lines.push_back(line(QStringLiteral("总计"), total));
        writeSummary(call, lines);
    });
}

void spScrapCrossTab(ProcCall &call)
{
    runCrossTab(call, {QStringLiteral("SP_SB_DAXX00_BFHZTJ"),
                       QStringLiteral(" and nvl(L.SFYX00,'Y') <> 'G' and L.DJLX00 = 8 "), 6, true, false,
                       QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室")});
}

void spIssueCrossTab(ProcCall &call)
{
    runCrossTab(call, {QStringLiteral("SP_SB_DAXX00_LYHZTJ"),
                       QStringLiteral(" and nvl(L.SFYX00,'Y') <> 'G' and L.DJLX00 in (3, 4, 7, 9) "), 6,
                       false, false, QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室")});
}

void spDecreaseCrossTab(ProcCall &call)
{
    runCrossTab(call, {QStringLiteral("SP_SB_DAXX00_JSHZTJ"), QStringLiteral(" and L.DJLX00 = 8 "), 20, false,
                       true, QStringLiteral("AS_CZFSMC"), QStringLiteral("所有方式")});
}

} // namespace

void HisDbInternal::registerSummaryProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_ZJHZB0"), spCategorySummary);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_ZJHZFK"), spDepartmentSummary);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_KCZCBD"), spStoreSummary);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_BFHZTJ"), spScrapCrossTab);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_LYHZTJ"), spIssueCrossTab);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_JSHZTJ"), spDecreaseCrossTab);
}
