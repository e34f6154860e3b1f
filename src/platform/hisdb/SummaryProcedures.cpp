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
        if (text.size() != 8 || !QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid())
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
            cents[i] += o.cents[i];
        }
        scrapCents += o.scrapCents;
        returnCents += o.returnCents;
        otherCents += o.otherCents;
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
    if (spec.split)
        select += QLatin1Char(',') + sumWhen(dec + QStringLiteral(" and DJLX00 = 8"), "ZJE000") +
                  QLatin1Char(',') + sumWhen(dec + QStringLiteral(" and DJLX00 = 2"), "ZJE000") +
                  QLatin1Char(',') + sumWhen(dec + QStringLiteral(" and DJLX00 in (1, 9, 11)"), "ZJE000");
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
        if (byKind) {
            spec.where = QStringLiteral(" and DJLX00 in (1, 2, 8, 9, 11) ");
            spec.increase = QStringLiteral("DJLX00 in (1, 2, 9)");
        } else {
            spec.where = QStringLiteral(" and DJLX00 in (1, 2, 8, 9, 11) ");
            spec.increase = QStringLiteral("SL0000 >= 0");
        }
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

// Rows by one column and a grand total "总计".
void writeByRow(ProcCall &call, const std::map<QString, std::pair<QString, SummaryFigures>> &rows)
{
    SummaryFigures total;
    std::vector<HisDbInternal::WorkLine> lines;
    for (const auto &[key, row] : rows) {
        total.add(row.second);
        lines.push_back(row.second.line(key));
    }
    lines.push_back(total.line(QStringLiteral("总计")));
    writeSummary(call, lines);
}

// The department summary: the lines of kinds 1, 2, 7, 8, 9 and 11 at a department, by the
// department, of depreciating records (AS_SFJTBZ "1"), of the others ("2") or of all ("0").
void spDepartmentSummary(ProcCall &call)
{
    runSummary(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_ZJHZFK");
        const SummaryPeriod period = summaryPeriod(call, proc);
        SummarySpec spec;
        spec.key = QStringLiteral("BDKSMC");
        spec.increase = QStringLiteral("SL0000 >= 0");
        spec.where = QStringLiteral(" and DJLX00 in (1, 2, 7, 8, 9, 11) and BDKSMC is not null "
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
// named (all places when none is).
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
        }
        writeByRow(call, summaryRows(call.connection, period, spec));
    });
}

} // namespace

void HisDbInternal::registerSummaryProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_ZJHZB0"), spCategorySummary);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_ZJHZFK"), spDepartmentSummary);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_KCZCBD"), spStoreSummary);
}
