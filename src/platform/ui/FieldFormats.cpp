/*
 * Turns raw field values into the text a grid cell shows, by classing fields by name pattern
 * (date, time, amount) and columns by their heading (free text). cellText is the entry point: it
 * tries the pick list, emptiness, date values, the number format, the edit mask and the stored
 * date form in that order, and the first that applies gives the text. numberFormat falls back to
 * amountFormat, which reads the currency decimals from the format settings on every call, so a
 * change of settings shows on the next redraw.
 */
#include "FieldFormats.h"

#include "DisplayFormat.h"
#include "FormatSettings.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "TextUtil.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

namespace FieldFormats {

namespace {

// Money fields of the register whose names do not say 金额 (JE).
const QSet<QString> &otherAmountFields()
{
    // Built once on first use. Callers look names up upper-cased, so every entry must be written
    // in upper case to match.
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

// A date as the windows show it: the short date, and the time only when it has one.
QString dateTimeText(const QDateTime &dt)
{
    // A null or unparsed date shows as an empty cell rather than a placeholder.
    if (!dt.isValid())
        return QString();
    const QString date = dateToStr(dt.date());
    // Exactly midnight counts as "no time", so a value stamped at 00:00 shows as a bare date.
    return dt.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + timeToStr(dt.time());
}

bool isEmptyValue(const QVariant &v)
{
    // A text of spaces is not empty here; only a zero-length string, null or invalid variant is.
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

bool isFreeText(const GridColumn &column)
{
    static const QStringList words = {QStringLiteral("备注"), QStringLiteral("摘要"), QStringLiteral("说明"),
                                      QStringLiteral("原因"), QStringLiteral("情况"), QStringLiteral("描述"),
                                      QStringLiteral("内容"), QStringLiteral("意见"), QStringLiteral("地址"),
                                      QStringLiteral("用途"), QStringLiteral("事由")};
    // Only the part after the bar is searched, so the group heading of a two-level title never
    // makes a column free text.
    const QString heading = titleLevels(column.caption()).leaf;
    for (const QString &word : words)
        if (heading.contains(word))
            return true;
    return false;
}

bool isDateField(const QString &fieldName)
{
    // Matches the two letters anywhere in the name and in any case.
    return fieldName.contains(QLatin1String("RQ"), Qt::CaseInsensitive);
}

bool isTimeField(const QString &fieldName)
{
    // SJ must be followed only by zeros up to the end: "KSSJ00" and "KSSJ" match, "SJBH00" does
    // not.
    static const QRegularExpression time(QStringLiteral("SJ0*$"), QRegularExpression::CaseInsensitiveOption);
    return time.match(fieldName).hasMatch();
}

bool isAmountField(const QString &fieldName)
{
    // A name may match in two ways: by holding JE anywhere, or by being one of the listed names,
    // compared in upper case.
    return fieldName.contains(QLatin1String("JE"), Qt::CaseInsensitive) ||
           otherAmountFields().contains(fieldName.toUpper());
}

QString amountFormat()
{
    const int decimals = formatSettings().currencyDecimals;
    // Decimals 2 give "0.00"; zero or a negative setting gives "0", with no decimal point.
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
}

QString storedDateText(const QString &text)
{
    // Only an eight-digit text is reformatted. Eight digits that are not a real yyyyMMdd day, such
    // as month 13, come back unchanged.
    if (text.size() != 8)
        return text;
    for (const QChar c : text)
        if (!c.isDigit())
            return text;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return date.isValid() ? dateToStr(date) : text;
}

bool isDateValue(const QVariant &value)
{
    // Text values count only in the form OracleFunctions::isDateText recognises, so a date kept as
    // plain "YYYYMMDD" digits is not a date value here.
    return value.typeId() == QMetaType::QDateTime ||
           (value.typeId() == QMetaType::QString && OracleFunctions::isDateText(value.toString()));
}

QDateTime dateValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    // Anything that is not a QDateTime goes through the text parser, which may give an invalid
    // QDateTime.
    return OracleFunctions::dateFromText(value.toString());
}

QString numberFormat(const GridColumn &column)
{
    // A column's own format wins even for an amount field.
    if (!column.displayFormat.isEmpty())
        return column.displayFormat;
    return isAmountField(column.fieldName) ? amountFormat() : QString();
}

QString cellText(const GridColumn &column, FieldKind kind, const QVariant &value)
{
    const QString raw = Field::valueText(value);
    // Both lists are needed. The lookup uses the raw text and runs before the empty check, so an
    // empty value that keyList holds still shows its pick text.
    if (!column.keyList.isEmpty() && !column.pickList.isEmpty()) {
        const int i = column.keyList.indexOf(raw);
        if (i >= 0)
            return column.pickList.value(i);
    }
    if (isEmptyValue(value))
        return QString();
    if (kind == FieldKind::DateTime && isDateValue(value))
        return dateTimeText(dateValue(value));
    // The display formats are number formats: a value typed into a line is text until the
    // document is read again, and shows in the column's format as soon as it reads as a number.
    const QString format = numberFormat(column);
    // String columns are included so that a typed figure, still text, shows formatted once it
    // parses.
    if (!format.isEmpty() && (isNumberKind(kind) || kind == FieldKind::String)) {
        bool ok = false;
        // A blank or non-numeric text fails to parse and falls through to the mask and date steps.
        const double d = TextUtil::delphiTrim(raw).toDouble(&ok);
        if (ok)
            return DisplayFormat::formatFloat(format, d);
    }
    // Reached only when no number format applied, so a mask never reshapes a formatted number.
    if (!column.editMask.isEmpty())
        return DisplayFormat::formatMaskText(column.editMask, raw);
    // Only columns without a display format of their own get the stored date form.
    if (column.displayFormat.isEmpty() && isDateField(column.fieldName))
        return storedDateText(raw); // kept as "YYYYMMDD", shown in the date format
    return raw;
}

} // namespace FieldFormats
