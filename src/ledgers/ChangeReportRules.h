#pragma once

#include "BoundStatement.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The statements of the grouped change reports over the change lines (VW_SB_GDZCMX): the increase
// and decrease detail with a subtotal line per category and a grand total, and the summary detail
// by document type and department with a grand total. Every condition is bound.
namespace ChangeReportRules {

struct Conditions
{
    QDate from; // posting period, inclusive, with the times of day
    QDate to;
    QString fromTime; // "HH:NN:SS"
    QString toTime;
    QString category;          // as typed; empty after trimming: every category
    QString asset;             // summary detail only
    QString department;        // summary detail only
    QVariant store;            // null: every store
    bool showVoucher = false;  // detail: one line per document
    bool purchaseDate = false; // summary: RZRQ00 selected, grouped and ordered
};

// The subtotal and grand-total lines the statements write.
inline const QString kSubtotal = QStringLiteral(" 小计");
inline const QString kTotal = QStringLiteral("  总计");

BoundStatement DetailStatement(const Conditions &conditions);
BoundStatement SummaryStatement(const Conditions &conditions);

// The period of the prints: "2024-03-01 08:00:00 至 2024-03-31 17:00:00".
QString PeriodText(const Conditions &conditions);

} // namespace ChangeReportRules
