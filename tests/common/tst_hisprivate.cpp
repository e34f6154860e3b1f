// The start-up environment: title, system code, and the date and time formats of the whole run.
#include "FormatSettings.h"
#include "SysLogin.h"
#include "hisPrivate.h"

#include <QGuiApplication>
#include <QtTest>

class TestHisPrivate : public QObject
{
    Q_OBJECT

private slots:
    void startUpEnvironment()
    {
        InitSysEnvironment();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Ostrel"));
        // Before the login window opens, so that every statement of the login selects system "G".
        QCOMPARE(LoginState.SystemCode, QStringLiteral("G"));
        QCOMPARE(formatSettings().currencyDecimals, 2);

        const QString text = dateToStr(QDate(2006, 3, 7));
        QCOMPARE(text, QStringLiteral("2006.03.07"));
        QCOMPARE(strToDate(text), QDate(2006, 3, 7));
        QCOMPARE(formatDateTime(formatSettings().longDateFormat, QDateTime(QDate(2006, 3, 7), QTime())),
                 QStringLiteral("2006.03.07"));
        // Minutes, not months, in the middle.
        QCOMPARE(timeToStr(QTime(8, 5, 9)), QStringLiteral("08:05:09"));
        QCOMPARE(
            formatDateTime(formatSettings().shortTimeFormat, QDateTime(QDate(2006, 3, 7), QTime(8, 5, 9))),
            QStringLiteral("08:05:09"));
    }
};

QTEST_MAIN(TestHisPrivate)
#include "tst_hisprivate.moc"
