// The date field typed as a user writes a date: with or without separators, over the date shown,
// refused with its message when the calendar lacks the day; the arrow keys still step it. The time
// field the same way with a time.

#include "DateEdit.h"
#include "MessageDialogs.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

class TestDateEdit : public QObject
{
    Q_OBJECT

private slots:
    void typed_data();
    void typed();
    void leavingTakesAShortDate();
    void arrowsStillStep();
    void tabLeavesAnUntouchedDate();
    void typedTime_data();
    void typedTime();
    void dateAndTimeFieldKeepsItsTime();
    void calendarKeysOpenTheCalendar_data();
    void calendarKeysOpenTheCalendar();
    void theCalendarSpeaksChinese();
    void aCalendarClosedWithoutAChoiceLeavesTheDate_data();
    void aCalendarClosedWithoutAChoiceLeavesTheDate();
    void aReadOnlyDateOpensNoCalendar();

private:
    // A window with the date field (showing 2026.06.15) and a field after it; the date has the
    // focus.
    void open(const QString &format);
    // Types the keys into the widget that has the focus when each comes.
    static void type(const QString &keys);
    // One key to where the keyboard is: the open calendar, else the focused field.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    // The calendar open now, or nullptr.
    static QCalendarWidget *openCalendar();
    // A click on the field's arrow.
    static void clickArrow(QDateTimeEdit *field);

    std::unique_ptr<QWidget> m_window;
    DateEdit *m_date = nullptr;
    QLineEdit *m_next = nullptr;
};

void TestDateEdit::open(const QString &format)
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_date = new DateEdit(m_window.get());
    m_date->setDisplayFormat(format);
    m_date->setDate(QDate(2026, 6, 15));
    m_next = new QLineEdit(m_window.get());
    layout->addWidget(m_date);
    layout->addWidget(m_next);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_date->setFocus(Qt::TabFocusReason);
}

void TestDateEdit::type(const QString &keys)
{
    for (const QChar c : keys) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QCoreApplication::processEvents();
    }
}

void TestDateEdit::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *to = popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
    QTest::keyClick(to, key, modifiers);
    QCoreApplication::processEvents();
}

QCalendarWidget *TestDateEdit::openCalendar()
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup && popup->isVisible() ? popup->findChild<QCalendarWidget *>() : nullptr;
}

void TestDateEdit::clickArrow(QDateTimeEdit *field)
{
    QStyleOptionComboBox option;
    option.initFrom(field);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        field->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, field);
    QTest::mouseClick(field, Qt::LeftButton, {}, arrow.center());
}

void TestDateEdit::typed_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QString>("message");

    const QString day = QStringLiteral("yyyy.MM.dd");
    const QDate kept(2026, 6, 15);
    QTest::newRow("digits only, taken at once") << day << "20261101" << false << QDate(2026, 11, 1) << "";
    QTest::newRow("as written, over the shown year")
        << day << "2025.06.15" << false << QDate(2025, 6, 15) << "";
    QTest::newRow("dashes, short month and day") << day << "2025-6-5" << true << QDate(2025, 6, 5) << "";
    QTest::newRow("slashes") << day << "2024/02/29" << false << QDate(2024, 2, 29) << "";
    QTest::newRow("no such day") << day << "20260230" << false << kept << "不是合法日期！";
    QTest::newRow("no such day, written") << day << "2026.2.30" << true << kept << "不是合法日期！";
    QTest::newRow("no such month") << day << "20261301" << false << kept << "不是合法日期！";
    QTest::newRow("a year only") << day << "2026" << true << kept << "不是合法日期！";
    QTest::newRow("dashed display") << QStringLiteral("yyyy-MM-dd") << "20270102" << false
                                    << QDate(2027, 1, 2) << "";
    QTest::newRow("month field") << QStringLiteral("yyyy-MM") << "202611" << false << QDate(2026, 11, 1)
                                 << "";
}

void TestDateEdit::typed()
{
    QFETCH(QString, format);
    QFETCH(QString, keys);
    QFETCH(bool, enter);
    QFETCH(QDate, expected);
    QFETCH(QString, message);
    open(format);
    MessageDialogs::Script script;
    if (!message.isEmpty())
        script.answer(QMessageBox::Ok);
    type(keys);
    if (enter)
        QTest::keyClick(m_date, Qt::Key_Return);
    QCOMPARE(m_date->date(), expected);
    QCOMPARE(m_date->text(), expected.toString(format)); // shown as the field shows dates
    QVERIFY(!m_date->isTyping());
    QCOMPARE(script.messages().isEmpty() ? QString() : script.messages().last().text, message);
    QCOMPARE(script.pending(), 0);
    QVERIFY(m_date->hasFocus());
}

