#pragma once

#include <QDateTime>
#include <QString>

// The process-wide settings with which dates, times and amounts are turned into text and read
// back. Start-up fixes them once; the date routines of every window read them from here.
//
// Formats use the pattern letters the hospital's programs were written with (case-insensitive):
// "yyyy"/"yy" year, "m"/"mm" month, "d"/"dd" day, "h"/"hh" hour, "n"/"nn" minute, "s"/"ss" second,
// "z"/"zzz" millisecond, "/" the date separator, ":" the time separator, quoted text as it stands.
// An "m" right after an hour means minutes, as in "HH:MM:SS".
struct FormatSettings
{
    QString shortDateFormat = QStringLiteral("yyyy-mm-dd");
    QString longDateFormat = QStringLiteral("yyyy-mm-dd");
    QChar dateSeparator = QLatin1Char('-');
    QChar timeSeparator = QLatin1Char(':');
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    int currencyDecimals = 2;
};

// The one instance.
FormatSettings &formatSettings();

// A date and time written with a format as described above.
QString formatDateTime(const QString &format, const QDateTime &dateTime);

// A date in the short date format; a time in the long time format.
QString dateToStr(const QDate &date);
QString timeToStr(const QTime &time);

// Reads a date written in the order of the short date format (year, month and day), with the date
// separator between the numbers; month and day may have one or two digits ("2006.3.7"), a
// two-digit year is taken in the current century. False for anything else or an impossible date.
bool tryStrToDate(const QString &text, QDate *date);
// As tryStrToDate; raises std::invalid_argument ("'text' is not a valid date") on failure.
QDate strToDate(const QString &text);
