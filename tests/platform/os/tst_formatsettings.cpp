// Date and time texts written and read with the process-wide format settings.
#include "FormatSettings.h"

#include <QtTest>

class TestFormatSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and rebuilds the process-wide settings from scratch. Without
    // it, the day-first format set in dayMonthOrderFollowsTheFormat would carry into whichever
    // test ran next. Every row below assumes '.' between date parts, ':' between time parts and a
    // year-first short date.
    void init()
    {
        formatSettings() = FormatSettings();
        formatSettings().dateSeparator = QLatin1Char('.');
        formatSettings().timeSeparator = QLatin1Char(':');
        formatSettings().shortDateFormat = QStringLiteral("YYYY.MM.DD");
    }

    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // Every row formats 2006-03-07 08:05:09.012. "MM" right after an hour reads as minutes
        // (05), while "mm" after a year is the month (03). "n" is always minutes, and single
        // letters drop the leading zero.
        QTest::newRow("MM after HH is minutes") << "HH:MM:SS"
                                                << "08:05:09";
        QTest::newRow("MM elsewhere is the month") << "yyyy.mm.dd"
                                                   << "2006.03.07";
        QTest::newRow("n is minutes") << "h:n:s"
                                      << "8:5:9";
        QTest::newRow("month after seconds") << "hh:nn:ss mm"
                                             << "08:05:09 03";
        // The '/' in the format is no literal character: it takes the setting's date separator, so
        // "yy/m/d" gives 06.3.7.
        QTest::newRow("separators from the settings") << "yy/m/d hh:nn"
                                                      << "06.3.7 08:05";
        // Quoted text, in single or double quotes, is copied as it stands. "zzz" pads the 12
        // milliseconds to 012, while "z" gives them unpadded as 12.
        QTest::newRow("quoted text and millis") << "yyyy'年'mm\"月\" zzz|z"
                                                << "2006年03月 012|12";
    }
    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatDateTime(format, QDateTime(QDate(2006, 3, 7), QTime(8, 5, 9, 12))), expected);
    }

    void readsDatesLeniently_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::newRow("canonical") << "2006.03.07" << QDate(2006, 3, 7);
        QTest::newRow("one-digit month and day") << "2006.3.7" << QDate(2006, 3, 7);
        QTest::newRow("blanks around") << " 2006.3.7 " << QDate(2006, 3, 7);
        // A two-digit year falls in the current century: year / 100 * 100 + 6, so "06" reads as
        // 2006 while the century is the 2000s.
        QTest::newRow("two-digit year")
            << "06.3.7" << QDate(QDate::currentDate().year() / 100 * 100 + 6, 3, 7);
        QTest::newRow("impossible day") << "2006.02.30" << QDate();
        QTest::newRow("wrong separator") << "2006-03-07" << QDate();
        QTest::newRow("two parts") << "2006.03" << QDate();
        QTest::newRow("letters") << "2006.0a.07" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void readsDatesLeniently()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QDate date;
        // tryStrToDate reports success and fills the date only for accepted text. For each refused
        // text, strToDate must throw std::invalid_argument.
        QCOMPARE(tryStrToDate(text, &date), expected.isValid());
        if (expected.isValid())
            QCOMPARE(date, expected);
        else
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, strToDate(text));
    }

    void dayMonthOrderFollowsTheFormat()
    {
        // Both the format and the separator change here, so day comes before month when reading
        // and when writing; init restores the defaults for the next test.
        formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        formatSettings().dateSeparator = QLatin1Char('/');
        QCOMPARE(strToDate(QStringLiteral("7/3/2006")), QDate(2006, 3, 7));
        QCOMPARE(dateToStr(QDate(2006, 3, 7)), QStringLiteral("07/03/2006"));
    }
};

QTEST_GUILESS_MAIN(TestFormatSettings)
#include "tst_formatsettings.moc"
