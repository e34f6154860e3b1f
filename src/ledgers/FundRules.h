#pragma once

#include "BoundStatement.h"
#include "QueryCondition.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class Query;

// The repair-and-purchase fund summary and the month-end closing: the month's checks, the
// statements of the fund rows and their per-asset detail, and the closing as one unit of work.
namespace FundRules {

// The year and month typed; "请输入有效数字！" when either is blank or no number.
struct YearMonth
{
    int year = 0;
    int month = 0;
};
QString ReadYearMonth(const QString &yearText, const QString &monthText, YearMonth *out);

// "查询时间大于当前提取时间!不能进行提前折旧！" unless the month lies before the server's month.
QString CheckBeforeCurrentMonth(const YearMonth &month, const QDate &serverToday);

// Whether the month has depreciation rows.
bool MonthDepreciated(const YearMonth &month);

// The run's fund rows with the grid's names, by department (CZRQ00, BMBH00) or by name. By
// department each group of departments (BZ0000: their nature or reporting category) is followed
// by its subtotal, a row without a department number.
BoundStatement FundLines(double runId, bool byDepartment);

// The per-asset detail of the month: its depreciation rows joined to the record and the
// department, with the conditions (over A = SB_DA0000, E = BM_BMBM00, D = SB_GDZCZJ). With
// `withUndepreciated` (ZIZI_XXGJBKZKHBZJ "Y") also the records of the month's register that have no
// depreciation row of the month: those that do not depreciate and those entered by the month, per
// active using department, and those not in use under their store; the conditions then apply to
// each part over A and E.
BoundStatement FundDetail(const YearMonth &month, const QueryConditions &conditions,
                          bool withUndepreciated = false);

// Whether the store's month is closed (a fund row '0' of the store for the year and month).
bool MonthClosed(int store, const YearMonth &month);

// A fund row of a summary, as the closing stores it.
struct FundRow
{
    QString name; // BMMC00
    QVariant value, catchUp, net, accumulated, accrual;
};
// The fund rows of a run as FundLines reads them, in their order.
QList<FundRow> FundRowsOf(const Query &lines);
// Whether two summaries show the same figures: the same rows by name in the same order, each
// amount the same to the cent.
bool SameFigures(const QList<FundRow> &a, const QList<FundRow> &b);

// The month's fund rows by department as its depreciation rows give them now (the unfiltered fund
// summary, its departments grouped by `display`), or the summary's refusal.
struct MonthFunds
{
    QList<FundRow> rows;
    QString refusal; // AS_YHMSG0: not empty when the summary refused
    QString detail;  // AS_SYSMSG
};
MonthFunds MonthFundRows(const YearMonth &month, int store, const QString &display = QStringLiteral("0"));

// The summary the user looked at when asking for the closing: its fund rows and how its
// departments were grouped (AS_XSFS00, "0" or "1").
struct ShownSummary
{
    QList<FundRow> rows;
    QString display = QStringLiteral("0");
};

// The closing of the store's month, in one unit of work: the claim (closing step "0"), which holds
// off every change of the month; the month's fund rows computed again from its depreciation rows;
// the stock summary of the month (day 31 as its end, by category) into its '1' rows; the closing
// step "1" (the period); the fund rows '0' as computed; committed, and run again after a conflict
// with another workstation. Where the month's figures are no longer those shown (another
// workstation's 重新折旧 or run between the summary and the closing) nothing is closed
// (FiguresChanged): the user checks the figures as they now stand before closing on them. Without
// a summary shown the month closes on its figures as they stand. Anything refused or failing rolls
// everything back. A department that is no store room closes nothing (NotAStore).
struct ClosingOutcome
{
    enum class Result {
        Closed,
        AlreadyClosed,
        NotAStore,
        SummaryRefused,
        FiguresChanged,
        Failed
    } result = Result::Failed;
    QString message; // the summary's or the database's
    QString detail;
};
ClosingOutcome CloseMonth(const YearMonth &month, int store, int user,
                          const std::optional<ShownSummary> &shown);

// The closing found the month's figures changed since the summary was shown.
QString FiguresChangedText();
// "统计的月份已做过月结，如有问题请联系管理员！"
QString AlreadyClosedText();
// A month is closed for a store room: the stock of the login department when it is one. Another
// department has no stock to close ("所在部门不是仓库，无法进行月结！"), and its closing would close
// nothing.
bool CanCloseMonth(int department);
QString NotAStoreText();

} // namespace FundRules
