// The distribution ledgers on the statistics work table: SP_SB_DAXX00_PMFBZ0 (an asset name across
// the places: a row per place and period) and SP_SB_DAXX00_KSFBZ0 (the asset names within the
// places: a row per place, asset name and period). Both read the change lines of VW_SB_GDZCMX at
// their place BDKSMC, store rooms and departments alike, and count quantities: the period's
// increase XM0001 (the positive lines), its decrease XM0002 (the negative lines, negative) and the
// balance XM0003 at the end of the period, which counts every line before the start date too. A
// period is a day "YYYYMMDD", a month "YYYYMM" or a year "YYYY" (as_XSLX00 "1", "2", "3"); only
// periods with a change get a row. The words "所有科室", "所有资产", "所有规格", "所有型号" mean no
// filter, store -1 every store. A refusal is told through as_YHMSG0.
//
// They write the session's own work table only (no write lock on the shared database).

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "ProcedureProgress.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QDate>

#include <map>
#include <vector>

namespace {

struct DistributionRefusal
{
    QString user;
    QString system;
};

QString distributionText(const ProcCall &call, const char *name)
{
    return TextUtil::delphiTrim(call.inText(QLatin1String(name)));
}

// A filter, or "" for the word that stands for all.
QString distributionFilter(const ProcCall &call, const char *name, const char *all)
{
    const QString value = distributionText(call, name);
    return value == QString::fromUtf8(all) ? QString() : value;
}

QString distributionDate(const ProcCall &call, const char *name, const QString &proc)
{
    const QString text = distributionText(call, name);
    if (text.size() != 8 || !QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid())
        throw DistributionRefusal{
            QStringLiteral("统计日期[%1]不正确！").arg(text),
            QStringLiteral("%1: %2 is no date YYYYMMDD").arg(proc, QLatin1String(name))};
    return text;
}

// One key's figures: the quantity before the start, and each period's increase and decrease.
struct DistributionKey
{
    QString place;
    QString asset;
    double opening = 0;
    std::map<QString, std::pair<double, double>> periods;
};

void runDistribution(ProcCall &call, const QString &proc, bool byAssetName)
{
    call.out(QStringLiteral("AD_ID0000"), 0);
    call.out(QStringLiteral("AS_YHMSG0"), QString());
    call.out(QStringLiteral("AS_SYSMSG"), QString());
    try {
        const QString from = distributionDate(call, "AS_KSRQ00", proc);
        const QString to = distributionDate(call, "AS_JSRQ00", proc);
        if (from > to)
            throw DistributionRefusal{QStringLiteral("起始日期不能大于终止日期!"),
                                      QStringLiteral("%1: AS_KSRQ00 after AS_JSRQ00").arg(proc)};
        const QString kind = distributionText(call, "AS_XSLX00");
        const int periodLength = kind == QLatin1String("3") ? 4 : kind == QLatin1String("2") ? 6 : 8;
        bool storeOk = false;
        const qint64 store = distributionText(call, "AS_CKBH00").toLongLong(&storeOk);
        if (!storeOk)
            throw DistributionRefusal{QStringLiteral("库房不正确！"),
                                      QStringLiteral("%1: AS_CKBH00 is not a number").arg(proc)};

        QString sql = QStringLiteral("select BDKSMC, SBMC00, RZRQ00, SL0000 from VW_SB_GDZCMX "
                                     "where RZRQ00 <= :JSRQ00 and BDKSMC is not null and SL0000 <> 0");
        QVariantHash binds{{QStringLiteral("JSRQ00"), to}};
        auto filter = [&](const char *param, const char *all, const char *column) {
            const QString value = distributionFilter(call, param, all);
            if (value.isEmpty())
                return;
            sql += QStringLiteral(" and %1 = :%1").arg(QLatin1String(column));
            binds.insert(QLatin1String(column), value);
        };
        filter("AS_KSMC00", "所有科室", "BDKSMC");
        filter("AS_ZCMC00", "所有资产", "SBMC00");
        if (!byAssetName) {
            filter("AS_GG0000", "所有规格", "GG0000");
            filter("AS_XH0000", "所有型号", "XH0000");
        }
        if (store != -1) {
            sql += QStringLiteral(" and CKBH00 = :CKBH00");
            binds.insert(QStringLiteral("CKBH00"), store);
        }

        ProcedureProgress::report(0, 0);
        std::map<std::pair<QString, QString>, DistributionKey> keys;
        {
            // The lines of one document come one after the other: the key and the period of the
            // line before are looked up again only when they change. Their texts are compared as
            // the engine gives them; only a key or a period that changes is taken out of it.
            const QByteArray fromText = from.toUtf8();
            DistributionKey *key = nullptr;
            QByteArray placeOfKey;
            QByteArray assetOfKey;
            std::pair<double, double> *period = nullptr;
            QByteArray periodOfLine;
            HisConnection::Reader lines(call.connection, sql, binds);
            while (lines.next()) {
                const QByteArray place = lines.utf8(0);
                const QByteArray asset = byAssetName ? lines.utf8(1) : QByteArray();
                if (!key || placeOfKey != place || assetOfKey != asset) {
                    placeOfKey = QByteArray(place.constData(), place.size());
                    assetOfKey = QByteArray(asset.constData(), asset.size());
                    const QString placeText = QString::fromUtf8(place);
                    const QString assetText = QString::fromUtf8(asset);
                    key = &keys[{placeText, assetText}];
                    key->place = placeText;
                    key->asset = assetText;
                    period = nullptr;
                }
                const QByteArray date = lines.utf8(2);
                const double quantity = lines.value(3).toDouble();
                if (date < fromText) {
                    key->opening += quantity;
                    continue;
                }
                const QByteArrayView periodOfDate =
                    QByteArrayView(date).first(qMin<qsizetype>(periodLength, date.size()));
                if (!period || periodOfLine != periodOfDate) {
                    periodOfLine = periodOfDate.toByteArray();
                    period = &key->periods[QString::fromUtf8(periodOfDate)];
                }
                (quantity > 0 ? period->first : period->second) += quantity;
            }
        }

        std::vector<HisDbInternal::WorkLine> rows;
        for (const auto &[id, key] : keys) {
            double balance = key.opening;
            for (const auto &[period, change] : key.periods) {
                balance += change.first + change.second;
                rows.push_back({{QStringLiteral("MC0000"), byAssetName ? key.asset : key.place},
                                {QStringLiteral("CZRQ00"), period},
                                {QStringLiteral("XM0001"), change.first},
                                {QStringLiteral("XM0002"), change.second},
                                {QStringLiteral("XM0003"), balance},
                                // the places' rows side by side, by the place's name
                                {QStringLiteral("BZ0000"), byAssetName ? key.place : QStringLiteral("1")}});
            }
        }
        const qint64 run = HisDbInternal::newStatisticsRun(call.connection);
        HisDbInternal::writeStatisticsLines(call.connection, run, rows);
        call.out(QStringLiteral("AD_ID0000"), run);
        ProcedureProgress::report(1, 1);
    } catch (const DistributionRefusal &refusal) {
        call.out(QStringLiteral("AS_YHMSG0"), refusal.user);
        call.out(QStringLiteral("AS_SYSMSG"), refusal.system);
    }
}

void spDistributionByName(ProcCall &call)
{
    runDistribution(call, QStringLiteral("SP_SB_DAXX00_PMFBZ0"), false);
}

void spDistributionByDepartment(ProcCall &call)
{
    runDistribution(call, QStringLiteral("SP_SB_DAXX00_KSFBZ0"), true);
}

} // namespace

void HisDbInternal::registerDistributionProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_PMFBZ0"), spDistributionByName);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_KSFBZ0"), spDistributionByDepartment);
}
