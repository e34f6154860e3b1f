/*
 * Shared formulas for an asset record: a monthly rate from life and residual rate, percentages and
 * shares of cent amounts, life in months, one month's depreciation, card counts and each record's
 * value and funds. Every cent amount goes through percentOfCents, which works in whole numbers
 * with the percent fixed to four decimals; apportionCents, residualCents and
 * monthlyDepreciationCents build on it, so each gives the same cents for the same inputs.
 */
#include "AssetArithmetic.h"

#include "Money.h"
#include "TextUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace AssetArithmetic {

std::optional<double> monthlyRatePercent(double years, double residualRate)
{
    if (years == 0 || !std::isfinite(years) || !std::isfinite(residualRate))
        return std::nullopt;
    // With 5 years and 0.05 the rate is 0.95 / 60 * 100 = 1.58333…; the guard above keeps a zero
    // life out of the divisor.
    const double rate = (1 - residualRate) / (years * 12) * 100;
    if (!std::isfinite(rate))
        return std::nullopt;
    return rate;
}

double storedMonthlyRate(double years, double residualRate)
{
    const std::optional<double> rate = monthlyRatePercent(years, residualRate);
    // When no rate can be computed, the record stores 0 rather than a non-number.
    return rate ? Money::round(*rate) : 0.0;
}

// An empty list gives no shares, and a single part gets the whole amount. For 1000 cents over
// 33.3333, 33.3333 and 33.3334, the first two get 333 each and the last 1000 - 666 = 334.
QList<qint64> apportionCents(qint64 amountCents, const QList<double> &percents)
{
    QList<qint64> shares;
    shares.reserve(percents.size());
    qint64 given = 0;
    for (qsizetype i = 0; i < percents.size(); ++i) {
        if (i + 1 == percents.size()) {
            shares.append(amountCents - given);
            break;
        }
        const qint64 share = percentOfCents(amountCents, percents.at(i));
        shares.append(share);
        given += share;
    }
    return shares;
}

qint64 percentOfCents(qint64 cents, double percent)
{
    // cents x percent (in ten-thousandths) / 1 000 000, halves away from zero, in whole numbers
    // (a list computes this for every row: no floating point, no library call on the way)
    const qint64 units = Money::toFixed(percent, 4);
    constexpr qint64 kMillion = 1000000;
    qint64 product;
    if (!__builtin_mul_overflow(cents, units, &product) &&
        product > -std::numeric_limits<qint64>::max() + kMillion &&
        product < std::numeric_limits<qint64>::max() - kMillion) {
        // The bounds above leave room to add kMillion / 2 and to negate without overflow; rounding
        // the magnitude makes halves go away from zero. Example: 105000 cents at 1.58 gives 1 659
        // 000 000, then (that + 500 000) / 1 000 000 = 1659.
        const qint64 whole = ((product < 0 ? -product : product) + kMillion / 2) / kMillion;
        return product < 0 ? -whole : whole;
    }
    // A product near the limits is computed again in 128 bits.
    const __int128 wide = __int128(cents) * units;
    const __int128 whole = ((wide < 0 ? -wide : wide) + kMillion / 2) / kMillion;
    return qint64(wide < 0 ? -whole : whole);
}

qint64 residualCents(qint64 valueCents, double residualPercent)
{
    return percentOfCents(valueCents, residualPercent);
}

int lifeMonths(double years)
{
    if (!std::isfinite(years) || years <= 0)
        return 0;
    // 2.5 years gives 30 months; 0.04 years gives floor(0.98) = 0.
    return int(std::floor(years * 12 + 0.5));
}

qint64 monthlyDepreciationCents(const DepreciationInput &input)
{
    const int months = lifeMonths(input.lifeYears);
    if (input.valueCents <= 0 || months <= 0 || !(input.monthlyRate > 0))
        return 0;
    const qint64 left =
        input.valueCents - residualCents(input.valueCents, input.residualPercent) - input.accumulatedCents;
    if (left <= 0)
        return 0;
    // From the last month of the life on, the rest is taken whole. Example: 100000 cents with a 5
    // % residual and nothing accumulated leaves 95000, which a 1.58 % month would reduce by 1580
    // each time.
    if (input.monthOfLife >= months)
        return left;
    return qMin(left, percentOfCents(input.valueCents, input.monthlyRate));
}

bool percentsMakeWhole(const QList<double> &percents)
{
    qint64 sum = 0;
    for (double percent : percents)
        sum += Money::toFixed(percent, 4);
    // The percents are summed as fixed four-decimal units, so 100 % is 1 000 000.
    return sum == 1000000;
}

bool isAreaCategory(const QString &category, const QString &areaCategory)
{
    const QString id = TextUtil::delphiTrim(category);
    // Two blank or space-only ids never match.
    return !id.isEmpty() && id == TextUtil::delphiTrim(areaCategory);
}

bool quantityNumbered(double quantity, bool areaCategory)
{
    return areaCategory || (std::isfinite(quantity) && quantity < kMostCardsOfAnAsset + 1);
}

QString unnumberedQuantity(const QString &what, const QString &quantity)
{
    return QStringLiteral("%1[%2]超出了卡片号的编号范围（每种资产最多%3张卡片），")
        .arg(what, quantity)
        .arg(kMostCardsOfAnAsset);
}

int recordsOfQuantity(double quantity, bool areaCategory)
{
    if (areaCategory)
        return 1;
    if (!std::isfinite(quantity) || quantity < 1)
        return 0;
    // Example: 2.9 gives 2, while 10000.7 is capped at 10000.
    return int(std::min(std::floor(quantity), double(kMostCardsOfAnAsset + 1)));
}

RecordAmounts recordAmounts(double quantity, const LinePrice &line, bool areaCategory)
{
    const double units = areaCategory ? quantity : 1;
    RecordAmounts amounts;
    amounts.value = Money::toCents(units * line.price);
    if (!line.split) {
        amounts.other = amounts.value;
        return amounts;
    }
    amounts.fiscal = Money::toCents(units * line.fiscal);
    amounts.science = Money::toCents(units * line.science);
    amounts.other =
        areaCategory ? amounts.value - amounts.fiscal - amounts.science : Money::toCents(line.other);
    return amounts;
}

} // namespace AssetArithmetic
