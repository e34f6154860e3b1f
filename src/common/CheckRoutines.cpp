/*
 * Checks that typed values and whole lists are fit to save. The two text forms of AmountMessage
 * only read the text through Money (readTyped for a finished entry, readTyping for one still being
 * typed) and pass the Reading to the third form, which alone words the message. CheckNumeric and
 * CheckDuplicateDAH show their own message box, while FindDuplicateStr and the amount messages
 * only report back. CheckDuplicateDAH also moves the query's current row.
 */
#include "CheckRoutines.h"

#include "MessageDialogs.h"
#include "Money.h"
#include "NumberText.h"
#include "Query.h"
#include "TextUtil.h"

QString GetAssetKind(const QString &className)
{
    if (TextUtil::delphiTrim(className).isEmpty())
        return QStringLiteral("设备");
    // The kinds are tried in this order, so a name holding both "房屋" and "图书" counts as "房屋".
    for (const QString &kind : {QStringLiteral("房屋"), QStringLiteral("图书"), QStringLiteral("土地")}) {
        if (className.contains(kind))
            return kind;
    }
    // "交通工具" gives "车辆", but "交通设备" falls through to "设备" because it names equipment.
    if (!className.contains(QStringLiteral("设备")) && className.contains(QStringLiteral("交通")))
        return QStringLiteral("车辆");
    return QStringLiteral("设备");
}

QString AmountMessage(const QString &label, const QString &text, bool negativeAllowed)
{
    return AmountMessage(label, Money::readTyped(text, negativeAllowed).reading);
}

QString TypingAmountMessage(const QString &label, const QString &text, bool negativeAllowed)
{
    return AmountMessage(label, Money::readTyping(text, negativeAllowed).reading);
}

QString AmountMessage(const QString &label, Money::Reading reading)
{
    // Blank and Amount give an empty message. OutOfRange leaves the switch so that the last return
    // can add the limit text.
    switch (reading) {
    case Money::Reading::Blank:
    case Money::Reading::Amount:
        return QString();
    case Money::Reading::NotNumber:
        return QStringLiteral("%1必须是数值，请重新输入！").arg(label);
    case Money::Reading::Negative:
        return QStringLiteral("%1不能小于零，请重新输入！").arg(label);
    case Money::Reading::Decimals:
        return QStringLiteral("%1最多只能有两位小数，请重新输入！").arg(label);
    case Money::Reading::OutOfRange:
        break;
    }
    return QStringLiteral("%1超出范围：金额的绝对值不能大于%2，请重新输入！").arg(label, Money::limitText());
}

bool CheckNumeric(const QString &text)
{
    QString t = TextUtil::delphiTrim(text);
    // A blank text is read as 0, so it passes without a warning.
    if (t.isEmpty())
        t = QStringLiteral("0");
    double value = 0;
    if (NumberText::tryStrToFloat(t, &value))
        return true;
    MessageDialogs::Message m;
    m.caption = QStringLiteral("警告");
    m.text = QStringLiteral("非法数据，请输入数值型数据！");
    m.icon = QMessageBox::Question;
    m.buttons = QMessageBox::Ok;
    MessageDialogs::ask(m);
    return false;
}

int SafeStrToInt(const QString &text)
{
    int value = 0;
    // The parsed value is used only when parsing succeeded, so "abc", "" and "0" all give 0.
    return NumberText::tryStrToInt(TextUtil::delphiTrim(text), &value) ? value : 0;
}

bool CheckDuplicateDAH(Query &query)
{
    const int column = query.fieldIndex(QStringLiteral("DAH000"));
    if (column < 0)
        query.FieldByName(QStringLiteral("DAH000")); // raises the missing-field error
    QStringList numbers;
    // Values are compared as their texts, one per row, in row order.
    for (int row = 0; row < query.RecordCount(); ++row)
        numbers += Field::valueText(query.value(row, column));
    for (int i = 0; i < numbers.size(); ++i) {
        // This finds the first value that occurs again later and the first later row holding it.
        // For DAH000 values A, B, A, B, it gives i = 0 and later = 2.
        const int later = numbers.indexOf(numbers.at(i), i + 1);
        if (later < 0)
            continue;
        // The later duplicate becomes the current row before the warning, so the user sees which
        // row repeats.
        query.MoveTo(later);
        MessageDialogs::Message m;
        m.caption = QStringLiteral("警告");
        m.text = QStringLiteral("记录不能重复!");
        m.icon = QMessageBox::Warning;
        m.buttons = QMessageBox::Ok;
        MessageDialogs::ask(m);
        return true;
    }
    return false;
}

bool FindDuplicateStr(const QStringList &texts, QString *repeated)
{
    for (int i = 0; i < texts.size(); ++i) {
        // The comparison is exact and case-sensitive. For ["a", "b", "a"], *repeated becomes "a"
        // and the result is false. When all texts differ, *repeated is left untouched.
        if (texts.indexOf(texts.at(i), i + 1) >= 0) {
            *repeated = texts.at(i);
            return false;
        }
    }
    return true;
}
