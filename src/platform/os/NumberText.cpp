/*
 * Reads whole and decimal numbers from text: each function trims with TextUtil::delphiTrim, checks
 * the shape with a regular expression, then converts with the C locale, so the decimal point never
 * follows the user's settings.
 */
#include "NumberText.h"

#include "TextUtil.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace NumberText {

bool tryStrToInt64(const QString &text, qint64 *value)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = TextUtil::delphiTrim(text);
    if (!pattern.match(t).hasMatch())
        return false;
    bool ok = false;
    // The pattern has already refused blanks and signs out of place, so only a value beyond 64
    // bits fails here, e.g. "9223372036854775808".
    const qint64 v = QLocale::c().toLongLong(t, &ok); // false on overflow
    if (!ok)
        return false;
    *value = v;
    return true;
}

bool tryStrToInt(const QString &text, int *value)
{
    qint64 v = 0;
    if (!tryStrToInt64(text, &v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return false;
    *value = int(v);
    return true;
}

bool tryStrToFloat(const QString &text, double *value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = TextUtil::delphiTrim(text);
    if (!pattern.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // An infinite result, as "1e400" would give, counts as a failure, so a stored value is always
    // finite.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

} // namespace NumberText
