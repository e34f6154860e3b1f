#pragma once

#include <QList>
#include <QString>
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

// A percentage of an amount in cents, rounded to the cent with halves away from zero; the percent
// is taken to four decimals (1050.00 at 1.58 % is 16.59).
qint64 percentOfCents(qint64 cents, double percent);

// The residual value of an asset: its value times the residual rate JCZL00 (percent), in cents.
qint64 residualCents(qint64 valueCents, double residualPercent);

// What one record's depreciation of a month reads.
struct DepreciationInput
{
    qint64 valueCents = 0;       // YZ0000
    double monthlyRate = 0;      // YZJL00, percent of the value per month
    double residualPercent = 0;  // JCZL00, percent of the value
    double lifeYears = 0;        // SYNX00
    qint64 accumulatedCents = 0; // LJZJ00 before the month
    int monthOfLife = 1;         // 1 for the first month the record is depreciated in
};

// The one depreciation rule of the register: the month's amount in cents. It is the value times
// the monthly rate, but never more than what is left of the depreciable amount (value less
// residual); the last month of the life (life in years x 12, counted from the first depreciated
// month) and every month after it take exactly what is left, since a rate kept to two decimals
// does not write the amount off exactly. A value, life or rate of 0 (or less) gives 0, as does a
// record already written off.
qint64 monthlyDepreciationCents(const DepreciationInput &input);

// The months of a life of so many years (a fraction of a year counts to the nearest month).
int lifeMonths(double years);

// The area category (SBLBID equal to the system parameter SB_SlExperSBLB, "1" by default): an
// asset of it is measured by its area, not counted in units. Whatever its area, it is one record
// of the register: quantity SL0000 1, the whole value (the area times the price of a unit of area)
// as its price and value, and the area kept in the extra field FJZD01 (建筑面积 of a building).
// Direct creation and the posting of a receipt make such records alike, so that every reader of a
// record (issues, returns, transfers, scrapping, depreciation, ledgers, stocktakes) takes it as one
// asset worth its value.
bool isAreaCategory(const QString &category, const QString &areaCategory);

// The most records of one asset name the register can number: a card number is the name's code
// and a serial of four digits (SP_SB_GetKPH000).
constexpr int kMostCardsOfAnAsset = 9999;

// Whether the register can number the records of a quantity: a quantity of the area category makes
// one record whatever its area; a quantity of units at most kMostCardsOfAnAsset of them.
bool quantityNumbered(double quantity, bool areaCategory);

// Why a quantity is refused that the register cannot number, beginning with the field's words:
// "数量[10000]超出了卡片号的编号范围（每种资产最多9999张卡片），".
QString unnumberedQuantity(const QString &what, const QString &quantity);

// The records a quantity makes: one for the area category, else one per unit (the quantity's
// whole units; none for a quantity of 0 or less). A quantity beyond what the register can number
// (quantityNumbered) gives one record more than it numbers, never a count wrapped round: refuse it
// before.
int recordsOfQuantity(double quantity, bool areaCategory);

// What one record made from a receipt line carries, in cents: its value and the value's funds
// (财政资金, 科教项目, 其他资金). `price` and the funds are per unit of the line; funds not given
// (no price split) leave the whole value to other funds. A record of units takes the price and its
// funds; the one record of an area line takes the whole line: the area times the price (the line's
// amount), the area times each of the first two funds, each rounded to the cent, and other funds
// what those leave.
struct RecordAmounts
{
    qint64 value = 0;
    qint64 fiscal = 0;
    qint64 science = 0;
    qint64 other = 0;
};
struct LinePrice
{
    double price = 0;
    bool split = false; // the line gives its price's funds
    double fiscal = 0;
    double science = 0;
    double other = 0;
};
RecordAmounts recordAmounts(double quantity, const LinePrice &line, bool areaCategory);

} // namespace AssetArithmetic
