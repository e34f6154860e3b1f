#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class StoredProc;

// The attribute and value changes of an asset record: its quality grade, its depreciation method,
// and its value with catch-up or re-depreciation.
namespace ValueChangeRules {

// SP_SB_DAXX00_ZLDJTZ: the new grade as typed, the reason and the remark.
void setGradeParams(StoredProc &proc, qint64 record, const QString &grade, const QString &reason,
                    const QString &remark);

// The straight-line annual rate in percent of a life and residual percent: the monthly rate of the
// register's rule times 12. None when it cannot be computed (a life of 0).
std::optional<double> annualRatePercent(double lifeYears, double residualPercent);
// SP_SB_DAXX00_ZJTZCL: the method's name, the annual rate, the reason and the remark.
void setMethodParams(StoredProc &proc, qint64 record, const QString &method, double annualRate,
                     const QString &reason, const QString &remark);

// The catch-up monthly rate in percent: (1 - residual / 100 - accumulated / value) /
// (life x 12 - months already depreciated) x 100. None when it cannot be computed (no months left,
// a value of 0).
std::optional<double> catchUpMonthlyRate(qint64 valueCents, double residualPercent, qint64 accumulatedCents,
                                         double lifeYears, int monthsDepreciated);

// The months already depreciated of a record put to use (or booked) in the month "YYYYMM", on
// the day given: the whole months from that month to the current one, less one, never below 0.
int monthsAlreadyDepreciated(const QString &startMonth, const QDate &today);

// What a value change sends.
struct ValueChange
{
    qint64 record = 0;
    QString kind; // 增减方式, a name of VW_SB_ZDLBZD
    QString life;
    QString value;
    double monthlyRate = 0;
    QString reason, remark;
    QString fiscal, science, other; // the new split
};
// The first amount of the change the system does not take, as the window names it: the new value
// (变动后原值, never below zero), then the three funds (which balance one another, so one may be
// negative). The control's name and the message; an empty message when all are amounts or blank.
struct AmountFault
{
    QString field;
    QString message;
};
AmountFault checkAmounts(const ValueChange &change);
// The parameters of SP_SB_DAXX00_ZCZJTZ (catch-up) or SP_SB_DAXX00_YZBDDZ (re-depreciation).
void setValueChangeParams(StoredProc &proc, const ValueChange &change, bool redepreciate);

// The statement of the change report: the record with its first value before any change and its
// latest change; binds :DAXXID.
QString changeReportSql();

} // namespace ValueChangeRules
