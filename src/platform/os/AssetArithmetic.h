#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// The arithmetic of an asset record that the windows and the database's procedures share, so that
// a rate or a share comes out the same wherever it is computed.
namespace AssetArithmetic {

// The monthly depreciation rate in percent, (1 - residualRate) / (years * 12) * 100, unrounded;
// the residual rate is a fraction of the asset value (5 % is 0.05). None when it cannot be
// computed (a life of 0 years, or a result that is no finite number).
std::optional<double> monthlyRatePercent(double years, double residualRate);

// The monthly rate as a record stores it: rounded to two decimals (the windows show and pass it so).
double storedMonthlyRate(double years, double residualRate);

// Shares of an amount over parts given in percent, in cents: each part gets its percentage of the
// amount rounded to the cent, the last part what the others leave, so that the shares add up to
// the amount exactly. Percents are taken to four decimals.
QList<qint64> apportionCents(qint64 amountCents, const QList<double> &percents);

// Whether percents add up to exactly 100 (to four decimals).
bool percentsMakeWhole(const QList<double> &percents);

} // namespace AssetArithmetic
