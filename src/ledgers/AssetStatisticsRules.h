#pragma once

#include "BoundStatement.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// The statements of the statistics windows over the register: the assets in effect one by one,
// their quantity and value by using department, the assets in use grouped by department and name,
// and the assets in store. Every condition is bound; value limits are bound as numbers.
namespace AssetStatisticsRules {

struct Conditions
{
    QString card; // each as typed; a text empty after trimming adds nothing
    QString asset;
    QString department;
    QString category;
    QString lowest; // value (or price) limits, as typed
    QString highest;
    bool byDate = false;
    QDate from; // in-use date range, inclusive, with byDate
    QDate to;
    // The login department: its own records only (the department's asset query); null: none.
    QVariant ownDepartment;
    // The store the records must belong to; null: any.
    QVariant store;
};

// A limit as a number: none for an empty text, nullopt with *ok false for a text that is no number
// ("1.2.3").
std::optional<double> Limit(const QString &text, bool *ok);
// Whether both limits read as numbers (or are empty).
bool LimitsAreNumbers(const Conditions &conditions);

// 在用固定资产明细统计: one row per record in effect, under its owning department.
BoundStatement DetailStatement(const Conditions &conditions);
// 在用资产信息统计: quantity and apportioned value per using department, the total row " 合计" first.
// A record used by two departments counts in each department's row, but once in the total.
BoundStatement SummaryStatement(const Conditions &conditions);
// 资产信息汇总查询(科室): records in use by department, custodian, name, specification and model,
// the total row last (its quantity counting each record once).
BoundStatement GroupedStatement(const Conditions &conditions);
// 资产库存查询: the assets in store (VW_KC_ZCKCS00); lowest and highest are prices.
BoundStatement StockStatement(const Conditions &conditions);

} // namespace AssetStatisticsRules
