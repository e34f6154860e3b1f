#include "MoneyRoutines.h"

#include "HisPublic.h"

#include <charconv>
#include <cmath>

namespace {

const QString digitWords = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// The unit of each digit of the amount in fen, from the last digit leftwards.
const QString unitWords = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");
const QChar zero = QChar(u'零');

// The amount in fen, rounded half away from zero on the amount's shortest decimal form, so that
// an amount typed as 1.005 is not taken for 1.00499999... Requires 0 <= amount < 1e14.
qint64 toFen(double amount)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    const std::string_view text(buffer, result.ptr - buffer);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    qint64 fen = 0;
    for (char c : whole)
        fen = fen * 10 + (c - '0');
    for (size_t i = 0; i < 2; ++i)
        fen = fen * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 2 && fraction[2] >= '5')
        ++fen;
    return fen;
}

} // namespace

QString MoneyToChinese(double amount)
{
    const double b = std::fabs(amount);
    if (!(b <= 9999999999999.99)) { // NaN included
        ShowError(QStringLiteral("金额溢出."));
        return QString();
    }
    const qint64 fen = toFen(b);
    // An amount that rounds to no fen at all reads as zero, not as a bare "整".
    if (fen == 0)
        return QStringLiteral("零元");

    const QString digits = QString::number(fen);
    const qsizetype n = digits.size();
    QString r;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digits.at(i).digitValue();
        const QChar unit = unitWords.at(n - 1 - i);
        if (d != 0) {
            r += digitWords.at(d);
            r += unit;
        } else if (unit == u'亿' || unit == u'万' || unit == u'元') {
            if (r.endsWith(zero))
                r.chop(1);
            if (r.endsWith(u'亿') && unit != u'元') {
                r += zero;
            } else {
                r += unit;
                r += zero;
            }
        } else if (unit == u'分') {
            if (r.endsWith(zero))
                r.chop(1);
            r += u'整';
        } else if (!r.endsWith(zero)) {
            r += zero;
        }
    }
    if (amount < 0)
        r.prepend(u'负');
    return r;
}
