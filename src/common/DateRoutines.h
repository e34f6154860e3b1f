#pragma once

#include <QDateTime>
#include <QString>

// Dates as the hospital's tables store them: 8-character texts "YYYYMMDD".

// The stored date as a date (time 00:00); a blank text gives the current date and time (server
// time). Raises std::invalid_argument when the text is no valid date.
QDateTime StrToDateYMD(const QString &text);

// "2006年03月07日" for "20060307"; "2000年01月01日" for a blank text.
QString DateStrToChinese(const QString &text);

// "2006.03.07" for "20060307" (the date separator of the format settings); a text whose trimmed
// form does not have 8 characters comes back unchanged.
QString FormatDateYMD(const QString &text);

// The server's current date, formatted as FormatDateYMD does. Raises DbError.
QString GetServerDateStr();
