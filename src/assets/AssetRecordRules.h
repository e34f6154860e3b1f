#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <utility>

// The value rules of an asset record, as every window that creates or changes one computes them:
// the asset value, the balance of the three funds, the residual value as an amount and as a
// percentage, the monthly rate and amount, the net value; the card numbers of a series of
// records; and the asset kind with the captions of its extra fields. Amounts are read from the
// texts of the fields and computed in cents.
namespace AssetRecordRules {

// --- amounts ---

// Whether a field's text is empty (after the Delphi trim).
bool isBlank(const QString &text);
// A field's amount in cents (an empty or non-numeric text is 0, and so is one beyond the limit of
// amounts, which the checks before a save refuse by name).
qint64 cents(const QString &text);
// The amounts a record window takes (the card change's and the direct creation's, whose controls
// bear the same names: 购入价 edGRJ000, 安装费用 edAZFY00, 附加费用 edFJFY00, 期初折旧 edQCZJ00,
// 净残值 edJCZ000 and the funds edXBJF00, edZCJF00, edQTJF00, which balance one another so that one
// may come out below zero): the first typed text (control name, text) that is no amount the system
// takes, with its message (AmountMessage); an empty message when all are. Other names are passed by.
struct AmountFault
{
    QString field;
    QString message;
};
AmountFault checkAmounts(const QList<std::pair<QString, QString>> &typed);
// The label and sign of one of those amounts by its control name (for its key filter), or null.
struct AmountField
{
    const char *field;
    const char *label;
    bool negativeAllowed;
};
const AmountField *amountField(const QString &field);

// An amount as a plain number text: no thousands separators, no trailing zeros ("550", "500.5").
QString plainNumber(qint64 cents);
// An amount with two decimals ("0.00").
QString fixed2(qint64 cents);
// Whether the text reads exactly as zero in any spelling ("0", "0.00", " 0.0").
bool readsAsZero(const QString &text);

// Asset value = price + installation + additional cost, as a plain number text; "" when any of
// the three is empty or beyond the limit of amounts.
QString assetValue(const QString &price, const QString &installation, const QString &additional);

// The three fund fields.
struct Funds
{
    QString fiscal;  // 财政资金 XBJE00
    QString other;   // 其他资金 ZCJE00, the balancing part
    QString science; // 科教资金 QTJFJE
};
// With an asset value: empty funds become "0" and, when the three differ from the value, the other
// funds become value - fiscal - science (plain number text). Without one: all three are cleared.
Funds balanceFunds(const QString &assetValue, Funds funds);

// The residual value as a percentage of the asset value (0 when the value is 0).
double residualPercent(qint64 residualCents, qint64 valueCents);
// The residual value of a stored percentage, in cents.
qint64 residualCents(double percent, qint64 valueCents);
// The residual rate as a fraction of the value (0 when the value is 0), for the rate routine.
double residualRate(qint64 residualCents, qint64 valueCents);

// The monthly rate as shown (two decimals) and the monthly amount computed from the rate as shown.
struct MonthlyDepreciation
{
    QString rate;
    QString amount;
};
// From a computed rate in percent (none: "0.00" both); the amount is value x shown rate / 100.
MonthlyDepreciation monthlyDepreciation(std::optional<double> ratePercent, qint64 valueCents);
// The monthly rate and amount of a value with the residual value and the life in years as typed.
MonthlyDepreciation monthlyDepreciationOf(qint64 valueCents, const QString &residual, const QString &years);

// Net value = asset value - accumulated depreciation, "0.00".
QString netValue(const QString &assetValue, const QString &accumulated);

// --- card numbers ---

// The number that follows in a series of records: the previous number read as a whole number plus
// one, padded on the left with "0" to the length it had (trimmed); a number that is no whole
// number comes back unchanged.
QString nextInSeries(const QString &previous);

// --- asset kinds ---

// Where the captions are shown: the creation windows and the modification windows differ ("检定
// 时间" and "检定日期" of an instrument, five and six captions of a building).
enum class CaptionSet { Creation, Modification };

struct KindLabels
{
    QString kind;          // 设备, 房屋, 图书, 土地, 车辆
    QStringList captions;  // FJZD00 to FJZD10; an empty caption hides its field
    bool landArea = false; // 占地面积 shown (land)
    bool instrumentBoxes =
        false; // 贵重仪器 and 计量仪器 shown, and the valuable-instrument details (equipment)
};
// The captions of the extra fields for a statistics category name; meteringTicked: 计量仪器 is
// ticked (equipment shows the instrument captions only then).
KindLabels kindLabels(const QString &statisticCategoryName, bool meteringTicked, CaptionSet set);

} // namespace AssetRecordRules
