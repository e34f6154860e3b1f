#include "PasswordRule.h"

#include "TextUtil.h"

bool PasswordRules::IsPasswordChar(QChar c)
{
    return c >= QLatin1Char('!') && c <= QLatin1Char('~') && c != QLatin1Char('"') &&
           c != QLatin1Char('\'') && c != QLatin1Char('\\');
}

QString PasswordRules::RefusedChar(const QString &password)
{
    // By code points, so that a character outside the basic plane is named whole.
    for (const char32_t c : TextUtil::delphiTrim(password).toUcs4())
        if (c > 0xFFFF || !IsPasswordChar(QChar(char16_t(c))))
            return QString::fromUcs4(&c, 1);
    return QString();
}

QString PasswordRules::NewPasswordRefusal(const QString &password)
{
    const QString c = RefusedChar(password);
    if (c.isEmpty())
        return QString();
    const char32_t code = c.toUcs4().value(0);
    // A blank or a character that shows nothing is named, as the user cannot see it.
    QString named;
    if (code == U' ')
        named = QStringLiteral("空格");
    else if (QChar::isPrint(code) && !QChar::isSpace(code))
        named = QStringLiteral("“") + c + QStringLiteral("”");
    else
        named = QStringLiteral("字符U+") +
                QString::number(uint(code), 16).rightJustified(4, QLatin1Char('0')).toUpper();
    return QStringLiteral("新密码不能含有") + named + QStringLiteral("，修改失败！");
}
