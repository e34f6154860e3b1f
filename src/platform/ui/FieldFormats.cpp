#include "FieldFormats.h"

#include "FormatSettings.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

namespace FieldFormats {

namespace {

// Money fields of the register whose names do not say 金额 (JE).
const QSet<QString> &otherAmountFields()
{
    static const QSet<QString> fields = {
        QStringLiteral("DJ0000"), QStringLiteral("CKDJ00"), QStringLiteral("SBDJ00"), // 单价
        QStringLiteral("YZ0000"), QStringLiteral("YYZ000"), QStringLiteral("XYZ000"), // 原值
        QStringLiteral("TQYZ00"), QStringLiteral("JZ0000"),                           // 净值
        QStringLiteral("LJZJ00"), QStringLiteral("YLJZJ0"), QStringLiteral("BQZJ00"), // 折旧
        QStringLiteral("QCZJ00"), QStringLiteral("BFHYE0"),                           // 余额
        QStringLiteral("DJCZZJ"), QStringLiteral("DJKJXM"), QStringLiteral("DJQTZJ"), // 资金
        QStringLiteral("FTCZZJ"), QStringLiteral("FTKJXM"), QStringLiteral("FTQTZJ"),
        QStringLiteral("LJCZZJ"), QStringLiteral("LJKJXM"), QStringLiteral("LJQTZJ"),
        QStringLiteral("AZFY00"), QStringLiteral("FJFY00"), // 费用
    };
    return fields;
}

} // namespace

bool isDateField(const QString &fieldName)
{
    return fieldName.contains(QLatin1String("RQ"), Qt::CaseInsensitive);
}

bool isTimeField(const QString &fieldName)
{
    static const QRegularExpression time(QStringLiteral("SJ0*$"), QRegularExpression::CaseInsensitiveOption);
    return time.match(fieldName).hasMatch();
}

bool isAmountField(const QString &fieldName)
{
    return fieldName.contains(QLatin1String("JE"), Qt::CaseInsensitive) ||
           otherAmountFields().contains(fieldName.toUpper());
}

QString amountFormat()
{
    const int decimals = formatSettings().currencyDecimals;
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
}

QString storedDateText(const QString &text)
{
    if (text.size() != 8)
        return text;
    for (const QChar c : text)
        if (!c.isDigit())
            return text;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return date.isValid() ? dateToStr(date) : text;
}

} // namespace FieldFormats
