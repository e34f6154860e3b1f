#include "SummaryRules.h"

#include "Query.h"
#include "TextUtil.h"

namespace SummaryRules {

using C = QueryCondition;

Column ColumnOf(const QString &field)
{
    const QString f = field.toUpper();
    if (f == QLatin1String("XM0001") || f == QLatin1String("XM0002"))
        return Column::Opening;
    if (f == QLatin1String("XM0003") || f == QLatin1String("XM0004"))
        return Column::Increase;
    if (f == QLatin1String("XM0005") || f == QLatin1String("XM0006"))
        return Column::Decrease;
    if (f == QLatin1String("XM0012"))
        return Column::Scrap;
    if (f == QLatin1String("XM0014"))
        return Column::Returned;
    if (f == QLatin1String("XM0016"))
        return Column::Other;
    if (f == QLatin1String("XM0007") || f == QLatin1String("XM0008"))
        return Column::Closing;
    if (f == QLatin1String("MC0000"))
        return Column::Name;
    return Column::None;
}

QueryConditions PeriodConditions(Column column, const StatisticsConditions &run)
{
    const QString moment = QStringLiteral("RZRQ00||RZSJ00");
    const QString date = QStringLiteral("RZRQ00");
    switch (column) {
    case Column::Opening:
        return {C::compare(date, C::Comparison::LessOrEqual, run.fromDate()),
                C::compare(moment, C::Comparison::Less, run.fromDate() + run.fromTime())};
    case Column::Closing:
        return {C::compare(date, C::Comparison::LessOrEqual, run.toDate()),
                C::compare(moment, C::Comparison::LessOrEqual, run.toDate() + run.toTime())};
    case Column::Name:
    case Column::None:
        return {};
    default:
        return {C::between(date, run.fromDate(), run.toDate()),
                C::between(moment, run.fromDate() + run.fromTime(), run.toDate() + run.toTime())};
    }
}

namespace {

QString captionOf(Column column)
{
    switch (column) {
    case Column::Opening:
        return QStringLiteral(" [上期结存]");
    case Column::Increase:
        return QStringLiteral(" [本期增加]");
    case Column::Decrease:
        return QStringLiteral(" [本期减少]");
    case Column::Scrap:
        return QStringLiteral(" [报废减少]");
    case Column::Returned:
        return QStringLiteral(" [退货减少]");
    case Column::Other:
        return QStringLiteral(" [其他减少]");
    case Column::Closing:
        return QStringLiteral(" [本期结存]");
    default:
        return QString();
    }
}

QVariantList kinds(std::initializer_list<int> list)
{
    QVariantList values;
    for (int k : list)
        values << k;
    return values;
}

} // namespace

ColumnRule CategoryColumnRule(Column column, const StatisticsConditions &run, bool byKind)
{
    ColumnRule rule;
    rule.caption = captionOf(column);
    rule.conditions = PeriodConditions(column, run);
    const QString sign = QStringLiteral("SL0000");
    switch (column) {
    case Column::Increase:
        if (!byKind)
            rule.conditions << C::compare(sign, C::Comparison::GreaterOrEqual, 0);
        break;
    case Column::Decrease:
    case Column::Scrap:
    case Column::Returned:
    case Column::Other:
        rule.conditions << C::compare(sign, C::Comparison::Less, 0);
        break;
    default:
        break;
    }
    const QString kind = QStringLiteral("DJLX00");
    switch (column) {
    case Column::Increase:
        rule.conditions << C::in(kind, byKind ? kinds({1, 2, 9}) : kinds({1, 2, 8, 9, 11}));
        break;
    case Column::Decrease:
        rule.conditions << C::in(kind, byKind ? kinds({8, 11}) : kinds({1, 2, 8, 9, 11}));
        break;
    case Column::Scrap:
        rule.conditions << C::equal(kind, 8);
        break;
    case Column::Returned:
        rule.conditions << C::equal(kind, 2);
        break;
    case Column::Other:
        rule.conditions << C::in(kind, kinds({1, 9, 11}));
        break;
    default:
        rule.conditions << C::in(kind, kinds({1, 2, 8, 9, 11}));
        break;
    }
    return rule;
}

QString DisplayMode(bool byCategory, bool byName)
{
    if (byCategory && !byName)
        return QStringLiteral("1");
    if (byName && !byCategory)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

QString DisplayCondition(const QString &mode)
{
    if (mode == QLatin1String("1"))
        return QStringLiteral(" and  XM0010  = 0 ");
    if (mode == QLatin1String("2"))
        return QStringLiteral(" and (XM0010 <> 0  or XM0010 = 0 and BZ0000 =' 总计')");
    return QString();
}

BoundStatement CategoryLines(double runId, const QString &mode)
{
    BoundStatement statement;
    statement.add(QStringLiteral(
        " select BZ0000,MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,abs(XM0006) XM0006,XM0007,"
        "XM0008,XM0010,abs(XM0012) XM0012,abs(XM0014) XM0014,abs(XM0016) XM0016  from BM_SBTJ00_TEMP   where "
        " "
        "ID0000 =:lvID0000 "));
    statement.add(DisplayCondition(mode));
    statement.add(QStringLiteral(" order by  BZ0000,XM0010 "));
    statement.bind(QStringLiteral("lvID0000"), runId);
    return statement;
}

BoundStatement SisterLines(double runId)
{
    BoundStatement statement;
    statement.add(
        QStringLiteral(" select rtrim(MC0000) MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,"
                       "abs(XM0006) XM0006,XM0007,XM0008  from BM_SBTJ00_TEMP   where  ID0000 "
                       "=:lvID0000 "));
    statement.add(QStringLiteral(" order by  MC0000 "));
    statement.bind(QStringLiteral("lvID0000"), runId);
    return statement;
}

QVariantList CategoryAssetIds(const QString &categoryName)
{
    Query query;
    query.SetSQL(
        QStringLiteral("select M.SBID00 from  bm_sbbm00 M,bm_sblb00 N where M.sblbid = N.sblbid  and  "
                       "N.SBLBMC= :SBLBMC "));
    query.setParam(QStringLiteral("SBLBMC"), categoryName);
    query.Open();
    QVariantList ids;
    for (int r = 0; r < query.RecordCount(); ++r)
        ids << query.value(r, 0);
    if (ids.isEmpty())
        ids << -1;
    return ids;
}

ChangeLinesRequest CategoryCellRequest(Column column, const QString &name, qint64 assetId,
                                       const StatisticsConditions &run, bool byKind,
                                       const QString &categoryFilter, const QString &assetFilter)
{
    ChangeLinesRequest request;
    request.name = name;
    request.fromDate = run.fromDate();
    request.fromTime = run.fromTime();
    request.toDate = run.toDate();
    request.toTime = run.toTime();
    const ColumnRule rule = CategoryColumnRule(column, run, byKind);
    request.columnLabel = rule.caption;
    request.conditions = rule.conditions;
    if (assetId != 0) {
        request.conditions << C::equal(QStringLiteral("SBID00"), assetId);
    } else {
        if (name != QLatin1String("总计")) {
            request.nameCaption = QStringLiteral("类别名称");
            request.conditions << C::in(QStringLiteral("SBID00"), CategoryAssetIds(name));
        }
        if (!assetFilter.isEmpty())
            request.conditions << C::equal(QStringLiteral("SBMC00"), assetFilter);
        if (!categoryFilter.isEmpty())
            request.conditions << C::in(QStringLiteral("SBID00"), CategoryAssetIds(categoryFilter));
    }
    if (run.store != -1)
        request.conditions << C::equal(QStringLiteral("CKBH00"), run.store);
    return request;
}

} // namespace SummaryRules
