/*
 * Turns dates and times into text with the process-wide FormatSettings, and reads dates back.
 * formatDateTime walks the format from left to right: it copies quoted text and other characters,
 * replaces '/' and ':' with the set separators, and turns each run of a pattern letter into a
 * zero-padded field. tryStrToDate splits the text on the date separator and orders the three
 * numbers by where y, m and d first appear in the short date format.
 */
#include "FormatSettings.h"

#include "TextUtil.h"

#include <stdexcept>

FormatSettings &formatSettings()
{
    static FormatSettings settings;
    return settings;
}

namespace {

QString number(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString formatDateTime(const QString &format, const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const FormatSettings &fs = formatSettings();
    QString out;
    QChar lastLetter; // an "m" right after an hour is a minute
    int i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        // A quote runs to the next quote of the same kind; without one, the rest of the format is
        // copied as text.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int close = format.indexOf(c, i + 1);
            const int end = close < 0 ? format.size() : close;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += fs.dateSeparator;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += fs.timeSeparator;
            ++i;
            continue;
        }
        QChar letter = c.toLower();
        if (letter < QLatin1Char('a') || letter > QLatin1Char('z')) {
            out += c;
            ++i;
            continue;
        }
        int count = 1;
        // A run of one letter in either case is a single field, so "MMM" is one month field of
        // width 2.
        while (i + count < format.size() && format[i + count].toLower() == letter)
            ++count;
        i += count;
        if (letter == QLatin1Char('m') && lastLetter == QLatin1Char('h'))
            letter = QLatin1Char('n');
        lastLetter = letter;
        const int width = count >= 2 ? 2 : 1;
        switch (letter.unicode()) {
        case 'y':
            // One or two letters give the last two digits of the year; three or more give the full
            // year padded to four digits.
            out += count <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
            break;
        case 'm':
            out += number(date.month(), width);
            break;
        case 'd':
            out += number(date.day(), width);
            break;
        case 'h':
            out += number(time.hour(), width);
            break;
        case 'n':
            out += number(time.minute(), width);
            break;
        case 's':
            out += number(time.second(), width);
            break;
        case 'z':
            // Three or more 'z' pad the milliseconds to three digits; one or two add no padding.
            out += number(time.msec(), count >= 3 ? 3 : 1);
            break;
        default:
            // Letters with no meaning here are copied as written.
            out += format.mid(i - count, count);
            break;
        }
    }
    return out;
}

QString dateToStr(const QDate &date)
{
    return formatDateTime(formatSettings().shortDateFormat, QDateTime(date, QTime(0, 0)));
}

QString timeToStr(const QTime &time)
{
    return formatDateTime(formatSettings().longTimeFormat, QDateTime(QDate(2000, 1, 1), time));
}

bool tryStrToDate(const QString &text, QDate *date)
{
    const FormatSettings &fs = formatSettings();
    const QStringList parts = TextUtil::delphiTrim(text).split(fs.dateSeparator);
    if (parts.size() != 3)
        return false;
    int numbers[3];
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        const QString part = TextUtil::delphiTrim(parts[k]);
        // Each part must be one to four ASCII digits, so a sign, an inner space or a non-ASCII
        // digit fails.
        if (part.isEmpty() || part.size() > 4)
            return false;
        for (const QChar ch : part)
            if (!ch.isDigit() || ch.unicode() > 127)
                return false;
        numbers[k] = part.toInt(&ok);
        if (!ok)
            return false;
    }
    // The order of year, month and day is the one of the short date format.
    const QString order = fs.shortDateFormat.toLower();
    const int posY = order.indexOf(QLatin1Char('y'));
    const int posM = order.indexOf(QLatin1Char('m'));
    const int posD = order.indexOf(QLatin1Char('d'));
    int y = 0, m = 0, d = 0;
    // Only year-month-day and month-day-year are told apart; every other order, such as
    // "dd/mm/yyyy", is read as day, month, year.
    if (posY < posM && posM < posD) {
        y = numbers[0], m = numbers[1], d = numbers[2];
    } else if (posM < posD && posD < posY) {
        m = numbers[0], d = numbers[1], y = numbers[2];
    } else {
        d = numbers[0], m = numbers[1], y = numbers[2];
    }
    const QString yearText = posY < posM ? parts[0] : parts[2];
    // A year written with one or two digits gets the current year, rounded down to hundreds, added
    // to it.
    if (TextUtil::delphiTrim(yearText).size() <= 2)
        y += QDate::currentDate().year() / 100 * 100;
    const QDate result(y, m, d);
    // QDate rejects impossible values, such as month 13 or day 31 of a 30-day month.
    if (!result.isValid())
        return false;
    // With a null pointer, only the validity is reported.
    if (date)
        *date = result;
    return true;
}

QDate strToDate(const QString &text)
{
    QDate date;
    if (!tryStrToDate(text, &date))
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid date").arg(text).toStdString());
    return date;
}
