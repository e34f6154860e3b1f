/*
 * Turns the texts of an asset record's fields into figures and back. Amounts are read into whole
 * cents, added and subtracted as integers, and written out again either as plain numbers or with
 * two decimals. The figures built this way are the asset value, the balanced funds, the residual
 * value as an amount or a percentage, the monthly rate and amount, and the net value. Typed
 * amounts are checked against a fixed table of known controls. The file also works out the next
 * card number of a series and the extra-field captions of each asset kind.
 */
#include "AssetRecordRules.h"

#include "AssetNumbers.h"
#include "CheckRoutines.h"
#include "Money.h"
#include "TextUtil.h"

#include <QVariant>

#include <cmath>

namespace AssetRecordRules {

bool isBlank(const QString &text)
{
    return TextUtil::delphiTrim(text).isEmpty();
}

qint64 cents(const QString &text)
{
    // A typed amount beyond the limit counts for nothing in the figures the window works out as
    // it is typed, as one that is no number does; the check before the save names the field.
    const Money::Typed typed = Money::readTyped(text, true);
    return typed.reading == Money::Reading::OutOfRange ? 0
                                                       : Money::toCents(QVariant(TextUtil::delphiTrim(text)));
}

// Linear search of a static table, so the pointer it returns stays valid for the whole run. Only
// the three fund controls allow a negative amount.
const AmountField *amountField(const QString &field)
{
    static const AmountField amounts[] = {{"edGRJ000", "购入价", false},   {"edAZFY00", "安装费用", false},
                                          {"edFJFY00", "附加费用", false}, {"edQCZJ00", "期初折旧", false},
                                          {"edJCZ000", "净残值", false},   {"edXBJF00", "财政资金", true},
                                          {"edZCJF00", "其他资金", true},  {"edQTJF00", "科教资金", true}};
    for (const AmountField &amount : amounts)
        if (field == QLatin1String(amount.field))
            return &amount;
    return nullptr;
}

// Checks the pairs in the caller's order and returns the first control in the table whose
// AmountMessage is not empty. Controls missing from the table are skipped. An empty AmountFault
// means every known amount passed.
AmountFault checkAmounts(const QList<std::pair<QString, QString>> &typed)
{
    for (const auto &[field, text] : typed)
        if (const AmountField *amount = amountField(field))
            if (const QString message =
                    AmountMessage(QString::fromUtf8(amount->label), text, amount->negativeAllowed);
                !message.isEmpty())
                return {field, message};
    return {};
}

// Built from fixed2 by dropping trailing zeros and then a bare point. For example, 55000 cents
// becomes "550.00", then "550." and finally "550"; 50050 cents becomes "500.50" and then "500.5".
QString plainNumber(qint64 cents)
{
    QString text = fixed2(cents);
    // The point check stops the loop at the decimal point, so zeros in the integer part, such as
    // those of "100.", are kept.
    while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The sign is written separately from the magnitude so that amounts below one unit keep it. For
// example, -5 gives "-0.05" and -12345 gives "-123.45".
QString fixed2(qint64 cents)
{
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Text that does not parse as a double gives false, not zero.
bool readsAsZero(const QString &text)
{
    bool ok = false;
    const double value = TextUtil::delphiTrim(text).toDouble(&ok);
    return ok && value == 0;
}

// For example, "500", "30" and "20.5" give 50000 + 3000 + 2050 = 55050 cents, which is written
// "550.5".
QString assetValue(const QString &price, const QString &installation, const QString &additional)
{
    if (isBlank(price) || isBlank(installation) || isBlank(additional))
        return QString();
    // nor is there a value while one of them lies beyond the limit of amounts
    for (const QString *part : {&price, &installation, &additional})
        if (Money::readTyped(*part, true).reading == Money::Reading::OutOfRange)
            return QString();
    return plainNumber(cents(price) + cents(installation) + cents(additional));
}

// For example, with value "1000", fiscal "600", other blank (taken as "0") and science "100", the
// three sum to 700, not 1000. The other funds then become 1000 - 600 - 100 = "300". When fiscal
// and science together exceed the value, the other funds come out negative.
Funds balanceFunds(const QString &value, Funds funds)
{
    if (isBlank(value))
        return Funds{};
    for (QString *field : {&funds.fiscal, &funds.other, &funds.science})
        if (isBlank(*field))
            *field = QStringLiteral("0");
    const qint64 total = cents(value);
    if (cents(funds.fiscal) + cents(funds.other) + cents(funds.science) != total)
        funds.other = plainNumber(total - cents(funds.fiscal) - cents(funds.science));
    return funds;
}

// For example, a residual of 5000 cents on a value of 100000 cents gives 5.
double residualPercent(qint64 residual, qint64 value)
{
    return value == 0 ? 0.0 : double(residual) / double(value) * 100;
}

qint64 residualCents(double percent, qint64 value)
{
    return Money::toCents(percent * Money::fromCents(value) / 100);
}

double residualRate(qint64 residual, qint64 value)
{
    return value == 0 ? 0.0 : double(residual) / double(value);
}

// The rate is first turned into hundredths, so the amount is worked from the rate as displayed.
// For example, 1.5 percent on 120000 cents gives 150 hundredths and 120000 × 150 / 10000 = 1800
// cents, shown as "1.50" and "18.00".
MonthlyDepreciation monthlyDepreciation(std::optional<double> ratePercent, qint64 valueCents)
{
    if (!ratePercent)
        return {QStringLiteral("0.00"), QStringLiteral("0.00")};
    const qint64 rateHundredths = Money::toCents(*ratePercent);
    // value x rate / 100, with the rate as shown (in hundredths of a percent): cents x hundredths / 10000
    const long double exact = (long double)valueCents * (long double)rateHundredths / 10000.0L;
    // Rounds half away from zero: an exact 12.5 becomes 13 and -12.5 becomes -13.
    const qint64 amount = qint64(exact < 0 ? -std::floor(-exact + 0.5L) : std::floor(exact + 0.5L));
    return {fixed2(rateHundredths), fixed2(amount)};
}

// The residual is passed as a fraction of the value, and the years are parsed as a double
// (unparseable text gives 0). The rate always reaches monthlyDepreciation as a value, so its
// "0.00" branch is never taken from here.
MonthlyDepreciation monthlyDepreciationOf(qint64 valueCents, const QString &residual, const QString &years)
{
    const double rate = GetMonthDepreciationRate(residualRate(cents(residual), valueCents),
                                                 TextUtil::delphiTrim(years).toDouble());
    return monthlyDepreciation(rate, valueCents);
}

// Blank or unreadable texts count as 0 on either side.
QString netValue(const QString &value, const QString &accumulated)
{
    return fixed2(cents(value) - cents(accumulated));
}

// Blank input, or any character that is not an ASCII digit, returns the input exactly as given,
// untrimmed. Otherwise the trimmed digits are incremented as text, so leading zeros stay. For
// example, "0099" becomes "0100".
QString nextInSeries(const QString &previous)
{
    const QString number = TextUtil::delphiTrim(previous);
    if (number.isEmpty())
        return previous;
    // isDigit also accepts non-ASCII digits, and the code-point test keeps only '0' to '9'.
    for (const QChar c : number)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return previous;
    // Digit strings of any length: add one from the right.
    QString next = number;
    qsizetype i = next.size() - 1;
    for (; i >= 0; --i) {
        if (next.at(i) != QLatin1Char('9')) {
            next[i] = QChar(next.at(i).unicode() + 1);
            break;
        }
        next[i] = QLatin1Char('0');
    }
    // Every digit carried over, as in "999", so a '1' is put in front, giving "1000".
    if (i < 0)
        next.prepend(QLatin1Char('1'));
    // The number read as a number loses its leading zeros; padded back to the former length.
    while (next.size() > number.size() && next.startsWith(QLatin1Char('0')))
        next.remove(0, 1);
    return next;
}

// GetAssetKind maps the category name to a kind, and the kind chooses the captions. Only land sets
// landArea and only equipment sets instrumentBoxes. Any other kind, or equipment without metering
// ticked, gets eleven empty captions.
KindLabels kindLabels(const QString &statisticCategoryName, bool meteringTicked, CaptionSet set)
{
    KindLabels labels;
    labels.kind = GetAssetKind(statisticCategoryName);
    QStringList captions;
    if (labels.kind == QStringLiteral("土地")) {
        captions = {QStringLiteral("土地证号"), QStringLiteral("共有分摊"), QStringLiteral("取得方式"),
                    QStringLiteral("产权人"),   QStringLiteral("地址"),     QStringLiteral("容积率"),
                    QStringLiteral("建筑密度")};
        labels.landArea = true;
    } else if (labels.kind == QStringLiteral("设备")) {
        labels.instrumentBoxes = true;
        if (meteringTicked)
            captions = {QStringLiteral("位置号"),
                        QStringLiteral("项种号"),
                        QStringLiteral("检定证书"),
                        QStringLiteral("精度等级"),
                        set == CaptionSet::Creation ? QStringLiteral("检定时间") : QStringLiteral("检定日期"),
                        QStringLiteral("检定周期"),
                        QStringLiteral("是否强检")};
    } else if (labels.kind == QStringLiteral("车辆")) {
        captions = {QStringLiteral("车辆类型"), QStringLiteral("牌照号码"), QStringLiteral("发动机号"),
                    QStringLiteral("排气量"),   QStringLiteral("底盘号码"), QStringLiteral("驾驶员"),
                    QStringLiteral("车身颜色")};
    } else if (labels.kind == QStringLiteral("图书")) {
        captions = {QStringLiteral("著者"), QStringLiteral("页数"), QStringLiteral("出版者"),
                    QStringLiteral("版本")};
    } else if (labels.kind == QStringLiteral("房屋")) {
        if (set == CaptionSet::Creation)
            captions = {QStringLiteral("房产证号"), QStringLiteral("建筑面积"), QStringLiteral("出租面积"),
                        QStringLiteral("坐落地址"), QStringLiteral("房屋结构")};
        else
            captions = {QStringLiteral("房产证号"), QStringLiteral("建筑面积"), QStringLiteral("使用面积"),
                        QStringLiteral("出租面积"), QStringLiteral("坐落地址"), QStringLiteral("房屋结构")};
    }
    // Padded to exactly eleven entries, one for each of FJZD00 to FJZD10, so every extra field
    // gets a caption; an empty one hides its field.
    while (captions.size() < 11)
        captions.append(QString());
    labels.captions = captions;
    return labels;
}

} // namespace AssetRecordRules
