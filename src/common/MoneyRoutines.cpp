#include "MoneyRoutines.h"

#include "HisPublic.h"
#include "Money.h"

#include <cmath>

namespace {

const QString digitWords = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// The unit of each digit of the amount in fen, from the last digit leftwards.
const QString unitWords = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");
const QChar zero = QChar(u'零');

} // namespace

QString MoneyToChinese(double amount)
{
    const double b = std::fabs(amount);
    if (!(b <= 9999999999999.99)) { // NaN included
        ShowError(QStringLiteral("金额溢出."));
        return QString();
    }
    const qint64 fen = Money::toCents(b);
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
