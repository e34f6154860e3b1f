#include "Money.h"

#include "NumberText.h"
#include "TextUtil.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string_view>

namespace Money {
namespace {

constexpr double kPowers[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Rounds the shortest decimal form of the amount to the decimals given, halves away from zero.
// Requires |amount| times 10^decimals < 9e15.
qint64 roundShortestDecimal(double amount, int decimals)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(amount), std::chars_format::fixed);
    const std::string_view text(buffer, result.ptr - buffer);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    qint64 units = 0;
    for (char c : whole)
        units = units * 10 + (c - '0');
    for (int i = 0; i < decimals; ++i)
        units = units * 10 + (size_t(i) < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > size_t(decimals) && fraction[decimals] >= '5')
        ++units;
    return amount < 0 ? -units : units;
}

} // namespace

Overflow::Overflow() : std::overflow_error("金额超出了可计算的范围（合计溢出）")
{
}

qint64 add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw Overflow();
    return sum;
}

QString limitText()
{
    return QStringLiteral("9,999,999,999.99");
}

bool inRange(double amount)
{
    // beyond the limit by far the rounding to the cent itself would not fit
    return std::isfinite(amount) && std::fabs(amount) < 1e11 && std::abs(toCents(amount)) <= kLimitCents;
}

Typed readTyped(const QString &text, bool negativeAllowed)
{
    const QString typed = TextUtil::delphiTrim(text);
    if (typed.isEmpty())
        return {};
    double value = 0;
    if (!NumberText::tryStrToFloat(typed, &value)) {
        // a number written right that no double holds (1e400) is beyond the limit too
        static const QRegularExpression number(
            QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
        return {number.match(typed).hasMatch() ? Reading::OutOfRange : Reading::NotNumber, 0};
    }
    if (value < 0 && !negativeAllowed)
        return {Reading::Negative, 0};
    if (!inRange(value))
        return {Reading::OutOfRange, 0};
    // Within the limit a double keeps the decimal it was typed as: its shortest form shows whether
    // that had more than two decimals.
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    const std::string_view digits(buffer, written.ptr - buffer);
    const size_t point = digits.find('.');
    if (point != std::string_view::npos && digits.size() - point - 1 > 2)
        return {Reading::Decimals, 0};
    return {Reading::Amount, toCents(value)};
}

Typed readTyping(const QString &text, bool negativeAllowed)
{
    const QString typed = TextUtil::delphiTrim(text);
    static const QRegularExpression beginning(QStringLiteral("^[+-]?\\.?$"));
    if (!typed.isEmpty() && beginning.match(typed).hasMatch())
        return {typed.startsWith(QLatin1Char('-')) && !negativeAllowed ? Reading::Negative : Reading::Blank,
                0};
    return readTyped(text, negativeAllowed);
}

qint64 toFixed(double amount, int decimals)
{
    if (!std::isfinite(amount))
        return 0;
    decimals = qBound(0, decimals, 9);
    const double scaled = amount * kPowers[decimals];
    // 2^63: the first magnitude that no 64-bit whole number holds
    if (std::fabs(scaled) >= 9223372036854775808.0)
        throw Overflow();
    // Far from a half the binary product rounds the same way as the decimal; near one (1.005 is
    // 1.00499999... in binary) the decimal the number reads as decides.
    // The margin grows with the amount, as the product's error does.
    const double fraction = std::fabs(scaled - std::trunc(scaled));
    const double margin = 1e-6 + std::fabs(scaled) * 1e-15;
    if (std::fabs(scaled) >= 9e15 || std::fabs(fraction - 0.5) > margin)
        return std::llround(scaled);
    return roundShortestDecimal(amount, decimals);
}

qint64 toCents(double amount)
{
    return toFixed(amount, 2);
}

qint64 toCents(const QVariant &amount)
{
    if (!amount.isValid() || amount.isNull())
        return 0;
    bool ok = false;
    const double value = amount.typeId() == QMetaType::QString
                             ? TextUtil::delphiTrim(amount.toString()).toDouble(&ok)
                             : amount.toDouble(&ok);
    return ok ? toCents(value) : 0;
}

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

double round(double amount)
{
    return fromCents(toCents(amount));
}

bool same(const QVariant &a, const QVariant &b)
{
    // amounts far beyond the limit (typed, not yet refused) have no cents to compare
    const double x = a.toDouble();
    const double y = b.toDouble();
    if (std::fabs(x) >= 1e15 || std::fabs(y) >= 1e15)
        return x == y;
    return toCents(a) == toCents(b);
}

qint64 sumCents(std::initializer_list<QVariant> amounts)
{
    qint64 sum = 0;
    for (const QVariant &amount : amounts)
        sum = add(sum, toCents(amount));
    return sum;
}

} // namespace Money