// A date typed short of its last digit is taken when the focus leaves the field.
void TestDateEdit::leavingTakesAShortDate()
{
    open(QStringLiteral("yyyy.MM.dd"));
    type(QStringLiteral("2027.3.4"));
    QCOMPARE(m_date->text(), QStringLiteral("2027.3.4")); // shown as typed meanwhile
    QCOMPARE(m_date->date(), QDate(2026, 6, 15));
    m_next->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_date->date(), QDate(2027, 3, 4));
    QCOMPARE(m_date->text(), QStringLiteral("2027.03.04"));
    // Backspace takes back a typed key, Escape the whole typing
    m_date->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("2028"));
    QTest::keyClick(m_date, Qt::Key_Backspace);
    QCOMPARE(m_date->text(), QStringLiteral("202"));
    QTest::keyClick(m_date, Qt::Key_Escape);
    QCOMPARE(m_date->text(), QStringLiteral("2027.03.04"));
}

void TestDateEdit::arrowsStillStep()
{
    open(QStringLiteral("yyyy.MM.dd"));
    QTest::keyClick(m_date, Qt::Key_Up); // the first section: the year
    QCOMPARE(m_date->date(), QDate(2027, 6, 15));
}

// Tab passes a date not typed into in one step, as any field, and Shift+Tab comes back the same way:
// a code typed on after it goes into the next field, not into the date's month or day.
void TestDateEdit::tabLeavesAnUntouchedDate()
{
    open(QStringLiteral("yyyy.MM.dd"));
    QTest::keyClick(m_date, Qt::Key_Tab);
    QVERIFY(m_next->hasFocus());
    type(QStringLiteral("07"));
    QCOMPARE(m_next->text(), QStringLiteral("07"));
    QCOMPARE(m_date->date(), QDate(2026, 6, 15));
    QTest::keyClick(m_next, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(m_date->hasFocus());
    QTest::keyClick(m_date, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(!m_date->hasFocus()); // not to the date's year: out of the field
}

void TestDateEdit::typedTime_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QTime>("expected");
    QTest::addColumn<QString>("message");
    const QTime kept(8, 0);
    QTest::newRow("digits only, taken at once") << "000001" << false << QTime(0, 0, 1) << "";
    QTest::newRow("as written") << "23:59:59" << false << QTime(23, 59, 59) << "";
    QTest::newRow("hours and minutes") << "8:30" << true << QTime(8, 30) << "";
    QTest::newRow("no such hour") << "250000" << false << kept << "不是合法日期！";
    QTest::newRow("no such minute, written") << "12:61" << true << kept << "不是合法日期！";
}

void TestDateEdit::typedTime()
{
    QFETCH(QString, keys);
    QFETCH(bool, enter);
    QFETCH(QTime, expected);
    QFETCH(QString, message);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *time = new TimeEdit(QTime(8, 0), &window);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    layout->addWidget(time);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    time->setFocus(Qt::MouseFocusReason); // a click into the field, anywhere
    MessageDialogs::Script script;
    if (!message.isEmpty())
        script.answer(QMessageBox::Ok);
    type(keys);
    if (enter)
        QTest::keyClick(time, Qt::Key_Return);
    QCOMPARE(time->time(), expected);
    QCOMPARE(time->text(), expected.toString(QStringLiteral("HH:mm:ss")));
    QVERIFY(!time->isTyping());
    QCOMPARE(script.messages().isEmpty() ? QString() : script.messages().last().text, message);
    QCOMPARE(script.pending(), 0);
}

// A document's date and time field takes the typed day and keeps its time; a day the calendar
// lacks is refused there too.
void TestDateEdit::dateAndTimeFieldKeepsItsTime()
{
    QWidget window;
    auto *field = new DateTimeEdit(&window);
    field->setDisplayFormat(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
    const QDateTime shown(QDate(2026, 6, 15), QTime(10, 20, 30));
    field->setDateTime(shown);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("20261101"));
    QCOMPARE(field->dateTime(), QDateTime(QDate(2026, 11, 1), QTime(10, 20, 30)));
    QCOMPARE(field->text(), QStringLiteral("2026.11.01 10:20:30"));
    MessageDialogs::Script script;
    script.answer(QMessageBox::Ok);
    type(QStringLiteral("20260230"));
    QCOMPARE(script.messages().value(0).text, QStringLiteral("不是合法日期！"));
    QCOMPARE(field->dateTime(), QDateTime(QDate(2026, 11, 1), QTime(10, 20, 30)));
    QVERIFY(!field->isTyping());
}

// Alt+Down, Alt+Up and F4 open a date field's calendar, whichever part of the date has the caret,
// and step none: Alt+Down stepped the year back unseen where the caret was in the year.
void TestDateEdit::calendarKeysOpenTheCalendar_data()
{
    QTest::addColumn<bool>("withTime");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("section");
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Alt+Down", Qt::Key_Down, Qt::AltModifier},
                {"Alt+Up", Qt::Key_Up, Qt::AltModifier},
                {"F4", Qt::Key_F4, Qt::NoModifier}};
    const struct
    {
        const char *name;
        QDateTimeEdit::Section section;
    } sections[] = {{"year", QDateTimeEdit::YearSection},
                    {"month", QDateTimeEdit::MonthSection},
                    {"day", QDateTimeEdit::DaySection}};
    for (const bool withTime : {false, true})
        for (const auto &k : keys)
            for (const auto &section : sections)
                QTest::addRow("%s, %s, caret in the %s", withTime ? "date and time" : "date", k.name,
                              section.name)
                    << withTime << int(k.key) << int(k.modifiers) << int(section.section);
}

