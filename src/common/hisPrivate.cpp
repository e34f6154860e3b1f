/*
 * Sets up the whole run once at start-up: the application display name from SystemTitle(), the
 * system code "G" in LoginState, and the shared date, time and currency formats.
 */
#include "hisPrivate.h"

#include "FormatSettings.h"
#include "HisPublic.h"
#include "SysLogin.h"

#include <QGuiApplication>

void InitSysEnvironment()
{
    QGuiApplication::setApplicationDisplayName(SystemTitle());
    LoginState.SystemCode = QStringLiteral("G");

    FormatSettings &fs = formatSettings();
    fs.shortDateFormat = QStringLiteral("YYYY.MM.DD");
    fs.longDateFormat = QStringLiteral("YYYY.MM.DD");
    fs.currencyDecimals = 2;
    fs.dateSeparator = QLatin1Char('.');
    fs.timeSeparator = QLatin1Char(':');
    fs.shortTimeFormat = QStringLiteral("HH:MM:SS"); // "MM" after "HH" is minutes
    fs.longTimeFormat = QStringLiteral("HH:MM:SS");
}
