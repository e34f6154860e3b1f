#pragma once

#include "BoundStatement.h"
#include "ChangeLines.h"
#include "StatisticsReport.h"

#include <QString>

// The statements and drill-down rules of the increase and decrease summaries and of the monthly
// change report: which change lines stand behind a cell.
namespace SummaryRules {

// The columns of a summary row: the four quantity and amount pairs, the split of the decrease, and
// the name.
enum class Column { Opening, Increase, Decrease, Scrap, Returned, Other, Closing, Name, None };
// XM0001/XM0002 opening ... XM0012 scrap, XM0014 returns, XM0016 other, MC0000 name.
Column ColumnOf(const QString &field);

// What a column stands for: its caption label, how its lines are dated, signed and of which kinds.
// One table for the summaries and the monthly change report.
struct ColumnRule
{
    QString caption;            // " [本期增加]"; empty for the name column
    QueryConditions conditions; // the dates, the sign and the kinds
};
// The period is that of the run; byKind is ZIZI_ZJHZBBQZJSFTJTH "Y" (the category summary only:
// increases are kinds 1, 2 and 9 whatever their sign, decreases kinds 8 and 11).
ColumnRule CategoryColumnRule(Column column, const StatisticsConditions &run, bool byKind);
// The column's date conditions alone (the sister summaries add their own sign and kinds).
QueryConditions PeriodConditions(Column column, const StatisticsConditions &run);

// The display mode of the two check boxes: "1" categories, "2" asset names, "0" all rows.
QString DisplayMode(bool byCategory, bool byName);
// The rows of a display mode, as a condition on the work table's or the stored set's rows.
QString DisplayCondition(const QString &mode);

// The category summary's rows of a run, in the order of BZ0000, XM0010.
BoundStatement CategoryLines(double runId, const QString &mode);
// The rows of the department and the stores' summaries, by name.
BoundStatement SisterLines(double runId);

// The asset-name ids of a category name (SBID00 in (...)): one value -1 when it has none.
QVariantList CategoryAssetIds(const QString &categoryName);

// The drill-down of a category summary's cell. name: the row's MC0000 trimmed; assetId: its
// XM0010; categoryFilter, assetFilter: the run's category and asset-name texts.
ChangeLinesRequest CategoryCellRequest(Column column, const QString &name, qint64 assetId,
                                       const StatisticsConditions &run, bool byKind,
                                       const QString &categoryFilter, const QString &assetFilter);

// The monthly change report's stored set of a month ("YYYYMM01") and store (-1: every store):
// stored by the first request, in one unit of work that claims the month and store (a unique key),
// runs the category summary for the whole month (every row) and copies its rows under one id of
// SQ_SB_SBYJTJ_ID0000; a later request, also one made at the same moment elsewhere, finds the set.
struct StoredMonth
{
    double id = 0;   // the set's id; 0 when the summary refused
    QString refusal; // the summary's user message
    QString detail;  // its system message
    bool storedNow = false;
};
// Raises DbError (after the rollback) when the database fails.
StoredMonth StoreMonth(int year, int month, int store);
// The stored rows of the set with the display mode, in the order of BZ0000, XM0010; quantities
// and amounts as the category summary reads them (print: the page's columns).
BoundStatement StoredLines(double setId, const QString &mode, bool print = false);

} // namespace SummaryRules