void TestDateEdit::calendarKeysOpenTheCalendar()
{
    QFETCH(bool, withTime);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, section);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QDateTimeEdit *field = withTime ? static_cast<QDateTimeEdit *>(new DateTimeEdit(&window))
                                    : static_cast<QDateTimeEdit *>(new DateEdit(&window));
    const QDateTime shown(QDate(2026, 12, 16), withTime ? QTime(10, 20, 30) : QTime(0, 0));
    field->setDateTime(shown);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::TabFocusReason);
    field->setCurrentSection(QDateTimeEdit::Section(section));
    TestDateEdit::key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCalendarWidget *calendar = openCalendar();
    QVERIFY(calendar);
    QCOMPARE(calendar->selectedDate(), shown.date());
    QCOMPARE(field->dateTime(), shown);
    TestDateEdit::key(Qt::Key_Escape);
    QVERIFY(!openCalendar());
    QCOMPARE(field->dateTime(), shown);
    QVERIFY(field->hasFocus());
}

// The calendar names its months and days in Chinese, the week from Monday, as the template windows'
// picker always did.
void TestDateEdit::theCalendarSpeaksChinese()
{
    open(QStringLiteral("yyyy.MM.dd"));
    key(Qt::Key_F4);
    QCalendarWidget *calendar = openCalendar();
    QVERIFY(calendar);
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    auto *view = calendar->findChild<QTableView *>();
    QVERIFY(view);
    QStringList days;
    for (int column = 1; column <= 7; ++column) // column 0 holds the week numbers
        days << view->model()->index(0, column).data().toString();
    QCOMPARE(days, (QStringList{"一", "二", "三", "四", "五", "六", "日"}));
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("六月"));
    key(Qt::Key_Escape);
}

// The arrows move the calendar's day, and the field shows it meanwhile; Escape (or a click away from
// the calendar) closes it with the date the field had when it opened, by a key or by the mouse on its
// arrow. Enter takes the day. Each close is told once, with the date settled.
void TestDateEdit::aCalendarClosedWithoutAChoiceLeavesTheDate_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("opened by Alt+Down") << false;
    QTest::newRow("opened by a click on its arrow") << true;
}

void TestDateEdit::aCalendarClosedWithoutAChoiceLeavesTheDate()
{
    QFETCH(bool, byMouse);
    open(QStringLiteral("yyyy.MM.dd"));
    const QDate shown = m_date->date();
    QSignalSpy closed(m_date, &DateEdit::calendarClosed);
    const auto openIt = [this, byMouse] {
        if (byMouse)
            clickArrow(m_date);
        else
            key(Qt::Key_Down, Qt::AltModifier);
    };
    openIt();
    QVERIFY(openCalendar());
    key(Qt::Key_Down); // a week on
    key(Qt::Key_Right);
    QCOMPARE(m_date->date(), shown.addDays(8));
    key(Qt::Key_Escape);
    QVERIFY(!openCalendar());
    QCOMPARE(m_date->date(), shown);
    QTRY_COMPARE(closed.size(), 1);

    openIt();
    key(Qt::Key_Left);
    QCOMPARE(m_date->date(), shown.addDays(-1));
    QWidget *popup = QApplication::activePopupWidget();
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20)); // away from the calendar
    QVERIFY(!openCalendar());
    QCOMPARE(m_date->date(), shown);
    QTRY_COMPARE(closed.size(), 2);

    openIt();
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    QVERIFY(!openCalendar());
    QCOMPARE(m_date->date(), shown.addDays(1));
    QTRY_COMPARE(closed.size(), 3);
    QVERIFY(m_date->hasFocus());
}

void TestDateEdit::aReadOnlyDateOpensNoCalendar()
{
    open(QStringLiteral("yyyy.MM.dd"));
    m_date->setReadOnly(true);
    for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Up}) {
        key(k, Qt::AltModifier);
        QVERIFY(!openCalendar());
    }
    key(Qt::Key_F4);
    QVERIFY(!openCalendar());
    QCOMPARE(m_date->date(), QDate(2026, 6, 15));
}

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
