/*
 * Converts between the stored 8-character dates "YYYYMMDD" and a QDateTime, a Chinese text or a
 * text using the configured date separator. The server's date comes through GetOraDateText and the
 * server's current time through OracleFunctions.
 */
#include "DateRoutines.h"

#include "FormatSettings.h"
#include "HisPublic.h"
#include "NumberText.h"
#include "OracleFunctions.h"
#include "TextUtil.h"

#include <stdexcept>

QDateTime StrToDateYMD(const QString &text)
{
    if (TextUtil::delphiTrim(text).isEmpty())
        return OracleFunctions::serverNow();
    int year = 0;
    int month = 0;
    int day = 0;
    // Each part is cut by position and parsed separately. An impossible date such as "20060230"
    // gives an invalid QDate and so raises.
    const QDate date = NumberText::tryStrToInt(text.mid(0, 4), &year) &&
                               NumberText::tryStrToInt(text.mid(4, 2), &month) &&
                               NumberText::tryStrToInt(text.mid(6, 2), &day)
                           ? QDate(year, month, day)
                           : QDate();
    if (!date.isValid())
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid date").arg(text).toStdString());
    return QDateTime(date, QTime(0, 0));
}

QString DateStrToChinese(const QString &text)
{
    if (TextUtil::delphiTrim(text).isEmpty())
        return QStringLiteral("2000年01月01日");
    // The parts are cut by position with no length check, so a short text gives short or empty
    // parts.
    return text.mid(0, 4) + QStringLiteral("年") + text.mid(4, 2) + QStringLiteral("月") + text.mid(6, 2) +
           QStringLiteral("日");
}

QString FormatDateYMD(const QString &text)
{
    const QString t = TextUtil::delphiTrim(text);
    // The length is checked on the trimmed text, but a text that fails the check comes back
    // untrimmed.
    if (t.size() != 8)
        return text;
    const QChar sep = formatSettings().dateSeparator;
    return t.mid(0, 4) + sep + t.mid(4, 2) + sep + t.mid(6, 2);
}

QString GetServerDateStr()
{
    // The server's date is asked for as YYYYMMDD, then gets the local separator.
    return FormatDateYMD(GetOraDateText(QStringLiteral("YYYYMMDD")));
}
