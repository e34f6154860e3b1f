#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <initializer_list>
#include <stdexcept>

// Amounts of money as the hospital keeps them: decimals of two places. Every amount that is
// compared, summed or rounded goes through here, in whole cents, so that 0.1 + 0.2 equals 0.3 and
// a typed 1.005 rounds as it reads (to 1.01), not as its nearest binary float does.
namespace Money {

// The largest amount the system takes, either sign, in cents: 9,999,999,999.99, as a column of
// twelve digits with two decimals keeps it. A double holds every such amount exactly to the cent
// (fifteen significant digits), and the cents of nine million of them still add up in 64 bits: the
// sums of a whole register of amounts at the limit stay exact.
constexpr qint64 kLimitCents = 999'999'999'999;
// The limit as the messages write it: "9,999,999,999.99".
QString limitText();
// Whether an amount is within the limit once rounded to the cent (NaN and infinities are not).
bool inRange(double amount);

// What a typed amount is: a blank, no number, a negative one where none is taken, one with more
// than two decimals, one beyond the limit, or an amount (its cents then exact).
enum class Reading { Blank, NotNumber, Negative, Decimals, OutOfRange, Amount };
struct Typed
{
    Reading reading = Reading::Blank;
    qint64 cents = 0;
};
Typed readTyped(const QString &text, bool negativeAllowed);
// The same reading of a text still being typed: the beginning of an amount (a sign, a point, or
// both, alone) reads as a blank, a minus sign where no negative is taken as a negative.
Typed readTyping(const QString &text, bool negativeAllowed);

// A sum or a conversion whose cents do not fit in 64 bits: an error, never a wrapped number.
class Overflow : public std::overflow_error
{
public:
    Overflow();
};
// The sum of two amounts in cents; raises Overflow.
qint64 add(qint64 a, qint64 b);

// The amount in whole cents: the decimal the number reads as (its shortest written form, as it
// was typed or stored), rounded to the cent with halves away from zero. Raises Overflow when the
// cents do not fit in 64 bits.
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
// The sum of the amounts, in cents; raises Overflow.
qint64 sumCents(std::initializer_list<QVariant> amounts);

} // namespace Money
