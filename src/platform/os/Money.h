#pragma once

#include <QVariant>
#include <QtGlobal>

#include <initializer_list>

// Amounts of money as the hospital keeps them: decimals of two places. Every amount that is
// compared, summed or rounded goes through here, in whole cents, so that 0.1 + 0.2 equals 0.3 and
// a typed 1.005 rounds as it reads (to 1.01), not as its nearest binary float does.
namespace Money {

// The amount in whole cents: the decimal the number reads as (its shortest written form, as it
// was typed or stored), rounded to the cent with halves away from zero.
qint64 toCents(double amount);
// A number, or a text that reads as one; NULL, an empty text or a text that is no number is 0.
qint64 toCents(const QVariant &amount);
// The same rounding to any number of decimals (0 to 9), as a whole number of those units: the
// printed totals keep four decimals.
qint64 toFixed(double amount, int decimals);

double fromCents(qint64 cents);
// The amount rounded to the cent (a line's quantity times its price).
double round(double amount);

// Whether two amounts are equal to the cent.
bool same(const QVariant &a, const QVariant &b);
// The sum of the amounts, in cents.
qint64 sumCents(std::initializer_list<QVariant> amounts);

} // namespace Money
